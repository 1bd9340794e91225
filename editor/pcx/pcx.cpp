// PCX line reading.
#include "editor/pcx/pcx.h"

#include <algorithm>

#include "flic/flic.h"

PcxHeader pcx::header{};

namespace {

using pcx::header;

uint8_t NextByte(std::FILE* stream) {
  const int c = std::getc(stream);
  return c == EOF ? 0xFF : static_cast<uint8_t>(c);
}

}  // namespace

int quickreadpcxline(std::span<uint8_t, kPcxLineBytes> line,
                     std::FILE* stream) {
  const int width = header.xmax + 1;
  int i = 0;
  do {
    const uint8_t b = NextByte(stream);
    int count = 1;
    uint8_t value = b;
    if (b >= 0xC0) {
      count = b & 0x3F;
      value = NextByte(stream);
    }
    if (i < kPcxLineBytes) {
      std::fill_n(line.begin() + i, std::min(count, kPcxLineBytes - i), value);
    }
    i += count;
  } while (i < width);
  return i;
}

void quickunpackpcxfile(std::FILE* stream, std::span<uint8_t> destination) {
  for (uint8_t& component : aa_colors) component >>= 2;
  aa_set_colors(0, 256, aa_colors);
  const int rows = std::min<int>(header.ymax + 1,
                                 destination.size() / kPcxLineBytes);
  for (int k = 0; k < rows; ++k) {
    quickreadpcxline(
        destination.subspan(k * kPcxLineBytes).first<kPcxLineBytes>(), stream);
  }
}
