// Line-delta coder: the changed lines of a picture against the one before.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"

namespace {

constexpr int kMaxPacket = 127;

void put16(uint8_t* out, int value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

// One changed line: packets of skip, then a run or a literal.
uint8_t* code_line(const uint8_t* old_line, const uint8_t* new_line,
                   int width, uint8_t* out) {
  uint8_t* count_byte = out++;
  int packets = 0;
  int x = 0;
  int left = width;
  while (left > 0) {
    int skip = i86_bcompare(old_line + x, new_line + x, left);
    left -= skip;
    if (left == 0) break;  // unchanged to the end of the line
    // A skip byte holds 255 at most: bridge longer gaps with one copied,
    // unchanged pixel.
    while (skip > 255) {
      *out++ = 255;
      *out++ = 1;
      *out++ = new_line[x + 255];
      ++packets;
      x += 256;
      skip -= 256;
    }
    *out++ = static_cast<uint8_t>(skip);
    x += skip;
    ++packets;
    if (left <= 4) {
      // Too short to be worth splitting: copy the rest as it is.
      *out++ = static_cast<uint8_t>(left);
      std::memcpy(out, new_line + x, static_cast<size_t>(left));
      out += left;
      break;
    }
    const int window = std::min(left, kMaxPacket);
    const int run = i86_bsame(new_line + x, window);
    int length;
    if (run >= 4) {
      length = fii_tnskip(old_line + x, new_line + x, run, 4);
      *out++ = static_cast<uint8_t>(-length);
      *out++ = new_line[x];
    } else {
      const int changed = fii_tnskip(old_line + x, new_line + x, window, 3);
      length = fii_tnsame(new_line + x, changed, 4);
      *out++ = static_cast<uint8_t>(length);
      std::memcpy(out, new_line + x, static_cast<size_t>(length));
      out += length;
    }
    x += length;
    left -= length;
  }
  *count_byte = static_cast<uint8_t>(packets);
  return out;
}

}  // namespace

uint8_t* fii_lccomp(const uint8_t* previous_pixels, const uint8_t* pixels,
                    uint8_t* output, int bytes_per_row, int rows) {
  const size_t row_bytes = static_cast<size_t>(bytes_per_row);
  // Whole lines compared as words first; only changed lines are coded.
  const int words_per_row = bytes_per_row / 2;
  const int first =
      i86_wcompare(previous_pixels, pixels, words_per_row * rows) /
      words_per_row;
  put16(output, first);
  if (first >= rows) return output + 2;  // nothing changed: chunk is dropped

  uint8_t* out = output + 4;  // the line count follows the first line
  uint8_t* last_end = out;
  int last = first;
  uint32_t total = 0;
  for (int y = first; y < rows; ++y) {
    const uint8_t* old_line = previous_pixels + y * row_bytes;
    const uint8_t* new_line = pixels + y * row_bytes;
    uint8_t* line_start = out;
    if (std::memcmp(old_line, new_line, row_bytes) == 0) {
      *out++ = 0;
    } else {
      out = code_line(old_line, new_line, bytes_per_row, out);
      last = y;
      last_end = out;
    }
    total += static_cast<uint32_t>(out - line_start);
    if (total >= kCompressLimit) return nullptr;
  }
  put16(output + 2, last - first + 1);
  // The empty lines below the last changed one are not needed.
  return last_end;
}
