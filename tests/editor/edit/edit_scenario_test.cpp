// celwright itself, headless: the EDIT panel's CUT, COPY, PASTE and UNDO
// with the mouse and keys, the paste buffer file the editor leaves, and the
// messages of a missing or unwritable paste buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/editor_scenario.h"

namespace edittest {
namespace {

namespace fs = std::filesystem;
using editortest::Click;
using editortest::MovePointer;
using editortest::Shot;
using editortest::ShownPicture;
using Bytes = std::vector<uint8_t>;

// The EDIT panel (F7) at (210, 20): its buttons, 50 wide at x 9.
std::string EditButton(int y) { return "key F7\nwait 3\n" + Click(244, 20 + y + 6); }
constexpr int kUndo = 14, kCut = 40, kCopy = 53, kPaste = 66;
const std::string kCloseEdit = "key Escape\nwait 3\n";

// Press at one corner, let go, move to the other, press there.
std::string Select(int x0, int y0, int x1, int y1) {
  return MovePointer(x0, y0) + "press left\nwait 1\nrelease left\nwait 1\n" + MovePointer(x1, y1) +
         "press left\nwait 1\nrelease left\nwait 3\n";
}
// A few brush strokes in the starting colour on the empty canvas.
const std::string kStrokes =
    MovePointer(30, 30) + "press left\nwait 1\n" + MovePointer(200, 150) + MovePointer(250, 40) + MovePointer(20, 180) +
    "release left\nwait 2\n";

Bytes WithZeros(Bytes pixels, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) pixels[static_cast<size_t>(y) * 320 + x] = 0;
  return pixels;
}

// A screenshot whose pixels in the rectangle show colour 0 and the rest as
// in `before`.
Bytes ShotWithZeros(const Bytes& before_rgb, const uint8_t* zero_rgb, int left, int top,
                    int right, int bottom) {
  Bytes out = before_rgb;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      std::copy_n(zero_rgb, 3, out.begin() + (static_cast<size_t>(y) * 320 + x) * 3);
  return out;
}

TEST(EditPanelScenario, CutUndoOnePixelAndEveryCancel) {
  const celtest::TempDir dir;
  const celtest::Picture picture = editortest::WritePictureFlic(dir.path, "pic", 4);
  // Each cancel is followed by a whole selection that only a missed cancel
  // would make: with the panel back, the pointer stays on its left edge,
  // where no button is.
  const std::vector<std::string> cancels = {
      MovePointer(50, 40) + "click right\nwait 3\n",
      MovePointer(50, 40) + "key Escape\nwait 3\n",
      MovePointer(50, 40) + "press left\nwait 1\nrelease left\nwait 1\n" + MovePointer(90, 70) +
          "click right\nwait 3\n",
      MovePointer(50, 40) + "press left\nwait 1\nrelease left\nwait 1\n" + MovePointer(90, 70) +
          "key Escape\nwait 3\n",
  };
  std::string script = editortest::kStarted + editortest::LoadFlic("PIC") + "screenshot before.png\n";
  for (size_t i = 0; i < cancels.size(); ++i)
    script += EditButton(kCut) + cancels[i] + Select(150, 100, 180, 104) + kCloseEdit +
              "screenshot cancel" +
              std::to_string(i) + ".png\n";
  script += EditButton(kCut) + Select(40, 30, 80, 60) + kCloseEdit + "screenshot cut.png\n" +
            EditButton(kUndo) + kCloseEdit + "screenshot undo.png\n" + EditButton(kCut) +
            MovePointer(100, 100) + "press left\nwait 1\nrelease left\nwait 1\npress left\nwait 1\n"
            "release left\nwait 3\n" + kCloseEdit + "screenshot one.png\nkey F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));

  const Bytes before = Shot(dir.path, "before.png").rgb;
  ASSERT_EQ(before, ShownPicture(picture.pixels, picture.palette));
  for (size_t i = 0; i < cancels.size(); ++i)
    EXPECT_EQ(Shot(dir.path, "cancel" + std::to_string(i) + ".png").rgb, before) << i;
  EXPECT_EQ(Shot(dir.path, "cut.png").rgb,
            ShownPicture(WithZeros(picture.pixels, 40, 30, 80, 60), picture.palette));
  EXPECT_EQ(Shot(dir.path, "undo.png").rgb, before);
  EXPECT_EQ(Shot(dir.path, "one.png").rgb,
            ShownPicture(WithZeros(picture.pixels, 100, 100, 100, 100), picture.palette));
}

TEST(EditPanelScenario, WholeScreenCutPastedBackAndAClipAtTheCorner) {
  const celtest::TempDir dir;
  const celtest::Picture picture = editortest::WritePictureFlic(dir.path, "pic", 6);
  const std::string script =
      editortest::kStarted + editortest::LoadFlic("PIC") + "screenshot before.png\n" +
      EditButton(kCut) + Select(0, 0, 319, 199) + kCloseEdit + "screenshot blank.png\n" +
      // The clip comes up over its own place: a click drops it there.
      EditButton(kPaste) + "wait 3\nclick left\nwait 3\n" + kCloseEdit +
      "screenshot pasted.png\n" +
      // 5 x 3 copied, pasted with its centre at (1, 0).
      EditButton(kCopy) + Select(200, 150, 204, 152) + kCloseEdit + EditButton(kPaste) +
      "wait 3\n" + MovePointer(1, 0) + "click left\nwait 3\n" + kCloseEdit + "screenshot corner.png\n";
  // Left running at the end, so that "paste.001" is still there.
  ASSERT_TRUE(editortest::RunEditor(dir.path, script, true));

  const Bytes before = Shot(dir.path, "before.png").rgb;
  EXPECT_EQ(Shot(dir.path, "blank.png").rgb, ShownPicture(Bytes(64000, 0), picture.palette));
  EXPECT_EQ(Shot(dir.path, "pasted.png").rgb, before);

  // The clip's centre pixel (202, 151) at (1, 0): its columns 1-4 of row 1
  // and 2 land on rows 0 and 1 of columns 0-3, index 0 transparent.
  Bytes corner = picture.pixels;
  for (int r = 1; r < 3; ++r)
    for (int c = 1; c < 5; ++c) {
      const uint8_t p = picture.pixels[static_cast<size_t>(150 + r) * 320 + 200 + c];
      if (p != 0) corner[static_cast<size_t>(r - 1) * 320 + c - 1] = p;
    }
  ASSERT_NE(corner, picture.pixels);
  EXPECT_EQ(Shot(dir.path, "corner.png").rgb, ShownPicture(corner, picture.palette));

  // The paste buffer: 8 x 1 x 3 + 6 bytes, the clip's header and pixels,
  // then filler.
  const std::vector<std::string> work = celtest::WorkDirectories(dir.path);
  ASSERT_EQ(work.size(), 1u);
  const Bytes file = celtest::ReadFile(work[0] + "/paste.001");
  ASSERT_EQ(file.size(), 30u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{4, 0, 2, 0}));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(file[4 + static_cast<size_t>(r) * 5 + c],
                picture.pixels[static_cast<size_t>(150 + r) * 320 + 200 + c]);
}

