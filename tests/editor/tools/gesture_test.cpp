// The rubber-band tools, the brush and the wipe, driven through their own
// polling loops by input scripts.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/shapes.h"
#include "editor/tools/tools.h"
#include "tests/support/png_reader.h"
#include "tests/editor/tools/fixture.h"

namespace toolstest {
namespace {

using Tool = void (*)(int, int);
using Lines = std::vector<std::string>;

// The pattern with `draw` done on it directly in the drawing colour.
Canvas Expected(const std::function<void()>& draw) {
  // Draws on a fresh Pattern rather than on the current screen, then puts the caller's screen
  // back, so it can be called in the middle of a case.
  const Canvas before = Screen();
  PutScreen(Pattern());
  setcolor(kColour);
  draw();
  Canvas out = Screen();
  PutScreen(before);
  return out;
}

// Counts the pixels whose indices differ; 0 means identical canvases.
int Differences(const Canvas& a, const Canvas& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

using Gesture = ToolFixture;

// The pixel check and frame_modified 0 together show that every preview was erased and nothing was
// committed.
TEST_F(Gesture, RightClickCancelsAndLeavesTheCanvasAsItWas) {
  struct Case {
    const char* name;
    Tool tool;
    int x, y;
    Lines lines;
  };
  // Previews moved with and without the button, over the screen's edges,
  // then a right click.
  const Case cases[] = {
      {"rect", draw_rect, 50, 60,
       {"move 90 100", "release left", "move 10 5", "press right", "release right"}},
      {"rect on a row", draw_rect, 50, 60,
       {"move 80 60", "release left", "press right", "release right"}},
      {"circle over the corner", draw_circle, 5, 5,
       {"move 40 30", "move 20 190", "release left", "move 300 8", "press right",
        "release right"}},
      {"ellipse", draw_ellipse, 318, 198,
       {"move 200 150", "release left", "move 310 10", "press right", "release right"}},
      {"circle, right added to the held left, then left let go", draw_circle, 160,
       100, {"move 180 120", "press right", "release left", "release right"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern and frame_modified are reset for each case, so a failure in one case cannot leak
    // into the next.
    PutScreen(Pattern());
    frame_modified = 0;
    Run(c.tool, c.x, c.y, c.lines);
    EXPECT_EQ(Differences(Screen(), Pattern()), 0);
    EXPECT_EQ(frame_modified, 0);
  }
}

TEST_F(Gesture, LeftClickAfterReleaseFixesTheShape) {
  struct Case {
    const char* name;
    Tool tool;
    int fill;
    int x, y;
    Lines lines;
    std::function<void()> draw;  // null: nothing is drawn
  };
  // Rectangles take the two points as corners in either order. A circle is centred on the anchor
  // with radius equal to the larger of |dx| and |dy|: from (160, 100) to (170, 130) the radius is
  // 30, box 130..190 by 70..160. An ellipse takes |dx| and |dy| as its radii: from (100, 100) to
  // (140, 90) the box is 60..140 by 90..110. A zero radius or axis draws nothing.
  const Case cases[] = {
      {"rect, corners in any order", draw_rect, 0, 80, 90,
       {"move 100 100", "release left", "move 40 30", "click left"},
       [] { _rectangle(0, 40, 30, 80, 90); }},
      {"filled rect", draw_rect, 1, 10, 10,
       {"release left", "move 30 40", "click left"},
       [] { _rectangle(1, 10, 10, 30, 40); }},
      {"rect on one row is a line", draw_rect, 0, 20, 50,
       {"release left", "move 70 50", "click left"},
       [] { _rectangle(0, 20, 50, 70, 50); }},
      {"rect fixed at the anchor is a pixel", draw_rect, 0, 20, 50,
       {"release left", "click left"},
       [] { putpixel(20, 50, kColour); }},
      {"circle", draw_circle, 0, 160, 100,
       {"move 170 130", "release left", "click left"},
       [] { _ellipse(0, 130, 70, 190, 130); }},
      {"filled circle past the edge", draw_circle, 1, 10, 190,
       {"release left", "move 30 180", "click left"},
       [] { _ellipse(1, -10, 170, 30, 210); }},
      {"ellipse", draw_ellipse, 0, 100, 100,
       {"release left", "move 140 90", "click left"},
       [] { _ellipse(0, 60, 90, 140, 110); }},
      {"filled ellipse", draw_ellipse, 1, 100, 100,
       {"move 120 150", "release left", "click left"},
       [] { _ellipse(1, 80, 50, 120, 150); }},
      {"circle with zero radius", draw_circle, 0, 100, 100,
       {"move 130 120", "release left", "move 100 100", "click left"}, nullptr},
      {"ellipse with no height", draw_ellipse, 1, 100, 100,
       {"release left", "move 150 100", "click left"}, nullptr},
      {"ellipse with no width", draw_ellipse, 0, 100, 100,
       {"release left", "move 100 10", "click left"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutScreen(Pattern());
    frame_modified = 0;
    fill_flag = static_cast<int16_t>(c.fill);
    // Cases without a drawing expect the untouched pattern and frame_modified 0.
    const Canvas want = c.draw ? Expected(c.draw) : Pattern();
    Run(c.tool, c.x, c.y, c.lines);
    EXPECT_EQ(Differences(Screen(), want), 0);
    EXPECT_EQ(frame_modified, c.draw ? 1 : 0);
  }
}

TEST_F(Gesture, BothButtonsNeitherFixNorCancel) {
  // The right button joins the held left one: not a cancel. Then the left
  // comes up while the right is still down (a right click alone would
  // cancel), so the release is seen only once both are up.
  Run(draw_rect, 50, 50,
      {"move 70 80", "press right", "move 90 95", "release right", "release left",
       "move 100 60", "click left"});
  // After the double-button sequence, only the final click at (100, 60) fixes the rectangle from
  // the anchor (50, 50).
  EXPECT_EQ(Differences(Screen(), Expected([] { _rectangle(0, 50, 50, 100, 60); })), 0);
  EXPECT_EQ(frame_modified, 1);
}

// The screenshot is taken with the pointer back on the anchor, after a preview of radius 40. The
// canvas must then be exactly the pattern.
TEST_F(Gesture, CirclePreviewBackAtTheAnchorLeavesNoTrace) {
  const std::string shot = ::testing::TempDir() + "tools_circle_anchor.png";
  std::vector<uint8_t> pattern_rgb(pc::kScreenBytes * 3);
  // The pattern that SetUp left on the screen is rendered now, as the expected RGB of that
  // screenshot.
  pc::render_rgb(pattern_rgb.data(), false);
  Run(draw_circle, 150, 100,
      {"move 190 100", "release left", "move 150 100", "screenshot " + shot,
       "move 155 103", "click left"});
  celtest::PngImage image;
  ASSERT_TRUE(celtest::ReadPng(shot, image));
  std::remove(shot.c_str());
  EXPECT_EQ(image.rgb, pattern_rgb) << "the large preview is still on the screen";
  // The later, smaller circle comes out alone.
  EXPECT_EQ(Differences(Screen(), Expected([] { _ellipse(0, 145, 95, 155, 105); })), 0);
}

// With fill_flag 1 the preview must still be an outline. Circle: anchor (90, 80), pointer (40,
// 40), radius 50, box 40..140 by 30..130. Ellipse: radii 50 and 40, box 40..140 by 40..120.
TEST_F(Gesture, ThePreviewIsAnOutlineEvenWhenFilled) {
  struct Case {
    const char* name;
    Tool tool;
    int x, y;
    std::function<void()> outline;
  };
  // Anchor and pointer at (40, 40) and (90, 80), one way or the other.
  const Case cases[] = {
      {"rect", draw_rect, 40, 40, [] { _rectangle(0, 40, 40, 90, 80); }},
      {"circle", draw_circle, 90, 80, [] { _ellipse(0, 40, 30, 140, 130); }},
      {"ellipse", draw_ellipse, 90, 80, [] { _ellipse(0, 40, 40, 140, 120); }},
  };
  const std::string shot = ::testing::TempDir() + "tools_preview.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutScreen(Pattern());
    fill_flag = 1;
    const Canvas want = Expected(c.outline);
    // The pointer goes to whichever of (40, 40) and (90, 80) the anchor is not.
    const int px = c.x == 40 ? 90 : 40, py = c.y == 40 ? 80 : 40;
    Run(c.tool, c.x, c.y,
        {"move " + std::to_string(px) + " " + std::to_string(py),
         "release left", "screenshot " + shot, "press right", "release right"});
    celtest::PngImage image;
    ASSERT_TRUE(celtest::ReadPng(shot, image));
    std::remove(shot.c_str());
    // The screenshot, mapped back to indices through the distinct
    // registers, is the pattern with the outline alone.
    const Canvas before = Screen();
    PutScreen(want);
    std::vector<uint8_t> want_rgb(pc::kScreenBytes * 3);
    pc::render_rgb(want_rgb.data(), false);
    PutScreen(before);
    EXPECT_EQ(image.rgb, want_rgb);
  }
}

// Each left click fixes a segment and starts the next from its end. The right click drops the
// segment still following the pointer to (300, 190).
TEST_F(Gesture, LineKeepsFixedSegmentsAndDropsTheMovingOne) {
  Run(draw_line, 20, 20,
      {"move 100 40", "release left", "click left", "move 60 150", "click left",
       "move 300 190", "press right", "release right"});
  const Canvas want = Expected([] {
    moveto(20, 20);
    lineto(100, 40);
    lineto(60, 150);
  });
  EXPECT_EQ(Differences(Screen(), want), 0);
  EXPECT_EQ(frame_modified, 1);
}

TEST_F(Gesture, LineEndedBeforeAnySegmentIsFixedChangesNothing) {
  Run(draw_line, 20, 20, {"move 100 40", "release left", "move 5 190", "press right",
                          "release right"});
  EXPECT_EQ(Differences(Screen(), Pattern()), 0);
  EXPECT_EQ(frame_modified, 0);
}

// In the third case the right press ends the stroke, so the move to (200, 100) draws nothing.
TEST_F(Gesture, BrushDrawsWhileTheLeftButtonAloneIsHeld) {
  struct Case {
    const char* name;
    Lines lines;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"press and release", {"release left"}, [] { putpixel(40, 50, kColour); }},
      {"stroke joined by lines",
       {"move 60 50", "move 60 90", "release left"},
       [] {
         moveto(40, 50);
         lineto(60, 50);
         lineto(60, 90);
       }},
      {"a second button ends the stroke",
       {"move 45 50", "press right", "move 200 100", "release left", "release right"},
       [] { line(40, 50, 45, 50); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutScreen(Pattern());
    frame_modified = 0;
    Run(draw_pixels, 40, 50, c.lines);
    EXPECT_EQ(Differences(Screen(), Expected(c.draw)), 0);
    EXPECT_EQ(frame_modified, 1);
  }
}

// paint fills the canvas with crnt_color, here 7.
TEST_F(Gesture, WipeFillsTheCanvasAndKeepsTheOldOne) {
  crnt_color = 7;
  paint();
  EXPECT_EQ(Differences(Screen(), Canvas(pc::kScreenBytes, 7)), 0);
  EXPECT_EQ(frame_modified, 1);
  // Taken before the wipe: a full-screen bitmap of the old canvas.
  const Canvas old(restore_buffer.get() + kImageHeaderBytes,
                   restore_buffer.get() + kScreenImageBytes);
  EXPECT_EQ(old, Pattern());
}

}  // namespace
}  // namespace toolstest
