/*
 * Runs the shared two-line question panel and the notice panel over whatever pop-up panels are up.
 * MessagePanel shows MsgPanel and polls the mouse and keys until OK, CANCEL, Enter, Escape, a
 * right click or the window's close decides, then removes it. DisplayNotice and RemoveNotice
 * bracket a long operation with NoticePanel. Both panels draw MsgString1 and MsgString2 from their
 * init routines through DrawLines, so the strings are set before ShowPanel. On the way out,
 * GiveInputBack passes input to the next pop-up still up, or to the whole screen.
 */
#include "editor/panels/message.h"

#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

Panel* MsgPanel = nullptr;
Panel* NoticePanel = nullptr;
std::string MsgString1, MsgString2;
int16_t NoticeX = 0, NoticeY = 0;

namespace {

using mousedrv::kLeftButton;
using mousedrv::kRightButton;

// The driver's x runs at twice screen pixels, so both x edges are doubled: x 95 and width 131 give
// 190 to 451.
void ConfineTo(const Panel* panel) {
  mousedrv::set_window(2 * panel->x, panel->y, 2 * (panel->x + panel->width) - 1,
                 panel->y + panel->height - 1);
}

// After a message or notice goes: the panel below gets the input again, or
// the canvas does.
void GiveInputBack(int x, int y) {
  // With a pop-up still up, the pointer is held inside it and its init runs again; with none, the
  // pointer may roam the whole 640 by 200 driver area.
  if (Panel* top = TopPopupPanel()) {
    ConfineTo(top);
    if (top->init) top->init();
  } else {
    TrackPointer(x / 2, y);
    mousedrv::set_window(0, 0, 639, 199);
  }
}

// A line longer than `chars` (a long file name) keeps its start and its
// end, joined by "~".
std::string Fitted(const std::string& line, int chars) {
  if (chars < 3 || static_cast<int>(line.size()) <= chars) return line;
  // Example: chars 10 and a 15-character line give tail 4 and head 5, so 5 + 1 + 4 = 10
  // characters; when chars - 1 is odd, the tail gets the smaller half.
  const size_t tail = static_cast<size_t>((chars - 1) / 2);
  const size_t head = static_cast<size_t>(chars - 1) - tail;
  return line.substr(0, head) + "~" + line.substr(line.size() - tail);
}

// The two lines centred over a sunken frame.
void DrawLines(const Panel* panel, int frame_right, int frame_bottom,
               int row1, int row2) {
  const int x = panel->x, y = panel->y, w = panel->width;
  const int cw = TextWidth(), ch = TextHeight();
  // Characters that fit in the frame less 8 pixels of margin: 124 with 6-pixel cells gives 19.
  const int chars = (frame_right - 8) / cw;
  MakeRect(x + 6, y + 6, x + frame_right, y + frame_bottom, 1, 0);
  const std::string line1 = Fitted(MsgString1, chars);
  const std::string line2 = Fitted(MsgString2, chars);
  // Each line is centred on the whole panel width, one pixel right; the second sits one text
  // height lower plus its own offset.
  if (!line1.empty())
    TypeText(x + (w - static_cast<int>(line1.size()) * cw) / 2 + 1, y + row1,
             line1);
  if (!line2.empty())
    TypeText(x + (w - static_cast<int>(line2.size()) * cw) / 2 + 1,
             y + ch + row2, line2);
  // Leaves the small embossed font loaded, whatever font the lines were drawn in.
  LoadSmallFont(0);
}

}  // namespace

int16_t MakeMessagePanel(PanelRoutine cursor) {
  MsgPanel = MakePanel(95, 75, 131, 51, 2, "", kMessageKindPanel,
                       MsgPanelInit, nullptr, nullptr, cursor);
  if (!MsgPanel) return 0;
  if (!MakeControl(MsgPanel, nullptr, nullptr, 12, 30, 50, 12, 0, 0, 0,
                   nullptr, std::string_view("OK"), 0, kPushButton, 1, 0))
    return 0;
  if (!MakeControl(MsgPanel, nullptr, nullptr, 69, 30, 50, 12, 0, 0, 0,
                   nullptr, std::string_view("CANCEL"), 0, kPushButton, 0, 0))
    return 0;
  return 1;
}

