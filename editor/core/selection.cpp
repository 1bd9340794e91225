// The crosshair and the rubber rectangle.
#include "editor/core/selection.h"

#include <algorithm>
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/panels/colors.h"
#include "flic/flic.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace {

// The last column and row, the inclusive bounds of the crosshair lines and of the repair ranges.
constexpr int kMaxX = pc::kScreenWidth - 1;
constexpr int kMaxY = pc::kScreenHeight - 1;

// Only phases 0 and 1 are passed, so 1 - phase always picks the other pattern.
void UseDashes(int phase) {
  setlinestyle(USERBIT_LINE, clip_patterns[phase], NORM_WIDTH);
}

// The outline twice, in complementary dashes, so the two text colours
// alternate along it.
void DrawOutline(const SelectedRect& r, int phase) {
  // The second pass, in the complementary pattern, fills the gaps of the first, so every outline
  // pixel gets one of the two colours.
  UseDashes(phase);
  setcolor(TextColors[1]);
  rectangle(r.left, r.top, r.right, r.bottom);
  UseDashes(1 - phase);
  setcolor(TextColors[0]);
  rectangle(r.left, r.top, r.right, r.bottom);
}

// A rectangle with zero width or height gets no outline, so the single pixel under the press is
// never drawn over.
bool Outlined(const SelectedRect& r) {
  return r.right > r.left && r.bottom > r.top;
}

// True at most once every kBlinkCounts counts, restarting from now; e.g. since 1000 gives false at
// clock 1499, and true at 1500, with since becoming 1500.
bool BlinkDue(uint32_t& since) {
  // Compared on the difference, so the clock may wrap.
  if (static_cast<int32_t>(aa_getclock() - since) < static_cast<int32_t>(kBlinkCounts))
    return false;
  since = aa_getclock();
  return true;
}

}  // namespace

void DrawCrosshair(int x, int y) {
  MouseOff();
  line(x, 0, x, kMaxY);
  line(0, y, kMaxX, y);
  MouseOn();
}

// A block shorter than a whole screen repairs nothing, so the indexes below stay inside it; an
// out-of-range x or y skips that line only.
void RestoreCrosshair(int x, int y, std::span<const uint8_t> pixels) {
  if (pixels.size() < static_cast<size_t>(pc::kScreenBytes)) return;
  MouseOff();
  if (y >= 0 && y <= kMaxY)
    std::memcpy(&pc::vram[y * pc::kScreenWidth], &pixels[y * pc::kScreenWidth],
                pc::kScreenWidth);
  if (x >= 0 && x <= kMaxX)
    for (int row = 0; row <= kMaxY; ++row)
      pc::vram[row * pc::kScreenWidth + x] = pixels[row * pc::kScreenWidth + x];
  MouseOn();
}

// Both blocks are checked before any state changes, so a block that is too small returns false
// with the screen, colour and line style untouched.
bool SelectRectangle(std::span<const uint8_t> clean,
                     std::span<uint8_t> rect_copy, SelectedRect& rect) {
  if (clean.size() < static_cast<size_t>(pc::kScreenBytes) ||
      rect_copy.size() < kScreenImageBytes)
    return false;
  const int colour = getcolor();
  linesettingstype settings{};
  getlinesettings(&settings);
  setcolor(TextColors[1]);
  int phase = 0;
  UseDashes(phase);
  aa_goclock();
  uint32_t blinked = aa_getclock();

  // The crosshair, until a button or Escape.
  bool drawn = false;
  int cx = 0, cy = 0;
  int key = 0;
  int mx = 0, my = 0;
  int buttons = MouseStat(mx, my);
  while (buttons == kNoButton && key != pc::kKeyEscape) {
    // Mouse x is halved to a screen column, e.g. mx 200 gives column 100.
    const int x = mx / 2, y = my;
    // A move redraws at the new point; a pointer that stays put only blinks, by swapping the dash
    // pattern in place.
    if (!drawn || x != cx || y != cy) {
      if (drawn) RestoreCrosshair(cx, cy, clean);
      DrawCrosshair(x, y);
      drawn = true;
      cx = x;
      cy = y;
    } else if (BlinkDue(blinked)) {
      phase = 1 - phase;
      UseDashes(phase);
      RestoreCrosshair(cx, cy, clean);
      DrawCrosshair(cx, cy);
    }
    if (pc::key_waiting()) key = GetKey();
    buttons = MouseStat(mx, my);
  }
  // The crosshair is removed before either phase ends, so the rectangle starts on a clean screen.
  if (drawn) RestoreCrosshair(cx, cy, clean);

  bool fixed = false;
  // Any button state but the right button alone starts the rectangle; the right button or Escape
  // goes straight to the cleanup with fixed false.
  if (buttons != kRightButton && key != pc::kKeyEscape) {
    // The rubber rectangle from the press point.
    const int x0 = mx / 2, y0 = my;
    // It starts as the single pixel under the press, and that pixel is saved so the loop's first
    // putimage has something to restore.
    SelectedRect current{x0, y0, x0, y0};
    MouseOff();
    getimage(x0, y0, x0, y0, rect_copy.data());
    MouseOn();
    ClickAfterRelease click;
    int lx = x0, ly = y0;
    key = 0;
    blinked = aa_getclock();
    for (;;) {
      buttons = MouseStat(mx, my);
      if (pc::key_waiting()) key = GetKey();
      const int x = mx / 2, y = my;
      // Done is called on every pass, so the release is seen even while the pointer is still.
      fixed = click.Done(buttons);
      if (x != lx || y != ly) {
        MouseOff();
        // The old area is restored before the new one is saved; in the other order the outline
        // would be saved into rect_copy.
        putimage(current.left, current.top, rect_copy.data(), COPY_PUT);
        // The rectangle is normalised whatever the drag direction, e.g. a press at (100,50) with
        // the pointer at (80,70) gives {80,50,100,70}.
        current = {std::min(x0, x), std::min(y0, y), std::max(x0, x),
                   std::max(y0, y)};
        getimage(current.left, current.top, current.right, current.bottom,
                 rect_copy.data());
        if (Outlined(current)) {
          phase = 1 - phase;
          DrawOutline(current, phase);
        }
        MouseOn();
        lx = x;
        ly = y;
      } else if (Outlined(current) && BlinkDue(blinked)) {
        MouseOff();
        phase = 1 - phase;
        DrawOutline(current, phase);
        MouseOn();
      }
      if (fixed || buttons == kRightButton || key == pc::kKeyEscape) break;
    }
    MouseOff();
    // The outline is erased on every exit, so the caller sees the clean screen and finds the
    // marked pixels in rect_copy.
    putimage(current.left, current.top, rect_copy.data(), COPY_PUT);
    MouseOn();
    rect = current;
  }

  FlushMouse();
  setlinestyle(settings.linestyle, settings.upattern, settings.thickness);
  setcolor(colour);
  // After a cancel in the rectangle phase, rect is still updated, but fixed is false.
  return fixed;
}
