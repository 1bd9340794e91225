#pragma once
// Kept frames: the decoded picture and palette of some frames of the working
// flic, each with the file offset where the frame ends, so that a move to a
// frame starts from the nearest kept frame before it instead of frame 1.
//
// Memory: at most kKeptFrames pictures of kKeptFrameBytes (64 x 64768 bytes,
// about 4 MB), allocated as frames are first kept and reused after.
//
// Which frames: only multiples of kKeptSpacing. Those on a grid over the
// whole flic (at most kGridFrames of them, a power of two times
// kKeptSpacing apart) stay whatever the position; the other slots go to the
// frames around the frame moved to, denser the nearer, a frame that is a
// multiple of a higher power of two counting as nearer. So a move decodes
// at most one grid spacing of frames (256 for a flic of 5000 frames, 1024
// for 32000), and a step back usually fewer than kKeptSpacing.
//
// A kept frame is only right while the bytes of the flic before its end are
// those it was decoded from: the flic-editing helpers (flicedit.h) forget
// the kept frames past every offset they write at.

#include <array>
#include <cstdint>
#include <memory>

#include "flic/flic.h"

constexpr int kKeptFrames = 64;
constexpr int kGridFrames = 32;
constexpr int kKeptSpacing = 8;
constexpr uint32_t kKeptFrameBytes = kFlicPixels + kPaletteBytes;

class KeptFrames {
 public:
  struct Frame {
    int number = 0;   // 0: the slot is free
    int32_t end = 0;  // offset just after the frame in the flic
    std::unique_ptr<uint8_t[]> picture;  // pixels, then palette
  };

  // Whether frame `number` would be kept now, the move going to frame
  // `current` of a flic of `frames` frames.
  bool Wants(int number, int current, int frames) const;
  // Keeps `screen` (pixels and palette) as frame `number`, ending at `end`,
  // when Wants says so and memory allows.
  void Keep(int number, int32_t end, const MemScreen& screen, int current,
            int frames);
  // The kept frame with the highest number at most `target`, or nullptr.
  const Frame* Nearest(int target) const;
  // Puts a kept frame's pixels and palette on `screen`.
  static void Restore(const Frame& frame, MemScreen& screen);
  // Drops every kept frame that ends after `offset`: the bytes from there
  // on are about to change.
  void ForgetFrom(int32_t offset);
  void ForgetAll();
  int Count() const;

 private:
  // What a slot is worth keeping for (lower is better); -1 on the grid.
  static double Cost(int number, int current, int frames);
  // The slot a new frame would take: a free one, else the costliest.
  int Victim(int current, int frames) const;

  std::array<Frame, kKeptFrames> frames_;
};

// The kept frames of the working flic.
extern KeptFrames kept_frames;
