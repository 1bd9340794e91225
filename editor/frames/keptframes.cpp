// Decoded pictures of some frames of the working flic, to start moves from.
#include "editor/frames/keptframes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

KeptFrames kept_frames;

namespace {

// The grid's spacing for a flic of `frames` frames: kKeptSpacing times the
// smallest power of two that spans the flic in kGridFrames steps.
int GridSpacing(int frames) {
  int spacing = kKeptSpacing;
  while (spacing * kGridFrames < frames) spacing *= 2;
  return spacing;
}

}  // namespace

double KeptFrames::Cost(int number, int current, int frames) {
  if (number % GridSpacing(frames) == 0) return -1;
  // Frames past the one moved to only serve jumps forward: half as much.
  const int distance =
      number <= current ? current - number : 2 * (number - current);
  const int rank = std::countr_zero(static_cast<unsigned>(number / kKeptSpacing));
  return std::ldexp(static_cast<double>(distance), -std::min(rank, 30));
}

int KeptFrames::Victim(int current, int frames) const {
  int victim = 0;
  double worst = -2;
  for (int i = 0; i < kKeptFrames; ++i) {
    if (frames_[i].number == 0) return i;
    const double cost = Cost(frames_[i].number, current, frames);
    if (cost > worst) {
      worst = cost;
      victim = i;
    }
  }
  return victim;
}

bool KeptFrames::Wants(int number, int current, int frames) const {
  if (number <= 0 || number % kKeptSpacing != 0) return false;
  for (const Frame& f : frames_)
    if (f.number == number) return false;
  const Frame& victim = frames_[Victim(current, frames)];
  return victim.number == 0 ||
         Cost(victim.number, current, frames) > Cost(number, current, frames);
}

void KeptFrames::Keep(int number, int32_t end, const MemScreen& screen,
                      int current, int frames) {
  if (!Wants(number, current, frames) || screen.pixel_bytes < kFlicPixels)
    return;
  Frame& slot = frames_[Victim(current, frames)];
  if (!slot.picture) {
    // Kept frames only save time: without memory for one, none is kept.
    slot.picture.reset(new (std::nothrow) uint8_t[kKeptFrameBytes]);
    if (!slot.picture) return;
  }
  std::memcpy(slot.picture.get(), screen.pixels, kFlicPixels);
  std::memcpy(slot.picture.get() + kFlicPixels, screen.colors, kPaletteBytes);
  slot.number = number;
  slot.end = end;
}

const KeptFrames::Frame* KeptFrames::Nearest(int target) const {
  const Frame* best = nullptr;
  for (const Frame& f : frames_)
    if (f.number != 0 && f.number <= target &&
        (best == nullptr || f.number > best->number))
      best = &f;
  return best;
}

void KeptFrames::Restore(const Frame& frame, MemScreen& screen) {
  std::memcpy(screen.pixels, frame.picture.get(),
              std::min<uint32_t>(kFlicPixels, screen.pixel_bytes));
  std::memcpy(screen.colors, frame.picture.get() + kFlicPixels, kPaletteBytes);
}

void KeptFrames::ForgetFrom(int32_t offset) {
  for (Frame& f : frames_)
    if (f.end > offset) f.number = 0;
}

void KeptFrames::ForgetAll() {
  for (Frame& f : frames_) f.number = 0;
}

int KeptFrames::Count() const {
  return static_cast<int>(std::count_if(
      frames_.begin(), frames_.end(), [](const Frame& f) { return f.number; }));
}
