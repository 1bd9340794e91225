#pragma once
// The reference palettes and the colours the interface is drawn in. The
// panels draw in five palette entries, re-picked after every palette change
// as the entries closest to five target colours fixed at start-up.

#include <array>
#include <cstdint>

#include "flic/flic.h"

// The built-in palette as it was at start-up; never changed afterwards.
extern uint8_t system_map[kPaletteBytes];
// The palette the palette resets return to.
extern uint8_t default_map[kPaletteBytes];

constexpr int kInterfaceSlots = 5;
// The entries the interface is drawn in, one per slot.
extern std::array<int16_t, kInterfaceSlots> InterfaceColors;
// Target red, green, blue (0-63) of each slot.
extern std::array<std::array<int16_t, 3>, kInterfaceSlots> InterfaceRGB;

// Takes the targets from the interface entries of aa_colors (start-up only).
void SetComponents();
// Re-picks every slot for the current aa_colors and feeds the toolkit's
// colour sets. Draws nothing.
void SetInterfaceColors();
// The entry chosen for slot k.
int16_t ScanPalette(int k);
// p + 1 for the first of the first n slots that uses entry i, else 0.
int16_t IndexUsed(int n, int i);

// Puts the reference palette back into aa_colors and the display, empties
// the forward colours, loads crnt_color into the palette editor and
// re-picks the interface colours.
void PaletteReset();