int16_t MakeNoticePanel(PanelRoutine cursor) {
  NoticePanel = MakePanel(100, 75, 121, 41, 2, "", kPopupPanel,
                          NoticePanelInit, nullptr, nullptr, cursor);
  return NoticePanel ? 1 : 0;
}

void MsgPanelInit() {
  if (MsgPanel) DrawLines(MsgPanel, 124, 44, 10, 14);
}

void NoticePanelInit() {
  if (NoticePanel) DrawLines(NoticePanel, 114, 34, 12, 17);
}

int16_t MessagePanel(std::string_view line1, std::string_view line2,
                     int keys_off) {
  // The strings are kept even when the window is closing and no panel is shown.
  MsgString1 = line1;
  MsgString2 = line2;
  // The window is closing: every question is answered no.
  if (WindowClosing()) return 0;
  // Waiting for release keeps the click that raised the question from answering it at once.
  mousedrv::wait_release();
  mousedrv::hide();
  const int colour = getcolor();
  int home_x = 0, home_y = 0;
  mousedrv::status(home_x, home_y);

  if (ShowPanel(MsgPanel) != 0) {
    mousedrv::show();
    return -1;
  }
  ConfineTo(MsgPanel);
  if (MsgPanel->cursor) MsgPanel->cursor();
  mousedrv::show();

  int16_t answer = 0;
  int last_key = 0;
  for (;;) {
    int mx = 0, my = 0;
    const int buttons = mousedrv::status(mx, my);
    // Only the left button alone counts as a click; x is halved to screen pixels for
    // PointInControl.
    if (buttons == kLeftButton) {
      const int x = mx / 2;
      Control* hit = nullptr;
      for (Control* c = MsgPanel->controls.get(); c && !hit; c = c->next.get())
        if (PointInControl(MsgPanel, c, x, my)) hit = c;
      if (hit) {
        // A release outside the button gives 255, and the loop goes on once the button is let go.
        const int16_t result = TrackButton(MsgPanel, hit, 0);
        if (result == 0 || result == 1) {
          answer = result;
          break;
        }
      }
      mousedrv::wait_release();
    } else if (buttons == kRightButton || last_key == pc::kKeyEscape ||
               WindowClosing()) {
      answer = 0;
      mousedrv::wait_release();
      break;
    } else if (pc::key_waiting()) {
      const int key = ReadPanelKey();
      if (keys_off && !WindowClosing()) continue;  // only the mouse answers
      last_key = key;
      if (key == pc::kKeyEnter) {
        answer = 1;
        break;
      }
    }
  }

  mousedrv::hide();
  if (RemovePanel(MsgPanel) != 0) return 2;
  // The saved background goes back first, then input passes on, then the pointer returns to where
  // it was when the question came.
  GiveInputBack(home_x, home_y);
  mousedrv::set_position(home_x, home_y);
  mousedrv::show();
  setcolor(colour);
  return answer;
}

void DisplayNotice(std::string_view line1, std::string_view line2) {
  int x = 0, y = 0;
  mousedrv::status(x, y);
  // Kept in driver units for RemoveNotice, since the pointer may move before the notice goes.
  NoticeX = static_cast<int16_t>(x);
  NoticeY = static_cast<int16_t>(y);
  MsgString1 = line1;
  MsgString2 = line2;
  const int colour = getcolor();
  if (ShowPanel(NoticePanel) == 0)
    setcolor(colour);
  else
    mousedrv::show();
}

void RemoveNotice() {
  const int colour = getcolor();
  // A null NoticePanel leaves the pointer and colour untouched.
  if (RemovePanel(NoticePanel) != 0) return;
  GiveInputBack(NoticeX, NoticeY);
  mousedrv::set_position(NoticeX, NoticeY);
  setcolor(colour);
}

void DestroyMessagePanel() {
  // The global is cleared as well, so MessagePanel later finds no panel and returns -1.
  DestroyPanel(MsgPanel);
  MsgPanel = nullptr;
}

void DestroyNoticePanel() {
  DestroyPanel(NoticePanel);
  NoticePanel = nullptr;
}
