// Panels and controls: records, drawing, save-under and stacking.

#include <cstring>

#include "platform/mouse_driver.h"
#include "tests/editor/panels/fixture.h"

namespace paneltest {
namespace {

struct PointColour {
  int x, y;
  int colour;
};

// Uses EXPECT rather than ASSERT, so every listed pixel is checked even after a mismatch, and each
// failure names its coordinates.
void ExpectPixels(const std::vector<PointColour>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(Pixel(c.x, c.y), c.colour) << "at (" << c.x << ", " << c.y << ")";
}

// These are globals shared by all tests, so each test resets the counters it checks before using
// them as panel or cursor routines.
int init_runs = 0, exit_runs = 0, cursor_runs = 0;
void CountInit() { ++init_runs; }
void CountExit() { ++exit_runs; }
void CountCursor() { ++cursor_runs; }

using PanelsTest = PanelFixture;

TEST_F(PanelsTest, MakeControlOrdersBoundsAndMirrorsState) {
  Panel* panel = Make(0, 0, 100, 100);
  struct Case {
    int a, b;
    uint16_t min, max;
  };
  // Bounds are compared as unsigned 16-bit numbers.
  for (const Case& c : {Case{0, 100, 0, 100}, Case{100, 0, 0, 100},
                        Case{-1, 5, 5, 65535}}) {
    // Each pass adds another slider to the same panel, so three controls exist before the toggle.
    // The case (-1, 5) shows the unsigned ordering: -1 becomes 65535, which is larger than 5, so
    // min is 5 and max is 65535.
    Control* control =
        MakeControl(panel, nullptr, nullptr, 0, 0, 10, 10, c.a, c.b, 0,
                    nullptr, std::string_view("S"), 0, kHorizSlider, 0, 0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->min, c.min) << c.a << "," << c.b;
    EXPECT_EQ(control->max, c.max) << c.a << "," << c.b;
  }

  // Starts at 7 so the check below proves that MakeControl writes the initial state (the last
  // argument, 1) into the mirror variable.
  uint8_t mirror = 7;
  Control* toggle = MakeControl(panel, nullptr, nullptr, 0, 0, 10, 10, 0, 0, 0,
                                &mirror, std::string_view("T"), 0,
                                kToggleButton, 0, 1);
  EXPECT_EQ(mirror, 1);
  EXPECT_EQ(toggle->state, 1);

  // Button labels are copies; a text field edits its owner's buffer.
  char source[6] = "PUSH";
  char buffer[6] = "12";
  Control* push = MakeControl(panel, nullptr, nullptr, 0, 0, 10, 10, 0, 0, 0,
                              nullptr, source, 0, kPushButton, 0, 0);
  Control* field = MakeControl(panel, nullptr, nullptr, 0, 0, 40, 11, 0, 5, 0,
                               nullptr, buffer, 0, kTextField, 0, 0);
  // Changing the source after creation leaves the push button's label as it was. The text field's
  // label is the buffer pointer itself.
  std::strcpy(source, "XX");
  EXPECT_STREQ(push->label, "PUSH");
  EXPECT_EQ(field->label, buffer);

  // Appended in creation order.
  int n = 0;
  Control* last = nullptr;
  // Six controls in all: the three sliders, the toggle, the push button and the field, with the
  // field last.
  for (Control* c = panel->controls.get(); c; c = c->next.get()) ++n, last = c;
  EXPECT_EQ(n, 6);
  EXPECT_EQ(last, field);

  // A null panel yields no control.
  EXPECT_EQ(MakeControl(nullptr, nullptr, nullptr, 0, 0, 1, 1, 0, 0, 0,
                        nullptr, std::string_view("X"), 0, kPushButton, 0, 0),
            nullptr);
}

TEST_F(PanelsTest, PanelFaceBorderAndRoutines) {
  init_runs = exit_runs = 0;
  // The panel at (20, 30), 60 by 40, covers x 20..79 and y 30..69. Its init and exit routines
  // count their runs.
  Panel* panel = Make(20, 30, 60, 40, "", kPopupPanel, CountInit, nullptr,
                      CountExit);
  const Screen before = Snapshot();
  ASSERT_EQ(ShowPanel(panel), 0);
  EXPECT_EQ(panel->shown, 1);
  EXPECT_EQ(init_runs, 1);
  // The border has two rings. Each ring is light on its top and left edges and dark on its right
  // and bottom edges, and the face starts at (22, 32).
  ExpectPixels({
      {20, 30, kPanelLight}, {21, 31, kPanelLight},  // top-left of both rings
      {79, 30, kPanelDark},  {78, 31, kPanelDark},   // top-right is dark
      {20, 69, kPanelDark},  {79, 69, kPanelDark},   // lower corners
      {50, 30, kPanelLight}, {50, 31, kPanelLight}, {20, 50, kPanelLight},
      {79, 50, kPanelDark},  {50, 69, kPanelDark},  {50, 68, kPanelDark},
      {22, 32, kPanelFace},  {77, 67, kPanelFace},  {50, 50, kPanelFace},
  });
  // An empty title draws nothing: inside the border all is face.
  EXPECT_EQ(CountColour(22, 32, 77, 67, kPanelFace), 56 * 36);
  // Nothing outside the rectangle changed.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Any pixel outside the panel's rectangle must match the snapshot taken before ShowPanel.
      if (x < 20 || x > 79 || y < 30 || y > 69) {
        ASSERT_EQ(Pixel(x, y), before[y * 320 + x]) << x << "," << y;
      }
    }
  }

