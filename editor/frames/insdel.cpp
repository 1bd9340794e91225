// Frame insertion and deletion, and RESET FLIC.
#include "editor/frames/insdel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "flic/flic.h"
#include "platform/files.h"

namespace {

int Frames() { return fliheader.frame_count; }
void SetFrames(int n) { fliheader.frame_count = static_cast<uint16_t>(n); }

int32_t FileLength(FileHandle handle) {
  const int32_t here = dos_tell(handle);
  const int32_t end = dos_seek(handle, 0, 2);
  dos_seek(handle, here, 0);
  return end;
}

// Cuts the working flic at its position; what follows is gone.
void CutHere() {
  const int32_t here = dos_tell(outfile);
  SetFileLength(outfile, here);
  fliheader.size = static_cast<uint32_t>(here);
}

// A frame that cannot be written ends the editor. The header goes out
// first, so that "anim.taf" still reads as the frames it counts.
void WriteFrame(const MemScreen& picture, const MemScreen& previous) {
  if (fli_write_next(outfile, fliheader, picture, previous) >= 0) return;
  const int32_t end = dos_tell(outfile);
  FlicHeader on_disk = fliheader;
  on_disk.size = static_cast<uint32_t>(end);
  if (dos_seek(outfile, 0, 0) == 0)
    dos_rw(outfile, &on_disk, sizeof on_disk, RwDirection::write);
  FatalStop("ERROR - did not terminate correctly\n", 1);
}

// The tail could not be joined back (a full disk): keep the frames that are
// whole, `frames` of them ending at `end`, rather than a flic that promises
// frames it no longer holds. The tail stays in the chop file.
void KeepWholeFrames(int frames, int32_t end) {
  dos_seek(outfile, end, 0);
  CutHere();
  SetFrames(frames);
}

// Back on frame k from a fresh read, shown.
void ShowFrame(int k) {
  crnt_frame = SetFrame(0, 0);
  crnt_frame = SetFrame(k, 1);
}

void Failed(const char* line2) {
  MouseOn();
  MessagePanel("ERROR", line2);
  MouseOff();
}

// Steps 3 to 10 of an insertion before stored frame k; false when the chop
// or the append failed (the message is shown).
bool InsertBefore(int k) {
  const int frames = Frames();
  aa_copy_screen(*last_frame, aa_screen);
  aa_set_colors(0, 256, aa_colors);
  aa_copy_screen(*last_frame, *work_frame);
  if (FileChopper() != 0) {
    Failed("INSERTING FRAME");
    return false;
  }
  if (k == 1) {
    // An empty flic of the same speed: frame 1 goes right after the header.
    dos_seek(outfile, static_cast<int32_t>(fliheader.first_frame_offset), 0);
    CutHere();
    SetFrames(0);
    fliheader.flags = 0;
    aa_clear_screen(*last_frame);
  } else {
    crnt_frame = SetFrame(k - 1, 0);
    SetFrames(k - 1);
    CutHere();
  }
  wrapped = 0;
  UpdateBackground(1);
  WriteFrame(aa_screen, *last_frame);
  WriteFrame(*work_frame, aa_screen);
  const int32_t written_end = dos_tell(outfile);
  if (AppendFile() != 0) {
    KeepWholeFrames(k + 1, written_end);
    ShowFrame(k);
    Failed("INSERTING FRAME");
    return false;
  }
  SetFrames(frames + 1);
  fliheader.size = static_cast<uint32_t>(FileLength(outfile));
  ShowFrame(k);
  return true;
}

// k = N: frame k and everything after it go.
void DeleteLast(int k) {
  DisplayNotice("DELETING", "FRAME");
  const int s = SetFrame(k - 1, 0);
  CutHere();
  SetFrames(Frames() - 1);
  crnt_frame = SetFrame(0, 0);
  RemoveNotice();
  crnt_frame = SetFrame(s, 1);
  wrapped = 0;
  aa_copy_screen(aa_screen, *last_frame);
}

// k = 1 of two or more: old frame 2 becomes a full frame 1, old frame 3 is
// written again against it, the rest follows unchanged.
bool DeleteFirst() {
  wrapped = 0;
  const int frames = Frames();
  crnt_frame = SetFrame(2, 1);
  if (frames > 2) crnt_frame = SetFrame(3, 0);
  aa_copy_screen(*last_frame, *work_frame);
  DisplayNotice("DELETING", "FRAME");
  if (FileChopper() != 0) {
    RemoveNotice();
    ShowFrame(1);
    Failed("DELETING FRAME");
    return false;
  }
  SetFrames(0);
  crnt_frame = SetFrame(0, 0);
  // Cut before the old frame 1: a short new frame 1 leaves nothing behind.
  CutHere();
  RemoveNotice();
  WriteFrame(aa_screen, *last_frame);
  if (frames > 2) {
    WriteFrame(*work_frame, aa_screen);
    const int32_t written_end = dos_tell(outfile);
    if (AppendFile() != 0) {
      KeepWholeFrames(2, written_end);
      ShowFrame(1);
      Failed("DELETING FRAME");
      return false;
    }
  }
  SetFrames(frames - 1);
  fliheader.size = static_cast<uint32_t>(FileLength(outfile));
  ShowFrame(1);
  return true;
}

// 2 <= k < N: old frame k + 1 is written again against frame k - 1.
bool DeleteMiddle(int k) {
  wrapped = 0;
  const int frames = Frames();
  crnt_frame = SetFrame(k + 1, 1);
  DisplayNotice("DELETING", "FRAME");
  if (FileChopper() != 0) {
    RemoveNotice();
    ShowFrame(k);
    Failed("DELETING FRAME");
    return false;
  }
  crnt_frame = SetFrame(k - 1, 0);
  SetFrames(k - 1);
  CutHere();
  RemoveNotice();
  WriteFrame(aa_screen, *last_frame);
  const int32_t written_end = dos_tell(outfile);
  DisplayNotice("REBUILDING", "FILE");
  if (AppendFile() != 0) {
    RemoveNotice();
    KeepWholeFrames(k, written_end);
    ShowFrame(k);
    Failed("DELETING FRAME");
    return false;
  }
  SetFrames(frames - 1);
  fliheader.size = static_cast<uint32_t>(FileLength(outfile));
  crnt_frame = SetFrame(0, 0);
  RemoveNotice();
  crnt_frame = SetFrame(k, 1);
  return true;
}

}  // namespace

