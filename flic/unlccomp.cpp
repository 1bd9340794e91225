// Line-delta chunks: the changed pixels of a run of lines.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"

void fii_unlccomp(std::span<const uint8_t> data, MemScreen& screen) {
  if (data.size() < 4) return;
  const uint8_t* in = data.data() + 4;
  const uint8_t* const end = data.data() + data.size();
  uint32_t row = data[0] | data[1] << 8;
  unsigned lines = data[2] | data[3] << 8;
  // Whatever the packets say, nothing lands outside the raster or spills
  // from one line into the next.
  for (; lines > 0; --lines, ++row) {
    const uint32_t row_start = row * kFlicWidth;
    if (row_start >= screen.pixel_bytes || in == end) return;
    uint8_t* const line = screen.pixels + row_start;
    const uint32_t width =
        std::min<uint32_t>(kFlicWidth, screen.pixel_bytes - row_start);
    unsigned packets = *in++;
    uint32_t x = 0;
    for (; packets > 0; --packets) {
      if (end - in < 2) return;
      x += in[0];
      const int size = static_cast<int8_t>(in[1]);
      in += 2;
      if (size > 0) {
        const uint32_t available = static_cast<uint32_t>(end - in);
        const uint32_t n = std::min<uint32_t>(size, available);
        if (x < width) std::memcpy(line + x, in, std::min(n, width - x));
        if (n < static_cast<uint32_t>(size)) return;
        in += n;
        x += n;
      } else if (size < 0) {
        if (in == end) return;
        const uint32_t n = static_cast<uint32_t>(-size);
        if (x < width) std::memset(line + x, *in, std::min(n, width - x));
        ++in;
        x += n;
      }
    }
  }
}
