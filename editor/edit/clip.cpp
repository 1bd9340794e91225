// Cut, copy and paste.
#include "editor/edit/clip.h"

#include <algorithm>
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/flash.h"
#include "editor/core/keys.h"
#include "editor/core/mouse.h"
#include "editor/core/selection.h"
#include "editor/core/workfiles.h"
#include "editor/image/transforms.h"
#include "editor/panels/message.h"
#include "editor/panels/panel.h"
#include "platform/graphics.h"
#include "platform/machine.h"

uint8_t bufferloaded = 0;
int16_t PasteXPos = 0, PasteYPos = 0;
int16_t XHandle = 0, YHandle = 0;

namespace {

constexpr int kMaxX = pc::kScreenWidth - 1;
constexpr int kMaxY = pc::kScreenHeight - 1;

// The clip lives in object_buffer while it is made and while it is pasted.
std::span<uint8_t> ClipBlock() {
  return {object_buffer.get(), kScreenImageAlloc};
}

std::span<const uint8_t> CleanScreen() {
  return {image_buffer + kImageHeaderBytes, static_cast<size_t>(pc::kScreenBytes)};
}

void TakeScreen(uint8_t* bitmap) { getimage(0, 0, kMaxX, kMaxY, bitmap); }

// The canvas under a clip of w x h with its handle at (x, y), kept in
// restore_buffer while the clip floats; exactly the screen part the clip
// covers.
struct Under {
  int left = 0, top = 0;
};

Under KeepUnder(int x, int y, int w, int h) {
  const int left = std::max(0, x - XHandle), top = std::max(0, y - YHandle);
  const int right = std::min(kMaxX, x - XHandle + w - 1);
  const int bottom = std::min(kMaxY, y - YHandle + h - 1);
  getimage(left, top, right, bottom, restore_buffer.get());
  return {left, top};
}

void PutBack(const Under& under) {
  putimage(under.left, under.top, restore_buffer.get(), COPY_PUT);
}

}  // namespace

int ClipIt(int cut) {
  MouseOff();
  ClearPanels();
  TakeScreen(image_buffer);
  MouseOn();
  FlushMouse();

  int result = 0;
  SelectedRect rect;
  const std::span<uint8_t> clip = ClipBlock();
  if (SelectRectangle(CleanScreen(), clip, rect)) {
    MouseOff();
    const int w = RecordWidth(clip), h = RecordHeight(clip);
    PasteXPos = static_cast<int16_t>(rect.left + (w - 1) / 2);
    PasteYPos = static_cast<int16_t>(rect.top + (h - 1) / 2);
    if (cut) {
      // The screen before the cut becomes the undo image; the clip laid
      // over itself in exclusive or leaves index 0.
      std::memcpy(restore_buffer.get(), image_buffer, kScreenImageBytes);
      putimage(rect.left, rect.top, clip.data(), XOR_PUT);
      frame_modified = 1;
    }
    if (WritePasteBuffer(clip) == 0)
      bufferloaded = 1;
    else
      result = 1;
    MouseOn();
  }
  MouseOff();
  RestorePanels();
  MouseOn();
  return result;
}

void CutRoutine() {
  if (ClipIt(1) == 1) MessagePanel("ERROR CREATING", "PASTE BUFFER");
}

void CopyRoutine() {
  if (ClipIt(0) == 1) MessagePanel("ERROR CREATING", "PASTE BUFFER");
}

int16_t PastePresent() {
  if (bufferloaded == 0) MessagePanel("PASTE BUFFER", "NOT DEFINED");
  return bufferloaded;
}

void PutIt(int x, int y, std::span<const uint8_t> record) {
  LayRecord(CanvasPixels(pc::vram, kCanvasPixels), record, x, y, XHandle,
            YHandle, PictureWins);
}

void PasteRoutine() {
  const std::span<uint8_t> clip = ClipBlock();
  if (ReadPasteBuffer(clip) != 0) {
    MessagePanel("ERROR READING", "PASTE BUFFER");
    return;
  }
  const int w = RecordWidth(clip), h = RecordHeight(clip);
  XHandle = static_cast<int16_t>((w - 1) / 2);
  YHandle = static_cast<int16_t>((h - 1) / 2);

  MouseOff();
  ClearPanels();
  // restore_buffer holds the canvas under the floating clip meanwhile; the
  // undo image waits in the hold file. Without it the undo image would be
  // lost, so no paste.
  if (WriteBuffer(restore_buffer.get(), 1) != kWorkOk) {
    RestorePanels();
    MouseOn();
    MessagePanel("ERROR WRITING", "HOLD BUFFER");
    return;
  }
  FourWayCursor();
  int x = PasteXPos, y = PasteYPos;
  SetMouseLoc(2 * x, y);
  Under under = KeepUnder(x, y, w, h);
  PutIt(x, y, clip);
  MouseOn();

  ClickAfterRelease click;
  bool dropped = false;
  int key = 0;
  for (;;) {
    FlashFrame();
    if (pc::key_waiting()) key = GetKey();
    int mx = 0, my = 0;
    const int buttons = MouseStat(mx, my);
    dropped = click.Done(buttons);
    if (mx / 2 != x || my != y) {
      MouseOff();
      PutBack(under);
      x = mx / 2;
      y = my;
      under = KeepUnder(x, y, w, h);
      PutIt(x, y, clip);
      MouseOn();
    }
    if (dropped || buttons == kRightButton || key == pc::kKeyEscape) break;
  }

  MouseOff();
  PutBack(under);
  if (dropped) {
    // The screen is the canvas before the paste again: that is the new
    // undo image.
    TakeScreen(restore_buffer.get());
    PutIt(x, y, clip);
    frame_modified = 1;
  } else if (ReadBuffer(restore_buffer.get(), 1) != kWorkOk) {
    // The old undo image is gone; an undo image of the canvas itself at
    // least changes nothing when used.
    TakeScreen(restore_buffer.get());
  }
  MouseOn();
  FlushMouse();
  MouseOff();
  RestorePanels();
  MouseOn();
}

void ResetPasteBuffer() { bufferloaded = 0; }
