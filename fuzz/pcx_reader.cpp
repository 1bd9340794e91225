// Arbitrary bytes as a PCX picture file: decoded as start-up shows the
// title picture (header skipped, 320 x 200, palette from the last 768
// bytes) and as a picture that brings its own header, each onto a block of
// exactly the screen's size.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/pcx/pcx.h"
#include "flic/flic.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"

namespace {

// The same steps as start-up's title picture.
void AsTitlePicture(std::FILE* file, std::vector<uint8_t>& destination) {
  uint8_t palette[kPaletteBytes];
  if (std::fseek(file, -static_cast<long>(kPaletteBytes), SEEK_END) == 0 &&
      std::fread(palette, 1, kPaletteBytes, file) == kPaletteBytes &&
      std::fseek(file, kPcxHeaderBytes, SEEK_SET) == 0) {
    std::memcpy(aa_colors, palette, kPaletteBytes);
    pcx::header.xmax = 319;
    pcx::header.ymax = 199;
    quickunpackpcxfile(file, destination);
  }
}

// The file's own header gives the size, whatever it says.
void WithItsHeader(std::FILE* file, std::vector<uint8_t>& destination) {
  if (std::fseek(file, 0, SEEK_SET) != 0 ||
      std::fread(&pcx::header, 1, kPcxHeaderBytes, file) != kPcxHeaderBytes)
    return;
  quickunpackpcxfile(file, destination);
  // One line more, straight onto a line buffer of its exact size.
  std::vector<uint8_t> line(kPcxLineBytes);
  quickreadpcxline(std::span<uint8_t, kPcxLineBytes>(line.data(), line.size()),
                   file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::select();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exact size, so the sanitizer sees the first byte past the end.
  static std::vector<uint8_t> destination(kFlicPixels);
  std::FILE* file = fuzzing::OpenBytes("pcx", data, size);
  if (file == nullptr) return 0;
  AsTitlePicture(file, destination);
  WithItsHeader(file, destination);
  std::fclose(file);
  return 0;
}
