#pragma once
// A one-pixel maze over the whole canvas: passages on the odd rows and
// columns, carved by a depth-first walk from a fixed seed. Every passage
// pixel is reachable from (1, 1) along exactly one path, which makes the
// region as long and winding as a canvas allows.

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace toolstest {

inline std::vector<uint8_t> MakeMaze(uint8_t wall, uint8_t passage,
                                     uint32_t seed = 1) {
  constexpr int kW = 320, kH = 200;
  constexpr int kCellsX = (kW - 1) / 2, kCellsY = (kH - 1) / 2;  // 159 x 99
  std::vector<uint8_t> canvas(kW * kH, wall);
  std::vector<bool> seen(kCellsX * kCellsY, false);
  std::mt19937 rng(seed);
  auto open = [&](int x, int y) { canvas[y * kW + x] = passage; };

  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = true;
  open(1, 1);
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    constexpr int kDx[] = {1, -1, 0, 0}, kDy[] = {0, 0, 1, -1};
    int options[4], count = 0;
    for (int d = 0; d < 4; ++d) {
      const int nx = cx + kDx[d], ny = cy + kDy[d];
      if (nx >= 0 && nx < kCellsX && ny >= 0 && ny < kCellsY && !seen[ny * kCellsX + nx])
        options[count++] = d;
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const int d = options[rng() % count];
    const int nx = cx + kDx[d], ny = cy + kDy[d];
    seen[ny * kCellsX + nx] = true;
    open(2 * cx + 1 + kDx[d], 2 * cy + 1 + kDy[d]);
    open(2 * nx + 1, 2 * ny + 1);
    stack.emplace_back(nx, ny);
  }
  return canvas;
}

}  // namespace toolstest
