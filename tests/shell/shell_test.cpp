// The shell's own services in this process: text tool, undo, timers and the
// flash frame, and the resets.
#include <algorithm>

#include "editor/core/timers.h"
#include "editor/core/undo.h"
#include "editor/frames/flicfiles.h"
#include "editor/panels/colors.h"
#include "editor/shell/command_panels.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "tests/shell/fixture.h"

namespace shelltest {
namespace {

// Pixels of glyph `g` of the small (6 x 6) or large (8 x 8) font at (x, y)
// in `colour` over `background`, compared with the screen. Also checks
// that nothing outside the cell changed from `background`.
::testing::AssertionResult ShowsOnlyGlyph(const Bytes& background, int x,
                                          int y, char code, int colour,
                                          bool large) {
  // Cells are square, 6 pixels for the small font and 8 for the large. The expected screen starts
  // as the background, and only the set glyph bits are painted into it.
  const int size = large ? 8 : 6;
  Bytes expected = background;
  for (int r = 0; r < size; ++r)
    for (int k = 0; k < size; ++k) {
      // Both font tables start at code 33, so code - 33 picks the rows. A space (32) or any lower
      // code has no entry and must not be passed here.
      const int row = large ? large_font[code - 33][r]
                            : small_font[code - 33][r];
      // Bit size - 1 - k is column k, so the leftmost column sits in the highest bit used: with
      // size 6, column 0 tests 0x20 and column 5 tests 0x01.
      if (row & (1 << (size - 1 - k)))
        expected[(y + r) * pc::kScreenWidth + x + k] =
            static_cast<uint8_t>(colour);
    }
  // Every screen byte is compared, so a stray pixel anywhere fails. The first mismatch is reported
  // as x = i % 320, y = i / 320.
  for (int i = 0; i < pc::kScreenBytes; ++i)
    if (pc::vram[i] != expected[i])
      return ::testing::AssertionFailure()
             << "pixel (" << i % 320 << ", " << i / 320 << ") is "
             << int(pc::vram[i]) << ", expected " << int(expected[i]);
  return ::testing::AssertionSuccess();
}

class TextTool : public ShellFixture {
 protected:
  // The pixel checks below look for drawing colour 60 with the text tool selected.
  void SetUp() override {
    ShellFixture::SetUp();
    draw_tool = kTextTool;
    crnt_color = 60;
  }
};

TEST_F(TextTool, PlacingPutsThePenAboveThePointerWithinTheScreen) {
  struct Case {
    int font, x, y;  // x in driver units
    int text_x, text_y;
  };
  // The pointer is given in driver units and halved: x 200 gives pixel 100. The cell's bottom row
  // lands on the pointer: small 50 - 6 + 1 = 45, large 50 - 8 + 1 = 43. At x 639 (pixel 319) the
  // pen is pulled back to 320 - 6 = 314 or 320 - 8 = 312. A pen above row 0 (0 - 5, 3 - 7) is
  // clamped to 0.
  const Case cases[] = {
      {2, 200, 50, 100, 45},  // bottom row of the cell on the pointer
      {3, 200, 50, 100, 43},
      {2, 639, 0, 314, 0},    // right edge: the whole cell stays on screen
      {3, 639, 3, 312, 0},
      {2, 1, 199, 0, 194},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.font << " " << c.x << "," << c.y);
    font_size = static_cast<int16_t>(c.font);
    TextToolPlace(c.x, c.y);
    EXPECT_EQ(TextX, c.text_x);
    EXPECT_EQ(TextY, c.text_y);
    EXPECT_TRUE(TextCursorShown());
  }
}

TEST_F(TextTool, TypingDrawsAtThePenAndMovesIt) {
  const Bytes background = Pattern(2);
  PutScreen(background);
  // With the small font, TextToolPlace(200, 50) puts the pen at (100, 45). The 7-pixel cursor on
  // row 50 spans x 100 to 106.
  TextToolPlace(200, 50);
  // The cursor: a line under the cell, w + 1 long, in the drawing colour.
  for (int x = 100; x < 107; ++x) EXPECT_EQ(pc::vram[50 * 320 + x], 60);
  EXPECT_NE(pc::vram[50 * 320 + 107], 60);

  // Typing advances the pen by the glyph width plus one: 100 + 6 + 1 = 107. The cursor is erased
  // first, so the glyph is the only change from the background.
  ProcessKey('A');
  EXPECT_EQ(TextX, 107);
  EXPECT_FALSE(TextCursorShown());
  EXPECT_TRUE(ShowsOnlyGlyph(background, 100, 45, 'A', 60, false));
  // The undo image's pixels start 4 bytes into restore_buffer, which is why the comparison below
  // offsets by 4.
  EXPECT_EQ(frame_modified, 1);
  // The screen before the character is the undo image.
  EXPECT_TRUE(std::equal(background.begin(), background.end(),
                         restore_buffer.get() + 4));

  // A space moves the pen without drawing.
  const Bytes with_a = Screen();
  // Space has no glyph in the tables, so only the pen moves, by the same 7 pixels: 107 to 114.
  ProcessKey(' ');
  EXPECT_EQ(TextX, 114);
  EXPECT_EQ(Screen(), with_a);
}

TEST_F(TextTool, LowerCaseInTheLargeFontHasItsOwnGlyphs) {
  // Font 3 is the 8 x 8 font. Placing at (20, 20) gives the pen (10, 20 - 8 + 1 = 13), and 'g'
  // then advances it by 8 + 1 = 9.
  font_size = 3;
  const Bytes before = Screen();
  TextToolPlace(20, 20);
  ProcessKey('g');
  EXPECT_EQ(TextX, 10 + 9);
  EXPECT_TRUE(ShowsOnlyGlyph(before, 10, 13, 'g', 60, true));
}

TEST_F(TextTool, ACharacterEndingPastColumn319IsRefused) {
  struct Case {
    int font, text_x;
    bool typed;
  };
  // A character is typed only while pen + width + 1 stays within 320. Small: 313 + 7 = 320 is
  // typed, 314 + 7 = 321 is refused. Large: 311 + 9 = 320 is typed, 312 + 9 = 321 is refused.
  const Case cases[] = {{2, 313, true}, {2, 314, false},
                        {3, 311, true}, {3, 312, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.font << " at " << c.text_x);
    font_size = static_cast<int16_t>(c.font);
    // Each case starts from a black screen and an unmodified frame, so the checks see only this
    // case's character.
    std::memset(pc::vram, 0, pc::kScreenBytes);
    frame_modified = 0;
    TextX = static_cast<int16_t>(c.text_x);
    TextY = 100;
    // TextToolType is called directly, without ProcessKey or a placed cursor, at a pen set by
    // hand.
    TextToolType('W');
    const int w = c.font == 2 ? 6 : 8;
    EXPECT_EQ(TextX, c.typed ? c.text_x + w + 1 : c.text_x);
    EXPECT_EQ(frame_modified, c.typed ? 1 : 0);
    EXPECT_EQ(Screen() == Bytes(pc::kScreenBytes, 0), !c.typed);
  }
}

TEST_F(TextTool, KeysTypeOnlyWithTheTextToolSelected) {
  draw_tool = kBrushTool;
  TextX = 10;
  TextY = 10;
  // With the brush selected, ProcessKey does not reach the text tool: the pen stays, nothing is
  // drawn and the frame stays unmodified.
  ProcessKey('A');
  EXPECT_EQ(TextX, 10);
  EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
  EXPECT_EQ(frame_modified, 0);
}

TEST_F(TextTool, TheCursorBlinksEveryNineTicksAndErasesCleanly) {
  const Bytes background = Pattern(4);
  PutScreen(background);
  TextToolPlace(100, 100);
  const Bytes with_cursor = Screen();
  EXPECT_NE(with_cursor, background);
  EXPECT_EQ(CursorTimeElapsed(), 0);
  TextCursor();  // too early: nothing
  EXPECT_EQ(Screen(), with_cursor);

  // Whatever the phase, the blinks alternate between the two pictures.
  std::vector<Bytes> states;
  for (int i = 0; i < 4; ++i) {
    // Here one tick is 256 units of advance_clock, so 9 * 256 is exactly one blink interval; the
    // timer test below uses the same scale.
    pc::headless::advance_clock(9 * 256);
    ASSERT_EQ(CursorTimeElapsed(), 1);
    TextCursor();
    // TextCursor clears the elapsed state, so each blink needs a fresh nine ticks.
    EXPECT_EQ(CursorTimeElapsed(), 0);
    states.push_back(Screen());
    EXPECT_TRUE(states.back() == background || states.back() == with_cursor);
  }
  // The first blink may show or hide the cursor, so only alternation is checked. Neighbouring
  // pictures differ, and pictures two apart are equal.
  EXPECT_NE(states[0], states[1]);
  EXPECT_EQ(states[0], states[2]);
  EXPECT_EQ(states[1], states[3]);
}

// ---- Undo ---------------------------------------------------------------------

class UndoImage : public ShellFixture {};

TEST_F(UndoImage, UndoTwiceUndoesTheUndo) {
  const Bytes before = Pattern(7), after = Pattern(8);
  PutScreen(before);
  // The whole 320 x 200 screen is stored as the undo image before the screen is changed.
  getimage(0, 0, 319, 199, restore_buffer.get());
  PutScreen(after);

  // UndoRoutine exchanges the screen and the undo image. The second call therefore brings back
  // what the first one removed.
  UndoRoutine();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(frame_modified, 1);
  UndoRoutine();
  EXPECT_EQ(Screen(), after);
  UndoRoutine();
  EXPECT_EQ(Screen(), before);
}

TEST_F(UndoImage, WithTheTextToolThePenGoesBackOneCharacter) {
  // One valid undo image is enough, since each undo only exchanges images.
  getimage(0, 0, 319, 199, restore_buffer.get());
  struct Case {
    int tool, font, text_x, expected;
  };
  // With tool 8 the pen goes back one glyph plus its gap. Small: 20 - 7 = 13. Large: 20 - 9 = 11.
  // 3 - 7 is clamped to 0, and 7 - 7 is exactly 0.
  const Case cases[] = {
      {8, 2, 20, 13}, {8, 3, 20, 11}, {8, 2, 3, 0}, {8, 2, 7, 0},
      {2, 2, 20, 20},  // other tools leave the pen alone
  };
  for (const Case& c : cases) {
    draw_tool = static_cast<Tool>(c.tool);
    font_size = static_cast<int16_t>(c.font);
    TextX = static_cast<int16_t>(c.text_x);
    UndoRoutine();
    EXPECT_EQ(TextX, c.expected) << c.tool << " " << c.font << " " << c.text_x;
  }
}

// ---- Timers and the flash frame ---------------------------------------------------

class FlashFrameTimer : public ShellFixture {};

TEST_F(FlashFrameTimer, TheTimerIsElapsedOnceItsIntervalHasPassed) {
  // SetTimer(12) counts 12 ticks: after 11 * 256 units it has not elapsed, and 256 more units make
  // it elapsed. An interval of 0 counts as elapsed at once.
  SetTimer(12);
  EXPECT_EQ(TimeElapsed(), 0);
  pc::headless::advance_clock(11 * 256);
  EXPECT_EQ(TimeElapsed(), 0);
  pc::headless::advance_clock(256);
  EXPECT_EQ(TimeElapsed(), 1);
  SetTimer(0);
  EXPECT_EQ(TimeElapsed(), 1);
}

TEST_F(FlashFrameTimer, FlashesOnlyOnTheScratchFrameOfAnAnimationWithFrames) {
  struct Case {
    int flashit, frames, frame;
    bool flashes;
  };
  // A flash needs flashit set, at least one stored frame, and crnt_frame one past the last stored
  // frame. Frame 2 of a 1-frame flic flashes; frame 2 of 3 does not.
  const Case cases[] = {
      {1, 1, 2, true},
      {0, 1, 2, false},  // option off
      {1, 0, 1, false},  // empty animation
      {1, 3, 2, false},  // a stored frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.flashit << " " << c.frames << " "
                                      << c.frame);
    const Bytes canvas = Pattern(1);
    PutScreen(canvas);
    // aa_colors is reset each case, so a flash in an earlier case cannot leave aa_colors[0] at 63.
    std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
    // The last frame carries a palette of its own: a flash shows in
    // aa_colors, which takes the frame's colour map.
    last_frame->colors[0] = 63;
    flashit = static_cast<int16_t>(c.flashit);
    fliheader.frame_count = static_cast<uint16_t>(c.frames);
    crnt_frame = c.frame;
    flash_pers = 1;
    // Interval 0 makes the timer already elapsed, so only the case's conditions decide whether
    // FlashFrame flashes.
    SetTimer(0);
    FlashFrame();
    EXPECT_EQ(aa_colors[0] == 63, c.flashes);
    EXPECT_EQ(Screen(), canvas);  // the canvas comes back after the flash
    // A flash restarts the timer.
    EXPECT_EQ(TimeElapsed(), c.flashes ? 0 : 1);
  }
  // frame_count is global and the cases changed it. It goes back to 0, the count of an empty
  // animation.
  fliheader.frame_count = 0;
}

