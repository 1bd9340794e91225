// Each tool's gesture, started from the main loop, is taken back by undo,
// and a second undo brings it back again.

#include <string>
#include <vector>

#include "editor/core/undo.h"
#include "editor/shell/shell.h"
#include "tests/editor/tools/fixture.h"

namespace toolstest {
namespace {

using MainLoopUndo = ToolFixture;

// Each case selects a tool and its fill, places the mouse with the left button down, scripts the
// rest of the gesture, and runs one pass of the main loop.
TEST_F(MainLoopUndo, EveryGestureFromTheMainLoopIsTakenBack) {
  struct Case {
    const char* name;
    int tool;
    int fill;
    int x, y;  // where the left button goes down
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"rect", 0, 0, 50, 60, {"move 90 100", "release left", "click left"}},
      {"filled circle", 1, 1, 100, 100, {"move 130 110", "release left", "click left"}},
      {"brush", 2, 0, 10, 10, {"move 40 30", "move 80 20", "release left"}},
      {"line", 3, 0, 20, 150,
       {"release left", "move 200 180", "click left", "move 250 120", "click right"}},
      {"ellipse", 4, 0, 160, 100, {"move 200 130", "release left", "click left"}},
      {"wipe", 5, 0, 5, 5, {"release left"}},
      {"fill", 6, 0, 5, 5, {"release left"}},
      {"spray", 7, 0, 160, 100, {"wait 3", "release left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (pc::key_waiting()) pc::read_key();
    PutScreen(Pattern());
    draw_tool = static_cast<Tool>(c.tool);
    fill_flag = static_cast<int16_t>(c.fill);
    pc::headless::set_mouse(c.x, c.y, 1);
    Script(c.lines);
    MainLoopPass();
    const Canvas drawn = Screen();
    // The gesture must change the screen, or the undo checks below would prove nothing.
    ASSERT_NE(drawn, Pattern());
    UndoRoutine();
    EXPECT_EQ(Screen(), Pattern());
    EXPECT_EQ(frame_modified, 1);
    // A second undo toggles back to the drawn screen rather than stacking a further step.
    UndoRoutine();
    EXPECT_EQ(Screen(), drawn);
  }
}

}  // namespace
}  // namespace toolstest
