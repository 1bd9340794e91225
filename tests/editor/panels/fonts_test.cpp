// The two bitmap fonts and the text routines, checked on display memory.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/png_reader.h"

namespace {

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::reset();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    std::memset(pc::vram, 0, sizeof pc::vram);
    LoadSmallFont(0);
    font_size = 2;
    setcolor(3);
  }
};

uint8_t At(int x, int y) { return pc::vram[y * pc::kScreenWidth + x]; }

// The pixels a glyph lights at (x, y): rows top first, high bit leftmost.
template <size_t N>
std::set<std::pair<int, int>> GlyphPixels(const std::array<uint8_t, N>& rows, int x, int y,
                                          int max_row = N) {
  std::set<std::pair<int, int>> out;
  for (int r = 0; r < max_row; ++r)
    for (int k = 0; k < static_cast<int>(N); ++k)
      if (rows[r] & (1u << (N - 1 - k))) out.insert({x + k, y + r});
  return out;
}

std::set<std::pair<int, int>> Lit(uint8_t colour) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x)
      if (At(x, y) == colour) out.insert({x, y});
  return out;
}

TEST_F(Fonts, GivenGlyphsByteForByte) {
  using S = std::array<uint8_t, 6>;
  using L = std::array<uint8_t, 8>;
  EXPECT_EQ(small_font['A' - 33], (S{0x00, 0x04, 0x0A, 0x11, 0x1F, 0x11}));
  EXPECT_EQ(small_font[127 - 59], (S{0x00, 0x04, 0x0E, 0x1F, 0x04, 0x04}));
  EXPECT_EQ(small_font[128 - 59], (S{0x00, 0x04, 0x04, 0x1F, 0x0E, 0x04}));
  EXPECT_EQ(large_font['A' - 33], (L{0x00, 0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42}));
  EXPECT_EQ(large_font[127 - 33], (L{0x00, 0x08, 0x1C, 0x3E, 0x08, 0x08, 0x08, 0x00}));
  EXPECT_EQ(large_font[128 - 33], (L{0x00, 0x08, 0x08, 0x08, 0x3E, 0x1C, 0x08, 0x00}));
}

TEST_F(Fonts, EveryGlyphIsDistinctInItsCellWithAnEmptyTopRow) {
  std::set<std::array<uint8_t, 6>> small_seen;
  for (int g = 0; g < kSmallGlyphCount; ++g) {
    const auto& rows = small_font[g];
    EXPECT_TRUE(small_seen.insert(rows).second) << "small glyph " << g << " repeats";
    for (uint8_t b : rows) EXPECT_EQ(b & ~0x3F, 0) << "small glyph " << g;
    // Only the question mark reaches into the top row.
    EXPECT_EQ(rows[0] != 0, g == '?' - 33) << "small glyph " << g;
  }
  std::set<std::array<uint8_t, 8>> large_seen;
  for (int g = 0; g < kLargeGlyphCount; ++g) {
    const auto& rows = large_font[g];
    EXPECT_TRUE(large_seen.insert(rows).second) << "large glyph " << g << " repeats";
    EXPECT_EQ(rows[0], 0) << "large glyph " << g;
  }
}

TEST_F(Fonts, FontStateAndSizes) {
  LoadLargeFont(1);
  EXPECT_EQ(TextWidth(), 8);
  EXPECT_EQ(TextHeight(), 8);
  EXPECT_EQ(FontStyle(), 1);
  LoadSmallFont(0);
  EXPECT_EQ(TextWidth(), 6);
  EXPECT_EQ(TextHeight(), 6);
  EXPECT_EQ(FontStyle(), 0);
}

