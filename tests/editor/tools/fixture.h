#pragma once
// The drawing tools on the headless machine: graphics mode, a reset mouse,
// the canvas buffers, a patterned canvas, and input scripts that the
// tool's own polling loop reads line by line.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace toolstest {

using Canvas = std::vector<uint8_t>;

inline Canvas Screen() { return Canvas(pc::vram, pc::vram + pc::kScreenBytes); }
inline void PutScreen(const Canvas& c) {
  std::memcpy(pc::vram, c.data(), pc::kScreenBytes);
}
inline uint8_t& Pixel(int x, int y) {
  return pc::vram[y * pc::kScreenWidth + x];
}

// Every pixel different from its neighbours and never the drawing colour
// the tests use (60), so any stray pixel of a preview shows.
inline Canvas Pattern() {
  Canvas p(pc::kScreenBytes);
  for (int i = 0; i < pc::kScreenBytes; ++i) {
    const int v = (i * 7 + i / 320 * 13) % 200;
    p[i] = static_cast<uint8_t>(v >= 60 ? v + 1 : v);
  }
  return p;
}

constexpr int16_t kColour = 60;

class ToolFixture : public ::testing::Test {
 public:
  void SetUp() override {
    pc::headless::reset();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    mouse_check = 0;
    ASSERT_EQ(InitMouse(), 2);
    // Every colour register distinct, so screenshots tell indices apart.
    for (int i = 0; i < 256; ++i)
      pc::set_dac(i, static_cast<uint8_t>(i & 63), static_cast<uint8_t>(i >> 2), 0);
    SetUpCanvas();
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    flashit = 0;
    crnt_color = kColour;
    fill_flag = 0;
    spray_style = 0;
    spray_count = 45;
    spray_rad = 40;
    frame_modified = 0;
    PutScreen(Pattern());
  }

  // Queues the input lines. A short wait before each keeps two button
  // changes from landing in one pass of the tool, where the pointer's
  // show/hide would read the first and the tool only see the second.
  static void Script(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "waitcounts 2\n" + line + "\n";
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
  }

  // Runs a tool as the main loop does: the left button went down at screen
  // pixel (x, y); the script then goes on from there.
  static void Run(void (*tool)(int, int), int x, int y,
                  const std::vector<std::string>& lines) {
    pc::headless::set_mouse(x, y, 1);
    Script(lines);
    tool(2 * x, y);
  }
};

}  // namespace toolstest
