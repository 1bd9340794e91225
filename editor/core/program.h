#pragma once
// The program's surroundings and its ends: where it started, the display
// mode to give back, the graphics library, the fatal stop and the
// allocator that never fails. Every module may end the program through
// here; none needs to know what start-up or Cleanup does.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The editor's own directory, where its work files live and where it
// stands between file panels: a private directory of this run (see
// SetUpWorkDirectory, core/workfiles.h), or, where nothing set one up (the
// tests), the current directory ("").
extern std::string defpath;
// The directory the editor was started from: the user's documents, where
// BROWSE starts and LOAD and SAVE look until the user browses elsewhere.
extern std::string docpath;
// Drive numbers (1 = A:). This machine has one tree, counted as drive C:;
// crnt_drive follows the browse panel.
extern int16_t defdrive, crnt_drive;
extern int ivmode;  // display mode found at start-up, given back at the end

// Back into the editor's own directory (the work files' home); when it
// has gone, the current directory stays.
void GoToDefPath();

// Registers the 256-colour driver and opens the graphics library; a
// failure stops the program with "Graphics error : ..." (status 1).
void OpenGraphics();
// Closes the graphics library (if open) and gives back the display mode
// found at start-up.
void CloseGraphics();

// Ends the program after a fatal error: graphics closed, display mode back
// to ivmode, the message on the text screen (stdout), exit status `code`.
// The work files stay on disk.
[[noreturn]] void FatalStop(std::string_view message, int code);

// Allocation that never fails: on exhausted memory the program's memory
// handler (start-up makes it Cleanup) runs, "ERROR - Insufficient
// memory\n" is printed and the program ends (3).
[[nodiscard]] std::unique_ptr<uint8_t[]> amalloc(uint32_t size);
