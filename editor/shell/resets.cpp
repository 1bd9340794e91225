// The resets: start-up defaults, given back again by RESET ALL.
#include <cstdio>
#include <cstring>

#include "editor/browse/browse.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/edit/clip.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/objects/object_panel.h"
#include "editor/palette/palette.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "editor/pcx/pcx_panel.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/shell.h"
#include "editor/tools/tools.h"
#include "flic/flic.h"
#include "platform/files.h"
#include "platform/machine.h"

// Brings the editor back to its start-up state, either piece by piece at start-up or all at once
// through ResetAllRoutine. ResetAllRoutine asks first, takes the panels down, then resets buffers,
// files, variables, objects, tools, options, effects, palette and image in that order before
// restoring the panels. ResetTools and ResetOptions copy spray_rad, spray_count, flash_interval
// and flash_pers into their sliders, so they must run after ResetVariables. ResetFiles(0) only
// creates the work files, while a nonzero flag first closes and deletes the old ones.
void ResetBuffers() {
  // last_frame may not exist yet, but display memory below is always cleared.
  if (last_frame) std::memset(last_frame->pixels, 0, last_frame->pixel_bytes);
  filebuff = "UNTITLED";
  if (image_buffer != nullptr) std::memset(image_buffer, 0, kScreenImageBytes);
  if (restore_buffer) std::memset(restore_buffer.get(), 0, kScreenImageBytes);
  if (object_buffer) std::memset(object_buffer.get(), 0, kScreenImageBytes);
  std::memset(pc::vram, 0, pc::kScreenBytes);
}

void ResetFiles(int flag) {
  if (flag) {
    // A handle above zero is open; zero marks it closed, so a second reset does not close it
    // twice.
    if (outfile > 0) dos_close(outfile);
    outfile = 0;
    if (backfp != nullptr) std::fclose(backfp);
    backfp = nullptr;
    pc::remove_file(kBackgroundFileName);
    DeleteBufferFiles();
  }
  // A buffer or background file that cannot be created ends the program with code 1.
  if (CreateBufferFiles() != 0)
    FatalStop("ERROR - cannot open disk buffer\n", 1);
  backfp = pc::open_file(kBackgroundFileName, "wb+");
  if (backfp == nullptr) FatalStop("ERROR - cannot open disk buffer\n", 1);
  CreateWorkingFlic();
}

void ResetVariables() {
  wrapped = 0;
  draw_tool = kBrushTool;
  crnt_color = 60;
  fill_flag = 0;
  spray_style = 0;
  spray_count = 45;
  spray_rad = 40;
  SetFlicSpeed(5);
  crnt_frame = 1;
  flashit = 0;
  flash_on = 0;
  flash_off = 1;
  flash_interval = 12;
  flash_pers = 1;
  background_flag = kBackgroundNone;
}

void ResetTools() {
  SetSliderVal(RadiusSlider, spray_rad);
  SetSliderVal(CountSlider, spray_count);
  brush_tool = 1;
  line_tool = wipe_tool = fill_tool = text_tool = circle_tool =
      rectangle_tool = ellipse_tool = spray_tool = 0;
  spray_type = 0;
  fill_state = 0;
  font_size = 2;
  fnt_small = 1;
  fnt_large = 0;
}

void ResetOptions() {
  SetSliderVal(IntervalSlider, flash_interval);
  SetSliderVal(PersistenceSlider, flash_pers);
}

void ResetPalette() {
  MouseOff();
  PaletteReset();
  MouseOn();
}

void ResetAllRoutine() {
  // Any answer other than 1 leaves every setting untouched.
  if (MessagePanel("CURRENT SETTINGS", "WILL BE LOST") != 1) return;
  MouseOff();
  ClearPanels();
  // The work files are made anew by their names, where the editor started;
  // the FLIC panel may stand in the browsing directory.
  GoToDefPath();
  // Nothing to paste; "paste.001" itself stays until exit.
  ResetPasteBuffer();
  // The default palette comes back from the built-in colours that start-up kept in system_map.
  std::memcpy(default_map, system_map, kPaletteBytes);
  ResetBuffers();
  // Flag 1 closes and deletes the existing work files before new ones are made.
  ResetFiles(1);
  ResetVariables();
  ObjectReset();
  ResetTools();
  ResetOptions();
  ResetEffects();
  ResetPalette();
  // The browsing position and the PCX panel's name.
  ResetImage();
  SetNameField("UNTITLED");
  RestorePanels();
  MouseOn();
  // Cleared last, so the fresh empty animation is not counted as unsaved.
  frame_modified = 0;
  fli_modified = 0;
}
