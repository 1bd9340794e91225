// Playback from disk, the run-time keys and the counting of passes.

#include <algorithm>
#include <climits>

#include "platform/machine.h"
#include "player/globals.h"

namespace celview {

int32_t frame1off = 0;

namespace {

constexpr int kSlowest = 100;

// The clock is compared by difference so that a wrap cannot stall a wait.
bool Reached(uint32_t now, uint32_t target) {
  return static_cast<int32_t>(now - target) >= 0;
}

}  // namespace

bool AwaitFrame(uint32_t& mark, bool (*meanwhile)()) {
  uint32_t now = 0;
  uint32_t target = 0;
  do {
    // A key may change the delay: the new one counts from the same mark.
    target = mark + FrameDelay();
    now = aa_getclock();
    if (pc::key_waiting() && ProcessKey() == 1) return false;
    // With nothing to do meanwhile, asleep until the time comes unless a
    // key wakes us.
    if (!Reached(now, target) && !(meanwhile && meanwhile()))
      pc::nap_until(target);
  } while (!Reached(now, target));
  mark = now;
  return true;
}

uint32_t FrameDelay() {
  if (!flc_file) return uint32_t{fliheader.speed} * kClockCountsPerJiffy;
  // Milliseconds as clock counts (1193182 / 256 a second), rounded.
  const uint64_t counts = (uint64_t{Speed()} * 1193182 + 128000) / 256000;
  return static_cast<uint32_t>(std::min<uint64_t>(counts, INT32_MAX));
}

int GetKey() { return pc::read_key(); }

int CheckLoop(int32_t passes) {
  return loop_count < 0 || passes < loop_count ? 1 : 0;
}

int ProcessKey() {
  const uint32_t step = flc_file ? kFlcSpeedStep : 1;
  const uint32_t slowest = flc_file ? kFlcSlowest : kSlowest;
  bool paused = false;
  for (;;) {
    switch (GetKey()) {
      case pc::kKeyEscape:
        return 1;
      case pc::kKeySpace:
        if (paused) return 0;
        paused = true;
        break;
      case pc::kKeyUp:
        if (paused) break;
        SetSpeed(Speed() - std::min(Speed(), step));
        return 0;
      case pc::kKeyDown:
        if (paused) break;
        SetSpeed(std::min(Speed() + step, slowest));
        return 0;
      default:
        if (!paused) return 0;
        break;
    }
  }
}

int Player(FileHandle handle) {
  aa_goclock();

  // Read the header again, but keep the speed in force.
  const uint32_t speed = Speed();
  if (dos_seek(handle, 0, 0) != 0 ||
      dos_rw(handle, &fliheader, kFlicHeaderBytes, RwDirection::read) !=
          kFlicHeaderBytes) {
    crnt_frame = 0;
    return kFliRereadFailed;
  }
  SetSpeed(speed);
  if (flc_file) dos_seek(handle, static_cast<int32_t>(FirstFrameOffset()), 0);

  // Frame 1 comes at once; a pass then runs from frame 2 to the ring frame.
  int result = NextFrame(handle);
  if (result < 0) return result;
  frame1off = dos_tell(handle);
  // A header that counts no frames would loop without ever polling a key.
  if (fliheader.frame_count == 0) return result;

  int32_t passes = 0;
  uint32_t mark = aa_getclock();
  int in_pass = 0;
  bool stop = false;
  while (!stop && CheckLoop(passes)) {
    if (loop_count > 0) ++passes;
    dos_seek(handle, frame1off, 0);
    for (int i = 0; i < fliheader.frame_count; ++i) {
      in_pass = i + 1;
      if (pc::key_waiting()) {
        crnt_frame = in_pass;
        stop = ProcessKey() == 1;
      }
      stop = stop || !AwaitFrame(mark);
      if (!stop) {
        result = NextFrame(handle);
        stop = result < 0;
      }
      if (stop) break;
    }
  }
  crnt_frame = in_pass;
  return result;
}

}  // namespace celview
