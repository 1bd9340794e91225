// BRUSH and WIPE.
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "platform/machine.h"

void draw_pixels(int mouse_x, int mouse_y) {
  int last_x = mouse_x / 2, last_y = mouse_y;
  setcolor(crnt_color);
  MouseOff();
  moveto(last_x, last_y);
  putpixel(last_x, last_y, crnt_color);
  frame_modified = 1;
  MouseOn();

  int px = 0, py = 0;
  while (MouseStat(px, py) == kLeftButton) {
    FlashFrame();
    const int x = px / 2, y = py;
    if (x == last_x && y == last_y) continue;
    // Joined by lines, so a fast stroke leaves no gaps between readings.
    MouseOff();
    lineto(x, y);
    MouseOn();
    last_x = x;
    last_y = y;
  }
  // Anything but the left button alone ends the stroke; no wait for release.
  MouseOff();
  getimage(0, 0, pc::kScreenWidth - 1, pc::kScreenHeight - 1,
           restore_buffer.get());
  MouseOn();
}

void paint() {
  MouseOff();
  getimage(0, 0, pc::kScreenWidth - 1, pc::kScreenHeight - 1,
           restore_buffer.get());
  std::memset(pc::vram, static_cast<uint8_t>(crnt_color), pc::kScreenBytes);
  frame_modified = 1;
  MouseOn();
}