  // Redrawing a shown panel runs its init routine again.
  RedrawPanel(panel);
  EXPECT_EQ(init_runs, 2);
  EXPECT_EQ(RemovePanel(panel), 0);
  EXPECT_EQ(exit_runs, 1);
  EXPECT_EQ(panel->shown, 0);
  RedrawPanel(panel);  // not shown: draws nothing
  EXPECT_EQ(init_runs, 2);
  // Removal put back the saved screen exactly, and the redraw of a hidden panel left it untouched.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PanelsTest, TitleIsCentredAndEmbossed) {
  Panel* panel = Make(20, 30, 60, 40, "HI");
  ASSERT_EQ(ShowPanel(panel), 0);
  // dx = (60 - 2 * 6) / 2 = 24: highlight from (44, 33), shadow from (45, 34).
  const int shadow = CountColour(22, 32, 77, 67, kText);
  const int highlight = CountColour(22, 32, 77, 67, kHighlight);
  EXPECT_GT(shadow, 0);
  EXPECT_GT(highlight, 0);
  // Every highlight pixel lies in a box starting at (44, 33), which is X + 24 and Y + 3. The
  // shadow is the same box shifted by one pixel right and one pixel down.
  EXPECT_EQ(CountColour(44, 33, 56, 39, kHighlight), highlight);
  EXPECT_EQ(CountColour(45, 34, 57, 40, kText), shadow);

  // The flat style makes only the shadow pass, in the highlight colour.
  LoadSmallFont(1);
  RedrawPanel(panel);
  LoadSmallFont(0);
  EXPECT_EQ(CountColour(22, 32, 77, 67, kText), 0);
  EXPECT_EQ(CountColour(45, 34, 57, 40, kHighlight),
            CountColour(22, 32, 77, 67, kHighlight));
  RemovePanel(panel);
}

TEST_F(PanelsTest, ButtonLooks) {
  // The button at (10, 10) inside this panel lands at screen (30, 40). At 30 by 12 it covers x
  // 30..59 and y 40..51.
  Panel* panel = Make(20, 30, 100, 60);
  uint8_t on = 0;
  MakeControl(panel, nullptr, nullptr, 10, 10, 30, 12, 0, 0, 0, &on,
              std::string_view(""), 0, kToggleButton, 0, 0);
  ASSERT_EQ(ShowPanel(panel), 0);
  // Raised: light left and top, dark right and bottom from X+1.
  ExpectPixels({{30, 40, kButtonLight}, {30, 51, kButtonLight},
                {59, 40, kButtonDark}, {59, 51, kButtonDark},
                {31, 51, kButtonDark}, {45, 45, kButtonFace}});
  RemovePanel(panel);

  // Pressed look follows the state variable at drawing time.
  on = 1;
  ASSERT_EQ(ShowPanel(panel), 0);
  ExpectPixels({{30, 40, kButtonDark}, {30, 51, kButtonDark},
                {59, 40, kButtonDark}, {59, 51, kButtonFace},
                {31, 51, kButtonFace}, {45, 45, kButtonFace}});
  EXPECT_EQ(panel->controls->state, 1);
  RemovePanel(panel);
}

