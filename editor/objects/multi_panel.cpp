// The MULTI-FRAME panel: its controls, the recording of the path and the
// checks before a run.
#include "editor/objects/multi_panel.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/frames/framestore.h"
#include "editor/objects/multi_frames.h"
#include "editor/objects/object.h"
#include "editor/objects/object_panel.h"
#include "editor/objects/path.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "platform/graphics.h"
#include "platform/machine.h"

// Stays null until MakeMultiPanel succeeds, and DestroyMultiPanel sets it back to null.
Panel* MultiPanel = nullptr;
// Digit text of the START FRAME field. It is one byte longer than the field so that SetField's
// clearing always leaves a terminating zero.
char framestartbuff[kMultiFieldChars + 1] = "0";
char framecountbuff[kMultiFieldChars + 1] = "0";
// Panel-side state of the seven change buttons and the ROTATE toggle. NORMAL starts set, matching
// path_option's start value of kPathNormal, and MultiReset restores these values.
uint8_t m_squeeze = 0, m_squash = 0, m_xstr = 0, m_ystr = 0, m_shrink = 0,
        m_expand = 0, m_normal = 1, m_rotate = 0;

namespace {

constexpr int kEmbossed = 0;
// Upper limit checked by VerifyField. It is the 32000 shown in its message.
constexpr int kFieldMax = 32000;

// Zeroes the whole buffer first because to_chars writes no terminator. The digits then go into at
// most kMultiFieldChars bytes.
void SetField(char* field, long value) {
  std::memset(field, 0, kMultiFieldChars + 1);
  std::to_chars(field, field + kMultiFieldChars, value);
}

// The number in a field of digits; an empty one is 0.
long FieldValue(const char* field) {
  // from_chars leaves `value` unchanged when nothing parses. An empty field therefore reads as 0,
  // while a leading '-' gives a negative number.
  long value = 0;
  const size_t length = strnlen(field, kMultiFieldChars + 1);
  std::from_chars(field, field + length, value);
  return value;
}

// The field's own text redrawn (rewritten or set back).
void RedrawFields() {
  MouseOff();
  RedrawPanel(MultiPanel);
  MouseOn();
}

// Called from the text fields' verify callbacks. A value outside 0 ... 32000, such as 40000 or -3,
// is reported, set to 0 and redrawn.
void VerifyField(char* field) {
  const long value = FieldValue(field);
  if (value < 0 || value > kFieldMax) {
    MessagePanel("VALUE RANGE IS", "0 - 32000");
    SetField(field, 0);
    RedrawFields();
  }
}

void ShowMessage(const PathMessage& message) {
  if (!message.empty()) MessagePanel(message.line1, message.line2);
}

// Back from SET PATH to the object view.
void BackToObjectView() {
  FlushMouse();
  MouseOff();
  DisplayObject(1);
}

}  // namespace

// Returns 0 as soon as any part of the panel cannot be made, and 1 when all of it is made.
int16_t MakeMultiPanel() {
  MultiPanel = MakePanel(85, 30, 142, 155, 2, "MULTI-FRAME", kPopupPanel,
                         MultiInitRoutine, nullptr, nullptr, HandCursor);
  if (MultiPanel == nullptr) return 0;
  // All seven change buttons share group 1, so only one change is chosen at a time. NORMAL is the
  // one that starts set.
  constexpr int kChangeGroup = 1;
  const std::array<RadioButtonSpec, 7> changes = {{
      {"SQUEEZE", PSqueeze, 9, 15, 61, 12, kChangeGroup, &m_squeeze, 0},
      {"SQUASH", PSquash, 72, 15, 61, 12, kChangeGroup, &m_squash, 0},
      {"X STRETCH", PXStretch, 9, 28, 61, 12, kChangeGroup, &m_xstr, 0},
      {"Y STRETCH", PYStretch, 72, 28, 61, 12, kChangeGroup, &m_ystr, 0},
      {"SHRINK", PShrink, 9, 41, 61, 12, kChangeGroup, &m_shrink, 0},
      {"EXPAND", PExpand, 72, 41, 61, 12, kChangeGroup, &m_expand, 0},
      {"NORMAL", PNormal, 9, 54, 61, 12, kChangeGroup, &m_normal, 1},
  }};
  if (!MakeRadioButtons(MultiPanel, changes)) return 0;
  // ROTATE is a separate toggle outside the group, so it combines with any change.
  if (MakeControl(MultiPanel, PRotate, nullptr, 72, 54, 61, 12, 0, 0, 0,
                  &m_rotate, std::string_view("ROTATE"), 0, kToggleButton, 0, 0) == nullptr)
    return 0;
  // REBOUND, PREVIEW and GENERATE run only after ObjectLoadedVerify; SET PATH has no such check.
  constexpr VerifyRoutine kNeeds = ObjectLoadedVerify;
  const std::array<PushButtonSpec, 4> buttons = {{
      {"SET PATH", SetPathRoutine, 9, 76, 61, 12},
      {"REBOUND", ReboundRoutine, 72, 76, 61, 12, kNeeds},
      {"PREVIEW", PreviewPathRoutine, 9, 133, 61, 12, kNeeds},
      {"GENERATE", ApplyPathRoutine, 72, 133, 61, 12, kNeeds},
  }};
  if (!MakePushButtons(MultiPanel, buttons)) return 0;
  // Digits only (group 0).
  if (MakeControl(MultiPanel, VerifyFrameStartValue, nullptr, 88, 98, 40, 11,
                  0, kMultiFieldChars, 0, nullptr, framestartbuff, 0,
                  kTextField, 0, 0) == nullptr ||
      MakeControl(MultiPanel, VerifyFrameCountValue, nullptr, 88, 112, 40, 11,
                  0, kMultiFieldChars, 0, nullptr, framecountbuff, 0,
                  kTextField, 0, 0) == nullptr)
    return 0;
  return 1;
}

