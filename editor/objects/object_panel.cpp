// The OBJECT panel and the routines behind its controls.
#include "editor/objects/object_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/flash.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/selection.h"
#include "editor/core/shapes.h"
#include "editor/core/timers.h"
#include "editor/core/workfiles.h"
#include "editor/frames/framestore.h"
#include "editor/image/effects.h"
#include "editor/image/transforms.h"
#include "editor/objects/multi_panel.h"
#include "editor/objects/object.h"
#include "editor/objects/objfiles.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "flic/flic.h"
#include "platform/graphics.h"
#include "platform/machine.h"

Panel* ObjectPanel = nullptr;
Control* ShrinkSlider = nullptr;
Control* ExpandSlider = nullptr;
Control* RotateSlider = nullptr;
uint8_t obj_ovr = 1, obj_und = 0, obj_or = 0, obj_xor = 0, obj_and = 0;

namespace {

constexpr int kEmbossed = 0;
constexpr int kMaxX = pc::kScreenWidth - 1;
constexpr int kMaxY = pc::kScreenHeight - 1;
constexpr int kStartPct = 50;
// The ROTATE slider counts in steps of this many degrees.
constexpr int kRotateUnit = 5;
// The coordinate display's box, kept in numrestore while PUT shows it.
constexpr int kCoordsLeft = 2, kCoordsTop = 2, kCoordsRight = 85,
              kCoordsBottom = 8;

// Where the slider values stand, relative to the panel.
struct Spot {
  int x, y;
};
constexpr Spot kShrinkValue{69, 78}, kExpandValue{69, 99}, kRotateValue{60, 120};

void ShowValue(Spot at, int value) {
  const int x = PanelULX(ObjectPanel) + at.x, y = PanelULY(ObjectPanel) + at.y;
  setcolor(PanelColors[1]);
  _rectangle(1, x, y, x + 3 * TextWidth(), y + TextHeight());
  TypeText(x, y, std::to_string(value));
}

void ShowAngle() {
  const int x = PanelULX(ObjectPanel), y = PanelULY(ObjectPanel);
  const int x1 = x + 104, y1 = y + 107;
  const int x2 = x + 110 + 3 * TextWidth(), y2 = y + 111 + TextHeight();
  setcolor(PanelColors[1]);
  _rectangle(1, x1, y1, x2, y2);
  MakeRect(x1, y1, x2, y2, 1, 0);
  TypeText(x + 107, y + 110, std::to_string(object.angle));
}

// Back to the object view after a command that could not read the canvas.
void CanvasUnreadable() {
  DisplayObject(1);
  MessagePanel("ERROR READING", "IMAGE BUFFER");
}

// The panels cleared and the held canvas shown to work on; false, back to
// the object view with the message, when the canvas cannot be read.
bool ClearToHeldCanvas() {
  MouseOff();
  ClearPanels();
  if (ShowHeldCanvas()) return true;
  CanvasUnreadable();
  return false;
}

// ---- Shared ends of the object commands --------------------------------------

// A change of the object is complete: the new state recorded (unrotated),
// the picture turned and hooked, the view shown.
void FinishChange() {
  const bool recorded = RecordObjectState();
  RestoreObjRotation();
  AdjustHook();
  DisplayObject(1);
  if (!recorded) MessagePanel("ERROR WRITING", "OBJECT BUFFER");
}

// A change that could not be made: the object as it was.
void ChangeFailed(const ObjectRecord& kept) {
  object = kept;
  DisplayObject(1);
  MessagePanel("ERROR READING", "OBJECT BUFFER");
}

void DoObjectManipulation(Reshape kind) {
  MouseOff();
  ClearPanels();
  const ObjectRecord kept = object;
  ApplySizeSteps(kind);
  if (!ShapeFromBase()) {
    ChangeFailed(kept);
    return;
  }
  FinishChange();
}

void FlipObject(bool hflip, bool vflip) {
  MouseOff();
  ClearPanels();
  const ObjectRecord kept = object;
  if (!ShapeFromBase(hflip, vflip)) {
    ChangeFailed(kept);
    return;
  }
  FinishChange();
}

// The canvas under an object of w x h with its hook at (x, y), in
// restore_buffer while PUT moves the object: from the object's top-left
// corner to (x + w - 1, y + h - 1), which always covers it.
struct Under {
  int left = 0, top = 0;
};

Under KeepUnder(int x, int y, int w, int h) {
  const Under under{std::max(0, x - HookX), std::max(0, y - HookY)};
  getimage(under.left, under.top, std::min(kMaxX, x + w - 1),
           std::min(kMaxY, y + h - 1), restore_buffer.get());
  return under;
}

void PutBack(const Under& under) {
  putimage(under.left, under.top, restore_buffer.get(), COPY_PUT);
}

void StepFrom(void (*step)()) {
  if (fliheader.frame_count == 0) {
    MessagePanel("ANIMATION", "CONTAINS NO FRAMES");
    return;
  }
  if (!ClearToHeldCanvas()) return;
  step();
  const bool kept = KeepHeldCanvas();
  DisplayObject(1);
  if (!kept) MessagePanel("ERROR WRITING", "IMAGE BUFFER");
}

template <typename T>
void SliderValue(T& variable, int scale, Spot at) {
  int16_t value = 0;
  if (ActiveSliderValue(value)) {
    variable = static_cast<T>(value * scale);
    ShowValue(at, variable);
    setcolor(crnt_color);
  }
  LoadSmallFont(kEmbossed);
}

}  // namespace

