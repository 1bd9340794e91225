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
#include "editor/edit/edit_panel.h"
#include "editor/frames/flicfiles.h"
#include "editor/image/frame_panel.h"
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
  int16_t (*make)();  // null: the panel is not part of the program yet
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
    {nullptr, "Error - cannot create objects panel 2\n"},
    {MakePalEditPanel, "Error - cannot create palette editor panel\n"},
    {[] { return MakeFilesPanel(ResetAllRoutine); },
     "Error - cannot create files panel\n"},
    {MakeBrowsePanel, "Error - cannot create browse panel\n"},
    {nullptr, "Error - cannot create effects panel\n"},
    {[] { return MakeMessagePanel(HandCursor); },
     "Error - cannot create message panel\n"},
    {[] { return MakeNoticePanel(HandCursor); },
     "Error - cannot create notice panel\n"},
}};

}  // namespace

std::string FindDataFile(std::string_view name) {
  const std::string file(name);
  if (pc::file_exists(file)) return file;
  if (const std::string folder = pc::program_folder(); !folder.empty()) {
    if (pc::file_exists(folder + "/" + file)) return folder + "/" + file;
  }
  const std::string installed = std::string(CEL_DATA_INSTALL_DIR) + "/" + file;
  if (pc::file_exists(installed)) return installed;
  return {};
}

void Startup() {
  aa_set_memory_handler(Cleanup);
  // Break checking off: Ctrl+C in the starting terminal must not end the
  // editor and strand its work files (in the window it is an ordinary key).
  std::signal(SIGINT, SIG_IGN);
  const std::string cwd = pc::current_directory();
  defpath = cwd.empty() ? std::string(".") : cwd;
  defdrive = crnt_drive = 3;

  GetConfigOptions();

  ivmode = dos_get_vmode();
  dos_set_vmode(pc::kGraphicsMode);
  // Closing the window asks the exit question, like Escape.
  pc::set_close_key(pc::kKeyEscape);
  OpenGraphics();

  // The canvas buffers: all of them now, before anything can draw. The
  // palette last_frame starts with is the built-in one, as later steps
  // leave aa_colors.
  SetUpCanvas();

  std::memcpy(system_map, aa_colors, kPaletteBytes);
  std::memcpy(default_map, aa_colors, kPaletteBytes);

  ShowTitlePicture();

  ResetFiles(0);
  ResetVariables();

  std::memcpy(aa_colors, default_map, kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
  SetComponents();

  ImageFile = OpenImageFile();
  if (ImageFile == nullptr)
    FatalStop("ERROR - Required file(s) missing\n", 1);

  for (const PanelMaker& maker : kPanelMakers)
    if (maker.make != nullptr && maker.make() == 0)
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
}
