/*
 * Runs the mouse and keyboard side of the panel toolkit. PanelHandler shows a pop-up, confines the
 * pointer to it, and runs either the panel's process routine or a standard loop. It then removes
 * the panel, runs the default button after Enter, and returns the pointer. ClickPanel sends a
 * click to the first control under it: toggle, repeat, push and radio buttons, slider drags, or
 * text-field editing. While a control is being tracked, current_control names it, so action and
 * verify routines can read its value. The mouse driver's horizontal units are twice the screen's.
 * A window-close key sets window_closing, which ends the loops as Escape does.
 */
#include "editor/panels/events.h"

#include <algorithm>
#include <cstring>

#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

using mousedrv::kLeftButton;
using mousedrv::kNoButton;
using mousedrv::kRightButton;

// This is the wait in ticks between action calls while a repeat button is held with the pointer
// inside.
constexpr uint32_t kRepeatTicks = 3;

// It is set only while a repeat button, push button or slider is tracked. ActiveSliderValue and
// GetCurrentControl read it from within action and verify routines.
Control* current_control = nullptr;
// It is set by ReadPanelKey or NoteWindowClose and stays set until ClearWindowClose. It ends
// StandardLoop and text editing.
bool window_closing = false;

// Saves the colour when constructed and puts it back when the scope ends, whichever path leaves
// it.
struct ColorKeeper {
  int saved = getcolor();
  ~ColorKeeper() { setcolor(saved); }
};

int ScreenX(const Panel* panel, const Control* control) {
  return panel->x + control->x;
}
int ScreenY(const Panel* panel, const Control* control) {
  return panel->y + control->y;
}

// Button state with the position in screen pixels.
int ReadMouse(int& x, int& y) {
  int mx = 0, my = 0;
  const int buttons = mousedrv::status(mx, my);
  // Driver x is twice the screen x: driver 300 is screen column 150. ConfineTo doubles it again.
  x = mx / 2;
  y = my;
  return buttons;
}

// Works in driver units. A panel at x 10 with width 50 gives driver columns 20 to 119.
void ConfineTo(const Panel* panel) {
  mousedrv::set_window(2 * panel->x, panel->y, 2 * (panel->x + panel->width) - 1,
                 panel->y + panel->height - 1);
}

void SetLook(const Panel* panel, Control* control, int pressed) {
  mousedrv::hide();
  DrawButtonLook(panel, control, pressed);
  mousedrv::show();
}

// When state_var is set, it mirrors the state into a variable outside the control.
void SetState(Control* control, uint8_t state) {
  control->state = state;
  if (control->state_var) *control->state_var = state;
}

// The look flips at once. The action runs only after release, and it sees the new state.
void Toggle(Panel* panel, Control* control) {
  SetState(control, control->state == 1 ? 0 : 1);
  SetLook(panel, control, control->state);
  mousedrv::wait_release();
  if (control->action) control->action();
}

void RepeatButton(Panel* panel, Control* control) {
  current_control = control;
  SetState(control, 1);
  int look = -1;
  int x, y;
  // While the left button stays down, the action repeats only with the pointer inside. Moving out
  // shows the button up and pauses the repeats, and coming back resumes them. look starts at -1 so
  // that the first pass always draws.
  while (ReadMouse(x, y) == kLeftButton) {
    if (PointInControl(panel, control, x, y)) {
      if (look != 1) SetLook(panel, control, look = 1);
      if (control->action) control->action();
      pc::wait_ticks(kRepeatTicks);
    } else if (look != 0) {
      SetLook(panel, control, look = 0);
    }
  }
  // The button ends drawn up, with state 0, whether or not the pointer finished inside.
  SetLook(panel, control, 0);
  SetState(control, 0);
  current_control = nullptr;
}

void RadioButton(Panel* panel, Control* control) {
  // Clicking a button that is already on does nothing. A verify routine that refuses leaves the
  // whole group as it was.
  if (control->state == 1) return;
  SetLook(panel, control, 1);
  if (control->verify && control->verify() == 0) {
    SetLook(panel, control, 0);
    return;
  }
  SetState(control, 1);
  // Every other radio button of the same group that is on is drawn up and set to 0.
  for (Control* c = panel->controls.get(); c; c = c->next.get()) {
    if (c != control && c->type == kRadioButton && c->group == control->group &&
        c->state == 1) {
      SetLook(panel, c, 0);
      SetState(c, 0);
    }
  }
  // The action runs only after release, once the group is updated.
  mousedrv::wait_release();
  if (control->action) control->action();
}

