// The COLORS panel, the palette grid with its marks and keys, and the
// dropper.
#include "editor/palette/colorpanel.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "editor/core/drawing.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/core/workfiles.h"
#include "editor/palette/forward.h"
#include "editor/palette/paledit.h"
#include "editor/palette/palette.h"
#include "editor/palette/palfiles.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "flic/flic.h"
#include "platform/graphics.h"
#include "platform/machine.h"

Panel* ColorPanel = nullptr;
Panel* PalettePanel = nullptr;
uint8_t palette_shown = 0;

namespace {

// The cell's outline square and its inside.
struct Cell {
  int x1, y1, x2, y2;
};
Cell Outline(int i) {
  const int k = (i & 0xFF) % kGridColumns, m = (i & 0xFF) / kGridColumns;
  return {kCellSize * k, kGridTop + kCellSize * m, kCellSize * k + 9,
          kGridTop + 9 + kCellSize * m};
}
Cell Inside(int i) {
  const Cell c = Outline(i);
  return {c.x1 + 1, c.y1 + 1, c.x2 - 1, c.y2 - 1};
}

void DrawOutline(int i, int colour) {
  const Cell c = Outline(i);
  setcolor(colour);
  line(c.x1, c.y1, c.x2, c.y1);
  line(c.x2, c.y1, c.x2, c.y2);
  line(c.x2, c.y2, c.x1, c.y2);
  line(c.x1, c.y2, c.x1, c.y1);
}

// The colour picked up with P; it lives for one opening of the grid.
struct PickedUp {
  bool held = false;
  uint8_t rgb[3] = {};
};
PickedUp picked;

// Moves the current-colour mark to cell `to`.
void MoveMark(int to) {
  MouseOff();
  unselect(crnt_color);
  crnt_color = static_cast<int16_t>(to & 0xFF);
  select();
  MouseOn();
}

void PickUp() {
  for (int c = 0; c < 3; ++c) picked.rgb[c] = aa_colors[crnt_color * 3 + c];
  picked.held = true;
}

void Drop() {
  if (!picked.held) {
    MessagePanel("YOU MUST FIRST", "PICK UP A COLOR");
    return;
  }
  for (int c = 0; c < 3; ++c) aa_colors[crnt_color * 3 + c] = picked.rgb[c];
  SetPaletteColor(crnt_color, picked.rgb[0], picked.rgb[1], picked.rgb[2]);
  // The panels come back over the grid in whatever the interface entries
  // now hold: an entry they are drawn in is chosen afresh.
  if (IndexUsed(kInterfaceSlots, crnt_color) != 0) SetInterfaceColors();
}

// Acts on a key of the grid; true when it ends the grid.
bool PaletteKey(int16_t key) {
  switch (key) {
    case pc::kKeyEnter:
      PanelHandler(PalEditPanel);
      break;
    case 'c':
    case 'C':
      ClearForward();
      break;
    case 'f':
    case 'F':
      ToggleForward();
      break;
    case 'p':
    case 'P':
      PickUp();
      break;
    case 'd':
    case 'D':
      Drop();
      break;
    // Up and Down wrap within the column, Left and Right through the
    // whole palette.
    case pc::kKeyUp:
      MoveMark(crnt_color < kGridColumns ? crnt_color + 224 : crnt_color - 32);
      break;
    case pc::kKeyDown:
      MoveMark(crnt_color >= 224 ? crnt_color - 224 : crnt_color + 32);
      break;
    case pc::kKeyLeft:
      MoveMark(crnt_color == 0 ? 255 : crnt_color - 1);
      break;
    case pc::kKeyRight:
      MoveMark((crnt_color + 1) % 256);
      break;
    default:
      break;
  }
  return key == pc::kKeyEscape;
}

}  // namespace

// ---- The COLORS panel -----------------------------------------------------------

int16_t MakeColorPanel() {
  ColorPanel = MakePanel(210, 32, 68, 72, 2, "COLORS", kPopupPanel, ColorInit,
                         nullptr, nullptr, HandCursor);
  if (ColorPanel == nullptr) return 0;
  const std::array<PushButtonSpec, 4> buttons = {{
      {"PALETTE", PaletteRoutine, 9, 13, 50, 12},
      {"GET", GetColorRoutine, 9, 26, 50, 12},
      {"MIX", MixRoutine, 9, 39, 50, 12},
      {"FILES", PalFilesRoutine, 9, 52, 50, 12},
  }};
  if (!MakePushButtons(ColorPanel, buttons)) return 0;
  return MakePalFilesPanel();
}

int16_t MakePalettePanel() {
  PalettePanel = MakePanel(0, kGridTop, 320, kGridRows, 0, "", kPopupPanel,
                           PaletteInit, ProcessPalette, PaletteExit,
                           HandCursor);
  return PalettePanel != nullptr ? 1 : 0;
}

void DestroyColorPanels() {
  DestroyPanel(ColorPanel);
  DestroyPanel(PalettePanel);
  ColorPanel = PalettePanel = nullptr;
  DestroyPalFilesPanel();
}

