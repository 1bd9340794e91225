#pragma once
// Outline or solid shapes in the current drawing colour, and a wait in
// ticks of the run-time clock. Both shapes leave the drawing colour as they
// found it.

#include <cstdint>

// fill == 1 fills (edges included); anything else draws the outline.
void _rectangle(int fill, int x1, int y1, int x2, int y2);
// The ellipse inscribed in the box; odd sizes lose a pixel right/bottom.
void _ellipse(int fill, int x1, int y1, int x2, int y2);
// Busy-waits until the tick clock has changed `ticks` times.
void pause(uint32_t ticks);
