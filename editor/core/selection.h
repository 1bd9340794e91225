#pragma once
// Marking a rectangle of the canvas with the mouse, written once for CUT,
// COPY and the object's GET: a blinking dashed crosshair follows the
// pointer until a button or Escape; from a left press a blinking rubber
// rectangle (the two text colours alternating along it) follows the
// pointer, while the button is still held from that press or after it is
// let go, until the next left press fixes it. The right button or Escape
// in either phase cancels. Blinking is paced by the flic clock; nothing
// waits.

#include <array>
#include <cstdint>
#include <span>

#include "editor/core/mouse.h"

// The dash patterns of the crosshair and the outline; blinking swaps them.
constexpr std::array<uint16_t, 2> clip_patterns = {0xF0F0, 0x0F0F};
// Fine-clock counts between two blinks (about a tenth of a second).
constexpr uint32_t kBlinkCounts = 500;

// With the pointer hidden: the full-height line at column x and the
// full-width line at row y, in the current colour and line style.
void DrawCrosshair(int x, int y);
// With the pointer hidden: row y, then column x, copied back from `pixels`
// (a whole-screen copy, 320 bytes a row).
void RestoreCrosshair(int x, int y, std::span<const uint8_t> pixels);

// The press-and-release rule of the gestures that end with a click: the
// gesture follows the pointer while the button is still held from the
// press that started it, and ends at the first left press after every
// button was seen up.
struct ClickAfterRelease {
  bool released = false;
  // True when `buttons` ends the gesture.
  bool Done(int buttons) {
    const bool done = released && buttons == kLeftButton;
    if (!released && buttons == kNoButton) released = true;
    return done;
  }
};

struct SelectedRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Lets the user mark a rectangle of the screen as it is now. `clean` holds
// the screen's 64000 pixels as they are (it repairs the crosshair);
// `rect_copy`, a block that takes a whole-screen bitmap, always holds the
// clean pixels under the current rectangle (a getimage bitmap) and puts
// them back when the rectangle moves or the selection ends. `clean` is read
// only in the crosshair phase, before `rect_copy` is first written, so the
// two may share one block (GET keeps both in image_buffer). The pointer is
// shown throughout; the panels are the caller's business.
//
// True when a left press fixed the rectangle: `rect` is it and
// `rect_copy` its pixels. False when cancelled. Either way the screen is
// as clean as it was, the line settings and colour are as they were, and
// no button is down.
[[nodiscard]] bool SelectRectangle(std::span<const uint8_t> clean,
                                   std::span<uint8_t> rect_copy,
                                   SelectedRect& rect);
