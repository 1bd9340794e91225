// The mouse driver and the editor's mouse routines on the headless machine.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "editor/core/mouse.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "tests/support/png_reader.h"

namespace {

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::reset();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    mouse_check = 0;
    cpu_486_or_later = true;
    ASSERT_EQ(InitMouse(), 2);
  }
  void TearDown() override {
    mouse_check = 0;
    cpu_486_or_later = true;
  }
};

struct Reading {
  int buttons, x, y;
  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Reading& r) {
  return os << "{" << r.buttons << ", " << r.x << ", " << r.y << "}";
}

Reading Read() {
  Reading r{};
  r.buttons = MouseStat(r.x, r.y);
  return r;
}

TEST_F(Mouse, DriverUnitsAndScreenPixels) {
  struct Case {
    int device_x, device_y, units_x;
  };
  for (const Case& c : {Case{319, 199, 639}, Case{0, 0, 0}, Case{1, 5, 2}, Case{160, 100, 320},
                        Case{318, 7, 636}}) {
    pc::headless::set_mouse(c.device_x, c.device_y, 0);
    const Reading r = Read();
    EXPECT_EQ(r.x, c.units_x) << c.device_x;
    EXPECT_EQ(r.y, c.device_y);
    EXPECT_EQ(r.x / 2, c.device_x);
    int gx = -1, gy = -1;
    GetMouseLoc(gx, gy);
    EXPECT_EQ(gx, r.x);
    EXPECT_EQ(gy, r.y);
  }
  // A set position moves the device too, and holds until the device moves.
  SetMouseLoc(301, 20);
  EXPECT_EQ(pc::raw_mouse().x, 150);
  EXPECT_EQ(Read(), (Reading{0, 301, 20}));
  EXPECT_EQ(Read(), (Reading{0, 301, 20}));
  pc::headless::set_mouse(151, 20, 0);
  EXPECT_EQ(Read(), (Reading{0, 302, 20}));
}

TEST_F(Mouse, ConfinementClampsAndThePointerDoesNotJumpWhenTheDeviceReturns) {
  // The window of a panel at (50, 40), 100x60.
  SetMouseWindow(100, 40, 299, 99);
  const std::tuple<int, int, Reading> path[] = {
      {10, 10, {0, 100, 40}},    // outside to the top left: held at the corner
      {319, 199, {0, 299, 99}},  // outside to the bottom right
      {120, 70, {0, 240, 70}},   // back inside: exactly where the device is
      {0, 70, {0, 100, 70}},     // out on the left
      {51, 41, {0, 102, 41}},    // back in by one pixel
  };
  for (const auto& [x, y, expected] : path) {
    pc::headless::set_mouse(x, y, 0);
    EXPECT_EQ(Read(), expected) << x << "," << y;
    // The device itself is brought back under the pointer.
    const pc::RawMouse device = pc::peek_mouse_position();
    EXPECT_EQ(device.x, expected.x / 2) << x << "," << y;
    EXPECT_EQ(device.y, expected.y) << x << "," << y;
  }
  SetMouseLoc(0, 199);  // a set position is confined too
  EXPECT_EQ(Read(), (Reading{0, 100, 99}));
  // Bounds in either order; the whole screen frees the pointer again.
  SetMouseWindow(639, 199, 0, 0);
  pc::headless::set_mouse(319, 0, 0);
  EXPECT_EQ(Read(), (Reading{0, 639, 0}));
}

TEST_F(Mouse, ShowAndHideNest) {
  EXPECT_FALSE(pc::pointer_overlay().visible);  // hidden after the reset
  MouseOn();
  EXPECT_TRUE(pc::pointer_overlay().visible);
  MouseOff();
  MouseOff();
  MouseOn();
  EXPECT_FALSE(pc::pointer_overlay().visible);
  MouseOn();
  EXPECT_TRUE(pc::pointer_overlay().visible);
  MouseOn();  // showing a shown pointer does not need two hides
  MouseOff();
  EXPECT_FALSE(pc::pointer_overlay().visible);
}

TEST_F(Mouse, CursorShapesAndHotSpots) {
  struct Case {
    void (*set)();
    int hot_x, hot_y;
    uint16_t first_screen, last_cursor;
  };
  const Case cases[] = {{HandCursor, 5, 0, 0xF3FF, 0x0000},
                        {CrosshairCursor, 8, 8, 0xFFFF, 0x0080},
                        {FourWayCursor, 8, 6, 0xFF7F, 0x0000},
                        {DropperCursor, 7, 15, 0xFFFF, 0x0100}};
  EXPECT_EQ(mickeys, 2);
  for (const Case& c : cases) {
    c.set();
    const pc::PointerOverlay& o = pc::pointer_overlay();
    EXPECT_EQ(o.hot_x, c.hot_x);
    EXPECT_EQ(o.hot_y, c.hot_y);
    EXPECT_EQ(o.screen_mask[0], c.first_screen);
    EXPECT_EQ(o.cursor_mask[15], c.last_cursor);
  }
  EXPECT_EQ(pc::pointer_overlay().cursor_mask[7], 0x1FF0);  // the dropper's bar
}