// Dragging moves the value one unit per pixel, whatever the slider's scale.
void SliderDrag(Panel* panel, Control* control) {
  const bool horizontal = control->type == kHorizSlider;
  current_control = control;
  mousedrv::hide();
  DrawSliderKnob(panel, control, SliderColors[3]);
  int x, y;
  ReadMouse(x, y);
  int last = horizontal ? x : y;
  const int lo = control->min, hi = control->max;
  while (ReadMouse(x, y) == kLeftButton) {
    const int now = horizontal ? x : y;
    // Movement across the slider's axis is ignored. The value changes only when the pointer moves
    // along it.
    if (now == last) continue;
    const int16_t old = control->value;
    const int16_t moved =
        static_cast<int16_t>(std::clamp(old + (now - last), lo, hi));
    last = now;
    // Only horizontal sliders consult verify. It judges the candidate in control->value, then the
    // old value is restored. A refused step has already advanced last, so that movement is dropped
    // rather than carried over.
    if (horizontal && control->verify) {
      control->value = moved;  // the verify routine judges the new value
      const bool refused = control->verify() == 0;
      control->value = old;
      if (refused) continue;
    }
    // The knob is erased at the old value before the value changes, then drawn at the new one in
    // the dragging colour. The action sees the new value.
    EraseSliderKnob(panel, control);
    control->value = moved;
    DrawSliderKnob(panel, control, SliderColors[3]);
    if (control->action) control->action();
  }
  // On release the knob is redrawn in the face colour.
  DrawSliderKnob(panel, control, SliderColors[1]);
  mousedrv::show();
  current_control = nullptr;
}

// ---- Text fields -------------------------------------------------------------

int TextLength(const Control* control) {
  // The length is bounded by max, so a label filling max characters without a terminator still
  // gives max.
  return static_cast<int>(strnlen(control->label, control->max));
}

// The first character shown of the field being edited: a text longer than
// the field scrolls to keep the edit cursor in view. Outside editing a
// field shows its text from the start.
int field_first = 0;

int TextLeft(const Panel* panel, const Control* control) {
  return ScreenX(panel, control) + 2;
}
int TextTop(const Panel* panel, const Control* control) {
  return ScreenY(panel, control) + (control->height - TextHeight()) / 2;
}

// Character position under screen column x, at most the text length.
int PositionAt(const Panel* panel, const Control* control, int x) {
  // With 6-pixel characters, a click 14 pixels right of the text start gives n = 2, which is
  // position field_first + 2 before the clamp.
  const int n = (x - TextLeft(panel, control)) / TextWidth();
  return std::clamp(field_first + n, 0, TextLength(control));
}

// The characters shown, from `from` up to the field's last cell.
std::string_view Shown(const Control* control, int from, int to) {
  // Only the window of FieldChars cells from field_first is returned. With length 12, first 4 and
  // 6 cells, Shown(0, 12) is characters 4 to 9.
  const int last = std::min(field_first + FieldChars(control),
                            TextLength(control));
  from = std::clamp(from, field_first, last);
  to = std::clamp(to, from, last);
  return std::string_view(control->label + from, static_cast<size_t>(to - from));
}

void DrawPlainText(const Panel* panel, const Control* control) {
  const int X = ScreenX(panel, control), Y = ScreenY(panel, control);
  mousedrv::hide();
  // The field's inside, in the current colour.
  setfillstyle(SOLID_FILL, getcolor());
  const int x2 = X + control->width - 2, y2 = Y + control->height - 2;
  const int inside[] = {X + 1, Y + 1, x2, Y + 1, x2, y2, X + 1, y2};
  fillpoly(4, inside);
  pstr(TextTop(panel, control), TextLeft(panel, control),
       Shown(control, field_first, TextLength(control)), TextColors[0]);
  mousedrv::show();
}

