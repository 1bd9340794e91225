// Panel event handling: PanelHandler and the tracking loop of every
// control type, driven by input scripts on the headless machine.

#include <cstring>
#include <map>

#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "platform/mouse_driver.h"
#include "tests/editor/panels/fixture.h"
#include "tests/support/flic_builder.h"
#include "tests/support/png_reader.h"

namespace paneltest {
namespace {

// What the routines saw.
struct Log {
  int actions = 0, other_actions = 0, verifies = 0, inits = 0, cursors = 0;
  int16_t verify_answer = 1;
  std::vector<int> values;       // ActiveSliderValue at each action
  std::vector<uint32_t> ticks;   // tick clock at each action
  std::vector<int> states;       // state variable at each action
  Control* current = nullptr;    // current control during the last action
  uint8_t state_var = 0;
};
// This is a global because the routines below are plain function pointers with no context; SetUp
// empties it before each test.
Log log;

// Each call records the control the handler reports as current, the slider value (only while a
// slider is being dragged), the tick and the toggle's state variable.
void Action() {
  ++log.actions;
  log.current = GetCurrentControl();
  int16_t v = 0;
  if (ActiveSliderValue(v)) log.values.push_back(v);
  log.ticks.push_back(pc::tick_clock());
  log.states.push_back(log.state_var);
}
void OtherAction() { ++log.other_actions; }
// Counts the call and returns the configured answer; an answer of 0 refuses the change.
int16_t Verify() {
  ++log.verifies;
  return log.verify_answer;
}
// Refuses any value above 50.
int16_t VerifyAtMost50() {
  ++log.verifies;
  int16_t v = 0;
  // During a drag this yields the value the move would set, so answering 0 leaves the slider at
  // its old value and the action does not run.
  ActiveSliderValue(v);
  return v <= 50;
}
void Init() { ++log.inits; }
void Cursor() { ++log.cursors; }

class EventsTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    log = Log{};
    // Panel at (40, 30), 220x140; a control at (cx, cy) sits on the
    // screen at (40 + cx, 30 + cy).
    panel_ = Make(40, 30, 220, 140, "BOARD");
  }

  // Reorders MakeControl's arguments so tests give the geometry first: a and b are a slider's
  // range, or for a text field b is the most characters it holds; dflt marks the control that
  // Enter runs.
  Control* Add(int type, int x, int y, int w, int h, PanelRoutine action = Action,
               VerifyRoutine verify = nullptr, std::string_view label = "",
               int a = 0, int b = 0, int value = 0, int group = 0,
               int state = 0, uint8_t* state_var = nullptr, int dflt = 0) {
    return MakeControl(panel_, action, verify, x, y, w, h, a, b, value,
                       state_var, label, group, type, dflt, state);
  }

  // Runs the panel and checks it went away cleanly.
  void Run() {
    // The screen is captured before the run, so a panel that leaves any pixel it covered changed
    // fails the comparison below.
    const Screen before = Snapshot();
    ASSERT_EQ(PanelHandler(panel_), 0);
    EXPECT_TRUE(PopupStackEmpty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GetCurrentControl(), nullptr);
    EXPECT_EQ(mousedrv::show_count(), -1);  // hides and shows paired
  }

  Panel* panel_ = nullptr;
};

TEST_F(EventsTest, ToggleFlipsStateAndVariable) {
  // The toggle covers screen (50, 40) to (90, 52), so two clicks at (70, 45) flip it on and then
  // off; the variable is already updated when each action runs, which gives states 1 then 0.
  Control* toggle = Add(kToggleButton, 10, 10, 40, 12, Action, nullptr, "T",
                        0, 0, 0, 0, 0, &log.state_var);
  Script({"move 70 45", "press left", "release left", "press left",
          "release left"});
  Run();
  EXPECT_EQ(log.states, (std::vector<int>{1, 0}));
  EXPECT_EQ(toggle->state, 0);
}

