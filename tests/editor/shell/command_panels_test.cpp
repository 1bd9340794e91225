// The main, tool, spray setup and options panels, driven by scripted mouse
// and keys through the panel handler.
#include <string>
#include <vector>

#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/shapes.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/shell/command_panels.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "tests/editor/frames/fixture.h"
#include "tests/support/png_reader.h"

namespace framestest {
namespace {

// Builds the main, tool, setup and options panels; each Make call must return 1. TearDown destroys
// them before the frame store is torn down.
class CommandPanels : public FrameStoreFixture {
 protected:
  void SetUp() override {
    FrameStoreFixture::SetUp();
    ASSERT_EQ(MakeMainPanel(), 1);
    ASSERT_EQ(MakeToolPanel(), 1);
    ASSERT_EQ(MakeSetupPanel(), 1);
    ASSERT_EQ(MakeOptionsPanel(), 1);
    MsgString1.clear();
  }
  void TearDown() override {
    DestroyCommandPanels();
    FrameStoreFixture::TearDown();
  }

  // Runs `panel` with `lines` as the input, one tick between lines; Escape
  // ends it, and a long wait keeps the script from running out afterwards.
  static void Run(Panel* panel, const std::vector<std::string>& lines) {
    // Each scripted line is preceded by a one-tick wait.
    std::string text;
    for (const auto& line : lines) text += "wait 1\n" + line + "\n";
    text += "wait 1\nkey Escape\nwait 8000000\n";
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
    PanelHandler(panel);
  }

  // Walks the panel's linked list of controls and compares labels by content, skipping unlabelled
  // controls. Returns nullptr if no label matches.
  static Control* Find(Panel* panel, std::string_view label) {
    for (Control* c = panel->controls.get(); c; c = c->next.get())
      if (c->label != nullptr && label == c->label) return c;
    return nullptr;
  }

  // "move" and "click" at the middle of a button.
  static std::vector<std::string> Click(Panel* panel, std::string_view label) {
    const Control* c = Find(panel, label);
    EXPECT_NE(c, nullptr) << label;
    // A missing button gives no lines, so Run only presses Escape after the failed expectation.
    if (c == nullptr) return {};
    // Panel position, plus the control's offset, plus half its size gives the middle of the
    // button.
    const int x = panel->x + c->x + c->width / 2;
    const int y = panel->y + c->y + c->height / 2;
    return {"move " + std::to_string(x) + " " + std::to_string(y),
            "click left"};
  }

