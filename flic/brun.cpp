// Byte-run coder for the first frame: every line as runs and literals.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"
#include "flic/scan.h"

namespace {

constexpr int kMaxPacket = 127;

// Literal packets of at most 127 bytes: size byte minus the length.
uint8_t* put_literals(uint8_t* out, const uint8_t* bytes, int length,
                      int& packets) {
  while (length > 0) {
    const int piece = std::min(length, kMaxPacket);
    *out++ = static_cast<uint8_t>(-piece);
    std::memcpy(out, bytes, static_cast<size_t>(piece));
    out += piece;
    bytes += piece;
    length -= piece;
    ++packets;
  }
  return out;
}

}  // namespace

uint8_t* fii_brun(const uint8_t* pixels, const uint8_t* /*unused*/,
                  uint8_t* output, int bytes_per_row, int rows) {
  uint8_t* out = output;
  uint32_t total = 0;
  flic_scan::MaskStore repeats(bytes_per_row);
  const flic_scan::Mask same{repeats.words()};
  for (int y = 0; y < rows; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * bytes_per_row;
    flic_scan::same_bits(line, bytes_per_row, repeats.words());
    uint8_t* line_start = out;
    uint8_t* count_byte = out++;
    int packets = 0;
    int literal = 0;  // start of the literal stretch
    int x = 0;
    while (bytes_per_row - x >= 3) {
      // The byte here and as many after it as equal it, 127 at most.
      const int run =
          1 + same.ones_from(x, std::min(kMaxPacket, bytes_per_row - x) - 1);
      if (run < 3) {
        ++x;
        continue;
      }
      out = put_literals(out, line + literal, x - literal, packets);
      *out++ = static_cast<uint8_t>(run);
      *out++ = line[x];
      ++packets;
      x += run;
      literal = x;
    }
    out = put_literals(out, line + literal, bytes_per_row - literal, packets);
    *count_byte = static_cast<uint8_t>(packets);
    total += static_cast<uint32_t>(out - line_start);
    if (total >= kCompressLimit) return nullptr;
  }
  return out;
}
