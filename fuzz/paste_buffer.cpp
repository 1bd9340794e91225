// Arbitrary bytes as the paste buffer "paste.001", read back as PASTE
// reads it into a block of the object buffer's size, and the clip laid on
// the screen as PASTE lays it, at the corners and the centre.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "editor/core/workfiles.h"
#include "editor/image/transforms.h"
#include "flic/flic.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "paste.001" is read from the current directory: a private one. Give
  // libFuzzer absolute paths for its own files.
  char folder[] = "/tmp/fuzz_paste_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the object buffer's size, so the sanitizer sees the first
  // byte past it.
  static std::vector<uint8_t> block(64006);
  static std::vector<uint8_t> screen(kCanvasPixels);
  if (std::FILE* file = std::fopen(kPasteFileName, "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  if (ReadPasteBuffer(block) != 0) return 0;
  // A clip read whole is never larger than the screen and lies inside
  // its block: PASTE trusts its header from here on.
  const int w = RecordWidth(block), h = RecordHeight(block);
  if (w < 1 || w > 320 || h < 1 || h > 200 ||
      4 + static_cast<size_t>(w) * h > block.size())
    std::abort();
  const CanvasPixels canvas(screen.data(), kCanvasPixels);
  for (auto [x, y] : {std::pair{0, 0}, {319, 199}, {160, 100}, {0, 199}})
    LayRecord(canvas, block, x, y, (w - 1) / 2, (h - 1) / 2, PictureWins);
  return 0;
}