TEST_F(PanelsTest, DefaultButtonLabelIsHighlighted) {
  Panel* panel = Make(20, 30, 150, 60);
  // The argument after the kind marks this button as the default. The other button is identical
  // apart from its position at x 70.
  MakeControl(panel, nullptr, nullptr, 10, 10, 50, 12, 0, 0, 0, nullptr,
              std::string_view("OK"), 0, kPushButton, 1, 0);
  MakeControl(panel, nullptr, nullptr, 70, 10, 50, 12, 0, 0, 0, nullptr,
              std::string_view("OK"), 0, kPushButton, 0, 0);
  ASSERT_EQ(ShowPanel(panel), 0);
  // Default: highlight pass in the dragged-knob colour.
  EXPECT_GT(CountColour(30, 40, 79, 51, kDragged), 0);
  EXPECT_EQ(CountColour(30, 40, 79, 51, kHighlight), 0);
  EXPECT_EQ(CountColour(90, 40, 139, 51, kDragged), 0);
  EXPECT_GT(CountColour(90, 40, 139, 51, kHighlight), 0);
  // Both have the same shadow; dx = (50 - 12) / 2, dy = (12 - 6) / 2.
  EXPECT_EQ(CountColour(49, 43, 61, 49, kText),
            CountColour(109, 43, 121, 49, kText));
  EXPECT_GT(CountColour(49, 43, 61, 49, kText), 0);
  RemovePanel(panel);
}

TEST_F(PanelsTest, SliderKnobFollowsValue) {
  // The slider at (20, 10) in a panel at (10, 50) sits at X 30, Y 60. A height of 8 gives R = 4,
  // and a width of 101 puts the track from x 34 to 135.
  Panel* panel = Make(10, 50, 200, 40);
  Control* slider = MakeControl(panel, nullptr, nullptr, 20, 10, 101, 8, 0,
                                100, 0, nullptr, std::string_view(""), 0,
                                kHorizSlider, 0, 0);
  ASSERT_EQ(ShowPanel(panel), 0);
  // X = 30, Y = 60, R = 4: track from (34, 64) to (135, 64).
  ExpectPixels({
      {34, 64, kKnobFace}, {30, 60, kKnobLight}, {38, 60, kTrack},
      {38, 68, kTrack},    {31, 68, kTrack},     {30, 68, kKnobLight},
      {100, 64, kTrack},   {135, 64, kTrack},    {100, 65, kPanelFace},
      {29, 59, kTrack},    {140, 59, kKnobLight}, {29, 69, kTrack},
      {140, 69, kKnobLight}, {30, 69, kKnobLight},
  });
  struct Case {
    int value, centre_x;
  };
  // The expected centres 135, 84 and 34 fit 34 + value × 101 / 100 rounded down. For example, 50
  // gives 34 + 50 = 84.
  for (const Case& c : {Case{100, 135}, Case{50, 84}, Case{0, 34}}) {
    SetSliderVal(slider, c.value);
    RedrawPanel(panel);
    EXPECT_EQ(Pixel(c.centre_x, 64), kKnobFace) << c.value;
    // The knob face always covers 49 pixels, so the knob at its old place was erased by the
    // redraw.
    EXPECT_EQ(CountColour(30, 60, 139, 68, kKnobFace), 7 * 7) << c.value;
  }
  RemovePanel(panel);

  // SetSliderVal draws nothing; SetDisplayedSliderVal does.
  Panel* upright = Make(10, 50, 200, 120);
  // The vertical slider's knob centre for value 0 is (34, 64). Its track runs 50 pixels down, so
  // value 10 puts the centre at y 114.
  Control* vertical = MakeControl(upright, nullptr, nullptr, 20, 10, 8, 50, 0,
                                  10, 0, nullptr, std::string_view(""), 0,
                                  kVertSlider, 0, 0);
  ASSERT_EQ(ShowPanel(upright), 0);
  EXPECT_EQ(Pixel(34, 64), kKnobFace);  // (X + R, Y + R)
  const Screen drawn = Snapshot();
  SetSliderVal(vertical, 10);
  // SetSliderVal alone changes only the value, so the screen matches the snapshot.
  EXPECT_EQ(Snapshot(), drawn);
  SetDisplayedSliderVal(upright, vertical, 10);
  EXPECT_EQ(Pixel(34, 114), kKnobFace);  // knob at the end of the track
  EXPECT_EQ(Pixel(34, 64), kTrack);
  SetSliderVal(nullptr, 3);  // null does nothing
  RemovePanel(upright);
}

