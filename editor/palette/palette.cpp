// Reference palettes and interface colours.
#include "editor/palette/palette.h"

#include <cstdlib>
#include <cstring>

#include "editor/panels/colors.h"
#include "editor/core/drawing.h"
#include "editor/palette/forward.h"
#include "editor/palette/paledit.h"
#include "platform/graphics.h"

uint8_t system_map[kPaletteBytes];
uint8_t default_map[kPaletteBytes];
std::array<int16_t, kInterfaceSlots> InterfaceColors = {251, 252, 253, 254,
                                                        255};
std::array<std::array<int16_t, 3>, kInterfaceSlots> InterfaceRGB{};

// Each slot's target is copied from the aa_colors entry that InterfaceColors names at the time of
// the call, so the targets depend on the starting indexes.
void SetComponents() {
  for (int k = 0; k < kInterfaceSlots; ++k)
    for (int c = 0; c < 3; ++c)
      InterfaceRGB[k][c] = aa_colors[InterfaceColors[k] * 3 + c];
}

// Slots count from 1 so that 0 can mean unused. An n above kInterfaceSlots is cut to
// kInterfaceSlots.
int16_t IndexUsed(int n, int i) {
  for (int p = 0; p < n && p < kInterfaceSlots; ++p)
    if (InterfaceColors[p] == i) return static_cast<int16_t>(p + 1);
  return 0;
}

// The distance is the sum of the absolute differences of the three components. With <=, a later
// entry at equal distance replaces an earlier one: entries 10 and 40, both at distance 2, give 40.
// choice stays 0 if nothing qualifies.
int16_t ScanPalette(int k) {
  int best = 189;  // the largest possible distance
  int16_t choice = 0;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = &aa_colors[i * 3];
    const int d = std::abs(InterfaceRGB[k][0] - entry[0]) +
                  std::abs(InterfaceRGB[k][1] - entry[1]) +
                  std::abs(InterfaceRGB[k][2] - entry[2]);
    // An exact match wins even if a lower slot has it; otherwise the
    // latest of the nearest entries no lower slot uses.
    if (d == 0) return static_cast<int16_t>(i);
    // Passing k checks only the slots before k, and those were already picked earlier in the same
    // SetInterfaceColors pass.
    if (d <= best && IndexUsed(k, i) == 0) {
      best = d;
      choice = static_cast<int16_t>(i);
    }
  }
  return choice;
}

// Slots are picked in order from 0 to 4, so each slot avoids the entries that lower slots took in
// this pass. Each index is then copied into the toolkit colour sets that the slot serves.
void SetInterfaceColors() {
  for (int k = 0; k < kInterfaceSlots; ++k) {
    const int16_t index = ScanPalette(k);
    InterfaceColors[k] = index;
    switch (k) {
      case 0:
        SliderColors[3] = index;
        break;
      case 1:
        PanelColors[2] = ButtonColors[2] = SliderColors[2] = TextColors[0] =
            index;
        break;
      case 2:
        PanelColors[1] = index;
        break;
      case 3:
        ButtonColors[1] = SliderColors[1] = index;
        break;
      case 4:
        PanelColors[0] = ButtonColors[0] = SliderColors[0] = TextColors[1] =
            index;
        break;
    }
  }
}

void PaletteReset() {
  // Marks on a grid that is up stay drawn until it closes.
  forward_count = 0;
  // The order matters. aa_colors is filled first and the registers are loaded from it. The editor
  // then reads crnt_color's new register, and the interface picks use the new aa_colors.
  std::memcpy(aa_colors, default_map, kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
  setcolor(crnt_color);
  LoadEditorValues();
  SetInterfaceColors();
}