TEST_F(EventsTest, RepeatButtonActsEveryThreeTicksWhileOverIt) {
  Control* repeat = Add(kRepeatButton, 60, 10, 40, 12, Action, nullptr, "R",
                        0, 0, 0, 0, 0, &log.state_var);
  // Pressing and then waiting 29 ticks holds the button for about 30 ticks: one action at once
  // plus one every 3 ticks gives 10 or 11.
  Script({"move 120 45", "press left", "wait 29", "release left"});
  Run();
  // Held for 30 ticks: at once, then every 3 ticks.
  ASSERT_GE(log.actions, 10);
  ASSERT_LE(log.actions, 11);
  // The first gap is left unchecked; every later gap must be exactly 3 ticks.
  for (size_t i = 2; i < log.ticks.size(); ++i)
    EXPECT_EQ(log.ticks[i] - log.ticks[i - 1], 3u) << i;
  // The state stays 1 for the whole hold, and both it and the variable fall back to 0 on release.
  for (int s : log.states) EXPECT_EQ(s, 1);
  EXPECT_EQ(log.current, repeat);
  EXPECT_EQ(repeat->state, 0);
  EXPECT_EQ(log.state_var, 0);
}

TEST_F(EventsTest, RepeatButtonPausesWhileThePointerIsOff) {
  Add(kRepeatButton, 60, 10, 40, 12, Action, nullptr, "R");
  // About 8 ticks over the button, 39 off it, then 8 over again: a gap of at least 40 ticks shows
  // that no action fired while the pointer was away.
  Script({"move 120 45", "press left", "wait 8", "move 120 120", "wait 39",
          "move 120 45", "wait 8", "release left"});
  Run();
  ASSERT_GE(log.actions, 6);
  ASSERT_LE(log.actions, 8);
  uint32_t longest = 0;
  for (size_t i = 1; i < log.ticks.size(); ++i)
    longest = std::max(longest, log.ticks[i] - log.ticks[i - 1]);
  EXPECT_GE(longest, 40u);
}

TEST_F(EventsTest, PushButtonActsOnlyWhenReleasedOverIt) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    bool with_verify;
    int16_t answer;
    int verifies, actions;
  };
  // Verify runs only on a release over the button, so the outside case never asks it; leaving and
  // coming back before the release still counts.
  const std::vector<Case> cases = {
      {"inside", {"move 170 45", "press left", "release left"}, false, 1, 0, 1},
      {"verified", {"move 170 45", "press left", "release left"}, true, 1, 1, 1},
      {"refused", {"move 170 45", "press left", "release left"}, true, 0, 1, 0},
      {"outside",
       {"move 170 45", "press left", "move 170 100", "release left"},
       true, 1, 0, 0},
      {"off and back",
       {"move 170 45", "press left", "move 170 100", "move 171 46",
        "release left"},
       true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log = Log{};
    log.verify_answer = c.answer;
    // Each case rebuilds the panel so that buttons from earlier cases do not pile up in it.
    DestroyPanel(panel_);
    panel_ = Make(40, 30, 220, 140);
    Control* push =
        Add(kPushButton, 110, 10, 40, 12, Action, c.with_verify ? Verify : nullptr,
            "P");
    Script(c.script);
    Run();
    EXPECT_EQ(log.verifies, c.verifies);
    EXPECT_EQ(log.actions, c.actions);
    if (c.actions) {
      EXPECT_EQ(log.current, push);
    }
  }
}

TEST_F(EventsTest, RadioButtonsExcludeTheirGroup) {
  uint8_t a = 0, b = 0, c = 0, d = 0;
  // A starts selected in group 1 and D in group 2; A, B and C share group 1, so selecting B must
  // leave A unselected while D is untouched.
  Control* ra = Add(kRadioButton, 10, 30, 40, 12, OtherAction, nullptr, "A",
                    0, 0, 0, 1, 1, &a);
  Control* rb = Add(kRadioButton, 60, 30, 40, 12, Action, nullptr, "B", 0, 0,
                    0, 1, 0, &b);
  Control* rc = Add(kRadioButton, 110, 30, 40, 12, OtherAction, Verify, "C",
                    0, 0, 0, 1, 0, &c);
  Control* rd = Add(kRadioButton, 160, 30, 40, 12, OtherAction, nullptr, "D",
                    0, 0, 0, 2, 1, &d);
  // C's verify refuses, so the click on C must leave B as the selection.
  log.verify_answer = 0;
  // B, B again (already selected: nothing), then C whose verify refuses.
  Script({"move 120 65", "press left", "release left", "press left",
          "release left", "move 170 65", "press left", "release left"});
  Run();
  // Only B's action runs, and only once: the second click on the already selected B does nothing,
  // and neither A nor C runs its action.
  EXPECT_EQ(log.actions, 1);
  EXPECT_EQ(log.other_actions, 0);
  EXPECT_GE(log.verifies, 1);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({0, 1, 0, 1}));
  EXPECT_EQ(ra->state + rb->state + rc->state + rd->state, 2);

  // The refused button is drawn raised again; B stays pressed.
  ASSERT_EQ(ShowPanel(panel_), 0);
  const Screen drawn = Snapshot();
  RemovePanel(panel_);
  // (150, 60) is C's top-left corner and (100, 60) is B's: light means raised, dark means pressed.
  EXPECT_EQ(drawn[60 * 320 + 150], kButtonLight);
  EXPECT_EQ(drawn[60 * 320 + 100], kButtonDark);
}