TEST_F(PanelsTest, TextFieldShowsItsBufferWhenDrawn) {
  Panel* panel = Make(20, 30, 100, 40);
  char buffer[6] = "";
  // The field is 40 by 11 at screen (30, 40), covering x 30..69 and y 40..50. With an empty
  // buffer, no text pixels are drawn.
  MakeControl(panel, nullptr, nullptr, 10, 10, 40, 11, 0, 5, 0, nullptr,
              buffer, 1, kTextField, 0, 0);
  ASSERT_EQ(ShowPanel(panel), 0);
  // X = 30, Y = 40: white box, dark left and top, face right and bottom.
  ExpectPixels({{30, 40, kButtonDark}, {30, 50, kButtonFace},
                {69, 40, kButtonFace}, {69, 50, kButtonFace},
                {35, 45, kHighlight}});
  EXPECT_EQ(CountColour(31, 41, 68, 49, kText), 0);

  // The field reads its owner's buffer at drawing time, so the new text appears only after a
  // redraw.
  std::strcpy(buffer, "AB");
  RedrawPanel(panel);
  // Text at (X + 2, Y + (11 - 6) / 2), in one pass of the text colour.
  const int drawn = CountColour(31, 41, 68, 49, kText);
  EXPECT_GT(drawn, 0);
  // Two 6-pixel characters at (32, 42) fill at most 32..43 by 42..47, and all text pixels lie
  // there.
  EXPECT_EQ(CountColour(32, 42, 43, 47, kText), drawn);
  RemovePanel(panel);
}

TEST_F(PanelsTest, WrongKindsAreRefusedWithoutDrawing) {
  Panel* popup = Make(10, 10, 50, 50);
  // Each show routine refuses the other kind of panel with its own code: 1 for ShowPanel, 3 for
  // ShowStaticPanel.
  Panel* fixed = Make(100, 10, 50, 50, "", kStaticPanel);
  const Screen before = Snapshot();
  EXPECT_EQ(ShowPanel(fixed), 1);
  EXPECT_EQ(ShowStaticPanel(popup), 3);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(fixed->shown, 0);
  EXPECT_EQ(popup->shown, 0);
  EXPECT_EQ(RemovePanel(nullptr), 1);

  // A static panel is drawn in place and saves nothing.
  ASSERT_EQ(ShowStaticPanel(fixed), 0);
  EXPECT_EQ(StaticAt(0), fixed);
  EXPECT_EQ(fixed->saved, nullptr);
  EXPECT_EQ(RemovePanel(fixed), 0);
  EXPECT_EQ(StaticCount(), 0);
  // (120, 30) lies inside the static panel, which spans x 100..149. RemovePanel leaves it on
  // screen because nothing was saved under it.
  EXPECT_EQ(Pixel(120, 30), kPanelFace);  // left as it was drawn
}

// Three overlapping pop-up panels over a patterned screen.
class StackTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // The panels span x 10..129 and y 10..89, x 60..179 and y 40..119, and x 100..249 and y
    // 70..169, so each one overlaps the one before.
    panels_ = {Make(10, 10, 120, 80, "ONE"), Make(60, 40, 120, 80, "TWO"),
               Make(100, 70, 150, 100, "THREE")};
  }
  std::array<Panel*, 3> panels_{};
};

TEST_F(StackTest, RemovePanelPutsBackExactlyWhatWasUnder) {
  std::vector<Screen> under;
  for (Panel* p : panels_) {
    under.push_back(Snapshot());
    ASSERT_EQ(ShowPanel(p), 0);
  }
  ASSERT_EQ(PopupCount(), 3);
  EXPECT_EQ(TopPopupPanel(), panels_[2]);
  // Removing from the top down must restore each snapshot taken just before that panel was shown.
  // last_panel then names the panel just removed.
  for (int i = 2; i >= 0; --i) {
    EXPECT_EQ(RemovePanel(panels_[i]), 0);
    EXPECT_EQ(Snapshot(), under[i]) << "after removing panel " << i;
    EXPECT_EQ(panels_[i]->saved, nullptr);
    EXPECT_EQ(last_panel, panels_[i]);
  }
  EXPECT_TRUE(PopupStackEmpty());
}

