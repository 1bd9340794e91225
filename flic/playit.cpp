// Looping playback of an open flic on the display.
#include <cstdint>

#include "flic/flic.h"
#include "platform/machine.h"

FlicHeader fliheader{};
int crnt_frame = 0;

// The speed and the frame on the display come from fliheader and
// crnt_frame; the two middle arguments carry the same values.
int playit(FileHandle handle, [[maybe_unused]] int speed,
           [[maybe_unused]] int first_frame, PlayUntil until) {
  aa_goclock();
  uint32_t mark = aa_getclock();
  uint32_t delay = fliheader.speed * kClockCountsPerJiffy;
  const int frame_count = fliheader.frame_count;
  int status = kFliOk;
  int f = crnt_frame;

  // Waits out the delay from the last change of picture, asking until()
  // all the while; a new delay counts from the same mark. False: stop.
  auto wait = [&]() {
    uint32_t now;
    for (;;) {
      const int answer = until(f, frame_count, 0);
      if (answer == 0) return false;
      delay = static_cast<uint32_t>(answer - 1) * kClockCountsPerJiffy;
      now = aa_getclock();
      if (static_cast<int32_t>(now - (mark + delay)) >= 0) break;
      // Asleep until the time comes, unless a key or the mouse wakes us.
      pc::nap_until(mark + delay);
    }
    mark = now;
    return true;
  };

  auto run = [&]() {
    while (f < frame_count) {
      if (!wait()) return;
      if ((status = fli_next_frame(handle)) < 0) return;
      ++f;
    }
    if (!wait()) return;
    FlicHeader header;
    if (dos_seek(handle, 0, 0) < 0 ||
        dos_rw(handle, &header, kFlicHeaderBytes, RwDirection::read) !=
            kFlicHeaderBytes) {
      status = kFliRereadFailed;
      return;
    }
    if ((status = fli_next_frame(handle)) < 0) return;
    const int32_t loop_start = dos_tell(handle);
    for (;;) {
      dos_seek(handle, loop_start, 0);
      // With no frames to step through, keep asking so a stop still comes.
      if (frame_count == 0 && !wait()) return;
      // After frame f is replaced the display shows f + 1; the ring frame
      // after the last brings frame 1 back.
      for (f = 1; f <= frame_count; ++f) {
        if (!wait()) return;
        if ((status = fli_next_frame(handle)) < 0) return;
      }
    }
  };
  run();
  crnt_frame = f;
  return status;
}
