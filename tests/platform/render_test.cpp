// The presented picture: registers widened to 8 bits, the pointer drawn
// over it (never into display memory), and PNG screenshots.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/headless.h"
#include "platform/machine.h"

namespace {

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::reset();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
  }
  void TearDown() override { pc::headless::reset(); }

  // Returns the current picture as three bytes per pixel, red then green then blue, row by row
  // over the whole mode-0x13 screen; with_pointer chooses whether the pointer overlay is drawn on
  // top.
  std::vector<uint8_t> render(bool with_pointer) {
    std::vector<uint8_t> rgb(pc::kScreenBytes * 3);
    pc::render_rgb(rgb.data(), with_pointer);
    return rgb;
  }
  static std::array<uint8_t, 3> at(const std::vector<uint8_t>& rgb, int x,
                                   int y) {
    const uint8_t* p = &rgb[(y * pc::kScreenWidth + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

TEST_F(Render, SixBitRegistersWidenToEightBits) {
  struct Case {
    uint8_t six;
    uint8_t eight;
  };
  // Each six-bit value widens as (v << 2) | (v >> 4), so the top bits refill the low ones: 16
  // gives 64 | 1 = 65, and 42 gives 168 | 2 = 170.
  const Case cases[] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {42, 170},
                        {62, 251}, {63, 255}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int index = static_cast<int>(i) + 10;
    // Red runs through the cases forwards and green backwards, so a swapped channel or a shared
    // lookup shows up as a mismatch.
    pc::set_dac(index, cases[i].six, cases[std::size(cases) - 1 - i].six, 0);
    pc::vram[i] = static_cast<uint8_t>(index);
  }
  const auto rgb = render(false);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[std::size(cases) - 1 - i];
    const std::array<uint8_t, 3> want{cases[i].eight, c.eight, 0};
    EXPECT_EQ(at(rgb, static_cast<int>(i), 0), want) << int(cases[i].six);
  }
  // Registers keep six bits whatever is written.
  pc::set_dac(3, 0xFF, 0x40, 0x3F);
  // Only the low six bits are kept: 0xFF becomes 63 and 0x40 becomes 0.
  EXPECT_EQ(pc::get_dac(3), (std::array<uint8_t, 3>{63, 0, 63}));
  // The table holds three bytes per register, so index 9 is the red byte of register 3.
  EXPECT_EQ(pc::dac_table()[9], 63);
}

// A 2x2 pointer with one pixel of each AND/XOR combination:
//   AND 1 XOR 0 keep, AND 0 XOR 0 black (index 0),
//   AND 0 XOR 1 index 255, AND 1 XOR 1 index inverted.
pc::PointerOverlay four_kinds(int x, int y) {
  // The overlay is 16x16 with one 16-bit word per row, and bit 15 is column 0.
  pc::PointerOverlay o;
  o.visible = true;
  o.x = x;
  o.y = y;
  o.hot_x = 1;
  o.hot_y = 1;
  o.screen_mask.fill(0xFFFF);
  o.screen_mask[0] = 0x7FFF;  // row 0: columns 0 and 1 -> AND 1 then 0
  o.screen_mask[0] = 0xBFFF;  //   column 1 cleared
  o.screen_mask[1] = 0x7FFF;  // row 1: column 0 cleared
  // With the hot spot at (1,1), the four pixels are keep at (0,0), black at (1,0), index 255 at
  // (0,1) and inverted at (1,1).
  o.cursor_mask[1] = 0xC000;  // row 1: columns 0 and 1 XOR
  return o;
}

TEST_F(Render, PointerIsAndedThenXoredOverThePictureOnly) {
  // Red holds i mod 64 and green holds i / 4 mod 64, so every index gets a colour of its own and a
  // wrong index cannot pass for the right one.
  for (int i = 0; i < 256; ++i) pc::set_dac(i, i & 63, (i >> 2) & 63, 1);
  std::memset(pc::vram, 0x35, sizeof pc::vram);
  pc::set_pointer_overlay(four_kinds(100, 50));
  std::vector<uint8_t> before(pc::vram, pc::vram + pc::kScreenBytes);

  const auto plain = render(false);
  const auto shown = render(true);
  auto colour = [](int index) {
    auto d = pc::get_dac(index);
    return std::array<uint8_t, 3>{
        static_cast<uint8_t>((d[0] << 2) | (d[0] >> 4)),
        static_cast<uint8_t>((d[1] << 2) | (d[1] >> 4)),
        static_cast<uint8_t>((d[2] << 2) | (d[2] >> 4))};
  };
  // Hot spot (1,1) at (100,50): the shape's corner is at (99,49).
  EXPECT_EQ(at(shown, 99, 49), colour(0x35));
  EXPECT_EQ(at(shown, 100, 49), colour(0x00));
  EXPECT_EQ(at(shown, 99, 50), colour(0xFF));
  EXPECT_EQ(at(shown, 100, 50), colour(0x35 ^ 0xFF));
  EXPECT_EQ(at(shown, 101, 50), colour(0x35));
  EXPECT_EQ(at(plain, 100, 49), colour(0x35));
  // Drawing the pointer must leave display memory exactly as it was before.
  EXPECT_EQ(std::memcmp(before.data(), pc::vram, before.size()), 0);

  pc::PointerOverlay hidden = four_kinds(100, 50);
  hidden.visible = false;
  pc::set_pointer_overlay(hidden);
  // A hidden overlay must render exactly like a picture drawn without the pointer.
  EXPECT_EQ(render(true), plain);
}

TEST_F(Render, PointerIsClippedAtEveryEdge) {
  std::memset(pc::vram, 7, sizeof pc::vram);
  // Only red varies, and inverting 7 gives 248, whose red of 56 differs from 7, so the loop below
  // counts changed red bytes only.
  for (int i = 0; i < 256; ++i) pc::set_dac(i, i & 63, 0, 0);
  pc::PointerOverlay o;
  o.visible = true;
  o.cursor_mask.fill(0xFFFF);  // every pixel of the 16x16 shape inverted
  o.hot_x = 8;
  o.hot_y = 8;
  struct Case {
    int x, y;
    int covered;  // pixels of the shape on screen
  };
  // The shape spans x - 8 to x + 7. At (319,199) the columns 311 to 319 and rows 191 to 199 stay
  // on screen, giving 9 * 9; at (327,100) only column 319 is left, giving 1 * 16.
  const Case cases[] = {
      {0, 0, 8 * 8},        {319, 199, 9 * 9},   {160, 0, 16 * 8},
      {0, 100, 8 * 16},     {-20, 100, 0},       {330, 210, 0},
      {160, 100, 16 * 16},  {327, 100, 1 * 16},
  };
  const auto plain = render(false);
  for (const Case& c : cases) {
    o.x = c.x;
    o.y = c.y;
    pc::set_pointer_overlay(o);
    const auto shown = render(true);
    int changed = 0;
    for (size_t i = 0; i < shown.size(); i += 3)
      changed += shown[i] != plain[i];
    EXPECT_EQ(changed, c.covered) << c.x << "," << c.y;
  }
}

// Reads a PNG back with libpng: width, height and RGB rows.
bool read_png(const std::string& path, int& width, int& height,
              std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // This is the simplified libpng reader; the format must be set before PNG_IMAGE_SIZE so that the
  // buffer fits three bytes per pixel.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows, which matches render()'s layout for a
  // byte-for-byte compare.
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

TEST_F(Render, PngHoldsThePictureWithOrWithoutPointer) {
  for (int i = 0; i < pc::kScreenBytes; ++i)
    pc::vram[i] = static_cast<uint8_t>((i % 320 + i / 320) & 0xFF);
  for (int i = 0; i < 256; ++i) pc::set_dac(i, i & 63, (i * 3) & 63, 63 - (i & 63));
  pc::set_pointer_overlay(four_kinds(5, 5));
  const std::string base =
      ::testing::TempDir() + "render_" + std::to_string(getpid());
  for (bool with_pointer : {false, true}) {
    const std::string path = base + (with_pointer ? "_p.png" : ".png");
    // Both files must decode to what render() gives for the same pointer choice.
    ASSERT_TRUE(pc::write_png(path, with_pointer));
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(read_png(path, w, h, rgb)) << path;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(rgb, render(with_pointer)) << with_pointer;
    std::remove(path.c_str());
  }
  // An unwritable path is reported as false rather than as a crash.
  EXPECT_FALSE(pc::write_png("/nonexistent-dir/x.png", false));
}

}  // namespace
