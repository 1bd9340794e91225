#pragma once
// The canvas and its buffers: the frame being composed, the last frame
// shot, and the three full-screen blocks every subsystem borrows. They are
// made once by SetUpCanvas (start-up, tests, benchmarks and fuzz targets
// alike) and live until Cleanup releases them.

#include <cstdint>
#include <memory>

#include "flic/flic.h"

// Size of the whole screen as a getimage bitmap, and as allocated
// (imagesize of the whole screen).
constexpr uint32_t kScreenImageBytes = 64004;
constexpr uint32_t kScreenImageAlloc = 64006;

extern MemScreenPtr work_frame;  // spare picture; its pixels are image_buffer
extern MemScreenPtr last_frame;  // stored picture of the current frame
// The pixels of work_frame, also a scratch bitmap: kScreenImageBytes (and
// more) are there from this address.
extern uint8_t* image_buffer;
// The undo image: the whole screen as a bitmap as it was before the last
// change (see core/undo.h).
extern std::unique_ptr<uint8_t[]> restore_buffer;
// The snapshot taken before each drawing gesture; the object's picture.
extern std::unique_ptr<uint8_t[]> object_buffer;

// The canvas changed since the frame was shot or loaded.
extern uint8_t frame_modified;

// Makes all five, every byte 0; last_frame takes aa_colors as its palette.
// Made again when called again.
void SetUpCanvas();
void ReleaseCanvas();
