#pragma once
// The editor's own window system: panels with a bevelled border, a title
// and a list of controls. Pop-up panels save the screen under them and
// stack; static panels are drawn in place. Every panel is made once at
// start-up and lives until exit.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// Routines held by panels and controls. Init, process, exit and cursor
// routines of a panel and the action of a control take no arguments: they
// reach their panel through its global (PanelULX(MainPanel) ...).
using PanelRoutine = void (*)();
// Verify routines answer 0 to refuse the action.
using VerifyRoutine = int16_t (*)();

// Panel kinds.
constexpr int16_t kPopupPanel = 0;
constexpr int16_t kStaticPanel = 1;
constexpr int16_t kMessageKindPanel = 2;  // behaves as a pop-up panel

// Control types.
constexpr uint8_t kToggleButton = 0;
constexpr uint8_t kRepeatButton = 1;
constexpr uint8_t kPushButton = 2;
constexpr uint8_t kRadioButton = 3;
constexpr uint8_t kHorizSlider = 4;
constexpr uint8_t kVertSlider = 5;
constexpr uint8_t kTextField = 6;
// The group of a text field that takes a file name: any printable
// character but "/". A text longer than the field scrolls while edited.
constexpr uint16_t kNameField = 2;

struct Control {
  int16_t x = 0, y = 0;  // relative to the panel
  int16_t width = 0, height = 0;
  uint16_t min = 0, max = 0;  // a text field's max is its longest text
  int16_t value = 0;          // slider position
  // Radio group; text field: 1 letters/digits/_, 0 digits, kNameField a
  // file name.
  uint16_t group = 0;
  PanelRoutine action = nullptr;
  VerifyRoutine verify = nullptr;
  uint8_t type = 0;
  uint8_t state = 0;     // 1 pressed, selected or on
  uint8_t default_ = 0;  // 1: the control Enter triggers
  uint8_t* state_var = nullptr;  // mirrors state when set
  // Zero-terminated text. A text field edits its owner's buffer in place
  // (max + 1 bytes); every other type points into owned_label.
  char* label = nullptr;
  std::unique_ptr<char[]> owned_label;
  std::unique_ptr<Control> next;
};

struct Panel {
  int16_t x = 0, y = 0;
  int16_t width = 0, height = 0;
  int16_t bevel = 0;
  int16_t kind = 0;
  uint8_t shown = 0;
  std::string title;
  std::unique_ptr<Control> controls;  // creation order
  std::unique_ptr<uint8_t[]> saved;   // screen under a shown pop-up panel
  PanelRoutine init = nullptr;
  PanelRoutine process = nullptr;
  PanelRoutine exit = nullptr;
  PanelRoutine cursor = nullptr;
};

// The toolkit keeps every panel it made; DestroyPanel releases one.
Panel* MakePanel(int x, int y, int width, int height, int bevel,
                 std::string_view title, int kind, PanelRoutine init,
                 PanelRoutine process, PanelRoutine exit, PanelRoutine cursor);
// `label` is copied, except for a text field (type 6), which keeps the
// caller's buffer of at least max(a, b) + 1 bytes. Null for a null panel.
Control* MakeControl(Panel* panel, PanelRoutine action, VerifyRoutine verify,
                     int x, int y, int width, int height, int a, int b,
                     int value, uint8_t* state_var, char* label, int group,
                     int type, int default_, int state);
// Constant labels are always copied; a text field made this way edits a
// buffer of its own.
Control* MakeControl(Panel* panel, PanelRoutine action, VerifyRoutine verify,
                     int x, int y, int width, int height, int a, int b,
                     int value, uint8_t* state_var, std::string_view label,
                     int group, int type, int default_, int state);

// A push button of a panel's column of commands: its label, its action,
// and its place and size relative to the panel.
struct PushButtonSpec {
  std::string_view label;
  PanelRoutine action;
  int x, y, width, height;
  VerifyRoutine verify = nullptr;  // asked before `action` runs
};
// Makes the push buttons in order; false at the first that cannot be made.
bool MakePushButtons(Panel* panel, std::span<const PushButtonSpec> buttons);

// A radio button: pressing it releases the others of its group. It starts
// as `state` says; `state_var`, when given, follows it.
struct RadioButtonSpec {
  std::string_view label;
  PanelRoutine action;
  int x, y, width, height;
  int group;
  uint8_t* state_var;
  int state;
  VerifyRoutine verify = nullptr;  // asked before `action` runs
};
// Makes the radio buttons in order; false at the first that cannot be made.
bool MakeRadioButtons(Panel* panel, std::span<const RadioButtonSpec> buttons);

int16_t ShowPanel(Panel* panel);        // 0 shown, 1 the panel is static
int16_t ShowStaticPanel(Panel* panel);  // 0 shown, 3 the panel is not static
void RedrawPanel(Panel* panel);
int16_t RemovePanel(Panel* panel);  // 0, or 1 for null
void ClearPanels();
void RestorePanels();
void DestroyPanel(Panel* panel);

int16_t PanelULX(const Panel* panel);
int16_t PanelULY(const Panel* panel);

// Bevelled frame; sunken when raised is 0.
void MakeRect(int x1, int y1, int x2, int y2, int depth, int raised);

void SetDefaultCursor(PanelRoutine routine);
void SetSliderVal(Control* control, int value);
void SetDisplayedSliderVal(Panel* panel, Control* control, int value);

void GetPanelColors(int16_t& a, int16_t& b, int16_t& c);
void GetSliderColors(int16_t& a, int16_t& b, int16_t& c, int16_t& d);
void GetTextColors(int16_t& a, int16_t& b);
// One colour register of the display, components 0-63.
void GetRGBComponents(int index, int16_t& r, int16_t& g, int16_t& b);
void GetRGBComponents(int index, int& r, int& g, int& b);
void SetPaletteColor(int index, int r, int g, int b);

// Drawing of single controls, also used while they are operated.
void DrawButton(const Panel* panel, Control* control);  // types 0-3, by state
void DrawButtonLook(const Panel* panel, const Control* control, int pressed);
void DrawSlider(const Panel* panel, const Control* control);
void DrawTextField(const Panel* panel, const Control* control);
// How many characters a text field shows at once.
int FieldChars(const Control* control);
// The knob at the control's value, with the stored slider offsets; erasing
// fills its square with the panel face and draws the track again.
void DrawSliderKnob(const Panel* panel, const Control* control, int face);
void EraseSliderKnob(const Panel* panel, const Control* control);
void DrawControl(const Panel* panel, Control* control);

// ---- Toolkit state shared with the event handling ----------------------

// The pop-up panel on top, or null.
Panel* TopPopupPanel();
bool PopupStackEmpty();
// The n-th shown pop-up panel from the bottom (0) and how many are up.
int PopupCount();
Panel* PopupAt(int n);
// Shown static panels, last shown first.
int StaticCount();
Panel* StaticAt(int n);

extern PanelRoutine default_cursor;   // run where no panel has the input
extern Panel* last_panel;             // the last panel under the pointer
extern Panel* thispanel;              // moved by ClearPanels/RestorePanels
extern int16_t RestoreX, RestoreY;    // pointer saved by ClearPanels
// Offsets and knob radius stored by the last slider drawing.
extern int16_t slider_xoff, slider_yoff, slider_radius;
