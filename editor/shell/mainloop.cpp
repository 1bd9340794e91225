// The main loop: one thread polling the mouse, the clock and the keyboard.
#include <array>
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/text_cursor.h"
#include "editor/core/workfiles.h"
#include "editor/frames/framestore.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/shell.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace {

// Drawing tools by draw_tool, each given the pointer (x in driver units).
// The fill tool also marks the frame modified and gets x halved.
using ToolRoutine = void (*)(int x, int y);
constexpr std::array<ToolRoutine, kToolCount> kTools = {
    draw_rect,     // kRectTool
    draw_circle,   // kCircleTool
    draw_pixels,   // kBrushTool
    draw_line,     // kLineTool
    draw_ellipse,  // kEllipseTool
    [](int, int) { paint(); },  // kWipeTool
    [](int x, int y) {          // kFillTool
      frame_modified = 1;
      FillSurface1(x / 2, y);
    },
    spray,          // kSprayTool
    TextToolPlace,  // kTextTool
};

void RunTool(int x, int y) {
  if (draw_tool >= 0 && draw_tool < kToolCount) kTools[draw_tool](x, y);
}

}  // namespace

void PrepareForPanel() {
  MouseOff();
  EraseCursor();
  if (crnt_frame == fliheader.frame_count + 1 && frame_modified &&
      WriteScratchBuffer() != kWorkOk) {
    // The painting would be lost on the next move between frames.
    MouseOn();
    MessagePanel("ERROR WRITING", "SCRATCH BUFFER");
    MouseOff();
  }
  MouseOn();
}

void MainLoopPass() {
  int x = 0, y = 0;
  const int buttons = MouseStat(x, y);
  FlashFrame();
  if (draw_tool == kTextTool) TextCursor();
  if (pc::key_waiting()) {
    const int16_t key = GetKey();
    if (!WindowClosing()) ProcessKey(key);
  }
  if (buttons == kLeftButton) {
    if (draw_tool != kTextTool) {
      MouseOff();
      getimage(0, 0, 319, 199, object_buffer.get());
      MouseOn();
    }
    RunTool(x, y);
    // The snapshot becomes the undo image; the text tool takes none, so the
    // previous gesture's is used again.
    std::memcpy(restore_buffer.get(), object_buffer.get(), kScreenImageBytes);
  } else if (buttons == kRightButton) {
    PrepareForPanel();
    PanelHandler(MainPanel);
  }
  // The window was closed, here or in a panel that has ended since.
  if (WindowClosing()) {
    ClearWindowClose();
    PrepareForPanel();
    ExitRoutine();
  }
}

void MainLoop() {
  for (;;) MainLoopPass();
}
