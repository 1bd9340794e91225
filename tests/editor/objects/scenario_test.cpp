// celwright itself, headless, with the OBJECT panel: an object cut from
// the first frame of a flic is placed on three frames at three places in
// three write modes, shot from the panel and saved; the saved flic holds
// exactly the pictures the editor showed. The object is also saved, the
// editor reset, and the object loaded back and placed again.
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

// The OBJECT panel at (130, 0): its controls at their middles.
const std::string kGet = Click(155, 141), kPut = Click(186, 141);
const std::string kOvr = Click(153, 156), kUnd = Click(177, 156),
                  kXor = Click(225, 156);
const std::string kFiles = Click(190, 175), kShoot = Click(227, 189),
                  kNext = Click(258, 189), kRotate = Click(243, 56);
// Its FILES panel at (90, 50).
const std::string kFilesName = Click(160, 70), kFilesLoad = Click(130, 97),
                  kFilesSave = Click(130, 110);
const std::string kObjects = "key F3\nwait 3\n";
const std::string kClose = "key Escape\nwait 3\n";

std::string Select(int x0, int y0, int x1, int y1) {
  return MovePointer(x0, y0) + "press left\nwait 1\nrelease left\nwait 1\n" + MovePointer(x1, y1) +
         "press left\nwait 1\nrelease left\nwait 3\n";
}
// PUT moved to (x, y) and dropped there.
std::string PutAt(int x, int y) {
  return kPut + MovePointer(x, y) + MovePointer(x, y) + "click left\nwait 3\n";
}
// A name field: clicked, emptied, typed, ended with Enter.
std::string Field(const std::string& click, const std::string& text) {
  std::string s = click;
  for (int i = 0; i < 9; ++i) s += "key Backspace\nwait 1\n";
  return s + "type " + text + "\nwait 2\nkey Enter\nwait 2\n";
}

Bytes Rect(const Bytes& pixels, int left, int top, int right, int bottom) {
  Bytes r;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) r.push_back(pixels[static_cast<size_t>(y) * 320 + x]);
  return r;
}

// `canvas` with the w x h object's top-left corner at (left, top) in a
// write mode, index 0 of the object transparent, cut off at the edges.
template <typename F>
Bytes Laid(Bytes canvas, const Bytes& object, int w, int h, int left, int top, F mode) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int x = left + c, y = top + r;
      const uint8_t p = object[static_cast<size_t>(r) * w + c];
      if (p == 0 || x < 0 || x >= 320 || y < 0 || y >= 200) continue;
      uint8_t& d = canvas[static_cast<size_t>(y) * 320 + x];
      d = mode(p, d);
    }
  return canvas;
}

TEST(ObjectPanelScenario, AnObjectPlacedOnThreeFramesIsShotAndSavedAsShown) {
  const celtest::TempDir dir;
  const std::vector<celtest::Picture> pictures = {
      celtest::PatternPicture(1), celtest::PatternPicture(2), celtest::PatternPicture(3)};
  celtest::WriteFile(dir.File("pic.fli"), celtest::FlicOfPictures(pictures, 5));

  // 40 x 30 from frame 1; its hook is (20, 15) from its corner.
  std::string script = editortest::kStarted + editortest::LoadFlic("PIC") + kObjects +
                       kGet + Select(40, 30, 79, 59);
  // Frame 1: OVR at (150, 100); frame 2: XOR at (300, 190), cut off;
  // frame 3: UND at (10, 10), cut off. Each canvas is seen with the panel
  // closed, then shot from the panel.
  const std::string places[3] = {kOvr + PutAt(150, 100), kXor + PutAt(300, 190),
                                 kUnd + PutAt(10, 10)};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) script += kNext;
    script += places[i] + kClose + "screenshot frame" + std::to_string(i + 1) + ".png\n" +
              kObjects + kShoot;
  }
  script += kClose + editortest::MainPanelButton(editortest::kFlicButtonY) +
            Field(Click(282, 117), "PLACED") + Click(252, 160) +
            "key Enter\nwait 5\nkey Escape\nwait 3\nkey Escape\nwait 3\nkey F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));

  const Bytes object = Rect(pictures[0].pixels, 40, 30, 79, 59);
  auto ovr = [](uint8_t p, uint8_t) { return p; };
  auto xor_ = [](uint8_t p, uint8_t d) { return static_cast<uint8_t>(p ^ d); };
  auto und = [](uint8_t p, uint8_t d) { return d != 0 ? d : p; };
  const Bytes want[3] = {
      Laid(pictures[0].pixels, object, 40, 30, 130, 85, ovr),
      Laid(pictures[1].pixels, object, 40, 30, 280, 175, xor_),
      Laid(pictures[2].pixels, object, 40, 30, -10, -5, und),
  };
  const std::vector<celtest::Picture> frames =
      celtest::DecodedPictures(celtest::ReadFile(dir.File("PLACED.fli")));
  ASSERT_GE(frames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    ASSERT_NE(want[i], pictures[i].pixels);
    EXPECT_EQ(frames[i].pixels, want[i]);
    // The flic carries one palette, in its first frame.
    EXPECT_EQ(frames[i].palette, pictures[0].palette);
    EXPECT_EQ(Shot(dir.path, "frame" + std::to_string(i + 1) + ".png").rgb,
              ShownPicture(frames[i].pixels, frames[i].palette));
  }
}

