// The main, tool, spray setup and options panels, and the small routines
// behind their controls.
#include "editor/shell/command_panels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/browse/browse.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/mouse.h"
#include "editor/core/shapes.h"
#include "editor/core/workfiles.h"
#include "editor/edit/edit_panel.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/image/frame_panel.h"
#include "editor/objects/object_panel.h"
#include "editor/palette/colorpanel.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"
#include "editor/tools/tools.h"
#include "flic/flic.h"
#include "platform/graphics.h"

// Each panel pointer stays null until its Make function succeeds, and is null again after
// DestroyCommandPanels, so RunPanel skips it.
Panel* MainPanel = nullptr;
Panel* ToolPanel = nullptr;
Panel* SetupPanel = nullptr;
Panel* OptionsPanel = nullptr;
// The text field made in MakeMainPanel edits this buffer in place, and PositionFrameRoutine reads
// it; the extra byte keeps a terminating NUL even when all five characters are used.
char crnt_framebuff[kFrameFieldChars + 1] = "SCR";

// Radio-button states, bound to the tool panel's buttons by address; brush_tool starts at 1 to
// match draw_tool's starting value, 2, which is the brush.
uint8_t brush_tool = 1, line_tool = 0, wipe_tool = 0, fill_tool = 0,
        text_tool = 0, circle_tool = 0, rectangle_tool = 0, ellipse_tool = 0,
        spray_tool = 0;
// The SM and LG states form one group, so exactly one of them starts at 1; fill_state is the
// FILLED toggle's drawn state.
uint8_t fnt_small = 1, fnt_large = 0, fill_state = 0;
uint8_t spray_type = 0;
// OFF starts selected, which agrees with flashit starting at 0.
uint8_t flash_on = 0, flash_off = 1;

// Kept so that the resets can move the knobs; each belongs to a panel and goes null when
// DestroyCommandPanels destroys that panel.
Control* CountSlider = nullptr;
Control* RadiusSlider = nullptr;
Control* SpeedSlider = nullptr;
Control* IntervalSlider = nullptr;
Control* PersistenceSlider = nullptr;