// ---- Resets ------------------------------------------------------------------------

class ShellResets : public ShellFixture {};

TEST_F(ShellResets, BuffersAreClearedAndTheNameIsUntitled) {
  PutScreen(Pattern(3));
  // Each buffer gets its own nonzero byte, so any buffer left uncleared fails its own check.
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
  // The working flic starts as its 128-byte header alone: no frames, first frame at offset 128,
  // and the output positioned there to append.
  EXPECT_EQ(std::filesystem::file_size("anim.taf"), 128u);
  EXPECT_EQ(fliheader.frame_count, 0);
  EXPECT_EQ(fliheader.first_frame_offset, 128u);
  EXPECT_EQ(dos_tell(outfile), 128);
  EXPECT_EQ(fliheader.speed, 5);  // the speed in memory; 0 on disk
  EXPECT_EQ(ReadWholeFile("anim.taf")[16], 0);
  EXPECT_TRUE(std::filesystem::exists("bckgrd.bbb"));

  // ResetFiles(1) makes everything again, empty.
  std::fputs("background", backfp);
  // The flush puts the text on disk before ResetFiles, so the zero size afterwards shows the reset
  // emptied the file.
  std::fflush(backfp);
  ResetFiles(1);
  EXPECT_EQ(std::filesystem::file_size("bckgrd.bbb"), 0u);
  EXPECT_EQ(std::filesystem::file_size("anim.taf"), 128u);
  for (std::string_view name : kWorkFileNames)
    EXPECT_TRUE(std::filesystem::exists(std::string(name))) << name;
}

