// The main loop: one thread polling the mouse, the clock and the keyboard.
#include <array>
#include <cstring>

#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/globals.h"
#include "editor/shell/mouse.h"
#include "editor/shell/shell.h"
#include "editor/shell/workfiles.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace {

// Drawing tools by draw_tool, each given the pointer (x in driver units);
// null while the tool is not part of the program yet. The fill tool also
// marks the frame modified and gets x halved; the text tool (8) is the
// shell's own.
using ToolRoutine = void (*)(int x, int y);
constexpr std::array<ToolRoutine, 8> kTools = {
    draw_rect,
    draw_circle,
    draw_pixels,
    draw_line,
    draw_ellipse,
    [](int, int) { paint(); },
    [](int x, int y) {
      frame_modified = 1;
      FillSurface1(x / 2, y);
    },
    spray,
};
constexpr int kTextTool = 8;

void RunTool(int x, int y) {
  if (draw_tool == kTextTool) {
    TextToolPlace(x, y);
  } else if (draw_tool >= 0 && draw_tool < static_cast<int>(kTools.size()) &&
             kTools[draw_tool] != nullptr) {
    kTools[draw_tool](x, y);
  }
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
  if (pc::key_waiting()) ProcessKey(GetKey());
  if (buttons == 1) {
    if (draw_tool != kTextTool) {
      MouseOff();
      getimage(0, 0, 319, 199, object_buffer.get());
      MouseOn();
    }
    RunTool(x, y);
    // The snapshot becomes the undo image; the text tool takes none, so the
    // previous gesture's is used again.
    std::memcpy(restore_buffer.get(), object_buffer.get(), kScreenImageBytes);
  } else if (buttons == 2) {
    PrepareForPanel();
    PanelHandler(MainPanel);
  }
}

void MainLoop() {
  for (;;) MainLoopPass();
}
