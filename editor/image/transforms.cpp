// Pixel transforms over pictures in memory.
#include "editor/image/transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Size of a bitmap record's header: bytes 0-1 hold the width minus one and bytes 2-3 the height
// minus one, each low byte first, as RecordWidth and RecordHeight read them.
constexpr int kHeaderBytes = 4;

// Shrinks n samples, `sstep` apart, into m samples, `dstep` apart. Each
// destination sample keeps the last non-zero source of its group; the
// first group is about three quarters of n/m long, the samples after the
// m-th group are dropped.
void Squeeze(const uint8_t* src, int sstep, uint8_t* dst, int dstep, int n,
             int m) {
  // Nothing is written for an empty source or destination.
  if (n < 1 || m < 1) return;
  // The error term starts at n/2 - 2n and gains 2m per source sample, and a group ends once it
  // goes above zero. For n = 8, m = 4 it runs -12, -4, 4, so samples 0-1 form group 0; after each
  // step back by 2n = 16, groups of two follow.
  int e = ((2 * n) >> 2) - 2 * n;
  int d = 0;
  dst[0] = 0;
  for (int s = 0; s < n; ++s) {
    const uint8_t sample = src[s * sstep];
    // The `d < m` guard keeps the samples after the m-th group from being written past dst's m
    // samples.
    if (sample != 0 && d < m) dst[d * dstep] = sample;
    e += 2 * m;
    if (e > 0) {
      e -= 2 * n;
      ++d;
      // Each new group starts at 0, so a group of only zero samples stays 0.
      if (d < m) dst[d * dstep] = 0;
    }
  }
}

// Stretches n samples into m: each source sample repeated, the last one
// held to the end.
void Stretch(const uint8_t* src, int sstep, uint8_t* dst, int dstep, int n,
             int m) {
  if (n < 1 || m < 1) return;
  // The same error scheme with the roles swapped: for n = 4, m = 8, e starts at -12 and gains 8
  // per destination sample, so each source sample fills two destination samples.
  int e = ((2 * m) >> 2) - 2 * m;
  int s = 0;
  for (int d = 0; d < m; ++d) {
    dst[d * dstep] = src[s * sstep];
    e += 2 * n;
    if (e > 0) {
      e -= 2 * m;
      // s stops at n - 1, so the last source sample fills every remaining destination sample.
      if (s < n - 1) ++s;
    }
  }
}

// Whether a w x h picture with rows `stride` apart lies inside `block`.
bool Fits(size_t block, int w, int h, int stride) {
  // The last row starts at (h-1)*stride and needs w bytes: 10 x 3 rows 16 apart need 42 bytes.
  if (w < 1 || h < 1 || stride < w) return false;
  return static_cast<size_t>(h - 1) * static_cast<size_t>(stride) +
             static_cast<size_t>(w) <=
         block;
}

size_t Area(int w, int h) {
  return static_cast<size_t>(w) * static_cast<size_t>(h);
}

// The rotation factors: cos and sin of the angle (turned negative, so the
// picture turns clockwise on a screen whose y grows downward), moved a
// millionth away from zero and scaled by 32768, truncated.
void RotationFactors(int angle, int32_t& kc, int32_t& ks) {
  // For angle 90 this gives kc = 0 and ks = -32768, since the nudged sine goes just below -1 and
  // the cast truncates toward zero.
  const double theta = angle * (-3.1415926) / 180.0;
  double c = std::cos(theta);
  double s = std::sin(theta);
  constexpr double kNudge = 1e-6;
  if (angle <= 90) {
    c += kNudge;
    s -= kNudge;
  } else if (angle <= 180) {
    c -= kNudge;
    s -= kNudge;
  } else if (angle <= 270) {
    c -= kNudge;
    s += kNudge;
  } else {
    c += kNudge;
    s += kNudge;
  }
  kc = static_cast<int32_t>(c * 32768.0);
  ks = static_cast<int32_t>(s * 32768.0);
}

uint8_t ReadPixel(ConstCanvasPixels src, int32_t x, int32_t y) {
  // Pixels outside the canvas read as 0, so chords reaching past its edges bring in index 0.
  if (x < 0 || x >= kCanvasWidth || y < 0 || y >= kCanvasHeight) return 0;
  return src[static_cast<size_t>(y) * kCanvasWidth + static_cast<size_t>(x)];
}

