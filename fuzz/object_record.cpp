// Arbitrary bytes as a stored object record (a 12-byte record, then a
// bitmap whose header gives its size), read back by the work-file routines
// into blocks of the sizes the editor reads them into, and the picture laid
// on the screen as an object is placed. The same bytes also serve as the
// other work files and as "cwr.cfg".
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/workfiles.h"
#include "flic/flic.h"
#include "fuzz/fuzz_support.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace {

// A bitmap that read back whole must describe no more pixels than its
// block holds: everything that lays it down trusts its header.
void CheckAndPlace(std::span<const uint8_t> bitmap) {
  const size_t width = (bitmap[0] | bitmap[1] << 8) + 1u;
  const size_t height = (bitmap[2] | bitmap[3] << 8) + 1u;
  if (4 + width * height > bitmap.size()) std::abort();
  putimage(0, 0, bitmap.data(), COPY_PUT);
  putimage(-7, 150, bitmap.data(), XOR_PUT);
}

// Blocks of exactly the sizes the editor uses: the object and undo
// bitmaps, and the canvas pixels doubling as a whole-screen bitmap.
struct Blocks {
  std::vector<uint8_t> object = std::vector<uint8_t>(kScreenImageAlloc);
  std::vector<uint8_t> image = std::vector<uint8_t>(kScreenImageBytes);
  std::vector<uint8_t> small;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::select();
  pc::set_video_mode(pc::kGraphicsMode);
  // "cwr.cfg" is read from the current directory: a private one.
  // Relative paths given to libFuzzer (artifacts, logs of -jobs) land there
  // too: give it absolute ones.
  char folder[] = "/tmp/fuzz_object_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Blocks blocks;
  std::FILE* file = fuzzing::OpenBytes("record", data, size);
  if (file == nullptr) return 0;

  std::array<uint8_t, kObjectRecordBytes> record{};
  ObjectBufferFile = file;
  if (ReadObjectBuffer(record, blocks.object) == kWorkOk)
    CheckAndPlace(blocks.object);
  OrigObjFile = file;
  if (ReadObject(record, blocks.object, OrigObjFile) == kWorkOk)
    CheckAndPlace(blocks.object);
  // A smaller block, its size picked by the input, for the refusals.
  blocks.small.assign(size > 0 ? 4 + data[0] * 3u : 4, 0);
  if (ReadObject(record, blocks.small, file) == kWorkOk)
    CheckAndPlace(blocks.small);

  // The fixed-size work files: a short one is refused, a long one read
  // only as far as its record goes.
  image_buffer = blocks.image.data();
  ImageBufferFile = HoldBufferFile = ScratchBufferFile = file;
  // Whether each read is refused or not, none may reach past its block.
  static_cast<void>(ReadImageBuffer());
  static_cast<void>(ReadBuffer(blocks.object.data(), 1));
  static_cast<void>(ReadBuffer(blocks.object.data(), 0));
  static_cast<void>(ReadScratchBuffer());
  ImageBufferFile = HoldBufferFile = ScratchBufferFile = nullptr;
  ObjectBufferFile = OrigObjFile = nullptr;
  image_buffer = nullptr;
  std::fclose(file);

  // Short files are reported on standard error: keep the log quiet.
  if (size < 2) return 0;
  if (std::FILE* config = std::fopen(kConfigFileName, "wb")) {
    std::fwrite(data, 1, size < 4 ? size : 4, config);
    std::fclose(config);
    GetConfigOptions();
  }
  return 0;
}
