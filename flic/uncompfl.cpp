// Applying the chunks of a frame held in memory.
#include <algorithm>
#include <cstring>

#include "flic/flic.h"

void fli_uncomp(MemScreen& screen, const FrameHeader& frame,
                std::span<const uint8_t> body, bool to_display) {
  // Palette and picture should change together, inside one retrace.
  if (to_display) aa_wait_vblank();
  size_t at = 0;
  for (unsigned i = 0; i < frame.chunk_count; ++i) {
    if (at > body.size() || body.size() - at < kChunkHeaderBytes) return;
    ChunkHeader chunk;
    std::memcpy(&chunk, body.data() + at, kChunkHeaderBytes);
    // Chunks are stepped by the low 16 bits of their size. One too small
    // to hold its own header would never move on: the rest of the frame
    // cannot be trusted.
    const size_t size = chunk.size & 0xFFFF;
    if (size < kChunkHeaderBytes) return;
    const std::span<const uint8_t> data = body.subspan(
        at + kChunkHeaderBytes,
        std::min(size, body.size() - at) - kChunkHeaderBytes);
    const size_t picture = std::min<size_t>(kFlicPixels, screen.pixel_bytes);
    switch (chunk.type) {
      case kChunkColor:
        if (to_display) fii_reg_fcuncomp(data);
        if (screen.colors) fii_mem_fcuncomp(data, screen.colors);
        break;
      case kChunkLineDelta:
        fii_unlccomp(data, screen);
        break;
      case kChunkBlack:
        std::memset(screen.pixels, 0, picture);
        break;
      case kChunkByteRun:
        fii_unbrun(data, screen);
        break;
      case kChunkCopy:
        std::memcpy(screen.pixels, data.data(), std::min(picture, data.size()));
        break;
      default:
        break;  // not ours: stepped over
    }
    at += size;
  }
}
