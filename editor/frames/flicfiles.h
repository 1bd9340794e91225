#pragma once
// The FLIC panel (name field, BROWSE, LOAD, SAVE, RESET FLIC, RESET ALL),
// playback in the editor with its speed keys, and the main panel's frame
// field.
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

constexpr int kNameFieldChars = 8;
// The copy LOAD checks before it becomes the working flic; "f.f" is one of
// the names the editor deletes at exit.
constexpr const char* kLoadCopyName = "f.f";

extern Panel* FilesPanel;
// The FLIC panel's name field: up to 8 letters, digits or "_".
extern char savefilebuff[kNameFieldChars + 1];
// The name LOAD and SAVE use: savefilebuff + ".fli".
extern std::string filename;

// Puts `name` (at most 8 characters of it) into the name field.
void SetNameField(std::string_view name);

// 1 made, 0 not.
int16_t MakeFilesPanel();
void FilesInit();
void DestroyFilesPanels();

// The main panel's FLIC button.
void AnimRoutine();
void AnimBrowseRoutine();
void AnimOpenRoutine();  // LOAD
void AnimSaveRoutine();  // SAVE

// The main panel's ">>" (and F4): plays from the current frame until a key
// other than the arrows or a mouse button.
void PlayRoutine();
// Polled by playit: 0 stops, else the speed + 1. Up/Right faster, Down/Left
// slower; the speed slider follows.
int UntilRoutine(int frame, int frame_count, int reserved);

// The action of the main panel's frame field (crnt_framebuff).
void PositionFrameRoutine();
