#pragma once
// The object: a picture cut from the canvas (GET) or loaded from a file,
// reshaped, placed on frames in one of five write modes, and moved along
// paths. What it looks like as shown and placed (resized, flipped,
// rotated) is in object_buffer (core/canvas.h) while the object panel or a
// path run has it; object_buffer is borrowed by others in between, so the
// object itself lives in the work files (core/workfiles.h):
//   "objfile.001"  the base picture, as captured or loaded (flips apart),
//                  from which every reshaping starts afresh, so repeated
//                  steps never wear the picture down;
//   "orgobj.001"/"orgobj.002"  the current and the previous state (the
//                  record below and the resized, flipped, unrotated
//                  picture): UNDO is one swap away.
// The routines here touch neither the screen's panels nor the undo image,
// image_buffer or work_frame: they serve the object panel and the path
// animation alike.

#include <array>
#include <cstdint>
#include <span>

#include "editor/core/workfiles.h"

// Write modes of PUT and of path frames.
enum PutMode : int16_t {
  kPutOvr = 0,
  kPutOr = 1,
  kPutAnd = 2,
  kPutXor = 3,
  kPutUnd = 4,
};

struct ObjectRecord {
  // The first six words are the state record of the files.
  int16_t defined = 0;  // 1 once an object exists
  int16_t angle = 0;    // total rotation in degrees, 0-359
  int16_t width = 0, height = 0;  // size before rotation
  int16_t base_width = 0, base_height = 0;  // size of the base picture
  int16_t shrink_pct = 50;   // SHRINK TO, 0-100
  int16_t expand_pct = 50;   // EXPAND BY, 0-100
  int16_t rotate_step = 0;   // degrees a ROTATE adds, 0-360 in fives
  int16_t put_mode = kPutOvr;
  int16_t hook_x = 0, hook_y = 0;  // screen point where PUT starts
};
extern ObjectRecord object;

// The stored base picture has been flipped since it was captured or
// loaded (RESTORE flips it back).
extern uint8_t vflipped, hflipped;
// The hook as a fraction of the shown picture's width and height, and its
// offset from the picture's top-left corner (AdjustHook).
extern float ObjXFact, ObjYFact;
extern int16_t HookX, HookY;

// Object sizes are held within the screen.
constexpr int kObjectMaxWidth = 320;
constexpr int kObjectMaxHeight = 200;

using StateRecord = std::array<uint8_t, kObjectRecordBytes>;
// The six state words, little-endian.
StateRecord MakeStateRecord(const ObjectRecord& state);
void TakeStateRecord(std::span<const uint8_t, kObjectRecordBytes> record,
                     ObjectRecord& state);

// object_buffer as a whole: a bitmap of up to the full screen.
std::span<uint8_t> ObjectPicture();
// Size of the picture in object_buffer as shown (its header).
int ShownWidth();
int ShownHeight();

// ---- Hook and placement ------------------------------------------------------

// HookX, HookY from the factors and the shown size, held to the screen.
void AdjustHook();
// The pixel a write mode gives for object pixel s (not 0) over canvas
// pixel d: canvas pixels in a forward colour stay in front (UND keeps
// every non-zero one).
uint8_t WritePixel(int mode, uint8_t s, uint8_t d);
// Draws `record` into display memory with its hook (HookX, HookY) at
// (x, y) in object.put_mode; index 0 of the object is transparent, and the
// picture is cut off at the screen's edges.
void putimg(int x, int y, std::span<const uint8_t> record);

// ---- The object's files --------------------------------------------------------

// A new object from the picture now in object_buffer (GET, LOAD): fresh
// state at the picture's size, hook in the middle with the picture's
// top-left corner at (left, top); the picture becomes the base and both
// states. False when a work file could not be written (the object stands
// in memory all the same).
[[nodiscard]] bool TakeNewObject(int left, int top);
// The current state from its file into object (six words) and
// object_buffer (unrotated). False, with both unchanged, when it cannot be
// read.
[[nodiscard]] bool LoadObjectState();
// Writes object and object_buffer (unrotated) as the new state into the
// other state file and makes it current. False when it cannot be written:
// the current state is then kept.
[[nodiscard]] bool RecordObjectState();
// UNDO: the other state becomes current and is loaded as shown (turned,
// hook adjusted), and the base picture takes back the flips of that
// state. False when it cannot be read: the current state stays, as shown.
[[nodiscard]] bool SwapToOtherState();

// ---- Reshaping -------------------------------------------------------------------

// The ways the object is reshaped; the numbers are the object panel's and
// the path options'.
enum class Reshape : int {
  squeeze = 0,   // narrower (SHRINK TO), then taller (EXPAND BY)
  squash = 1,    // lower, then wider
  xstretch = 2,  // wider
  ystretch = 3,  // taller
  shrink = 4,    // narrower and lower; not once a side is 1
  expand = 5,    // wider and taller
  normal = 6,    // unchanged
};

// The size steps on object.width or object.height, by the sliders'
// percentages, each held to 1 ... 320 x 200.
void SqueezeIt();
void SquashIt();
void XStrObjRoutine();
void YStrObjRoutine();
// The steps of one kind of reshaping.
void ApplySizeSteps(Reshape kind);

// object_buffer := the base picture resized to width x height, unrotated.
// With hflip or vflip the base picture is flipped first and stored so
// (hflipped, vflipped change with it). False, with object_buffer and the
// files unchanged, when the base picture cannot be read or written.
[[nodiscard]] bool ShapeFromBase(bool hflip = false, bool vflip = false);
// Turns the unrotated picture in object_buffer (width x height) by angle;
// nothing at an angle of 0.
void RestoreObjRotation();
// angle += rotate_step (mod 360), then turns the picture.
void PathRotate();

// Back to the defaults of start-up and RESET ALL (the panel's controls are
// the panel's business).
void ResetObjectState();
