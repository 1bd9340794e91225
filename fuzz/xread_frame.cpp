// Arbitrary bytes as a flic held in memory by the player: stored through
// the virtual buffers, in part or whole, and read back frame by frame
// through the window.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "flic/flic.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"
#include "player/globals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::select();
  celview::work_buffer = aa_malloc(celview::kWorkBufferBytes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::Raster raster;
  const int fd = fuzzing::MemoryFile("flic", data, size);
  if (fd < 0) return 0;
  const std::string path = fuzzing::PathOf(fd);
  celview::ResetArgs();
  if (celview::findfirst(path.c_str(), celview::ffblk) == 0) {
    const int handle = fli_open(path.c_str(), fliheader);
    if (handle > 0) {
      celview::outfile = handle;
      if (celview::CreateVirtualBuffers() == 1 &&
          celview::mem_mode != celview::kMemDisk) {
        // Some pages into memory first, as while playback waits (the last
        // byte says how many); the rest comes from the file.
        for (int i = size > 0 ? data[size - 1] % 4 : 0; i > 0; --i)
          celview::LoadAhead();
        celview::page = 0;
        celview::position = 0;
        for (int i = 0; i < 64; ++i)
          if (celview::xfli_read_display_frame(raster.screen, false) < 0) break;
        while (celview::LoadAhead()) {
        }
        celview::page = 0;
        celview::position = 0;
        for (int i = 0; i < 8; ++i)
          if (celview::xfli_next_frame() < 0) break;
      }
      GXDESTROYVIRTUAL(celview::memptr);
      GXDESTROYVIRTUAL(celview::localptr);
      dos_close(handle);
    }
  }
  close(fd);
  return 0;
}
