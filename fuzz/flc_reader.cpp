// Arbitrary bytes as an FLC file: opened, read frame by frame onto a
// picture of the header's size (capped so a run stays quick) and onto the
// display, and as a frame body applied straight from memory.
#include <unistd.h>

#include <cstdint>
#include <span>
#include <vector>

#include "flic/flc.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"

namespace {

// Pictures past this many pixels are read as the header says but only a
// few frames: the point is the reader's bounds, not its memory.
constexpr size_t kLargePicture = 1 << 20;

void read_as_file(const uint8_t* data, size_t size) {
  const int fd = fuzzing::MemoryFile("flc", data, size);
  if (fd < 0) return;
  FlcHeader header{};
  const int handle = flc_open(fuzzing::PathOf(fd).c_str(), header);
  if (handle > 0) {
    // Exact-size blocks, so the sanitizer sees the first byte past them.
    const size_t pixels = size_t{header.width} * header.height;
    std::vector<uint8_t> block(pixels);
    std::vector<uint8_t> colors(kPaletteBytes);
    FlcScreen screen{header.width, header.height, block.data(), colors.data()};
    const int frames = pixels > kLargePicture ? 2 : 16;
    for (int i = 0; i < frames; ++i)
      if (flc_read_frame(handle, screen, false) < 0) break;
    // And onto the display at the picture's size.
    if (pixels <= kLargePicture &&
        pc::set_graphics_size(header.width, header.height)) {
      FlcScreen display{header.width, header.height, pc::screen_memory(),
                        colors.data()};
      dos_seek(handle, static_cast<int32_t>(flc_first_frame(header, size)), 0);
      for (int i = 0; i < 4; ++i)
        if (flc_read_frame(handle, display, true) < 0) break;
    }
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
  read_as_file(data, size);
  // The same bytes as a frame body of a small odd-sized picture: the first
  // two give the chunk count.
  if (size >= 2) {
    std::vector<uint8_t> block(37 * 23);
    std::vector<uint8_t> colors(kPaletteBytes);
    FlcScreen screen{37, 23, block.data(), colors.data()};
    FrameHeader frame{};
    frame.size = static_cast<uint32_t>(size - 2 + kFrameHeaderBytes);
    frame.magic = kFrameMagic;
    frame.chunk_count = static_cast<uint16_t>(data[0] | data[1] << 8);
    flc_uncomp(screen, frame, std::span(data + 2, size - 2), false);
  }
  return 0;
}
