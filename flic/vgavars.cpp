// The display as a screen record, and its palette.
#include <algorithm>
#include <iterator>

#include "flic/flic.h"
#include "platform/machine.h"

// The start-up palette is the one the machine's mode switch loads.
const uint8_t (&aa_default_colors)[kPaletteBytes] = pc::startup_palette;

uint8_t aa_colors[kPaletteBytes];

namespace {
// The table above is constant-initialised, so it is ready before any
// dynamic initialiser runs, this one included.
[[maybe_unused]] const bool colors_loaded =
    (std::copy(std::begin(aa_default_colors), std::end(aa_default_colors),
               aa_colors),
     true);
}  // namespace

MemScreen aa_screen{.origin_x = 0,
                    .origin_y = 0,
                    .width = kFlicWidth,
                    .height = kFlicHeight,
                    .bytes_per_row = kFlicWidth,
                    .pixels = pc::vram,
                    .colors = aa_colors,
                    .pixel_bytes = kFlicPixels,
                    .owned_block = nullptr,
                    .owned_palette = nullptr};
