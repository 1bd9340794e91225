#pragma once
// The object along the recorded path over many frames: PREVIEW shows the
// run on the screen on the fine clock, GENERATE writes it into the working
// flic, replacing frames and appending new ones; REBOUND appends the frames
// in reverse. The OBJECT panel's canvas waits in "imgfile.001" meanwhile.
//
// GENERATE and REBOUND keep the frame store's rule (frames/flicedit.h):
// the frames from the start frame on wait in the chop file while the new
// ones are written, and whatever fails before the flic is whole again puts
// it back as it was before the run. A frame that cannot be written ends
// the editor with the flic as it was.

#include <cstdint>
#include <string>

// Change of the object from one frame to the next (the Reshape numbers).
extern int16_t path_option;
extern uint8_t rotate_it;  // also turn it by the ROTATE step each frame
// Frame count when the run started.
extern int hold_frame_count;
// 1 while frames after those being replaced wait in the chop file.
extern uint8_t whacked;

constexpr int16_t kPathNormal = 6;

// Two lines for the message panel, empty when there is nothing to say.
struct PathMessage {
  std::string line1, line2;
  bool empty() const { return line1.empty(); }
};

// The object for the next frame of a run: one more step of path_option
// from the base picture, turned by one more ROTATE step or as before.
void DoObjectStuff();

// Clock counts a PREVIEW frame stays: 5 jiffies, about 70 ms.
constexpr uint32_t kPreviewFrameCounts = 5 * 65;

// PREVIEW (preview) or GENERATE of `count` frames from frame `start`
// (1 ... frame count + 1), after the panel's checks, with `length` the
// path's length and `points` its point count. Takes the panels down, runs,
// leaves frame 1 (PREVIEW of a flic of 0 or 1 frames: the scratch frame)
// as the OBJECT panel's canvas, gives the object back as it was and shows
// its view. What went wrong, if anything, comes back to be shown.
PathMessage RunPath(bool preview, int start, int count, int points,
                    int32_t length);

// REBOUND on a flic of 2 or more frames: frames N - 1 down to 2 appended
// (Esc may stop it), then the frame that was current again and the object
// view.
PathMessage ReboundFrames();