namespace {

// Every call to LoadSmallFont in this file passes this value.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 12;
constexpr int kEmbossed = 0;

// Wraps MakeControl with the fixed button height and the kPushButton type, and returns
// MakeControl's result, null on failure, so callers can test it.
Control* PushButton(Panel* panel, PanelRoutine routine, int x, int y,
                    std::string_view label, int width = kButtonWidth,
                    VerifyRoutine verify = nullptr) {
  return MakeControl(panel, routine, verify, x, y, width, kButtonHeight, 0, 0,
                     0, nullptr, label, 0, kPushButton, 0, 0);
}

// The range is 0..max, and the starting value is clamped into it: a value of 150 with max 100
// starts the knob at 100, and -5 starts it at 0.
Control* HorizontalSlider(Panel* panel, PanelRoutine routine, int x, int y,
                          int width, int max, int value) {
  return MakeControl(panel, routine, nullptr, x, y, width, 8, 0, max,
                     std::clamp(value, 0, max), nullptr, std::string_view(), 0, kHorizSlider,
                     0, 0);
}

// A number beside an options slider: its box cleared in the panel's face,
// then the value, `chars` characters wide.
void ShowSliderNumber(int dx, int dy, int chars, int value) {
  // The offsets are relative to the options panel's upper-left corner, so the number follows the
  // panel wherever it is drawn.
  const int x = PanelULX(OptionsPanel) + dx;
  const int y = PanelULY(OptionsPanel) + dy;
  // Filling the box in the panel face's colour erases the old number first; otherwise a shorter
  // value, say 9 after 12, would leave a stray digit. The drawing colour ends at crnt_color, not
  // at whatever it was before.
  setcolor(PanelColors[1]);
  _rectangle(1, x, y, x + chars * TextWidth(), y + TextHeight());
  TypeText(x, y, std::to_string(value));
  setcolor(crnt_color);
}

// A slider of the options panel: while its knob moves, the value goes into
// `variable` and beside the slider.
template <typename T>
void OptionSlider(T& variable, int dx, int dy, int chars) {
  // ActiveSliderValue tells whether there is a new value; only then are the variable and the shown
  // number changed, but the font is reloaded on every call.
  int16_t value = 0;
  if (ActiveSliderValue(value)) {
    variable = static_cast<T>(value);
    ShowSliderNumber(dx, dy, chars, value);
  }
  LoadSmallFont(kEmbossed);
}

// Only draw_tool changes here; the radio button's state byte is kept by the panel code.
void SelectTool(Tool tool) { draw_tool = tool; }

void RunPanel(Panel* panel) {
  if (panel != nullptr) PanelHandler(panel);
}

// The count comes from the working flic's header in memory, so it reflects frames added since the
// last save.
int Frames() { return fliheader.frame_count; }

// The frame field's text for the current frame: its number, or "SCR" on
// the scratch frame (and after a failed read).
void FrameFieldShowsCurrent() {
  // The scratch frame is Frames() + 1, and anything outside 1..Frames() shows "SCR": with 10
  // frames, crnt_frame 4 shows "4" and 11 shows "SCR".
  const std::string text = crnt_frame >= 1 && crnt_frame <= Frames()
                               ? std::to_string(crnt_frame)
                               : std::string("SCR");
  // Clearing the whole buffer and then copying at most kFrameFieldChars characters always leaves
  // the last byte NUL.
  std::fill(std::begin(crnt_framebuff), std::end(crnt_framebuff), '\0');
  text.copy(crnt_framebuff, kFrameFieldChars);
}

// Shows the two-line message, puts the field back to the current frame, and redraws the main panel
// with the mouse hidden so that the pointer is not drawn over.
void FrameFieldError(std::string_view line1, std::string_view line2) {
  MessagePanel(line1, line2);
  FrameFieldShowsCurrent();
  MouseOff();
  RedrawPanel(MainPanel);
  MouseOn();
}

}  // namespace

// ---- Main panel -------------------------------------------------------------

int16_t MakeMainPanel() {
  // Each step returns 0 at the first failure; the result is 1 only when the frame field is made as
  // well.
  MainPanel = MakePanel(252, 0, 68, 200, 2, "", kPopupPanel, MainInit,
                        nullptr, nullptr, HandCursor);
  if (MainPanel == nullptr) return 0;
  // The buttons sit 13 pixels apart, one more than kButtonHeight; "<" and ">" share one row at
  // half width.
  const std::array<PushButtonSpec, 13> buttons = {{
      {"EDIT", EditRoutine, 9, 16, kButtonWidth, kButtonHeight},
      {"COLORS", ColorRoutine, 9, 29, kButtonWidth, kButtonHeight},
      {"FRAME", ImageRoutine, 9, 42, kButtonWidth, kButtonHeight},
      {"TOOLS", ToolsRoutine, 9, 55, kButtonWidth, kButtonHeight},
      {"OBJECTS", ObjectsRoutine, 9, 68, kButtonWidth, kButtonHeight},
      {"BKGRND", EffectsRoutine, 9, 81, kButtonWidth, kButtonHeight},
      {"FLIC", AnimRoutine, 9, 94, kButtonWidth, kButtonHeight},
      {"SHOOT", ShootRoutine, 9, 107, kButtonWidth, kButtonHeight},
      {"<", MainPrevRoutine, 9, 120, 25, kButtonHeight},
      {">", MainNextRoutine, 34, 120, 25, kButtonHeight},
      {">>", PlayRoutine, 9, 133, kButtonWidth, kButtonHeight},
      {"OPTIONS", OptionsRoutine, 9, 146, kButtonWidth, kButtonHeight},
      {"EXIT", ExitRoutine, 9, 159, kButtonWidth, kButtonHeight},
  }};
  if (!MakePushButtons(MainPanel, buttons)) return 0;
  // The frame field: up to 5 letters, digits or "_".
  return MakeControl(MainPanel, PositionFrameRoutine, nullptr, 22, 177, 40,
                     11, 0, kFrameFieldChars, 0, nullptr, crnt_framebuff, 1,
                     kTextField, 0, 0) != nullptr;
}

