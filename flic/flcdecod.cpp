// The FLC chunk decoders: pictures of any width, and whatever the data
// says, nothing is written outside the picture or the palette.
#include <algorithm>
#include <cstring>

#include "flic/flc.h"

namespace {

// A cursor over chunk data that reports running out instead of reading on.
struct Reader {
  const uint8_t* in;
  const uint8_t* end;
  bool has(size_t n) const { return static_cast<size_t>(end - in) >= n; }
  uint8_t byte() { return *in++; }
  uint16_t word() {
    const uint16_t v = static_cast<uint16_t>(in[0] | in[1] << 8);
    in += 2;
    return v;
  }
};

Reader reader(std::span<const uint8_t> data) {
  return {data.data(), data.data() + data.size()};
}

// Copies n bytes to x of a line of `width` pixels, clipped to the line.
void put(uint8_t* line, int width, int64_t x, const uint8_t* from, size_t n) {
  if (x >= width || x < 0) return;
  std::memcpy(line + x, from, std::min<size_t>(n, width - x));
}

void fill(uint8_t* line, int width, int64_t x, uint8_t value, size_t n) {
  if (x >= width || x < 0) return;
  std::memset(line + x, value, std::min<size_t>(n, width - x));
}

}  // namespace

void fii_flc_colors(std::span<const uint8_t> data, uint8_t* colors,
                    bool six_bit) {
  Reader r = reader(data);
  if (!r.has(2)) return;
  unsigned packets = r.word();
  unsigned entry = 0;
  while (packets-- > 0 && r.has(2)) {
    entry += r.byte();
    unsigned count = r.byte();
    if (count == 0) count = 256;
    if (entry > 255) return;  // nothing past the last entry
    count = std::min({count, 256 - entry,
                      static_cast<unsigned>((r.end - r.in) / 3)});
    for (unsigned i = 0; i < count * 3; ++i) {
      const uint8_t v = r.byte();
      colors[entry * 3 + i] = six_bit ? flc_widen(v) : v;
    }
    entry += count;
  }
}

void fii_unss2(std::span<const uint8_t> data, FlcScreen& screen) {
  Reader r = reader(data);
  if (!r.has(2)) return;
  unsigned lines = r.word();
  int64_t y = 0;
  while (lines > 0) {
    // Words before a line's packet count: lines to skip, and the value of
    // the last pixel of a line of odd width.
    bool has_last = false;
    uint8_t last = 0;
    uint16_t w = 0;
    for (;;) {
      if (!r.has(2)) return;
      w = r.word();
      if ((w & 0xC000) == 0xC000) {
        y += 0x10000 - w;  // a negative count of lines
      } else if ((w & 0xC000) == 0x8000) {
        has_last = true;
        last = static_cast<uint8_t>(w);
      } else if ((w & 0xC000) == 0x4000) {
        return;  // no such word: the rest cannot be trusted
      } else {
        break;
      }
    }
    if (y >= screen.height) return;
    uint8_t* line = screen.pixels + y * screen.width;
    int64_t x = 0;
    for (unsigned packets = w; packets > 0; --packets) {
      if (!r.has(2)) return;
      x += r.byte();
      const int count = static_cast<int8_t>(r.byte());
      if (count > 0) {
        const size_t n = 2 * static_cast<size_t>(count);
        if (!r.has(n)) return;
        put(line, screen.width, x, r.in, n);
        r.in += n;
        x += static_cast<int64_t>(n);
      } else if (count < 0) {
        if (!r.has(2)) return;
        const uint8_t pair[2] = {r.in[0], r.in[1]};
        r.in += 2;
        for (int k = 0; k < -count; ++k, x += 2) put(line, screen.width, x, pair, 2);
      }
    }
    if (has_last) line[screen.width - 1] = last;
    ++y;
    --lines;
  }
}

void fii_flc_unlccomp(std::span<const uint8_t> data, FlcScreen& screen) {
  Reader r = reader(data);
  if (!r.has(4)) return;
  int64_t y = r.word();
  unsigned lines = r.word();
  for (; lines > 0; --lines, ++y) {
    if (y >= screen.height || !r.has(1)) return;
    uint8_t* line = screen.pixels + y * screen.width;
    int64_t x = 0;
    for (unsigned packets = r.byte(); packets > 0; --packets) {
      if (!r.has(2)) return;
      x += r.byte();
      const int size = static_cast<int8_t>(r.byte());
      if (size > 0) {
        if (!r.has(static_cast<size_t>(size))) return;
        put(line, screen.width, x, r.in, static_cast<size_t>(size));
        r.in += size;
        x += size;
      } else if (size < 0) {
        if (!r.has(1)) return;
        fill(line, screen.width, x, r.byte(), static_cast<size_t>(-size));
        x -= size;
      }
    }
  }
}

void fii_flc_unbrun(std::span<const uint8_t> data, FlcScreen& screen) {
  Reader r = reader(data);
  for (int64_t y = 0; y < screen.height; ++y) {
    uint8_t* line = screen.pixels + y * screen.width;
    // The packet count byte cannot count the packets of a wide line: the
    // line ends when it is full.
    if (!r.has(1)) return;
    r.byte();
    for (int64_t x = 0; x < screen.width;) {
      if (!r.has(1)) return;
      const int size = static_cast<int8_t>(r.byte());
      if (size >= 0) {
        if (!r.has(1)) return;
        fill(line, screen.width, x, r.byte(), static_cast<size_t>(size));
        x += size;
        // A run of 0 moves nothing on; it still costs two bytes, so the
        // data runs out in the end.
      } else {
        const size_t n = static_cast<size_t>(-size);
        if (!r.has(n)) return;
        put(line, screen.width, x, r.in, n);
        r.in += n;
        x += static_cast<int64_t>(n);
      }
    }
  }
}