// The divisor follows the processor class and MOUSE CHECK; the pointer's
// tip is where painting lands whatever they say.
TEST_F(Mouse, ProcessorClassAndMouseCheckChooseTheDivisorNotTheTip) {
  struct Case {
    bool cpu486;
    int check;
    int mickeys, crosshair_hot_x;
  };
  for (const Case& c : {Case{true, 0, 2, 8}, Case{true, 1, 1, 8}, Case{false, 0, 1, 8},
                        Case{false, 1, 2, 8}}) {
    cpu_486_or_later = c.cpu486;
    mouse_check = c.check;
    EXPECT_EQ(InitMouse(), 2);
    EXPECT_EQ(mickeys, c.mickeys);
    CrosshairCursor();
    EXPECT_EQ(pc::pointer_overlay().hot_x, c.crosshair_hot_x);
    EXPECT_EQ(pc::pointer_overlay().hot_y, 8);
  }
}

TEST_F(Mouse, FlushMouseReturnsOnlyAfterRelease) {
  for (int held : {1, 2, 3}) {
    pc::headless::set_mouse(40, 40, held);
    std::string error;
    ASSERT_TRUE(pc::headless::set_script("wait 3\nrelease left\nwait 2\nrelease right\n", error))
        << error;
    const uint32_t start = pc::headless::now();
    EXPECT_EQ(FlushMouse(), 0);
    // The buttons came up no earlier than the script let them.
    const uint32_t released_after = held & 2 ? 5 * 256 : 3 * 256;
    EXPECT_GE(pc::headless::now() - start, released_after) << held;
    EXPECT_EQ(Read().buttons, 0);
  }
}

TEST_F(Mouse, ScriptFileInputIsSeenExactly) {
  const std::string path =
      (std::filesystem::path(CEL_BUILD_DIR) / "mouse_script.txt").string();
  std::ofstream(path) << "move 10 20\npress left\nmove 30 40\nrelease left\n"
                         "press right\nrelease right\npress left\npress right\n"
                         "release left\nmove 319 199\nrelease right\n";
  pc::headless::load_script(path);
  std::vector<Reading> seen;
  for (int i = 0; i < 5000; ++i) {
    const Reading r = Read();
    if (seen.empty() || !(seen.back() == r)) seen.push_back(r);
  }
  const std::vector<Reading> expected = {
      {0, 20, 20}, {1, 20, 20}, {1, 60, 40},   {0, 60, 40},   {2, 60, 40},  {0, 60, 40},
      {1, 60, 40}, {3, 60, 40}, {2, 60, 40}, {2, 639, 199}, {0, 639, 199}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Mouse, ShowingThePointerBetweenReadingsMissesNoScriptLine) {
  // Drawing code hides and shows the pointer around every change; a drag
  // must still reach the program's own readings point by point.
  std::string error;
  ASSERT_TRUE(pc::headless::set_script(
      "move 10 10\nmove 11 12\nmove 12 14\nmove 13 16\n", error))
      << error;
  std::vector<Reading> seen;
  for (int i = 0; i < 400; ++i) {
    MouseOff();
    MouseOn();
    const Reading r = Read();
    if (seen.empty() || !(seen.back() == r)) seen.push_back(r);
  }
  const std::vector<Reading> expected = {
      {0, 20, 10}, {0, 22, 12}, {0, 24, 14}, {0, 26, 16}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Mouse, PointerIsDrawnOverThePictureNeverIntoDisplayMemory) {
  std::memset(pc::vram, 5, sizeof pc::vram);
  pc::set_dac(5, 10, 20, 30);
  pc::set_dac(0, 0, 0, 0);
  const std::vector<uint8_t> before(pc::vram, pc::vram + pc::kScreenBytes);
  CrosshairCursor();
  MouseOn();
  pc::headless::set_mouse(100, 80, 0);
  Read();

  EXPECT_EQ(std::vector<uint8_t>(pc::vram, pc::vram + pc::kScreenBytes), before);
  const std::string plain =
      (std::filesystem::path(CEL_BUILD_DIR) / "pointer_plain.png").string();
  const std::string shown =
      (std::filesystem::path(CEL_BUILD_DIR) / "pointer_shown.png").string();
  ASSERT_TRUE(pc::write_png(plain, false));
  ASSERT_TRUE(pc::write_png(shown, true));
  celtest::PngImage without, with;
  ASSERT_TRUE(celtest::ReadPng(plain, without));
  ASSERT_TRUE(celtest::ReadPng(shown, with));
  const uint32_t background = 10 << 18 | 20 << 10 | 30 << 2;
  int changed = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      EXPECT_EQ(without.At(x, y) & 0xFCFCFC, background) << x << "," << y;
      if (with.At(x, y) != without.At(x, y)) {
        ++changed;
        // Only inside the shape's 16x16 cell, placed by its hot spot (8, 8).
        EXPECT_TRUE(x >= 92 && x < 108 && y >= 72 && y < 88) << x << "," << y;
      }
    }
  EXPECT_GT(changed, 20);
  // The cross's centre column: the hot spot's column lit above it.
  EXPECT_NE(with.At(100, 74), without.At(100, 74));
}

}  // namespace