TEST_F(EventsTest, HorizontalSliderMovesOneUnitPerPixelClamped) {
  // X = 50, Y = 85, R = 4: value 90 puts the knob centre at (144, 89).
  Control* slider = Add(kHorizSlider, 10, 55, 101, 8, Action, nullptr, "", 0,
                        100, 90);
  // Each move adds its pixel change to the current value and clamps the result: 90 + 10 = 100, 100
  // + 10 clamps to 100, and 100 - 1 = 99; a clamped move still runs the action.
  Script({"move 144 89", "press left", "move 154 89", "move 164 89",
          "move 163 89", "release left"});
  Run();
  EXPECT_EQ(log.values, (std::vector<int>{100, 100, 99}));
  EXPECT_EQ(slider->value, 99);
  EXPECT_EQ(log.current, slider);
  int16_t v = 0;
  // Once the button is released no slider is active, so ActiveSliderValue reports 0.
  EXPECT_EQ(ActiveSliderValue(v), 0);

  // Knob drawn back in its face colour at 99 * 101 / 100 = 99.
  ASSERT_EQ(ShowPanel(panel_), 0);
  EXPECT_EQ(Pixel(153, 89), kKnobFace);
  // No pixel of the dragged colour may remain anywhere over the track.
  EXPECT_EQ(CountColour(49, 84, 160, 94, kDragged), 0);
  RemovePanel(panel_);
}

TEST_F(EventsTest, HorizontalSliderVerifyKeepsTheOldValue) {
  Control* slider = Add(kHorizSlider, 10, 55, 101, 8, Action, VerifyAtMost50,
                        "", 0, 100, 40);
  // 40 -> 50 allowed; +2 refused (value stays 50); -1 gives 49.
  Script({"move 94 89", "press left", "move 104 89", "move 106 89",
          "move 105 89", "release left"});
  // Value 40 sits at 50 + 4 + 40 = 94; after the refused +2 the next move counts from the kept 50,
  // giving 49 rather than 51; all three moves are verified.
  Run();
  EXPECT_EQ(log.values, (std::vector<int>{50, 49}));
  EXPECT_EQ(log.verifies, 3);
  EXPECT_EQ(slider->value, 49);
}

TEST_F(EventsTest, SliderTrackBesideTheKnobDoesNothing) {
  // At value 0 the knob's centre is at x 54, so a press at 70 lands on bare track and the drag is
  // ignored.
  Control* slider = Add(kHorizSlider, 10, 55, 101, 8, Action, nullptr, "", 0,
                        100, 0);
  Script({"move 70 89", "press left", "move 90 89", "release left"});
  Run();
  EXPECT_EQ(log.actions, 0);
  EXPECT_EQ(slider->value, 0);
}

TEST_F(EventsTest, VerticalSliderHasNoVerifyStep) {
  // X = 240, Y = 80, R = 4, H = 50, range 0-50: value 10 at (244, 94).
  Control* slider = Add(kVertSlider, 200, 50, 8, 50, Action, Verify, "", 0,
                        50, 10);
  log.verify_answer = 0;
  // The first move gives +5 and reaches 15; the second gives -19 and clamps at 0. Verify would
  // refuse both but is never called.
  Script({"move 244 94", "press left", "move 244 99", "move 244 80",
          "release left"});
  Run();
  EXPECT_EQ(log.values, (std::vector<int>{15, 0}));
  EXPECT_EQ(log.verifies, 0);
  EXPECT_EQ(slider->value, 0);
}

TEST_F(EventsTest, EnterRunsTheDefaultControlOnly) {
  struct Case {
    int first_default;
    int actions;
  };
  // With A as the default, Enter runs A once; with no default, Enter runs nothing, and B, never a
  // default, never acts.
  for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
    log = Log{};
    DestroyPanel(panel_);
    panel_ = Make(40, 30, 220, 140);
    Add(kPushButton, 10, 10, 40, 12, Action, nullptr, "A", 0, 0, 0, 0, 0,
        nullptr, c.first_default);
    Add(kPushButton, 60, 10, 40, 12, OtherAction, nullptr, "B");
    Script({"key Enter"});
    Run();
    EXPECT_EQ(log.actions, c.actions) << c.first_default;
    EXPECT_EQ(log.other_actions, 0);
  }
}

