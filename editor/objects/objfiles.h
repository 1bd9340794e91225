#pragma once
// Object files (".cwo"): the object as shown (resized, flipped, rotated),
// kept between runs. Little-endian, no magic and no palette:
//   0  six 16-bit words: 1, the angle (0-359), the width and height
//      before rotation, the base width and height;
//   12 the picture as a getimage bitmap: 16-bit width - 1, 16-bit
//      height - 1, then width x height pixels row by row (index 0
//      transparent), then filler up to imagesize's length, 8 x ceil(w / 8)
//      x h + 6 bytes from offset 12.
// The FILES panel of the OBJECT panel loads and saves them in the browsing
// directory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/browse/browse.h"
#include "editor/panels/panel.h"

constexpr std::string_view kObjectExtension = "cwo";

extern Panel* ObjFilesPanel;
// The name field: up to 8 letters, digits or "_"; "UNTITLED" at start.
extern char objfilebuff[kFileNameChars + 1];

// 1 made, 0 not; called by MakeObjectPanel.
int16_t MakeObjFilesPanel();
void DestroyObjFilesPanel();

void ObjFilesRoutine();  // the OBJECT panel's FILES
void ObjFilesInit();
void BrowseObjRoutine();  // BROWSE
void OpenObjRoutine();    // LOAD
void SaveObjRoutine();    // SAVE

// The bytes SAVE writes for the object as it is now (filler zeros).
std::vector<uint8_t> ObjectFileBytes();

enum class ObjectFileRead {
  loaded,
  cannot_open,
  too_short,  // shorter than its header needs
  no_size,    // a picture width or height of 0 or less
  too_large,  // larger than the screen
  not_kept,   // loaded, but the work files could not take it
};
// LOAD's reading: the file at `path` becomes the new object (unrotated,
// unflipped, at the picture's size, hook in the middle at the canvas's
// top-left corner). Anything but `loaded` and `not_kept` leaves the object
// and its work files untouched.
ObjectFileRead LoadObjectFile(const std::string& path);