// The selection p ... e - 1 inverted, the rest as usual.
void DrawFieldText(const Panel* panel, const Control* control, int p, int e) {
  // The text is drawn in three runs: before the selection, the selection with paper and ink
  // swapped, and after it. Runs that are empty or outside the window draw nothing.
  const int len = TextLength(control);
  const int x = TextLeft(panel, control), y = TextTop(panel, control);
  const int cw = TextWidth();
  p = std::clamp(p, 0, len);
  e = std::clamp(e, p, len);
  auto part = [&](int from, int to, int paper, int ink) {
    const std::string_view text = Shown(control, from, to);
    if (text.empty()) return;
    // at is the run's cell within the window, taken from where Shown's text starts, so it stays
    // right after clamping.
    const int at = static_cast<int>(text.data() - control->label) - field_first;
    ptext(y, x + at * cw, static_cast<int>(text.size()), text.data(), paper,
          ink);
  };
  mousedrv::hide();
  part(0, p, TextColors[1], TextColors[0]);
  part(p, e, TextColors[0], TextColors[1]);
  part(e, len, TextColors[1], TextColors[0]);
  mousedrv::show();
}

// Scrolls the field being edited so that position p shows: true when it
// moved (its text is then drawn again).
bool Reveal(const Panel* panel, const Control* control, int p) {
  const int cells = FieldChars(control);
  int first = field_first;
  if (p < first) first = p;
  // With 6 cells and first 0, p 8 makes first 3, so p shows in the last cell. p 2 with first 3
  // makes first 2.
  if (p > first + cells - 1) first = p - cells + 1;
  first = std::max(first, 0);
  if (first == field_first) return false;
  field_first = first;
  DrawPlainText(panel, control);
  return true;
}

void EditCursorLine(int p, const Panel* panel, const Control* control,
                    int colour) {
  // Underlines the cell of position p just below the text. A position outside the window draws
  // nothing.
  const int cell = p - field_first;
  if (cell < 0 || cell >= FieldChars(control)) return;
  const int cw = TextWidth();
  const int x = ScreenX(panel, control) + 2 + cell * cw;
  const int y = ScreenY(panel, control) + TextHeight() + 2;
  ColorKeeper keep;
  mousedrv::hide();
  setcolor(colour);
  moveto(x, y);
  lineto(x + cw - 1, y);
  mousedrv::show();
}

// The field's group picks the keys it takes. kNameField takes printable characters except '/', 1
// takes letters, digits and '_', and 0 takes digits. Any other group takes no key.
bool Accepts(const Control* control, int key) {
  if (control->group == kNameField) return isnamechar(key) != 0;
  if (control->group == 1) return isvalid(key) != 0;
  if (control->group == 0) return key >= '0' && key <= '9';
  return false;
}

