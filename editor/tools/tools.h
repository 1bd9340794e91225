#pragma once
// The drawing tools. The main loop calls one of them when the left button
// goes down on the canvas; the tool runs its own polling loop until its
// gesture ends, then returns. Positions are the mouse driver's (x 0-639,
// halved here) unless said otherwise. Every tool may use restore_buffer as
// scratch: the main loop overwrites it with its snapshot afterwards.

#include <cstdint>

// Settings of the tools, set from the tool panel and the spray setup.
extern int16_t fill_flag;    // 1: shapes are drawn solid
extern int16_t spray_style;  // 1: confetti, every dot its own colour
extern int16_t spray_count;  // dots a tick, 0-100
extern int16_t spray_rad;    // radius, 0-100

// Rubber-band shapes: press at the anchor, move with or without the
// button, release, then a left click fixes the shape and a right click
// cancels it. Solid when fill_flag is set.
void draw_rect(int x, int y);
void draw_circle(int x, int y);
void draw_ellipse(int x, int y);
// A polyline: every left click fixes a segment and starts the next one at
// the click; the right button ends it, dropping only the moving segment.
void draw_line(int x, int y);
// Freehand while the left button alone is held.
void draw_pixels(int x, int y);
// WIPE: the whole canvas in crnt_color.
void paint();
// FILL: the 4-connected region of the seed's colour, in crnt_color. Takes
// a canvas column and row (already halved).
void FillSurface1(int x, int y);
// SPRAY: dots around the pointer while the left button is held; x and y
// are ignored, the spray reads the mouse itself.
void spray(int x, int y);
// 1 when (dx, dy) lies within spray_rad of the centre.
int incircle(int dx, int dy);
// TEXT: the left button places the pen (x in driver units) above the
// pointer; a key of 32-126 types at the pen.
void TextToolPlace(int x, int y);
void TextToolType(int16_t key);