void DestroyMultiPanel() {
  DestroyPanel(MultiPanel);
  MultiPanel = nullptr;
}

// Draws four boxes around the control groups and labels the two fields to the left of where they
// sit. It then puts the drawing colour back to crnt_color.
void MultiInitRoutine() {
  const int x = PanelULX(MultiPanel), y = PanelULY(MultiPanel);
  MakeRect(x + 6, y + 12, x + 135, y + 68, 1, 0);
  MakeRect(x + 6, y + 73, x + 135, y + 90, 1, 0);
  MakeRect(x + 6, y + 95, x + 135, y + 125, 1, 0);
  MakeRect(x + 6, y + 130, x + 135, y + 147, 1, 0);
  LoadSmallFont(kEmbossed);
  TypeText(x + 13, y + 101, "START FRAME");
  TypeText(x + 13, y + 115, "FRAME COUNT");
  setcolor(crnt_color);
}

void MultiFrameRoutine() { PanelHandler(MultiPanel); }

// Each change button stores its Reshape number in path_option. DoObjectStuff clamps it to 0 ...
// kPathNormal before using it.
void PSqueeze() { path_option = static_cast<int16_t>(Reshape::squeeze); }
void PSquash() { path_option = static_cast<int16_t>(Reshape::squash); }
void PXStretch() { path_option = static_cast<int16_t>(Reshape::xstretch); }
void PYStretch() { path_option = static_cast<int16_t>(Reshape::ystretch); }
void PShrink() { path_option = static_cast<int16_t>(Reshape::shrink); }
void PExpand() { path_option = static_cast<int16_t>(Reshape::expand); }
void PNormal() { path_option = static_cast<int16_t>(Reshape::normal); }
// The toggle has already changed its state.
void PRotate() { rotate_it = m_rotate; }

// ---- SET PATH ------------------------------------------------------------------

void SetPathRoutine() {
  // The panels come down and the held canvas is shown, so the path is drawn over the picture. If
  // the canvas cannot be read, the object view and a message come back instead.
  MouseOff();
  ClearPanels();
  if (!ShowHeldCanvas()) {
    DisplayObject(1);
    MessagePanel("ERROR READING", "IMAGE BUFFER");
    return;
  }
  MouseOn();
  SetSamplePath();
}

