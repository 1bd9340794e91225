// Line-delta chunks: the changed pixels of a run of lines.
#include <algorithm>

#include "flic/flic.h"
#include "flic/moves.h"

using flic_moves::copy_bytes;
using flic_moves::fill_bytes;
using flic_moves::PieceLine;

namespace {

// The most input a packet can take, and what a piece may read past it.
constexpr ptrdiff_t kLongestPacket = 2 + 127;
constexpr ptrdiff_t kPieceSlack = 16;
// Lines of fewer packets are not worth copying first.
constexpr unsigned kFewPackets = 3;

}  // namespace

void fii_unlccomp(std::span<const uint8_t> data, MemScreen& screen) {
  if (data.size() < 4) return;
  const uint8_t* in = data.data() + 4;
  const uint8_t* const end = data.data() + data.size();
  // The last input position from which a whole packet and the slack of
  // its piece are in the data (before the first packet when none is).
  const uint8_t* const last_whole =
      data.size() >= 4 + kLongestPacket + kPieceSlack
          ? end - (kLongestPacket + kPieceSlack)
          : data.data();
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
    if (packets >= kFewPackets &&
        screen.pixel_bytes - row_start >= kFlicWidth + kPieceSlack &&
        in <= last_whole) {
      // While a whole packet and its slack are in the data: no checks but
      // the edge. The packets left near the end of the data take the
      // checked loop below.
      PieceLine pieces(line);
      for (; packets > 0 && in <= last_whole; --packets) {
        const uint32_t at = x + in[0];
        const int size = static_cast<int8_t>(in[1]);
        if (size >= 0) {
          // A packet of no bytes (a skip alone) is a copy of none.
          const uint32_t n = static_cast<uint32_t>(size);
          if (n <= 16 && at + n <= kFlicWidth)
            pieces.copy_piece(at, in + 2, n);
          else if (at + n <= kFlicWidth)
            pieces.copy(at, in + 2, n);
          else if (at < kFlicWidth)
            copy_bytes(line + at, in + 2, kFlicWidth - at);
          x = at + n;
          in += 2 + n;
        } else {
          const uint32_t n = static_cast<uint32_t>(-size);
          if (n <= 16 && at + n <= kFlicWidth)
            pieces.fill_piece(at, in[2], n);
          else if (at + n <= kFlicWidth)
            pieces.fill(at, in[2], n);
          else if (at < kFlicWidth)
            fill_bytes(line + at, in[2], kFlicWidth - at);
          x = at + n;
          in += 3;
        }
      }
    }
    for (; packets > 0; --packets) {
      if (end - in < 2) return;
      x += in[0];
      const int size = static_cast<int8_t>(in[1]);
      in += 2;
      if (size > 0) {
        const uint32_t available = static_cast<uint32_t>(end - in);
        const uint32_t n = std::min<uint32_t>(size, available);
        if (x < width) copy_bytes(line + x, in, std::min(n, width - x));
        if (n < static_cast<uint32_t>(size)) return;
        in += n;
        x += n;
      } else if (size < 0) {
        if (in == end) return;
        const uint32_t n = static_cast<uint32_t>(-size);
        if (x < width) fill_bytes(line + x, *in, std::min(n, width - x));
        ++in;
        x += n;
      }
    }
  }
}
