#pragma once
// Palette files (".CWP"): 768 bytes, the red, green and blue (0-63) of the
// 256 entries in order, no header. The FILES panel of the COLORS panel
// loads and saves them in the browsing directory.

#include <cstdint>
#include <string_view>

#include "editor/browse/browse.h"
#include "editor/panels/panel.h"

constexpr std::string_view kPaletteExtension = "CWP";

extern Panel* PalFilesPanel;
// The name field: up to 8 letters, digits or "_".
extern char palfilebuff[kFileNameChars + 1];

// 1 made, 0 not; called by MakeColorPanel.
int16_t MakePalFilesPanel();
void DestroyPalFilesPanel();

void PalFilesRoutine();  // FILES
void PalFilesInit();
void BrowsePalRoutine();  // BROWSE
void LoadPalFile();       // LOAD
void SavePalFile();       // SAVE