void SetSamplePath() {
  const int colour = TextColors[0];
  int mx = 0, my = 0;
  int buttons = MouseStat(mx, my);
  // Canvas x is the pointer's x halved, while y is taken as it is.
  int x = mx / 2, y = my;
  MouseOff();
  KeepCoordsBox();
  DisplayCoords(x, y, colour);
  MouseOn();
  // Until a button goes down the coordinates follow the pointer; Escape
  // leaves the path as it was.
  while ((buttons = MouseStat(mx, my)) == kNoButton) {
    if (pc::key_waiting() && GetKey() == pc::kKeyEscape) {
      BackToObjectView();
      return;
    }
    // A pointer that has not moved in canvas coordinates causes no redraw.
    if (mx / 2 == x && my == y) continue;
    x = mx / 2;
    y = my;
    MouseOff();
    PutCoordsBoxBack();
    DisplayCoords(x, y, colour);
    MouseOn();
  }
  // Only the left button alone draws; anything else keeps the old path.
  if (buttons != kLeftButton) {
    BackToObjectView();
    return;
  }
  x = mx / 2;
  y = my;
  // Points are dotted in two alternating colours: odd-numbered points use the first, even-numbered
  // points the second.
  const std::array<int, 2> dot_colours = {SliderColors[0], SliderColors[3]};
  int count = 1;
  int32_t length = 0;
  PathPoint point{0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
  // The header first goes out as a placeholder with count 1 and is rewritten at the end with the
  // real count and length. `written` collects every write's result, so one failure marks the whole
  // path as failed.
  bool written = WritePathHeader({1, 0, 0});
  auto dot = [&] {
    MouseOff();
    putpixel(point.x, point.y, dot_colours[static_cast<size_t>((count - 1) % 2)]);
    MouseOn();
    // WritePathPoint is called before the && test, so points are still written after an earlier
    // failure.
    written = WritePathPoint(point) && written;
  };
  dot();
  // Points are taken while the left button is held, until the point or length limit is reached.
  // MouseStat is polled without waiting.
  while (count < kMaxPathPoints && length < kMaxPathLength) {
    if (MouseStat(mx, my) != kLeftButton) break;
    // A pointer that stays on the same canvas point adds no point, so consecutive points always
    // differ.
    if (mx / 2 == x && my == y) continue;
    length += PathDistance(x, y, mx / 2, my);
    x = mx / 2;
    y = my;
    ++count;
    // Each point carries the path length walked up to it; the first point carries 0.
    point = {length, static_cast<int16_t>(x), static_cast<int16_t>(y)};
    MouseOff();
    PutCoordsBoxBack();
    DisplayCoords(x, y, colour);
    MouseOn();
    dot();
  }
  // Hitting either limit ends the path at the last point taken and is reported.
  if (count >= kMaxPathPoints || length >= kMaxPathLength)
    MessagePanel("PATH", "TRUNCATED");
  written = WritePathHeader({static_cast<int16_t>(count), 0, length}) && written;
  // A path the file did not take whole is no path.
  pathdefined = written ? 1 : 0;
  if (!written) {
    MessagePanel("ERROR WRITING", "PATH FILE");
  } else {
    int wx = 0, wy = 0;
    // The drawn path stays on the screen until a button or key is pressed.
    WaitForButtonOrKey(wx, wy);
  }
  BackToObjectView();
}

// ---- The fields ------------------------------------------------------------------

void VerifyFrameStartValue() { VerifyField(framestartbuff); }
void VerifyFrameCountValue() { VerifyField(framecountbuff); }

// ---- PREVIEW, GENERATE, REBOUND ------------------------------------------------------

void PreviewPathRoutine() { DoPath(1); }
void ApplyPathRoutine() { DoPath(0); }

// The checks run in this order: path defined, start not 0, start at most frames + 1, count not 0,
// end within kMaxFlicFrames, header readable. With 10 frames, start 11 appends after the last
// frame. SetField rewrites each field in plain form, so "007" becomes "7".
void DoPath(int preview) {
  if (!pathdefined) {
    MessagePanel("PATH", "NOT DEFINED");
    return;
  }
  const long start = FieldValue(framestartbuff);
  if (start == 0) {
    MessagePanel("FRAME 0", "NOT VALID FRAME");
    SetField(framestartbuff, 0);
    RedrawFields();
    return;
  }
  SetField(framestartbuff, start);
  const int frames = fliheader.frame_count;
  if (start > frames + 1) {
    RedrawFields();
    MessagePanel("START FRAME BEYOND", "END OF FLIC");
    return;
  }
  const long count = FieldValue(framecountbuff);
  if (count == 0) {
    MessagePanel("INVALID", "FRAME COUNT");
    SetField(framecountbuff, 0);
    RedrawFields();
    return;
  }
  SetField(framecountbuff, count);
  RedrawFields();
  // The last frame written is start + count - 1; for example, start 11 and count 5 give frame 15.
  if (start + count - 1 > kMaxFlicFrames) {
    MessagePanel("COUNT EXCEEDS", "MAXIMUM FRAMES");
    return;
  }
  PathHdr header;
  if (!ReadPathHeader(header)) {
    MessagePanel("ERROR READING", "PATH FILE");
    return;
  }
  // The header's point count and length let RunPath space the object equally along the path from
  // frame to frame.
  ShowMessage(RunPath(preview != 0, static_cast<int>(start),
                      static_cast<int>(count), header.count, header.length));
}

void ReboundRoutine() {
  const int frames = fliheader.frame_count;
  if (frames < 2) {
    MessagePanel("TOO FEW FRAMES", "FOR REBOUNDING");
    return;
  }
  // REBOUND appends frames N - 1 down to 2, giving 2N - 2 frames in all. For N = 5, frames 4, 3
  // and 2 are added, giving 8.
  if (2 * frames - 2 > kMaxFlicFrames) {
    MessagePanel("REACHED MAXIMUM", "FLIC FRAME COUNT");
    return;
  }
  MouseOff();
  ClearPanels();
  // A current frame outside 1 ... frames is the scratch frame. It is reread as frame count + 1,
  // using the count after the rebound.
  const int remembered = crnt_frame < 1 || crnt_frame > frames ? -1 : crnt_frame;
  const PathMessage message = ReboundFrames();
  RereadFrame(remembered < 0 ? fliheader.frame_count + 1 : remembered, 1);
  wrapped = 0;
  DisplayObject(1);
  ShowMessage(message);
}

// ---- Reset ------------------------------------------------------------------------------

void MultiReset() {
  // Every MULTI-FRAME setting goes back to its start value, and the recorded path counts as
  // undefined until SET PATH runs again.
  path_option = kPathNormal;
  path_type = 0;
  rotate_it = 0;
  pathdefined = 0;
  SetField(framestartbuff, 0);
  SetField(framecountbuff, 0);
  m_squeeze = m_squash = m_xstr = m_ystr = m_shrink = m_expand = 0;
  m_normal = 1;
  m_rotate = 0;
}