TEST_F(EventsTest, PanelsThatCannotRunAreRefusedWithoutDrawing) {
  Panel* fixed = Make(60, 60, 50, 30, "", kStaticPanel);
  struct Case {
    Panel* panel;
    int16_t result;
  };
  // A static panel is refused with 1 and a null panel with 2, both before any drawing or pointer
  // hiding.
  for (const Case& c : {Case{fixed, 1}, Case{nullptr, 2}}) {
    const Screen before = Snapshot();
    EXPECT_EQ(PanelHandler(c.panel), c.result);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(PopupStackEmpty());
    EXPECT_EQ(mousedrv::show_count(), -1);
  }
}

TEST_F(EventsTest, RightButtonOrEscapeClosesAndRestoresThePointer) {
  for (const auto& script : std::vector<std::vector<std::string>>{
           {"move 200 100", "press right", "release right"},
           {"move 200 100", "key Escape", "key Enter"}}) {
    log = Log{};
    // This is the routine that closing the panel calls to give the canvas its cursor back.
    SetDefaultCursor(Cursor);
    mousedrv::set_position(40, 20);  // outside the panel
    // The count is cleared after SetDefaultCursor so that only calls made during the run count.
    log.cursors = 0;
    Add(kPushButton, 10, 10, 40, 12, Action, nullptr, "A", 0, 0, 0, 0, 0,
        nullptr, 1);
    Script(script);
    Run();
    EXPECT_EQ(log.actions, 0);  // the Enter after Escape is never read
    EXPECT_EQ(log.cursors, 1);  // the canvas has its cursor again
    EXPECT_EQ(MousePos(), std::make_pair(40, 20));
    // The pointer reaches the whole screen again.
    mousedrv::set_position(639, 199);
    EXPECT_EQ(MousePos(), std::make_pair(639, 199));
  }
}

// Process routine: checks confinement, then returns.
std::pair<int, int> confined_at;
void ProbeConfinement() {
  // Asks for the screen's bottom-right corner; the position the driver reports back is where the
  // panel's confinement clamps it.
  pc::headless::set_mouse(319, 199, 0);
  int x = 0, y = 0;
  mousedrv::status(x, y);
  confined_at = {x, y};
}

TEST_F(EventsTest, ProcessRoutineReplacesTheLoopInsideTheConfinedPanel) {
  // With a process routine set, the handler runs it instead of its own loop; this one returns at
  // once, so the panel closes.
  panel_->process = ProbeConfinement;
  panel_->cursor = Cursor;
  Run();
  // (2 * (40 + 220) - 1, 30 + 140 - 1)
  EXPECT_EQ(confined_at, std::make_pair(519, 169));
  EXPECT_EQ(log.cursors, 1);
}

// A push button of the outer panel runs an inner panel.
Panel* inner = nullptr;
// Runs the inner panel from inside the outer panel's button action, which nests one handler inside
// another.
void RunInner() { PanelHandler(inner); }

TEST_F(EventsTest, NestedPanelGivesInputBackToTheOuterOne) {
  panel_->init = Init;
  inner = Make(150, 100, 80, 60, "IN");
  Add(kPushButton, 110, 10, 40, 12, RunInner, nullptr, "GO");
  // The script clicks GO at screen (150, 40), right-clicks inside the inner panel to close it,
  // then presses Escape outside both panels to close the outer one.
  Script({"move 170 45", "press left", "release left", "move 180 120",
          "press right", "release right", "move 300 190", "key Escape"});
  Run();
  // Drawn once, then made active again when the inner panel went.
  EXPECT_EQ(log.inits, 2);
}

// A pop-up panel serving a static panel inside itself.
Panel* fixed = nullptr;
bool fixed_done = false;
std::vector<int> handler_results;
void FixedDone() { fixed_done = true; }
// Shows the static panel, then polls MouseHandler until its OK button sets fixed_done; only
// changes in the nonzero result are kept, so a held button counts once.
void ServeFixed() {
  ShowStaticPanel(fixed);
  fixed_done = false;
  while (!fixed_done) {
    int x = 0, y = 0;
    const int r = MouseHandler(x, y);
    if (r != 0 && (handler_results.empty() || handler_results.back() != r))
      handler_results.push_back(r);
  }
  RemovePanel(fixed);
}

