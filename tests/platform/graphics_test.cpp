// The graphics library, checked on display memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/pixels.h"

namespace {

using namespace celtest::pixels;

using Graphics = celtest::pixels::BlackScreen;

TEST_F(Graphics, LinesInEveryOctantHitBothEndsOnePixelPerStep) {
  const std::array<Pixel, 16> ends = {{{40, 0},  {40, 13},  {13, 40},  {0, 40},
                                       {-13, 40}, {-40, 13}, {-40, 0},  {-40, -13},
                                       {-13, -40}, {0, -40},  {13, -40}, {40, -13},
                                       {25, 25}, {-25, 25}, {7, -3}, {0, 0}}};
  for (auto [dx, dy] : ends) {
    SCOPED_TRACE(::testing::Message() << "to " << dx << "," << dy);
    std::memset(pc::vram, 0, sizeof pc::vram);
    const int x1 = 160, y1 = 100, x2 = x1 + dx, y2 = y1 + dy;
    moveto(x1, y1);
    lineto(x2, y2);
    EXPECT_EQ(getx(), x2);
    EXPECT_EQ(gety(), y2);
    const PixelSet lit = Lit();
    EXPECT_TRUE(lit.count({x1, y1}));
    EXPECT_TRUE(lit.count({x2, y2}));
    const int steps = std::max(std::abs(dx), std::abs(dy));
    ASSERT_EQ(lit.size(), static_cast<size_t>(steps + 1));
    // One pixel per step along the major axis, never more than half a
    // pixel off the true line.
    const bool x_major = std::abs(dx) >= std::abs(dy);
    std::set<int> majors;
    for (auto [x, y] : lit) {
      majors.insert(x_major ? x : y);
      if (steps == 0) continue;
      const double t = x_major ? double(x - x1) / dx : double(y - y1) / dy;
      const double ideal = x_major ? y1 + t * dy : x1 + t * dx;
      EXPECT_LE(std::abs((x_major ? y : x) - ideal), 0.5 + 1e-9) << x << "," << y;
    }
    EXPECT_EQ(majors.size(), lit.size());
  }
}

TEST_F(Graphics, FilledPolygonsAreSolidWithTheirOutlineInTheDrawingColour) {
  // A box in the drawing colour, the line style set to dashes.
  setlinestyle(USERBIT_LINE, 0x8888, NORM_WIDTH);
  setfillstyle(SOLID_FILL, getcolor());
  const int solid[] = {3, 4, 40, 4, 40, 9, 3, 9};
  fillpoly(4, solid);
  EXPECT_EQ(Lit(), Box(3, 4, 40, 9));

  // A fill colour of its own: the inside takes it, the edges the drawing
  // colour, for an upright box and for any other polygon alike.
  setfillstyle(SOLID_FILL, 9);
  const int box[] = {60, 10, 90, 10, 90, 30, 60, 30};
  fillpoly(4, box);
  const int diamond[] = {150, 10, 170, 30, 150, 50, 130, 30};
  fillpoly(4, diamond);
  for (auto [x, y] : Box(60, 10, 90, 30))
    EXPECT_EQ(pc::vram[y * 320 + x], Outline(60, 10, 90, 30).count({x, y}) ? 7 : 9) << x << "," << y;
  for (int y = 10; y <= 50; ++y) {
    const int half = 20 - std::abs(y - 30);
    for (int x = 125; x <= 175; ++x) {
      const int d = std::abs(x - 150);
      const int expect = d > half ? 0 : d == half ? 7 : 9;
      EXPECT_EQ(pc::vram[y * 320 + x], expect) << x << "," << y;
    }
  }
}

TEST_F(Graphics, EllipseOutlineIsClosedAndFillIsSolidInsideIt) {
  const int cx = 150, cy = 90, rx = 60, ry = 35;
  ellipse(cx, cy, 0, 360, rx, ry);
  const PixelSet outline = Lit();
  for (auto [x, y] : outline) {
    // Every outline pixel lies near the true curve and touches two others.
    const double r = std::hypot(double(x - cx) / rx, double(y - cy) / ry);
    EXPECT_NEAR(r, 1.0, 0.04) << x << "," << y;
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx || dy) && outline.count({x + dx, y + dy})) ++neighbours;
    EXPECT_GE(neighbours, 2) << x << "," << y;
  }
  std::memset(pc::vram, 0, sizeof pc::vram);
  setfillstyle(SOLID_FILL, 7);
  fillellipse(cx, cy, rx, ry);
  const PixelSet filled = Lit();
  EXPECT_TRUE(std::includes(filled.begin(), filled.end(), outline.begin(), outline.end()));
  // Each row is one unbroken run between the outline's extremes.
  for (int y = cy - ry; y <= cy + ry; ++y) {
    int lo = 999, hi = -1, count = 0;
    for (auto [x, yy] : filled)
      if (yy == y) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        ++count;
      }
    EXPECT_EQ(count, hi - lo + 1) << "row " << y;
  }
}

