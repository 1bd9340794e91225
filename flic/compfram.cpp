// Builds one flic frame: a colour chunk for the palette changes, then a
// pixel chunk (byte run, line delta, or a plain copy when those grow big).
#include <cstring>

#include "flic/flic.h"

namespace {

void put16(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* out, uint32_t value) {
  put16(out, value);
  put16(out + 2, value >> 16);
}

// Chunks are kept to even lengths; the pad byte is 0 so output is
// reproducible.
uint8_t* pad_even(uint8_t* buffer, uint8_t* end) {
  if ((end - buffer) & 1) *end++ = 0;
  return end;
}

void put_chunk_header(uint8_t* chunk, uint32_t length, uint16_t type) {
  put32(chunk, length);
  put16(chunk + 4, type);
}

// A chunk of 8 bytes is a header and an empty count: nothing to say.
constexpr uint32_t kEmptyChunk = kChunkHeaderBytes + 2;

}  // namespace

uint32_t fli_comp_frame(uint8_t* buffer, const uint8_t* previous_pixels,
                        const uint8_t* previous_palette,
                        const uint8_t* pixels, const uint8_t* palette,
                        int type) {
  std::memset(buffer, 0, kFrameHeaderBytes);
  int chunks = 0;
  uint8_t* chunk = buffer + kFrameHeaderBytes;

  uint8_t* data = chunk + kChunkHeaderBytes;
  uint8_t* end;
  if (type == kFrameFull) {
    put16(data, 1);
    data[2] = 0;  // skip 0
    data[3] = 0;  // count 0 means all 256
    std::memcpy(data + 4, palette, kPaletteBytes);
    end = data + 4 + kPaletteBytes;
  } else {
    end = pad_even(buffer, fii_fccomp(previous_palette, palette, data, 256));
  }
  uint32_t length = static_cast<uint32_t>(end - chunk);
  if (length != kEmptyChunk) {
    put_chunk_header(chunk, length, kChunkColor);
    ++chunks;
    chunk = end;
  }

  data = chunk + kChunkHeaderBytes;
  end = type == kFrameFull
            ? fii_brun(pixels, pixels, data, kFlicWidth, kFlicHeight)
            : fii_lccomp(previous_pixels, pixels, data, kFlicWidth, kFlicHeight);
  if (end == nullptr) {
    std::memcpy(data, pixels, kFlicPixels);
    end = data + kFlicPixels;
    put_chunk_header(chunk, static_cast<uint32_t>(end - chunk), kChunkCopy);
    ++chunks;
    chunk = end;
  } else {
    end = pad_even(buffer, end);
    length = static_cast<uint32_t>(end - chunk);
    if (length != kEmptyChunk) {
      put_chunk_header(chunk, length,
                       type == kFrameFull ? kChunkByteRun : kChunkLineDelta);
      ++chunks;
      chunk = end;
    }
  }

  const uint32_t size = static_cast<uint32_t>(chunk - buffer);
  put32(buffer, size);
  put16(buffer + 4, kFrameMagic);
  put16(buffer + 6, static_cast<uint32_t>(chunks));
  return size;
}