void WritePixel(CanvasPixels dst, int32_t x, int32_t y, uint8_t colour) {
  // Writes outside the canvas are dropped.
  if (x < 0 || x >= kCanvasWidth || y < 0 || y >= kCanvasHeight) return;
  dst[static_cast<size_t>(y) * kCanvasWidth + static_cast<size_t>(x)] = colour;
}

}  // namespace

// ---- Line resampler -------------------------------------------------------------

void SqueezeRow(const uint8_t* src, uint8_t* dst, int n, int m) {
  Squeeze(src, 1, dst, 1, n, m);
}

void StretchRow(const uint8_t* src, uint8_t* dst, int n, int m) {
  Stretch(src, 1, dst, 1, n, m);
}

void SqueezeCol(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                int dstride) {
  Squeeze(src, sstride, dst, dstride, n, m);
}

void StretchCol(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                int dstride) {
  Stretch(src, sstride, dst, dstride, n, m);
}

void SqueezeImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                  int dstride, int count) {
  // When n equals m the four image passes leave dst untouched, so the caller must copy the picture
  // itself; SizeImage does this for equal widths and keeps its row pass for equal heights.
  if (n == m) return;
  for (int r = 0; r < count; ++r)
    SqueezeRow(src + static_cast<ptrdiff_t>(r) * sstride,
               dst + static_cast<ptrdiff_t>(r) * dstride, n, m);
}

void StretchXImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                   int dstride, int count) {
  if (n == m) return;
  for (int r = 0; r < count; ++r)
    StretchRow(src + static_cast<ptrdiff_t>(r) * sstride,
               dst + static_cast<ptrdiff_t>(r) * dstride, n, m);
}

void SquashImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                 int dstride, int count) {
  if (n == m) return;
  // Column c starts at byte c of each block, and its samples are a stride apart.
  for (int c = 0; c < count; ++c)
    SqueezeCol(src + c, dst + c, n, sstride, m, dstride);
}

void StretchYImage(const uint8_t* src, uint8_t* dst, int n, int sstride, int m,
                   int dstride, int count) {
  if (n == m) return;
  for (int c = 0; c < count; ++c)
    StretchCol(src + c, dst + c, n, sstride, m, dstride);
}

// ---- Resize and rotation -----------------------------------------------------

bool SizeImage(std::span<uint8_t> src, std::span<uint8_t> dst, int sw, int sh,
               int sstride, int dw, int dh, int dstride) {
  // The source, the row pass (in dst, and copied back over src) and the
  // result must all lie inside their blocks.
  if (!Fits(src.size(), sw, sh, sstride) ||
      !Fits(src.size(), dw, sh, dstride) ||
      !Fits(dst.size(), dw, sh, dstride) || !Fits(dst.size(), dw, dh, dstride))
    return false;
  // Equal widths copy each row to its new stride; memmove also allows the blocks to overlap.
  if (sw == dw) {
    for (int r = 0; r < sh; ++r)
      std::memmove(&dst[static_cast<size_t>(r) * dstride],
                   &src[static_cast<size_t>(r) * sstride],
                   static_cast<size_t>(dw));
  } else if (dw < sw) {
    SqueezeImage(src.data(), dst.data(), sw, sstride, dw, dstride, sh);
  } else {
    StretchXImage(src.data(), dst.data(), sw, sstride, dw, dstride, sh);
  }
  // The row pass fills sh rows of dw bytes, dstride apart, in dst. It is copied over src, so the
  // caller's source is lost. The column pass then reads src with dstride as its stride. For 100x50
  // to 60x80 at strides 100 and 60, 3000 bytes go back, and the columns stretch 50 to 80 into dst.
  const size_t rows_pass = static_cast<size_t>(sh - 1) * dstride + dw;
  std::memcpy(src.data(), dst.data(), rows_pass);
  // For equal heights neither branch runs, and dst already holds the row pass as the result.
  if (dh < sh) {
    SquashImage(src.data(), dst.data(), sh, dstride, dh, dstride, dw);
  } else if (dh > sh) {
    StretchYImage(src.data(), dst.data(), sh, dstride, dh, dstride, dw);
  }
  return true;
}

