// PREVIEW, GENERATE and REBOUND: the object along the path over frames of
// the working flic.
#include "editor/objects/multi_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/workfiles.h"
#include "editor/frames/flicedit.h"
#include "editor/frames/framestore.h"
#include "editor/objects/object.h"
#include "editor/objects/object_panel.h"
#include "editor/objects/path.h"
#include "editor/panels/message.h"
#include "flic/flic.h"
#include "platform/machine.h"

int16_t path_option = kPathNormal;
uint8_t rotate_it = 0;
int hold_frame_count = 0;
uint8_t whacked = 0;

namespace {

int Frames() { return fliheader.frame_count; }

// Esc asks; true when the user wants the run to stop.
bool Discontinued(const char* what) {
  if (!pc::key_waiting() || GetKey() != pc::kKeyEscape) return false;
  MouseOn();
  const bool yes = MessagePanel("DISCONTINUE", what) == 1;
  MouseOff();
  return yes;
}

void Show(const MemScreen& picture) {
  aa_copy_screen(picture, aa_screen);
  aa_set_colors(0, 256, aa_colors);
}

// The frames from the start frame on, read back from the chop file in
// order, each decoded over the one before in work_frame.
struct ChopReader {
  int read = 0;
  bool Start(const MemScreen& before) {
    aa_copy_screen(before, *work_frame);
    return dos_seek(ChopFile, 0, 0) == 0;
  }
  bool Next() {
    if (fli_read_display_frame(ChopFile, *work_frame, false) < 0) return false;
    ++read;
    return true;
  }
};

// The path as a run walks it: equal lengths from frame to frame.
struct PathWalk {
  int points = 0;
  float position = 0.0f, step = 0.0f;
  PathPoint point;
  PathWalk(int n, int32_t length, int count)
      : points(n),
        step(static_cast<float>(length) /
             static_cast<float>(std::max(count - 1, 1))) {}
  // Places the object for this frame and moves on along the path.
  void Place() {
    static_cast<void>(GetPathPoint(position, points, point));
    putimg(point.x, point.y, ObjectPicture());
  }
  void Advance() {
    position += step;
    DoObjectStuff();
  }
};

// The held canvas is the scratch frame: it starts a run from there, and is
// kept as the scratch frame.
bool StartOnHeldCanvas() {
  if (!ShowHeldCanvas()) return false;
  static_cast<void>(WriteScratchBuffer());
  return true;
}

void Preview(int start, int count, PathWalk& walk, bool on_scratch,
             PathMessage& message) {
  const int h = Frames();
  if (start > h && on_scratch) {
    if (!StartOnHeldCanvas()) {
      message = {"ERROR READING", "IMAGE BUFFER"};
      return;
    }
    crnt_frame = SetFrame(0, 0);
    static_cast<void>(SetFrame(start, 0));
    crnt_frame = start;
  } else {
    RereadFrame(start, 1);
    if (crnt_frame != start) return;  // SetFrame has told the user
  }
  aa_goclock();
  uint32_t noted = aa_getclock();
  for (int i = 0; i < count; ++i) {
    if (Discontinued("ANIMATION ?")) break;
    walk.Place();
    // Unsigned difference: a clock that wraps still counts on.
    while (aa_getclock() - noted < kPreviewFrameCounts) {
    }
    noted = aa_getclock();
    const int f = crnt_frame;
    if (i < count - 1) {
      // What GENERATE would put under the next frame: the next stored
      // frame, or after the last one the canvas the background mode gives.
      if (f >= h) {
        UpdateBackground(0);
        crnt_frame = f + 1;
      } else {
        NextFrame();
      }
    }
    walk.Advance();
  }
}

// GENERATE: frames start ... start + count - 1 written over the stored ones
// and after them; the message says what could not be done.
void Generate(int start, int count, PathWalk& walk, bool on_scratch,
              PathMessage& message) {
  const int h = Frames();
  RereadFrame(start - 1, 0);
  if (crnt_frame != start - 1) return;  // SetFrame has told the user
  const bool chopped = start <= h;
  if (chopped && FileChopper() != 0) {
    message = {"ERROR", "CHOPPING FRAME"};
    return;
  }
  Rollback saved;
  if (!BeginRebuild(start - 1, chopped, saved)) {
    RollBack(saved);
    message = {"ERROR", "CHOPPING FRAME"};
    return;
  }
  ChopReader old;
  bool canvas = true;
  if (chopped) {
    canvas = old.Start(*last_frame) && old.Next();
    if (canvas) Show(*work_frame);
  } else if (on_scratch) {
    canvas = StartOnHeldCanvas();
  } else {
    aa_clear_screen(aa_screen);
    static_cast<void>(ReadScratchBuffer());
  }
  if (!canvas) {
    RollBack(saved);
    message = {"ERROR READING", chopped ? "FLIC FRAME" : "IMAGE BUFFER"};
    return;
  }
  whacked = chopped ? 1 : 0;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    // Esc stops before the frame is placed: the canvas is then still the
    // old frame, or the new one the background mode made.
    if (Discontinued("ANIMATION ?")) break;
    walk.Place();
    const int f = start + i;
    WriteFrame(aa_screen, *last_frame, saved);
    aa_copy_screen(aa_screen, *last_frame);
    crnt_frame = f;
    ++written;
    fli_modified = 1;
    if (f >= h) {
      UpdateBackground(1);
      if (f == h) whacked = 0;
    } else if (i < count - 1) {
      if (!old.Next()) {
        RollBack(saved);
        message = {"ERROR READING", "FLIC FRAME"};
        whacked = 0;
        return;
      }
      Show(*work_frame);
    }
    walk.Advance();
  }
  if (written == 0) {
    // Stopped at once: the flic goes back as it was, ring frame and all.
    RollBack(saved);
    whacked = 0;
    crnt_frame = 0;
    return;
  }
  const int last = start - 1 + written;
  if (last >= h) {
    // The canvas after the last frame is the new scratch frame.
    static_cast<void>(WriteScratchBuffer());
    if (chopped) {
      whacked = 0;
      // Every old frame after the start was replaced: nothing waits in the
      // chop file any more.
      DropChopTail();
    }
    fliheader.size = static_cast<uint32_t>(FileLength(outfile));
    // The last frame is a new one: a ring frame back to frame 1 is owed.
    wrapped = 0;
  } else {
    // Frame last + 1 follows a changed frame now: it is written again
    // against it, and the rest of the chop file goes back unchanged.
    if (old.read == written && !old.Next()) {
      RollBack(saved);
      message = {"ERROR READING", "FLIC FRAME"};
      whacked = 0;
      return;
    }
    WriteFrame(*work_frame, *last_frame, saved);
    // Frame N is as it was; a ring frame back to frame 1 still matches
    // unless frame 1 itself changed. Decided before the rebuild ends, which
    // keeps or drops the ring frame on disk by it.
    if (start == 1) wrapped = 0;
    DisplayNotice("REBUILDING", "FILE");
    const bool joined = EndRebuild(saved, h);
    RemoveNotice();
    whacked = 0;
    if (!joined) {
      message = {"ERROR", "APPENDING FRAME"};
      return;
    }
  }
  crnt_frame = 0;  // where the file stands: found again from the start
}

}  // namespace

