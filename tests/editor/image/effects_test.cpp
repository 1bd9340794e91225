// The FRAME panel's commands on the headless machine: each effect on the
// bare canvas with the undo image kept, the interactive skew driven by
// keys, and the pixel-unit slider dragged to its ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/shapes.h"
#include "editor/core/undo.h"
#include "editor/image/effects.h"
#include "editor/image/frame_panel.h"
#include "editor/image/transforms.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "editor/panels/panel.h"
#include "tests/support/canvas_fixture.h"

namespace imagetest {
namespace {

using namespace editortest;

class FramePanel : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    if (HasFatalFailure()) return;
    PixelBlock = kPixelBlockStart;
    ASSERT_EQ(MakeImagePanel(), 1);
    draw_tool = kBrushTool;
  }
  void TearDown() override {
    DestroyImagePanel();
    CanvasFixture::TearDown();
  }
};

Bytes Transformed(const Bytes& in, const std::function<void(ConstCanvasPixels, CanvasPixels)>& f) {
  Bytes out(pc::kScreenBytes, 0xEE);
  f(ConstCanvasPixels(in.data(), kCanvasPixels), CanvasPixels(out.data(), kCanvasPixels));
  return out;
}

Bytes Flipped(const Bytes& in, bool vertical) {
  Bytes out(pc::kScreenBytes);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      out[static_cast<size_t>(y) * 320 + x] =
          vertical ? in[static_cast<size_t>(199 - y) * 320 + x] : in[static_cast<size_t>(y) * 320 + 319 - x];
  return out;
}

