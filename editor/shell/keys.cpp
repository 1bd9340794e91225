// Keys of the main loop.
#include <array>
#include <cstdlib>

#include "editor/core/drawing.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/text_cursor.h"
#include "editor/edit/edit_panel.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/objects/object_panel.h"
#include "editor/palette/colorpanel.h"
#include "editor/panels/events.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/shell.h"
#include "editor/tools/tools.h"
#include "platform/machine.h"

namespace {

// What a key does before its routine.
enum class Before {
  // Nothing runs before the routine.
  nothing,
  // PrepareForPanel hides the text cursor and writes a modified scratch frame before a panel takes
  // over the screen.
  panel,   // prepare for a panel
  cursor,  // erase the text cursor
};

// A key code and its routine; crosshair_after puts the crosshair cursor back once the routine
// ends.
struct KeyAction {
  int16_t code;
  Before before;
  void (*routine)();
  bool crosshair_after = false;
};

void RunMainPanel() { PanelHandler(MainPanel); }

// F9 leaves without asking, unlike Escape, which goes through ExitRoutine, and without
// ExitRoutine's GoToDefPath.
[[noreturn]] void QuitAtOnce() {
  Cleanup();
  std::exit(0);
}

// Each code appears once, so the scan in ProcessKey finds at most one entry.
const std::array<KeyAction, 12> kKeyTable = {{
    {pc::kKeyEscape, Before::nothing, ExitRoutine},
    {pc::kKeyF1, Before::panel, RunMainPanel},
    {pc::kKeyF2, Before::cursor, PaletteRoutine},
    {pc::kKeyF3, Before::panel, ObjectsRoutine},
    {pc::kKeyF4, Before::panel, PlayRoutine},
    {pc::kKeyF5, Before::cursor, ShootRoutine},
    {pc::kKeyF6, Before::cursor, ToolsRoutine},
    {pc::kKeyF7, Before::cursor, EditRoutine},
    {pc::kKeyF8, Before::cursor, GetColorRoutine, true},
    {pc::kKeyF9, Before::nothing, QuitAtOnce},
    {pc::kKeyLeft, Before::nothing, MainPrevRoutine},
    {pc::kKeyRight, Before::nothing, MainNextRoutine},
}};

}  // namespace

// The first entry matching the key runs and the search ends; an unmatched key matters only with
// the text tool, and then only if it is printable ASCII from 32 to 126.
void ProcessKey(int16_t key) {
  for (const KeyAction& action : kKeyTable) {
    if (action.code != key) continue;
    if (action.before == Before::panel) {
      PrepareForPanel();
    } else if (action.before == Before::cursor) {
      MouseOff();
      EraseCursor();
      MouseOn();
    }
    action.routine();
    if (action.crosshair_after) CrosshairCursor();
    return;
  }
  if (draw_tool == kTextTool && key >= 32 && key <= 126) TextToolType(key);
}
