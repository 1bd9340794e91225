#pragma once
// Picture sequences shared by the codec benchmarks, coded by the library's
// own coder so that the frames are those the editor writes:
// - busy: a banded landscape scrolling one pixel a frame under flat discs
//   that drift, so every line changes in many short stretches (bands 3 to
//   14 pixels wide: about 6000 packets a frame);
// - broad: the same with bands 6 to 28 pixels wide (about 3400 packets);
// - light: a still landscape with a few patterned sprites moving over it,
//   about half the lines changed in a few stretches each.

#include <cstdint>
#include <cstring>
#include <vector>

#include "flic/flic.h"

namespace scenes {

using Bytes = std::vector<uint8_t>;

inline uint32_t hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

struct Scene {
  // The landscapes, wider than the screen for scrolling.
  static constexpr int kGroundWidth = 1024;
  Bytes ground = landscape(3, 12);
  Bytes broad_ground = landscape(6, 23);

  // Bands `narrowest` to narrowest + spread - 1 pixels wide; their edges
  // and colours change every few rows, so lines differ from each other.
  static Bytes landscape(int narrowest, int spread) {
    Bytes ground(static_cast<size_t>(kGroundWidth) * kFlicHeight);
    for (int y = 0; y < kFlicHeight; ++y) {
      const int group = y / 6;
      int band = static_cast<int>(hash(group) % 5);
      int left = 1 + static_cast<int>(hash(group + 777) % 11);
      for (int x = 0; x < kGroundWidth; ++x) {
        if (--left == 0) {
          ++band;
          left = narrowest + static_cast<int>(hash(band * 31 + group % 3) % spread);
        }
        ground[y * kGroundWidth + x] =
            static_cast<uint8_t>(16 + (band * 7 + group * 3) % 96);
      }
    }
    return ground;
  }

  Bytes busy(int k, bool broad = false) const {
    Bytes p(kFlicPixels);
    const int scroll = k % (kGroundWidth - kFlicWidth);
    const Bytes& from = broad ? broad_ground : ground;
    for (int y = 0; y < kFlicHeight; ++y)
      std::memcpy(&p[y * kFlicWidth], &from[y * kGroundWidth + scroll],
                  kFlicWidth);
    for (int d = 0; d < 6; ++d) {
      const int r = 14 + d * 4;
      const int cx = (40 + d * 53 + k * (d + 1)) % (kFlicWidth + 2 * r) - r;
      const int cy = 30 + d * 27 + (k * (d % 3)) % 20;
      disc(p, cx, cy, r, static_cast<uint8_t>(200 + d));
    }
    return p;
  }

  Bytes light(int k) const {
    Bytes p(kFlicPixels);
    for (int y = 0; y < kFlicHeight; ++y)
      std::memcpy(&p[y * kFlicWidth], &ground[y * kGroundWidth], kFlicWidth);
    // A 48 x 64 figure walking three pixels a frame, and two 16 x 16
    // sprites bouncing, each with a face of its own.
    sprite(p, 10 + (k * 3) % 250, 100, 48, 64, k);
    sprite(p, 40 + (k * 5) % 240, 20 + (k * 2) % 40, 16, 16, k + 1);
    sprite(p, 260 - (k * 4) % 240, 150 - (k * 3) % 50, 16, 16, k + 2);
    return p;
  }

  static void sprite(Bytes& p, int left, int top, int w, int h, int k) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x * 7 + y * 3 + k) % 11 != 0)  // holes show the ground
          p[(top + y) * kFlicWidth + left + x] = static_cast<uint8_t>(
              (x / 4 + y / 6 + k / 2) % 3 ? 230 + (y / 8) % 4 : 240 + k % 5);
  }

  static void disc(Bytes& p, int cx, int cy, int r, uint8_t colour) {
    for (int y = cy - r; y <= cy + r; ++y) {
      if (y < 0 || y >= kFlicHeight) continue;
      for (int x = cx - r; x <= cx + r; ++x)
        if (x >= 0 && x < kFlicWidth &&
            (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          p[y * kFlicWidth + x] = colour;
    }
  }
};

enum Kind { kBusy, kBroad, kLight };

// The frames of a sequence as the writer stores them (frame 1 full), header
// included; each one's offset is kept for readers that want them one by one.
struct Flic {
  Bytes bytes;
  std::vector<size_t> frame_at;
  std::vector<Bytes> pictures;
};

inline Flic make_flic(Kind kind, int frames) {
  static const Scene scene;
  Flic flic;
  Bytes palette(kPaletteBytes);
  for (int i = 0; i < kPaletteBytes; ++i)
    palette[i] = static_cast<uint8_t>((i * 5) % 64);
  Bytes previous(kFlicPixels, 0);
  Bytes buffer(kMaxFrameBytes);
  for (int k = 0; k < frames; ++k) {
    Bytes picture = kind == kLight ? scene.light(k) : scene.busy(k, kind == kBroad);
    const uint32_t length =
        fli_comp_frame(buffer.data(), previous.data(), palette.data(),
                       picture.data(), palette.data(),
                       k == 0 ? kFrameFull : kFrameDelta);
    flic.frame_at.push_back(flic.bytes.size());
    flic.bytes.insert(flic.bytes.end(), buffer.begin(), buffer.begin() + length);
    previous = picture;
    flic.pictures.push_back(std::move(picture));
  }
  return flic;
}

}  // namespace scenes