TEST_F(Graphics, UserLinePatternRunsFromTheFirstEndAndRestartsEachLine) {
  linesettingstype before{};
  getlinesettings(&before);
  EXPECT_EQ(before.linestyle, SOLID_LINE);

  const unsigned pattern = 0xF0C8;  // asymmetric, so a reversed or shifted run shows
  setlinestyle(USERBIT_LINE, pattern, NORM_WIDTH);
  linesettingstype now{};
  getlinesettings(&now);
  EXPECT_EQ(now.linestyle, USERBIT_LINE);
  EXPECT_EQ(now.upattern, pattern);
  EXPECT_EQ(now.thickness, NORM_WIDTH);

  auto lit_at = [](int x, int y) { return pc::vram[y * pc::kScreenWidth + x] != 0; };
  auto on = [&](int i) { return (pattern >> (15 - i % 16)) & 1; };
  // Left to right, then right to left, then a vertical line from lineto's
  // end point: each starts the pattern afresh.
  moveto(10, 10);
  lineto(49, 10);
  moveto(89, 20);
  lineto(50, 20);
  lineto(50, 59);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(lit_at(10 + i, 10), on(i)) << "rightward " << i;
    if (i < 39) {
      EXPECT_EQ(lit_at(89 - i, 20), on(i)) << "leftward " << i;
    }
    if (i > 0) {
      EXPECT_EQ(lit_at(50, 20 + i), on(i)) << "down " << i;
    }
  }
  // The leftward line leaves its last pixel dark (bit 8 is clear); the
  // vertical line starts its own pattern there and lights it.
  EXPECT_FALSE(on(39));
  EXPECT_TRUE(lit_at(50, 20));

  setlinestyle(before.linestyle, before.upattern, before.thickness);
  std::memset(pc::vram, 0, sizeof pc::vram);
  line(0, 0, 39, 0);
  EXPECT_EQ(Lit(), Box(0, 0, 39, 0));
}

TEST_F(Graphics, ImageRecordsCopyAndXor) {
  for (int i = 0; i < pc::kScreenBytes; ++i) pc::vram[i] = static_cast<uint8_t>(i * 7 + i / 320);
  std::vector<uint8_t> screen(pc::vram, pc::vram + pc::kScreenBytes);

  EXPECT_EQ(imagesize(5, 5, 5, 5), 14u);
  EXPECT_EQ(imagesize(0, 0, 319, 199), 64006u);
  EXPECT_EQ(imagesize(0, 0, 8, 0), 22u);

  std::vector<uint8_t> full(imagesize(0, 0, 319, 199));
  getimage(0, 0, 319, 199, full.data());
  EXPECT_EQ(full[0] | full[1] << 8, 319);
  EXPECT_EQ(full[2] | full[3] << 8, 199);
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), full.begin() + 4));

  // A 3x2 record laid with XOR twice leaves the screen as it was.
  const uint8_t record[] = {2, 0, 1, 0, 0xFF, 0x0F, 0xF0, 1, 2, 3};
  putimage(100, 50, record, XOR_PUT);
  EXPECT_EQ(pc::vram[50 * 320 + 100], screen[50 * 320 + 100] ^ 0xFF);
  EXPECT_EQ(pc::vram[51 * 320 + 102], screen[51 * 320 + 102] ^ 3);
  putimage(100, 50, record, XOR_PUT);
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), pc::vram));

  putimage(100, 50, record, COPY_PUT);
  EXPECT_EQ(pc::vram[50 * 320 + 101], 0x0F);
  EXPECT_EQ(pc::vram[51 * 320 + 100], 1);
  EXPECT_EQ(pc::vram[52 * 320 + 100], screen[52 * 320 + 100]);

  // Parts of a rectangle off the screen read as 0.
  std::vector<uint8_t> corner(imagesize(-2, -1, 1, 0));
  getimage(-2, -1, 1, 0, corner.data());
  const uint8_t expect[] = {3, 0, 1, 0, 0, 0, 0, 0, 0, 0, screen[0], screen[1]};
  EXPECT_TRUE(std::equal(std::begin(expect), std::end(expect), corner.begin()));
}

TEST_F(Graphics, BitmapThatClaimsMoreThanItHoldsIsCutToItsBytes) {
  // A header of 320x200 over just one row of pixels: only that row lands.
  std::vector<uint8_t> record = {0x3F, 0x01, 0xC7, 0x00};
  record.resize(4 + 320 + 5, 9);
  putimage(0, 0, std::span<const uint8_t>(record), COPY_PUT);
  EXPECT_EQ(Lit(), Box(0, 0, 319, 0));
}

