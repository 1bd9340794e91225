// The working flic and the frame on the canvas: stepping, shooting, and the
// cut and rejoin of the file on which every change in the middle rests.
#include "editor/frames/framestore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/text_cursor.h"
#include "editor/core/timers.h"
#include "editor/core/workfiles.h"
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

// The copy buffer of the chop and append: the undo image, parked in the
// hold file meanwhile. When the hold file will not take it, a block of our
// own serves, so the undo image is never lost to a copy.
class CopyBuffer {
 public:
  CopyBuffer() {
    if (restore_buffer && WriteBuffer(restore_buffer.get(), 1) == kWorkOk) {
      data_ = restore_buffer.get();
    } else {
      spare_.resize(kChopPiece);
      data_ = spare_.data();
    }
  }
  ~CopyBuffer() {
    if (spare_.empty() && ReadBuffer(restore_buffer.get(), 1) != kWorkOk) {
      // The hold file lost it: an empty undo image beats a half-copied one.
      std::fill_n(restore_buffer.get(), kScreenImageBytes, 0);
    }
  }
  CopyBuffer(const CopyBuffer&) = delete;
  CopyBuffer& operator=(const CopyBuffer&) = delete;
  uint8_t* data() { return data_; }

 private:
  uint8_t* data_ = nullptr;
  std::vector<uint8_t> spare_;
};

int32_t FileLength(FileHandle handle) {
  const int32_t here = dos_tell(handle);
  const int32_t end = dos_seek(handle, 0, 2);
  dos_seek(handle, here, 0);
  return end;
}

// The bytes of the flic from `from` to `to`, read before they are written
// over, so that a failed rebuild can put them back.
std::vector<uint8_t> ReadSpan(int32_t from, int32_t to) {
  std::vector<uint8_t> bytes;
  if (to > from && dos_seek(outfile, from, 0) == from) {
    bytes.resize(static_cast<size_t>(to - from));
    bytes.resize(dos_rw(outfile, bytes.data(), static_cast<uint32_t>(to - from),
                        RwDirection::read));
  }
  dos_seek(outfile, from, 0);
  return bytes;
}

// The frame that starts at the file position, header and body, as stored.
std::vector<uint8_t> ReadStoredFrame(int32_t at) {
  FrameHeader header{};
  int32_t end = at;
  if (dos_seek(outfile, at, 0) == at &&
      dos_rw(outfile, &header, sizeof header, RwDirection::read) ==
          sizeof header &&
      header.size >= sizeof header && header.size <= kFrameHeaderBytes + 0xFFFFu)
    end = at + static_cast<int32_t>(header.size);
  return ReadSpan(at, end);
}

// What was known good before a shot rewrote the flic from `start`: the
// header, the stored bytes written over, and whether the rest waits in the
// chop file.
struct Rollback {
  FlicHeader header{};
  int32_t start = 0;
  std::vector<uint8_t> overwritten;
  bool tail_in_chop = false;
  int frames_before = 0;  // frames that end before `start`
};

// Puts the flic back as it was before the shot. Should even that fail (a
// disk that filled meanwhile), the flic is cut to the frames before the
// change, which still read, and the header says so.
bool RollBack(const Rollback& saved) {
  bool whole = SetFileLength(outfile, saved.start) &&
               dos_seek(outfile, saved.start, 0) == saved.start;
  if (whole && !saved.overwritten.empty()) {
    const auto count = static_cast<uint32_t>(saved.overwritten.size());
    whole = dos_rw(outfile, const_cast<uint8_t*>(saved.overwritten.data()),
                   count, RwDirection::write) == count;
  }
  if (whole && saved.tail_in_chop) {
    whole = dos_seek(ChopFile, 0, 0) == 0 && AppendFile() == 0;
  }
  fliheader = saved.header;
  // Only a tail that went through the chop file brings its ring frame back.
  if (!saved.tail_in_chop) wrapped = 0;
  if (!whole) {
    SetFileLength(outfile, saved.start);
    fliheader.frame_count = static_cast<uint16_t>(saved.frames_before);
    fliheader.size = static_cast<uint32_t>(saved.start);
    wrapped = 0;
  }
  return whole;
}

// A frame that cannot be written ends the editor. The flic is first put
// back as it was and its header written, so that "anim.taf" is left a
// complete flic of every frame shot before.
[[noreturn]] void FrameWriteFailed(const Rollback& saved) {
  RollBack(saved);
  FlicHeader on_disk = fliheader;
  on_disk.size = static_cast<uint32_t>(FileLength(outfile));
  if (dos_seek(outfile, 0, 0) == 0)
    dos_rw(outfile, &on_disk, sizeof on_disk, RwDirection::write);
  FatalStop("ERROR - did not terminate correctly\n", 1);
}

void WriteFrame(const MemScreen& picture, const MemScreen& previous,
                const Rollback& saved) {
  if (fli_write_next(outfile, fliheader, picture, previous) < 0)
    FrameWriteFailed(saved);
}

// Back to frame k, position and last_frame, leaving the canvas alone.
void ReturnTo(int k) {
  crnt_frame = SetFrame(0, 0);
  crnt_frame = SetFrame(k, 0);
}