void DoObjectStuff() {
  const ObjectRecord kept = object;
  const int option = std::clamp<int>(path_option, 0, kPathNormal);
  ApplySizeSteps(static_cast<Reshape>(option));
  if (!ShapeFromBase()) {
    // The base picture cannot be read: the object goes on as it is.
    object = kept;
    return;
  }
  if (rotate_it)
    PathRotate();
  else
    RestoreObjRotation();
  AdjustHook();
}

PathMessage RunPath(bool preview, int start, int count, int points,
                    int32_t length) {
  PathMessage message;
  MouseOff();
  ClearPanels();
  const int h = Frames();
  // The panel's canvas is the scratch frame when that is the frame held.
  const bool on_scratch = crnt_frame > h || h == 0;
  hold_frame_count = h;
  whacked = 0;
  PathWalk walk(points, length, count);
  if (!StartPathRun()) {
    message = {"ERROR READING", "PATH FILE"};
  } else if (preview) {
    Preview(start, count, walk, on_scratch, message);
  } else {
    Generate(start, count, walk, on_scratch, message);
  }
  RereadFrame(preview && Frames() <= 1 ? Frames() + 1 : 1, 1);
  std::memset(restore_buffer.get(), 0, kScreenImageBytes);
  if (!KeepHeldCanvas() && message.empty())
    message = {"ERROR WRITING", "IMAGE BUFFER"};
  frame_modified = 0;
  // The object as it was before the run.
  if (LoadObjectState()) {
    RestoreObjRotation();
    AdjustHook();
  } else if (message.empty()) {
    message = {"ERROR READING", "OBJECT BUFFER"};
  }
  DisplayObject(1);
  return message;
}

