// The resets: start-up defaults, given back again by RESET ALL.
#include <algorithm>

#include "editor/browse/browse.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/program.h"
#include "editor/core/timers.h"
#include "editor/core/undo.h"
#include "editor/frames/flicfiles.h"
#include "editor/objects/object.h"
#include "editor/objects/object_panel.h"
#include "editor/panels/colors.h"
#include "editor/pcx/pcx_panel.h"
#include "editor/shell/command_panels.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "tests/editor/core/fixture.h"

namespace coretest {
namespace {

// ---- Resets ------------------------------------------------------------------------

class ShellResets : public CoreFixture {};

// ResetBuffers zeroes the screen, the image, restore and object buffers and the last frame, and
// names the work UNTITLED.
TEST_F(ShellResets, BuffersAreClearedAndTheNameIsUntitled) {
  PutScreen(Pattern(3));
  std::fill_n(image_buffer, kScreenImageBytes, 1);
  std::fill_n(restore_buffer.get(), kScreenImageBytes, 2);
  std::fill_n(object_buffer.get(), kScreenImageBytes, 3);
  std::fill_n(last_frame->pixels, kFlicPixels, 4);
  filebuff = "WALK";
  ResetBuffers();
  EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
  for (const uint8_t* block : {image_buffer, restore_buffer.get(),
                               object_buffer.get()})
    EXPECT_TRUE(std::all_of(block, block + kScreenImageBytes,
                            [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(last_frame->pixels, last_frame->pixels + kFlicPixels,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(filebuff, "UNTITLED");
}

TEST_F(ShellResets, TheWorkingFlicIsANewEmptyFlicAfterItsHeader) {
  // The working flic is only its 128-byte header, and the output position sits at its end, where
  // the first frame will go.
  EXPECT_EQ(std::filesystem::file_size("anim.taf"), 128u);
  EXPECT_EQ(fliheader.frame_count, 0);
  EXPECT_EQ(fliheader.first_frame_offset, 128u);
  EXPECT_EQ(dos_tell(outfile), 128);
  // Speed 5 is held in memory while the header on disk has 0 at offset 16.
  EXPECT_EQ(fliheader.speed, 5);  // the speed in memory; 0 on disk
  EXPECT_EQ(ReadWholeFile("anim.taf")[16], 0);
  EXPECT_TRUE(std::filesystem::exists("bckgrd.bbb"));

  // ResetFiles(1) makes everything again, empty.
  std::fputs("background", backfp);
  std::fflush(backfp);
  // ResetFiles(1) truncates the background file and recreates every work file.
  ResetFiles(1);
  EXPECT_EQ(std::filesystem::file_size("bckgrd.bbb"), 0u);
  EXPECT_EQ(std::filesystem::file_size("anim.taf"), 128u);
  for (std::string_view name : kWorkFileNames)
    EXPECT_TRUE(std::filesystem::exists(std::string(name))) << name;
}

TEST_F(ShellResets, VariablesAndToolsGetTheirDefaults) {
  draw_tool = kWipeTool;
  crnt_color = 1;
  spray_count = 2;
  spray_rad = 3;
  flashit = 1;
  flash_interval = 99;
  flash_pers = 9;
  background_flag = 0;
  crnt_frame = 7;
  fliheader.speed = 77;
  font_size = 3;
  brush_tool = 0;
  text_tool = 1;
  fnt_small = 0;
  fnt_large = 1;
  // Both resets are needed: draw_tool and the tool and font flags are checked alongside the other
  // variables.
  ResetVariables();
  ResetTools();
  EXPECT_EQ(draw_tool, 2);
  EXPECT_EQ(crnt_color, 60);
  EXPECT_EQ(spray_count, 45);
  EXPECT_EQ(spray_rad, 40);
  EXPECT_EQ(flashit, 0);
  EXPECT_EQ(flash_on, 0);
  EXPECT_EQ(flash_off, 1);
  EXPECT_EQ(flash_interval, 12);
  EXPECT_EQ(flash_pers, 1);
  EXPECT_EQ(background_flag, 2);
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_EQ(fliheader.speed, 5);
  EXPECT_EQ(font_size, 2);
  EXPECT_EQ(brush_tool, 1);
  EXPECT_EQ(text_tool, 0);
  EXPECT_EQ(fnt_small, 1);
  EXPECT_EQ(fnt_large, 0);
}


// RESET ALL asks first; CANCEL keeps everything, OK gives back the state
// the editor started in.
TEST_F(ShellResets, ResetAllAsksThenGivesBackTheStartingState) {
  // The colour tables are saved here and restored at the end, because the test changes
  // InterfaceColors and rebuilds the components.
  const auto panel = PanelColors;
  const auto button = ButtonColors;
  const auto slider = SliderColors;
  const auto text = TextColors;
  const auto slots = InterfaceColors;
  // system_map holds the default colours, and the OK branch compares both palettes against it.
  std::memcpy(system_map, aa_default_colors, kPaletteBytes);
  InterfaceColors = {251, 252, 253, 254, 255};
  SetComponents();

  struct Case {
    const char* answer;
    bool reset;
  };
  // Escape answers CANCEL and Enter answers OK. Every value is dirtied again before each answer.
  for (const Case& c : {Case{"Escape", false}, Case{"Enter", true}}) {
    PutScreen(Pattern(5));
    std::memset(default_map, 9, kPaletteBytes);
    std::memset(aa_colors, 9, kPaletteBytes);
    draw_tool = kWipeTool;
    crnt_color = 7;
    filebuff = "WALK";
    // SetNameField also sets savefilebuff, which the CANCEL branch expects to stay "WALK".
    SetNameField("WALK");
    std::strcpy(PCXfilebuff, "SUN");
    sourcepath = "/elsewhere";
    crnt_drive = 4;
    frame_modified = fli_modified = 1;
    object.defined = 1;
    object.shrink_pct = 7;
    object.put_mode = kPutXor;
    obj_ovr = 0;
    obj_xor = 1;
    std::fputs("background", backfp);
    std::fflush(backfp);
    std::string error;
    // One tick passes, then the key answers the question ResetAllRoutine asks.
    ASSERT_TRUE(pc::headless::set_script(
        std::string("wait 1\nkey ") + c.answer + "\n", error))
        << error;

    ResetAllRoutine();

    SCOPED_TRACE(c.answer);
    if (!c.reset) {
      EXPECT_EQ(Screen(), Pattern(5));
      EXPECT_EQ(draw_tool, 5);
      EXPECT_EQ(crnt_color, 7);
      EXPECT_EQ(filebuff, "WALK");
      EXPECT_STREQ(savefilebuff, "WALK");
      EXPECT_STREQ(PCXfilebuff, "SUN");
      EXPECT_EQ(sourcepath, "/elsewhere");
      EXPECT_EQ(default_map[0], 9);
      EXPECT_EQ(frame_modified, 1);
      EXPECT_EQ(fli_modified, 1);
      EXPECT_EQ(object.defined, 1);
      EXPECT_EQ(object.put_mode, kPutXor);
      EXPECT_GT(std::filesystem::file_size("bckgrd.bbb"), 0u);
      continue;
    }
    EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
    EXPECT_EQ(draw_tool, 2);
    EXPECT_EQ(crnt_color, 60);
    EXPECT_EQ(filebuff, "UNTITLED");
    EXPECT_STREQ(savefilebuff, "UNTITLED");
    // The browsing position back where the editor started.
    EXPECT_STREQ(PCXfilebuff, "UNTITLED");
    // The source path and drive return to defpath and defdrive.
    EXPECT_EQ(sourcepath, defpath);
    EXPECT_EQ(crnt_drive, defdrive);
    EXPECT_EQ(Bytes(default_map, default_map + kPaletteBytes),
              Bytes(system_map, system_map + kPaletteBytes));
    EXPECT_EQ(Bytes(aa_colors, aa_colors + kPaletteBytes),
              Bytes(system_map, system_map + kPaletteBytes));
    EXPECT_EQ(frame_modified, 0);
    EXPECT_EQ(fli_modified, 0);
    // No object; the sliders and the write mode as at start-up.
    EXPECT_EQ(object.defined, 0);
    EXPECT_EQ(object.shrink_pct, 50);
    EXPECT_EQ(object.put_mode, kPutOvr);
    EXPECT_EQ(obj_ovr, 1);
    EXPECT_EQ(obj_xor, 0);
    EXPECT_EQ(std::filesystem::file_size("bckgrd.bbb"), 0u);
    // OK also empties the background file and leaves the working flic as a bare header.
    EXPECT_EQ(std::filesystem::file_size("anim.taf"), 128u);
  }

  PanelColors = panel;
  ButtonColors = button;
  SliderColors = slider;
  TextColors = text;
  InterfaceColors = slots;
}

}  // namespace
}  // namespace coretest