TEST_F(ShellResets, VariablesAndToolsGetTheirDefaults) {
  // Every variable is moved off its default first, so each expectation below shows that one of the
  // two resets set it.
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
  // The interface colour sets are saved here and restored at the end, since later tests in the
  // process see these globals.
  const auto panel = PanelColors;
  const auto button = ButtonColors;
  const auto slider = SliderColors;
  const auto text = TextColors;
  const auto slots = InterfaceColors;
  // system_map holds the default palette; after OK, default_map and aa_colors must both equal it.
  std::memcpy(system_map, aa_default_colors, kPaletteBytes);
  InterfaceColors = {251, 252, 253, 254, 255};
  SetComponents();

  struct Case {
    const char* answer;
    bool reset;
  };
  // Escape answers CANCEL and Enter answers OK. Both cases start from the same changed state, set
  // up below.
  for (const Case& c : {Case{"Escape", false}, Case{"Enter", true}}) {
    PutScreen(Pattern(5));
    std::memset(default_map, 9, kPaletteBytes);
    std::memset(aa_colors, 9, kPaletteBytes);
    draw_tool = kWipeTool;
    crnt_color = 7;
    filebuff = "WALK";
    SetNameField("WALK");
    frame_modified = fli_modified = 1;
    std::fputs("background", backfp);
    std::fflush(backfp);
    std::string error;
    // The script waits one step and then presses the key, so the answer arrives while
    // ResetAllRoutine asks its question.
    ASSERT_TRUE(pc::headless::set_script(
        std::string("wait 1\nkey ") + c.answer + "\n", error))
        << error;

    ResetAllRoutine();

    SCOPED_TRACE(c.answer);
    if (!c.reset) {
      EXPECT_EQ(Screen(), Pattern(5));
      // kWipeTool, set above, reads back as 5: CANCEL left the tool as it was.
      EXPECT_EQ(draw_tool, 5);
      EXPECT_EQ(crnt_color, 7);
      EXPECT_EQ(filebuff, "WALK");
      EXPECT_STREQ(savefilebuff, "WALK");
      EXPECT_EQ(default_map[0], 9);
      EXPECT_EQ(frame_modified, 1);
      EXPECT_EQ(fli_modified, 1);
      EXPECT_GT(std::filesystem::file_size("bckgrd.bbb"), 0u);
      continue;
    }
    // After OK the screen is black, the tool, colour and name are back to their defaults, the
    // palettes match system_map, nothing is marked modified, and both work files are back to their
    // starting sizes.
    EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
    EXPECT_EQ(draw_tool, 2);
    EXPECT_EQ(crnt_color, 60);
    EXPECT_EQ(filebuff, "UNTITLED");
    EXPECT_STREQ(savefilebuff, "UNTITLED");
    EXPECT_EQ(Bytes(default_map, default_map + kPaletteBytes),
              Bytes(system_map, system_map + kPaletteBytes));
    EXPECT_EQ(Bytes(aa_colors, aa_colors + kPaletteBytes),
              Bytes(system_map, system_map + kPaletteBytes));
    EXPECT_EQ(frame_modified, 0);
    EXPECT_EQ(fli_modified, 0);
    EXPECT_EQ(std::filesystem::file_size("bckgrd.bbb"), 0u);
    EXPECT_EQ(std::filesystem::file_size("anim.taf"), 128u);
  }

  PanelColors = panel;
  ButtonColors = button;
  SliderColors = slider;
  TextColors = text;
  InterfaceColors = slots;
}

}  // namespace
}  // namespace shelltest
