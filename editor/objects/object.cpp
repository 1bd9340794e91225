// The object's state, its files, its placement and its reshaping.
#include "editor/objects/object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/image/transforms.h"
#include "editor/palette/forward.h"
#include "platform/graphics.h"
#include "platform/machine.h"

ObjectRecord object;
uint8_t vflipped = 0, hflipped = 0;
float ObjXFact = 0.5f, ObjYFact = 0.5f;
int16_t HookX = 0, HookY = 0;

namespace {

// The flips of the base picture that belong to the state in each state
// file: UNDO across a flip must flip the base picture back, or the next
// reshaping would bring the flip back.
struct Flips {
  uint8_t h = 0, v = 0;
};
std::array<Flips, 2> state_flips{};

// Scratch of the reshaping: the base picture while it is resized, the
// turned picture while it is rotated. A block of its own, since the
// shared ones hold the undo image (restore_buffer) and, during a path run,
// the frame being rebuilt (work_frame).
std::span<uint8_t> Scratch() {
  static std::vector<uint8_t> block(kScreenImageAlloc);
  return block;
}

void SetHeader(std::span<uint8_t> record, int w, int h) {
  record[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  record[1] = static_cast<uint8_t>((w - 1) >> 8);
  record[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  record[3] = static_cast<uint8_t>((h - 1) >> 8);
}

std::span<uint8_t> Pixels(std::span<uint8_t> record) {
  return record.subspan(kImageHeaderBytes);
}

bool FitsScreen(int w, int h) {
  return w >= 1 && h >= 1 && w <= kObjectMaxWidth && h <= kObjectMaxHeight;
}

// The base picture is stored with a record of its own size, unrotated.
int WriteBase(std::span<const uint8_t> picture) {
  ObjectRecord base = object;
  base.defined = 1;
  base.angle = 0;
  base.width = base.base_width = static_cast<int16_t>(RecordWidth(picture));
  base.height = base.base_height = static_cast<int16_t>(RecordHeight(picture));
  return WriteObjectBuffer(MakeStateRecord(base), picture);
}

// The base picture into `picture`; false when it cannot be read or is not
// a picture the screen holds.
bool ReadBase(std::span<uint8_t> picture) {
  StateRecord record{};
  if (ReadObjectBuffer(record, picture) != kWorkOk) return false;
  return FitsScreen(RecordWidth(picture), RecordHeight(picture));
}

// Flips the base picture, read into `picture`, and stores it so.
bool FlipBase(std::span<uint8_t> picture, bool hflip, bool vflip) {
  if (hflip && !HFlip(picture)) return false;
  if (vflip && !VFlip(picture)) return false;
  if (WriteBase(picture) != kWorkOk) {
    // The stored base is as it was: so are the flags.
    return false;
  }
  if (hflip) hflipped = static_cast<uint8_t>(1 - hflipped);
  if (vflip) vflipped = static_cast<uint8_t>(1 - vflipped);
  return true;
}

int16_t Limited(double value, int low, int high) {
  return static_cast<int16_t>(std::clamp(static_cast<int>(value), low, high));
}

// The percentage as a factor, formed in single precision.
float Percent(int pct) { return static_cast<float>(pct) / 100.0f; }

void Turn(int angle) {
  const std::span<uint8_t> picture = ObjectPicture();
  int16_t w = object.width, h = object.height;
  if (w != ShownWidth() || h != ShownHeight()) return;
  const std::span<uint8_t> turned = Pixels(Scratch());
  if (!RotateImage(Pixels(picture), turned, w, h, angle)) return;
  SetHeader(picture, w, h);
  std::memcpy(Pixels(picture).data(), turned.data(),
              static_cast<size_t>(w) * static_cast<size_t>(h));
}

}  // namespace

StateRecord MakeStateRecord(const ObjectRecord& state) {
  const int16_t words[6] = {state.defined,    state.angle,
                            state.width,      state.height,
                            state.base_width, state.base_height};
  StateRecord record{};
  for (int i = 0; i < 6; ++i) {
    const auto word = static_cast<uint16_t>(words[i]);
    record[2 * i] = static_cast<uint8_t>(word & 0xFF);
    record[2 * i + 1] = static_cast<uint8_t>(word >> 8);
  }
  return record;
}

void TakeStateRecord(std::span<const uint8_t, kObjectRecordBytes> record,
                     ObjectRecord& state) {
  int16_t* words[6] = {&state.defined,    &state.angle,
                       &state.width,      &state.height,
                       &state.base_width, &state.base_height};
  for (int i = 0; i < 6; ++i)
    *words[i] = static_cast<int16_t>(record[2 * i] | record[2 * i + 1] << 8);
}

std::span<uint8_t> ObjectPicture() {
  return {object_buffer.get(), kScreenImageAlloc};
}

int ShownWidth() { return RecordWidth(ObjectPicture()); }
int ShownHeight() { return RecordHeight(ObjectPicture()); }

// ---- Hook and placement ----------------------------------------------------------

void AdjustHook() {
  const float x = static_cast<float>(ShownWidth()) * ObjXFact;
  const float y = static_cast<float>(ShownHeight()) * ObjYFact;
  HookX = static_cast<int16_t>(std::min(319.0f, std::max(0.0f, std::trunc(x))));
  HookY = static_cast<int16_t>(std::min(199.0f, std::max(0.0f, std::trunc(y))));
}

uint8_t WritePixel(int mode, uint8_t s, uint8_t d) {
  if (mode == kPutUnd) return d != 0 ? d : s;
  // A canvas pixel in a forward colour stays in front of the object.
  if (d != 0 && IsForward(d)) return d;
  switch (mode) {
    case kPutOr:
      return static_cast<uint8_t>(d | s);
    case kPutAnd:
      return static_cast<uint8_t>(d & s);
    case kPutXor:
      return static_cast<uint8_t>(d ^ s);
    default:
      return s;
  }
}

namespace {

template <int mode>
uint8_t Combine(uint8_t s, uint8_t d) {
  return WritePixel(mode, s, d);
}

constexpr std::array<PixelCombine, 5> kWriteModes = {
    Combine<kPutOvr>, Combine<kPutOr>, Combine<kPutAnd>, Combine<kPutXor>,
    Combine<kPutUnd>};

}  // namespace

void putimg(int x, int y, std::span<const uint8_t> record) {
  const int mode = object.put_mode >= 0 && object.put_mode < 5
                       ? static_cast<int>(object.put_mode)
                       : static_cast<int>(kPutOvr);
  LayRecord(CanvasPixels(pc::vram, kCanvasPixels), record, x, y, HookX, HookY,
            kWriteModes[static_cast<size_t>(mode)]);
}

// ---- The object's files ------------------------------------------------------------

bool TakeNewObject(int left, int top) {
  const int w = ShownWidth(), h = ShownHeight();
  object.defined = 1;
  object.angle = 0;
  object.width = object.base_width = static_cast<int16_t>(w);
  object.height = object.base_height = static_cast<int16_t>(h);
  vflipped = hflipped = 0;
  state_flips = {};
  ObjXFact = ObjYFact = 0.5f;
  AdjustHook();
  object.hook_x = static_cast<int16_t>(left + HookX);
  object.hook_y = static_cast<int16_t>(top + HookY);
  // Both state files hold the new object: UNDO cannot go back past it.
  const StateRecord record = MakeStateRecord(object);
  bool written = WriteBase(ObjectPicture()) == kWorkOk;
  for (std::FILE* file : OrigObjFiles)
    written = WriteObject(record, ObjectPicture(), file) == kWorkOk && written;
  return written;
}

bool LoadObjectState() {
  // Read aside first: a short file must leave the object as it is.
  const std::span<uint8_t> block = Scratch();
  StateRecord record{};
  if (ReadObject(record, block, OrigObjFile) != kWorkOk) return false;
  ObjectRecord state = object;
  TakeStateRecord(record, state);
  const int w = RecordWidth(block), h = RecordHeight(block);
  if (!FitsScreen(w, h) || state.width != w || state.height != h) return false;
  std::memcpy(ObjectPicture().data(), block.data(),
              kImageHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h));
  object = state;
  return true;
}

bool RecordObjectState() {
  const int other = 1 - orig_obj_index;
  if (WriteObject(MakeStateRecord(object), ObjectPicture(),
                  OrigObjFiles[static_cast<size_t>(other)]) != kWorkOk)
    return false;
  state_flips[static_cast<size_t>(other)] = {hflipped, vflipped};
  SwapObjFileBuffers();
  return true;
}

bool SwapToOtherState() {
  SwapObjFileBuffers();
  if (!LoadObjectState()) {
    // object_buffer is untouched: still the current state as shown.
    SwapObjFileBuffers();
    return false;
  }
  const Flips want = state_flips[static_cast<size_t>(orig_obj_index)];
  const bool hflip = want.h != hflipped, vflip = want.v != vflipped;
  if (hflip || vflip) {
    const std::span<uint8_t> base = Scratch();
    if (!ReadBase(base) || !FlipBase(base, hflip, vflip)) {
      // The state before stays current, as it was shown.
      SwapObjFileBuffers();
      if (LoadObjectState()) {
        RestoreObjRotation();
        AdjustHook();
      }
      return false;
    }
  }
  RestoreObjRotation();
  AdjustHook();
  return true;
}

// ---- Reshaping -------------------------------------------------------------------------

void SqueezeIt() {
  if (object.width <= 1 || object.shrink_pct == 100) return;
  object.width = Limited(object.width * Percent(object.shrink_pct), 1,
                         kObjectMaxWidth);
}

void SquashIt() {
  if (object.height <= 1 || object.shrink_pct == 100) return;
  object.height = Limited(object.height * Percent(object.shrink_pct), 1,
                          kObjectMaxHeight);
}

void XStrObjRoutine() {
  if (object.width >= kObjectMaxWidth) return;
  object.width = Limited(object.width * Percent(object.expand_pct + 100), 1,
                         kObjectMaxWidth);
}

void YStrObjRoutine() {
  if (object.height >= kObjectMaxHeight) return;
  object.height = Limited(object.height * Percent(object.expand_pct + 100), 1,
                          kObjectMaxHeight);
}

void ApplySizeSteps(Reshape kind) {
  switch (kind) {
    case Reshape::squeeze:
      SqueezeIt();
      YStrObjRoutine();
      break;
    case Reshape::squash:
      SquashIt();
      XStrObjRoutine();
      break;
    case Reshape::xstretch:
      XStrObjRoutine();
      break;
    case Reshape::ystretch:
      YStrObjRoutine();
      break;
    case Reshape::shrink:
      if (object.width <= 1 || object.height <= 1) break;
      SqueezeIt();
      SquashIt();
      break;
    case Reshape::expand:
      XStrObjRoutine();
      YStrObjRoutine();
      break;
    case Reshape::normal:
      break;
  }
}

bool ShapeFromBase(bool hflip, bool vflip) {
  const std::span<uint8_t> base = Scratch();
  if (!ReadBase(base)) return false;
  if ((hflip || vflip) && !FlipBase(base, hflip, vflip)) return false;
  const int bw = RecordWidth(base), bh = RecordHeight(base);
  const int w = std::clamp<int>(object.width, 1, kObjectMaxWidth);
  const int h = std::clamp<int>(object.height, 1, kObjectMaxHeight);
  const std::span<uint8_t> picture = ObjectPicture();
  // The base's pixels serve as the resampler's scratch.
  if (!SizeImage(Pixels(base), Pixels(picture), bw, bh, bw, w, h, w))
    return false;
  SetHeader(picture, w, h);
  object.width = static_cast<int16_t>(w);
  object.height = static_cast<int16_t>(h);
  object.base_width = static_cast<int16_t>(bw);
  object.base_height = static_cast<int16_t>(bh);
  return true;
}

// Turned whenever the angle asks for it, whatever the ROTATE slider says
// now: the picture shown always matches the object's angle.
void RestoreObjRotation() {
  if (object.angle % 360 == 0) return;
  Turn(object.angle);
}

void PathRotate() {
  object.angle = static_cast<int16_t>((object.angle + object.rotate_step) % 360);
  RestoreObjRotation();
}

void ResetObjectState() {
  object = ObjectRecord{};
  vflipped = hflipped = 0;
  state_flips = {};
  ObjXFact = ObjYFact = 0.5f;
  HookX = HookY = 0;
}