void InsertFrame() {
  const int k = crnt_frame;
  MouseOff();
  ClearPanels();
  bool changed;
  if (k > Frames() || k < 1) {
    // Onto the end; ShootIt keeps its own flags and refuses at the limit.
    ShootIt();
    changed = false;
  } else {
    changed = InsertBefore(k);
  }
  if (changed) {
    frame_modified = 0;
    fli_modified = 1;
  }
  RestorePanels();
  MouseOn();
}

void DeleteFrame() {
  const int k = crnt_frame;
  // A failed read leaves frame 0, shown as the scratch frame.
  if (k > Frames() || k < 1) {
    MessagePanel("CANNOT DELETE", "SCRATCH FRAME");
    return;
  }
  char question[16];
  std::snprintf(question, sizeof question, "%d ?", k);
  if (MessagePanel("DELETE FRAME", question) != 1) return;
  MouseOff();
  ClearPanels();
  bool changed = true;
  if (k == Frames()) {
    DeleteLast(k);
  } else if (k == 1) {
    changed = DeleteFirst();
  } else {
    changed = DeleteMiddle(k);
  }
  RestorePanels();
  MouseOn();
  if (changed) {
    frame_modified = 0;
    fli_modified = 1;
  }
  if (crnt_frame < 1) crnt_frame = 1;
}

void ResetFlicRoutine() {
  if (MessagePanel("CURRENT FLIC", "WILL BE LOST") != 1) return;
  MouseOff();
  ClearPanels();
  // The FLIC panel may stand in the browsing directory; "anim.taf" lives
  // where the editor started.
  GoToDefPath();
  aa_clear_screen(*last_frame);
  filebuff = "UNTITLED";
  aa_clear_screen(*work_frame);  // image_buffer's pixels
  if (restore_buffer) std::memset(restore_buffer.get(), 0, kScreenImageBytes);
  aa_clear_screen(aa_screen);
  if (outfile > 0) dos_close(outfile);
  outfile = 0;
  pc::remove_file(kWorkingFlicName);
  CreateWorkingFlic();
  wrapped = 0;
  SetFlicSpeed(5);
  crnt_frame = 1;
  SetNameField("UNTITLED");
  RestorePanels();
  MouseOn();
  frame_modified = 0;
  fli_modified = 0;
}
