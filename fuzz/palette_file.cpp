// Arbitrary bytes as a ".CWP" palette file, read as LOAD reads it onto a
// palette of exactly 768 bytes.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "editor/palette/palfiles.h"
#include "flic/flic.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::select();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = fuzzing::OpenBytes("cwp", data, size);
  if (file == nullptr) return 0;
  std::vector<uint8_t> palette(kPaletteBytes, 0x40);
  const size_t read =
      ReadPalFile(file, std::span<uint8_t, kPaletteBytes>(palette.data(), kPaletteBytes));
  std::fclose(file);
  // What was read is six bits a component; the rest is untouched.
  for (size_t i = 0; i < palette.size(); ++i)
    if ((i < read) != (palette[i] < 0x40)) __builtin_trap();
  if (read > kPaletteBytes) __builtin_trap();
  return 0;
}
