#pragma once
// A headless machine in graphics mode with a patterned screen, a reset
// mouse and interface colours that tell every drawn element apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "editor/panels/panel.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace paneltest {

// Distinct from the background pattern, which stays below 200.
constexpr int16_t kPanelLight = 201, kPanelFace = 202, kPanelDark = 203;
constexpr int16_t kButtonLight = 204, kButtonFace = 205, kButtonDark = 206;
constexpr int16_t kKnobLight = 207, kKnobFace = 208, kTrack = 209,
                  kDragged = 210;
constexpr int16_t kText = 211, kHighlight = 212;

using Screen = std::vector<uint8_t>;

inline Screen Snapshot() { return Screen(pc::vram, pc::vram + pc::kScreenBytes); }

inline uint8_t Pixel(int x, int y) { return pc::vram[y * pc::kScreenWidth + x]; }

// Pixels of a colour inside a rectangle, corners included.
inline int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == colour;
  return n;
}

// Screen positions in driver units.
inline std::pair<int, int> MousePos() {
  int x = 0, y = 0;
  mousedrv::status(x, y);
  return {x, y};
}

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_panel_ = PanelColors;
    saved_button_ = ButtonColors;
    saved_slider_ = SliderColors;
    saved_text_ = TextColors;
    pc::headless::reset();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    ASSERT_EQ(mousedrv::reset(), 2);
    LoadSmallFont(0);
    PanelColors = {kPanelLight, kPanelFace, kPanelDark};
    ButtonColors = {kButtonLight, kButtonFace, kButtonDark};
    SliderColors = {kKnobLight, kKnobFace, kTrack, kDragged};
    TextColors = {kText, kHighlight};
    for (int i = 0; i < pc::kScreenBytes; ++i) pc::vram[i] = i % 199;
    default_cursor = nullptr;
    last_panel = nullptr;
  }

  void TearDown() override {
    for (Panel* p : made_) DestroyPanel(p);
    PanelColors = saved_panel_;
    ButtonColors = saved_button_;
    SliderColors = saved_slider_;
    TextColors = saved_text_;
    default_cursor = nullptr;
    last_panel = nullptr;
  }

  Panel* Make(int x, int y, int w, int h, std::string_view title = "",
              int kind = kPopupPanel, PanelRoutine init = nullptr,
              PanelRoutine process = nullptr, PanelRoutine exit = nullptr,
              PanelRoutine cursor = nullptr) {
    Panel* p = MakePanel(x, y, w, h, 2, title, kind, init, process, exit,
                         cursor);
    made_.push_back(p);
    return p;
  }

  // Runs `lines` as the input script, a one-tick wait before each line so
  // that every step is seen by the loop that polls for it.
  static void Script(const std::vector<std::string>& lines) {
    // Keys left by an earlier run (the close key at a script's end) go.
    while (pc::key_waiting()) pc::read_key();
    std::string text;
    for (const auto& line : lines) text += "wait 1\n" + line + "\n";
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
  }

 private:
  std::vector<Panel*> made_;
  std::array<int16_t, 3> saved_panel_{}, saved_button_{};
  std::array<int16_t, 4> saved_slider_{};
  std::array<int16_t, 2> saved_text_{};
};

}  // namespace paneltest