// This is MainPanel's init routine, so it runs each time the panel is drawn; it saves the caller's
// drawing colour and puts it back at the end.
void MainInit() {
  const int x = PanelULX(MainPanel);
  const int y = PanelULY(MainPanel);
  const int cw = TextWidth();
  const int ch = TextHeight();
  const int colour = getcolor();
  MakeRect(x + 6, y + 13, x + 61, y + 173, 1, 0);
  setcolor(crnt_color);
  // A box filled with the current drawing colour, then framed by MakeRect.
  _rectangle(1, x + 6, y + 179, x + 16, y + 192);
  MakeRect(x + 6, y + 179, x + 16, y + 192, 1, 0);
  setcolor(PanelColors[1]);
  // Clears the name's area in the panel's face colour, eight characters wide, before the name is
  // typed.
  _rectangle(1, x + 10, y + 5, x + 10 + 8 * cw, y + 5 + ch);
  // A long name is shown shortened to the eight characters there is room for.
  const std::string name = ShortenedName(filebuff, 8, 0);
  const int name_chars = static_cast<int>(name.size());
  // The name is centred in a 66-pixel width: with a TextWidth of 8, "UNTITLED" starts at x + (66 -
  // 64) / 2 + 1, which is x + 2.
  TypeText(x + (66 - name_chars * cw) / 2 + 1, y + 5, name);
  // Drawn each time the panel comes up, so the frame is always current.
  FrameFieldShowsCurrent();
  // The frame count is centred the same way, in an 80-pixel width, at the bottom of the panel.
  const std::string count = std::to_string(Frames());
  TypeText(x + (80 - static_cast<int>(count.size()) * cw) / 2 + 1, y + 190,
           count);
  setcolor(colour);
}

// ---- Tool panel -------------------------------------------------------------

int16_t MakeToolPanel() {
  ToolPanel = MakePanel(230, 3, 68, 194, 2, "TOOLS", kPopupPanel, ToolInit,
                        nullptr, nullptr, HandCursor);
  if (ToolPanel == nullptr) return 0;
  // All the tool buttons share group 1, so choosing one clears the others; SM and LG form a
  // separate group 2.
  constexpr int kToolGroup = 1, kFontGroup = 2;
  const std::array<RadioButtonSpec, 10> tools = {{
      {"BRUSH", BrushRoutine, 9, 13, 50, kButtonHeight, kToolGroup, &brush_tool, 1},
      {"LINE", LineRoutine, 9, 26, 50, kButtonHeight, kToolGroup, &line_tool, 0},
      {"WIPE", PaintRoutine, 9, 39, 50, kButtonHeight, kToolGroup, &wipe_tool, 0},
      {"FILL", FillToolRoutine, 9, 52, 50, kButtonHeight, kToolGroup, &fill_tool, 0},
      {"TEXT", TextToolRoutine, 9, 65, 50, kButtonHeight, kToolGroup, &text_tool, 0},
      {"SM", FontSmall, 9, 78, 24, kButtonHeight, kFontGroup, &fnt_small, 1},
      {"LG", FontLarge, 35, 78, 24, kButtonHeight, kFontGroup, &fnt_large, 0},
      {"CIRCLE", CircleRoutine, 9, 99, 50, kButtonHeight, kToolGroup, &circle_tool, 0},
      {"ELLIPSE", EllipseRoutine, 9, 112, 50, kButtonHeight, kToolGroup, &ellipse_tool, 0},
      {"RECT", RectRoutine, 9, 125, 50, kButtonHeight, kToolGroup, &rectangle_tool, 0},
  }};
  if (!MakeRadioButtons(ToolPanel, tools)) return 0;
  // The FILLED toggle draws its state from fill_state, while FilledRoutine flips fill_flag, which
  // is what the drawing code reads.
  if (MakeControl(ToolPanel, FilledRoutine, nullptr, 9, 138, 50, 12, 0, 0, 0,
                  &fill_state, std::string_view("FILLED"), 0, kToggleButton, 0, 0) == nullptr)
    return 0;
  // SPRAY is made apart from the others but stays in kToolGroup, so it still clears the other
  // tools.
  const std::array<RadioButtonSpec, 1> spray = {{
      {"SPRAY", SprayRoutine, 9, 160, 50, kButtonHeight, kToolGroup, &spray_tool, 0},
  }};
  if (!MakeRadioButtons(ToolPanel, spray)) return 0;
  // SETUP is a push button whose verify routine is SprayVerify.
  return PushButton(ToolPanel, SetupRoutine, 9, 173, "SETUP", kButtonWidth,
                    SprayVerify) != nullptr;
}

