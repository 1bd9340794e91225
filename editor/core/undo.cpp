/*
 * Swaps the screen with the undo image. The screen goes into image_buffer, the undo image is
 * drawn, and image_buffer is copied back as the new undo image. Panels are cleared first, so they
 * are not saved into it, and are put back afterwards.
 */
#include "editor/core/undo.h"

#include <algorithm>
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/core/text_cursor.h"
#include "editor/panels/panel.h"
#include "platform/graphics.h"

void UndoRoutine() {
  MouseOff();
  ClearPanels();
  getimage(0, 0, 319, 199, image_buffer);
  putimage(0, 0, std::span<const uint8_t>(restore_buffer.get(), kScreenImageBytes),
           COPY_PUT);
  // Swapping the two makes a second undo take the first one back.
  std::memcpy(restore_buffer.get(), image_buffer, kScreenImageBytes);
  if (draw_tool == kTextTool) {
    // The pen steps back one cell plus its one-pixel gap, stopping at column 0.
    TextX = static_cast<int16_t>(std::max(0, TextX - (TextToolCharWidth() + 1)));
  }
  RestorePanels();
  MouseOn();
  frame_modified = 1;
}
