// FILL against a plain breadth-first flood of the same 4-connected region.

#include <deque>
#include <random>

#include "editor/tools/tools.h"
#include "tests/editor/tools/fixture.h"
#include "tests/editor/tools/maze.h"

namespace toolstest {
namespace {

constexpr int kW = pc::kScreenWidth, kH = pc::kScreenHeight;

// The obviously correct flood: every pixel 4-connected to the seed through
// pixels of the seed's colour takes the new colour.
Canvas ReferenceFill(Canvas c, int x, int y, uint8_t colour) {
  const uint8_t target = c[y * kW + x];
  if (target == colour) return c;
  std::deque<std::pair<int, int>> queue{{x, y}};
  c[y * kW + x] = colour;
  while (!queue.empty()) {
    const auto [px, py] = queue.front();
    queue.pop_front();
    const std::pair<int, int> next[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& [nx, ny] : next) {
      if (nx < 0 || nx >= kW || ny < 0 || ny >= kH || c[ny * kW + nx] != target) continue;
      c[ny * kW + nx] = colour;
      queue.emplace_back(nx, ny);
    }
  }
  return c;
}

int Count(const Canvas& c, uint8_t colour) {
  int n = 0;
  for (uint8_t p : c) n += p == colour;
  return n;
}

using Fill = ToolFixture;

TEST_F(Fill, EmptyCanvasIsPaintedWholeFromAnySeed) {
  const std::pair<int, int> seeds[] = {{160, 100}, {0, 0}, {319, 199}, {319, 0}, {0, 199}};
  for (const auto& [x, y] : seeds) {
    PutScreen(Canvas(pc::kScreenBytes, 0));
    FillSurface1(x, y);
    EXPECT_EQ(Count(Screen(), kColour), pc::kScreenBytes) << x << "," << y;
  }
}

TEST_F(Fill, SeedAlreadyInTheColourOrOffTheCanvasChangesNothing) {
  Pixel(100, 50) = kColour;
  Pixel(101, 50) = kColour;
  const Canvas before = Screen();
  const std::pair<int, int> seeds[] = {{100, 50}, {-1, 10}, {320, 10}, {10, -1}, {10, 200}};
  for (const auto& [x, y] : seeds) {
    FillSurface1(x, y);
    EXPECT_EQ(Screen(), before) << x << "," << y;
  }
}

TEST_F(Fill, DiagonalGapDoesNotLeak) {
  // A diagonal line of single pixels: its two sides meet only corner to
  // corner.
  PutScreen(Canvas(pc::kScreenBytes, 0));
  for (int i = 0; i < kH; ++i) Pixel(i, i) = 9;
  const Canvas before = Screen();
  FillSurface1(300, 10);
  EXPECT_EQ(Screen(), ReferenceFill(before, 300, 10, kColour));
  EXPECT_EQ(Pixel(0, 199), 0);
  EXPECT_EQ(Pixel(1, 0), kColour);
}

TEST_F(Fill, StopsAtTheEdgesWithoutRunningOnToTheNextRow) {
  // Runs of the seed's colour that touch across the end of one row and the
  // start of the next in memory, and across the top and bottom rows.
  PutScreen(Canvas(pc::kScreenBytes, 0));
  for (int x = 300; x < kW; ++x) Pixel(x, 50) = 5;
  for (int x = 0; x <= 20; ++x) Pixel(x, 51) = 5;
  for (int x = 0; x <= 20; ++x) Pixel(x, 0) = 5;
  for (int x = 0; x <= 20; ++x) Pixel(x, 199) = 5;
  const Canvas before = Screen();
  FillSurface1(310, 50);
  FillSurface1(5, 0);
  Canvas want = ReferenceFill(before, 310, 50, kColour);
  want = ReferenceFill(want, 5, 0, kColour);
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Pixel(0, 51), 5);
  EXPECT_EQ(Pixel(0, 199), 5);
}

TEST_F(Fill, CanvasSizedMazeIsPaintedExactly) {
  constexpr uint8_t kWall = 1, kPassage = 0;
  const Canvas maze = MakeMaze(kWall, kPassage);
  PutScreen(maze);
  FillSurface1(1, 1);
  const Canvas after = Screen();
  // The passages take the colour, the walls keep theirs.
  for (int i = 0; i < pc::kScreenBytes; ++i)
    ASSERT_EQ(after[i], maze[i] == kPassage ? kColour : kWall) << i;
  EXPECT_GT(Count(after, kColour), 15000);
}

TEST_F(Fill, RandomCanvasesMatchTheReference) {
  std::mt19937 rng(12345);
  // Few colours and densities around the point where regions become long
  // and branching: the intricate shapes a span fill gets wrong.
  for (int round = 0; round < 24; ++round) {
    const int colours = 2 + round % 3;
    const int density = 35 + (round * 7) % 30;  // percent of "other" pixels
    Canvas c(pc::kScreenBytes);
    for (uint8_t& p : c)
      p = static_cast<uint8_t>(static_cast<int>(rng() % 100) < density
                                   ? 1 + rng() % (colours - 1)
                                   : 0);
    const int x = static_cast<int>(rng() % kW), y = static_cast<int>(rng() % kH);
    PutScreen(c);
    FillSurface1(x, y);
    ASSERT_EQ(Screen(), ReferenceFill(c, x, y, kColour))
        << "round " << round << " seed " << x << "," << y;
  }
}

}  // namespace
}  // namespace toolstest