bool RotateImage(std::span<const uint8_t> src, std::span<uint8_t> dst,
                 int16_t& w, int16_t& h, int angle) {
  const int sw = w, sh = h;
  if (sw < 1 || sh < 1 || src.size() < Area(sw, sh)) return false;
  // The angle is brought into 0-359: -90 becomes 270, 450 becomes 90.
  angle %= 360;
  if (angle < 0) angle += 360;
  if (angle == 0) {
    // Angle 0 copies the picture unchanged and leaves w and h as they were.
    if (dst.size() < Area(sw, sh)) return false;
    std::memmove(dst.data(), src.data(), Area(sw, sh));
    return true;
  }
  int32_t kc = 0, ks = 0;
  RotationFactors(angle, kc, ks);

  // The turned corners give the size; odd, so the centre is a pixel.
  const int32_t hx = sw / 2, hy = sh / 2;
  const int32_t corners[4][2] = {{0, 0}, {sw - 1, 0}, {sw - 1, sh - 1},
                                 {0, sh - 1}};
  int32_t min_x = INT32_MAX, max_x = INT32_MIN;
  int32_t min_y = INT32_MAX, max_y = INT32_MIN;
  for (const auto& corner : corners) {
    const int32_t x = corner[0] - hx, y = corner[1] - hy;
    // The right shift floors negative products. For a 10x4 picture at 90 degrees (hx = 5, hy = 2),
    // corner (0,0) goes to (-2, 5) and corner (9,3) to (1, -4).
    const int32_t tx = (x * kc - y * ks) >> 15;
    const int32_t ty = (y * kc + x * ks) >> 15;
    min_x = std::min(min_x, tx);
    max_x = std::max(max_x, tx);
    min_y = std::min(min_y, ty);
    max_y = std::max(max_y, ty);
  }
  int32_t nw = max_x - min_x + 1, nh = max_y - min_y + 1;
  // In the 10x4 example the corners span 4 columns and 10 rows, which grow to 5 and 11.
  if (nw % 2 == 0) ++nw;
  if (nh % 2 == 0) ++nh;
  // A result cut to the maximum stays centred on nw/2, nh/2, so its edges are trimmed on both
  // sides.
  nw = std::min(nw, kRotateMaxWidth);
  nh = std::min(nh, kRotateMaxHeight);
  if (dst.size() < Area(nw, nh)) return false;

  // Every destination pixel looks back into the source.
  const int32_t cx = nw / 2, cy = nh / 2;
  uint8_t* out = dst.data();
  for (int32_t y = 0; y < nh; ++y) {
    const int32_t dy = y - cy;
    for (int32_t x = 0; x < nw; ++x) {
      const int32_t dx = x - cx;
      // Destination pixels whose mapped position falls outside the source get 0, so every pixel of
      // the nw x nh result, stored with rows nw apart, is written.
      const int32_t sx = ((dx * kc - dy * ks) >> 15) + hx;
      const int32_t sy = ((dy * kc + dx * ks) >> 15) + hy;
      *out++ = sx >= 0 && sx < sw && sy >= 0 && sy < sh
                   ? src[static_cast<size_t>(sy) * sw + sx]
                   : 0;
    }
  }
  // w and h change only when the rotation succeeds.
  w = static_cast<int16_t>(nw);
  h = static_cast<int16_t>(nh);
  return true;
}

// ---- Bitmaps -------------------------------------------------------------------

int RecordWidth(std::span<const uint8_t> record) {
  // For example, header bytes 0x3F, 0x01 give 0x13F + 1 = 320. A record shorter than its header
  // gives 0.
  return record.size() < kHeaderBytes ? 0 : (record[0] | record[1] << 8) + 1;
}

int RecordHeight(std::span<const uint8_t> record) {
  return record.size() < kHeaderBytes ? 0 : (record[2] | record[3] << 8) + 1;
}

namespace {

// The picture of a record that holds all of it, else empty.
std::span<uint8_t> WholePicture(std::span<uint8_t> record, int& w, int& h) {
  w = RecordWidth(record);
  h = RecordHeight(record);
  // A width of 0 also covers a record shorter than its header, so the subtraction below never runs
  // on such a record.
  if (w < 1 || record.size() - kHeaderBytes < Area(w, h)) return {};
  return record.subspan(kHeaderBytes, Area(w, h));
}

}  // namespace

