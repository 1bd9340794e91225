/*
 * Draws rectangles and ellipses through the graphics library, filled or outlined, and waits on the
 * machine's tick clock. A filled rectangle is a solid fillpoly over its four corners in the
 * current colour; the ellipse takes its centre and radii from its box.
 */
#include "editor/core/shapes.h"

#include <cstdlib>

#include "platform/graphics.h"
#include "platform/machine.h"

void _rectangle(int fill, int x1, int y1, int x2, int y2) {
  if (fill == 1) {
    setfillstyle(SOLID_FILL, getcolor());
    const int corners[] = {x1, y1, x2, y1, x2, y2, x1, y2};
    fillpoly(4, corners);
  } else {
    rectangle(x1, y1, x2, y2);
  }
}

void _ellipse(int fill, int x1, int y1, int x2, int y2) {
  // Halve before taking the magnitude: an odd size loses its last pixel.
  const int h = std::abs(static_cast<int16_t>(x2 - x1) / 2);
  const int v = std::abs(static_cast<int16_t>(y2 - y1) / 2);
  const int cx = x1 + h, cy = y1 + v;
  if (fill == 1) {
    setfillstyle(SOLID_FILL, getcolor());
    fillellipse(cx, cy, h, v);
  } else {
    ellipse(cx, cy, 0, 360, h, v);
  }
}

void pause(uint32_t ticks) { pc::wait_ticks(ticks); }
