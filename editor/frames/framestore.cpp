// The working flic and the frame on the canvas: stepping, shooting, and the
// cut and rejoin of the file on which every change in the middle rests.
#include "editor/frames/framestore.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/text_cursor.h"
#include "editor/core/timers.h"
#include "editor/core/workfiles.h"
#include "editor/frames/flicedit.h"
#include "editor/frames/keptframes.h"
#include "editor/palette/palette.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "platform/files.h"
#include "platform/graphics.h"

FileHandle outfile = 0;
int16_t wrapped = 0;
uint8_t fli_modified = 0;

namespace {

int FrameCount() { return fliheader.frame_count; }

// Set when the last SetFrame could not read a frame; SetFrame's own result
// cannot tell that from a legitimate move to frame 0.
bool frame_read_failed = false;

// Back to frame k (or the scratch frame), position and last_frame, from a
// fresh read, leaving the canvas alone.
void ReturnTo(int k) {
  crnt_frame = SetFrame(0, 0);
  const int reached = SetFrame(k, 0);
  crnt_frame = k > FrameCount() && !frame_read_failed ? k : reached;
}

void WriteFailed(const char* line1, const char* line2) {
  MouseOn();
  MessagePanel(line1, line2);
  MouseOff();
}

// A: the scratch frame goes onto the end (over the ring frame, if any);
// false when refused.
bool ShootScratch(int k) {
  if (k > kMaxFlicFrames) {
    WriteFailed("REACHED MAXIMUM", "FLIC FRAME COUNT");
    return false;
  }
  Rollback saved;
  if (!BeginRebuild(FrameCount(), false, saved)) {
    RollBack(saved);
    ReturnTo(k);
    WriteFailed("ERROR WRITING", "FLIC FRAME");
    return false;
  }
  WriteFrame(aa_screen, *last_frame, saved);
  wrapped = 0;
  aa_copy_screen(aa_screen, *last_frame);
  UpdateBackground(1);
  // The new scratch frame starts as this canvas; should the scratch file
  // refuse it, the frame is shot all the same.
  static_cast<void>(WriteScratchBuffer());
  crnt_frame = k + 1;
  return true;
}

// B: the last frame is written again in its place.
bool ShootLast(int k) {
  crnt_frame = SetFrame(k - 1, 0);
  if (frame_read_failed) return false;
  Rollback saved;
  if (!BeginRebuild(k - 1, false, saved)) {
    RollBack(saved);
    ReturnTo(k);
    WriteFailed("ERROR WRITING", "FLIC FRAME");
    return false;
  }
  WriteFrame(aa_screen, *last_frame, saved);
  crnt_frame = k;
  wrapped = 0;
  aa_copy_screen(aa_screen, *last_frame);
  return true;
}

// C and D: frame k (1 <= k < N) and frame k + 1 are written anew, the frames
// after them wait in the chop file meanwhile. Frame k + 1 is re-encoded
// against the new frame k so that it shows its old picture again.
bool ShootMiddle(int k) {
  const int frames = FrameCount();
  crnt_frame = SetFrame(k + 1, 0);
  if (frame_read_failed) return false;
  aa_copy_screen(*last_frame, *work_frame);
  if (FileChopper() != 0) {
    ReturnTo(k);
    WriteFailed("ERROR", "CHOPPING FRAME");
    return false;
  }
  const Rollback chopped = KeepTailInChop(k + 1);
  crnt_frame = SetFrame(k - 1, 0);
  if (frame_read_failed) {
    // The flic was readable up to here a moment ago; put the tail back.
    RollBack(chopped);
    ReturnTo(k);
    return false;
  }
  Rollback saved;
  if (!BeginRebuild(k - 1, true, saved)) {
    RollBack(saved);
    ReturnTo(k);
    WriteFailed("ERROR", "CHOPPING FRAME");
    return false;
  }
  WriteFrame(aa_screen, *last_frame, saved);
  WriteFrame(*work_frame, aa_screen, saved);
  // Frame 1 changed: the ring frame no longer matches.
  if (k == 1) wrapped = 0;
  if (!EndRebuild(saved, frames)) {
    ReturnTo(k);
    WriteFailed("ERROR", "APPENDING FRAME");
    return false;
  }
  RereadFrame(k, 1);
  return true;
}

}  // namespace

void CreateWorkingFlic() {
  // A new file of the editor's own: never one that was there, nor through
  // a link; the flic library then writes its header into it.
  const std::string path = WorkFilePath(kWorkingFlicName);
  std::FILE* made = pc::create_new_file(path);
  if (made == nullptr) FatalStop("Error - cannot open output file\n", 2);
  std::fclose(made);
  const int handle = fli_create(path.c_str(), fliheader, 0);
  if (handle <= 0) FatalStop("Error - cannot open output file\n", 2);
  outfile = handle;
  kept_frames.ForgetAll();
  fliheader.first_frame_offset = static_cast<uint32_t>(dos_tell(outfile));
}