namespace {

// A picture of frame `frame` and where the frame after it starts.
struct Mark {
  int frame = 0;
  int32_t offset = 0;
  MemScreenPtr picture;
};

MemScreenPtr Copy(const MemScreen& from) {
  MemScreenPtr to = aa_alloc_mem_screen();
  aa_copy_screen(from, *to);
  return to;
}

}  // namespace

PathMessage ReboundFrames() {
  const int n = Frames();
  if (n < 3) return {};  // of two frames nothing is appended
  // Going to each frame from the start would cost n * n / 2 decodes. One
  // pass keeps a picture every `stride` frames; each stretch between two is
  // then decoded again once and appended backwards: about two decodes a
  // frame, and 2 * sqrt(n) pictures in memory.
  const int stride =
      std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
  std::vector<Mark> marks;
  crnt_frame = SetFrame(0, 0);
  marks.push_back({0, static_cast<int32_t>(fliheader.first_frame_offset),
                   Copy(*last_frame)});
  for (int k = 1; k <= n; ++k) {
    crnt_frame = SetFrame(k, 0);
    if (crnt_frame != k) return {};  // SetFrame has told the user
    if (k % stride == 0 && k < n - 1)
      marks.push_back({k, dos_tell(outfile), Copy(*last_frame)});
  }
  Rollback saved;
  if (!BeginRebuild(n, false, saved)) {
    RollBack(saved);
    return {"ERROR WRITING", "FLIC FRAME"};
  }
  int32_t end = dos_tell(outfile);
  std::vector<MemScreenPtr> stretch;
  for (int i = 0; i < stride; ++i) stretch.push_back(aa_alloc_mem_screen());
  PathMessage message;
  int appended = 0;
  bool stop = false;
  for (size_t m = marks.size(); m-- > 0 && !stop;) {
    const int from = marks[m].frame;
    const int to = m + 1 < marks.size() ? marks[m + 1].frame : n - 1;
    // Frames from + 1 ... to, decoded in order.
    if (dos_seek(outfile, marks[m].offset, 0) != marks[m].offset) {
      message = {"ERROR READING", "FLIC FRAME"};
      break;
    }
    const MemScreen* before = marks[m].picture.get();
    for (int k = from + 1; k <= to && !stop; ++k) {
      MemScreen& slot = *stretch[static_cast<size_t>(k - from - 1)];
      aa_copy_screen(*before, slot);
      if (fli_read_display_frame(outfile, slot, false) < 0) {
        message = {"ERROR READING", "FLIC FRAME"};
        stop = true;
      }
      before = &slot;
    }
    for (int k = to; k > std::max(from, 1) && !stop; --k) {
      if (Discontinued("REBOUND ?")) {
        stop = true;
        break;
      }
      const MemScreen& picture = *stretch[static_cast<size_t>(k - from - 1)];
      Show(picture);
      dos_seek(outfile, end, 0);
      WriteFrame(picture, *last_frame, saved);
      end = dos_tell(outfile);
      aa_copy_screen(picture, *last_frame);
      ++appended;
      crnt_frame = n + appended;
    }
  }
  dos_seek(outfile, end, 0);
  // The frames appended backwards end on frame 2's picture: a ring frame is
  // owed, and the header on disk says so from now.
  wrapped = 0;
  static_cast<void>(EndRebuild(saved, n + appended));
  if (appended > 0) fli_modified = 1;
  return message;
}
