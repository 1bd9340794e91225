#pragma once
// The COLORS panel and the palette grid: choosing crnt_color by cell, by
// key or with the dropper off the canvas; marking forward colours; picking
// up one entry's colour and dropping it on another.
//
// The grid is a full-width strip over rows 120-199 showing the picture of
// "imgs1.fil" (ImageFile): cell i of 32 x 8 cells of 10 x 10 has its
// outline in colour 253 and its inside in colour i.

#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* ColorPanel;
extern Panel* PalettePanel;
// 1 from the moment the grid picture is on the screen until the grid
// closes.
extern uint8_t palette_shown;

constexpr int kGridTop = 120;
constexpr int kGridRows = 80;
constexpr int kCellSize = 10;
constexpr int kGridColumns = 32;
// The outline colour of an unmarked cell in the grid picture.
constexpr int kCellOutline = 253;

// 1 made, 0 not. MakeColorPanel also makes the palette files panel.
int16_t MakeColorPanel();
int16_t MakePalettePanel();
void DestroyColorPanels();

void ColorRoutine();  // the main panel's COLORS
void ColorInit();
void PaletteRoutine();  // PALETTE, and F2
void PaletteInit();
void ProcessPalette();
void PaletteExit();
void GetColorRoutine();  // GET, and F8: the dropper
void MixRoutine();       // MIX: the palette editor

// The cell under a screen point of the grid (both divisions truncate
// toward zero, so x 0 and y 120 fall in column and row 0).
int16_t pos2pal(int x, int y);
// Marks the cell of crnt_color and loads its colour into the palette
// editor.
void select();
void unselect(int i);
void ForwardSelect(int i);
void ForwardUnselect(int i);
void ToggleForward();
void ClearForward();
void HighliteForward();