// The three frames group the freehand tools with the fonts, the shapes with FILLED, and SPRAY with
// SETUP.
void ToolInit() {
  const int x = PanelULX(ToolPanel);
  const int y = PanelULY(ToolPanel);
  MakeRect(x + 6, y + 11, x + 61, y + 91, 1, 0);
  MakeRect(x + 6, y + 97, x + 61, y + 151, 1, 0);
  MakeRect(x + 6, y + 158, x + 61, y + 186, 1, 0);
}

void BrushRoutine() { SelectTool(kBrushTool); }
void LineRoutine() { SelectTool(kLineTool); }
void PaintRoutine() { SelectTool(kWipeTool); }
void FillToolRoutine() { SelectTool(kFillTool); }
void TextToolRoutine() { SelectTool(kTextTool); }
void CircleRoutine() { SelectTool(kCircleTool); }
void EllipseRoutine() { SelectTool(kEllipseTool); }
void RectRoutine() { SelectTool(kRectTool); }
void SprayRoutine() { SelectTool(kSprayTool); }
void FontSmall() { font_size = 2; }
void FontLarge() { font_size = 3; }
// The flag alternates between 0 and 1: (0 + 1) % 2 is 1, and (1 + 1) % 2 is 0.
void FilledRoutine() { fill_flag = static_cast<int16_t>((fill_flag + 1) % 2); }
void ConfettiRoutine() {
  // The style alternates between 0 and 1 in the same way as fill_flag.
  spray_style = static_cast<int16_t>((spray_style + 1) % 2);
}

// The spray setup opens only while the spray is the tool.
int16_t SprayVerify() {
  if (draw_tool != kSprayTool) {
    MessagePanel("SPRAY TOOL NOT", "SELECTED");
    return 0;
  }
  return 1;
}

// ---- Spray setup panel -------------------------------------------------------

int16_t MakeSetupPanel() {
  SetupPanel = MakePanel(140, 90, 130, 78, 2, "SPRAY TOOL SETUP", kPopupPanel,
                         SetupInit, nullptr, nullptr, HandCursor);
  if (SetupPanel == nullptr) return 0;
  // Both sliders run 0..100 and start at the current spray_count and spray_rad.
  CountSlider = HorizontalSlider(SetupPanel, CountRoutine, 10, 15, 101, 100,
                                 spray_count);
  RadiusSlider = HorizontalSlider(SetupPanel, RadiusRoutine, 10, 35, 101, 100,
                                  spray_rad);
  if (CountSlider == nullptr || RadiusSlider == nullptr) return 0;
  return MakeControl(SetupPanel, ConfettiRoutine, nullptr, 35, 56, 60, 12, 0,
                     0, 0, &spray_type, std::string_view("CONFETTI"), 0, kToggleButton, 0,
                     0) != nullptr;
}

void SetupInit() {
  const int x = PanelULX(SetupPanel);
  const int y = PanelULY(SetupPanel);
  MakeRect(x + 6, y + 11, x + 123, y + 70, 1, 0);
  LoadSmallFont(kEmbossed);
  TypeText(x + 29, y + 27, "AIR PRESSURE");
  TypeText(x + 32, y + 47, "SPRAY WIDTH");
}