int WaitForButtonOrKey(int& x, int& y) {
  for (;;) {
    const int buttons = MouseStat(x, y);
    if (buttons != kNoButton) {
      x /= 2;
      return buttons;
    }
    if (pc::key_waiting()) {
      GetKey();
      return kNoButton;
    }
  }
}

// ---- The canvas while the panel is open ---------------------------------------------

bool ShowHeldCanvas() {
  if (ReadImageBuffer() != kWorkOk) return false;
  putimage(0, 0, std::span<const uint8_t>(image_buffer, kScreenImageBytes),
           COPY_PUT);
  return true;
}

bool KeepHeldCanvas() {
  getimage(0, 0, kMaxX, kMaxY, image_buffer);
  return WriteImageBuffer() == kWorkOk;
}

void KeepCoordsBox() {
  getimage(kCoordsLeft, kCoordsTop, kCoordsRight, kCoordsBottom,
           numrestore.data());
}

void PutCoordsBoxBack() {
  putimage(kCoordsLeft, kCoordsTop, numrestore.data(), COPY_PUT);
}

// ---- The panel --------------------------------------------------------------------

int16_t MakeObjectPanel() {
  ObjectPanel = MakePanel(130, 0, 142, 200, 2, "OBJECT", kPopupPanel,
                          ObjectInitRoutine, nullptr, nullptr, HandCursor);
  if (ObjectPanel == nullptr) return 0;
  constexpr VerifyRoutine kNeeds = ObjectLoadedVerify;
  const std::array<PushButtonSpec, 9> reshaping = {{
      {"H FLIP", HFlipObjRoutine, 9, 15, 61, 11, kNeeds},
      {"V FLIP", VFlipObjRoutine, 72, 15, 61, 11, kNeeds},
      {"SQUEEZE", SqueezeObjRoutine, 9, 27, 61, 11, kNeeds},
      {"SQUASH", SquashObjRoutine, 72, 27, 61, 11, kNeeds},
      {"X STRETCH", XStretchObjRoutine, 9, 39, 61, 11, kNeeds},
      {"Y STRETCH", YStretchObjRoutine, 72, 39, 61, 11, kNeeds},
      {"SHRINK", ShrinkObjRoutine, 9, 51, 40, 11, kNeeds},
      {"EXPAND", ExpandObjRoutine, 51, 51, 40, 11, kNeeds},
      {"ROTATE", RotateObjRoutine, 93, 51, 40, 11, kNeeds},
  }};
  if (!MakePushButtons(ObjectPanel, reshaping)) return 0;
  auto slider = [](PanelRoutine routine, int y, int width, int max, int value) {
    return MakeControl(ObjectPanel, routine, nullptr, 17, y, width, 8, 0, max,
                       value, nullptr, std::string_view(), 0, kHorizSlider, 0,
                       0);
  };
  ShrinkSlider = slider(SetShrinkObjRoutine, 66, 101, 100, kStartPct);
  ExpandSlider = slider(SetExpandObjRoutine, 87, 101, 100, kStartPct);
  RotateSlider = slider(SetRotateObjRoutine, 108, 73, 360 / kRotateUnit, 0);
  if (ShrinkSlider == nullptr || ExpandSlider == nullptr ||
      RotateSlider == nullptr)
    return 0;
  const std::array<PushButtonSpec, 4> placing = {{
      {"GET", GetObjRoutine, 10, 135, 30, 12},
      {"PUT", PutObjRoutine, 41, 135, 30, 12, kNeeds},
      {"UNDO", UndoObjRoutine, 72, 135, 30, 12, kNeeds},
      {"VIEW", ViewObjRoutine, 103, 135, 30, 12, kNeeds},
  }};
  if (!MakePushButtons(ObjectPanel, placing)) return 0;
  constexpr int kModeGroup = 5;
  const std::array<RadioButtonSpec, 5> modes = {{
      {"OVR", ObjSetRoutine, 12, 150, 22, 12, kModeGroup, &obj_ovr, 1},
      {"UND", ObjUndRoutine, 36, 150, 22, 12, kModeGroup, &obj_und, 0},
      {"OR", ObjOrRoutine, 60, 150, 22, 12, kModeGroup, &obj_or, 0},
      {"XOR", ObjXorRoutine, 84, 150, 22, 12, kModeGroup, &obj_xor, 0},
      {"AND", ObjAndRoutine, 108, 150, 22, 12, kModeGroup, &obj_and, 0},
  }};
  if (!MakeRadioButtons(ObjectPanel, modes)) return 0;
  const std::array<PushButtonSpec, 7> frames = {{
      {"MULTI", MultiFrameRoutine, 6, 169, 35, 12},
      {"FILES", ObjFilesRoutine, 43, 169, 35, 12},
      {"SET HOOK", SetHookRoutine, 80, 169, 56, 12, kNeeds},
      {"<", ObjPrevRoutine, 6, 183, 16, 12},
      {"RESTORE", RestoreObjRoutine, 24, 183, 50, 12, kNeeds},
      {"SHOOT", ObjShootRoutine, 76, 183, 42, 12},
      {">", ObjNextRoutine, 120, 183, 16, 12},
  }};
  if (!MakePushButtons(ObjectPanel, frames)) return 0;
  return MakeObjFilesPanel();
}

