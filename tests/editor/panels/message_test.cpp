// The message panel's answers and the notice panel.

#include "editor/panels/message.h"
#include "platform/mouse_driver.h"
#include "tests/editor/panels/fixture.h"

namespace paneltest {
namespace {

// Bumped by the Init and Cursor routines handed to panels, so a test can count how often a panel's
// init or the default cursor routine runs.
int inits = 0, cursors = 0;
void Init() { ++inits; }
void Cursor() { ++cursors; }

class MessageTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // Both shared panels are built once per test and must report 1 before any test shows them.
    ASSERT_EQ(MakeMessagePanel(nullptr), 1);
    ASSERT_EQ(MakeNoticePanel(nullptr), 1);
    // Zeroed after the panels are built so only calls made by the test itself are counted.
    inits = cursors = 0;
  }
  void TearDown() override {
    // The shared panels go before the base TearDown, which destroys the test's own panels and
    // restores the interface colours.
    DestroyMessagePanel();
    DestroyNoticePanel();
    PanelFixture::TearDown();
  }
};

// OK covers (107, 105)-(156, 116), CANCEL (164, 105)-(213, 116).
struct AnswerCase {
  const char* name;
  std::vector<std::string> script;
  // Passed as MessagePanel's third argument; with 1 the KeysOff case shows Escape and Enter are
  // ignored and only a click on OK answers.
  int keys_off;
  int16_t answer;
};
// Lets the test runner name each parameter by its case name instead of printing raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class MessageAnswerTest : public MessageTest,
                          public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageAnswerTest, Answers) {
  const AnswerCase& c = GetParam();
  // Driver units double x, so 100 here is screen column 50; the script's move positions are screen
  // pixels.
  mousedrv::set_position(100, 20);
  const Screen before = Snapshot();
  Script(c.script);
  EXPECT_EQ(MessagePanel("SAVE", "FILE ?", c.keys_off), c.answer);
  // Closing the message must put back every byte of the screen under it, restore the mouse
  // position and leave the cursor show count at -1.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(PopupStackEmpty());
  EXPECT_EQ(MousePos(), std::make_pair(100, 20));
  EXPECT_EQ(mousedrv::show_count(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageAnswerTest,
    ::testing::Values(
        AnswerCase{"Enter", {"key Enter"}, 0, 1},
        AnswerCase{"Escape", {"key Escape"}, 0, 0},
        AnswerCase{"RightButton", {"move 150 90", "press right", "release right"}, 0, 0},
        AnswerCase{"ClickOK", {"move 130 110", "press left", "release left"}, 0, 1},
        AnswerCase{"ClickCancel", {"move 190 110", "press left", "release left"}, 0, 0},
        // Released off OK: no answer; the message stays up for Enter.
        AnswerCase{"OKReleasedOutside",
                   {"move 130 110", "press left", "move 130 90", "release left",
                    "key Enter"},
                   0, 1},
        AnswerCase{"CancelReleasedOutside",
                   {"move 190 110", "press left", "move 190 90", "release left",
                    "key Enter"},
                   0, 1},
        AnswerCase{"ClickBesideButtons",
                   {"move 160 90", "press left", "release left", "key Enter"}, 0, 1},
        AnswerCase{"KeysOff",
                   {"key Escape", "key Enter", "move 130 110", "press left",
                    "release left"},
                   1, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(MessageTest, PanelBelowBecomesActiveAgain) {
  Panel* under = Make(20, 20, 250, 160, "UNDER", kPopupPanel, Init);
  ASSERT_EQ(ShowPanel(under), 0);
  // Confines the mouse to the lower panel in driver units: x from 2 * 20 to 2 * 270 - 1, y from 20
  // to 179.
  mousedrv::set_window(40, 20, 2 * 270 - 1, 179);
  mousedrv::set_position(60, 30);
  ASSERT_EQ(inits, 1);
  Script({"key Enter"});
  EXPECT_EQ(MessagePanel("A", "B"), 1);
  // Its init ran once on ShowPanel and once more when the message closed and handed control back.
  EXPECT_EQ(inits, 2);
  EXPECT_EQ(TopPopupPanel(), under);
  EXPECT_EQ(MousePos(), std::make_pair(60, 30));
  // Confined to the panel below again.
  pc::headless::set_mouse(0, 0, 0);
  // A move to the corner clamps to (40, 20), so the lower panel's mouse window was set again.
  EXPECT_EQ(MousePos(), std::make_pair(40, 20));
  RemovePanel(under);
}

TEST_F(MessageTest, WithoutPanelsTheCanvasGetsItsCursorBack) {
  SetDefaultCursor(Cursor);
  cursors = 0;
  Script({"key Escape"});
  EXPECT_EQ(MessagePanel("EXIT", "CELWRIGHT ?"), 0);
  EXPECT_EQ(cursors, 1);
  pc::headless::set_mouse(319, 199, 0);
  // With no panel up the window spans the whole screen: pixel 319 reads back as driver x 639.
  EXPECT_EQ(MousePos(), std::make_pair(639, 199));
}

TEST_F(MessageTest, LinesAreCentredAndAnEmptyLineDrawsNothing) {
  // Line 1 at (95 + (131 - 2 * 6) / 2 + 1, 85); line 2 at y 75 + 6 + 14.
  MsgString1 = "AB";
  MsgString2 = "";
  ASSERT_EQ(ShowPanel(MsgPanel), 0);
  const int line1 = CountColour(102, 84, 218, 91, kText);
  EXPECT_GT(line1, 0);
  // Two 6-pixel cells from column 155 end at 166, so an equal count here means the whole line lies
  // in that centred box.
  EXPECT_EQ(CountColour(155, 85, 167, 91, kText), line1);
  EXPECT_EQ(CountColour(102, 94, 218, 101, kText), 0);
  EXPECT_EQ(CountColour(102, 93, 218, 101, kHighlight), 0);
  RemovePanel(MsgPanel);

  MsgString2 = "AB";
  ASSERT_EQ(ShowPanel(MsgPanel), 0);
  EXPECT_EQ(CountColour(155, 95, 167, 101, kText), line1);
  RemovePanel(MsgPanel);
}

TEST_F(MessageTest, NoticeStaysUpWithoutReadingInput) {
  Panel* under = Make(20, 20, 250, 160, "UNDER", kPopupPanel, Init);
  ASSERT_EQ(ShowPanel(under), 0);
  const Screen before = Snapshot();
  mousedrv::set_position(200, 50);
  pc::headless::push_key('x');
  // Returns at once: the pushed key stays unread and the notice is drawn over the lower panel.
  DisplayNotice("LOADING", "PLEASE WAIT");
  EXPECT_EQ(TopPopupPanel(), NoticePanel);
  EXPECT_TRUE(pc::key_waiting());
  EXPECT_EQ(Pixel(100, 75), kPanelLight);
  EXPECT_EQ(Pixel(220, 115), kPanelDark);
  EXPECT_GT(CountColour(102, 77, 218, 113, kText), 0);

  // Moved away so the check below shows RemoveNotice puts back the position held when the notice
  // appeared.
  mousedrv::set_position(400, 150);
  inits = 0;
  RemoveNotice();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(TopPopupPanel(), under);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(MousePos(), std::make_pair(200, 50));
  RemovePanel(under);
}

}  // namespace
}  // namespace paneltest