TEST_F(StackTest, ClearAndRestoreKeepTheStack) {
  cursor_runs = 0;
  const Screen empty = Snapshot();
  for (Panel* p : panels_) ASSERT_EQ(ShowPanel(p), 0);
  // Only the top panel has a cursor routine. RestorePanels runs it once, as checked below.
  panels_[2]->cursor = CountCursor;
  const Screen stacked = Snapshot();
  mousedrv::set_position(300, 120);
  const auto pointer = MousePos();

  ClearPanels();
  EXPECT_TRUE(PopupStackEmpty());
  EXPECT_EQ(Snapshot(), empty);
  for (Panel* p : panels_) EXPECT_EQ(p->shown, 0);

  // The canvas may change while the panels are down.
  pc::vram[0] = 199;             // beside the panels
  // Pixel (20, 20) lies under panel ONE, so after the restore it is hidden again. Only index 0
  // differs from the stacked screen.
  pc::vram[20 * 320 + 20] = 199;  // under panel ONE
  const Screen changed = Snapshot();
  RestorePanels();
  ASSERT_EQ(PopupCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PopupAt(i), panels_[i]);
  Screen expected = stacked;
  expected[0] = 199;
  EXPECT_EQ(Snapshot(), expected);
  EXPECT_EQ(cursor_runs, 1);
  EXPECT_EQ(MousePos(), pointer);

  // Each panel saved the screen afresh: taking them down gives the
  // changed canvas back.
  for (int i = 2; i >= 0; --i) RemovePanel(panels_[i]);
  // Removing the panels in reverse order gives back the canvas as changed while they were down,
  // not as it was first saved.
  EXPECT_EQ(Snapshot(), changed);
}

TEST_F(PanelsTest, MakeRectBevels) {
  struct Case {
    int raised;
    int top_left, top_right, bottom_left, bottom_right_inner;
  };
  for (const Case& c : {Case{1, kPanelLight, kPanelDark, kPanelLight,
                             kPanelDark},
                        Case{0, kPanelDark, kPanelLight, kPanelDark,
                             kPanelLight}}) {
    // The rectangle from (50, 50) to (70, 60) is two pixels deep, and raised swaps the light and
    // dark colours. The fixture's background pattern, (y × 320 + x) mod 199, shows that the inside
    // is left undrawn.
    MakeRect(50, 50, 70, 60, 2, c.raised);
    ExpectPixels({{50, 50, c.top_left},
                  {51, 51, c.top_left},
                  {70, 50, c.top_right},
                  {50, 60, c.bottom_left},
                  {51, 59, c.bottom_left},
                  {52, 59, c.bottom_right_inner},
                  {69, 59, c.bottom_right_inner}});
    EXPECT_EQ(Pixel(52, 52), (52 * 320 + 52) % 199);  // inside untouched
  }
}

TEST_F(PanelsTest, DefaultCursorRunsWhenSet) {
  cursor_runs = 0;
  // Setting a default cursor stores the routine and runs it once at once. The check on the
  // driver's show count follows it.
  SetDefaultCursor(CountCursor);
  EXPECT_EQ(cursor_runs, 1);
  EXPECT_EQ(default_cursor, CountCursor);
  EXPECT_EQ(mousedrv::show_count(), -1);
}

TEST_F(PanelsTest, ColourRegistersReadAndWritten) {
  // Writing register 77 and reading it back gives the same three components.
  SetPaletteColor(77, 10, 20, 63);
  int16_t r, g, b;
  GetRGBComponents(77, r, g, b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 63);
  int16_t a0, a1, a2, a3;
  GetSliderColors(a0, a1, a2, a3);
  EXPECT_EQ(a3, kDragged);
  GetTextColors(a0, a1);
  EXPECT_EQ(a0, kText);
}

}  // namespace
}  // namespace paneltest
