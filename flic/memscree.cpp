// Rasters in memory.
#include <new>

#include "flic/flic.h"

// Builds a raster of width by height pixels, one byte each with rows packed end to end, plus its
// own palette block; a failed allocation never returns here but ends the program through
// aa_out_of_memory.
MemScreenPtr aa_alloc_mem_cel(int origin_x, int origin_y, int width,
                              int height) {
  MemScreenPtr screen;
  try {
    screen = std::make_unique<MemScreen>();
  } catch (const std::bad_alloc&) {
    aa_out_of_memory();
  }
  screen->origin_x = static_cast<int16_t>(origin_x);
  screen->origin_y = static_cast<int16_t>(origin_y);
  screen->width = static_cast<uint16_t>(width);
  screen->height = static_cast<uint16_t>(height);
  screen->bytes_per_row = screen->width;
  // Widened to 32 bits before multiplying, so 400 by 300 gives 120000 rather than wrapping at 16
  // bits.
  screen->pixel_bytes = uint32_t{screen->width} * screen->height;
  // 16 spare bytes so the pixels can start on a 16-byte boundary.
  screen->owned_block = aa_malloc(screen->pixel_bytes + 16);
  auto address = reinterpret_cast<uintptr_t>(screen->owned_block.get());
  // Skips 0 to 15 of the spare bytes: an address 5 past a boundary moves on 11, and an aligned one
  // stays, since (16 - 0) % 16 is 0.
  screen->pixels = screen->owned_block.get() + ((16 - address % 16) % 16);
  screen->owned_palette = aa_malloc(kPaletteBytes);
  screen->colors = screen->owned_palette.get();
  return screen;
}

MemScreenPtr aa_alloc_mem_screen() {
  return aa_alloc_mem_cel(0, 0, kFlicWidth, kFlicHeight);
}

// Resetting the owner releases the raster with its pixel and palette blocks and leaves the pointer
// null.
void aa_free_mem_screen(MemScreenPtr& screen) { screen.reset(); }
