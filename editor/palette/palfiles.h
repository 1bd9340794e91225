#pragma once
// Palette files (".CWP"): 768 bytes, the red, green and blue (0-63) of the
// 256 entries in order, no header. The FILES panel of the COLORS panel
// loads and saves them in the browsing directory.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "editor/browse/browse.h"
#include "editor/panels/panel.h"
#include "flic/flic.h"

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

// Reads a palette file into `palette`: up to its 768 bytes, each cut to six
// bits as the colour registers take them; bytes past what the file holds
// keep their values. The number of bytes read.
size_t ReadPalFile(std::FILE* file, std::span<uint8_t, kPaletteBytes> palette);
void SavePalFile();       // SAVE
