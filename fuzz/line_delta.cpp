// Arbitrary bytes as a line-delta chunk, decoded by the wide decoder and
// by the packet-by-packet one onto the same picture: any difference in
// the results is a fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "flic/lcline.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::Raster wide, plain;
  static const bool has_wide = lc_line::wide_supported();
  for (size_t i = 0; i < kFlicPixels; ++i)
    wide.pixels[i] = plain.pixels[i] = static_cast<uint8_t>(i * 13 % 251);
  const std::span<const uint8_t> chunk(data, size);
  lc_line::unlccomp_plain(chunk, plain.screen);
  if (!has_wide) return 0;
  lc_line::unlccomp_wide(chunk, wide.screen);
  if (std::memcmp(wide.pixels.data(), plain.pixels.data(), kFlicPixels))
    std::abort();
  return 0;
}