// Unlike the options sliders, no number is shown beside this one.
void CountRoutine() {
  int16_t value = 0;
  if (ActiveSliderValue(value)) spray_count = value;
}

void RadiusRoutine() {
  int16_t value = 0;
  if (ActiveSliderValue(value)) spray_rad = value;
}

// ---- Options panel -----------------------------------------------------------

int16_t MakeOptionsPanel() {
  OptionsPanel = MakePanel(160, 35, 130, 125, 2, "CELWRIGHT V1.2c",
                           kPopupPanel, OptionsInit, nullptr, nullptr,
                           HandCursor);
  if (OptionsPanel == nullptr) return 0;
  // The speed slider runs 0..kMaxSpeed and starts at the speed in the working flic's header.
  SpeedSlider = HorizontalSlider(OptionsPanel, SetSpeedRoutine, 10, 14, 101,
                                 kMaxSpeed, fliheader.speed);
  if (SpeedSlider == nullptr) return 0;
  // DestroyCommandPanels hands SetSpeedControl null, so that nothing keeps pointing at the
  // destroyed slider.
  SetSpeedControl(SpeedSlider);
  // No state variable is bound to this toggle; its last argument is 1 when mouse_check is set.
  if (MakeControl(OptionsPanel, SetMousecheckRoutine, nullptr, 28, 35, 74, 12,
                  0, 0, 0, nullptr, std::string_view("MOUSE CHECK"), 0, kToggleButton, 0,
                  mouse_check != 0 ? 1 : 0) == nullptr)
    return 0;
  // Only ON carries a verify routine, so turning flash off never asks.
  const std::array<RadioButtonSpec, 2> flash = {{
      {"ON", FlashOnRoutine, 14, 60, 50, kButtonHeight, 1, &flash_on, 0,
       FlashVerifyRoutine},
      {"OFF", FlashOffRoutine, 66, 60, 50, kButtonHeight, 1, &flash_off, 1},
  }};
  if (!MakeRadioButtons(OptionsPanel, flash)) return 0;
  IntervalSlider = HorizontalSlider(OptionsPanel, SetIntervalRoutine, 10, 75,
                                    101, 100, flash_interval);
  // The persistence slider runs 0..20, on a 21-pixel track.
  PersistenceSlider = HorizontalSlider(OptionsPanel, SetPersistenceRoutine, 50,
                                       97, 21, 20, flash_pers);
  return IntervalSlider != nullptr && PersistenceSlider != nullptr;
}

void OptionsInit() {
  const int x = PanelULX(OptionsPanel);
  const int y = PanelULY(OptionsPanel);
  MakeRect(x + 6, y + 11, x + 123, y + 32, 1, 0);
  MakeRect(x + 6, y + 49, x + 123, y + 119, 1, 0);
  LoadSmallFont(kEmbossed);
  TypeText(x + 11, y + 25, "PLAYBACK SPEED");
  TypeText(x + 31, y + 52, "FLASH FRAME");
  TypeText(x + 11, y + 87, "FLASH INTERVAL");
  TypeText(x + 20, y + 109, "PERSISTENCE");
  // These values are typed at the same offsets that SetSpeedRoutine and the two routines below
  // pass on to ShowSliderNumber, so moving a knob overwrites them exactly.
  TypeText(x + 99, y + 25, std::to_string(fliheader.speed));
  TypeText(x + 99, y + 87, std::to_string(flash_interval));
  TypeText(x + 93, y + 109, std::to_string(flash_pers));
  LoadSmallFont(kEmbossed);
}

// The speed goes into the working flic's header in memory; the file gets it
// when the flic is finished or saved.
void SetSpeedRoutine() { OptionSlider(fliheader.speed, 99, 25, 3); }
// Three characters hold the interval's maximum of 100, and two hold persistence's maximum of 20.
void SetIntervalRoutine() { OptionSlider(flash_interval, 99, 87, 3); }
void SetPersistenceRoutine() { OptionSlider(flash_pers, 93, 109, 2); }

// FlashFrame reads flashit on every pass of the main loop.
void FlashOnRoutine() { flashit = 1; }
void FlashOffRoutine() { flashit = 0; }

