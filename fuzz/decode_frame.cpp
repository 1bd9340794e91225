// Arbitrary bytes as a flic file, read frame by frame onto a raster and
// onto the display and played in a loop, and as a frame body applied
// straight from memory.
#include <unistd.h>

#include <cstdint>
#include <span>

#include "flic/flic.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"

namespace {

using fuzzing::Raster;

int polls = 0;
int stop_soon(int, int, int) { return ++polls > 40 ? 0 : 1; }

void read_as_file(const uint8_t* data, size_t size, Raster& raster) {
  const int fd = fuzzing::MemoryFile("flic", data, size);
  if (fd < 0) return;
  const int handle = fli_open(fuzzing::PathOf(fd).c_str(), fliheader);
  if (handle > 0) {
    for (int i = 0; i < 32; ++i)
      if (fli_read_display_frame(handle, raster.screen, false) < 0) break;
    dos_seek(handle, kFlicHeaderBytes, 0);
    for (int i = 0; i < 32; ++i)
      if (fli_next_frame(handle) < 0) break;
    dos_seek(handle, kFlicHeaderBytes, 0);
    crnt_frame = 0;
    polls = 0;
    playit(handle, fliheader.speed, crnt_frame, stop_soon);
    dos_close(handle);
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::select();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Raster raster;
  read_as_file(data, size, raster);
  // The same bytes as a frame body: the first two give the chunk count.
  if (size >= 2) {
    FrameHeader frame{};
    frame.size = static_cast<uint32_t>(size - 2 + kFrameHeaderBytes);
    frame.magic = kFrameMagic;
    frame.chunk_count = static_cast<uint16_t>(data[0] | data[1] << 8);
    fli_uncomp(raster.screen, frame, std::span(data + 2, size - 2), false);
    fli_uncomp(aa_screen, frame, std::span(data + 2, size - 2), true);
  }
  return 0;
}
