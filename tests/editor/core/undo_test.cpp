// The undo image: swapping it with the screen, and the pen of the text tool.
#include <algorithm>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/text_cursor.h"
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

// ---- Undo ---------------------------------------------------------------------

class UndoImage : public CoreFixture {};

// getimage copies the whole 320 x 200 screen into restore_buffer as the undo image. Each
// UndoRoutine then swaps screen and undo image, so undoing twice brings back the later screen and
// a third call gives the earlier one again.
TEST_F(UndoImage, UndoTwiceUndoesTheUndo) {
  const Bytes before = Pattern(7), after = Pattern(8);
  PutScreen(before);
  getimage(0, 0, 319, 199, restore_buffer.get());
  PutScreen(after);

  UndoRoutine();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(frame_modified, 1);
  UndoRoutine();
  EXPECT_EQ(Screen(), after);
  UndoRoutine();
  EXPECT_EQ(Screen(), before);
}

// With tool 8 and font 2, TextX steps back 7 (20 to 13); with font 3 it steps back 9 (20 to 11). A
// start of 3 or 7 ends at 0, not below it. Tool 2 leaves 20 as it is.
TEST_F(UndoImage, WithTheTextToolThePenGoesBackOneCharacter) {
  getimage(0, 0, 319, 199, restore_buffer.get());
  struct Case {
    int tool, font, text_x, expected;
  };
  const Case cases[] = {
      {8, 2, 20, 13}, {8, 3, 20, 11}, {8, 2, 3, 0}, {8, 2, 7, 0},
      {2, 2, 20, 20},  // other tools leave the pen alone
  };
  for (const Case& c : cases) {
    draw_tool = static_cast<Tool>(c.tool);
    font_size = static_cast<int16_t>(c.font);
    // TextX is set again for each case, so each case's expected value is measured from its own
    // start and not from the last case's result.
    TextX = static_cast<int16_t>(c.text_x);
    UndoRoutine();
    EXPECT_EQ(TextX, c.expected) << c.tool << " " << c.font << " " << c.text_x;
  }
}

}  // namespace
}  // namespace coretest
