// Start-up of celwright, the fatal stops, and the editor's allocator.
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/browse/browse.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/edit/background_panel.h"
#include "editor/edit/edit_panel.h"
#include "editor/frames/flicedit.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/frames/insdel.h"
#include "editor/frames/recovery.h"
#include "editor/image/frame_panel.h"
#include "editor/objects/multi_panel.h"
#include "editor/objects/object_panel.h"
#include "editor/palette/colorpanel.h"
#include "editor/palette/paledit.h"
#include "editor/palette/palette.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "editor/pcx/pcx.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/machine.h"

#ifndef CEL_DATA_INSTALL_DIR
#define CEL_DATA_INSTALL_DIR "/usr/local/share/celwright"
#endif

namespace {

constexpr const char* kVersionText = "CELWRIGHT V1.2c";

// The title picture: header skipped, taken as 320 x 200, palette from the
// last 768 bytes. Missing or too short: no picture.
void ShowTitlePicture() {
  const std::string path = FindDataFile("imgs2.fil");
  if (path.empty()) return;
  std::FILE* file = pc::open_file(path, "rb");
  if (file == nullptr) return;
  if (UnpackTitlePicture(file, {image_buffer, pc::kScreenBytes}))
    std::memcpy(pc::vram, image_buffer, pc::kScreenBytes);
  std::fclose(file);
}

// The installed copy may be read-only; the grid picture is only read.
std::FILE* OpenImageFile() {
  const std::string path = FindDataFile("imgs1.fil");
  if (path.empty()) return nullptr;
  std::FILE* file = pc::open_file(path, "rb+");
  return file != nullptr ? file : pc::open_file(path, "rb");
}

struct PanelMaker {
  int16_t (*make)();
  const char* failure;
};

// The order of creation; each failure stops start-up with its message.
const std::array<PanelMaker, 16> kPanelMakers = {{
    {MakeMainPanel, "Error - cannot create main panel\n"},
    {MakeColorPanel, "Error - cannot create palette panel\n"},
    {MakePalettePanel, "Error - cannot create palette panel\n"},
    {MakeToolPanel, "Error - cannot create tool panel\n"},
    {MakeImagePanel, "Error - cannot create image panel\n"},
    {MakeEditPanel, "Error - cannot create edit panel\n"},
    {MakeSetupPanel, "Error - cannot create setup panel\n"},
    {MakeOptionsPanel, "Error - cannot create options panel\n"},
    {MakeObjectPanel, "Error - cannot create objects panel 1\n"},
    {MakeMultiPanel, "Error - cannot create objects panel 2\n"},
    {MakePalEditPanel, "Error - cannot create palette editor panel\n"},
    {[] { return MakeFilesPanel(ResetAllRoutine); },
     "Error - cannot create files panel\n"},
    {MakeBrowsePanel, "Error - cannot create browse panel\n"},
    {MakeEffectsPanel, "Error - cannot create effects panel\n"},
    {[] { return MakeMessagePanel(HandCursor); },
     "Error - cannot create message panel\n"},
    {[] { return MakeNoticePanel(HandCursor); },
     "Error - cannot create notice panel\n"},
}};

// The directory the editor starts from: the user's documents. One whose
// path cannot be told (deeper than the system reports) gives way to the
// home folder.
std::string StartDirectory() {
  if (std::string cwd = pc::current_directory(); !cwd.empty()) return cwd;
  const std::string home = pc::user_home_folder();
  return home.empty() ? std::string("/") : home;
}

// "RECOVER.fli", or RECOVER1 ... RECOVER99: a name free in the start-up
// directory; "" when none is.
std::string FreeRecoveryName() {
  for (int n = 0; n < 100; ++n) {
    const std::string name =
        "RECOVER" + (n == 0 ? std::string() : std::to_string(n)) + ".fli";
    if (pc::find_file(docpath, name).empty() &&
        !pc::file_exists(docpath + "/" + name))
      return name;
  }
  return {};
}

// The flic library's memory handler: the animation stays for the next
// start; the library then says what happened and ends the editor.
void EndOnExhaustedMemory() {
  if (CleanupKeepingWork())
    std::fputs(WorkKeptNote().c_str(), stderr);
}

// A signal to end (the session or the terminal ends): in order, at the
// next poll, once no frames wait in the chop file.
void EndOnSignal(int signal) {
  if (TailInChopFile()) return;
  const bool kept = CleanupKeepingWork();
  std::fprintf(stderr, "celwright: ended by signal %d\n", signal);
  if (kept) std::fputs(WorkKeptNote().c_str(), stderr);
  std::fflush(stderr);
  pc::end_by_signal(signal);
}

}  // namespace