TEST_F(EventsTest, MouseHandlerGivesStaticPanelsTheirClicks) {
  panel_->process = ServeFixed;
  // The static panel's OK button lies at screen (65, 105) to (105, 117), where the second click
  // lands.
  fixed = Make(60, 100, 100, 30, "", kStaticPanel, Init, nullptr, nullptr,
               Cursor);
  MakeControl(fixed, FixedDone, nullptr, 5, 5, 40, 12, 0, 0, 0, nullptr,
              std::string_view("OK"), 0, kPushButton, 0, 0);
  handler_results.clear();
  // A click on the pop-up panel itself, then on the static panel's button.
  Script({"move 200 50", "press left", "release left", "move 80 110",
          "press left", "release left"});
  Run();
  // The result is 1 for the click on the pop-up panel's own area and -1 for the static panel's
  // button.
  EXPECT_EQ(handler_results, (std::vector<int>{1, -1}));
  EXPECT_EQ(log.cursors, 1);  // entering the static panel
  EXPECT_EQ(log.inits, 2);    // drawn, then entered
  // The RemovePanel call in ServeFixed leaves no static panel registered.
  EXPECT_EQ(StaticCount(), 0);
}

// Text fields: one field at (50, 130), 40x11, five characters at most;
// character n starts at screen x 52 + 6n.
struct FieldCase {
  const char* name;
  int group;
  const char* initial;
  std::vector<std::string> script;
  const char* expected;
};
// Lets gtest print a failing case by its name.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Points one pixel into character n, on a row inside the field.
std::string ClickAt(int n) { return "move " + std::to_string(53 + 6 * n) + " 135"; }

class TextFieldTest : public EventsTest,
                      public ::testing::WithParamInterface<FieldCase> {};

TEST_P(TextFieldTest, Edits) {
  const FieldCase& c = GetParam();
  // Room for five characters and the terminator; buffer[5] must still be zero after any edit,
  // which shows the field never writes past its maximum.
  char buffer[6] = {};
  std::strcpy(buffer, c.initial);
  MakeControl(panel_, Action, nullptr, 10, 100, 40, 11, 0, 5, 0, nullptr,
              buffer, c.group, kTextField, 0, 0);
  std::vector<std::string> script = c.script;
  script.push_back("key Enter");  // ends the editing; the script's end
                                  // then closes the panel
  Script(script);
  Run();
  EXPECT_STREQ(buffer, c.expected);
  EXPECT_EQ(buffer[5], '\0');
  EXPECT_EQ(log.actions, 1);
}

const std::vector<std::string> kPress = {"press left", "release left"};

// A field made without a buffer of its owner edits one of its own, max + 1
// bytes long.
TEST_F(EventsTest, TextFieldWithoutABufferEditsItsOwn) {
  // A null label makes the field allocate its own empty buffer; typing seven letters keeps only
  // the first five.
  Control* field = MakeControl(panel_, Action, nullptr, 10, 100, 40, 11, 0, 5,
                               0, nullptr, static_cast<char*>(nullptr), 1,
                               kTextField, 0, 0);
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->label, nullptr);
  EXPECT_STREQ(field->label, "");
  Script({ClickAt(0), "press left", "release left", "type ABCDEFG",
          "key Enter"});
  Run();
  EXPECT_STREQ(field->label, "ABCDE");
}


