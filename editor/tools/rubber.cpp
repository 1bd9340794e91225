// The rubber-band tools: RECT, CIRCLE, ELLIPSE and LINE. The preview keeps
// only the pixels under its own bounding box in restore_buffer, so moving it
// costs the size of the shape, not of the canvas.
#include <algorithm>
#include <cstdlib>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "platform/machine.h"

int16_t fill_flag = 0;

namespace {

constexpr int kMaxX = pc::kScreenWidth - 1;
constexpr int kMaxY = pc::kScreenHeight - 1;

enum class Shape { Rect, Circle, Ellipse };

// A shape as the pointer makes it: its radii (circles and ellipses) and the
// box saved under its preview, clamped to the screen.
struct Outline {
  int rx = 0, ry = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

Outline ShapeAt(Shape shape, int x0, int y0, int x, int y) {
  Outline o;
  if (shape == Shape::Rect) {
    o.left = std::min(x0, x);
    o.right = std::max(x0, x);
    o.top = std::min(y0, y);
    o.bottom = std::max(y0, y);
    return o;
  }
  o.rx = std::abs(x - x0);
  o.ry = std::abs(y - y0);
  if (shape == Shape::Circle) o.rx = o.ry = std::max(o.rx, o.ry);
  o.left = std::max(x0 - o.rx, 0);
  o.top = std::max(y0 - o.ry, 0);
  o.right = std::min(x0 + o.rx, kMaxX);
  o.bottom = std::min(y0 + o.ry, kMaxY);
  return o;
}

// A circle or ellipse with no width or no height is not drawn at all.
bool Drawable(Shape shape, const Outline& o) {
  return shape == Shape::Rect || (o.left != o.right && o.top != o.bottom);
}

void DrawShape(Shape shape, int fill, int x0, int y0, const Outline& o) {
  if (shape == Shape::Rect)
    _rectangle(fill, o.left, o.top, o.right, o.bottom);
  else
    _ellipse(fill, x0 - o.rx, y0 - o.ry, x0 + o.rx, y0 + o.ry);
}

void SaveWholeCanvas() {
  getimage(0, 0, kMaxX, kMaxY, restore_buffer.get());
}

void RubberBand(Shape shape, int mouse_x, int mouse_y) {
  const int x0 = mouse_x / 2, y0 = mouse_y;
  setcolor(crnt_color);
  int last_x = x0, last_y = y0;

  // Circles start from a 2x2 box so that the first restore has something
  // of the right kind to put back.
  const int extra = shape == Shape::Rect ? 0 : 1;
  MouseOff();
  getimage(x0, y0, x0 + extra, y0 + extra, restore_buffer.get());
  MouseOn();
  int origin_x = x0, origin_y = y0;
  Outline shown = ShapeAt(shape, x0, y0, x0, y0);

  bool released = false, committed = false, cancelled = false;
  while (!committed && !cancelled) {
    FlashFrame();
    int px = 0, py = 0;
    const int buttons = MouseStat(px, py);
    const int x = px / 2, y = py;
    if (released && buttons == kLeftButton) committed = true;
    if (!released && buttons == kNoButton) released = true;
    if (buttons == kRightButton) cancelled = true;

    if (x == last_x && y == last_y) continue;
    const Outline next = ShapeAt(shape, x0, y0, x, y);
    if (shape != Shape::Rect && next.rx == shown.rx && next.ry == shown.ry)
      continue;
    MouseOff();
    putimage(origin_x, origin_y, restore_buffer.get(), COPY_PUT);
    getimage(next.left, next.top, next.right, next.bottom,
             restore_buffer.get());
    if (Drawable(shape, next)) DrawShape(shape, 0, x0, y0, next);
    MouseOn();
    origin_x = next.left;
    origin_y = next.top;
    last_x = x;
    last_y = y;
    shown = next;
  }

  MouseOff();
  putimage(origin_x, origin_y, restore_buffer.get(), COPY_PUT);
  // The ellipse waits for the release before drawing, the others after.
  if (shape == Shape::Ellipse) FlushMouse();
  if (committed && Drawable(shape, shown)) {
    frame_modified = 1;
    DrawShape(shape, fill_flag != 0 ? 1 : 0, x0, y0, shown);
  }
  SaveWholeCanvas();
  MouseOn();
  if (shape != Shape::Ellipse) FlushMouse();
}

}  // namespace

void draw_rect(int x, int y) { RubberBand(Shape::Rect, x, y); }
void draw_circle(int x, int y) { RubberBand(Shape::Circle, x, y); }
void draw_ellipse(int x, int y) { RubberBand(Shape::Ellipse, x, y); }

void draw_line(int mouse_x, int mouse_y) {
  int x0 = mouse_x / 2, y0 = mouse_y;
  setcolor(crnt_color);
  int last_x = x0, last_y = y0;
  MouseOff();
  getimage(x0, y0, x0, y0, restore_buffer.get());
  MouseOn();
  int origin_x = x0, origin_y = y0;

  bool released = false;
  for (;;) {
    FlashFrame();
    int px = 0, py = 0;
    const int buttons = MouseStat(px, py);
    const int x = px / 2, y = py;
    const bool fixed = released && buttons == kLeftButton;
    if (!released && buttons == kNoButton) released = true;
    const bool ended = buttons == kRightButton;

    if (x != last_x || y != last_y) {
      MouseOff();
      putimage(origin_x, origin_y, restore_buffer.get(), COPY_PUT);
      origin_x = std::min(x0, x);
      origin_y = std::min(y0, y);
      getimage(origin_x, origin_y, std::max(x0, x), std::max(y0, y),
               restore_buffer.get());
      moveto(x0, y0);
      lineto(x, y);
      MouseOn();
      last_x = x;
      last_y = y;
    }
    if (ended) break;
    if (fixed) {
      // The segment stays where it is; the next one starts at the click,
      // over a saved area that already holds the segment's end.
      frame_modified = 1;
      x0 = x;
      y0 = y;
      MouseOff();
      getimage(x0, y0, x0, y0, restore_buffer.get());
      MouseOn();
      origin_x = x0;
      origin_y = y0;
      released = false;
    }
  }

  FlushMouse();
  MouseOff();
  putimage(origin_x, origin_y, restore_buffer.get(), COPY_PUT);
  SaveWholeCanvas();
  MouseOn();
}