TEST_F(Fonts, PstrCellsAndCaseRules) {
  // Small: lower case draws the upper-case glyphs; 123-128 follow them.
  pstr(10, 20, "aZ{~", 9);
  auto expected = GlyphPixels(small_font['A' - 33], 20, 10);
  expected.merge(GlyphPixels(small_font['Z' - 33], 26, 10));
  expected.merge(GlyphPixels(small_font[64], 32, 10));
  expected.merge(GlyphPixels(small_font[67], 38, 10));
  EXPECT_EQ(Lit(9), expected);

  // Large: its own lower case. Spaces, codes above 128 and everything after
  // a zero byte draw nothing, but the first two still take their cells.
  std::memset(pc::vram, 0, sizeof pc::vram);
  LoadLargeFont(0);
  const char text[] = {'a', ' ', '\x81', 'b', '\0', 'C'};
  pstr(50, 100, std::string_view(text, sizeof text), 4);
  expected = GlyphPixels(large_font['a' - 33], 100, 50);
  expected.merge(GlyphPixels(large_font['b' - 33], 124, 50));
  EXPECT_EQ(Lit(4), expected);
  EXPECT_NE(large_font['a' - 33], large_font['A' - 33]);
}

TEST_F(Fonts, GlyphsClipAtTheBottomRow) {
  // A text at row 196 shows the first four rows of each glyph.
  pstr(196, 0, "?H", 6);
  auto expected = GlyphPixels(small_font['?' - 33], 0, 196, 4);
  expected.merge(GlyphPixels(small_font['H' - 33], 6, 196, 4));
  EXPECT_EQ(Lit(6), expected);
  EXPECT_FALSE(expected.empty());
  LoadLargeFont(0);
  pstr(199, 312, "W", 8);  // one row left, at the right edge
  EXPECT_EQ(Lit(8), GlyphPixels(large_font['W' - 33], 312, 199, 1));
}

TEST_F(Fonts, PtextFillsItsBoxAndDrawsExactlyCountBytes) {
  const char buffer[] = {'A', 'B', '\0', 'C', 'D'};
  ptext(30, 40, 4, buffer, 1, 2);
  // The box reaches one pixel past the last cell and the last row.
  for (int y = 28; y <= 38; ++y)
    for (int x = 38; x <= 66; ++x) {
      const bool inside = x >= 40 && x <= 64 && y >= 30 && y <= 36;
      EXPECT_EQ(At(x, y) != 0, inside) << x << "," << y;
    }
  auto expected = GlyphPixels(small_font['A' - 33], 40, 30);
  expected.merge(GlyphPixels(small_font['B' - 33], 46, 30));
  expected.merge(GlyphPixels(small_font['C' - 33], 58, 30));  // after the zero
  EXPECT_EQ(Lit(2), expected);
  EXPECT_EQ(getcolor(), 3);
}

TEST_F(Fonts, TypeTextEmbossedAndFlat) {
  TypeText(50, 60, "A");
  const auto highlight = GlyphPixels(small_font['A' - 33], 49, 59);
  auto shadow = GlyphPixels(small_font['A' - 33], 50, 60);
  for (const auto& p : highlight) shadow.erase(p);  // the highlight lies on top
  EXPECT_EQ(Lit(static_cast<uint8_t>(TextColors[1])), highlight);
  EXPECT_EQ(Lit(static_cast<uint8_t>(TextColors[0])), shadow);
  EXPECT_FALSE(shadow.empty());

  std::memset(pc::vram, 0, sizeof pc::vram);
  LoadSmallFont(1);
  TypeText(50, 60, "A");
  EXPECT_EQ(Lit(static_cast<uint8_t>(TextColors[1])), GlyphPixels(small_font['A' - 33], 50, 60));
  EXPECT_TRUE(Lit(static_cast<uint8_t>(TextColors[0])).empty());
}

