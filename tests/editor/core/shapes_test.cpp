// The editor's shape and timing helpers, checked on display memory and the
// machine's clock.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/core/shapes.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/pixels.h"

namespace {

using namespace celtest::pixels;

using Shapes = celtest::pixels::BlackScreen;

TEST_F(Shapes, RectanglesOutlineAndFilledIncludeTheirEdges) {
  struct Case {
    int fill, x1, y1, x2, y2;
  };
  const Case cases[] = {
      {0, 10, 20, 30, 25},  {2, 30, 25, 10, 20},  // fill 2 is an outline too
      {1, 10, 20, 30, 25},  {1, 30, 25, 10, 20},  // corners in any order
      {0, 50, 50, 50, 50},  {1, 50, 50, 50, 50},  {2, 50, 50, 50, 50},
      {1, 5, 5, 5, 40},     {0, 5, 5, 40, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fill " << c.fill << " " << c.x1 << ","
                                      << c.y1 << "-" << c.x2 << "," << c.y2);
    std::memset(pc::vram, 0, sizeof pc::vram);
    _rectangle(c.fill, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Lit(), c.fill == 1 ? Box(c.x1, c.y1, c.x2, c.y2)
                                 : Outline(c.x1, c.y1, c.x2, c.y2));
    EXPECT_EQ(getcolor(), 7);
  }
}

TEST_F(Shapes, EllipsesFromTheirBoundingBox) {
  _ellipse(0, 10, 10, 11, 11);  // h = v = 0
  EXPECT_EQ(Lit(), PixelSet({{10, 10}}));

  // Even sizes reach all four sides of the box; an odd width or height
  // stops one pixel short on the right or bottom.
  struct Case {
    int x1, y1, x2, y2, right, bottom;
  };
  const Case cases[] = {{100, 50, 140, 70, 140, 70},
                        {100, 50, 141, 70, 140, 70},
                        {100, 50, 140, 71, 140, 70},
                        {200, 20, 201, 120, 200, 120}};
  for (const Case& c : cases) {
    for (int fill : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "fill " << fill << " box " << c.x1 << ","
                                        << c.y1 << "-" << c.x2 << "," << c.y2);
      std::memset(pc::vram, 0, sizeof pc::vram);
      _ellipse(fill, c.x1, c.y1, c.x2, c.y2);
      const PixelSet lit = Lit();
      ASSERT_FALSE(lit.empty());
      int minx = 999, maxx = -1, miny = 999, maxy = -1;
      for (auto [x, y] : lit) {
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
        // Mirror images about the centre are lit too.
        const int cx = c.x1 + (c.right - c.x1) / 2, cy = c.y1 + (c.bottom - c.y1) / 2;
        EXPECT_TRUE(lit.count({2 * cx - x, y}));
        EXPECT_TRUE(lit.count({x, 2 * cy - y}));
      }
      EXPECT_EQ(minx, c.x1);
      EXPECT_EQ(maxx, c.right);
      EXPECT_EQ(miny, c.y1);
      EXPECT_EQ(maxy, c.bottom);
    }
  }
}

TEST_F(Shapes, PauseCountsClockChanges) {
  // The virtual clock moves one fine count per read; a tick is 256 counts.
  for (uint32_t ticks : {0u, 1u, 5u}) {
    const uint32_t start = pc::headless::now();
    pause(ticks);
    const uint32_t spent = pc::headless::now() - start;
    if (ticks == 0) {
      EXPECT_LE(spent, 1u);
    } else {
      EXPECT_GT(spent, (ticks - 1) * 256);
      EXPECT_LE(spent, ticks * 256 + 1);
    }
  }
}

}  // namespace
