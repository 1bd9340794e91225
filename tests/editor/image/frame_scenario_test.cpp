// celwright itself, headless: the FRAME panel's buttons on a loaded
// picture, each taken back by UNDO, the pixel-unit slider at its ends,
// INSERT and DELETE on their buttons, and a PCX picture loaded and saved
// through the PCX panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/image/transforms.h"
#include "tests/support/editor_scenario.h"
#include "tests/support/pcx_writer.h"

namespace imagetest {
namespace {

using editortest::Click;
using editortest::ShownPicture;
using Bytes = std::vector<uint8_t>;

// The FRAME panel's buttons: the panel at (210, 15), buttons 50 wide at
// x 9 within it.
std::string FrameButton(int y) {
  return editortest::MainPanelButton(editortest::kFrameButtonY) + Click(244, 15 + y + 6);
}
constexpr int kBMap = 14, kLMirror = 27, kRMirror = 40, kPixelate = 53, kSkew = 66,
              kHFlip = 79, kVFlip = 92, kInsert = 107, kDelete = 120, kPcx = 135;
// Out of the FRAME panel and the main panel.
const std::string kClosePanels = "key Escape\nwait 3\nkey Escape\nwait 3\n";
// UNDO on the EDIT panel (F7), and out of it.
const std::string kUndo = "key F7\nwait 3\n" + Click(244, 20 + 14 + 6) + "key Escape\nwait 3\n";

using Effect = std::function<void(ConstCanvasPixels, CanvasPixels)>;

Bytes Apply(const Bytes& in, const Effect& effect) {
  Bytes out(in.size());
  effect(ConstCanvasPixels(in.data(), kCanvasPixels), CanvasPixels(out.data(), kCanvasPixels));
  return out;
}

Effect InPlace(void (*f)(CanvasPixels)) {
  return [f](ConstCanvasPixels s, CanvasPixels d) {
    std::copy(s.begin(), s.end(), d.begin());
    f(d);
  };
}

Effect Flip(bool vertical) {
  return [vertical](ConstCanvasPixels s, CanvasPixels d) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        d[static_cast<size_t>(y) * 320 + x] =
            vertical ? s[static_cast<size_t>(199 - y) * 320 + x] : s[static_cast<size_t>(y) * 320 + 319 - x];
  };
}

TEST(FramePanelScenario, EveryEffectThenUndoGivesTheCanvasBack) {
  const celtest::TempDir dir;
  const celtest::Picture picture = editortest::WritePictureFlic(dir.path, "pic", 3);
  struct Case {
    const char* name;
    int button;
    std::string keys;  // what the effect reads while it runs
    Effect effect;
  };
  const std::vector<Case> cases = {
      {"bmap", kBMap, "", BallMap},
      {"lmirror", kLMirror, "", InPlace(MirrorLeftPicture)},
      {"rmirror", kRMirror, "", InPlace(MirrorRightPicture)},
      {"pixelate", kPixelate, "",
       [](ConstCanvasPixels s, CanvasPixels d) { PixelatePicture(s, d, 2); }},
      {"skew", kSkew, "key Right\nwait 1\nkey Right\nwait 1\nkey Right\nwait 1\nkey Enter\nwait 3\n",
       [](ConstCanvasPixels s, CanvasPixels d) { SkewPicture(s, d, 4); }},
      {"hflip", kHFlip, "", Flip(false)},
      {"vflip", kVFlip, "", Flip(true)},
  };
  std::string script = editortest::kStarted + editortest::LoadFlic("PIC") + "screenshot before.png\n";
  for (const Case& c : cases)
    script += FrameButton(c.button) + "wait 3\n" + c.keys + kClosePanels + "screenshot " +
              c.name + ".png\n" + kUndo + "screenshot " + c.name + "_undo.png\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script + "key F9\n"));

  const auto before = editortest::Shot(dir.path, "before.png");
  ASSERT_EQ(before.rgb, ShownPicture(picture.pixels, picture.palette)) << "the picture is loaded";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes expected = Apply(picture.pixels, c.effect);
    ASSERT_NE(expected, picture.pixels);
    EXPECT_EQ(editortest::Shot(dir.path, std::string(c.name) + ".png").rgb,
              ShownPicture(expected, picture.palette));
    EXPECT_EQ(editortest::Shot(dir.path, std::string(c.name) + "_undo.png").rgb, before.rgb);
  }
}

// The slider's knob: at (4, 154) in the panel, 50 wide, radius 4, value
// (unit - 1) of 49.
int KnobX(int unit) { return 210 + 4 + 4 + 50 * (unit - 1) / 49; }
constexpr int kKnobY = 15 + 154 + 4;

std::string DragKnob(int unit, int to_x) {
  return "move " + std::to_string(KnobX(unit)) + " " + std::to_string(kKnobY) +
         "\npress left\nwait 1\nmove " + std::to_string(to_x) + " " + std::to_string(kKnobY) +
         "\nwait 1\nrelease left\nwait 2\n";
}

