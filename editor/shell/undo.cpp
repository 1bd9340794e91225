// The undo image: the screen as it was before the last change.
#include <algorithm>
#include <cstring>

#include "editor/panels/panel.h"
#include "editor/shell/globals.h"
#include "editor/shell/mouse.h"
#include "editor/shell/shell.h"
#include "platform/graphics.h"

void UndoRoutine() {
  MouseOff();
  ClearPanels();
  getimage(0, 0, 319, 199, image_buffer);
  putimage(0, 0, std::span<const uint8_t>(restore_buffer.get(), kScreenImageBytes),
           COPY_PUT);
  // Swapping the two makes a second undo take the first one back.
  std::memcpy(restore_buffer.get(), image_buffer, kScreenImageBytes);
  if (draw_tool == 8) {
    TextX = static_cast<int16_t>(std::max(0, TextX - (TextToolCharWidth() + 1)));
  }
  RestorePanels();
  MouseOn();
  frame_modified = 1;
}