void DestroyObjectPanels() {
  DestroyMultiPanel();
  DestroyObjFilesPanel();
  DestroyPanel(ObjectPanel);
  ObjectPanel = nullptr;
  ShrinkSlider = ExpandSlider = RotateSlider = nullptr;
}

void ObjectInitRoutine() {
  const int x = PanelULX(ObjectPanel), y = PanelULY(ObjectPanel);
  MakeRect(x + 6, y + 12, x + 135, y + 128, 1, 0);
  MakeRect(x + 6, y + 132, x + 135, y + 164, 1, 0);
  LoadSmallFont(kEmbossed);
  TypeText(x + 11, y + 78, "SHRINK TO    PERCENT");
  TypeText(x + 11, y + 99, "EXPAND BY    PERCENT");
  TypeText(x + 11, y + 120, " ROTATE     DEGREES");
  ShowValue(kShrinkValue, object.shrink_pct);
  ShowValue(kExpandValue, object.expand_pct);
  ShowValue(kRotateValue, object.rotate_step);
  ShowAngle();
  setcolor(crnt_color);
}

void ObjectsRoutine() {
  MouseOff();
  ClearPanels();
  // object_buffer has served other commands since the panel was last open.
  bool lost = false;
  if (object.defined) {
    if (LoadObjectState()) {
      RestoreObjRotation();
      AdjustHook();
    } else {
      object.defined = 0;
      lost = true;
    }
  }
  if (!KeepHeldCanvas()) {
    // The canvas stays on the screen; without its file the panel cannot
    // show the object view and give the canvas back.
    RestorePanels();
    MouseOn();
    MessagePanel("ERROR WRITING", "IMAGE BUFFER");
    return;
  }
  DisplayObject(1);
  if (lost) MessagePanel("ERROR READING", "OBJECT BUFFER");
  PanelHandler(ObjectPanel);
  MouseOff();
  ClearPanels();
  if (!ShowHeldCanvas()) {
    std::memset(pc::vram, 0, pc::kScreenBytes);
    RestorePanels();
    MouseOn();
    MessagePanel("ERROR READING", "IMAGE BUFFER");
    return;
  }
  RestorePanels();
  MouseOn();
}

int16_t ObjectLoadedVerify() {
  if (object.defined) return 1;
  MessagePanel("OBJECT", "NOT DEFINED");
  return 0;
}

void DisplayObject(int flag) {
  if (flag == 0) {
    MouseOff();
    ClearPanels();
  }
  std::memset(pc::vram, 0, pc::kScreenBytes);
  if (object.defined) putimage(0, 0, ObjectPicture(), COPY_PUT);
  RestorePanels();
  MouseOn();
}

