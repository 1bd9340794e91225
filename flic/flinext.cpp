// Reading a frame from the file and applying it.
#include "flic/flic.h"

int fli_read_display_frame(FileHandle handle, MemScreen& screen,
                           bool to_display) {
  FrameHeader frame;
  if (dos_rw(handle, &frame, kFrameHeaderBytes, RwDirection::read) !=
      kFrameHeaderBytes)
    return kFliShortRead;
  if (frame.magic != kFrameMagic) return kFliBadFrame;
  // Refused before anything is read.
  if (!fli_frame_size_ok(frame.size)) return kFliShortRead;
  if (frame.size == kFrameHeaderBytes) return kFliOk;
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