// With CARRY the canvas already shows the frame before; flashing it adds
// nothing, so ask.
int16_t FlashVerifyRoutine() {
  // ON is accepted only when the answer is 1; without CARRY set, it is accepted without asking.
  if (carry_state == 1)
    return MessagePanel("CARRY FRAME IS SET", "FLASH IS REDUNDANT") == 1 ? 1
                                                                          : 0;
  return 1;
}

// ---- Running the panels --------------------------------------------------------

void ToolsRoutine() { RunPanel(ToolPanel); }
// RunPanel does nothing for a panel that was never made.
void OptionsRoutine() { RunPanel(OptionsPanel); }
void SetupRoutine() { RunPanel(SetupPanel); }
void EffectsRoutine() { RunPanel(EffectsPanel); }

void DestroyCommandPanels() {
  // Each pointer is set to null after its panel is destroyed, so the Run routines ignore it
  // afterwards.
  for (Panel** panel : {&MainPanel, &ToolPanel, &SetupPanel, &OptionsPanel}) {
    DestroyPanel(*panel);
    *panel = nullptr;
  }
  // The sliders went with their panels.
  CountSlider = RadiusSlider = SpeedSlider = nullptr;
  IntervalSlider = PersistenceSlider = nullptr;
  SetSpeedControl(nullptr);
}

void SetMousecheckRoutine() {
  // The setting flips between 0 and 1; a failure to write the config file is only reported, and
  // the new setting still holds for this run.
  mouse_check = (mouse_check + 1) % 2;
  if (!WriteConfigOptions()) MessagePanel("ERROR ACCESSING", "CONFIG FILE");
  MouseOff();
  // The panels are taken off the screen while the mouse is reset and the hand cursor is set, then
  // put back.
  ClearPanels();
  InitMouse();
  HandCursor();
  RestorePanels();
  MouseOn();
}

// ---- The main panel's frame field ------------------------------------------------

void PositionFrameRoutine() {
  // The field's text runs up to its first NUL, and is at most six characters.
  const std::string_view text(crnt_framebuff,
                              strnlen(crnt_framebuff, sizeof crnt_framebuff));
  // A decimal number at the start of the text, 0 when there is none.
  std::string_view digits = text;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  long value = 0;
  // from_chars leaves value at 0 when no digits start the text, and it ignores anything after the
  // digits: "12AB" gives 12, while "SCR" and "0" both give 0.
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const int frames = Frames();
  int target;
  if (value != 0) {
    if (value < 0 || value > kMaxFlicFrames) {
      FrameFieldError("VALUE RANGE IS", "0 - 32000");
      return;
    }
    // A number past the end lands on the scratch frame: with 10 frames, typing 25 gives min(25,
    // 11), which is 11.
    target = static_cast<int>(std::min<long>(value, frames + 1));
  } else {
    constexpr std::array<std::string_view, 5> kScratch = {"S", "SC", "SCR",
                                                          "SCRA", "SCRAT"};
    // The text must match one of these exactly and in capitals; "0", "scr" and an empty field are
    // all rejected.
    if (std::find(kScratch.begin(), kScratch.end(), text) == kScratch.end()) {
      FrameFieldError("INVALID FRAME", "VALUE ENTERED");
      return;
    }
    target = frames + 1;
  }
  // Any move to the scratch frame shows "SCR" in place of its number, so typing 11 with 10 frames
  // also shows "SCR".
  if (target == frames + 1) {
    std::fill(std::begin(crnt_framebuff), std::end(crnt_framebuff), '\0');
    std::string_view("SCR").copy(crnt_framebuff, kFrameFieldChars);
  }
  MouseOff();
  ClearPanels();
  // SetFrame's result becomes crnt_frame; the panels are cleared while the frame is loaded and
  // restored afterwards.
  crnt_frame = SetFrame(target, 1);
  RestorePanels();
  MouseOn();
  // The frame just loaded has not been painted yet.
  frame_modified = 0;
}