// Edits the label in place. p is the cursor or the selection start, e the selection end, and p ==
// e means no selection. A left click outside the field, a right click, Enter, Escape or a window
// close ends the edit.
void EditTextField(Panel* panel, Control* control) {
  if (!control->label) return;
  ColorKeeper keep;
  setcolor(TextColors[1]);
  char* text = control->label;
  const int max = control->max;

  int x, y;
  ReadMouse(x, y);
  // The click that opened the edit places the cursor.
  int p = PositionAt(panel, control, x);
  int e = p;
  SetEditCursor(p, panel, control);

  bool done = false;
  while (!done) {
    const int buttons = ReadMouse(x, y);
    if (buttons == kLeftButton) {
      if (!PointInControl(panel, control, x, y)) break;
      ClearEditCursor(p, panel, control);
      p = e = PositionAt(panel, control, x);
      int anchor = p;
      DrawFieldText(panel, control, p, e);
      while (ReadMouse(x, y) == kLeftButton) {
        // Past either end the text scrolls on under the pointer.
        int q = PositionAt(panel, control, x);
        if (x < TextLeft(panel, control)) q = std::max(q - 1, 0);
        // A scroll redraws plain text, so anchor is reset to force the selection to be drawn
        // again.
        if (Reveal(panel, control, q)) anchor = -1;
        // The selection spans from the lower to the higher of the start and the pointer position,
        // capped at max. Dragging left of the start lowers p.
        const int m = std::min(std::max(q, p), max);
        if (m != anchor) {
          p = std::min(p, q);
          e = anchor = m;
          DrawFieldText(panel, control, p, e);
        }
      }
      DrawFieldText(panel, control, p, e);
      SetEditCursor(p, panel, control);
      continue;
    }
    if (buttons == kRightButton) {
      mousedrv::wait_release();
      break;
    }
    if (window_closing) break;
    if (!pc::key_waiting()) continue;
    const int key = ReadPanelKey();
    switch (key) {
      case pc::kKeyBackspace:
        // Backspace removes the selection if there is one, otherwise the character before the
        // cursor.
        if (e > p) {
          ZapHilitedRegion(p, e, control);
          e = p;
        } else if (p > 0) {
          ZapHilitedRegion(p - 1, p, control);
          e = --p;
        }
        DrawPlainText(panel, control);
        SetEditCursor(p, panel, control);
        break;
      case pc::kKeyEnter:
      case pc::kKeyEscape:
        done = true;
        break;
      case pc::kKeyLeft:
        ClearEditCursor(p, panel, control);
        DrawPlainText(panel, control);
        p = e = std::max(p - 1, 0);
        SetEditCursor(p, panel, control);
        break;
      case pc::kKeyRight:
        ClearEditCursor(p, panel, control);
        DrawPlainText(panel, control);
        p = e = std::min(p + 1, TextLength(control));
        SetEditCursor(p, panel, control);
        break;
      case pc::kKeyDelete:
        ClearEditCursor(p, panel, control);
        if (e > p) {
          ZapHilitedRegion(p, e, control);
          e = p;
        } else {
          if (p == max) break;  // nothing to delete; the cursor stays off
          ZapHilitedRegion(p, p + 1, control);
          // After deleting at p, the cursor stays, pulled back to the last character if p is now
          // at or past the end.
          p = e = std::min(p, std::max(TextLength(control) - 1, 0));
        }
        DrawPlainText(panel, control);
        SetEditCursor(p, panel, control);
        break;
      default: {
        if (!Accepts(control, key)) break;
        if (e > p) {
          ZapHilitedRegion(p, e, control);
          e = p;
        }
        ClearEditCursor(p, panel, control);
        // A key goes in only while the text is shorter than max and the cursor is before max. The
        // memmove shifts the terminator too, and text[max] is forced back to zero.
        if (p < max && TextLength(control) < max) {
          std::memmove(text + p + 1, text + p, max - p);
          text[p] = static_cast<char>(key);
          text[max] = '\0';
          DrawPlainText(panel, control);
          // The cursor stops at max - 1: with max 8, typing at p 7 leaves p at 7.
          p = e = std::min(p + 1, max - 1);
        }
        SetEditCursor(p, panel, control);
        break;
      }
    }
  }
  // Scrolling is dropped and the text redrawn from its start before the action runs.
  field_first = 0;
  DrawPlainText(panel, control);
  // The saved colour is restored before the action so that the action runs in it.
  setcolor(keep.saved);
  if (control->action) control->action();
}

// The loop of a pop-up panel without a process routine; true when Enter
// ended it.
bool StandardLoop(Panel* panel) {
  int last_key = 0;
  for (;;) {
    int x, y;
    // While a window close is pending, the mouse is not read and the loop ends on this pass.
    const int buttons = window_closing ? kNoButton : ReadMouse(x, y);
    if (buttons == kLeftButton) {
      ClickPanel(panel, x, y);
    } else if (buttons == kRightButton || last_key == pc::kKeyEscape ||
               window_closing) {
      mousedrv::wait_release();
      return false;
    } else if (pc::key_waiting()) {
      last_key = ReadPanelKey();
      if (last_key == pc::kKeyEnter) return true;
    }
  }
}

// The first shown static panel in StaticAt order that contains the point wins. Its edges count as
// inside.
Panel* StaticPanelAt(int x, int y) {
  for (int i = 0; i < StaticCount(); ++i) {
    Panel* panel = StaticAt(i);
    if (panel->shown && x >= panel->x && x <= panel->x + panel->width - 1 &&
        y >= panel->y && y <= panel->y + panel->height - 1)
      return panel;
  }
  return nullptr;
}

}  // namespace

