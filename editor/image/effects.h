#pragma once
// The whole-canvas effects of the FRAME panel, on the screen itself: each
// first keeps the canvas as the undo image (restore_buffer), then changes
// the display through the plain transforms of image/transforms.h. Called
// with the panels taken down and the pointer hidden.

#include <array>
#include <cstdint>

// Side of the squares Pixelate makes, 1-50; the FRAME panel's slider sets
// it. 2 at start, kept through RESET ALL.
extern int16_t PixelBlock;
constexpr int16_t kPixelBlockStart = 2;
constexpr int16_t kPixelBlockMax = 50;

// The screen under a small number box (Skew's, the object placement's
// coordinates), as a getimage bitmap.
extern std::array<uint8_t, 600> numrestore;

// The canvas squeezed into a disc of radius 90 about the centre.
void BMap();
// The right half mirrors the left (MirrorLeft), or the left the right.
void MirrorLeft();
void MirrorRight();
// Squares of PixelBlock pixels.
void Pixelate();
// Rows shifted sideways by a zigzag whose amplitude the arrow keys set
// (1-50, shown in a box at the top-left corner). Enter or a mouse button
// keeps the skew, Escape puts the canvas back as it was.
void Skew();