std::string FindDataFile(std::string_view name) {
  const std::string file(name);
  // The start-up directory first (the current one until start-up leaves it).
  if (const std::string here = docpath.empty() ? file : docpath + "/" + file;
      pc::file_exists(here))
    return here;
  if (const std::string folder = pc::program_folder(); !folder.empty()) {
    if (pc::file_exists(folder + "/" + file)) return folder + "/" + file;
  }
  const std::string installed = std::string(CEL_DATA_INSTALL_DIR) + "/" + file;
  if (pc::file_exists(installed)) return installed;
  return {};
}

void Startup() {
  aa_set_memory_handler(EndOnExhaustedMemory);
  // Break checking off: Ctrl+C in the starting terminal must not end the
  // editor and strand its work files (in the window it is an ordinary key).
  std::signal(SIGINT, SIG_IGN);
  // A file grown past the size limit is a failed write like a full disk,
  // with the same messages, not the end of the editor.
  std::signal(SIGXFSZ, SIG_IGN);
  // The end of the session, or a terminal closed: the editor ends in order.
  pc::set_termination_handler(EndOnSignal);
  docpath = StartDirectory();
  defdrive = crnt_drive = 3;

  FindConfigFile();
  GetConfigOptions();

  ivmode = dos_get_vmode();
  dos_set_vmode(pc::kGraphicsMode);
  // Closing the window takes every panel down and asks the exit question
  // (panels/events.h).
  pc::set_close_key(pc::kKeyWindowClose);
  OpenGraphics();

  // The canvas buffers: all of them now, before anything can draw. The
  // palette last_frame starts with is the built-in one, as later steps
  // leave aa_colors.
  SetUpCanvas();

  std::memcpy(system_map, aa_colors, kPaletteBytes);
  std::memcpy(default_map, aa_colors, kPaletteBytes);

  ShowTitlePicture();

  if (!SetUpWorkDirectory()) {
    std::fprintf(stderr, "celwright: cannot make a work directory in %s\n",
                 WorkFolder().c_str());
    FatalStop("ERROR - cannot open disk buffer\n", 1);
  }
  ResetFiles(0);
  ResetVariables();

  std::memcpy(aa_colors, default_map, kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
  SetComponents();

  ImageFile = OpenImageFile();
  if (ImageFile == nullptr)
    FatalStop("ERROR - Required file(s) missing\n", 1);

  for (const PanelMaker& maker : kPanelMakers)
    if (maker.make() == 0)
      FatalStop(maker.failure, 1);

  LoadSmallFont(0);

  if (InitMouse() < 1)
    FatalStop(
        "Error - Mouse disconnected, not installed, or unsupported.\n", 4);

  ResetTools();
  ObjectReset();
  ResetOptions();
  ResetEffects();

  SetDefaultCursor(CrosshairCursor);

  MouseOn();
  MessagePanel(kVersionText, "", 0);

  MouseOff();
  ResetBuffers();
  MouseOn();

  OfferRecovery();
}

void OfferRecovery() {
  for (const std::string& dir : ClaimEndedWorkDirectories()) {
    // One taken up already: the others wait for a later start.
    if (fliheader.frame_count > 0) {
      ReleaseWorkDirectory(dir);
      continue;
    }
    const std::string left = dir + "/" + kWorkingFlicName;
    const int frames = pc::file_exists(left) ? MendLeftFlic(left) : 0;
    if (frames < 0 || (frames > 0 && !TakeUpLeftFlic(left))) {
      ReleaseWorkDirectory(dir);
      continue;
    }
    // Its animation is this editor's now, or there was none.
    RemoveEndedWorkDirectory(dir);
    if (frames == 0) continue;
    char count[32];
    std::snprintf(count, sizeof count, "OF %d FRAMES ?", frames);
    if (MessagePanel("RECOVER ANIMATION", count) == 1) continue;
    // Not wanted now: kept where the user sees it, and the editor starts
    // empty.
    const std::string name = FreeRecoveryName();
    MouseOff();
    const bool saved = !name.empty() && SaveWorkingFlic(docpath + "/" + name);
    crnt_frame = SetFrame(1, 1);
    MouseOn();
    if (!saved) {
      MessagePanel("ERROR SAVING", name.empty() ? "RECOVER.FLI" : name);
      continue;
    }
    MessagePanel("ANIMATION KEPT AS", name);
    StartEmptyFlic();
  }
}
