#pragma once
// One line of a line-delta chunk, packet by packet: the decoder of every
// line, and of the lines the wide decoder leaves to it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "flic/flic.h"
#include "flic/moves.h"

namespace lc_line {

// The most input a packet can take, and what a piece may read past it.
constexpr ptrdiff_t kLongestPacket = 2 + 127;
constexpr ptrdiff_t kPieceSlack = 16;
// Lines of fewer packets are not worth copying first.
constexpr unsigned kFewPackets = 3;

// The last input position from which a whole packet and the slack of its
// piece are in the data (before the first packet when none is).
inline const uint8_t* last_whole_packet(std::span<const uint8_t> data) {
  const ptrdiff_t size = static_cast<ptrdiff_t>(data.size());
  return size >= 4 + kLongestPacket + kPieceSlack
             ? data.data() + size - (kLongestPacket + kPieceSlack)
             : data.data();
}

// The line whose input starts at `in` (its packet count) onto `line`, of
// which `width` pixels are in the raster; `room_after` when 16 bytes after
// the line may be read and written back. Returns where the line's input
// ends, or null when the data ends inside it. Whatever the packets say,
// nothing lands outside the raster or spills into the next line.
inline const uint8_t* decode(const uint8_t* in, const uint8_t* end,
                             const uint8_t* last_whole, uint8_t* line,
                             uint32_t width, bool room_after) {
  using flic_moves::copy_bytes;
  using flic_moves::fill_bytes;
  unsigned packets = *in++;
  uint32_t x = 0;
  if (packets >= kFewPackets && room_after && in <= last_whole) {
    // While a whole packet and its slack are in the data: no checks but
    // the edge. The packets left near the end of the data take the
    // checked loop below.
    flic_moves::PieceLine pieces(line);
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
    if (end - in < 2) return nullptr;
    x += in[0];
    const int size = static_cast<int8_t>(in[1]);
    in += 2;
    if (size > 0) {
      const uint32_t available = static_cast<uint32_t>(end - in);
      const uint32_t n = std::min<uint32_t>(size, available);
      if (x < width) copy_bytes(line + x, in, std::min(n, width - x));
      if (n < static_cast<uint32_t>(size)) return nullptr;
      in += n;
      x += n;
    } else if (size < 0) {
      if (in == end) return nullptr;
      const uint32_t n = static_cast<uint32_t>(-size);
      if (x < width) fill_bytes(line + x, *in, std::min(n, width - x));
      ++in;
      x += n;
    }
  }
  return in;
}

// The wide decoder takes lines of at least this many packets (and so of
// at least three times as many bytes, and one); fewer are decoded faster
// one by one.
constexpr unsigned kFewestWidePackets = 20;

// Whether the chunk's lines are long enough, on average, for the wide
// decoder to take some.
inline bool worth_wide(std::span<const uint8_t> data) {
  if (data.size() < 4) return false;
  const size_t lines = data[2] | data[3] << 8;
  return data.size() - 4 >= lines * (3 * kFewestWidePackets + 1);
}

// Decoders of a whole chunk, for the tests and benchmarks to hold side by
// side; fii_unlccomp takes the wide one where the processor has it and the
// lines are long.
void unlccomp_plain(std::span<const uint8_t> data, MemScreen& screen);
// Needs AVX-512 (F, BW, VL, VBMI) and BMI2: only where wide_supported().
void unlccomp_wide(std::span<const uint8_t> data, MemScreen& screen);
[[nodiscard]] bool wide_supported();

}  // namespace lc_line