TEST(FramePanelScenario, TheSliderEndsGivePixelUnitsOfOneAndFifty) {
  const celtest::TempDir dir;
  const celtest::Picture picture = editortest::WritePictureFlic(dir.path, "pic", 5);
  // Each drag goes well past the end; PXLTE then, and out.
  const std::string script =
      editortest::kStarted + editortest::LoadFlic("PIC") + "screenshot before.png\n" +
      editortest::MainPanelButton(editortest::kFrameButtonY) + DragKnob(2, 150) +
      Click(244, 15 + kPixelate + 6) + kClosePanels + "screenshot unit1.png\n" +
      editortest::MainPanelButton(editortest::kFrameButtonY) + DragKnob(1, 310) +
      Click(244, 15 + kPixelate + 6) + kClosePanels + "screenshot unit50.png\nkey F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));
  const auto before = editortest::Shot(dir.path, "before.png");
  EXPECT_EQ(editortest::Shot(dir.path, "unit1.png").rgb, before.rgb);
  const Bytes squares = Apply(picture.pixels, [](ConstCanvasPixels s, CanvasPixels d) {
    PixelatePicture(s, d, 50);
  });
  EXPECT_EQ(editortest::Shot(dir.path, "unit50.png").rgb, ShownPicture(squares, picture.palette));
}

TEST(FramePanelScenario, InsertAndDeleteAreOnTheirButtons) {
  const celtest::TempDir dir;
  const celtest::Picture picture = editortest::WritePictureFlic(dir.path, "pic", 7);
  const std::string script =
      editortest::kStarted + editortest::LoadFlic("PIC") + "screenshot before.png\n" +
      // INSERT before frame 1: a new black frame 1 (the after-shoot mode
      // is NONE).
      FrameButton(kInsert) + "wait 5\n" + kClosePanels + "screenshot inserted.png\n" +
      // DELETE it, answering its question: the picture is frame 1 again.
      FrameButton(kDelete) + "wait 3\nscreenshot question.png\nkey Enter\nwait 5\n" +
      kClosePanels + "screenshot deleted.png\nkey F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));
  EXPECT_EQ(editortest::Shot(dir.path, "inserted.png").rgb,
            ShownPicture(Bytes(64000, 0), picture.palette));
  EXPECT_EQ(editortest::Shot(dir.path, "deleted.png").rgb,
            editortest::Shot(dir.path, "before.png").rgb);
  EXPECT_NE(editortest::Shot(dir.path, "question.png").rgb,
            editortest::Shot(dir.path, "inserted.png").rgb);
}

// PCX opens the PCX panel at (155, 91): its field at (9, 14), BROWSE,
// LOAD PCX and SAVE PCX at y 27, 40, 53, 63 wide from x 9.
constexpr int kPcxButtonX = 155 + 9 + 31;
std::string PcxButton(int y) { return Click(kPcxButtonX, 91 + y + 6); }
// Out of the PCX panel, the FRAME panel and the main panel.
const std::string kClosePcx = "key Escape\nwait 3\n" + kClosePanels;

// A picture from another directory, chosen with BROWSE, larger than the
// screen: loaded reduced with its palette; then the canvas saved as a PCX
// into the directory browsed.
TEST(FramePanelScenario, PcxLoadsAPictureFromAnotherDirectoryAndSavesTheCanvas) {
  const celtest::TempDir dir;
  std::filesystem::create_directory(dir.path + "/pics");
  const celtest::PcxPicture sun = celtest::PcxPattern(640, 400, 3);
  celtest::WriteFile(dir.path + "/pics/SUN.PCX", celtest::WritePcx(sun));
  // The browse list's second row (y 45-52): "[pics]" beside "..", then
  // SUN.PCX inside pics; a click highlights, a second one opens or
  // chooses.
  const std::string second_row = Click(120, 48) + Click(120, 48);
  std::string script = editortest::kStarted + FrameButton(kPcx) + "wait 3\n" +
                       "screenshot pcx_panel.png\n" + PcxButton(27) + second_row +
                       second_row + PcxButton(40) + "wait 3\nscreenshot question.png\n" +
                       "key Enter\nwait 5\nscreenshot loaded_panel.png\n" + kClosePcx +
                       "screenshot loaded.png\n";
  // SAVE PCX as OUT.
  script += FrameButton(kPcx) + "wait 3\n" + Click(215, 110);
  for (int i = 0; i < 9; ++i) script += "key Backspace\nwait 1\n";
  script += "type OUT\nwait 1\nkey Enter\nwait 2\n" + PcxButton(53) +
            "wait 3\nkey Enter\nwait 5\n" + kClosePcx + "key F9\n";
  ASSERT_TRUE(editortest::RunEditor(dir.path, script));

  EXPECT_NE(editortest::Shot(dir.path, "pcx_panel.png").rgb,
            editortest::Shot(dir.path, "question.png").rgb);
  EXPECT_TRUE(editortest::ShowsMessage(editortest::Shot(dir.path, "question.png"),
                                       "SELECTED IMAGE", "WILL BE REDUCED"));
  Bytes palette(sun.palette);
  for (uint8_t& c : palette) c >>= 2;
  const Bytes reduced = celtest::ReducedPcx(sun, 2, 2);
  EXPECT_EQ(editortest::Shot(dir.path, "loaded.png").rgb, ShownPicture(reduced, palette));
  const Bytes saved = celtest::ReadFile(dir.path + "/pics/OUT.PCX");
  ASSERT_EQ(saved.size() > 769u ? saved[saved.size() - 769] : 0, 12);
  EXPECT_EQ(celtest::DecodePcxRows(saved, 200), reduced);
  EXPECT_EQ(Bytes(saved.end() - 768, saved.end()), sun.palette);
}

}  // namespace
}  // namespace imagetest
