// Arbitrary bytes as a ".cwo" object file, loaded as the FILES panel's LOAD
// loads it. A file that is refused leaves the object as it was; one that is
// taken is an object the screen holds, stored as its base picture and both
// states, and it survives reshaping, turning, UNDO and placing in a write
// mode picked by the input.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/workfiles.h"
#include "editor/image/transforms.h"
#include "editor/objects/object.h"
#include "editor/objects/objfiles.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Same(const ObjectRecord& a, const ObjectRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The shown picture's header and pixels.
std::vector<uint8_t> ShownBytes() {
  const size_t n = 4 + static_cast<size_t>(ShownWidth()) * ShownHeight();
  return {object_buffer.get(), object_buffer.get() + n};
}

uint8_t At(const uint8_t* data, size_t size, size_t i) {
  return size == 0 ? 0 : data[i % size];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::select();
  pc::set_video_mode(pc::kGraphicsMode);
  // The work files are made in the current directory: a private one.
  // Relative paths given to libFuzzer land there too: give it absolute
  // ones.
  char folder[] = "/tmp/fuzz_objfile_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  std::filesystem::current_path(folder);
  SetUpCanvas();
  if (CreateBufferFiles() != 0) std::abort();
  // An object to begin with: a refused file must leave it alone.
  ResetObjectState();
  const std::array<uint8_t, 4 + 15> first = {4, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                             9, 10, 11, 12, 13, 14, 15};
  std::memcpy(object_buffer.get(), first.data(), first.size());
  if (!TakeNewObject(10, 10)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = fuzzing::MemoryFile("cwo", data, size);
  if (fd < 0) return 0;
  const ObjectRecord before = object;
  const std::vector<uint8_t> shown = ShownBytes();
  const int16_t state = orig_obj_index;

  const ObjectFileRead result = LoadObjectFile(fuzzing::PathOf(fd));
  close(fd);
  if (result != ObjectFileRead::loaded) {
    // Refused (the work files always take what they are given here).
    Check(result != ObjectFileRead::not_kept);
    Check(Same(object, before));
    Check(ShownBytes() == shown);
    Check(orig_obj_index == state);
    return 0;
  }

  // A new object at the file's picture size, unturned, hook in the middle.
  const int w = ShownWidth(), h = ShownHeight();
  Check(w >= 1 && w <= kObjectMaxWidth && h >= 1 && h <= kObjectMaxHeight);
  Check(object.defined == 1 && object.angle == 0);
  Check(object.width == w && object.height == h);
  Check(object.base_width == w && object.base_height == h);
  Check(HookX == w / 2 && HookY == h / 2);
  Check(size >= 12 + 8 * ((static_cast<size_t>(w) + 7) / 8) * h + 6);
  Check(std::memcmp(object_buffer.get(), data + 12, 4 + static_cast<size_t>(w) * h) == 0);
  const std::vector<uint8_t> loaded = ShownBytes();
  Check(LoadObjectState());
  Check(ShownBytes() == loaded);

  // Reshaped, flipped and turned by what the header's record says.
  object.shrink_pct = static_cast<int16_t>(At(data, size, 0) % 101);
  object.expand_pct = static_cast<int16_t>(At(data, size, 2) % 101);
  object.rotate_step = static_cast<int16_t>((At(data, size, 4) % 73) * 5);
  object.put_mode = static_cast<int16_t>(At(data, size, 6) % 5);
  ApplySizeSteps(static_cast<Reshape>(At(data, size, 8) % 7));
  const uint8_t flips = At(data, size, 10);
  Check(ShapeFromBase((flips & 1) != 0, (flips & 2) != 0));
  Check(ShownWidth() == object.width && ShownHeight() == object.height);
  object.angle = static_cast<int16_t>(object.rotate_step % 360);
  Check(RecordObjectState());
  RestoreObjRotation();
  AdjustHook();
  Check(ShownWidth() <= kObjectMaxWidth && ShownHeight() <= kObjectMaxHeight);
  putimg(At(data, size, 1) + 64, At(data, size, 3), ObjectPicture());
  putimg(-At(data, size, 5), 199 - At(data, size, 7), ObjectPicture());

  // UNDO there and back gives the picture and its base flips again.
  const std::vector<uint8_t> changed = ShownBytes();
  const uint8_t hf = hflipped, vf = vflipped;
  Check(SwapToOtherState());
  Check(ShownBytes() == loaded && hflipped == 0 && vflipped == 0);
  Check(SwapToOtherState());
  Check(hflipped == hf && vflipped == vf);
  Check(ShownBytes() == changed);
  // A path's next turn starts from the unturned picture as well.
  const int16_t angle = object.angle;
  Check(LoadObjectState());
  PathRotate();
  Check(object.angle == (angle + object.rotate_step) % 360);
  return 0;
}
