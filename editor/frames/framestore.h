#pragma once
// The frame store: the working flic "anim.taf" and the frame on the canvas.
// Frames are numbered from 1; with N frames, frame N + 1 is the scratch
// frame, painted but not yet in the file (its picture lives in the scratch
// buffer file). Between operations:
//   1. last_frame holds the stored picture of frame min(crnt_frame, N);
//   2. outfile stands just after that frame (at first_frame_offset for 0);
//   3. fliheader.frame_count is N;
//   4. wrapped is 1 only if a ring frame follows frame N.
// last_frame, work_frame and frame_modified are the canvas's (core/canvas.h);
// fliheader and crnt_frame the flic library's.
// Moves start from kept decoded frames (keptframes.h); anything that writes
// frames goes through the helpers of flicedit.h, which forget the kept
// frames it writes over.

#include <cstdint>

#include "editor/frames/flicedit.h"
#include "flic/flic.h"

extern FileHandle outfile;  // "anim.taf", open from start-up to exit
extern int16_t wrapped;     // the working flic ends with a ring frame
// The animation changed since it was saved or loaded.
extern uint8_t fli_modified;

// Shooting never builds more frames than this.
constexpr int kMaxFlicFrames = 32000;
constexpr const char* kWorkingFlicName = "anim.taf";

// Creates "anim.taf" in the work directory, a new file (speed 0 in the
// file), and stands after its header, where frame 1 goes; fliheader
// describes it. A flic that cannot be created, or one that is there
// already, ends the program (status 2).
void CreateWorkingFlic();
// Reads the flic so that rules 1 and 2 hold for `target` (above N means
// the scratch frame); with show = 1 the frame also goes on the canvas.
// Returns the frame reached, or 0 when a frame cannot be read. It reads on
// from the frame last_frame holds, or from the nearest kept frame before
// the target (keptframes.h), or from frame 1, whichever is nearest; the
// picture and palette reached are those a read from frame 1 gives.
[[nodiscard]] int SetFrame(int target, int show);
// SetFrame from a fresh start, for when the flic changed under the frame
// last_frame holds: crnt_frame becomes the frame reached.
void RereadFrame(int target, int show);
// Frames SetFrame has read from the file since the program started.
int64_t FramesRead();
// Step through 1, 2, ..., N, scratch, 1, ... showing the frame.
void NextFrame();
void PreviousFrame();
// A step with its bookkeeping (a changed scratch frame is saved first).
void NextRoutine();
void PrevRoutine();
// The main panel's ">" and "<" (and the arrow keys): panels hidden.
void MainNextRoutine();
void MainPrevRoutine();
// The main panel's SHOOT (and F5).
void ShootRoutine();
// Shoots the canvas as the current frame: true when it was shot, false
// when refused or a write failed (the flic is then whole and the canvas
// unshot).
bool ShootIt();