void ColorRoutine() { PanelHandler(ColorPanel); }

void ColorInit() {
  const int x = PanelULX(ColorPanel), y = PanelULY(ColorPanel);
  MakeRect(x + 6, y + 11, x + 61, y + 65, 1, 0);
  // crnt_color may have changed while the panel was down (dropper, grid).
  LoadEditorValues();
}

void MixRoutine() { PanelHandler(PalEditPanel); }

// ---- The grid ------------------------------------------------------------------

int16_t pos2pal(int x, int y) {
  const int16_t column = static_cast<int16_t>((x - 1) / kCellSize);
  const int16_t row = static_cast<int16_t>((y - (kGridTop + 1)) / kCellSize);
  return static_cast<int16_t>(column + row * kGridColumns);
}

void PaletteRoutine() {
  MouseOff();
  ClearPanels();
  MouseOn();
  PanelHandler(PalettePanel);
  MouseOff();
  RestorePanels();
  MouseOn();
}

void PaletteInit() {
  // Run again whenever a panel on top of the grid closes: the picture and
  // its marks are still there.
  if (palette_shown) return;
  if (ImageFile != nullptr && std::fseek(ImageFile, 0, SEEK_SET) == 0) {
    uint8_t header[4];
    // A short picture shows what arrived.
    if (std::fread(header, 1, sizeof header, ImageFile) == sizeof header)
      static_cast<void>(std::fread(pc::vram + kGridTop * pc::kScreenWidth, 1,
                                   kGridRows * pc::kScreenWidth, ImageFile));
  }
  palette_shown = 1;
  HighliteForward();
  select();
}

void PaletteExit() { palette_shown = 0; }

void ProcessPalette() {
  picked.held = false;
  for (;;) {
    int x = 0, y = 0;
    const int buttons = MouseStat(x, y);
    if (buttons == kLeftButton) {
      MouseOff();
      const int16_t i = pos2pal(x / 2, y);
      if (i == crnt_color) {
        MouseOn();
        PanelHandler(PalEditPanel);
      } else if (i >= 0 && i <= 255) {
        unselect(crnt_color);
        crnt_color = i;
        select();
        MouseOn();
      } else {
        MouseOn();
      }
      FlushMouse();
    } else if (buttons == kRightButton) {
      break;
    } else if (pc::key_waiting()) {
      if (PaletteKey(GetKey())) break;
    }
  }
  FlushMouse();
}

// ---- Marks -----------------------------------------------------------------------

void select() {
  DrawOutline(crnt_color, SliderColors[0]);
  setcolor(crnt_color);
  LoadEditorValues();
}

void unselect(int i) {
  const int colour = getcolor();
  DrawOutline(i, kCellOutline);
  setcolor(colour);
}

void ForwardSelect(int i) {
  const Cell c = Inside(i);
  MouseOff();
  linesettingstype saved;
  getlinesettings(&saved);
  // Two dotted squares whose dots alternate.
  setlinestyle(USERBIT_LINE, 0xAAAA, NORM_WIDTH);
  setcolor(SliderColors[1]);
  rectangle(c.x1, c.y1, c.x2, c.y2);
  setlinestyle(USERBIT_LINE, 0x5555, NORM_WIDTH);
  setcolor(SliderColors[3]);
  rectangle(c.x1, c.y1, c.x2, c.y2);
  setlinestyle(saved.linestyle, saved.upattern, saved.thickness);
  setcolor(crnt_color);
  MouseOn();
}

void ForwardUnselect(int i) {
  const Cell c = Inside(i);
  MouseOff();
  setcolor(i & 0xFF);
  _rectangle(1, c.x1, c.y1, c.x2, c.y2);
  setcolor(crnt_color);
  MouseOn();
}

void ToggleForward() {
  const int place = ForwardPlace(crnt_color);
  if (place >= 0) {
    ForwardUnselect(crnt_color);
    RemoveForward(place);
  } else if (!AddForward(crnt_color)) {
    MessagePanel("MAXIMUM OF 100", "FORWARD COLORS");
  } else {
    ForwardSelect(crnt_color);
  }
}

void ClearForward() {
  for (int k = 0; k < forward_count; ++k) ForwardUnselect(forward_colors[k]);
  forward_count = 0;
}

void HighliteForward() {
  for (int k = 0; k < forward_count; ++k) ForwardSelect(forward_colors[k]);
}

// ---- The dropper -----------------------------------------------------------------

void GetColorRoutine() {
  MouseOff();
  ClearPanels();
  MouseOn();
  DropperCursor();
  int x = 0, y = 0;
  int16_t key = 0;
  // The reading that ends the wait is the one acted on: a quick click may
  // be over by the next.
  int buttons = kNoButton;
  while ((buttons = MouseStat(x, y)) == kNoButton && key != pc::kKeyEscape)
    if (pc::key_waiting()) key = GetKey();
  FlushMouse();
  MouseOff();
  // The right button or Escape leaves the colour as it was.
  if (buttons == kLeftButton) crnt_color = static_cast<int16_t>(getpixel(x / 2, y));
  RestorePanels();
  MouseOn();
}