  static std::vector<std::string> Join(
      std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

// LG and SM change only the font, leaving the tool as it was (LINE stays 3). Every other button
// changes the tool and keeps the font, so TEXT after LG keeps font 3.
TEST_F(CommandPanels, ToolRadioGroupsExcludeWithinTheirGroupOnly) {
  struct Step {
    const char* label;
    int16_t tool;
    int16_t font;
  };
  const Step steps[] = {{"LINE", 3, 2},  {"LG", 3, 3},     {"WIPE", 5, 3},
                        {"FILL", 6, 3},  {"TEXT", 8, 3},   {"SM", 8, 2},
                        {"CIRCLE", 1, 2}, {"ELLIPSE", 4, 2}, {"RECT", 0, 2},
                        {"SPRAY", 7, 2}, {"BRUSH", 2, 2}};
  struct ToolButton {
    uint8_t* state;
    int16_t tool;
  };
  // Maps each tool button's on-flag to the tool number it selects; the font buttons are not in the
  // list.
  const ToolButton tools[] = {{&brush_tool, 2},   {&line_tool, 3},
                        {&wipe_tool, 5},    {&fill_tool, 6},
                        {&text_tool, 8},    {&circle_tool, 1},
                        {&ellipse_tool, 4}, {&rectangle_tool, 0},
                        {&spray_tool, 7}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    Run(ToolPanel, Click(ToolPanel, s.label));
    EXPECT_EQ(draw_tool, s.tool);
    EXPECT_EQ(font_size, s.font);
    EXPECT_EQ(fnt_small, s.font == 2);
    EXPECT_EQ(fnt_large, s.font == 3);
    // One tool button on, the one of the selected tool; the fonts apart.
    for (const ToolButton& t : tools) EXPECT_EQ(*t.state, t.tool == s.tool);
  }
}

TEST_F(CommandPanels, FilledAndConfettiToggleTheirFlags) {
  // Two clicks: the first sets both flags and the second clears them.
  Run(ToolPanel, Click(ToolPanel, "FILLED"));
  EXPECT_EQ(fill_flag, 1);
  EXPECT_EQ(fill_state, 1);
  Run(ToolPanel, Click(ToolPanel, "FILLED"));
  EXPECT_EQ(fill_flag, 0);
  EXPECT_EQ(fill_state, 0);
  Run(SetupPanel, Click(SetupPanel, "CONFETTI"));
  EXPECT_EQ(spray_style, 1);
  EXPECT_EQ(spray_type, 1);
}

TEST_F(CommandPanels, SetupOpensOnlyWhileTheSprayIsSelected) {
  // The refusal is answered on its OK button, which lies outside the setup
  // panel; if the setup panel opened, the next click lands on its CONFETTI.
  const std::vector<std::string> script =
      Join({Click(ToolPanel, "SETUP"), Click(MsgPanel, "OK"),
            Click(SetupPanel, "CONFETTI"), {"key Escape"}});
  struct Case {
    int16_t tool;
    bool opens;
  };
  // Tool 2 gets the refusal, and its message is read back from MsgString1 and MsgString2. Tool 7
  // opens the setup panel.
  for (const Case c : {Case{2, false}, Case{7, true}}) {
    SCOPED_TRACE(c.tool);
    draw_tool = static_cast<Tool>(c.tool);
    spray_style = 0;
    MsgString1.clear();
    Run(ToolPanel, script);
    // spray_style becomes 1 only if the CONFETTI click reached an open setup panel.
    EXPECT_EQ(spray_style, c.opens ? 1 : 0);
    EXPECT_EQ(MsgString1, c.opens ? "" : "SPRAY TOOL NOT");
    if (!c.opens) {
      EXPECT_EQ(MsgString2, "SELECTED");
    }
  }
}

TEST_F(CommandPanels, OptionSlidersSetTheirValuesAndShowThem) {
  struct Case {
    Control* slider;
    int16_t before, after;
    int number_dx, number_dy, chars;
    int16_t (*value)();
  };
  fliheader.speed = 5;
  flash_interval = 12;
  flash_pers = 1;
  SetSliderVal(SpeedSlider, 5);
  SetSliderVal(IntervalSlider, 12);
  SetSliderVal(PersistenceSlider, 1);
  const Case cases[] = {
      {SpeedSlider, 5, 12, 99, 25, 3,
       [] { return static_cast<int16_t>(fliheader.speed); }},
      {IntervalSlider, 12, 19, 99, 87, 3, [] { return flash_interval; }},
      {PersistenceSlider, 1, 8, 93, 109, 2, [] { return flash_pers; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number_dy);
    ASSERT_EQ(c.value(), c.before);
    // r is half the slider's height, and k is the knob's offset for the current value, so (x, y)
    // is the middle of the knob.
    const int r = c.slider->height / 2;
    const int k = c.slider->width * c.slider->value /
                  (c.slider->max - c.slider->min);
    const int x = OptionsPanel->x + c.slider->x + r + k;
    const int y = OptionsPanel->y + c.slider->y + r;
    // The drag is one pixel per unit: for example, speed 5 to 12 moves 7 pixels right.
    const int moved = c.after - c.before;
    Run(OptionsPanel,
        {"move " + std::to_string(x) + " " + std::to_string(y), "press left",
         "move " + std::to_string(x + moved) + " " + std::to_string(y),
         "release left", "screenshot shown.png"});
    EXPECT_EQ(c.value(), c.after);
    EXPECT_EQ(c.slider->value, c.after);
    // The number beside the slider, as the panel showed it, is the new value.
    celtest::PngImage shown;
    ASSERT_TRUE(celtest::ReadPng("shown.png", shown));
    const int nx = OptionsPanel->x + c.number_dx;
    const int ny = OptionsPanel->y + c.number_dy;
    const int nx2 = nx + c.chars * TextWidth(), ny2 = ny + TextHeight();
    // After the run, the expected number field is drawn onto the screen itself, rendered to RGB,
    // and compared pixel by pixel with the screenshot taken while the panel was up.
    setcolor(PanelColors[1]);
    _rectangle(1, nx, ny, nx2, ny2);
    TypeText(nx, ny, std::to_string(c.after));
    std::vector<uint8_t> expected(pc::kScreenBytes * 3);
    pc::render_rgb(expected.data(), false);
    for (int py = ny; py <= ny2; ++py)
      for (int px = nx; px <= nx2; ++px) {
        const uint8_t* e = &expected[(py * pc::kScreenWidth + px) * 3];
        ASSERT_EQ(shown.At(px, py),
                  static_cast<uint32_t>(e[0] << 16 | e[1] << 8 | e[2]))
            << px << "," << py;
      }
  }
}

TEST_F(CommandPanels, FlashOnAsksWhileCarryIsSet) {
  struct Case {
    uint8_t carry;
    const char* answer;
    int16_t flashing;
    const char* question;
  };
  // With carry set, ON asks first: Escape refuses and Enter accepts. Without carry there is no
  // question, and the wait stands in for the answer.
  const Case cases[] = {{1, "key Escape", 0, "CARRY FRAME IS SET"},
                        {1, "key Enter", 1, "CARRY FRAME IS SET"},
                        {0, "wait 1", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    carry_state = c.carry;
    // Clicking OFF first makes every case start with flashing off.
    Run(OptionsPanel, Join({Click(OptionsPanel, "OFF")}));
    ASSERT_EQ(flashit, 0);
    MsgString1.clear();
    Run(OptionsPanel, Join({Click(OptionsPanel, "ON"), {c.answer}}));
    EXPECT_EQ(MsgString1, c.question);
    EXPECT_EQ(flashit, c.flashing);
    EXPECT_EQ(flash_on, c.flashing);
    EXPECT_EQ(flash_off, 1 - c.flashing);
  }
}

TEST_F(CommandPanels, MouseCheckIsWrittenToTheConfigFile) {
  mouse_check = 0;
  // Starting from 0, the first click writes 1 and the second writes 0; the config file is always
  // these two bytes.
  for (const uint8_t expected : {1, 0}) {
    Run(OptionsPanel, Click(OptionsPanel, "MOUSE CHECK"));
    EXPECT_EQ(ReadWholeFile("cwr.cfg"), (Bytes{expected, 0}));
  }
}

TEST_F(CommandPanels, TheFrameFieldShowsTheFrameOrScr) {
  ShootAll({Pattern(1), Pattern(2)});
  struct Case {
    int frame;
    const char* shown;
  };
  // With two frames stored, 1 and 2 show their numbers, while 3 (past the last frame) and 0 show
  // SCR.
  for (const Case c : {Case{1, "1"}, Case{2, "2"}, Case{3, "SCR"},
                       Case{0, "SCR"}}) {
    crnt_frame = c.frame;
    ShowPanel(MainPanel);
    // The field's text is built when the panel is shown.
    EXPECT_STREQ(crnt_framebuff, c.shown);
    RemovePanel(MainPanel);
  }
}

TEST_F(CommandPanels, MainPanelShootsAndSteps) {
  PutOnCanvas(Pattern(1));
  // The canvas is marked modified so that SHOOT stores it: as frame 1, moving to frame 2.
  frame_modified = 1;
  Run(MainPanel, Click(MainPanel, "SHOOT"));
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(crnt_frame, 2);
  // Records the expected frame so that CheckFlic can compare the file against it.
  shots_.push_back(Pattern(1));
  Run(MainPanel, Click(MainPanel, "<"));
  EXPECT_EQ(crnt_frame, 1);
  Run(MainPanel, Click(MainPanel, ">"));
  EXPECT_EQ(crnt_frame, 2);
  CheckFlic();
}

}  // namespace
}  // namespace framestest
