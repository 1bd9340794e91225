#pragma once
// Pixel transforms as plain functions over pictures held in memory: the
// line resampler and resize, rotation, the two flips of a bitmap, the
// canvas-sized effects (ball map, mirrors, pixelate, skew), the two
// compositing loops of the background, and laying a bitmap into a canvas
// with index 0 transparent. None of them reads or writes the screen, a
// panel or a global: the FRAME panel, the objects, the paths, the
// background and the paste all call them on the buffers they own.
//
// Colour index 0 is the empty colour throughout: shrinking never lets it
// hide a coloured pixel, rotation and the ball map fill uncovered areas with
// it, and the compositing and laying treat it as transparent.

#include <cstdint>
#include <span>

// A canvas-sized raster: 320 x 200 pixels, 320 bytes a row.
constexpr int kCanvasWidth = 320;
constexpr int kCanvasHeight = 200;
constexpr int kCanvasPixels = kCanvasWidth * kCanvasHeight;
using CanvasPixels = std::span<uint8_t, kCanvasPixels>;
using ConstCanvasPixels = std::span<const uint8_t, kCanvasPixels>;

// ---- Line resampler ---------------------------------------------------------
// n samples to m along a row (step 1) or a column (step = row stride), with
// Bresenham error terms. Shrinking (m < n) gives each destination sample the
// last non-zero sample of its group of sources (0 only when the whole group
// is 0); stretching (m > n) repeats samples, the last one to the end.
// n, m < 1 do nothing.

void SqueezeRow(const uint8_t* src, uint8_t* dst, int n, int m);
void StretchRow(const uint8_t* src, uint8_t* dst, int n, int m);
void SqueezeCol(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                int dstride);
void StretchCol(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                int dstride);
// `count` rows (X) or columns (Y) at once; nothing when n = m.
void SqueezeImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                  int dstride, int count);
void StretchXImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                   int dstride, int count);
void SquashImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                 int dstride, int count);
void StretchYImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                   int dstride, int count);

// ---- Resize and rotation -----------------------------------------------------

// Resizes the sw x sh picture in `src` (rows sstride apart) to dw x dh in
// `dst` (rows dstride apart): rows first, then columns. `src` is the
// scratch of the second pass and holds the row-resampled picture (rows
// dstride apart) afterwards. False, with nothing changed, when a size is
// below 1, a stride below its width, or a picture does not fit its block.
[[nodiscard]] bool SizeImage(std::span<uint8_t> src, std::span<uint8_t> dst,
                             int sw, int sh, int sstride, int dw, int dh,
                             int dstride);

// Largest result of a rotation: it is cut to the canvas.
constexpr int kRotateMaxWidth = kCanvasWidth;
constexpr int kRotateMaxHeight = kCanvasHeight;

// Turns the w x h picture in `src` clockwise by `angle` degrees about its
// centre (nearest neighbour, 16.15 fixed point) into `dst`, and gives the
// new size in w and h: odd on both sides unless cut to 320 x 200, the
// corners outside the turned picture 0. A multiple of 360 copies the
// picture. False, with nothing changed, when the source does not fit its
// block or the result would not fit `dst`.
[[nodiscard]] bool RotateImage(std::span<const uint8_t> src,
                               std::span<uint8_t> dst, int16_t& w, int16_t& h,
                               int angle);

// ---- Bitmaps (getimage records) ----------------------------------------------

// A record's size from its header words (width - 1, height - 1).
int RecordWidth(std::span<const uint8_t> record);
int RecordHeight(std::span<const uint8_t> record);

// Flip a record's picture in place, top to bottom or left to right; the
// header stays. False, with nothing changed, when the record is shorter
// than its header says.
[[nodiscard]] bool VFlip(std::span<uint8_t> record);
[[nodiscard]] bool HFlip(std::span<uint8_t> record);

// How a pixel of a laid picture meets the canvas pixel under it.
using PixelCombine = uint8_t (*)(uint8_t picture, uint8_t canvas);
// The picture's pixel replaces the canvas pixel.
uint8_t PictureWins(uint8_t picture, uint8_t canvas);

// Lays the record's picture into the canvas with its handle (hx, hy), an
// offset from the picture's top-left corner, at canvas point (x, y). The
// picture is cut off at the canvas edges, never shifted inside; its index
// 0 pixels leave the canvas alone, every other pixel becomes
// combine(picture pixel, canvas pixel). A record shorter than its header
// is laid as far as it goes.
void LayRecord(CanvasPixels canvas, std::span<const uint8_t> record, int x,
               int y, int hx, int hy, PixelCombine combine);

// ---- Canvas effects ----------------------------------------------------------

// The ball map: `src` squeezed into a disc of radius 90 about (160, 100)
// in `dst`, which is 0 everywhere else. Source rows 0-180 are used.
void BallMap(ConstCanvasPixels src, CanvasPixels dst);
// Walks an octant of the circle of radius r about (cx, cy) and stretches
// the source row segment x0 ... x1 of row r +- k onto the circle's chord
// at row cy +- k. Writes only the chords' pixels of `dst`.
void CircleStretch(ConstCanvasPixels src, CanvasPixels dst, int32_t x0,
                   int32_t x1, int32_t cx, int32_t cy, int32_t r);
// One Bresenham walk of the destination span d0 ... d1 against the source
// span s0 ... s1, for two row pairs at once: source row ra into
// destination row rowa, rb into rowb. Pixels off the canvas read as 0 and
// are not written.
void Stretch2Lines(ConstCanvasPixels src, CanvasPixels dst, int32_t d0,
                   int32_t d1, int32_t s0, int32_t s1, int32_t ra,
                   int32_t rowa, int32_t rb, int32_t rowb);

// In place: the right half becomes the mirror image of the left half
// (MirrorLeftPicture), or the left half of the right (MirrorRightPicture).
void MirrorLeftPicture(CanvasPixels pixels);
void MirrorRightPicture(CanvasPixels pixels);

// Squares of `block` pixels (1 or more), each in the colour of its
// top-left pixel; those at the right and bottom edges are cut short.
void PixelatePicture(ConstCanvasPixels src, CanvasPixels dst, int block);

// Amplitudes the skew takes.
constexpr int kSkewMin = 1;
constexpr int kSkewMax = 50;
// Rows shifted right, wrapping round, by a triangle wave down the picture:
// 0, 1, ..., n, n - 1, ..., 0, 1, ... (n is held to 1 ... 50).
void SkewPicture(ConstCanvasPixels src, CanvasPixels dst, int n);

// The background's two mixes, pixel by pixel, index 0 transparent:
// Overlay puts `back` in front of `screen`, Underlay behind it.
void Overlay(CanvasPixels screen, ConstCanvasPixels back);
void Underlay(CanvasPixels screen, ConstCanvasPixels back);
