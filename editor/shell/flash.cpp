// The flash frame: the last frame shot flashed over the canvas now and then
// while the scratch frame is painted, and the timer that paces it.
#include <cstring>

#include "editor/shell/globals.h"
#include "editor/shell/mouse.h"
#include "editor/shell/shapes.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/machine.h"

namespace {
uint32_t flash_timer_start = 0;
int32_t flash_timer_interval = 0;
}  // namespace

void SetTimer(int32_t ticks) {
  flash_timer_start = pc::tick_clock();
  flash_timer_interval = ticks;
}

int16_t TimeElapsed() {
  return static_cast<int32_t>(pc::tick_clock() - flash_timer_start) >=
                 flash_timer_interval
             ? 1
             : 0;
}

void FlashFrame() {
  if (flashit && fliheader.frame_count >= 1 &&
      crnt_frame == fliheader.frame_count + 1 && TimeElapsed()) {
    ZapFrame();
    SetTimer(flash_interval);
  }
}

void ZapFrame() {
  MouseOff();
  std::memcpy(image_buffer, pc::vram, pc::kScreenBytes);
  // The colour registers stay: only the pixels flash.
  aa_copy_screen(*last_frame, aa_screen);
  pause(static_cast<uint32_t>(flash_pers));
  std::memcpy(pc::vram, image_buffer, pc::kScreenBytes);
  MouseOn();
}
