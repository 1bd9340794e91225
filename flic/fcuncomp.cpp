// Colour chunks into a palette in memory.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"

void fii_mem_fcuncomp(std::span<const uint8_t> data, uint8_t* palette) {
  if (data.size() < 2) return;
  unsigned packets = data[0] | data[1] << 8;
  size_t in = 2;
  unsigned entry = 0;
  // A skip byte adds to the running entry; a count byte of 0 stands for all 256 entries.
  while (packets-- > 0 && data.size() - in >= 2) {
    entry += data[in];
    unsigned count = data[in + 1] == 0 ? 256 : data[in + 1];
    in += 2;
    if (entry > 255) return;  // nothing past the last entry
    // Clipped to the entries left and the whole triples left: entry 250 with count 10 copies only
    // 6.
    count = std::min({count, 256 - entry,
                      static_cast<unsigned>((data.size() - in) / 3)});
    std::memcpy(palette + entry * 3, data.data() + in, count * 3);
    in += count * 3;
    entry += count;
  }
}
