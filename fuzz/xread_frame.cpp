// Arbitrary bytes as a flic held in memory by the player: stored through
// the virtual buffers and read back frame by frame through the window.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "flic/flic.h"
#include "platform/machine.h"
#include "player/globals.h"

void Cleanup() {}

namespace {

// Exact-size blocks so the sanitizer sees the first byte past either end.
struct Raster {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kFlicPixels);
  std::vector<uint8_t> palette = std::vector<uint8_t>(kPaletteBytes);
  MemScreen screen;
  Raster() {
    screen.width = kFlicWidth;
    screen.height = kFlicHeight;
    screen.bytes_per_row = kFlicWidth;
    screen.pixel_bytes = kFlicPixels;
    screen.pixels = pixels.data();
    screen.colors = palette.data();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::select();
  celview::work_buffer = aa_malloc(celview::kWorkBufferBytes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Raster raster;
  const int fd = memfd_create("flic", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  celview::ResetArgs();
  if (celview::findfirst(path, celview::ffblk) == 0) {
    const int handle = fli_open(path, fliheader);
    if (handle > 0) {
      celview::outfile = handle;
      if (celview::CreateVirtualBuffers() == 1 &&
          celview::mem_mode != celview::kMemDisk) {
        celview::page = 0;
        celview::position = 0;
        for (int i = 0; i < 64; ++i)
          if (celview::xfli_read_display_frame(raster.screen, false) < 0) break;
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
