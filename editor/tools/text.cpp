// TEXT: placing the pen with the left button and typing at it.
#include <algorithm>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/core/text_cursor.h"
#include "editor/core/timers.h"
#include "editor/panels/fonts.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "platform/machine.h"

void TextToolPlace(int x, int y) {
  MouseOff();
  EraseCursor();
  const int w = TextToolCharWidth(), h = TextToolCharHeight();
  TextX = static_cast<int16_t>(std::min(x / 2, pc::kScreenWidth - w));
  TextY = static_cast<int16_t>(std::max(0, y - h + 1));
  PutCursor();
  MouseOn();
  SetCursorTimer();
}

void TextToolType(int16_t key) {
  const int w = TextToolCharWidth();
  // A character whose cell would end past the last column is refused.
  if (TextX + w > pc::kScreenWidth - 1) return;
  MouseOff();
  EraseCursor();
  getimage(0, 0, 319, 199, restore_buffer.get());
  const bool drawn = textout(TextX, TextY, key, crnt_color) == 0;
  if (drawn || key == ' ') TextX = static_cast<int16_t>(TextX + w + 1);
  MouseOn();
  frame_modified = 1;
}
