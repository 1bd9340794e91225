// Byte-run chunks: the whole picture, each line run-length coded.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"

void fii_unbrun(std::span<const uint8_t> data, MemScreen& screen) {
  const uint8_t* in = data.data();
  const uint8_t* const end = data.data() + data.size();
  for (uint32_t row = 0; row < screen.height; ++row) {
    const uint32_t row_start = row * kFlicWidth;
    if (row_start >= screen.pixel_bytes || in == end) return;
    uint8_t* const line = screen.pixels + row_start;
    const uint32_t width =
        std::min<uint32_t>(kFlicWidth, screen.pixel_bytes - row_start);
    unsigned packets = *in++;
    uint32_t x = 0;
    for (; packets > 0; --packets) {
      if (in == end) return;
      const int size = static_cast<int8_t>(*in++);
      if (size >= 0) {
        if (in == end) return;
        const uint32_t n = static_cast<uint32_t>(size);
        if (x < width) std::memset(line + x, *in, std::min(n, width - x));
        ++in;
        x += n;
      } else {
        const uint32_t wanted = static_cast<uint32_t>(-size);
        const uint32_t n =
            std::min(wanted, static_cast<uint32_t>(end - in));
        if (x < width) std::memcpy(line + x, in, std::min(n, width - x));
        if (n < wanted) return;
        in += n;
        x += n;
      }
    }
  }
}