void DisplayCoords(int x, int y, int colour) {
  char text[32];
  std::snprintf(text, sizeof text, "X %3.3d  Y %3.3d", x, y);
  pstr(kCoordsTop, kCoordsLeft, text, colour);
}

// ---- GET, PUT, UNDO, VIEW, SET HOOK -------------------------------------------------

void GetObjRoutine() {
  if (!ClearToHeldCanvas()) return;
  MouseOn();
  FlushMouse();
  // image_buffer holds the canvas as a bitmap: its pixels repair the
  // crosshair, then the whole block holds the rectangle's clean copy.
  const std::span<uint8_t> block(image_buffer, kScreenImageBytes);
  SelectedRect rect;
  bool written = true;
  if (SelectRectangle(block.subspan(kImageHeaderBytes, pc::kScreenBytes), block,
                      rect)) {
    const size_t bytes = kImageHeaderBytes +
                         static_cast<size_t>(RecordWidth(block)) *
                             static_cast<size_t>(RecordHeight(block));
    std::memcpy(object_buffer.get(), block.data(), bytes);
    written = TakeNewObject(rect.left, rect.top);
  }
  MouseOff();
  DisplayObject(1);
  if (!written) MessagePanel("ERROR WRITING", "OBJECT BUFFER");
}

void PutObjRoutine() {
  if (!object.defined) return;
  if (!ClearToHeldCanvas()) return;
  // restore_buffer holds the canvas under the moving object; the undo
  // image waits in the hold file meanwhile. Without it the undo image would
  // be lost, so no PUT.
  if (WriteBuffer(restore_buffer.get(), 1) != kWorkOk) {
    DisplayObject(1);
    MessagePanel("ERROR WRITING", "HOLD BUFFER");
    return;
  }
  const std::span<const uint8_t> picture = ObjectPicture();
  const int w = ShownWidth(), h = ShownHeight();
  const int colour = TextColors[0];
  KeepCoordsBox();
  FourWayCursor();
  int x = object.hook_x, y = object.hook_y;
  SetMouseLoc(2 * x, y);
  Under under = KeepUnder(x, y, w, h);
  putimg(x, y, picture);
  DisplayCoords(x, y, colour);
  MouseOn();

  ClickAfterRelease click;
  bool dropped = false;
  for (;;) {
    FlashFrame();
    // Keys do nothing here.
    if (pc::key_waiting()) GetKey();
    int mx = 0, my = 0;
    const int buttons = MouseStat(mx, my);
    dropped = click.Done(buttons);
    const bool ending = dropped || buttons == kRightButton;
    if (mx / 2 != x || my != y) {
      MouseOff();
      PutBack(under);
      PutCoordsBoxBack();
      x = mx / 2;
      y = my;
      under = KeepUnder(x, y, w, h);
      KeepCoordsBox();
      putimg(x, y, picture);
      if (!ending) DisplayCoords(x, y, colour);
      MouseOn();
    }
    if (ending) break;
  }

  MouseOff();
  PutCoordsBoxBack();
  PutBack(under);
  bool kept = true;
  if (dropped) {
    // The canvas before this PUT is the undo image from now on.
    getimage(0, 0, kMaxX, kMaxY, restore_buffer.get());
    putimg(x, y, picture);
    kept = KeepHeldCanvas();
    frame_modified = 1;
  } else if (ReadBuffer(restore_buffer.get(), 1) != kWorkOk) {
    // The old undo image is gone; one of the canvas itself at least
    // changes nothing when used.
    getimage(0, 0, kMaxX, kMaxY, restore_buffer.get());
  }
  MouseOn();
  FlushMouse();
  MouseOff();
  DisplayObject(1);
  if (!kept) MessagePanel("ERROR WRITING", "IMAGE BUFFER");
}

void UndoObjRoutine() {
  MouseOff();
  ClearPanels();
  const bool swapped = SwapToOtherState();
  DisplayObject(1);
  if (!swapped) MessagePanel("ERROR READING", "OBJECT BUFFER");
}

void ViewObjRoutine() {
  MouseOff();
  ClearPanels();
  MouseOn();
  int x = 0, y = 0;
  WaitForButtonOrKey(x, y);
  FlushMouse();
  MouseOff();
  RestorePanels();
  MouseOn();
}

