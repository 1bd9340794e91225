#pragma once
// Display memory as sets of lit pixels, and a black screen to draw on, for
// tests of what is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace celtest::pixels {

// Graphics mode on a fresh headless machine, every pixel 0, drawing in
// colour 7 with solid lines.
class BlackScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::reset();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    std::memset(pc::vram, 0, sizeof pc::vram);
    setcolor(7);
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
  }
};

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Every pixel of display memory that is not 0.
inline PixelSet Lit() {
  PixelSet out;
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x)
      if (pc::vram[y * pc::kScreenWidth + x] != 0) out.insert({x, y});
  return out;
}

inline PixelSet Shifted(const PixelSet& s, int dx, int dy) {
  PixelSet out;
  for (auto [x, y] : s) {
    const int nx = x + dx, ny = y + dy;
    if (nx >= 0 && nx < pc::kScreenWidth && ny >= 0 && ny < pc::kScreenHeight)
      out.insert({nx, ny});
  }
  return out;
}

inline PixelSet Box(int x1, int y1, int x2, int y2) {
  PixelSet out;
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) out.insert({x, y});
  return out;
}

inline PixelSet Outline(int x1, int y1, int x2, int y2) {
  PixelSet out;
  for (auto p : Box(x1, y1, x2, y2))
    if (p.first == std::min(x1, x2) || p.first == std::max(x1, x2) ||
        p.second == std::min(y1, y2) || p.second == std::max(y1, y2))
      out.insert(p);
  return out;
}

}  // namespace celtest::pixels
