#pragma once
// Reading a screenshot back to look at its pixels.

#include <cstdint>
#include <string>
#include <vector>

namespace celtest {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, rows top to bottom
  // The colour at (x, y) as 0xRRGGBB.
  uint32_t At(int x, int y) const;
};

// False when the file is missing or not a readable PNG.
bool ReadPng(const std::string& path, PngImage& image);

// What a screenshot shows for palette entry `index` (6-bit components, as
// the display widens them), as 0xRRGGBB.
uint32_t ShownColour(const uint8_t* palette, int index);

// `count` pixels as a screenshot's rgb bytes would show them.
std::vector<uint8_t> ShownRgb(const uint8_t* pixels, const uint8_t* palette,
                              size_t count);

}  // namespace celtest
