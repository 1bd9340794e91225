// Screenshots: the presented picture as an 8-bit RGB PNG.

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/machine.h"

namespace pc {
namespace {

// Deleter for unique_ptr, so every early return in write_png closes the file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Row y of `rgb` starts at y * width * 3 bytes. Returns false when libpng cannot create its
// structures or reports an error while writing.
bool write_rgb_png(std::FILE* file, const uint8_t* rgb, int width, int height) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor lives
  // between here and the writes below.
  if (setjmp(png_jmpbuf(png))) {
    // Both libpng structures are freed on error. The FILE stays open for the caller to close.
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, bool with_pointer) {
  const int width = screen_width(), height = screen_height();
  // The buffer holds three bytes per pixel at the current size, so 320 x 200 needs 192000 bytes.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  render_rgb(rgb.data(), with_pointer);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (!write_rgb_png(file.get(), rgb.data(), width, height)) return false;
  // release() hands the file over so the deleter does not close it again. fclose's result reports
  // a failed final flush as false.
  return std::fclose(file.release()) == 0;
}

}  // namespace pc