bool VFlip(std::span<uint8_t> record) {
  int w = 0, h = 0;
  const std::span<uint8_t> pixels = WholePicture(record, w, h);
  if (pixels.empty()) return false;
  // Rows swap in pairs from the outside in; the middle row of an odd height stays where it is.
  for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(top) * w,
                     pixels.begin() + static_cast<ptrdiff_t>(top + 1) * w,
                     pixels.begin() + static_cast<ptrdiff_t>(bottom) * w);
  return true;
}

bool HFlip(std::span<uint8_t> record) {
  int w = 0, h = 0;
  const std::span<uint8_t> pixels = WholePicture(record, w, h);
  if (pixels.empty()) return false;
  for (int r = 0; r < h; ++r) {
    const auto row = pixels.begin() + static_cast<ptrdiff_t>(r) * w;
    std::reverse(row, row + w);
  }
  return true;
}

// A combine that ignores the canvas pixel, so the record's non-zero pixels simply replace it.
uint8_t PictureWins(uint8_t picture, uint8_t) { return picture; }

void LayRecord(CanvasPixels canvas, std::span<const uint8_t> record, int x,
               int y, int hx, int hy, PixelCombine combine) {
  const int w = RecordWidth(record);
  if (w < 1) return;
  const int64_t rows_held =
      static_cast<int64_t>(record.size() - kHeaderBytes) / w;
  // Only rows the record holds in full are laid, however high its header says it is.
  const int h = static_cast<int>(std::min<int64_t>(RecordHeight(record), rows_held));
  // (x, y) is where the record's point (hx, hy) lands. With x = 10 and hx = 4 the record starts at
  // column 6. The 64-bit sums cannot overflow.
  const int64_t left = int64_t{x} - hx, top = int64_t{y} - hy;
  for (int r = 0; r < h; ++r) {
    const int64_t cy = top + r;
    if (cy < 0) continue;
    if (cy >= kCanvasHeight) break;
    const uint8_t* in = &record[kHeaderBytes + static_cast<size_t>(r) * w];
    uint8_t* row = &canvas[static_cast<size_t>(cy) * kCanvasWidth];
    for (int c = 0; c < w; ++c) {
      const int64_t cx = left + c;
      if (cx < 0) continue;
      if (cx >= kCanvasWidth) break;
      // Zero pixels of the record are transparent; combine gets the record's pixel first, then the
      // canvas's.
      if (in[c] != 0) row[cx] = combine(in[c], row[cx]);
    }
  }
}

// ---- Canvas effects ----------------------------------------------------------

void BallMap(ConstCanvasPixels src, CanvasPixels dst) {
  // Pixels outside the disc are cleared to 0.
  std::fill(dst.begin(), dst.end(), uint8_t{0});
  // Source row k lands on destination row k + 10, so rows 0-180 fill the disc between rows 10 and
  // 190. Each row, over the full canvas width, is squeezed onto the chord at its height.
  CircleStretch(src, dst, 0, kCanvasWidth - 1, 160, 100, 90);
}