TEST_F(FramePanel, EveryEffectWorksOnTheBareCanvasAndUndoTakesItBack) {
  const Bytes pattern = Pattern();
  struct Case {
    const char* name;
    void (*routine)();
    Bytes expected;
  };
  const Case cases[] = {
      {"B MAP", BMapRoutine, Transformed(pattern, BallMap)},
      {"L MIRR", LMirrorRoutine,
       Transformed(pattern, [](ConstCanvasPixels s, CanvasPixels d) {
         std::copy(s.begin(), s.end(), d.begin());
         MirrorLeftPicture(d);
       })},
      {"R MIRR", RMirrorRoutine,
       Transformed(pattern, [](ConstCanvasPixels s, CanvasPixels d) {
         std::copy(s.begin(), s.end(), d.begin());
         MirrorRightPicture(d);
       })},
      {"PXLTE", PixelateRoutine,
       Transformed(pattern, [](ConstCanvasPixels s, CanvasPixels d) { PixelatePicture(s, d, 2); })},
      {"H FLIP", HFlipFrame, Flipped(pattern, false)},
      {"V FLIP", VFlipFrame, Flipped(pattern, true)},
      {"ERASE", EraseRoutine, Bytes(pc::kScreenBytes, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutScreen(pattern);
    frame_modified = 0;
    // With the panel up: the effect must see the canvas alone.
    MouseOff();
    ASSERT_EQ(ShowPanel(ImagePanel), 0);
    MouseOn();
    c.routine();
    EXPECT_EQ(ImagePanel->shown, 1) << "the panel comes back";
    MouseOff();
    RemovePanel(ImagePanel);
    MouseOn();
    EXPECT_EQ(Screen(), c.expected);
    EXPECT_NE(Screen(), pattern);
    EXPECT_EQ(UndoImage(), ScreenRecord(pattern));
    EXPECT_EQ(frame_modified, 1);
    UndoRoutine();
    EXPECT_EQ(Screen(), pattern);
  }
}

TEST_F(FramePanel, FlippingTwiceGivesTheCanvasBack) {
  for (void (*flip)() : {HFlipFrame, VFlipFrame}) {
    flip();
    flip();
    EXPECT_EQ(Screen(), Pattern());
  }
}

TEST_F(FramePanel, PixelateWithAUnitOfOneChangesNothing) {
  PixelBlock = 1;
  PixelateRoutine();
  EXPECT_EQ(Screen(), Pattern());
  EXPECT_EQ(frame_modified, 1);
}

// ---- Skew ----------------------------------------------------------------------

Bytes Skewed(int n) {
  return Transformed(Pattern(), [n](ConstCanvasPixels s, CanvasPixels d) { SkewPicture(s, d, n); });
}

std::vector<std::string> Keys(const std::string& key, int times) {
  return std::vector<std::string>(static_cast<size_t>(times), "key " + key);
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(FramePanel, SkewFollowsTheArrowsWithinItsLimits) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Bytes expected;
  };
  const Case cases[] = {
      {"Left at 1 keeps 1", {"key Left", "key Enter"}, Skewed(1)},
      {"three to the right", Then(Keys("Right", 3), {"key Enter"}), Skewed(4)},
      {"Right at 50 keeps 50", Then(Keys("Right", 60), {"key Enter"}), Skewed(50)},
      {"down again, kept with a click", Then(Keys("Right", 5), Then(Keys("Left", 3), {"click left"})), Skewed(3)},
      {"other keys do nothing", {"key Up", "key a", "key Right", "key Enter"}, Skewed(2)},
      // Escape puts the canvas back byte for byte, box and all.
      {"Escape", Then(Keys("Right", 7), {"key Escape"}), Pattern()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutScreen(Pattern());
    frame_modified = 0;
    Script(c.lines);
    SkewRoutine();
    EXPECT_EQ(Screen(), c.expected);
    EXPECT_EQ(UndoImage(), ScreenRecord(Pattern()));
    // Even a cancelled skew counts as a change of the frame.
    EXPECT_EQ(frame_modified, 1);
    EXPECT_EQ(getcolor(), crnt_color);
  }
}

TEST_F(FramePanel, SkewShowsItsAmplitudeInABoxAtTheCorner) {
  const std::string shot = File("skew.png");
  Script({"key Right", "key Right", "waitcounts 50", "screenshot " + shot, "key Enter"});
  Skew();
  celtest::PngImage image;
  ASSERT_TRUE(celtest::ReadPng(shot, image));
  // The skewed canvas, the box in the third slider colour, "03" in the
  // first, drawn here with the editor's own shape and font routines.
  PutScreen(Skewed(3));
  setcolor(SliderColors[2]);
  _rectangle(1, 0, 0, 2 * TextWidth() + 4, TextHeight() + 4);
  pstr(2, 2, "03", SliderColors[0]);
  const Bytes want = Screen();
  EXPECT_EQ(image.rgb, Shown(want));
  EXPECT_NE(want, Skewed(3));
}

// ---- The pixel-unit slider -------------------------------------------------------

// The slider's knob on the screen: the panel at (210, 15), the slider at
// (4, 154) within it, 50 wide, knob radius 4, value PixelBlock - 1 of 49.
int KnobX() { return 210 + 4 + 4 + 50 * (PixelBlock - 1) / 49; }
constexpr int kKnobY = 15 + 154 + 4;

TEST_F(FramePanel, TheSliderEndsGiveUnitsOfOneAndFifty) {
  const std::string pressed_at = Move(KnobX(), kKnobY);
  // Dragged well past the left end (the pointer stays on the panel).
  Script({pressed_at, "press left", Move(150, kKnobY), "release left", "click right"});
  PanelHandler(ImagePanel);
  EXPECT_EQ(PixelBlock, 1);
  Script({Move(KnobX(), kKnobY), "press left", Move(300, kKnobY), "release left", "click right"});
  PanelHandler(ImagePanel);
  EXPECT_EQ(PixelBlock, 50);
  // Back three pixels: three units.
  Script({Move(KnobX(), kKnobY), "press left", Move(KnobX() - 3, kKnobY), "release left",
          "click right"});
  PanelHandler(ImagePanel);
  EXPECT_EQ(PixelBlock, 47);
  EXPECT_EQ(Screen(), Pattern()) << "the panel is gone, the canvas as it was";
}

}  // namespace
}  // namespace imagetest