// Every primitive drawn across an edge lights exactly the on-screen part of
// what it lights in the middle of the screen; one far outside lights nothing.
TEST_F(Graphics, EverythingClipsAtAllFourEdges) {
  struct Shape {
    const char* name;
    void (*draw)(int x, int y);  // drawn around (x, y), within 60x40
  };
  const Shape shapes[] = {
      {"line", [](int x, int y) { line(x - 30, y - 20, x + 29, y + 13); }},
      {"steep line", [](int x, int y) { line(x + 5, y - 20, x - 7, y + 19); }},
      {"rectangle", [](int x, int y) { rectangle(x - 30, y - 20, x + 29, y + 19); }},
      {"bar",
       [](int x, int y) {
         const int pts[] = {x - 30, y - 20, x + 29, y - 20,
                            x + 29, y + 19, x - 30, y + 19};
         fillpoly(4, pts);
       }},
      {"ellipse", [](int x, int y) { ellipse(x, y, 0, 360, 29, 19); }},
      {"filled ellipse", [](int x, int y) { fillellipse(x, y, 29, 19); }},
      {"triangle",
       [](int x, int y) {
         const int pts[] = {x - 30, y + 19, x, y - 20, x + 29, y + 10};
         fillpoly(3, pts);
       }},
      {"bitmap",
       [](int x, int y) {
         std::vector<uint8_t> b(imagesize(0, 0, 59, 39));
         b[0] = 59;
         b[2] = 39;
         for (size_t i = 4; i < b.size(); ++i) b[i] = static_cast<uint8_t>(1 + i % 5);
         putimage(x - 30, y - 20, b.data(), COPY_PUT);
       }},
      {"pixel", [](int x, int y) { putpixel(x, y, 7); }},
  };
  setfillstyle(SOLID_FILL, 7);
  const Pixel middle = {160, 100};
  const std::array<Pixel, 8> spots = {
      {{0, 100}, {319, 100}, {160, 0}, {160, 199}, {5, 3}, {314, 196}, {-25, 100}, {160, 215}}};
  for (const Shape& s : shapes) {
    std::memset(pc::vram, 0, sizeof pc::vram);
    s.draw(middle.first, middle.second);
    const PixelSet reference = Lit();
    ASSERT_FALSE(reference.empty()) << s.name;
    for (auto [x, y] : spots) {
      SCOPED_TRACE(::testing::Message() << s.name << " at " << x << "," << y);
      std::memset(pc::vram, 0, sizeof pc::vram);
      s.draw(x, y);
      EXPECT_EQ(Lit(), Shifted(reference, x - middle.first, y - middle.second));
    }
    for (auto [x, y] : std::array<Pixel, 4>{{{-30000, 100}, {30000, 5}, {100, -30000}, {7, 30000}}}) {
      std::memset(pc::vram, 0, sizeof pc::vram);
      s.draw(x, y);
      EXPECT_TRUE(Lit().empty()) << s.name << " at " << x << "," << y;
    }
  }
  std::memset(pc::vram, 0, sizeof pc::vram);
  line(-30000, -30000, 30000, 30000);  // crosses the screen on the diagonal
  EXPECT_EQ(Lit().size(), 200u);
  EXPECT_EQ(getpixel(-1, 0), 0u);
  EXPECT_EQ(getpixel(0, 200), 0u);
}

TEST_F(Graphics, DriverRegistrationAndOpening) {
  EXPECT_EQ(registerfarbgidriver("not a driver image"), grInvalidDriver);
  EXPECT_EQ(graphresult(), grInvalidDriver);
  EXPECT_EQ(graphresult(), grOk);  // reading the result clears it

  const int number = installuserdriver("mcvga256", detect_MCGA_VGA_256);
  EXPECT_GE(number, 0);
  EXPECT_EQ(registerfarbgidriver(mcvga256_driver), number);
  EXPECT_EQ(graphresult(), grOk);

  int driver = DETECT, mode = 0;
  detectgraph(&driver, &mode);
  EXPECT_TRUE(driver == VGA || driver == MCGA);
  EXPECT_EQ(detect_MCGA_VGA_256(), 0);

  driver = DETECT;
  pc::vram[1234] = 9;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(pc::video_mode(), pc::kGraphicsMode);
  EXPECT_EQ(pc::vram[1234], 0);
  closegraph();

  // Every failure has a message of its own for "Graphics error : %s".
  std::set<std::string> texts;
  for (int code : {grNoInitGraph, grNotDetected, grFileNotFound, grInvalidDriver,
                   grNoLoadMem, grInvalidMode, grError})
    texts.insert(grapherrormsg(code));
  EXPECT_EQ(texts.size(), 7u);
}

TEST_F(Graphics, PaletteEntriesAndPixels) {
  setrgbpalette(17, 63, 1, 32);
  EXPECT_EQ(pc::get_dac(17), (std::array<uint8_t, 3>{63, 1, 32}));
  putpixel(319, 199, 200);
  EXPECT_EQ(getpixel(319, 199), 200u);
  EXPECT_EQ(pc::vram[pc::kScreenBytes - 1], 200);
}

}  // namespace