// ---- Panels --------------------------------------------------------------------

int16_t PanelHandler(Panel* panel) {
  // Returns 2 when there is no panel or removal fails, 1 when showing fails, and 0 after a full
  // run.
  mousedrv::wait_release();
  if (!panel) return 2;  // nothing shown, so nothing to remove
  mousedrv::hide();
  int home_x = 0, home_y = 0;
  // The pointer's driver position on entry is put back at the end.
  mousedrv::status(home_x, home_y);

  if (ShowPanel(panel) != 0) {
    mousedrv::show();
    return 1;
  }
  ConfineTo(panel);
  if (panel->cursor) panel->cursor();
  mousedrv::show();

  bool by_enter = false;
  // A process routine runs the panel by itself. Only StandardLoop can report Enter.
  if (panel->process)
    panel->process();
  else
    by_enter = StandardLoop(panel);

  mousedrv::hide();
  if (RemovePanel(panel) != 0) return 2;
  mousedrv::show();

  // After Enter, the first control marked default_ == 1 has its action run, once the panel is
  // gone.
  if (by_enter) {
    for (Control* c = panel->controls.get(); c; c = c->next.get()) {
      if (c->default_ == 1) {
        if (c->action) c->action();
        break;
      }
    }
  }

  // Control goes back to the pop-up now on top, whose init redraws it. With no pop-up, the static
  // panel under the saved position is brought up to date and the pointer may roam the whole
  // screen.
  if (Panel* top = TopPopupPanel()) {
    ConfineTo(top);
    if (top->init) {
      mousedrv::hide();
      top->init();
      mousedrv::show();
    }
  } else {
    TrackPointer(home_x / 2, home_y);
    mousedrv::set_window(0, 0, 639, 199);
  }

  mousedrv::hide();
  mousedrv::set_position(home_x, home_y);
  mousedrv::show();
  return 0;
}

int16_t PointInControl(const Panel* panel, const Control* control, int x,
                       int y) {
  const int X = ScreenX(panel, control), Y = ScreenY(panel, control);
  const int R = slider_radius;
  int cx, cy;
  switch (control->type) {
    case kToggleButton:
    case kRepeatButton:
    case kPushButton:
    case kRadioButton:
    case kTextField:
      return x >= X && x < X + control->width && y >= Y &&
             y < Y + control->height;
    case kHorizSlider:
    case kVertSlider: {
      const bool horizontal = control->type == kHorizSlider;
      const int span = horizontal ? control->width : control->height;
      // A slider is hit only within slider_radius of its knob. k is span * value / range in 16-bit
      // arithmetic: width 64, value 63 and range 63 give 64. A range of 0 puts the knob at the
      // start.
      const auto range = static_cast<int16_t>(control->max - control->min);
      const int k =
          range == 0 ? 0
                     : static_cast<int16_t>(
                           static_cast<int16_t>(span * control->value) / range);
      cx = X + slider_xoff + (horizontal ? k : 0);
      cy = Y + slider_yoff + (horizontal ? 0 : k);
      return x >= cx - R && x <= cx + R && y >= cy - R && y <= cy + R;
    }
    default:
      return 0;
  }
}

void ClickPanel(Panel* panel, int x, int y) {
  // Only the first control in the list under the point is handled. A click on no control just
  // waits for release.
  for (Control* c = panel->controls.get(); c; c = c->next.get()) {
    if (!PointInControl(panel, c, x, y)) continue;
    ColorKeeper keep;
    switch (c->type) {
      case kToggleButton:
        Toggle(panel, c);
        break;
      case kRepeatButton:
        RepeatButton(panel, c);
        break;
      case kPushButton:
        TrackButton(panel, c, 1);
        break;
      case kRadioButton:
        RadioButton(panel, c);
        break;
      case kHorizSlider:
      case kVertSlider:
        SliderDrag(panel, c);
        break;
      case kTextField:
        EditTextField(panel, c);
        break;
      default:
        break;
    }
    return;
  }
  mousedrv::wait_release();
}

