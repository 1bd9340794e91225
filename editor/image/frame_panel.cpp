// The FRAME panel and the routines behind its buttons.
#include "editor/image/frame_panel.h"

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/frames/insdel.h"
#include "editor/image/effects.h"
#include "editor/image/transforms.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "editor/pcx/pcx_panel.h"
#include "platform/graphics.h"
#include "platform/machine.h"

Panel* ImagePanel = nullptr;
Control* PixelSlider = nullptr;

namespace {

constexpr int kEmbossed = 0;
// Where the pixel unit is written, relative to the panel.
constexpr int kUnitX = 52, kUnitY = 167;

// The effects all run on the bare canvas and count as a change of the
// frame, whatever they did.
void OnBareCanvas(void (*effect)()) {
  MouseOff();
  ClearPanels();
  effect();
  RestorePanels();
  frame_modified = 1;
  MouseOn();
}

// The flips work on a copy of the canvas in object_buffer; the object
// itself lives in its work files and is read back when its panel opens.
void FlipCanvas(bool (*flip)(std::span<uint8_t>)) {
  MouseOff();
  ClearPanels();
  getimage(0, 0, kCanvasWidth - 1, kCanvasHeight - 1, object_buffer.get());
  std::memcpy(restore_buffer.get(), object_buffer.get(), kScreenImageBytes);
  // A whole-screen bitmap just taken always holds its picture.
  if (flip(std::span<uint8_t>(object_buffer.get(), kScreenImageBytes)))
    putimage(0, 0, object_buffer.get(), COPY_PUT);
  frame_modified = 1;
  RestorePanels();
  MouseOn();
}

}  // namespace

int16_t MakeImagePanel() {
  ImagePanel = MakePanel(210, 15, 68, 177, 2, "FRAME", kPopupPanel, ImageInit,
                         nullptr, nullptr, HandCursor);
  if (ImagePanel == nullptr) return 0;
  const std::array<PushButtonSpec, 10> buttons = {{
      {"B MAP", BMapRoutine, 9, 14, 50, 12},
      {"L MIRR", LMirrorRoutine, 9, 27, 50, 12},
      {"R MIRR", RMirrorRoutine, 9, 40, 50, 12},
      {"PXLTE", PixelateRoutine, 9, 53, 50, 12},
      {"SKEW", SkewRoutine, 9, 66, 50, 12},
      {"H FLIP", HFlipFrame, 9, 79, 50, 12},
      {"V FLIP", VFlipFrame, 9, 92, 50, 12},
      {"INSERT", InsertFrame, 9, 107, 50, 12},
      {"DELETE", DeleteFrame, 9, 120, 50, 12},
      {"PCX", PCXRoutine, 9, 135, 50, 12},
  }};
  if (!MakePushButtons(ImagePanel, buttons)) return 0;
  PixelSlider = MakeControl(ImagePanel, PixelBlockRoutine, nullptr, 4, 154, 50,
                            8, 0, kPixelBlockMax - 1, PixelBlock - 1, nullptr,
                            std::string_view(), 0, kHorizSlider, 0, 0);
  return PixelSlider != nullptr && MakePCXPanel() == 1;
}

void DestroyImagePanel() {
  DestroyPanel(ImagePanel);
  ImagePanel = nullptr;
  PixelSlider = nullptr;
  DestroyPCXPanel();
}

void ImageRoutine() {
  if (ImagePanel != nullptr) PanelHandler(ImagePanel);
}

void ImageInit() {
  const int x = PanelULX(ImagePanel);
  const int y = PanelULY(ImagePanel);
  MakeRect(x + 6, y + 11, x + 61, y + 149, 1, 0);
  LoadSmallFont(kEmbossed);
  TypeText(x + 5, y + kUnitY, "PX UNIT");
  TypeText(x + kUnitX, y + kUnitY, std::to_string(PixelBlock));
}

void BMapRoutine() { OnBareCanvas(BMap); }
void LMirrorRoutine() { OnBareCanvas(MirrorLeft); }
void RMirrorRoutine() { OnBareCanvas(MirrorRight); }
void PixelateRoutine() { OnBareCanvas(Pixelate); }
void SkewRoutine() { OnBareCanvas(Skew); }
void HFlipFrame() { FlipCanvas(HFlip); }
void VFlipFrame() { FlipCanvas(VFlip); }

void PixelBlockRoutine() {
  int16_t value = 0;
  if (!ActiveSliderValue(value)) return;
  PixelBlock = static_cast<int16_t>(value + 1);
  const int x = PanelULX(ImagePanel) + kUnitX;
  const int y = PanelULY(ImagePanel) + kUnitY;
  setcolor(PanelColors[1]);
  _rectangle(1, x, y, x + 2 * TextWidth(), y + TextHeight());
  TypeText(x, y, std::to_string(PixelBlock));
  setcolor(crnt_color);
}

void EraseRoutine() {
  MouseOff();
  ClearPanels();
  getimage(0, 0, kCanvasWidth - 1, kCanvasHeight - 1, restore_buffer.get());
  std::memset(pc::vram, 0, pc::kScreenBytes);
  RestorePanels();
  MouseOn();
  frame_modified = 1;
}
