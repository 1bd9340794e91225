#pragma once
// The FLIC panel (name field, BROWSE, LOAD, SAVE, RESET FLIC, RESET ALL),
// the animation's name and speed, and playback in the editor with its
// speed keys.
//
// LOAD and SAVE copy files in-process. LOAD copies the chosen flic into
// "f.f" beside the working flic and checks it before it replaces
// "anim.taf", so a file that is not a flic leaves the animation under work
// as it was. SAVE writes the copy beside its target and renames it into
// place, so a failed save leaves the file that was there intact.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/panels/panel.h"

#include "editor/browse/browse.h"

constexpr int kNameFieldChars = kFileNameChars;
// The copy LOAD checks before it becomes the working flic; "f.f" is one of
// the names the editor deletes at exit.
constexpr const char* kLoadCopyName = "f.f";

extern Panel* FilesPanel;
// The animation's name, shown at the top of the main panel.
extern std::string filebuff;
// The FLIC panel's name field: any name ValidFileName takes (it scrolls).
extern char savefilebuff[kNameFieldChars + 1];
namespace flicfiles {
// The name LOAD and SAVE use: savefilebuff + ".fli".
extern std::string filename;
}  // namespace flicfiles

// Puts `name` (at most 8 characters of it) into the name field.
void SetNameField(std::string_view name);

// 1 made, 0 not. RESET ALL runs `reset_all`, the editor's reset of
// everything.
int16_t MakeFilesPanel(PanelRoutine reset_all);
void FilesInit();
void DestroyFilesPanels();

// The main panel's FLIC button.
void AnimRoutine();
void AnimBrowseRoutine();
void AnimOpenRoutine();  // LOAD
// LOAD of the file at `path` (relative to the start-up directory), named on
// the command line: the FLIC panel takes its folder and name as LOAD would
// have them, and failures give LOAD's messages.
void AnimOpenFile(const std::string& path);
void AnimSaveRoutine();  // SAVE
// Saves the working flic as `target` (finished with its ring frame and
// header, written whole or not at all, a read-only target refused); false
// on failure. The flic's position is then not known (crnt_frame is 0).
[[nodiscard]] bool SaveWorkingFlic(const std::string& target);

// The main panel's ">>" (and F4): plays from the current frame until a key
// other than the arrows or a mouse button.
void PlayRoutine();
// Polled by playit: 0 stops, else the speed + 1. Up/Right faster, Down/Left
// slower; the speed control follows.
int UntilRoutine(int frame, int frame_count, int reserved);

// The working flic's speed (jiffies a frame, 0-100) and the control that
// shows it: the options panel's speed slider registers itself, and LOAD,
// RESET FLIC and the speed keys move it.
constexpr int kMaxSpeed = 100;
void SetSpeedControl(Control* slider);
void SetFlicSpeed(int speed);
