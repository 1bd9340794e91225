// celwright itself, headless: a background painted and captured with
// PRELOAD, an object cut from it, a path drawn with SET PATH, and ten new
// frames generated with SHRINK and ROTATE, stepped through and saved. The
// saved flic holds exactly what the editor showed, frame by frame, and
// celview starts on its first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/editor_scenario.h"

namespace objectstest {
namespace {

using editortest::Click;
using editortest::MovePointer;
using editortest::Shot;
using editortest::ShownPicture;
using Bytes = std::vector<uint8_t>;

std::string Drag(int x0, int y0, int x1, int y1) {
  return MovePointer(x0, y0) + "press left\nwait 1\n" + MovePointer((x0 + x1) / 2, (y0 + y1) / 2) +
         MovePointer(x1, y1) + "release left\nwait 2\n";
}
std::string Field(const std::string& click, const std::string& text, int clear = 9) {
  std::string s = click;
  for (int i = 0; i < clear; ++i) s += "key Backspace\nwait 1\n";
  return s + "type " + text + "\nwait 2\nkey Enter\nwait 2\n";
}

TEST(MultiFrameScenario, AnObjectAlongARecordedPathOverACapturedBackgroundIsSavedAsShown) {
  const celtest::TempDir dir;
  const std::string close = "key Escape\nwait 3\n";
  // Strokes to make the background; captured, PRELOAD chosen.
  std::string script = editortest::kStarted + Drag(20, 150, 200, 120) + Drag(40, 20, 90, 180) +
                       Drag(150, 60, 230, 70) + "screenshot background.png\n" +
                       editortest::MainPanelButton(87) + Click(244, 100) + Click(244, 160) +
                       close + close;
  // The object: a piece of the strokes; ROTATE step 90 on the slider.
  script += "key F3\nwait 3\n" + Click(155, 141) + MovePointer(60, 90) + "press left\nwait 1\n" +
            "release left\nwait 1\n" + MovePointer(89, 119) + "press left\nwait 1\nrelease left\nwait 3\n" +
            MovePointer(147, 112) + "press left\nwait 1\n" + MovePointer(165, 112) + "release left\nwait 2\n";
  // MULTI: SHRINK, ROTATE, a path from (30, 30) to (280, 170), 10 frames from 1.
  script += Click(153, 175) + Click(124, 77) + Click(187, 90) + Click(124, 112) +
            MovePointer(30, 30) + "press left\nwait 1\n";
  for (int i = 1; i <= 10; ++i) script += MovePointer(30 + 25 * i, 30 + 14 * i);
  script += "release left\nwait 2\nclick left\nwait 3\n" +
            Field(Click(193, 133), "1", 5) + Field(Click(193, 147), "10", 5) +
            Click(187, 169) + "wait 5\n" + close + close;
  // Frames 1 to 10, each on the screen alone.
  for (int i = 1; i <= 10; ++i) {
    if (i > 1) script += "key Right\nwait 3\n";
    script += "screenshot frame" + std::to_string(i) + ".png\n";
  }
  script += editortest::MainPanelButton(editortest::kFlicButtonY) +
            Field(Click(282, 117), "PATHS") + Click(252, 160) +
            "key Enter\nwait 5\nkey Escape\nwait 3\nkey Escape\nwait 3\nkey F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));

  const std::vector<celtest::Picture> frames =
      celtest::DecodedPictures(celtest::ReadFile(dir.File("PATHS.fli")));
  ASSERT_GE(frames.size(), 10u);
  const celtest::PngImage background = Shot(dir.path, "background.png");
  std::vector<int> changed;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const Bytes shown = ShownPicture(frames[static_cast<size_t>(i)].pixels,
                                     frames[static_cast<size_t>(i)].palette);
    EXPECT_EQ(Shot(dir.path, "frame" + std::to_string(i + 1) + ".png").rgb, shown);
    // Each frame is the background with the object somewhere on it.
    int differ = 0;
    for (size_t p = 0; p < shown.size(); p += 3)
      if (shown[p] != background.rgb[p] || shown[p + 1] != background.rgb[p + 1] ||
          shown[p + 2] != background.rgb[p + 2])
        ++differ;
    changed.push_back(differ);
    if (i > 0) {
      EXPECT_NE(frames[static_cast<size_t>(i)].pixels, frames[static_cast<size_t>(i - 1)].pixels);
    }
  }
  // The object shrinks: a 30 x 30 piece, then ever less of it.
  EXPECT_GT(changed[0], 0);
  EXPECT_LE(changed[0], 30 * 30);
  EXPECT_LE(changed[3], 4 * 4);

  // celview shows frame 1 as soon as it starts.
  celtest::WriteText(dir.File("play.txt"), "wait 2\nscreenshot played.png\nkey Escape\n");
  celtest::RunOptions options = celtest::HeadlessRun(CELVIEW_PATH, dir.path, dir.File("play.txt"));
  options.args = {"PATHS.fli"};
  options.timeout_seconds = 60;
  const celtest::RunResult played = celtest::RunProgram(options);
  EXPECT_EQ(played.exit_status, 0) << celtest::Describe(played);
  EXPECT_EQ(Shot(dir.path, "played.png").rgb, ShownPicture(frames[0].pixels, frames[0].palette));
}

}  // namespace
}  // namespace objectstest
