/*
 * Loads a PNG file as packed 8-bit RGB through libpng's simplified API, and computes the RGB bytes
 * a screenshot should show for palette-indexed pixels, so tests can compare the two byte for byte.
 * ReadPng fills a PngImage only on success. ShownRgb produces bytes in the same R, G, B order that
 * At reads.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <cstring>

namespace celtest {

uint32_t PngImage::At(int x, int y) const {
  // Offset of the pixel's red byte, with rows of `width` pixels at 3 bytes each. There is no
  // bounds check, so x and y must lie inside the image.
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
}

bool ReadPng(const std::string& path, PngImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // The format is set after the header is read, so libpng converts whatever the file stores to 3
  // bytes per pixel. PNG_IMAGE_SIZE then sizes the buffer for that format.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  // A row stride of 0 packs the rows back to back, top to bottom. On failure `image` is left as it
  // was.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb = std::move(pixels);
  return true;
}

uint32_t ShownColour(const uint8_t* palette, int index) {
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    // Only the low 6 bits count. Copying their top two bits into the low end maps 63 to 252 | 3 =
    // 255, and 32 to 128 | 2 = 130.
    const int v = palette[index * 3 + c] & 63;
    rgb = rgb << 8 | static_cast<uint32_t>((v << 2) | (v >> 4));
  }
  return rgb;
}

std::vector<uint8_t> ShownRgb(const uint8_t* pixels, const uint8_t* palette,
                              size_t count) {
  std::vector<uint8_t> rgb;
  rgb.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    // Each pixel is a palette index, so `palette` must hold 3 bytes for every index that occurs.
    const uint32_t colour = ShownColour(palette, pixels[i]);
    for (int shift : {16, 8, 0})
      rgb.push_back(static_cast<uint8_t>(colour >> shift));
  }
  return rgb;
}

}  // namespace celtest
