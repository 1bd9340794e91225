// The after-shoot modes: what the canvas becomes once a frame is shot.
#include "editor/core/background.h"

#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "platform/graphics.h"
#include "platform/machine.h"

uint8_t background_flag = kBackgroundNone;
std::FILE* backfp = nullptr;
uint8_t background_stored = 0;
uint8_t preload_state = 0, carry_state = 0, none_state = 1;
Panel* EffectsPanel = nullptr;

bool ReadBackground(uint8_t* pixels) {
  return backfp != nullptr && std::fseek(backfp, 0, SEEK_SET) == 0 &&
         std::fread(pixels, 1, pc::kScreenBytes, backfp) ==
             static_cast<size_t>(pc::kScreenBytes);
}

bool WriteBackground(const uint8_t* pixels) {
  return backfp != nullptr && std::fseek(backfp, 0, SEEK_SET) == 0 &&
         std::fwrite(pixels, 1, pc::kScreenBytes, backfp) ==
             static_cast<size_t>(pc::kScreenBytes) &&
         std::fflush(backfp) == 0;
}

int16_t UpdateBackground(int keep_undo) {
  MouseOff();
  // The frame just shot becomes the undo image, so UNDO brings it back.
  if (keep_undo && restore_buffer)
    getimage(0, 0, pc::kScreenWidth - 1, pc::kScreenHeight - 1,
             restore_buffer.get());
  switch (background_flag) {
    case kBackgroundPreload:
      // A failed read leaves whatever it did not reach.
      static_cast<void>(ReadBackground(pc::vram));
      break;
    case kBackgroundNone:
      std::memset(pc::vram, 0, pc::kScreenBytes);
      break;
    default:  // CARRY, and anything unknown, keep the canvas
      break;
  }
  MouseOn();
  return 0;
}

void ResetEffects() {
  background_flag = kBackgroundNone;
  background_stored = 0;
  preload_state = 0;
  carry_state = 0;
  none_state = 1;
}
