// The canvas buffers and their one set-up.
#include "editor/core/canvas.h"

#include <cstring>

#include "editor/core/program.h"
#include "platform/graphics.h"

MemScreenPtr work_frame;
MemScreenPtr last_frame;
uint8_t* image_buffer = nullptr;
std::unique_ptr<uint8_t[]> restore_buffer;
std::unique_ptr<uint8_t[]> object_buffer;
uint8_t frame_modified = 0;

void SetUpCanvas() {
  work_frame = aa_alloc_mem_screen();
  // image_buffer doubles as a whole-screen bitmap, more than the picture's
  // own block promises: give it a block that reaches, its pixels still on
  // a 16-byte boundary.
  work_frame->owned_block = amalloc(kScreenImageAlloc + 16);
  const auto address =
      reinterpret_cast<uintptr_t>(work_frame->owned_block.get());
  work_frame->pixels = work_frame->owned_block.get() + (16 - address % 16) % 16;
  image_buffer = work_frame->pixels;
  std::memset(image_buffer, 0, kScreenImageAlloc);

  const unsigned screen_bytes = imagesize(0, 0, 319, 199);
  restore_buffer = amalloc(screen_bytes);
  object_buffer = amalloc(screen_bytes);
  std::memset(restore_buffer.get(), 0, screen_bytes);
  std::memset(object_buffer.get(), 0, screen_bytes);

  last_frame = aa_alloc_mem_screen();
  aa_clear_screen(*last_frame);
  std::memcpy(last_frame->colors, aa_colors, kPaletteBytes);
}

void ReleaseCanvas() {
  restore_buffer.reset();
  object_buffer.reset();
  last_frame.reset();
  work_frame.reset();  // image_buffer goes with it
  image_buffer = nullptr;
}