void SetHookRoutine() {
  MouseOff();
  ClearPanels();
  MouseOn();
  int x = 0, y = 0;
  // A key leaves the hook where it was.
  const int buttons = WaitForButtonOrKey(x, y);
  FlushMouse();
  if (buttons == kLeftButton) {
    // The object view shows the object at (0, 0): the point clicked is the
    // hook's place in the picture as shown.
    HookX = static_cast<int16_t>(x);
    HookY = static_cast<int16_t>(y);
    // Factors that give this very point back whenever the hook is
    // adjusted to the same size.
    auto factor = [](int at, int size) {
      float f = static_cast<float>(at) / static_cast<float>(size);
      while (std::trunc(static_cast<float>(size) * f) < static_cast<float>(at))
        f = std::nextafter(f, 2.0f * f + 1.0f);
      return f;
    };
    ObjXFact = factor(HookX, ShownWidth());
    ObjYFact = factor(HookY, ShownHeight());
  }
  MouseOff();
  RestorePanels();
  MouseOn();
}

// ---- SHOOT, "<" and ">" --------------------------------------------------------------

void ObjShootRoutine() {
  if (!frame_modified && MessagePanel("FRAME HAS NOT", "BEEN MODIFIED") != 1)
    return;
  if (!ClearToHeldCanvas()) return;
  // A shot that fails leaves the flic whole (the frame store's rule) and
  // the canvas unshot in its file.
  bool kept = true;
  if (ShootIt()) kept = KeepHeldCanvas();
  DisplayObject(1);
  SetTimer(flash_interval);
  if (!kept) MessagePanel("ERROR WRITING", "IMAGE BUFFER");
}

void ObjPrevRoutine() { StepFrom(PrevRoutine); }
void ObjNextRoutine() { StepFrom(NextRoutine); }

void ObjSetRoutine() { object.put_mode = kPutOvr; }
void ObjUndRoutine() { object.put_mode = kPutUnd; }
void ObjOrRoutine() { object.put_mode = kPutOr; }
void ObjXorRoutine() { object.put_mode = kPutXor; }
void ObjAndRoutine() { object.put_mode = kPutAnd; }

// ---- Reshaping ------------------------------------------------------------------------

void SqueezeObjRoutine() { DoObjectManipulation(Reshape::squeeze); }
void SquashObjRoutine() { DoObjectManipulation(Reshape::squash); }
void XStretchObjRoutine() { DoObjectManipulation(Reshape::xstretch); }
void YStretchObjRoutine() { DoObjectManipulation(Reshape::ystretch); }
void ExpandObjRoutine() { DoObjectManipulation(Reshape::expand); }

void ShrinkObjRoutine() {
  // Nothing smaller than a pixel: the object stays as it is.
  if (object.width <= 1 || object.height <= 1) return;
  DoObjectManipulation(Reshape::shrink);
}

void HFlipObjRoutine() { FlipObject(true, false); }
void VFlipObjRoutine() { FlipObject(false, true); }

void RotateObjRoutine() {
  if (object.rotate_step % 360 == 0) return;
  MouseOff();
  ClearPanels();
  const ObjectRecord kept = object;
  // Always from the unrotated picture and the total angle.
  if (!LoadObjectState()) {
    ChangeFailed(kept);
    return;
  }
  object.angle = static_cast<int16_t>((object.angle + object.rotate_step) % 360);
  FinishChange();
}

void RestoreObjRoutine() {
  MouseOff();
  ClearPanels();
  const ObjectRecord kept = object;
  object.angle = 0;
  object.width = object.base_width;
  object.height = object.base_height;
  if (!ShapeFromBase(hflipped != 0, vflipped != 0)) {
    ChangeFailed(kept);
    return;
  }
  FinishChange();
}

void SetShrinkObjRoutine() { SliderValue(object.shrink_pct, 1, kShrinkValue); }
void SetExpandObjRoutine() { SliderValue(object.expand_pct, 1, kExpandValue); }
void SetRotateObjRoutine() {
  SliderValue(object.rotate_step, kRotateUnit, kRotateValue);
}

void ObjectReset() {
  ResetObjectState();
  SetSliderVal(ShrinkSlider, object.shrink_pct);
  SetSliderVal(ExpandSlider, object.expand_pct);
  SetSliderVal(RotateSlider, object.rotate_step / kRotateUnit);
  obj_ovr = 1;
  obj_und = obj_or = obj_xor = obj_and = 0;
  MultiReset();
}
