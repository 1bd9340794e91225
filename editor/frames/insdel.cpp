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

void Failed(const char* line2) {
  MouseOn();
  MessagePanel("ERROR", line2);
  MouseOff();
}

// Steps 3 to 10 of an insertion before stored frame k; false when the flic
// could not be rebuilt (it is then as it was, and the message shown).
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
    dos_seek(outfile, static_cast<int32_t>(fliheader.first_frame_offset), 0);
  } else {
    const Rollback chopped = KeepTailInChop(k);
    crnt_frame = SetFrame(k - 1, 0);
    if (crnt_frame != k - 1) {
      // Read a moment ago, unreadable now: the tail goes back.
      RollBack(chopped);
      RereadFrame(k, 1);
      return false;
    }
  }
  Rollback saved;
  if (!BeginRebuild(k - 1, true, saved)) {
    RollBack(saved);
    RereadFrame(k, 1);
    Failed("INSERTING FRAME");
    return false;
  }
  if (k == 1) {
    // An empty flic of the same speed: frame 1 goes right after the header.
    fliheader.flags = 0;
    aa_clear_screen(*last_frame);
  }
  wrapped = 0;
  UpdateBackground(1);
  WriteFrame(aa_screen, *last_frame, saved);
  WriteFrame(*work_frame, aa_screen, saved);
  const bool joined = EndRebuild(saved, frames + 1);
  RereadFrame(k, 1);
  if (!joined) Failed("INSERTING FRAME");
  return joined;
}

// k = N: frame k and everything after it go.
bool DeleteLast(int k) {
  DisplayNotice("DELETING", "FRAME");
  const int s = SetFrame(k - 1, 0);
  if (s != k - 1 || !CutFlicHere()) {
    // A frame that cannot be read has been reported already.
    RemoveNotice();
    RereadFrame(k, 1);
    if (s == k - 1) Failed("DELETING FRAME");
    return false;
  }
  SetFrames(Frames() - 1);
  // The ring frame went with the cut; the header on disk says so and counts
  // what is left.
  wrapped = 0;
  SyncFlicHeader();
  crnt_frame = SetFrame(0, 0);
  RemoveNotice();
  crnt_frame = SetFrame(s, 1);
  aa_copy_screen(aa_screen, *last_frame);
  return true;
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
    RereadFrame(1, 1);
    Failed("DELETING FRAME");
    return false;
  }
  crnt_frame = SetFrame(0, 0);
  // Cut before the old frame 1: a short new frame 1 leaves nothing behind.
  Rollback saved;
  if (!BeginRebuild(0, true, saved)) {
    RemoveNotice();
    RollBack(saved);
    RereadFrame(1, 1);
    Failed("DELETING FRAME");
    return false;
  }
  RemoveNotice();
  WriteFrame(aa_screen, *last_frame, saved);
  bool joined = true;
  if (frames > 2) {
    WriteFrame(*work_frame, aa_screen, saved);
    joined = EndRebuild(saved, frames - 1);
  } else {
    // Of two frames the chop file holds only a ring frame that no longer
    // matches: the one frame left stands alone.
    DropChopTail();
    SetFrames(1);
  }
  RereadFrame(1, 1);
  if (!joined) Failed("DELETING FRAME");
  return joined;
}

// 2 <= k < N: old frame k + 1 is written again against frame k - 1.
bool DeleteMiddle(int k) {
  wrapped = 0;
  const int frames = Frames();
  crnt_frame = SetFrame(k + 1, 1);
  DisplayNotice("DELETING", "FRAME");
  if (FileChopper() != 0) {
    RemoveNotice();
    RereadFrame(k, 1);
    Failed("DELETING FRAME");
    return false;
  }
  const Rollback chopped = KeepTailInChop(k + 1);
  crnt_frame = SetFrame(k - 1, 0);
  Rollback saved;
  if (crnt_frame != k - 1 || !BeginRebuild(k - 1, true, saved)) {
    const bool read = crnt_frame == k - 1;
    RemoveNotice();
    RollBack(read ? saved : chopped);
    RereadFrame(k, 1);
    if (read) Failed("DELETING FRAME");
    return false;
  }
  RemoveNotice();
  WriteFrame(aa_screen, *last_frame, saved);
  DisplayNotice("REBUILDING", "FILE");
  const bool joined = EndRebuild(saved, frames - 1);
  crnt_frame = SetFrame(0, 0);
  RemoveNotice();
  crnt_frame = SetFrame(k, 1);
  if (!joined) Failed("DELETING FRAME");
  return joined;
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
  bool changed;
  if (k == Frames()) {
    changed = DeleteLast(k);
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
  StartEmptyFlic();
}

void StartEmptyFlic() {
  MouseOff();
  ClearPanels();
  GoToDefPath();
  aa_clear_screen(*last_frame);
  filebuff = "UNTITLED";
  aa_clear_screen(*work_frame);  // image_buffer's pixels
  if (restore_buffer) std::memset(restore_buffer.get(), 0, kScreenImageBytes);
  aa_clear_screen(aa_screen);
  if (outfile > 0) dos_close(outfile);
  outfile = 0;
  pc::remove_file(WorkFilePath(kWorkingFlicName));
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