// A: the scratch frame goes onto the end; false when refused.
bool ShootScratch(int k) {
  if (k > kMaxFlicFrames) {
    MouseOn();
    MessagePanel("REACHED MAXIMUM", "FLIC FRAME COUNT");
    MouseOff();
    return false;
  }
  Rollback saved;
  saved.header = fliheader;
  saved.start = dos_tell(outfile);
  saved.frames_before = FrameCount();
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

// B: the last frame is written again in place.
bool ShootLast(int k) {
  const FlicHeader before = fliheader;
  crnt_frame = SetFrame(k - 1, 0);
  if (frame_read_failed) return false;
  Rollback saved;
  saved.header = before;
  saved.start = dos_tell(outfile);
  saved.frames_before = k - 1;
  saved.overwritten = ReadStoredFrame(saved.start);
  fliheader.frame_count = static_cast<uint16_t>(k - 1);
  fliheader.size -= static_cast<uint32_t>(
      std::min<size_t>(saved.overwritten.size(), fliheader.size));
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
  const FlicHeader before = fliheader;
  crnt_frame = SetFrame(k + 1, 0);
  if (frame_read_failed) return false;
  aa_copy_screen(*last_frame, *work_frame);
  if (FileChopper() != 0) {
    ReturnTo(k);
    MessagePanel("ERROR", "CHOPPING FRAME");
    return false;
  }
  const int32_t tail_start = dos_tell(outfile);
  crnt_frame = SetFrame(k - 1, 0);
  if (frame_read_failed) {
    // The flic was readable up to here a moment ago; put the tail back.
    dos_seek(outfile, tail_start, 0);
    AppendFile();
    ReturnTo(k);
    return false;
  }
  Rollback saved;
  saved.header = before;
  saved.start = dos_tell(outfile);
  saved.frames_before = k - 1;
  saved.overwritten = ReadSpan(saved.start, tail_start);
  saved.tail_in_chop = true;
  fliheader.frame_count = static_cast<uint16_t>(k - 1);
  WriteFrame(aa_screen, *last_frame, saved);
  WriteFrame(*work_frame, aa_screen, saved);
  // Header size: the two new frames in place of the two old ones.
  fliheader.size = before.size + static_cast<uint32_t>(dos_tell(outfile)) -
                   static_cast<uint32_t>(tail_start);
  if (AppendFile() != 0) {
    RollBack(saved);
    ReturnTo(k);
    MessagePanel("ERROR", "APPENDING FRAME");
    return false;
  }
  fliheader.frame_count = static_cast<uint16_t>(frames);
  // Frame 1 changed: the ring frame no longer matches.
  if (k == 1) wrapped = 0;
  crnt_frame = SetFrame(0, 0);
  crnt_frame = SetFrame(k, 1);
  return true;
}

}  // namespace

bool SetFileLength(FileHandle handle, int32_t length) {
  return handle > 0 && pc::set_file_length(handle, length);
}

void CreateWorkingFlic() {
  const int handle = fli_create(kWorkingFlicName, fliheader, 0);
  if (handle <= 0) FatalStop("Error - cannot open output file\n", 2);
  outfile = handle;
  fliheader.first_frame_offset = static_cast<uint32_t>(dos_tell(outfile));
}

int SetFrame(int target, int show) {
  frame_read_failed = false;
  const int frames = FrameCount();
  const bool scratch = target > frames;
  // The scratch frame's stored neighbour is frame N.
  if (scratch) target = frames;
  if (target < 0) target = 0;
  // last_frame holds frame min(crnt_frame, N); 0 or less means the file
  // position is not known (a read failed) and only a fresh start will do.
  const int held = std::min(crnt_frame, frames);
  int count;
  if (crnt_frame <= 0 || target < held || target == 0) {
    aa_clear_screen(*last_frame);
    dos_seek(outfile, static_cast<int32_t>(fliheader.first_frame_offset), 0);
    count = 0;
  } else {
    count = held;
  }
  for (; count < target; ++count) {
    if (fli_read_display_frame(outfile, *last_frame, false) < 0) {
      frame_read_failed = true;
      MessagePanel("ERROR READING", "FLIC FRAME");
      return 0;
    }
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

void ShootIt() {
  const int frames = FrameCount();
  int k = crnt_frame;
  if (k < 1) {
    // A frame could not be read: where the file stands is not known, so the
    // canvas goes onto the end as a new frame, from a fresh read.
    crnt_frame = SetFrame(frames, 0);
    if (frame_read_failed) return;
    k = frames + 1;
    crnt_frame = k;
  }
  const bool shot = k > frames    ? ShootScratch(k)
                    : k == frames ? ShootLast(k)
                                  : ShootMiddle(k);
  if (!shot) return;
  fli_modified = 1;
  frame_modified = 0;
}

int FileChopper() {
  if (ChopFile <= 0) return 1;
  CopyBuffer buffer;
  dos_seek(ChopFile, 0, 0);
  SetFileLength(ChopFile, 0);
  const int32_t start = dos_tell(outfile);
  const int32_t end = FileLength(outfile);
  for (int32_t left = end - start; left > 0;) {
    const auto piece = static_cast<uint32_t>(
        std::min<int32_t>(left, static_cast<int32_t>(kChopPiece)));
    if (dos_rw(outfile, buffer.data(), piece, RwDirection::read) != piece ||
        dos_rw(ChopFile, buffer.data(), piece, RwDirection::write) != piece) {
      dos_seek(outfile, start, 0);
      return 1;
    }
    left -= static_cast<int32_t>(piece);
  }
  dos_seek(ChopFile, 0, 0);
  dos_seek(outfile, start, 0);
  SetFileLength(outfile, start);
  return 0;
}

int AppendFile() {
  if (ChopFile <= 0) return 1;
  CopyBuffer buffer;
  for (;;) {
    const uint32_t got =
        dos_rw(ChopFile, buffer.data(), kChopPiece, RwDirection::read);
    if (got == 0) break;
    if (dos_rw(outfile, buffer.data(), got, RwDirection::write) != got)
      return 1;
  }
  return 0;
}