void CircleStretch(ConstCanvasPixels src, CanvasPixels dst, int32_t x0,
                   int32_t x1, int32_t cx, int32_t cy, int32_t r) {
  // The midpoint circle: each step gives the chords of four rows, two
  // above the centre and two below.
  int32_t d = 3 - 2 * r;
  int32_t x = 0, y = r;
  while (x < y) {
    // At x = 0, y = 90, destination row 100, columns 70 to 250, takes source row 90.
    Stretch2Lines(src, dst, cx - y, cx + y, x0, x1, r - x, cy - x, r + x,
                  cy + x);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      // Once the decision term is not negative, the rows at distance y also get their chords,
      // half-width x, before y steps inward.
      Stretch2Lines(src, dst, cx - x, cx + x, x0, x1, r - y, cy - y, r + y,
                    cy + y);
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
  // Where x meets y, the diagonal rows still need their chords.
  if (x == y)
    Stretch2Lines(src, dst, cx - x, cx + x, x0, x1, r - y, cy - y, r + y,
                  cy + y);
}

void Stretch2Lines(ConstCanvasPixels src, CanvasPixels dst, int32_t d0,
                   int32_t d1, int32_t s0, int32_t s1, int32_t ra,
                   int32_t rowa, int32_t rb, int32_t rowb) {
  const int32_t n = std::abs(d1 - d0), m = std::abs(s1 - s0);
  const int32_t ddir = d1 - d0 > 0 ? 1 : -1;
  const int32_t sdir = s1 - s0 > 0 ? 1 : -1;
  // A Bresenham walk over the n + 1 destination pixels. The source advances as far as the error
  // allows, so a squeeze skips source pixels: 181 pixels taking 320 source columns advance about
  // 1.77 columns each.
  int32_t e = 2 * m - n;
  int32_t x = d0, s = s0;
  for (int32_t i = 0; i <= n; ++i) {
    // Both rows share one column mapping.
    WritePixel(dst, x, rowa, ReadPixel(src, s, ra));
    WritePixel(dst, x, rowb, ReadPixel(src, s, rb));
    // A span of one pixel takes the first source pixel and is done (the
    // error term could not come down).
    if (n == 0) break;
    while (e >= 0) {
      s += sdir;
      e -= 2 * n;
    }
    x += ddir;
    e += 2 * m;
  }
}

void MirrorLeftPicture(CanvasPixels pixels) {
  for (int y = 0; y < kCanvasHeight; ++y) {
    uint8_t* row = &pixels[static_cast<size_t>(y) * kCanvasWidth];
    // Pixel x takes x's mirror, kCanvasWidth-1-x, from the left half.
    for (int x = kCanvasWidth / 2; x < kCanvasWidth; ++x)
      row[x] = row[kCanvasWidth - 1 - x];
  }
}

void MirrorRightPicture(CanvasPixels pixels) {
  for (int y = 0; y < kCanvasHeight; ++y) {
    uint8_t* row = &pixels[static_cast<size_t>(y) * kCanvasWidth];
    // The left half takes its mirrors from the right half.
    for (int x = 0; x < kCanvasWidth / 2; ++x)
      row[x] = row[kCanvasWidth - 1 - x];
  }
}

void PixelatePicture(ConstCanvasPixels src, CanvasPixels dst, int block) {
  // A block below 1 counts as 1, so the divisions below never divide by zero.
  const int p = std::max(block, 1);
  for (int y = 0; y < kCanvasHeight; ++y) {
    const uint8_t* from = &src[static_cast<size_t>(y / p * p) * kCanvasWidth];
    uint8_t* to = &dst[static_cast<size_t>(y) * kCanvasWidth];
    // Each pixel takes the top-left pixel of its square: with p = 4, (6,9) takes (4,8).
    for (int x = 0; x < kCanvasWidth; ++x) to[x] = from[x / p * p];
  }
}

void SkewPicture(ConstCanvasPixels src, CanvasPixels dst, int n) {
  n = std::clamp(n, kSkewMin, kSkewMax);
  int s = 0, t = -1;
  for (int y = 0; y < kCanvasHeight; ++y) {
    const uint8_t* from = &src[static_cast<size_t>(y) * kCanvasWidth];
    uint8_t* to = &dst[static_cast<size_t>(y) * kCanvasWidth];
    // s is never negative and at most 50: the row turns right by s.
    for (int x = 0; x < kCanvasWidth; ++x)
      to[x] = from[(x - s + kCanvasWidth) % kCanvasWidth];
    // t turns each time s is a multiple of n, so the shift zigzags between 0 and n. For n = 3 the
    // rows shift by 0, 1, 2, 3, 2, 1, 0, 1 and so on, each row wrapping round to the right.
    if (std::abs(s) % n == 0) t = -t;
    s += t;
  }
}

void Overlay(CanvasPixels screen, ConstCanvasPixels back) {
  // back must hold at least as many pixels as screen; its non-zero pixels cover the screen.
  for (size_t i = 0; i < screen.size(); ++i)
    if (back[i] != 0) screen[i] = back[i];
}

void Underlay(CanvasPixels screen, ConstCanvasPixels back) {
  // back shows through only where the screen has index 0.
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i] == 0) screen[i] = back[i];
}
