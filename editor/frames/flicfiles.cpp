// Animation files and playback in the editor: the FLIC panel, LOAD and SAVE,
// the animation's speed, and ">>" with its speed keys.
#include "editor/frames/flicfiles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "editor/browse/browse.h"
#include "editor/core/canvas.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/frames/flicedit.h"
#include "editor/frames/framestore.h"
#include "editor/frames/insdel.h"
#include "editor/frames/keptframes.h"
#include "editor/palette/palette.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "flic/flic.h"
#include "platform/files.h"
#include "platform/machine.h"

Panel* FilesPanel = nullptr;
std::string filebuff = "UNTITLED";
char savefilebuff[kNameFieldChars + 1] = "UNTITLED";
std::string flicfiles::filename = "UNTITLED.FLI";

namespace {

using flicfiles::filename;

constexpr std::string_view kFlicExtension = "fli";
Control* speed_control = nullptr;

int Frames() { return fliheader.frame_count; }

// Whether a frame follows frame N: flics from elsewhere may have no ring
// frame, and playing one would read past the end. The file stays at
// frame 1.
bool HasRingFrame(FileHandle handle, const FlicHeader& header) {
  const int32_t end = FramesEnd(handle, kFlicHeaderBytes, header.frame_count);
  const bool ring = end >= 0 && FrameEnd(handle, end, FileLength(handle)) >= 0;
  dos_seek(handle, kFlicHeaderBytes, 0);
  return ring;
}

// A flic LOAD may take: the magic, every frame the header counts there
// whole (a cut-off file would fail only later, on some step), and a frame 1
// that reads.
int OpenCheckedFlic(const char* name, FlicHeader& header) {
  const int handle = fli_open(name, header);
  if (handle <= 0) return handle;
  if (header.frame_count > 0) {
    MemScreenPtr probe = aa_alloc_mem_screen();
    if (FramesEnd(handle, kFlicHeaderBytes, header.frame_count) < 0 ||
        dos_seek(handle, kFlicHeaderBytes, 0) != kFlicHeaderBytes ||
        fli_read_display_frame(handle, *probe, false) < 0) {
      dos_close(handle);
      return kFliNotFlic;
    }
    dos_seek(handle, kFlicHeaderBytes, 0);
  }
  return handle;
}


// Finishes the working flic with its ring frame (the last picture back into
// frame 1), as playing and saving need it. A ring frame that cannot be
// written is taken away again: the flic stays the frames it was.
bool WriteRingFrame() {
  crnt_frame = SetFrame(Frames(), 0);
  if (crnt_frame != Frames()) return false;
  Rollback saved;
  if (!BeginRebuild(Frames(), false, saved) ||
      fli_end(outfile, fliheader, *last_frame, *work_frame) < 0) {
    RollBack(saved);
    return false;
  }
  wrapped = 1;
  return true;
}

// Whether `path` can be read and does not begin with a flic's header.
bool ClearlyNotAFlic(const std::string& path) {
  std::FILE* file = pc::open_file(path, "rb");
  if (file == nullptr) return false;
  FlicHeader header{};
  const bool flic = std::fread(&header, 1, sizeof header, file) == sizeof header &&
                    header.magic == kFlicMagic;
  std::fclose(file);
  return !flic;
}

// The rest of LOAD once `source` is known to exist: asks before the
// animation under work goes, then takes a whole copy of the file.
void LoadAnimation(const std::string& source);

}  // namespace

void SetNameField(std::string_view name) {
  std::fill(std::begin(savefilebuff), std::end(savefilebuff), '\0');
  name.substr(0, kNameFieldChars).copy(savefilebuff, kNameFieldChars);
}

int16_t MakeFilesPanel(PanelRoutine reset_all) {
  FilesPanel = MakePanel(210, 97, 85, 101, 2, "FLIC", kPopupPanel, FilesInit,
                         nullptr, nullptr, HandCursor);
  if (FilesPanel == nullptr) return 0;
  if (MakeFileNameField(FilesPanel, 9, 15, 67, "FLI", savefilebuff,
                        sizeof savefilebuff) == nullptr)
    return 0;
  const std::array<PushButtonSpec, 5> buttons = {{
      {"BROWSE", AnimBrowseRoutine, 9, 28, 67, 12},
      {"LOAD", AnimOpenRoutine, 9, 41, 67, 12},
      {"SAVE", AnimSaveRoutine, 9, 54, 67, 12},
      {"RESET FLIC", ResetFlicRoutine, 9, 67, 67, 12},
      {"RESET ALL", reset_all, 9, 80, 67, 12},
  }};
  if (!MakePushButtons(FilesPanel, buttons)) return 0;
  return 1;
}

