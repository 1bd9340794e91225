#pragma once
// The pointing-device driver (the INT 33h services the editor uses) over
// the stand-in PC's raw mouse. Positions are driver units: x 0-639 (two
// units per screen pixel), y 0-199. The pointer is drawn by the machine
// over the presented picture (pc::set_pointer_overlay), never into display
// memory.

#include <cstdint>
#include <span>

namespace mousedrv {

// Button state bits. Callers compare the whole state: kLeftButton is the
// left button alone, kRightButton the right alone; both together count as
// neither.
constexpr int kNoButton = 0;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Function 0: resets position (where the device is), ranges (whole
// screen) and pointer (hidden, an arrow); returns the number of buttons,
// 2, or 0 when no device is present.
int reset();
// Functions 1 and 2: the driver counts nesting; the pointer shows while
// the count is 0 (it starts at -1 after a reset).
void show();
void hide();
int show_count();
// Function 3: button bits (bit 0 left, bit 1 right), position in units.
int status(int& x, int& y);
// Function 4: moves the pointer (clamped to the ranges) and the device.
void set_position(int x, int y);
// Functions 7 and 8: confine the pointer; the bounds may come in any order.
void set_x_range(int min_x, int max_x);
void set_y_range(int min_y, int max_y);
// Both at once: the window (x1, y1)-(x2, y2), corners in any order.
void set_window(int x1, int y1, int x2, int y2);
// Reads the buttons (function 3) again and again until none is down.
void wait_release();
// Function 9: 16 words of screen mask then 16 of cursor mask; hot spot
// in pixels relative to the shape's top-left corner.
void set_graphics_cursor(int hot_x, int hot_y,
                         std::span<const uint16_t, 32> masks);

}  // namespace mousedrv