// A name field takes every printable character but "/", and a name longer
// than the field scrolls it to keep the cursor in view; done, the field
// shows the name from its start.
TEST_F(EventsTest, ANameFieldTakesAnyNameButAPathAndScrolls) {
  char buffer[21] = {};
  MakeControl(panel_, Action, nullptr, 10, 100, 40, 11, 0, 20, 0, nullptr,
              buffer, kNameField, kTextField, 0, 0);
  celtest::TempDir dir;
  const std::string mid = dir.File("mid.png");
  Script({ClickAt(0), "press left", "release left", "type my/long name.x",
          "waitcounts 20", "screenshot " + mid, "key Left", "key Left",
          "key Left", "key Left", "key Left", "key Left", "key Left",
          "type _", "key Enter"});
  Run();
  // The slash is dropped, leaving the 13-character "mylong name.x"; seven Lefts from the end put
  // the cursor after "mylong", where the underscore goes in.
  EXPECT_STREQ(buffer, "mylong_ name.x");
  // Six cells: the end of the name and the cursor's cell after it.
  celtest::PngImage shown;
  ASSERT_TRUE(celtest::ReadPng(mid, shown));
  // The reference: "ame.x" drawn into a cleared screen where the field's text starts.
  std::memset(pc::vram, 0, pc::kScreenBytes);
  pstr(132, 52, "ame.x", 1);
  std::map<int, uint32_t> colour_of;
  std::map<uint32_t, int> index_of;
  // The two maps require the vram index and the shown colour to match one-to-one over all six
  // cells, so the shot equals the reference up to a renaming of colours.
  for (int y = 132; y < 138; ++y)
    for (int x = 52; x < 52 + 6 * 6; ++x) {
      const auto [a, fresh_a] = colour_of.emplace(pc::vram[y * 320 + x], shown.At(x, y));
      const auto [b, fresh_b] = index_of.emplace(shown.At(x, y), pc::vram[y * 320 + x]);
      ASSERT_EQ(a->second, shown.At(x, y)) << x << ", " << y;
      ASSERT_EQ(b->second, pc::vram[y * 320 + x]) << x << ", " << y;
    }
}

// Joins the script fragments in order.
std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// In FullFieldSelectionReplaced a full ABCDE with AB selected still takes Z, leaving four
// characters; StopsAtMax keeps two letters of XYZ; DeleteStaysOnLastCharacter removes B and then C
// from ABC; DigitsOnly keeps only digits in group 0; ClickOutsideEnds drops the X typed after the
// outside click.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldTest,
    ::testing::Values(
        FieldCase{"TypeAtEnd", 1, "AB", Lines({{ClickAt(5)}, kPress, {"type CD"}}), "ABCD"},
        FieldCase{"InsertAtStart", 1, "AB", Lines({{ClickAt(0)}, kPress, {"type X"}}), "XAB"},
        FieldCase{"FullFieldRefuses", 1, "ABCDE", Lines({{ClickAt(2)}, kPress, {"type X"}}), "ABCDE"},
        FieldCase{"TypingOverSelection", 1, "ABCD",
                  Lines({{ClickAt(0), "press left", ClickAt(2), "release left", "type Z"}}), "ZCD"},
        FieldCase{"FullFieldSelectionReplaced", 1, "ABCDE",
                  Lines({{ClickAt(0), "press left", ClickAt(2), "release left", "type Z"}}), "ZCDE"},
        FieldCase{"StopsAtMax", 1, "ABC", Lines({{ClickAt(5)}, kPress, {"type XYZ"}}), "ABCXY"},
        FieldCase{"BackspaceAtEnd", 1, "AB", Lines({{ClickAt(5)}, kPress, {"key Backspace"}}), "A"},
        FieldCase{"BackspaceAtStart", 1, "AB", Lines({{ClickAt(0)}, kPress, {"key Backspace"}}), "AB"},
        FieldCase{"BackspaceSelection", 1, "ABCD",
                  Lines({{ClickAt(1), "press left", ClickAt(3), "release left", "key Backspace"}}), "AD"},
        FieldCase{"LeftThenDelete", 1, "ABC", Lines({{ClickAt(5)}, kPress, {"key Left", "key Delete"}}), "AB"},
        FieldCase{"DeleteAtMaxDoesNothing", 1, "ABCDE", Lines({{ClickAt(5)}, kPress, {"key Delete"}}), "ABCDE"},
        FieldCase{"DeleteStaysOnLastCharacter", 1, "ABC",
                  Lines({{ClickAt(1)}, kPress, {"key Delete", "key Delete"}}), "A"},
        FieldCase{"RightStopsAtTextEnd", 1, "AB",
                  Lines({{ClickAt(0)}, kPress, {"key Right", "key Right", "key Right", "type X"}}), "ABX"},
        FieldCase{"LeftStopsAtZero", 1, "AB",
                  Lines({{ClickAt(1)}, kPress, {"key Left", "key Left", "type X"}}), "XAB"},
        FieldCase{"DigitsOnly", 0, "1", Lines({{ClickAt(5)}, kPress, {"type a2_"}}), "12"},
        FieldCase{"LettersDigitsUnderscore", 1, "A", Lines({{ClickAt(5)}, kPress, {"type b-_"}}), "Ab_"},
        FieldCase{"ClickOutsideEnds", 1, "AB",
                  Lines({{ClickAt(5)}, kPress, {"move 150 135", "press left", "release left", "type X"}}), "AB"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace paneltest
