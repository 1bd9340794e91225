#pragma once
// Display memory as sets of lit pixels, for tests of what is drawn.

#include <algorithm>
#include <set>
#include <utility>

#include "platform/machine.h"

namespace celtest::pixels {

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
