// The palette grid: its picture, the cell under a point, the keys, the
// forward colours, pick up and drop, and the dropper, driven by scripted
// keys and clicks through the panel handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/editor/palette/fixture.h"

namespace palettetest {
namespace {

using Grid = PaletteFixture;

// Screen point in the middle of cell i.
std::string AtCell(int i) {
  const CellBox c = CellOf(i);
  return "move " + std::to_string(c.x1 + 5) + " " + std::to_string(c.y1 + 5);
}

// The forward mark: dots of two colours round the inside of the cell.
bool HasForwardMark(const celtest::PngImage& image, int i) {
  if (image.width != 320) return false;
  const uint32_t a = celtest::ShownColour(aa_colors, SliderColors[1]);
  const uint32_t b = celtest::ShownColour(aa_colors, SliderColors[3]);
  const CellBox c = CellOf(i);
  int seen_a = 0, seen_b = 0;
  for (int y = c.y1 + 1; y < c.y2; ++y)
    for (int x = c.x1 + 1; x < c.x2; ++x)
      if (x == c.x1 + 1 || x == c.x2 - 1 || y == c.y1 + 1 || y == c.y2 - 1) {
        seen_a += image.At(x, y) == a;
        seen_b += image.At(x, y) == b;
      }
  return seen_a > 0 && seen_b > 0;
}

std::vector<uint8_t> ForwardList() {
  return {forward_colors.begin(), forward_colors.begin() + forward_count};
}

TEST(GridPicture, EachCellHasItsOutlineIn253AndItsInsideInItsOwnColour) {
  const Bytes file = editortest::ReadWholeFile(BuiltGridPicture());
  ASSERT_EQ(file.size(), 4u + 320 * 80);
  int wrong = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 320; ++x) {
      const int i = x / 10 + (y / 10) * 32;
      const bool edge = x % 10 == 0 || x % 10 == 9 || y % 10 == 0 ||
                        y % 10 == 9;
      wrong += file[4 + y * 320 + x] != (edge ? 253 : i);
    }
  EXPECT_EQ(wrong, 0);
}

TEST(GridPicture, PointsOnTheLeftAndTopOutlinesBelongToTheCellBefore) {
  struct Case {
    int x, y, index;
  };
  const Case cases[] = {
      {0, 120, 0},   {10, 125, 0},     {11, 125, 1},     {9, 130, 0},
      {5, 131, 32},  {319, 199, 255},  {310, 199, 254},  {311, 191, 255}, {311, 190, 223},
      {150, 160, 110},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pos2pal(c.x, c.y), c.index) << c.x << ", " << c.y;
  // Every inside pixel of every cell names its own cell.
  int wrong = 0;
  for (int i = 0; i < 256; ++i) {
    const CellBox c = CellOf(i);
    for (int y = c.y1 + 1; y < c.y2; ++y)
      for (int x = c.x1 + 1; x < c.x2; ++x) wrong += pos2pal(x, y) != i;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Grid, ShowsThePictureWithTheCurrentCellMarkedAndPutsTheCanvasBack) {
  OpenGrid({ShotLine("grid.png")});
  const celtest::PngImage shot = Shot("grid.png");
  EXPECT_TRUE(ShotOutlineIs(shot, crnt_color, SliderColors[0]));
  EXPECT_TRUE(ShotInsideIs(shot, crnt_color, crnt_color));
  for (int i : {0, 59, 61, 200, 255}) {
    EXPECT_TRUE(ShotOutlineIs(shot, i, 253)) << i;
    EXPECT_TRUE(ShotInsideIs(shot, i, i)) << i;
  }
  EXPECT_EQ(palette_shown, 0);
  EXPECT_EQ(std::count(pc::vram, pc::vram + pc::kScreenBytes, 0),
            pc::kScreenBytes);
}

TEST_F(Grid, ArrowKeysWrapWithinTheColumnAndThroughThePalette) {
  struct Case {
    int from;
    const char* key;
    int to;
  };
  const Case cases[] = {
      {5, "Up", 229},   {229, "Down", 5}, {0, "Left", 255}, {255, "Right", 0},
      {40, "Up", 8},    {40, "Down", 72}, {32, "Left", 31}, {31, "Right", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.from));
    crnt_color = static_cast<int16_t>(c.from);
    OpenGrid({std::string("key ") + c.key, ShotLine("moved.png")});
    EXPECT_EQ(crnt_color, c.to);
    // The mark went with it; the old cell has its plain outline again.
    const celtest::PngImage shot = Shot("moved.png");
    EXPECT_TRUE(ShotOutlineIs(shot, c.to, SliderColors[0]));
    EXPECT_TRUE(ShotOutlineIs(shot, c.from, 253));
  }
}

TEST_F(Grid, AClickSelectsACellAndAClickOnTheCurrentCellOpensTheEditor) {
  // 61 is chosen; clicking it again opens the editor, where the red
  // slider's knob (red 63 here) is dragged down by 5.
  SetEntry(61, {63, 20, 20});
  crnt_color = 60;
  OpenGrid({AtCell(61), "click left", ShotLine("chosen.png"), AtCell(61),
        "click left", ShotLine("editor.png"), "move 104 81", "press left",
        "move 99 81", "release left", "key Escape"});
  EXPECT_EQ(crnt_color, 61);
  EXPECT_EQ(Entry(aa_colors, 61), (Rgb{58, 20, 20}));
  EXPECT_EQ(pc::get_dac(61), (std::array<uint8_t, 3>{58, 20, 20}));
  const celtest::PngImage chosen = Shot("chosen.png");
  EXPECT_TRUE(ShotOutlineIs(chosen, 61, SliderColors[0]));
  EXPECT_TRUE(ShotOutlineIs(chosen, 60, 253));
  // The first click opened nothing over the canvas; the second did.
  EXPECT_EQ(chosen.At(20, 80), 0u);
  const uint8_t before_drag[3] = {63, 20, 20};
  EXPECT_EQ(Shot("editor.png").At(20, 80),
            celtest::ShownColour(before_drag, 0));
}

TEST_F(Grid, EnterOpensTheEditorOnTheCurrentColour) {
  crnt_color = 100;
  OpenGrid({"key Enter", ShotLine("editor.png"), "key Escape"});
  // The swatch is drawn in the current colour.
  EXPECT_EQ(Shot("editor.png").At(20, 80),
            celtest::ShownColour(aa_colors, 100));
  EXPECT_EQ(palette_shown, 0);
}

TEST_F(Grid, FTwiceLeavesTheListAsItWasAndTakesTheMarkAway) {
  crnt_color = 60;
  OpenGrid({"key f", ShotLine("once.png"), "key F", ShotLine("twice.png")});
  EXPECT_EQ(forward_count, 0);
  EXPECT_TRUE(HasForwardMark(Shot("once.png"), 60));
  EXPECT_TRUE(ShotInsideIs(Shot("twice.png"), 60, 60));
}

TEST_F(Grid, RemovingAForwardColourInTheMiddleKeepsTheOrderOfTheRest) {
  crnt_color = 60;
  OpenGrid({"key f", "key Right", "key f", "key Right", "key f", "key Left",
        "key f"});
  EXPECT_EQ(ForwardList(), (std::vector<uint8_t>{60, 62}));
  EXPECT_EQ(IsForward(60), 1);
  EXPECT_EQ(IsForward(62 + 256), 1);  // the low byte counts
  EXPECT_EQ(IsForward(61), 0);
  // The marks of the list come back when the grid opens again; C clears
  // them.
  OpenGrid({ShotLine("again.png"), "key c", ShotLine("cleared.png")});
  EXPECT_EQ(forward_count, 0);
  const celtest::PngImage again = Shot("again.png");
  EXPECT_TRUE(HasForwardMark(again, 60));
  EXPECT_TRUE(HasForwardMark(again, 62));
  EXPECT_FALSE(HasForwardMark(again, 61));
  const celtest::PngImage cleared = Shot("cleared.png");
  EXPECT_TRUE(ShotInsideIs(cleared, 60, 60));
  EXPECT_TRUE(ShotInsideIs(cleared, 62, 62));
}

TEST_F(Grid, AHundredForwardColoursAreTheMost) {
  for (int i = 0; i < kMaxForward; ++i) ASSERT_TRUE(AddForward(i));
  crnt_color = 150;
  OpenGrid({"key f", "key Enter"});  // Enter answers the message
  EXPECT_EQ(MsgString1, "MAXIMUM OF 100");
  EXPECT_EQ(MsgString2, "FORWARD COLORS");
  EXPECT_EQ(forward_count, kMaxForward);
  EXPECT_EQ(IsForward(150), 0);
  // A listed colour still comes out.
  MsgString1.clear();
  crnt_color = 50;
  OpenGrid({"key f"});
  EXPECT_EQ(MsgString1, "");
  EXPECT_EQ(forward_count, kMaxForward - 1);
  EXPECT_EQ(forward_colors[50], 51);
  EXPECT_EQ(forward_colors[98], 99);
}

TEST_F(Grid, ADropNeedsAPickUpInTheSameOpening) {
  crnt_color = 60;
  const Rgb sixty = Entry(aa_colors, 60);
  const Rgb seventy = Entry(aa_colors, 70);
  ASSERT_NE(sixty, seventy);
  OpenGrid({"key p"});
  // Next opening: D first is refused even though P came before.
  crnt_color = 70;
  OpenGrid({"key d", "key Enter"});
  EXPECT_EQ(MsgString1, "YOU MUST FIRST");
  EXPECT_EQ(MsgString2, "PICK UP A COLOR");
  EXPECT_EQ(Entry(aa_colors, 70), seventy);
  // P on 60, then D on 70 copies the colour, into the register too; the
  // editor's values stay those of 60, and the frame counts as unchanged.
  crnt_color = 60;
  MsgString1.clear();
  OpenGrid({"key P", AtCell(70), "click left", "key D"});
  EXPECT_EQ(MsgString1, "");
  EXPECT_EQ(crnt_color, 70);
  EXPECT_EQ(Entry(aa_colors, 70), sixty);
  EXPECT_EQ(pc::get_dac(70), (std::array<uint8_t, 3>{sixty[0], sixty[1],
                                                     sixty[2]}));
  EXPECT_EQ((Rgb{static_cast<uint8_t>(RedVal), static_cast<uint8_t>(GreenVal),
                 static_cast<uint8_t>(BlueVal)}),
            seventy);
  EXPECT_EQ(frame_modified, 0);
}

TEST_F(Grid, RightButtonClosesTheGrid) {
  crnt_color = 60;
  OpenGrid({"click right", "key Right"});
  // The key came after the grid had closed.
  EXPECT_EQ(crnt_color, 60);
  EXPECT_EQ(palette_shown, 0);
}

// ---- The dropper --------------------------------------------------------------

class Dropper : public PaletteFixture {
 protected:
  void SetUp() override {
    PaletteFixture::SetUp();
    for (int x = 0; x < 160; ++x) pc::vram[50 * 320 + x] = 77;
    crnt_color = 60;
  }
};

TEST_F(Dropper, ALeftClickTakesThePixelsColour) {
  Input({"move 30 50", "click left"});
  GetColorRoutine();
  EXPECT_EQ(crnt_color, 77);
}

TEST_F(Dropper, EscapeOrTheRightButtonLeavesTheColour) {
  for (const char* cancel : {"key Escape", "click right"}) {
    SCOPED_TRACE(cancel);
    // The pointer is over a pixel of another colour all the time.
    Input({"move 30 50", cancel, "click left"});
    GetColorRoutine();
    EXPECT_EQ(crnt_color, 60);
  }
}

TEST_F(Dropper, TheColourPanelShowsThePickedColourWhenItComesBack) {
  // GET on the COLORS panel: the panel goes, the dropper picks, the panel
  // comes back and loads the editor's values from the new colour.
  Input(Join({Press(ColorPanel, "GET"), {"move 30 50", "click left",
                                         "key Escape"}}));
  ColorRoutine();
  EXPECT_EQ(crnt_color, 77);
  const Rgb picked = Entry(aa_colors, 77);
  EXPECT_EQ(RedVal, picked[0]);
  EXPECT_EQ(GreenVal, picked[1]);
  EXPECT_EQ(BlueVal, picked[2]);
  EXPECT_EQ(RedSlider->value, picked[0]);
}

}  // namespace
}  // namespace palettetest
