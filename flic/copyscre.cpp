// Whole-raster copy and clear.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"

void aa_copy_screen(const MemScreen& source, MemScreen& destination) {
  std::memcpy(destination.pixels, source.pixels,
              std::min(source.pixel_bytes, destination.pixel_bytes));
  std::memcpy(destination.colors, source.colors, kPaletteBytes);
}

// The palette stays: a cleared frame keeps the colours it is painted in.
void aa_clear_screen(MemScreen& screen) {
  std::memset(screen.pixels, 0, screen.pixel_bytes);
}
