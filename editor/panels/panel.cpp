/*
 * Keeps every panel and control, and draws, shows and removes them. Panels are owned by
 * all_panels. A pop-up panel saves the screen beneath it when shown and puts it back when removed,
 * in stack order; static panels are only drawn and listed. Controls hang in a linked list from
 * their panel in the order made, which is also the order they are drawn. ClearPanels and
 * RestorePanels take all pop-ups down and bring them back in their old order, and slider knob
 * drawing relies on offsets that the last DrawSlider call left in shared globals.
 */
#include "editor/panels/panel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

PanelRoutine default_cursor = nullptr;
// The pop-up panel most recently removed; cleared when that panel is destroyed.
Panel* last_panel = nullptr;
// The panel ClearPanels or RestorePanels is working on.
Panel* thispanel = nullptr;
// Pointer position in driver units, saved by ClearPanels for RestorePanels.
int16_t RestoreX = 0, RestoreY = 0;
// Set by each DrawSlider call and read by the knob routines, so a knob is drawn or erased
// correctly only after its own slider was the last one drawn.
int16_t slider_xoff = 0, slider_yoff = 0, slider_radius = 0;

namespace {

// Each panel is held by unique_ptr, so the raw pointers handed out stay valid as the vector grows,
// until DestroyPanel erases the entry.
std::vector<std::unique_ptr<Panel>> all_panels;
std::vector<Panel*> popup_stack;    // back is the top
std::vector<Panel*> static_list;    // front is the last shown
// ClearPanels pushes the top pop-up first, so the bottom one comes out first.
std::vector<Panel*> cleared_stack;  // back is popped first

// Keeps the current drawing colour across a drawing.
struct ColorKeeper {
  // Captured at construction and set back in the destructor, so each drawing routine leaves the
  // caller's colour as it was.
  int saved = getcolor();
  ~ColorKeeper() { setcolor(saved); }
};

void Line(int x1, int y1, int x2, int y2, int colour) {
  setcolor(colour);
  moveto(x1, y1);
  lineto(x2, y2);
}

// A solid box, edges included.
void Fill(int x1, int y1, int x2, int y2, int colour) {
  setcolor(colour);
  setfillstyle(SOLID_FILL, colour);
  const int corners[] = {x1, y1, x2, y1, x2, y2, x1, y2};
  fillpoly(4, corners);
}

int Length(const char* text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Two-pass interface text: shadow, then highlight up and to the left; the
// flat style draws the shadow pass only, in the highlight colour.
void EmbossedText(int sx, int sy, int hx, int hy, std::string_view text,
                  int highlight) {
  if (text.empty()) return;
  if (FontStyle() == 0) {
    pstr(sy, sx, text, TextColors[0]);
    pstr(hy, hx, text, highlight);
  } else {
    pstr(sy, sx, text, TextColors[1]);
  }
}

int ScreenX(const Panel* panel, const Control* control) {
  return panel->x + control->x;
}
int ScreenY(const Panel* panel, const Control* control) {
  return panel->y + control->y;
}

// Knob offset along the track: the slider's span scaled by value over its
// range, in 16-bit arithmetic like everything the panels store.
int KnobOffset(int span, const Control* control) {
  // Example: min 0, max 200 and value 50 on a 100-pixel track: 100 * 50 = 5000, and 5000 / 200 =
  // 25 pixels. The offset scales value itself, not value - min; a zero range puts the knob at the
  // start.
  const auto range = static_cast<int16_t>(control->max - control->min);
  if (range == 0) return 0;
  const auto scaled = static_cast<int16_t>(span * control->value);
  return static_cast<int16_t>(scaled / range);
}

void DrawPanel(Panel* panel) {
  ColorKeeper keep;
  const int x = panel->x, y = panel->y, w = panel->width, h = panel->height;
  // Background first, then init's drawing, then the title, bevel and controls, which cover init's
  // drawing wherever they fall.
  Fill(x, y, x + w - 1, y + h - 1, PanelColors[1]);
  if (panel->init) panel->init();

  const int cw = TextWidth();
  // Centred by character count: width 131, 6-pixel cells and 5 characters give dx = (131 - 30) / 2
  // = 50.
  const int dx = (w - static_cast<int>(panel->title.size()) * cw) / 2;
  EmbossedText(x + dx + 1, y + 4, x + dx, y + 3, panel->title, TextColors[1]);

  // One ring per step of bevel, inset by i: light top and left in PanelColors[0], dark right and
  // bottom in PanelColors[2].
  for (int i = 0; i < panel->bevel; ++i) {
    setcolor(PanelColors[0]);
    moveto(x + i, y + h - 1 - i);
    lineto(x + i, y + i);
    lineto(x + w - 1 - i, y + i);
    setcolor(PanelColors[2]);
    lineto(x + w - 1 - i, y + h - 1 - i);
    lineto(x + i, y + h - 1 - i);
  }

  for (Control* c = panel->controls.get(); c; c = c->next.get())
    DrawControl(panel, c);
}

void Unlink(std::vector<Panel*>& list, const Panel* panel) {
  // Removes every occurrence; a panel not in the list leaves it unchanged.
  std::erase(list, panel);
}

}  // namespace

// ---- Records -----------------------------------------------------------------

Panel* MakePanel(int x, int y, int width, int height, int bevel,
                 std::string_view title, int kind, PanelRoutine init,
                 PanelRoutine process, PanelRoutine exit,
                 PanelRoutine cursor) {
  // Nothing is drawn here; a panel appears only through ShowPanel or ShowStaticPanel.
  auto panel = std::make_unique<Panel>();
  panel->x = static_cast<int16_t>(x);
  panel->y = static_cast<int16_t>(y);
  panel->width = static_cast<int16_t>(width);
  panel->height = static_cast<int16_t>(height);
  panel->bevel = static_cast<int16_t>(bevel);
  panel->kind = static_cast<int16_t>(kind);
  panel->title = std::string(title);
  panel->init = init;
  panel->process = process;
  panel->exit = exit;
  panel->cursor = cursor;
  all_panels.push_back(std::move(panel));
  return all_panels.back().get();
}

namespace {

Control* NewControl(Panel* panel, PanelRoutine action, VerifyRoutine verify,
                    int x, int y, int width, int height, int a, int b,
                    int value, uint8_t* state_var, int group, int type,
                    int default_, int state) {
  auto control = std::make_unique<Control>();
  control->x = static_cast<int16_t>(x);
  control->y = static_cast<int16_t>(y);
  control->width = static_cast<int16_t>(width);
  control->height = static_cast<int16_t>(height);
  control->action = action;
  control->verify = verify;
  // The bounds are ordered as unsigned 16-bit values, whatever order they come in: a 10 and b 2
  // give min 2 and max 10.
  const auto ua = static_cast<uint16_t>(a), ub = static_cast<uint16_t>(b);
  control->min = std::min(ua, ub);
  control->max = std::max(ua, ub);
  control->value = static_cast<int16_t>(value);
  control->group = static_cast<uint16_t>(group);
  control->type = static_cast<uint8_t>(type);
  control->default_ = static_cast<uint8_t>(default_);
  control->state = static_cast<uint8_t>(state);
  control->state_var = state_var;
  // The caller's variable starts out equal to the control's state.
  if (state_var) *state_var = control->state;

  // Appended at the tail, so controls are drawn and hit-tested in the order they were made.
  std::unique_ptr<Control>* tail = &panel->controls;
  while (*tail) tail = &(*tail)->next;
  *tail = std::move(control);
  return tail->get();
}

void CopyLabel(Control* control, std::string_view text, size_t size) {
  // size + 1 zeroed bytes, so the copy of at most size bytes always ends in a zero, and the rest
  // of the buffer stays zero.
  control->owned_label = std::make_unique<char[]>(size + 1);  // zeroed
  if (!text.empty())
    std::memcpy(control->owned_label.get(), text.data(),
                std::min(text.size(), size));
  control->label = control->owned_label.get();
}

}  // namespace

Control* MakeControl(Panel* panel, PanelRoutine action, VerifyRoutine verify,
                     int x, int y, int width, int height, int a, int b,
                     int value, uint8_t* state_var, char* label, int group,
                     int type, int default_, int state) {
  if (!panel) return nullptr;
  Control* control = NewControl(panel, action, verify, x, y, width, height, a,
                                b, value, state_var, group, type, default_,
                                state);
  // The caller's buffer must outlive the control and hold max characters plus the terminator.
  if (type == kTextField && label) {
    control->label = label;  // the owner's buffer, edited in place
  } else if (type == kTextField) {
    CopyLabel(control, "", control->max);  // editing needs max + 1 bytes
  } else {
    // Other controls copy their label, so the caller's text need not outlive the call.
    const std::string_view text = label ? std::string_view(label) : "";
    CopyLabel(control, text, text.size());
  }
  return control;
}

Control* MakeControl(Panel* panel, PanelRoutine action, VerifyRoutine verify,
                     int x, int y, int width, int height, int a, int b,
                     int value, uint8_t* state_var, std::string_view label,
                     int group, int type, int default_, int state) {
  if (!panel) return nullptr;
  Control* control = NewControl(panel, action, verify, x, y, width, height, a,
                                b, value, state_var, group, type, default_,
                                state);
  // A field made from a constant edits a buffer of its own of max + 1 bytes.
  const size_t size =
      type == kTextField ? std::max<size_t>(control->max, label.size())
                         : label.size();
  // For a field with max 8 and label "ABC", the buffer is 9 bytes: "ABC" followed by six zeros; a
  // label longer than max keeps its full length.
  CopyLabel(control, label, size);
  return control;
}

bool MakePushButtons(Panel* panel, std::span<const PushButtonSpec> buttons) {
  // Stops at the first control not made; the buttons made before it stay on the panel.
  for (const PushButtonSpec& b : buttons)
    if (MakeControl(panel, b.action, b.verify, b.x, b.y, b.width, b.height, 0, 0,
                    0, nullptr, b.label, 0, kPushButton, 0, 0) == nullptr)
      return false;
  return true;
}

bool MakeRadioButtons(Panel* panel, std::span<const RadioButtonSpec> buttons) {
  // Each radio button takes its group, state variable and start state from its spec; making stops
  // at the first failure.
  for (const RadioButtonSpec& b : buttons)
    if (MakeControl(panel, b.action, b.verify, b.x, b.y, b.width, b.height, 0, 0,
                    0, b.state_var, b.label, b.group, kRadioButton, 0,
                    b.state) == nullptr)
      return false;
  return true;
}

int16_t PanelULX(const Panel* panel) { return panel->x; }
int16_t PanelULY(const Panel* panel) { return panel->y; }

// ---- Drawing of controls -------------------------------------------------------

void DrawButtonLook(const Panel* panel, const Control* control, int pressed) {
  ColorKeeper keep;
  const int X = ScreenX(panel, control), Y = ScreenY(panel, control);
  const int W = control->width, H = control->height;
  Fill(X, Y, X + W - 1, Y + H - 1, ButtonColors[1]);
  // Pressed shows only a dark top and left edge; raised shows a light top-left and a dark
  // bottom-right edge.
  if (pressed) {
    setcolor(ButtonColors[2]);
    moveto(X, Y + H - 1);
    lineto(X, Y);
    lineto(X + W - 1, Y);
  } else {
    setcolor(ButtonColors[0]);
    moveto(X, Y + H - 1);
    lineto(X, Y);
    lineto(X + W - 1, Y);
    setcolor(ButtonColors[2]);
    lineto(X + W - 1, Y + H - 1);
    lineto(X + 1, Y + H - 1);
  }
  const int cw = TextWidth(), ch = TextHeight();
  // The label is centred by character count; pressing moves only the shadow pass one pixel down
  // and right, while the highlight pass stays at (-1, -1).
  const int dx = (W - Length(control->label) * cw) / 2;
  const int dy = (H - ch) / 2;
  // A default button (default_ 1) takes SliderColors[3] for its highlight.
  const int highlight = control->default_ == 1 ? SliderColors[3] : TextColors[1];
  const std::string_view text = control->label ? control->label : "";
  const int shift = pressed ? 1 : 0;
  EmbossedText(X + dx + shift, Y + dy + shift, X + dx - 1, Y + dy - 1, text,
               highlight);
}

void DrawButton(const Panel* panel, Control* control) {
  // A state variable overrides the stored state, so a change made to it elsewhere shows at the
  // next draw.
  if (control->state_var) control->state = *control->state_var;
  DrawButtonLook(panel, control, control->state == 1);
}

void DrawTextField(const Panel* panel, const Control* control) {
  ColorKeeper keep;
  const int X = ScreenX(panel, control), Y = ScreenY(panel, control);
  const int W = control->width, H = control->height;
  // Light fill with a dark top-left edge, a sunken look.
  Fill(X, Y, X + W - 1, Y + H - 1, TextColors[1]);
  setcolor(ButtonColors[2]);
  moveto(X, Y + H - 1);
  lineto(X, Y);
  lineto(X + W - 1, Y);
  setcolor(ButtonColors[1]);
  moveto(X + W - 1, Y);
  lineto(X + W - 1, Y + H - 1);
  lineto(X, Y + H - 1);
  // Shows no more than max characters and no more than fit in the field, stopping at the first
  // zero.
  if (control->label)
    pstr(Y + (H - TextHeight()) / 2, X + 2,
         std::string_view(control->label,
                          strnlen(control->label,
                                  std::min<int>(control->max,
                                                FieldChars(control)))),
         TextColors[0]);
}

int FieldChars(const Control* control) {
  // Characters that fit less 4 pixels of margin, never fewer than 1: width 60 and 6-pixel cells
  // give 9.
  return std::max(1, (control->width - 4) / TextWidth());
}

void DrawSliderKnob(const Panel* panel, const Control* control, int face) {
  ColorKeeper keep;
  const int X = ScreenX(panel, control), Y = ScreenY(panel, control);
  const int R = slider_radius;
  int cx, cy;
  if (control->type == kHorizSlider) {
    // face is the fill colour; the centre is the slider's corner plus the shared offsets, moved
    // along the track by KnobOffset.
    cx = X + slider_xoff + KnobOffset(control->width, control);
    cy = Y + slider_yoff;
  } else {
    cx = X + slider_xoff;
    cy = Y + slider_yoff + KnobOffset(control->height, control);
  }
  Fill(cx - R, cy - R, cx + R, cy + R, face);
  setcolor(SliderColors[0]);
  moveto(cx - R, cy + R);
  lineto(cx - R, cy - R);
  lineto(cx + R, cy - R);
  setcolor(SliderColors[2]);
  lineto(cx + R, cy + R);
  lineto(cx - R + 1, cy + R);
}

void EraseSliderKnob(const Panel* panel, const Control* control) {
  ColorKeeper keep;
  const int X = ScreenX(panel, control), Y = ScreenY(panel, control);
  const int R = slider_radius;
  if (control->type == kHorizSlider) {
    const int cx = X + slider_xoff + KnobOffset(control->width, control);
    const int cy = Y + slider_yoff;
    // Fills the knob square with panel colour, then redraws the whole groove line the knob
    // covered.
    Fill(cx - R, cy - R, cx + R, cy + R, PanelColors[1]);
    Line(X + slider_xoff, cy, X + slider_xoff + control->width, cy,
         SliderColors[2]);
  } else {
    const int cx = X + slider_xoff;
    const int cy = Y + slider_yoff + KnobOffset(control->height, control);
    Fill(cx - R, cy - R, cx + R, cy + R, PanelColors[1]);
    Line(cx, Y + slider_yoff, cx, Y + slider_yoff + control->height,
         SliderColors[2]);
  }
}

void DrawSlider(const Panel* panel, const Control* control) {
  ColorKeeper keep;
  const int X = ScreenX(panel, control), Y = ScreenY(panel, control);
  const int W = control->width, H = control->height;
  const bool horizontal = control->type == kHorizSlider;
  // R is half the slider's thickness; it serves as knob radius and as both offsets, so the track
  // starts R in from the corner.
  const int R = horizontal ? H / 2 : W / 2;
  slider_xoff = slider_yoff = slider_radius = static_cast<int16_t>(R);
  const int cx = X + R, cy = Y + R;
  int left, top, right, bottom;
  if (horizontal) {
    // Example: horizontal, W 100 and H 10 give R 5, a background from X - 1 to X + 111 and Y to Y
    // + 11, and a groove from X + 5 to X + 105 on row Y + 5.
    left = X - 1, top = Y, right = X + W + 2 * R + 1, bottom = Y + 2 * R + 1;
    Fill(left, top, right, bottom, PanelColors[1]);
    Line(cx, cy, cx + W, cy, SliderColors[2]);
    top = Y - 1;  // the groove runs one row above the fill
  } else {
    left = X - 1, top = Y - 1, right = X + 2 * R + 1,
    bottom = Y + H + 2 * R + 1;
    Fill(left, top, right, bottom, PanelColors[1]);
    Line(cx, cy, cx, cy + H, SliderColors[2]);
  }
  // Sunken frame: dark top and left, light right and bottom, then the knob in SliderColors[1].
  setcolor(SliderColors[2]);
  moveto(left, bottom);
  lineto(left, top);
  lineto(right, top);
  setcolor(SliderColors[0]);
  lineto(right, bottom);
  lineto(left + 1, bottom);
  DrawSliderKnob(panel, control, SliderColors[1]);
}

void DrawControl(const Panel* panel, Control* control) {
  // Controls of other types are not drawn.
  switch (control->type) {
    case kToggleButton:
    case kRepeatButton:
    case kPushButton:
    case kRadioButton:
      DrawButton(panel, control);
      break;
    case kHorizSlider:
    case kVertSlider:
      DrawSlider(panel, control);
      break;
    case kTextField:
      DrawTextField(panel, control);
      break;
    default:
      break;
  }
}

// ---- Showing and removing --------------------------------------------------------

int16_t ShowPanel(Panel* panel) {
  // Returns 1 for a null or static panel, drawing nothing.
  if (!panel || panel->kind == kStaticPanel) return 1;
  ColorKeeper keep;
  const int x2 = panel->x + panel->width - 1, y2 = panel->y + panel->height - 1;
  // The screen under the panel is saved before drawing, for RemovePanel to put back.
  const unsigned size = imagesize(panel->x, panel->y, x2, y2);
  panel->saved = std::make_unique<uint8_t[]>(size);
  getimage(panel->x, panel->y, x2, y2, panel->saved.get());
  // Pushed on top, so TopPopupPanel now returns it.
  popup_stack.push_back(panel);
  panel->shown = 1;
  DrawPanel(panel);
  return 0;
}

int16_t ShowStaticPanel(Panel* panel) {
  // 3 for a null panel or one that is not static; nothing under a static panel is saved.
  if (!panel || panel->kind != kStaticPanel) return 3;
  // Inserted at the front, so StaticAt(0) is the last one shown.
  static_list.insert(static_list.begin(), panel);
  panel->shown = 1;
  DrawPanel(panel);
  return 0;
}

void RedrawPanel(Panel* panel) {
  // A panel that is not shown stays off the screen.
  if (panel && panel->shown) DrawPanel(panel);
}

int16_t RemovePanel(Panel* panel) {
  if (!panel) return 1;
  panel->shown = 0;
  // A static panel only leaves its list; its picture stays on screen.
  if (panel->kind == kStaticPanel) {
    Unlink(static_list, panel);
  } else {
    // Pop-up panels come off last-shown first, so this is the top.
    Unlink(popup_stack, panel);
    last_panel = panel;
    if (panel->saved) {
      // Puts back the screen saved when the panel was shown and frees the copy.
      putimage(panel->x, panel->y, panel->saved.get(), COPY_PUT);
      panel->saved.reset();
    }
  }
  // exit runs for both kinds, after the screen has been restored.
  if (panel->exit) panel->exit();
  return 0;
}

void ClearPanels() {
  int mx = 0, my = 0;
  mousedrv::status(mx, my);
  RestoreX = static_cast<int16_t>(mx);
  RestoreY = static_cast<int16_t>(my);
  // RemovePanel unlinks the top each pass, so the loop ends. Example: A below B leaves
  // cleared_stack holding B, then A.
  while (!popup_stack.empty()) {
    thispanel = popup_stack.back();
    cleared_stack.push_back(thispanel);
    RemovePanel(thispanel);
  }
  mousedrv::set_window(0, 0, 639, 199);
  if (default_cursor) default_cursor();
}

void RestorePanels() {
  // Back first: A is shown before B, so each panel again saves what lies beneath it.
  while (!cleared_stack.empty()) {
    thispanel = cleared_stack.back();
    cleared_stack.pop_back();
    ShowPanel(thispanel);
    // The pointer ends up confined to the last panel shown, the old top, with that panel's cursor.
    mousedrv::set_window(2 * thispanel->x, thispanel->y,
                   2 * (thispanel->x + thispanel->width) - 1,
                   thispanel->y + thispanel->height - 1);
    if (thispanel->cursor) thispanel->cursor();
  }
  mousedrv::set_position(RestoreX, RestoreY);
}

void DestroyPanel(Panel* panel) {
  if (!panel) return;
  // Dropped from every list and shared pointer before it is freed, and its controls go with it;
  // pointers held elsewhere, such as MsgPanel, are cleared by their owners.
  Unlink(static_list, panel);
  Unlink(popup_stack, panel);
  Unlink(cleared_stack, panel);
  if (last_panel == panel) last_panel = nullptr;
  if (thispanel == panel) thispanel = nullptr;
  std::erase_if(all_panels, [panel](const std::unique_ptr<Panel>& p) {
    return p.get() == panel;
  });
}

Panel* TopPopupPanel() {
  return popup_stack.empty() ? nullptr : popup_stack.back();
}
bool PopupStackEmpty() { return popup_stack.empty(); }
int PopupCount() { return static_cast<int>(popup_stack.size()); }
// 0 is the bottom panel; an index out of range gives null.
Panel* PopupAt(int n) {
  return n >= 0 && n < PopupCount() ? popup_stack[n] : nullptr;
}
int StaticCount() { return static_cast<int>(static_list.size()); }
// 0 is the last one shown; an index out of range gives null.
Panel* StaticAt(int n) {
  return n >= 0 && n < StaticCount() ? static_list[n] : nullptr;
}

// ---- Frames, cursor, sliders, colours ----------------------------------------------

void MakeRect(int x1, int y1, int x2, int y2, int depth, int raised) {
  ColorKeeper keep;
  // raised puts the light colour on the top-left edges; depth draws that many nested rings, each
  // one pixel further in.
  const int first = raised ? PanelColors[0] : PanelColors[2];
  const int second = raised ? PanelColors[2] : PanelColors[0];
  for (int i = 0; i < depth; ++i) {
    setcolor(first);
    moveto(x1 + i, y2 - i);
    lineto(x1 + i, y1 + i);
    lineto(x2 - i, y1 + i);
    setcolor(second);
    lineto(x2 - i, y2 - i);
    lineto(x1 + i + 1, y2 - i);
  }
}

void SetDefaultCursor(PanelRoutine routine) {
  // Kept for ClearPanels; a non-null routine also runs at once with the pointer hidden.
  default_cursor = routine;
  if (!routine) return;
  mousedrv::hide();
  routine();
  mousedrv::show();
}

void SetSliderVal(Control* control, int value) {
  // The value is only stored; nothing is redrawn until the slider is drawn again.
  if (control) control->value = static_cast<int16_t>(value);
}

void SetDisplayedSliderVal(Panel* panel, Control* control, int value) {
  if (!panel || !control) return;
  control->value = static_cast<int16_t>(value);
  // Redraws the whole slider, which also sets the shared slider offsets to this one.
  DrawSlider(panel, control);
}

void GetPanelColors(int16_t& a, int16_t& b, int16_t& c) {
  a = PanelColors[0], b = PanelColors[1], c = PanelColors[2];
}
void GetSliderColors(int16_t& a, int16_t& b, int16_t& c, int16_t& d) {
  a = SliderColors[0], b = SliderColors[1], c = SliderColors[2],
  d = SliderColors[3];
}
void GetTextColors(int16_t& a, int16_t& b) {
  a = TextColors[0], b = TextColors[1];
}

void GetRGBComponents(int index, int& r, int& g, int& b) {
  // Only the low 8 bits pick the palette entry: index 257 reads entry 1.
  const auto rgb = pc::get_dac(index & 0xFF);
  r = rgb[0], g = rgb[1], b = rgb[2];
}
void GetRGBComponents(int index, int16_t& r, int16_t& g, int16_t& b) {
  int ir, ig, ib;
  GetRGBComponents(index, ir, ig, ib);
  r = static_cast<int16_t>(ir), g = static_cast<int16_t>(ig),
  b = static_cast<int16_t>(ib);
}

void SetPaletteColor(int index, int r, int g, int b) {
  setrgbpalette(index, r, g, b);
}
