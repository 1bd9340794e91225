// The palette editor panel: sliders, link modes and the reference palette.
#include "editor/palette/paledit.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/palette/colorpanel.h"
#include "editor/palette/palette.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "flic/flic.h"
#include "platform/graphics.h"

Panel* PalEditPanel = nullptr;
Control* RedSlider = nullptr;
Control* GreenSlider = nullptr;
Control* BlueSlider = nullptr;
int16_t RedVal = 0, GreenVal = 0, BlueVal = 0;
uint8_t link_mode = kLinkInd;
std::array<int16_t, 3> select_rgb{};

namespace {

constexpr int kMaxComponent = 63;
constexpr int kComponents = 3;

int16_t& Value(int c) {
  static const std::array<int16_t*, kComponents> values = {&RedVal, &GreenVal,
                                                           &BlueVal};
  return *values[c];
}

Control* Slider(int c) {
  const std::array<Control*, kComponents> sliders = {RedSlider, GreenSlider,
                                                     BlueSlider};
  return sliders[c];
}

// Row of each component's slider, label and value box.
constexpr std::array<int, kComponents> kSliderY = {10, 22, 34};
constexpr std::array<int, kComponents> kTextY = {12, 24, 36};

// The components each mode moves together (red, green, blue bits).
constexpr std::array<unsigned, 5> kLinkGroups = {
    0b011,  // RG
    0b101,  // RB
    0b110,  // GB
    0b111,  // RGB
    0b000,  // IND
};

// Whether component `other` moves with component `c` in this link mode.
bool Linked(int c, int other) {
  const unsigned group = link_mode < kLinkGroups.size()
                             ? kLinkGroups[link_mode]
                             : kLinkGroups[kLinkInd];
  return other != c && (group >> c & 1) && (group >> other & 1);
}

// The component a slider sets, or -1.
int ComponentOf(const Control* control) {
  for (int c = 0; c < kComponents; ++c)
    if (control != nullptr && control == Slider(c)) return c;
  return -1;
}

// The value box beside component c's label.
void ShowValue(int c) {
  const int x = PanelULX(PalEditPanel) + 147;
  const int y = PanelULY(PalEditPanel) + kTextY[c];
  const int colour = getcolor();
  setcolor(PanelColors[1]);
  _rectangle(1, x, y, x + 2 * TextWidth(), y + TextHeight());
  TypeText(x, y, std::to_string(Value(c)));
  setcolor(colour);
}

void StoreCurrentColour() {
  SetPaletteColor(crnt_color, RedVal, GreenVal, BlueVal);
  uint8_t* entry = &aa_colors[(crnt_color & 0xFF) * 3];
  entry[0] = static_cast<uint8_t>(RedVal);
  entry[1] = static_cast<uint8_t>(GreenVal);
  entry[2] = static_cast<uint8_t>(BlueVal);
}

void ComponentRoutine(int c) {
  int16_t v = 0;
  if (ActiveSliderValue(v)) {
    const int d = v - Value(c);
    for (int other = 0; other < kComponents; ++other) {
      if (!Linked(c, other)) continue;
      Value(other) = static_cast<int16_t>(Value(other) + d);
      ShowValue(other);
      SetDisplayedSliderVal(GetCurrentPanel(), Slider(other), Value(other));
    }
    Value(c) = v;
    ShowValue(c);
    setcolor(crnt_color);
  }
  StoreCurrentColour();
}

// Panels under the editor are drawn again in the interface colours just
// chosen. Not over the grid: the grid panel's picture is not redrawn, and
// nothing else is up then.
void RedrawPanelsBelow() {
  if (palette_shown) return;
  for (int n = 0; n < PopupCount(); ++n) RedrawPanel(PopupAt(n));
}

// A reset from the editor: done with the panels down, unless the grid is
// up (the editor alone is drawn again then); the interface colours are
// chosen again, and the frame counts as changed.
void AroundReset(void (*reset)()) {
  MouseOff();
  if (!palette_shown) ClearPanels();
  reset();
  SetInterfaceColors();
  if (palette_shown)
    RedrawPanel(PalEditPanel);
  else
    RestorePanels();
  MouseOn();
  frame_modified = 1;
}

}  // namespace

