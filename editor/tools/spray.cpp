// SPRAY: random dots in a disc around the pointer, mirrored four ways, paced
// by the tick clock so that the density does not depend on the machine.
#include <cmath>
#include <cstdint>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "platform/machine.h"

int16_t spray_style = 0, spray_count = 45, spray_rad = 40;

namespace {

// A small generator of 0-32767; seeded from the clock in seconds, so that
// two sprays differ. The machine's own clock, not the host's: a scripted run
// then sprays the same dots every time.
uint32_t spray_seed = 1;

void SeedSpray(uint32_t seed) { spray_seed = seed; }

int SprayRand() {
  spray_seed = spray_seed * 1103515245u + 12345u;
  return static_cast<int>((spray_seed >> 16) & 0x7FFF);
}

}  // namespace

int incircle(int dx, int dy) {
  // The sum of squares is 16-bit, as the radius is at most 100.
  const auto sum = static_cast<int16_t>(dx * dx + dy * dy);
  return std::sqrt(static_cast<double>(sum)) <= spray_rad ? 1 : 0;
}

void spray(int /*x*/, int /*y*/) {
  if (spray_count == 0 || spray_rad == 0) return;
  SeedSpray(static_cast<uint32_t>(uint64_t{pc::tick_clock()} * 10 / 182));
  int colour = crnt_color;
  int n = 1;
  int px = 0, py = 0;
  int buttons = MouseStat(px, py);
  MouseOff();
  while (buttons == kLeftButton) {
    frame_modified = 1;
    FlashFrame();
    const int cx = px / 2, cy = py;
    const int dx = SprayRand() % spray_rad;
    const int dy = SprayRand() % spray_rad;
    const int k = SprayRand();
    if (incircle(dx, dy)) {
      struct Dot {
        int every, sx, sy;
      };
      // Each mirror is skipped for one k in 2, 3, 5 or 7.
      constexpr Dot kMirrors[] = {{2, 1, 1}, {3, 1, -1}, {5, -1, 1}, {7, -1, -1}};
      for (const Dot& m : kMirrors) {
        if (k % m.every == 0) continue;
        if (spray_style == 1) colour = SprayRand() % 256;
        putpixel(cx + m.sx * dx, cy + m.sy * dy, colour);
      }
      if (n % spray_count == 0) {
        pause(1);
        n = 0;
      }
      ++n;
    }
    buttons = MouseStat(px, py);
  }
  MouseOn();
  getimage(0, 0, pc::kScreenWidth - 1, pc::kScreenHeight - 1,
           restore_buffer.get());
  setcolor(crnt_color);
}