TEST(EditPanelScenario, PasteBeforeAnyCutAndAfterResetAllSaysNotDefined) {
  const celtest::TempDir dir;
  const std::string script =
      editortest::kStarted + EditButton(kPaste) + "wait 3\nscreenshot first.png\nkey Enter\nwait 3\n" +
      kCloseEdit + kStrokes + EditButton(kCopy) + Select(20, 20, 60, 60) + kCloseEdit +
      EditButton(kPaste) + "wait 3\n" + MovePointer(200, 100) + "click left\nwait 3\n" + kCloseEdit +
      "screenshot pasted.png\n" +
      // RESET ALL on the FLIC panel, answered OK, and out.
      editortest::MainPanelButton(editortest::kFlicButtonY) + Click(252, 97 + 80 + 6) +
      "key Enter\nwait 5\nkey Escape\nwait 3\nkey Escape\nwait 3\n" + EditButton(kPaste) +
      "wait 3\nscreenshot reset.png\nkey Enter\nwait 3\n" + kCloseEdit + "key F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));
  EXPECT_TRUE(editortest::ShowsMessage(Shot(dir.path, "first.png"), "PASTE BUFFER", "NOT DEFINED"));
  EXPECT_FALSE(editortest::ShowsMessage(Shot(dir.path, "pasted.png"), "PASTE BUFFER", "NOT DEFINED"));
  EXPECT_TRUE(editortest::ShowsMessage(Shot(dir.path, "reset.png"), "PASTE BUFFER", "NOT DEFINED"));
  // Gone at the end, like every work file.
  EXPECT_TRUE(celtest::WorkDirectories(dir.path).empty());
}

TEST(EditPanelScenario, APasteBufferThatCannotBeWrittenIsReportedAndNothingElseIsLost) {
  const celtest::TempDir dir;
  // The clip of the whole screen makes the only work file larger than a
  // screen's picture and its two size words: a file-size limit between the
  // two fails that write alone, as a full disk would.
  constexpr uint64_t kLimit = 64005;
  const std::string script =
      editortest::kStarted + kStrokes + "screenshot before.png\n" + EditButton(kCut) +
      Select(0, 0, 319, 199) + "wait 3\nscreenshot message.png\nkey Enter\nwait 3\n" +
      kCloseEdit + "screenshot cut.png\n" + EditButton(kUndo) + kCloseEdit +
      "screenshot undo.png\n" + EditButton(kPaste) +
      "wait 3\nscreenshot paste.png\nkey Enter\nwait 3\n" + kCloseEdit + "key F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script, false, kLimit));
  EXPECT_TRUE(editortest::ShowsMessage(Shot(dir.path, "message.png"), "ERROR CREATING", "PASTE BUFFER"));
  // The cut stands and UNDO takes it back.
  const Bytes before = Shot(dir.path, "before.png").rgb;
  const Bytes cut = Shot(dir.path, "cut.png").rgb;
  const uint8_t black[3] = {0, 0, 0};
  EXPECT_EQ(cut, ShotWithZeros(before, black, 0, 0, 319, 199));
  EXPECT_NE(cut, before);
  EXPECT_EQ(Shot(dir.path, "undo.png").rgb, before);
  // Nothing to paste, and nothing left behind by the failed write.
  EXPECT_TRUE(editortest::ShowsMessage(Shot(dir.path, "paste.png"), "PASTE BUFFER", "NOT DEFINED"));
  EXPECT_TRUE(celtest::WorkDirectories(dir.path).empty());
}

}  // namespace
}  // namespace edittest
