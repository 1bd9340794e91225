#pragma once
// The PCX panel (the FRAME panel's PCX button): a name field, BROWSE, LOAD
// PCX and SAVE PCX of ".PCX" pictures in the browsing directory. LOAD puts
// a 256-colour picture on the canvas and its palette in the display (a
// larger picture than the screen reduced by whole steps, after a
// question), keeping the canvas before it as the undo image; SAVE writes
// the canvas and the palette.

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/browse/browse.h"
#include "editor/panels/panel.h"

constexpr std::string_view kPcxExtension = "PCX";

extern Panel* PCXPanel;
// The name field: up to 8 letters, digits or "_".
extern char PCXfilebuff[kFileNameChars + 1];

// 1 made, 0 not; called by MakeImagePanel.
int16_t MakePCXPanel();
void DestroyPCXPanel();

void PCXRoutine();  // PCX on the FRAME panel
void PCXInit();
void BrowsePCXRoutine();  // BROWSE
void LoadPCXFile();       // LOAD PCX
void SavePCXFile();       // SAVE PCX

// The file SAVE PCX writes for the screen as it is: the header, the 200
// lines encoded from a copy of the screen (each row marked on the screen
// while it is encoded, then put back) and the palette.
std::vector<uint8_t> packpcxfile();

// RESET ALL: the name field back to "UNTITLED". (The browsing position the
// panel uses goes back with ResetBrowse.)
void ResetImage();
