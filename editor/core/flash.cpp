/*
 * FlashFrame lets a flash through only while the option is on, the flic has a frame, the canvas is
 * the scratch frame and the timer has run. ZapFrame keeps the display in image_buffer, shows
 * last_frame, then puts the display back.
 */
#include "editor/core/flash.h"

#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/core/timers.h"
#include "flic/flic.h"
#include "platform/machine.h"

int16_t flashit = 0;
int16_t flash_interval = 12, flash_pers = 1;

void FlashFrame() {
  // The scratch frame follows the last one: a flic of 3 frames has it as frame 4.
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
