/*
 * Keeps the text tool's pen and draws its cursor as a row of crnt_color pixels on the last row of
 * the next cell, saving the pixels beneath so EraseCursor can copy them back. PutCursor and
 * EraseCursor each do nothing in the wrong state. TextCursor alternates them on the cursor timer
 * with the pointer hidden.
 */
#include "editor/core/text_cursor.h"

#include <algorithm>
#include <array>

#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/core/timers.h"
#include "editor/panels/fonts.h"
#include "platform/machine.h"

int16_t TextX = 0, TextY = 0;

namespace {

struct TextCursorState {
  bool shown = false;
  int phase = 0;
  // Where the line was drawn, so it is put back there even if the pen or
  // the font changed meanwhile.
  int x = 0, y = 0, length = 0;
  // Nine bytes fit the longest line, a character width of 8 plus one.
  std::array<uint8_t, 9> saved{};
};
TextCursorState text_cursor;

// Selects the text tool's font long enough to read its size.
int ToolFontSize(int (*measure)()) {
  // A font_size of 2 picks the small font; any other value picks the large one.
  if (font_size == 2) {
    LoadSmallFont(0);
  } else {
    LoadLargeFont(0);
  }
  const int size = measure();
  LoadSmallFont(0);
  return size;
}

}  // namespace

int16_t TextToolCharWidth() { return static_cast<int16_t>(ToolFontSize(TextWidth)); }
int16_t TextToolCharHeight() { return static_cast<int16_t>(ToolFontSize(TextHeight)); }

bool TextCursorShown() { return text_cursor.shown; }

void PutCursor() {
  if (text_cursor.shown) return;
  const int w = TextToolCharWidth(), h = TextToolCharHeight();
  TextCursorState& c = text_cursor;
  c.x = std::clamp<int>(TextX, 0, pc::kScreenWidth - 1);
  // The line sits on the cell's last row, e.g. TextY 10 with height 8 gives row 17; clamping keeps
  // it on screen near an edge.
  c.y = std::clamp<int>(TextY + h - 1, 0, pc::kScreenHeight - 1);
  // Example: width 8 at TextX 315 gives min(9, 5, 9) = 5 pixels, so the line stops at the right
  // edge.
  c.length = std::min<int>({w + 1, pc::kScreenWidth - c.x,
                            static_cast<int>(c.saved.size())});
  uint8_t* row = pc::vram + c.y * pc::kScreenWidth + c.x;
  std::copy_n(row, c.length, c.saved.begin());
  std::fill_n(row, c.length, static_cast<uint8_t>(crnt_color));
  c.shown = true;
}

void EraseCursor() {
  if (!text_cursor.shown) return;
  const TextCursorState& c = text_cursor;
  std::copy_n(c.saved.begin(), c.length,
              pc::vram + c.y * pc::kScreenWidth + c.x);
  text_cursor.shown = false;
}

void TextCursor() {
  if (!CursorTimeElapsed()) return;
  MouseOff();
  if (text_cursor.phase == 1) {
    EraseCursor();
  } else {
    PutCursor();
  }
  MouseOn();
  SetCursorTimer();
  // The phase flips only when the timer fired, so the cursor stays shown, or erased, for a whole
  // interval.
  text_cursor.phase = (text_cursor.phase + 1) % 2;
}