int16_t MakePalEditPanel() {
  PalEditPanel = MakePanel(0, 67, 320, 53, 2, "", kPopupPanel, PalEditInit,
                           nullptr, PalEditCheck, HandCursor);
  if (PalEditPanel == nullptr) return 0;
  const std::array<PanelRoutine, kComponents> routines = {
      RedRoutine, GreenRoutine, BlueRoutine};
  std::array<Control*, kComponents> sliders{};
  for (int c = 0; c < kComponents; ++c) {
    sliders[c] = MakeControl(PalEditPanel, routines[c], VerifySlidersRoutine,
                             36, kSliderY[c], 64, 8, 0, kMaxComponent,
                             Value(c), nullptr, std::string_view(), 0,
                             kHorizSlider, 0, 0);
    if (sliders[c] == nullptr) return 0;
  }
  RedSlider = sliders[0];
  GreenSlider = sliders[1];
  BlueSlider = sliders[2];
  constexpr int kLinkGroup = 1;
  auto on = [](LinkMode mode) { return mode == link_mode ? 1 : 0; };
  const std::array<RadioButtonSpec, 5> links = {{
      {"RG", RGRoutine, 161, 15, 20, 12, kLinkGroup, nullptr, on(kLinkRG)},
      {"RB", RBRoutine, 181, 15, 20, 12, kLinkGroup, nullptr, on(kLinkRB)},
      {"GB", GBRoutine, 201, 15, 20, 12, kLinkGroup, nullptr, on(kLinkGB)},
      {"RGB", RGBRoutine, 161, 27, 30, 12, kLinkGroup, nullptr, on(kLinkRGB)},
      {"IND", IndRoutine, 191, 27, 30, 12, kLinkGroup, nullptr, on(kLinkInd)},
  }};
  if (!MakeRadioButtons(PalEditPanel, links)) return 0;
  const std::array<PushButtonSpec, 3> buttons = {{
      {"SYS PALETTE", SystemColorRoutine, 224, 8, 85, 12},
      {"RESET COLOR", ResetColorRoutine, 224, 20, 85, 12},
      {"RESET PALETTE", ResetPaletteRoutine, 224, 32, 85, 12},
  }};
  if (!MakePushButtons(PalEditPanel, buttons)) return 0;
  return 1;
}

void DestroyPalEditPanel() {
  DestroyPanel(PalEditPanel);
  PalEditPanel = nullptr;
  RedSlider = GreenSlider = BlueSlider = nullptr;
}

void PalEditInit() {
  const int x = PanelULX(PalEditPanel), y = PanelULY(PalEditPanel);
  const int colour = getcolor();
  // The swatch is drawn in crnt_color itself, so it follows every change
  // of that register.
  setcolor(crnt_color);
  _rectangle(1, x + 10, y + 9, x + 30, y + 43);
  MakeRect(x + 10, y + 9, x + 30, y + 43, 1, 0);
  MakeRect(x + 6, y + 6, x + 312, y + 46, 1, 0);
  LoadSmallFont(0);
  constexpr std::array<std::string_view, kComponents> labels = {"RED", "GREEN",
                                                                "BLUE"};
  for (int c = 0; c < kComponents; ++c) {
    TypeText(x + 114, y + kTextY[c], labels[c]);
    ShowValue(c);
  }
  setcolor(colour);
}

void LoadEditorValues() {
  GetRGBComponents(crnt_color, RedVal, GreenVal, BlueVal);
  SetSliderVal(RedSlider, RedVal);
  SetSliderVal(GreenSlider, GreenVal);
  SetSliderVal(BlueSlider, BlueVal);
  // What closing the editor compares with, however the colour was chosen.
  select_rgb = {RedVal, GreenVal, BlueVal};
}

int16_t VerifySlidersRoutine() {
  const Control* control = GetCurrentControl();
  const int c = ComponentOf(control);
  if (c < 0) return 1;
  const int d = control->value - Value(c);
  // Even a step that is refused counts as a change of the frame.
  if (d != 0) frame_modified = 1;
  for (int other = 0; other < kComponents; ++other) {
    if (!Linked(c, other)) continue;
    const int moved = Value(other) + d;
    if (moved < 0 || moved > kMaxComponent) return 0;
  }
  return 1;
}

void RedRoutine() { ComponentRoutine(0); }
void GreenRoutine() { ComponentRoutine(1); }
void BlueRoutine() { ComponentRoutine(2); }

void RGRoutine() { link_mode = kLinkRG; }
void RBRoutine() { link_mode = kLinkRB; }
void GBRoutine() { link_mode = kLinkGB; }
void RGBRoutine() { link_mode = kLinkRGB; }
void IndRoutine() { link_mode = kLinkInd; }

void SystemColorRoutine() {
  if (MessagePanel("REPLACE CURRENT", "SYSTEM PALETTE ?") != 1) return;
  std::memcpy(default_map, aa_colors, kPaletteBytes);
}

void ResetColorRoutine() {
  AroundReset([] {
    const int i = crnt_color & 0xFF;
    SetPaletteColor(i, default_map[i * 3], default_map[i * 3 + 1],
                    default_map[i * 3 + 2]);
    setcolor(crnt_color);
    LoadEditorValues();
    std::memcpy(&aa_colors[i * 3], &default_map[i * 3], 3);
  });
}

void ResetPaletteRoutine() { AroundReset(PaletteReset); }

void PalEditCheck() {
  int16_t r = 0, g = 0, b = 0;
  GetRGBComponents(crnt_color, r, g, b);
  if (IndexUsed(kInterfaceSlots, crnt_color) == 0) return;
  if (std::array<int16_t, 3>{r, g, b} == select_rgb) return;
  select_rgb = {r, g, b};
  SetInterfaceColors();
  RedrawPanelsBelow();
}
