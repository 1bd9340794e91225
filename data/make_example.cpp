// Draws the example animation with the flic writer: a ball bouncing across
// bands of cycling colour, its shadow, and a spinning square. 64 frames that
// loop seamlessly.
//
// Usage: make_example <output.fli>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <utility>

#include "flic/flic.h"

namespace {

constexpr int kFrames = 64;
constexpr int kSpeed = 4;  // jiffies: about 18 frames a second

// Palette layout.
constexpr int kBandFirst = 1, kBandCount = 64;  // the cycling rainbow
constexpr int kGreyFirst = 70;                  // 16 greys
constexpr int kBallFirst = 96;                  // 16 reds to white
constexpr int kSquareFirst = 112;               // 16 blues to white
constexpr int kGroundTop = 160;

void set_entry(uint8_t* palette, int entry, double r, double g, double b) {
  auto six = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 63 + 0.5); };
  palette[entry * 3] = six(r);
  palette[entry * 3 + 1] = six(g);
  palette[entry * 3 + 2] = six(b);
}

// Hue wheel, rotated by `phase` entries so the bands seem to flow.
void make_palette(uint8_t* palette, int phase) {
  std::memset(palette, 0, kPaletteBytes);
  for (int i = 0; i < kBandCount; ++i) {
    const double h = ((i + phase) % kBandCount) * 6.0 / kBandCount;
    const double f = h - std::floor(h);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
      case 0: r = 1, g = f; break;
      case 1: r = 1 - f, g = 1; break;
      case 2: g = 1, b = f; break;
      case 3: g = 1 - f, b = 1; break;
      case 4: r = f, b = 1; break;
      default: r = 1, b = 1 - f; break;
    }
    // Soft pastel bands: the shapes in front should stand out.
    set_entry(palette, kBandFirst + i, 0.35 + 0.4 * r, 0.35 + 0.4 * g, 0.45 + 0.4 * b);
  }
  for (int i = 0; i < 16; ++i) {
    const double v = i / 15.0;
    set_entry(palette, kGreyFirst + i, v * 0.8, v * 0.8, v * 0.75);
    set_entry(palette, kBallFirst + i, 0.35 + 0.65 * v, v * v * 0.9, v * v * 0.8);
    set_entry(palette, kSquareFirst + i, v * v * 0.8, 0.3 + 0.6 * v * v, 0.45 + 0.55 * v);
  }
}

void draw_frame(MemScreen& screen, int t) {
  uint8_t* pixels = screen.pixels;
  const double turn = 2 * std::numbers::pi * t / kFrames;

  // Diagonal bands above, a chequered floor below.
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x) {
      uint8_t c;
      if (y < kGroundTop) {
        c = static_cast<uint8_t>(kBandFirst + ((x + 2 * y) / 6) % kBandCount);
      } else {
        const int depth = y - kGroundTop;
        const bool light = ((x / 20) + (depth / 8)) % 2 == 0;
        c = static_cast<uint8_t>(kGreyFirst + (light ? 6 : 3) + depth / 10);
      }
      pixels[y * kFlicWidth + x] = c;
    }

  // The ball goes right and back once and bounces four times per loop.
  const double across = t < kFrames / 2 ? t / (kFrames / 2.0) : 2 - t / (kFrames / 2.0);
  const double cx = 40 + across * 240;
  const double bounce = std::fabs(std::sin(turn * 2));
  const int radius = 18;
  const double cy = kGroundTop - radius - bounce * 100;

  // Shadow on the floor, smaller when the ball is high.
  const double shadow_w = radius * (1.2 - 0.5 * bounce), shadow_h = 4;
  for (int y = kGroundTop; y < kGroundTop + 10; ++y)
    for (int x = 0; x < kFlicWidth; ++x) {
      const double dx = (x - cx) / shadow_w, dy = (y - kGroundTop - 3) / shadow_h;
      if (dx * dx + dy * dy <= 1) pixels[y * kFlicWidth + x] = kGreyFirst + 1;
    }

  // Shaded ball, lit from the top left.
  for (int y = static_cast<int>(cy) - radius; y <= static_cast<int>(cy) + radius; ++y)
    for (int x = static_cast<int>(cx) - radius; x <= static_cast<int>(cx) + radius; ++x) {
      if (x < 0 || x >= kFlicWidth || y < 0 || y >= kFlicHeight) continue;
      const double dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy > radius * radius) continue;
      const double hx = dx + radius * 0.4, hy = dy + radius * 0.4;
      const double light = 1 - std::sqrt(hx * hx + hy * hy) / (radius * 1.6);
      pixels[y * kFlicWidth + x] =
          static_cast<uint8_t>(kBallFirst + std::clamp(static_cast<int>(light * 16), 0, 15));
    }

  // A square that turns a quarter per loop (so the loop is seamless).
  const double angle = turn / 4;
  const double sx = 265, sy = 45, half = 22;
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int y = 10; y < 80; ++y)
    for (int x = 230; x < 300; ++x) {
      const double u = (x - sx) * ca + (y - sy) * sa;
      const double v = -(x - sx) * sa + (y - sy) * ca;
      if (std::fabs(u) > half || std::fabs(v) > half) continue;
      const int shade = static_cast<int>((u + v + 2 * half) / (4 * half) * 15);
      pixels[y * kFlicWidth + x] = static_cast<uint8_t>(kSquareFirst + 15 - shade);
    }

  make_palette(screen.colors, t % kBandCount);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example <output.fli>\n");
    return 2;
  }
  FlicHeader header;
  const int handle = fli_create(argv[1], header, kSpeed);
  if (handle < 0) {
    std::fprintf(stderr, "make_example: cannot create %s (%d)\n", argv[1], handle);
    return 1;
  }
  header.first_frame_offset = kFlicHeaderBytes;  // as the editor leaves it
  MemScreenPtr picture = aa_alloc_mem_screen();
  MemScreenPtr previous = aa_alloc_mem_screen();
  int status = 0;
  for (int t = 0; t < kFrames && status == 0; ++t) {
    draw_frame(*picture, t);
    status = fli_write_next(handle, header, *picture, t == 0 ? *picture : *previous);
    std::swap(picture, previous);
  }
  if (status == 0) status = fli_end(handle, header, *previous, *picture);
  dos_close(handle);
  if (status != 0) {
    std::fprintf(stderr, "make_example: writing %s failed (%d)\n", argv[1], status);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