TEST_F(Fonts, TextoutUsesTheTextToolFontAndItsOwnIndexRule) {
  struct Case {
    int font_size, code, result;
    const uint8_t* glyph;  // null: nothing drawn
    int width;
  };
  const Case cases[] = {
      {2, 'A', 0, small_font['A' - 33].data(), 6},
      {2, 'q', 0, small_font['Q' - 33].data(), 6},
      {2, '}', 0, small_font[66].data(), 6},
      {3, 'q', 0, large_font['q' - 33].data(), 8},
      {3, '~', 0, large_font['~' - 33].data(), 8},
      {2, 127, 0, nullptr, 6},
      {3, 128, 0, nullptr, 8},
      {3, 200, 0, nullptr, 8},
      {2, ' ', 0, nullptr, 6},
      {2, 10, 1, nullptr, 6},
      {3, 0, 1, nullptr, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.font_size << " code " << c.code);
    std::memset(pc::vram, 0, sizeof pc::vram);
    LoadLargeFont(1);
    font_size = static_cast<int16_t>(c.font_size);
    EXPECT_EQ(textout(100, 100, c.code, 12), c.result);
    std::set<std::pair<int, int>> expected;
    if (c.glyph)
      for (int r = 0; r < c.width; ++r)
        for (int k = 0; k < c.width; ++k)
          if (c.glyph[r] & (1u << (c.width - 1 - k))) expected.insert({100 + k, 100 + r});
    EXPECT_EQ(Lit(12), expected);
    // Afterwards the small font in the embossed style, colour untouched.
    EXPECT_EQ(TextWidth(), 6);
    EXPECT_EQ(FontStyle(), 0);
    EXPECT_EQ(getcolor(), 3);
  }
}

// Both character sets on one screen, for people to look at.
TEST_F(Fonts, CharacterSetScreenshot) {
  for (int i = 0; i < 256; ++i) pc::set_dac(i, 0, 0, 0);
  pc::set_dac(1, 63, 63, 63);
  pc::set_dac(2, 8, 8, 16);
  pc::set_dac(TextColors[0], 20, 20, 20);
  pc::set_dac(TextColors[1], 35, 35, 35);
  pc::set_dac(PanelColors[1], 25, 25, 25);
  std::memset(pc::vram, 2, sizeof pc::vram);

  std::string codes;
  for (int c = 33; c <= 128; ++c) codes.push_back(static_cast<char>(c));
  // Small font: codes 33-96 and 123-128 in rows of 32, 8 pixels apart.
  LoadSmallFont(0);
  for (int i = 0; i < 64; ++i)
    pstr(8 + (i / 32) * 9, 8 + (i % 32) * 9, codes.substr(i, 1), 1);
  for (int i = 0; i < 6; ++i) pstr(26, 8 + i * 9, codes.substr(90 + i, 1), 1);
  pstr(40, 8, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", 1);
  // Large font: all 96 glyphs.
  LoadLargeFont(0);
  for (int i = 0; i < 96; ++i)
    pstr(60 + (i / 32) * 11, 8 + (i % 32) * 9, codes.substr(i, 1), 1);
  pstr(100, 8, "The quick brown fox jumps over", 1);
  pstr(110, 8, "the lazy dog. Pack my box with", 1);
  pstr(120, 8, "five dozen liquor jugs! 0-9 ?", 1);
  // Interface text as panels show it.
  setcolor(PanelColors[1]);
  const int bar[] = {8, 140, 311, 140, 311, 190, 8, 190};
  setfillstyle(SOLID_FILL, PanelColors[1]);
  fillpoly(4, bar);
  LoadSmallFont(0);
  TypeText(16, 150, "CELWRIGHT V1.2C  SHOOT  COLORS  FRAME");
  TypeText(16, 162, "OBJECTS BKGRND FLIC EXIT 0123456789");
  LoadLargeFont(0);
  TypeText(16, 176, "Embossed large: Frame 12 of 345");
  LoadSmallFont(0);

  const std::string path =
      (std::filesystem::path(CEL_BUILD_DIR) / "fonts.png").string();
  ASSERT_TRUE(pc::write_png(path, false));
  celtest::PngImage image;
  ASSERT_TRUE(celtest::ReadPng(path, image));
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  // The picture is the display: a lit pixel of the large 'A' is white.
  const auto a = GlyphPixels(large_font['A' - 33], 8, 60 + 11);
  ASSERT_FALSE(a.empty());
  for (const auto& [x, y] : a) EXPECT_EQ(image.At(x, y), 0xFFFFFFu) << x << "," << y;
}

}  // namespace
