// The text tool: placing the pen, typing at it, and the blinking cursor.
#include <algorithm>

#include "editor/core/timers.h"
#include "editor/core/undo.h"
#include "editor/frames/flicfiles.h"
#include "editor/panels/colors.h"
#include "editor/shell/command_panels.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "tests/editor/core/fixture.h"

namespace coretest {
namespace {

// Pixels of glyph `g` of the small (6 x 6) or large (8 x 8) font at (x, y)
// in `colour` over `background`, compared with the screen. Also checks
// that nothing outside the cell changed from `background`.
::testing::AssertionResult ShowsOnlyGlyph(const Bytes& background, int x,
                                          int y, char code, int colour,
                                          bool large) {
  const int size = large ? 8 : 6;
  Bytes expected = background;
  for (int r = 0; r < size; ++r)
    for (int k = 0; k < size; ++k) {
      const int row = large ? large_font[code - 33][r]
                            : small_font[code - 33][r];
      if (row & (1 << (size - 1 - k)))
        expected[(y + r) * pc::kScreenWidth + x + k] =
            static_cast<uint8_t>(colour);
    }
  for (int i = 0; i < pc::kScreenBytes; ++i)
    if (pc::vram[i] != expected[i])
      return ::testing::AssertionFailure()
             << "pixel (" << i % 320 << ", " << i / 320 << ") is "
             << int(pc::vram[i]) << ", expected " << int(expected[i]);
  return ::testing::AssertionSuccess();
}

class TextTool : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    draw_tool = kTextTool;
    crnt_color = 60;
  }
};

TEST_F(TextTool, PlacingPutsThePenAboveThePointerWithinTheScreen) {
  struct Case {
    int font, x, y;  // x in driver units
    int text_x, text_y;
  };
  const Case cases[] = {
      {2, 200, 50, 100, 45},  // bottom row of the cell on the pointer
      {3, 200, 50, 100, 43},
      {2, 639, 0, 314, 0},    // right edge: the whole cell stays on screen
      {3, 639, 3, 312, 0},
      {2, 1, 199, 0, 194},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.font << " " << c.x << "," << c.y);
    font_size = static_cast<int16_t>(c.font);
    TextToolPlace(c.x, c.y);
    EXPECT_EQ(TextX, c.text_x);
    EXPECT_EQ(TextY, c.text_y);
    EXPECT_TRUE(TextCursorShown());
  }
}

TEST_F(TextTool, TypingDrawsAtThePenAndMovesIt) {
  const Bytes background = Pattern(2);
  PutScreen(background);
  TextToolPlace(200, 50);
  // The cursor: a line under the cell, w + 1 long, in the drawing colour.
  for (int x = 100; x < 107; ++x) EXPECT_EQ(pc::vram[50 * 320 + x], 60);
  EXPECT_NE(pc::vram[50 * 320 + 107], 60);

  ProcessKey('A');
  EXPECT_EQ(TextX, 107);
  EXPECT_FALSE(TextCursorShown());
  EXPECT_TRUE(ShowsOnlyGlyph(background, 100, 45, 'A', 60, false));
  EXPECT_EQ(frame_modified, 1);
  // The screen before the character is the undo image.
  EXPECT_TRUE(std::equal(background.begin(), background.end(),
                         restore_buffer.get() + 4));

  // A space moves the pen without drawing.
  const Bytes with_a = Screen();
  ProcessKey(' ');
  EXPECT_EQ(TextX, 114);
  EXPECT_EQ(Screen(), with_a);
}

TEST_F(TextTool, LowerCaseInTheLargeFontHasItsOwnGlyphs) {
  font_size = 3;
  const Bytes before = Screen();
  TextToolPlace(20, 20);
  ProcessKey('g');
  EXPECT_EQ(TextX, 10 + 9);
  EXPECT_TRUE(ShowsOnlyGlyph(before, 10, 13, 'g', 60, true));
}

TEST_F(TextTool, ACharacterEndingPastColumn319IsRefused) {
  struct Case {
    int font, text_x;
    bool typed;
  };
  const Case cases[] = {{2, 313, true}, {2, 314, false},
                        {3, 311, true}, {3, 312, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.font << " at " << c.text_x);
    font_size = static_cast<int16_t>(c.font);
    std::memset(pc::vram, 0, pc::kScreenBytes);
    frame_modified = 0;
    TextX = static_cast<int16_t>(c.text_x);
    TextY = 100;
    TextToolType('W');
    const int w = c.font == 2 ? 6 : 8;
    EXPECT_EQ(TextX, c.typed ? c.text_x + w + 1 : c.text_x);
    EXPECT_EQ(frame_modified, c.typed ? 1 : 0);
    EXPECT_EQ(Screen() == Bytes(pc::kScreenBytes, 0), !c.typed);
  }
}

TEST_F(TextTool, KeysTypeOnlyWithTheTextToolSelected) {
  draw_tool = kBrushTool;
  TextX = 10;
  TextY = 10;
  ProcessKey('A');
  EXPECT_EQ(TextX, 10);
  EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
  EXPECT_EQ(frame_modified, 0);
}

TEST_F(TextTool, TheCursorBlinksEveryNineTicksAndErasesCleanly) {
  const Bytes background = Pattern(4);
  PutScreen(background);
  TextToolPlace(100, 100);
  const Bytes with_cursor = Screen();
  EXPECT_NE(with_cursor, background);
  EXPECT_EQ(CursorTimeElapsed(), 0);
  TextCursor();  // too early: nothing
  EXPECT_EQ(Screen(), with_cursor);

  // Whatever the phase, the blinks alternate between the two pictures.
  std::vector<Bytes> states;
  for (int i = 0; i < 4; ++i) {
    pc::headless::advance_clock(9 * 256);
    ASSERT_EQ(CursorTimeElapsed(), 1);
    TextCursor();
    EXPECT_EQ(CursorTimeElapsed(), 0);
    states.push_back(Screen());
    EXPECT_TRUE(states.back() == background || states.back() == with_cursor);
  }
  EXPECT_NE(states[0], states[1]);
  EXPECT_EQ(states[0], states[2]);
  EXPECT_EQ(states[1], states[3]);
}

}  // namespace
}  // namespace coretest
