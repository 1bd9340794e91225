// Reading an FLC frame from the file and applying its chunks.
#include <algorithm>
#include <cstring>

#include "flic/flc.h"

namespace {

// Loads the whole palette, narrowed to the registers' six bits.
void load_registers(const uint8_t* colors) {
  uint8_t registers[kPaletteBytes];
  for (int i = 0; i < kPaletteBytes; ++i) registers[i] = flc_narrow(colors[i]);
  aa_set_colors(0, 256, registers);
}

}  // namespace

void flc_uncomp(FlcScreen& screen, const FrameHeader& frame,
                std::span<const uint8_t> body, bool to_display) {
  if (to_display) aa_wait_vblank();
  const size_t pixels = static_cast<size_t>(screen.width) * screen.height;
  size_t at = 0;
  for (unsigned i = 0; i < frame.chunk_count; ++i) {
    if (body.size() - at < kChunkHeaderBytes) return;
    ChunkHeader chunk;
    std::memcpy(&chunk, body.data() + at, kChunkHeaderBytes);
    // Chunks of an FLC may pass 64 KiB: the whole size counts. One too
    // small to hold its own header would never move on.
    if (chunk.size < kChunkHeaderBytes) return;
    const size_t size = std::min<size_t>(chunk.size, body.size() - at);
    const std::span<const uint8_t> data =
        body.subspan(at + kChunkHeaderBytes, size - kChunkHeaderBytes);
    switch (chunk.type) {
      case kChunkColor256:
      case kChunkColor:
        fii_flc_colors(data, screen.colors, chunk.type == kChunkColor);
        if (to_display) load_registers(screen.colors);
        break;
      case kChunkWordDelta:
        fii_unss2(data, screen);
        break;
      case kChunkLineDelta:
        fii_flc_unlccomp(data, screen);
        break;
      case kChunkBlack:
        std::memset(screen.pixels, 0, pixels);
        break;
      case kChunkByteRun:
        fii_flc_unbrun(data, screen);
        break;
      case kChunkCopy:
        std::memcpy(screen.pixels, data.data(), std::min(pixels, data.size()));
        break;
      default:
        break;  // postage stamps and anything unknown are stepped over
    }
    at += size;
  }
}

int flc_read_frame(FileHandle handle, FlcScreen& screen, bool to_display) {
  for (;;) {
    FrameHeader frame;
    if (dos_rw(handle, &frame, kFrameHeaderBytes, RwDirection::read) !=
        kFrameHeaderBytes)
      return kFliShortRead;
    if (frame.magic != kFrameMagic && frame.magic != kPrefixMagic)
      return kFliBadFrame;
    if (frame.size < kFrameHeaderBytes) return kFliShortRead;
    const uint32_t length = frame.size - kFrameHeaderBytes;
    if (frame.magic == kPrefixMagic) {
      if (dos_seek(handle, static_cast<int32_t>(length), 1) < 0)
        return kFliSeekFailed;
      continue;
    }
    if (length == 0) return kFliOk;
    // A size beyond what the picture can need, or beyond the end of the
    // file, is refused before any memory is taken for it.
    const int32_t here = dos_tell(handle);
    const int32_t end = dos_seek(handle, 0, 2);
    if (here < 0 || end < 0 || dos_seek(handle, here, 0) != here)
      return kFliSeekFailed;
    if (length > flc_max_body(screen.width, screen.height) ||
        length > static_cast<uint32_t>(end - here))
      return kFliShortRead;
    auto body = aa_malloc(length);
    if (dos_rw(handle, body.get(), length, RwDirection::read) != length)
      return kFliShortRead;
    flc_uncomp(screen, frame, {body.get(), length}, to_display);
    return kFliOk;
  }
}
