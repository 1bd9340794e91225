// Byte-run chunks: the whole picture, each line run-length coded.
#include <algorithm>

#include "flic/flic.h"
#include "flic/moves.h"

using flic_moves::copy_bytes;
using flic_moves::fill_bytes;
using flic_moves::PieceLine;

namespace {

// The most input a packet can take, and what a piece may read past it.
constexpr ptrdiff_t kLongestPacket = 1 + 128;
constexpr ptrdiff_t kPieceSlack = 16;

}  // namespace

void fii_unbrun(std::span<const uint8_t> data, MemScreen& screen) {
  const uint8_t* in = data.data();
  const uint8_t* const end = data.data() + data.size();
  // The last input position from which a whole packet and the slack of
  // its piece are in the data (before the first packet when none is).
  const uint8_t* const last_whole =
      data.size() > kLongestPacket + kPieceSlack
          ? end - (kLongestPacket + kPieceSlack)
          : data.data();
  for (uint32_t row = 0; row < screen.height; ++row) {
    const uint32_t row_start = row * kFlicWidth;
    if (row_start >= screen.pixel_bytes || in == end) return;
    uint8_t* const line = screen.pixels + row_start;
    const uint32_t width =
        std::min<uint32_t>(kFlicWidth, screen.pixel_bytes - row_start);
    unsigned packets = *in++;
    uint32_t x = 0;
    if (screen.pixel_bytes - row_start >= kFlicWidth + kPieceSlack &&
        in <= last_whole) {
      // While a whole packet and its slack are in the data: no checks but
      // the edge. The packets left near the end of the data take the
      // checked loop below.
      PieceLine pieces(line);
      for (; packets > 0 && in <= last_whole; --packets) {
        const int size = static_cast<int8_t>(in[0]);
        if (size >= 0) {
          const uint32_t n = static_cast<uint32_t>(size);
          if (n <= 16 && x + n <= kFlicWidth)
            pieces.fill_piece(x, in[1], n);
          else if (x + n <= kFlicWidth)
            pieces.fill(x, in[1], n);
          else if (x < kFlicWidth)
            fill_bytes(line + x, in[1], kFlicWidth - x);
          x += n;
          in += 2;
        } else {
          const uint32_t n = static_cast<uint32_t>(-size);
          if (n <= 16 && x + n <= kFlicWidth)
            pieces.copy_piece(x, in + 1, n);
          else if (x + n <= kFlicWidth)
            pieces.copy(x, in + 1, n);
          else if (x < kFlicWidth)
            copy_bytes(line + x, in + 1, kFlicWidth - x);
          x += n;
          in += 1 + n;
        }
      }
    }
    for (; packets > 0; --packets) {
      if (in == end) return;
      const int size = static_cast<int8_t>(*in++);
      if (size >= 0) {
        if (in == end) return;
        const uint32_t n = static_cast<uint32_t>(size);
        if (x < width) fill_bytes(line + x, *in, std::min(n, width - x));
        ++in;
        x += n;
      } else {
        const uint32_t wanted = static_cast<uint32_t>(-size);
        const uint32_t n =
            std::min(wanted, static_cast<uint32_t>(end - in));
        if (x < width) copy_bytes(line + x, in, std::min(n, width - x));
        if (n < wanted) return;
        in += n;
        x += n;
      }
    }
  }
}