TEST(ObjectPanelScenario, ARotatedObjectSavedOnTheFilesPanelComesBackAfterResetAll) {
  const celtest::TempDir dir;
  // A 30 x 20 object cut from two brush strokes turned a quarter (the ROTATE slider's knob moved to
  // 90 degrees), saved as TURNED; RESET ALL; loaded and placed at (100, 80).
  const std::string rotate_knob = MovePointer(147, 112) + "press left\nwait 1\n" + MovePointer(165, 112) +
                                  "release left\nwait 2\n";
  const std::string strokes = MovePointer(190, 95) + "press left\nwait 1\n" + MovePointer(215, 110) +
                              MovePointer(240, 125) + "release left\nwait 2\n" + MovePointer(200, 125) +
                              "press left\nwait 1\n" + MovePointer(225, 95) + "release left\nwait 2\n";
  std::string script = editortest::kStarted + strokes + kObjects + kGet +
                       Select(200, 100, 229, 119) + rotate_knob + kRotate +
                       "screenshot turned.png\n" + kFiles + Field(kFilesName, "TURNED") +
                       kFilesSave + "wait 2\nscreenshot question.png\nkey Enter\nwait 3\n" +
                       kClose + kClose;
  script += editortest::MainPanelButton(editortest::kFlicButtonY) + Click(252, 97 + 80 + 6) +
            "key Enter\nwait 5\nkey Escape\nwait 3\nkey Escape\nwait 3\n";
  script += kObjects + kPut + "wait 3\nscreenshot none.png\nkey Enter\nwait 3\n" + kFiles +
            Field(kFilesName, "TURNED") + kFilesLoad + "wait 3\n" + kClose + PutAt(100, 80) +
            kClose + "screenshot placed.png\nkey F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));

  const Bytes file = celtest::ReadFile(dir.File("TURNED.cwo"));
  ASSERT_GE(file.size(), 16u);
  // The record: an object turned by the slider's angle, 30 x 20 before it.
  const int angle = file[2] | file[3] << 8;
  EXPECT_GT(angle, 0);
  EXPECT_EQ(angle % 5, 0);
  EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 12), (Bytes{30, 0, 20, 0, 30, 0, 20, 0}));
  const int w = (file[12] | file[13] << 8) + 1, h = (file[14] | file[15] << 8) + 1;
  ASSERT_EQ(file.size(), 12u + 8 * ((w + 7) / 8) * h + 6);
  EXPECT_TRUE(editortest::ShowsMessage(Shot(dir.path, "question.png"), "SAVE", "TURNED.cwo ?"));
  // After RESET ALL there is no object, until LOAD; then the file's picture
  // is the object, shown at the corner and placed with its middle at the
  // pointer on the empty canvas.
  EXPECT_TRUE(editortest::ShowsMessage(Shot(dir.path, "none.png"), "OBJECT", "NOT DEFINED"));
  const Bytes turned(file.begin() + 16, file.begin() + 16 + w * h);
  ASSERT_NE(turned, Bytes(turned.size(), 0));
  const Bytes empty(64000, 0);
  const Bytes palette(aa_default_colors, aa_default_colors + kPaletteBytes);
  // The object view left of the panel.
  const Bytes view = ShownPicture(
      Laid(empty, turned, w, h, 0, 0, [](uint8_t p, uint8_t) { return p; }), palette);
  const Bytes shot = Shot(dir.path, "turned.png").rgb;
  ASSERT_EQ(shot.size(), view.size());
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 130; ++x)
      for (int c = 0; c < 3; ++c) {
        const size_t at = (static_cast<size_t>(y) * 320 + x) * 3 + c;
        ASSERT_EQ(shot[at], view[at]) << x << "," << y;
      }
  EXPECT_EQ(Shot(dir.path, "placed.png").rgb,
            ShownPicture(Laid(empty, turned, w, h, 100 - w / 2, 80 - h / 2,
                              [](uint8_t p, uint8_t) { return p; }),
                         palette));
}

}  // namespace
}  // namespace objectstest
