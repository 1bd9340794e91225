// The FRAME panel's canvas effects on the screen.
#include "editor/image/effects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/image/transforms.h"
#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "platform/graphics.h"
#include "platform/machine.h"

int16_t PixelBlock = kPixelBlockStart;
std::array<uint8_t, 600> numrestore{};

namespace {

CanvasPixels Screen() { return CanvasPixels(pc::vram, kCanvasPixels); }

// The undo image's pixels: the canvas as it was before the effect.
ConstCanvasPixels Saved() {
  return ConstCanvasPixels(restore_buffer.get() + kImageHeaderBytes,
                           kCanvasPixels);
}

// Every effect starts here, so UNDO takes it back.
void KeepCanvasForUndo() {
  getimage(0, 0, kCanvasWidth - 1, kCanvasHeight - 1, restore_buffer.get());
}

}  // namespace

void BMap() {
  KeepCanvasForUndo();
  // Built in the scratch raster, then shown whole.
  const CanvasPixels scratch(image_buffer, kCanvasPixels);
  BallMap(Saved(), scratch);
  std::memcpy(pc::vram, image_buffer, kCanvasPixels);
}

void MirrorLeft() {
  KeepCanvasForUndo();
  MirrorLeftPicture(Screen());
}

void MirrorRight() {
  KeepCanvasForUndo();
  MirrorRightPicture(Screen());
}

void Pixelate() {
  KeepCanvasForUndo();
  PixelatePicture(Saved(), Screen(), PixelBlock);
}

void Skew() {
  KeepCanvasForUndo();
  int n = kSkewMin;
  SkewPicture(Saved(), Screen(), n);

  // The number box and the screen under it; both fonts' boxes fit the
  // saved block with room to spare.
  const int right = 2 * TextWidth() + 4, bottom = TextHeight() + 4;
  const bool box_fits =
      kImageHeaderBytes + (right + 1) * (bottom + 1) <=
      static_cast<int>(numrestore.size());
  auto save_box = [&] {
    if (box_fits) getimage(0, 0, right, bottom, numrestore.data());
  };
  auto remove_box = [&] {
    if (box_fits) putimage(0, 0, numrestore.data(), COPY_PUT);
  };
  save_box();
  setcolor(SliderColors[2]);

  int key = 0;
  for (;;) {
    if (box_fits) {
      _rectangle(1, 0, 0, right, bottom);
      char text[12];
      std::snprintf(text, sizeof text, "%2.2d", n);
      pstr(2, 2, text, SliderColors[0]);
    }
    bool changed = false;
    while (!changed) {
      int mx = 0, my = 0;
      if (MouseStat(mx, my) != kNoButton || key == pc::kKeyEnter) {
        // Kept: only the box goes.
        setcolor(crnt_color);
        remove_box();
        return;
      }
      if (!pc::key_waiting()) continue;
      key = GetKey();
      const int before = n;
      if (key == pc::kKeyEscape) {
        setcolor(crnt_color);
        putimage(0, 0, restore_buffer.get(), COPY_PUT);
        return;
      }
      if (key == pc::kKeyLeft) n = std::max(n - 1, kSkewMin);
      if (key == pc::kKeyRight) n = std::min(n + 1, kSkewMax);
      changed = n != before;
    }
    SkewPicture(Saved(), Screen(), n);
    save_box();
  }
}