void FilesInit() {
  const int x = PanelULX(FilesPanel);
  const int y = PanelULY(FilesPanel);
  MakeRect(x + 6, y + 12, x + 78, y + 94, 1, 0);
}

void DestroyFilesPanels() {
  DestroyPanel(FilesPanel);
  FilesPanel = nullptr;
}

void AnimRoutine() {
  SetNameField(filebuff);
  RunFilePanel(FilesPanel);
}

void AnimBrowseRoutine() { RunBrowsePanel("FLI", FilesPanel); }

void AnimOpenRoutine() {
  GoToSourcePath();
  filename = std::string(savefilebuff) + "." + std::string(kFlicExtension);
  const std::string source = FindSourceFile(savefilebuff, kFlicExtension);
  if (source.empty()) {
    MessagePanel(filename, "DOES NOT EXIST");
    return;
  }
  LoadAnimation(source);
}

void AnimOpenFile(const std::string& path) {
  const std::string full = path.starts_with('/') ? path : docpath + "/" + path;
  const size_t slash = full.rfind('/');
  const std::string folder = slash == 0 ? std::string("/") : full.substr(0, slash);
  const std::string base = full.substr(slash + 1);
  filename = base;
  // The FLIC panel stands where LOAD of that file would leave it: in its
  // folder, with its name in the field.
  if (pc::change_directory(folder)) sourcepath = pc::current_directory();
  GoToDefPath();
  std::string stem = base;
  if (const size_t dot = stem.rfind('.');
      dot != std::string::npos && pc::same_name(stem.substr(dot + 1), kFlicExtension))
    stem.resize(dot);
  if (ValidFileName(stem) && stem.size() <= kNameFieldChars) {
    std::memcpy(savefilebuff, stem.c_str(), stem.size() + 1);
    filebuff = stem;
  }
  if (base.empty() || !pc::file_exists(full)) {
    // A name ending in "/" names no file: the whole of it is shown.
    MessagePanel(base.empty() ? path : base, "DOES NOT EXIST");
    return;
  }
  LoadAnimation(full);
}

namespace {

void LoadAnimation(const std::string& source) {
  if (Frames() > 0 && MessagePanel("DISCARD", "CURRENT ANIMATION ?") != 1)
    return;
  MouseOff();
  ClearPanels();
  DisplayNotice("LOADING", filename);
  GoToDefPath();
  // Nothing of the animation under work is touched until the new file has
  // been copied whole and reads as a flic.
  FlicHeader header{};
  int handle = 0;
  const char* failure = nullptr;
  const std::string copy = WorkFilePath(kLoadCopyName);
  if (pc::kind_of(source) != pc::EntryKind::file) {
    // A directory, a pipe or a device is no file to copy.
    failure = "ERROR ACCESSING";
  } else if (ClearlyNotAFlic(source)) {
    // Not copied at all: the flic's checks would refuse it anyway.
    failure = "ERROR OPENING";
  } else if (!pc::copy_file(source, copy)) {
    failure = "ERROR ACCESSING";
  } else if ((handle = OpenCheckedFlic(copy.c_str(), header)) <= 0) {
    failure = "ERROR OPENING";
  } else if (!pc::rename_file(copy, WorkFilePath(kWorkingFlicName))) {
    dos_close(handle);
    failure = "ERROR ACCESSING";
  }
  if (failure != nullptr) {
    pc::remove_file(copy);
    RemoveNotice();
    MouseOn();
    MessagePanel(failure, filename);
    MouseOff();
    RestorePanels();
    MouseOn();
    return;
  }
  dos_close(outfile);
  outfile = handle;
  kept_frames.ForgetAll();
  fliheader = header;
  filebuff = savefilebuff;
  aa_clear_screen(*last_frame);
  aa_clear_screen(*work_frame);
  fliheader.first_frame_offset = static_cast<uint32_t>(dos_tell(outfile));
  // The ring frame of a loaded flic is kept; one without gets it before
  // it is played or saved.
  const bool ring = Frames() > 0 && HasRingFrame(outfile, fliheader);
  // What follows the frames (and ring frame) is never read: it goes, so
  // that the working flic holds only what the header counts.
  if (const int32_t end = FramesEnd(
          outfile, kFlicHeaderBytes, Frames() + (ring ? 1 : 0));
      end > 0)
    static_cast<void>(SetFileLength(outfile, end));
  crnt_frame = 0;
  RemoveNotice();
  crnt_frame = SetFrame(1, 1);
  std::memcpy(default_map, aa_colors, kPaletteBytes);
  wrapped = ring ? 1 : 0;
  // The copy's header says what the editor takes of it, should the editor
  // be killed before the next change.
  SyncFlicHeader();
  SetInterfaceColors();
  RestorePanels();
  MouseOn();
  SetFlicSpeed(std::min<int>(fliheader.speed, kMaxSpeed));
  frame_modified = 0;
  fli_modified = 0;
}

}  // namespace

