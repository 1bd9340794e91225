// The BACKGROUND panel and its commands.
#include "editor/edit/background_panel.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/image/transforms.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace {

constexpr int kMaxX = pc::kScreenWidth - 1;
constexpr int kMaxY = pc::kScreenHeight - 1;

enum class Lay { put, under, over };

// PUT, UNDERL and OVERL: the background is read aside first, so a file
// that cannot give it changes neither the canvas nor the undo image.
void LayBackground(Lay how) {
  MouseOff();
  ClearPanels();
  uint8_t* const back = image_buffer + kImageHeaderBytes;
  const bool read = ReadBackground(back);
  if (read) {
    getimage(0, 0, kMaxX, kMaxY, restore_buffer.get());
    const CanvasPixels screen(pc::vram, pc::kScreenBytes);
    const ConstCanvasPixels background(back, pc::kScreenBytes);
    switch (how) {
      case Lay::put:
        std::memcpy(pc::vram, back, pc::kScreenBytes);
        break;
      case Lay::under:
        Underlay(screen, background);
        break;
      case Lay::over:
        Overlay(screen, background);
        break;
    }
    frame_modified = 1;
  }
  RestorePanels();
  MouseOn();
  if (!read) MessagePanel("ERROR READING", "BACKGROUND");
}

}  // namespace

int16_t MakeEffectsPanel() {
  EffectsPanel = MakePanel(210, 80, 68, 120, 2, "BACKGROUND", kPopupPanel,
                           EffectsInit, nullptr, nullptr, HandCursor);
  if (EffectsPanel == nullptr) return 0;
  const std::array<PushButtonSpec, 4> buttons = {{
      {"CAPTURE", StoreRoutine, 9, 14, 50, 12},
      {"PUT", PutRoutine, 9, 27, 50, 12, LoadVerifyRoutine},
      {"UNDERL", UnderlayRoutine, 9, 40, 50, 12, LoadVerifyRoutine},
      {"OVERL", OverlayRoutine, 9, 53, 50, 12, LoadVerifyRoutine},
  }};
  if (!MakePushButtons(EffectsPanel, buttons)) return 0;
  constexpr int kModeGroup = 1;
  const std::array<RadioButtonSpec, 3> radios = {{
      {"PRELOAD", PreloadRoutine, 9, 74, 50, 12, kModeGroup, &preload_state, 0,
       LoadVerifyRoutine},
      {"CARRY", CarryRoutine, 9, 87, 50, 12, kModeGroup, &carry_state, 0},
      {"NONE", NoneRoutine, 9, 100, 50, 12, kModeGroup, &none_state, 1},
  }};
  return MakeRadioButtons(EffectsPanel, radios) ? 1 : 0;
}

void EffectsInit() {
  const int x = PanelULX(EffectsPanel), y = PanelULY(EffectsPanel);
  MakeRect(x + 6, y + 11, x + 61, y + 67, 1, 0);
  MakeRect(x + 6, y + 71, x + 61, y + 114, 1, 0);
  setcolor(crnt_color);
}

void StoreRoutine() {
  MouseOff();
  // The panels are not part of the background.
  ClearPanels();
  const bool written = WriteBackground(pc::vram);
  // A first capture that did not go in whole stores nothing; one over a
  // stored background overwrote it in place, where a full disk cannot stop
  // it, so that one still counts.
  if (written) background_stored = 1;
  RestorePanels();
  MouseOn();
  if (!written) MessagePanel("ERROR WRITING", "BACKGROUND");
}

void PutRoutine() { LayBackground(Lay::put); }
void UnderlayRoutine() { LayBackground(Lay::under); }
void OverlayRoutine() { LayBackground(Lay::over); }

int16_t LoadVerifyRoutine() {
  if (background_stored) return 1;
  MessagePanel("BACKGROUND", "NOT DEFINED");
  return 0;
}

void PreloadRoutine() { background_flag = kBackgroundPreload; }
void CarryRoutine() { background_flag = kBackgroundCarry; }
void NoneRoutine() { background_flag = kBackgroundNone; }
