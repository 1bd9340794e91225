#pragma once
// The pen of the text tool and its blinking cursor: a short line under the
// next character cell, written straight into display memory, with the
// pixels under it kept so erasing puts them back. Whatever draws on the
// canvas or puts a panel up erases the cursor first.

#include <cstdint>

// Top-left corner of the next character the text tool types.
extern int16_t TextX, TextY;

// Character width and height of the text tool's font (6 or 8); the small
// font in the embossed style is selected again afterwards.
int16_t TextToolCharWidth();
int16_t TextToolCharHeight();

void PutCursor();    // only when not shown
void EraseCursor();  // only when shown
// The blink: every 9 ticks of the cursor timer, shown or erased in turn.
void TextCursor();
bool TextCursorShown();
