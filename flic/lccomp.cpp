// Line-delta coder: the changed lines of a picture against the one before.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"
#include "flic/scan.h"

namespace {

constexpr int kMaxPacket = 127;

void put16(uint8_t* out, int value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

// One changed line: packets of skip, then a run or a literal. `equal` and
// `same` are the line's masks: unchanged bytes, and bytes equal to the next.
// Most packets are settled by the 64 bits of each mask from their first
// byte on; the searches over the masks take the rest.
uint8_t* code_line(flic_scan::Mask equal, flic_scan::Mask same,
                   const uint8_t* new_line, int width, uint8_t* out) {
  uint8_t* count_byte = out++;
  int packets = 0;
  int x = 0;
  int left = width;
  int skip = equal.ones_from(0, left);
  for (;;) {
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
    const uint64_t unchanged = equal.window(x);
    const uint64_t repeated = same.window(x);
    // The byte here and as many after it as equal it, within the window.
    const int repeats = std::countr_one(repeated);
    const int run = repeats < 63 ? std::min(window, 1 + repeats)
                                 : 1 + same.ones_from(x, window - 1);
    int length;
    if (run >= 4) {
      length = run < 64 ? flic_scan::skip_to_unchanged_bits(unchanged, run, 4)
                        : flic_scan::skip_to_unchanged(equal, x, run, 4);
      *out++ = static_cast<uint8_t>(-length);
      *out++ = new_line[x];
    } else {
      // Three unchanged bytes starting in the first 62 end the stretch
      // wherever the window ends.
      const uint64_t three = flic_scan::detail::run_starts(unchanged, 3) &
                             flic_scan::detail::low_bits(62);
      const int changed =
          window < 64 ? flic_scan::skip_to_unchanged_bits(unchanged, window, 3)
          : three != 0 ? std::countr_zero(three)
                       : flic_scan::skip_to_unchanged(equal, x, window, 3);
      length = changed <= 64 ? flic_scan::first_long_run_bits(repeated, changed, 4)
                             : flic_scan::first_long_run(same, x, changed, 4);
      *out++ = static_cast<uint8_t>(length);
      std::memcpy(out, new_line + x, static_cast<size_t>(length));
      out += length;
    }
    x += length;
    left -= length;
    if (left == 0) break;
    // The unchanged bytes after the packet, from the same bits while they
    // last.
    const int after = length < 64 ? std::countr_one(unchanged >> length) : 64;
    skip = after < 64 - length ? std::min(after, left) : equal.ones_from(x, left);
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
  flic_scan::MaskStore equal(bytes_per_row), same(bytes_per_row);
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
      flic_scan::equal_bits(old_line, new_line, bytes_per_row, equal.words());
      flic_scan::same_bits(new_line, bytes_per_row, same.words());
      out = code_line({equal.words()}, {same.words()}, new_line, bytes_per_row, out);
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
