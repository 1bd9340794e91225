// SPRAY: where its dots may fall, its clipping, its pacing by the clock and
// its colours. Positions are random, so the checks are on sets that a long
// enough spray fills completely (a missed cell is about e^-40 likely).

#include <set>
#include <string>
#include <utility>

#include "editor/tools/tools.h"
#include "tests/editor/tools/fixture.h"

namespace toolstest {
namespace {

constexpr int kW = pc::kScreenWidth, kH = pc::kScreenHeight;

using Spray = ToolFixture;
using Points = std::set<std::pair<int, int>>;

// Pixels that differ from `before`.
Points Changed(const Canvas& before) {
  Points out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Pixel(x, y) != before[y * kW + x]) out.emplace(x, y);
  return out;
}

// Holds the left button at (x, y) for `ticks` clock ticks.
void SprayFor(int x, int y, int ticks) {
  pc::headless::set_mouse(x, y, 1);
  ToolFixture::Script({"wait " + std::to_string(ticks), "release left"});
  spray(2 * x, y);
}

TEST_F(Spray, IncircleIsTheClosedDiscOfTheRadius) {
  struct Case {
    int rad, dx, dy, inside;
  };
  const Case cases[] = {{5, 3, 4, 1}, {5, 4, 4, 0}, {5, 5, 0, 1}, {5, 0, 0, 1},
                        {1, 1, 1, 0}, {100, 99, 99, 0}, {100, 70, 70, 1}, {100, 71, 71, 0}};
  for (const Case& c : cases) {
    spray_rad = static_cast<int16_t>(c.rad);
    EXPECT_EQ(incircle(c.dx, c.dy), c.inside) << c.rad << ": " << c.dx << "," << c.dy;
  }
}

TEST_F(Spray, ZeroRadiusOrCountDrawsNothing) {
  const std::pair<int, int> settings[] = {{0, 45}, {40, 0}, {0, 0}};
  for (const auto& [rad, count] : settings) {
    spray_rad = static_cast<int16_t>(rad);
    spray_count = static_cast<int16_t>(count);
    frame_modified = 0;
    SprayFor(160, 100, 5);
    EXPECT_EQ(Screen(), Pattern()) << rad << "/" << count;
    EXPECT_EQ(frame_modified, 0);
  }
}

TEST_F(Spray, DotsFillTheDiscAndAreClippedAtTheEdges) {
  constexpr int kRad = 5;
  spray_rad = kRad;
  spray_count = 100;
  const std::pair<int, int> centres[] = {{160, 100}, {0, 0}, {319, 199}, {319, 0}, {2, 120}};
  for (const auto& [cx, cy] : centres) {
    SCOPED_TRACE(std::to_string(cx) + "," + std::to_string(cy));
    PutScreen(Pattern());
    frame_modified = 0;
    SprayFor(cx, cy, 25);
    // Offsets are 0 .. radius - 1 either way, inside the disc; the part
    // of that on the canvas appears, the rest is dropped.
    Points want;
    for (int dy = -(kRad - 1); dy < kRad; ++dy)
      for (int dx = -(kRad - 1); dx < kRad; ++dx) {
        const int x = cx + dx, y = cy + dy;
        if (dx * dx + dy * dy <= kRad * kRad && x >= 0 && x < kW && y >= 0 && y < kH)
          want.emplace(x, y);
      }
    EXPECT_EQ(Changed(Pattern()), want);
    for (const auto& [x, y] : want) ASSERT_EQ(Pixel(x, y), kColour);
    EXPECT_EQ(frame_modified, 1);
  }
}

TEST_F(Spray, DensityIsPacedByTheClock) {
  // One accepted sample per tick against a hundred: a spray that ignored
  // the clock would cover the disc either way.
  spray_rad = 100;
  spray_count = 1;
  SprayFor(160, 100, 8);
  const size_t sparse = Changed(Pattern()).size();
  EXPECT_GE(sparse, 1u);
  EXPECT_LE(sparse, 4u * 10);

  PutScreen(Pattern());
  spray_count = 100;
  SprayFor(160, 100, 8);
  EXPECT_GT(Changed(Pattern()).size(), 10 * sparse);
}

TEST_F(Spray, TheDotsFollowTheMachinesClock) {
  // Seeded from the clock in seconds: a spray some seconds later differs,
  // and a scripted run from a fresh machine repeats its dots exactly.
  spray_rad = 60;
  spray_count = 20;
  auto dots_at = [](uint32_t seconds_later) {
    pc::headless::reset();
    EXPECT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    EXPECT_EQ(InitMouse(), 2);
    pc::headless::advance_clock(seconds_later * 4661);
    PutScreen(Pattern());
    SprayFor(160, 100, 3);
    return Changed(Pattern());
  };
  const Points first = dots_at(0);
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(dots_at(0) == first) << "a repeated run sprayed other dots";
  EXPECT_TRUE(dots_at(5) != first) << "a later spray repeated the dots";
}

TEST_F(Spray, ConfettiGivesEveryDotItsOwnColour) {
  spray_rad = 30;
  spray_count = 50;
  for (const int style : {0, 1}) {
    PutScreen(Pattern());
    spray_style = static_cast<int16_t>(style);
    SprayFor(160, 100, 10);
    std::set<int> colours;
    for (const auto& [x, y] : Changed(Pattern())) colours.insert(Pixel(x, y));
    if (style == 0)
      EXPECT_EQ(colours, std::set<int>{kColour});
    else
      EXPECT_GT(colours.size(), 50u);
  }
}

}  // namespace
}  // namespace toolstest