// Mode 1 runs the action when verify is absent or accepts. Mode 0 returns 1 for a label of OK and
// 0 for CANCEL. Anything else, including a release outside the button, gives 255.
int16_t TrackButton(Panel* panel, Control* control, int mode) {
  current_control = control;
  int look = -1;
  int x, y;
  while (ReadMouse(x, y) == kLeftButton) {
    const int over = PointInControl(panel, control, x, y);
    if (over != look) SetLook(panel, control, look = over);
  }
  SetLook(panel, control, 0);

  int16_t result = 255;
  if (PointInControl(panel, control, x, y)) {
    if (mode == 1) {
      if (control->action &&
          (!control->verify || control->verify() != 0))
        control->action();
    } else if (mode == 0 && control->label) {
      if (std::strcmp(control->label, "CANCEL") == 0) result = 0;
      else if (std::strcmp(control->label, "OK") == 0) result = 1;
    }
  }
  current_control = nullptr;
  mousedrv::wait_release();
  return result;
}

// Returns the button bits unless the left button alone is down. It returns -1 when a left click
// went to a static panel and 1 for a left click elsewhere.
int16_t MouseHandler(int& x, int& y) {
  const int buttons = ReadMouse(x, y);
  TrackPointer(x, y);
  if (buttons != kLeftButton) return static_cast<int16_t>(buttons);
  if (Panel* panel = StaticPanelAt(x, y)) {
    ClickPanel(panel, x, y);
    return -1;
  }
  return 1;
}

// init and the cursor routine run only when the pointer enters a different static panel. Leaving
// every panel sets the default cursor only when no pop-up is up.
void TrackPointer(int x, int y) {
  Panel* under = StaticPanelAt(x, y);
  if (under != last_panel) {
    if (under) {
      if (under->init) {
        mousedrv::hide();
        under->init();
        mousedrv::show();
      }
      if (under->cursor) under->cursor();
    } else if (PopupStackEmpty() && default_cursor) {
      default_cursor();
    }
  }
  last_panel = under;
}

// Both overloads give the tracked control's value and return 0 when nothing is tracked.
int16_t ActiveSliderValue(int& value) {
  if (!current_control) return 0;
  value = current_control->value;
  return 1;
}

int16_t ActiveSliderValue(int16_t& value) {
  if (!current_control) return 0;
  value = current_control->value;
  return 1;
}

Control* GetCurrentControl() { return current_control; }
Panel* GetCurrentPanel() { return TopPopupPanel(); }

int16_t ButtonState(const Control* control) {
  return control ? control->state : -1;
}

// ---- Text field pieces -------------------------------------------------------------

void SetEditCursor(int p, const Panel* panel, const Control* control) {
  // Scrolling first keeps p inside the window, so the line can be drawn.
  Reveal(panel, control, p);
  EditCursorLine(p, panel, control, SliderColors[3]);
}

void ClearEditCursor(int p, const Panel* panel, const Control* control) {
  // Erases by drawing in the current colour, which EditTextField sets to the field background
  // TextColors[1].
  EditCursorLine(p, panel, control, getcolor());
}

void ZapHilitedRegion(int p, int e, Control* control) {
  char* text = control->label;
  const int max = control->max;
  p = std::clamp(p, 0, max);
  e = std::clamp(e, p, max);
  // len is at least e, so characters up to e count as text even past a terminator. "ABCDE" with
  // max 8, p 1 and e 3 leaves "ADE", with cells 3 to 7 zeroed.
  const int len = std::max(static_cast<int>(strnlen(text, max)), e);
  const int removed = e - p;
  // Later characters move left; everything freed up to max - 1 is zeroed.
  for (int i = p; i < max; ++i)
    text[i] = i + removed < len ? text[i + removed] : '\0';
  text[max] = '\0';
}

int16_t isnamechar(int key) {
  return key >= 32 && key <= 126 && key != '/';
}

int16_t isvalid(int key) {
  return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') ||
         (key >= '0' && key <= '9') || key == '_';
}

void NoteWindowClose() { window_closing = true; }
bool WindowClosing() { return window_closing; }
void ClearWindowClose() { window_closing = false; }

// A window-close key sets the flag and comes back as Escape, so callers close as they would for
// Escape.
int ReadPanelKey() {
  const int key = pc::read_key();
  if (key != pc::kKeyWindowClose) return key;
  window_closing = true;
  return pc::kKeyEscape;
}