bool SaveWorkingFlic(const std::string& target) {
  const bool saved = (wrapped != 0 || Frames() == 0 || WriteRingFrame()) &&
                     WriteFlicHeader() &&
                     pc::replace_file(WorkFilePath(kWorkingFlicName), target);
  // Where the file stands is not known now: the next move reads afresh.
  crnt_frame = 0;
  dos_seek(outfile, static_cast<int32_t>(fliheader.first_frame_offset), 0);
  return saved;
}

void AnimSaveRoutine() {
  GoToSourcePath();
  filename = std::string(savefilebuff) + "." + std::string(kFlicExtension);
  if (!ValidFileName(savefilebuff)) {
    MessagePanel("ERROR SAVING", filename);
    return;
  }
  filebuff = savefilebuff;
  const std::string target = AskSaveTarget(savefilebuff, kFlicExtension, filename);
  if (target.empty()) return;
  GoToDefPath();
  MouseOff();
  ClearPanels();
  DisplayNotice("SAVING", filename);
  const int remembered = crnt_frame;
  const bool saved = SaveWorkingFlic(target);
  RemoveNotice();
  if (!saved) {
    MouseOn();
    if (pc::read_only_file(target))
      MessagePanel(filename, "IS READ ONLY");
    else
      MessagePanel("ERROR SAVING", filename);
    MouseOff();
  }
  crnt_frame = Frames() > 0 ? SetFrame(remembered, 1) : 1;
  RestorePanels();
  frame_modified = 0;
  if (saved) fli_modified = 0;
  MouseOn();
}

void PlayRoutine() {
  const int frames = Frames();
  if (frames == 0) {
    MessagePanel("ANIMATION", "CONTAINS NO FRAMES");
    return;
  }
  MouseOff();
  ClearPanels();
  // From the scratch frame (or after a failed read) play from frame 1; a
  // stored frame changed but not shot is put back as stored.
  int k = crnt_frame;
  if (k < 1 || k > frames) {
    k = 1;
    RereadFrame(1, 1);
  } else if (frame_modified) {
    RereadFrame(k, 1);
  }
  bool ready = true;
  if (wrapped == 0) {
    ready = WriteRingFrame();
    // Writing the ring frame leaves the file elsewhere: find frame k again.
    RereadFrame(k, 0);
  }
  if (!ready) {
    MouseOn();
    MessagePanel("ERROR WRITING", "FLIC FRAME");
    MouseOff();
  } else if (crnt_frame >= 1) {
    if (playit(outfile, fliheader.speed, crnt_frame, UntilRoutine) < 0) {
      // Where the file stands is not known; the next move reads afresh,
      // and the ring frame is written again before the next play.
      wrapped = 0;
      MouseOn();
      MessagePanel("ERROR READING", "FLIC FRAME");
      MouseOff();
      crnt_frame = 0;
    }
    aa_copy_screen(aa_screen, *last_frame);
  }
  SetInterfaceColors();
  RestorePanels();
  MouseOn();
  FlushMouse();
  frame_modified = 0;
}

int UntilRoutine(int, int, int) {
  int x = 0, y = 0;
  const int buttons = MouseStat(x, y);
  int speed = fliheader.speed;
  if (pc::key_waiting()) {
    switch (GetKey()) {
      case pc::kKeyUp:
      case pc::kKeyRight:
        speed = std::max(speed - 1, 0);
        break;
      case pc::kKeyDown:
      case pc::kKeyLeft:
        speed = std::min(speed + 1, kMaxSpeed);
        break;
      default:
        return 0;
    }
  } else if (buttons != kNoButton) {
    return 0;
  }
  SetFlicSpeed(speed);
  return speed + 1;
}

void SetSpeedControl(Control* slider) { speed_control = slider; }

void SetFlicSpeed(int speed) {
  fliheader.speed = static_cast<uint16_t>(speed);
  SetSliderVal(speed_control, speed);
}