namespace {

int64_t frames_read = 0;

// Starts over from frame 0: no picture, the file at frame 1.
void FromTheStart() {
  aa_clear_screen(*last_frame);
  dos_seek(outfile, static_cast<int32_t>(fliheader.first_frame_offset), 0);
}

// Brings last_frame and the file position to frame `target` (0 to N), from
// what last_frame holds, a kept frame or frame 1, whichever is nearest
// before it. False when a frame cannot be read.
bool ReadTo(int target) {
  const int frames = FrameCount();
  // last_frame holds frame min(crnt_frame, N); 0 or less means the file
  // position is not known (a read failed) and only a fresh start will do.
  const int held = std::min(crnt_frame, frames);
  int count = crnt_frame > 0 && target >= held && target > 0 ? held : -1;
  bool from_kept = false;
  if (const KeptFrames::Frame* kept = kept_frames.Nearest(target);
      kept != nullptr && kept->number > count && kept->number <= frames &&
      dos_seek(outfile, kept->end, 0) == kept->end) {
    KeptFrames::Restore(*kept, *last_frame);
    count = kept->number;
    from_kept = true;
  }
  if (count < 0) {
    FromTheStart();
    count = 0;
  }
  while (count < target) {
    if (fli_read_display_frame(outfile, *last_frame, false) < 0) {
      if (!from_kept) return false;
      // Kept frames that do not lead on are not to be trusted: read the
      // flic again from frame 1 without them.
      kept_frames.ForgetAll();
      from_kept = false;
      FromTheStart();
      count = 0;
      continue;
    }
    ++frames_read;
    ++count;
    if (kept_frames.Wants(count, target, frames))
      kept_frames.Keep(count, dos_tell(outfile), *last_frame, target, frames);
  }
  return true;
}

}  // namespace

void RereadFrame(int target, int show) {
  crnt_frame = SetFrame(0, 0);
  crnt_frame = SetFrame(target, show);
}

int64_t FramesRead() { return frames_read; }

int SetFrame(int target, int show) {
  frame_read_failed = false;
  const int frames = FrameCount();
  const bool scratch = target > frames;
  // The scratch frame's stored neighbour is frame N.
  if (scratch) target = frames;
  if (target < 0) target = 0;
  if (!ReadTo(target)) {
    frame_read_failed = true;
    MessagePanel("ERROR READING", "FLIC FRAME");
    return 0;
  }
  if (!show) return target;
  if (scratch) {
    aa_clear_screen(aa_screen);
    // A scratch file that cannot be read leaves the canvas empty.
    static_cast<void>(ReadScratchBuffer());
    SetInterfaceColors();
    return target + 1;
  }
  aa_copy_screen(*last_frame, aa_screen);
  aa_set_colors(0, 256, aa_colors);
  // Every frame may carry its own palette: the panels shown next must stay
  // readable over it, however the frame was reached.
  SetInterfaceColors();
  return target;
}

void NextFrame() {
  const int frames = FrameCount();
  crnt_frame = SetFrame(crnt_frame > frames ? 1 : crnt_frame + 1, 1);
}

void PreviousFrame() {
  const int frames = FrameCount();
  crnt_frame = SetFrame(crnt_frame <= 1 ? frames + 1 : crnt_frame - 1, 1);
}

namespace {

// A changed scratch frame is saved before the move; should the scratch file
// refuse it, the move is not made, so the painting stays on the canvas.
bool SaveScratchBeforeMove() {
  if (crnt_frame > FrameCount() && frame_modified) {
    if (WriteScratchBuffer() != kWorkOk) {
      MessagePanel("ERROR WRITING", "SCRATCH BUFFER");
      return false;
    }
  }
  return true;
}

void StepRoutine(void (*step)()) {
  if (!SaveScratchBeforeMove()) return;
  step();
  SetInterfaceColors();
  frame_modified = 0;
}

void MainStepRoutine(void (*routine)()) {
  if (FrameCount() == 0) {
    MessagePanel("ANIMATION", "CONTAINS NO FRAMES");
    return;
  }
  MouseOff();
  ClearPanels();
  routine();
  RestorePanels();
  MouseOn();
}

}  // namespace

void NextRoutine() { StepRoutine(NextFrame); }
void PrevRoutine() { StepRoutine(PreviousFrame); }
void MainNextRoutine() { MainStepRoutine(NextRoutine); }
void MainPrevRoutine() { MainStepRoutine(PrevRoutine); }

void ShootRoutine() {
  if (!frame_modified && crnt_frame <= FrameCount()) {
    if (MessagePanel("FRAME HAS NOT", "BEEN MODIFIED") != 1) return;
  }
  EraseCursor();
  MouseOff();
  ClearPanels();
  ShootIt();
  RestorePanels();
  MouseOn();
  SetTimer(flash_interval);
}

bool ShootIt() {
  const int frames = FrameCount();
  int k = crnt_frame;
  if (k < 1) {
    // A frame could not be read: where the file stands is not known, so the
    // canvas goes onto the end as a new frame, from a fresh read.
    crnt_frame = SetFrame(frames, 0);
    if (frame_read_failed) return false;
    k = frames + 1;
    crnt_frame = k;
  }
  const bool shot = k > frames    ? ShootScratch(k)
                    : k == frames ? ShootLast(k)
                                  : ShootMiddle(k);
  if (!shot) return false;
  fli_modified = 1;
  frame_modified = 0;
  return true;
}
