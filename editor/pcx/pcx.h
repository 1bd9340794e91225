#pragma once
// PCX pictures: 256 colours, one 8-bit plane, run-length lines, the palette
// (8-bit components) in the last 768 bytes behind a marker byte of 12.

#include <cstdint>
#include <cstdio>
#include <span>

struct PcxHeader {
  uint8_t manufacturer;  // 10
  uint8_t version;       // 5
  uint8_t encoding;      // 1: run-length
  uint8_t bits_per_pixel;
  int16_t xmin, ymin, xmax, ymax;
  int16_t hres, vres;
  uint8_t palette16[48];
  uint8_t reserved;
  uint8_t planes;
  int16_t bytes_per_line;
  int16_t palette_info;
  uint8_t filler[58];
};
static_assert(sizeof(PcxHeader) == 128);

constexpr int kPcxHeaderBytes = 128;
constexpr uint8_t kPcxPaletteMarker = 12;
constexpr int kPcxLineBytes = 320;  // the widest line the editor keeps

namespace pcx {
// The header of the picture being read or written.
extern PcxHeader header;
}  // namespace pcx

// Decodes one line of pcx::header.xmax + 1 pixels into line (320 bytes); pixels
// past column 319 are dropped. Past the end of the file the reader sees
// 0xFF bytes, so a short file never stalls it. Returns the pixels decoded.
int quickreadpcxline(std::span<uint8_t, kPcxLineBytes> line, std::FILE* stream);

// aa_colors holds the file's 8-bit palette: turns it into 6-bit values,
// loads it into the display, then decodes pcx::header.ymax + 1 lines from the
// stream's position into rows of 320 bytes of destination (rows that would
// not fit are not decoded).
void quickunpackpcxfile(std::FILE* stream, std::span<uint8_t> destination);
