#pragma once
// FLC files written the test's own way, straight from the format's rules
// and without the library's code: every chunk kind a reader must know,
// pictures of any size, prefix blocks and postage stamps.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/flic_builder.h"

namespace celtest {

// A picture of any size with 8-bit colour components.
struct FlcImage {
  int width = 0;
  int height = 0;
  Bytes pixels;                  // width * height
  Bytes palette = Bytes(768, 0);  // red, green, blue 0-255
};

// A picture whose every seed differs from the others in most pixels,
// with a palette of 8-bit components.
FlcImage FlcPattern(int width, int height, int seed);
// 6-bit components widened the way the display shows them.
Bytes Widen(const Bytes& six_bit);

// Chunk data (without the chunk header), one coder per chunk kind.
// Colours: the entries that differ from `before` (all when it is empty);
// `six_bit` gives chunk 11's 0-63 components, else chunk 4's 0-255.
Bytes FlcColors(const Bytes& before, const Bytes& palette, bool six_bit);
Bytes FlcWordDelta(const FlcImage& before, const FlcImage& after);  // 7
Bytes FlcLineDelta(const FlcImage& before, const FlcImage& after);  // 12
Bytes FlcByteRun(const FlcImage& image);                            // 15

// How a frame is coded.
enum class FlcCoding { byte_run, word_delta, line_delta, copy, black_then_delta };

// The chunks of a frame that turns `before` into `after` (colours first,
// chunk 4 or with `six_bit` chunk 11, when the palette changed), with a
// postage stamp in front when `stamp`.
Bytes FlcFrameOf(const FlcImage& before, const FlcImage& after,
                 FlcCoding coding, bool six_bit = false, bool stamp = false);

// The 128-byte header.
Bytes FlcHeaderOf(uint32_t size, uint16_t frames, int width, int height,
                  uint32_t speed_ms, uint32_t frame1, uint32_t frame2,
                  uint16_t depth = 8);
// A prefix block, as some programs put before frame 1.
Bytes FlcPrefix();

// A whole file: optional prefix block, the frames, and (with `ring`) the
// ring frame back to the first image. The frames' codings cycle through
// every kind; frame 1 is a byte run with the whole palette.
Bytes FlcFileOf(const std::vector<FlcImage>& images, uint32_t speed_ms,
                bool ring = true, bool prefix = true);

}  // namespace celtest
