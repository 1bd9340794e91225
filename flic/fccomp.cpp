// Colour coder: packets of the palette entries that changed.
#include <cstring>

#include "flic/flic.h"

namespace {

bool entry_changed(const uint8_t* previous, const uint8_t* palette, int entry) {
  return std::memcmp(previous + entry * 3, palette + entry * 3, 3) != 0;
}

}  // namespace

uint8_t* fii_fccomp(const uint8_t* previous_palette, const uint8_t* palette,
                    uint8_t* output, int entry_count) {
  uint8_t* out = output + 2;  // the packet count goes first
  int packets = 0;
  // Most frames keep their palette: one block compare settles it.
  if (std::memcmp(previous_palette, palette,
                  static_cast<size_t>(entry_count) * 3) != 0) {
    int entry = 0;
    while (entry < entry_count) {
      int skip = 0;
      while (entry + skip < entry_count &&
             !entry_changed(previous_palette, palette, entry + skip))
        ++skip;
      if (entry + skip >= entry_count) break;  // no packet for a bare skip
      *out++ = static_cast<uint8_t>(skip);
      entry += skip;
      int count = 0;
      while (entry + count < entry_count &&
             entry_changed(previous_palette, palette, entry + count))
        ++count;
      *out++ = static_cast<uint8_t>(count);  // 256 wraps to 0, as it should
      std::memcpy(out, palette + entry * 3, static_cast<size_t>(count) * 3);
      out += count * 3;
      entry += count;
      ++packets;
    }
  }
  output[0] = static_cast<uint8_t>(packets);
  output[1] = static_cast<uint8_t>(packets >> 8);
  return out;
}
