// Reading a frame from the file and applying it.
#include "flic/flic.h"

int fli_read_display_frame(FileHandle handle, MemScreen& screen,
                           bool to_display) {
  FrameHeader frame;
  if (dos_rw(handle, &frame, kFrameHeaderBytes, RwDirection::read) !=
      kFrameHeaderBytes)
    return kFliShortRead;
  if (frame.magic != kFrameMagic) return kFliBadFrame;
  if (frame.size == kFrameHeaderBytes) return kFliOk;
  // A body lives in one block of a 16-bit length; a size below the header
  // or a body past 65535 bytes is refused before anything is read.
  if (frame.size < kFrameHeaderBytes || frame.size - kFrameHeaderBytes > 0xFFFF)
    return kFliShortRead;
  const uint32_t length = frame.size - kFrameHeaderBytes;
  auto body = aa_malloc(length);
  // Nothing is applied until the whole body is in.
  if (dos_rw(handle, body.get(), length, RwDirection::read) != length)
    return kFliShortRead;
  fli_uncomp(screen, frame, {body.get(), length}, to_display);
  return kFliOk;
}

int fli_next_frame(FileHandle handle) {
  return fli_read_display_frame(handle, aa_screen, true);
}
