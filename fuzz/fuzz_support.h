#pragma once
// What the fuzz targets share: the input bytes as an open file, and a raster
// of exactly a flic's size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flic/flic.h"

namespace fuzzing {

// An anonymous in-memory file holding the bytes, or -1.
inline int MemoryFile(const char* name, const uint8_t* data, size_t size) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return -1;
  }
  return fd;
}

// A name that opens the memory file again, for routines that take a path.
inline std::string PathOf(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// A stream over the bytes, read through stdio as the editor reads files.
inline std::FILE* OpenBytes(const char* name, const uint8_t* data,
                            size_t size) {
  const int fd = MemoryFile(name, data, size);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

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

}  // namespace fuzzing
