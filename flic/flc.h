#pragma once
// FLC flics: the later kind of flic, of any picture size, with 8-bit colour
// components and a speed in milliseconds. A reading path of its own beside
// the FLI reader; frames are applied to an FlcScreen of the file's size.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "flic/flic.h"

constexpr uint16_t kFlcMagic = 0xAF12;
// A frame-sized block before frame 1 holding settings of the program that
// wrote the file; nothing to show.
constexpr uint16_t kPrefixMagic = 0xF100;

// Chunk types beyond the FLI ones.
constexpr uint16_t kChunkColor256 = 4;   // colours with 8-bit components
constexpr uint16_t kChunkWordDelta = 7;  // word-oriented line delta
constexpr uint16_t kChunkStamp = 18;     // postage stamp, skipped

// Largest picture read: display memory, frame buffers and the converter's
// pictures stay within 16 MiB each.
constexpr int kFlcMaxWidth = 4096;
constexpr int kFlcMaxHeight = 4096;

// More result codes (beside those of flic.h).
constexpr int kFlcTooLarge = -11;  // width or height beyond the limits
constexpr int kFlcBadHeader = -12;  // zero size or not 8 bits per pixel

struct [[gnu::packed]] FlcHeader {
  uint32_t size;
  uint16_t magic;
  uint16_t frame_count;
  uint16_t width;
  uint16_t height;
  uint16_t depth;
  uint16_t flags;
  uint32_t speed;  // milliseconds from one frame to the next
  uint16_t reserved1;
  uint32_t created;
  uint32_t creator;
  uint32_t updated;
  uint32_t updater;
  uint16_t aspect_dx;
  uint16_t aspect_dy;
  uint8_t reserved2[38];
  uint32_t frame1_offset;
  uint32_t frame2_offset;
  uint8_t reserved3[40];
};
static_assert(sizeof(FlcHeader) == kFlicHeaderBytes);

// A picture of any size and its palette of 8-bit components. The pixels
// may be display memory or a block of the caller's.
struct FlcScreen {
  int width = 0;
  int height = 0;
  uint8_t* pixels = nullptr;  // width * height bytes, rows top to bottom
  uint8_t* colors = nullptr;  // 768 bytes: red, green, blue 0-255
};

// An FlcScreen that owns its pixels and palette.
struct FlcPicture {
  std::vector<uint8_t> pixels;
  std::array<uint8_t, kPaletteBytes> colors{};
  int width = 0;
  int height = 0;
  FlcScreen screen() { return {width, height, pixels.data(), colors.data()}; }
};
// A black picture with the start-up palette, as the display starts.
FlcPicture flc_new_picture(int width, int height);

// A 6-bit component as 8 bits, the way the display widens it.
constexpr uint8_t flc_widen(uint8_t v) {
  return static_cast<uint8_t>((v & 0x3F) << 2 | (v & 0x3F) >> 4);
}
// An 8-bit component as the nearest 6-bit one; undoes flc_widen.
constexpr uint8_t flc_narrow(uint8_t v) {
  return static_cast<uint8_t>((v * 63 + 127) / 255);
}

// Handle (> 0) positioned at frame 1, or kFliCantOpen, kFliNotFlic (short
// header or not 0xAF12), kFlcTooLarge or kFlcBadHeader; the file is closed
// on failure.
int flc_open(const char* name, FlcHeader& header);
// Where frame 1 starts: the header's offset when it lies inside the file,
// else just after the header.
uint32_t flc_first_frame(const FlcHeader& header, int64_t file_length);

// The largest frame body read for a picture of this size: a copy chunk,
// a full palette and room for wasteful coders.
uint32_t flc_max_body(int width, int height);

// Reads the frame at the file position (prefix blocks before it are
// stepped over) and applies it; 0, kFliShortRead or kFliBadFrame. With
// to_display, waits for the retrace and loads the colour registers too.
int flc_read_frame(FileHandle handle, FlcScreen& screen, bool to_display);
// Applies the chunks of a frame already in memory.
void flc_uncomp(FlcScreen& screen, const FrameHeader& frame,
                std::span<const uint8_t> body, bool to_display);

// The decoders, one per chunk type, each bounded by the screen.
void fii_flc_colors(std::span<const uint8_t> data, uint8_t* colors,
                    bool six_bit);
void fii_unss2(std::span<const uint8_t> data, FlcScreen& screen);
void fii_flc_unlccomp(std::span<const uint8_t> data, FlcScreen& screen);
void fii_flc_unbrun(std::span<const uint8_t> data, FlcScreen& screen);
