#pragma once
// PCX pictures: 256 colours, one 8-bit plane, run-length lines, the palette
// (8-bit components) in the last 768 bytes behind a marker byte of 12.
// The readers and the writer; the PCX panel is pcx_panel.h. The start-up
// picture is read here too.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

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
// The file's words are little-endian, as the record's are here: the header
// is read and written as it is.
static_assert(std::endian::native == std::endian::little);

constexpr int kPcxHeaderBytes = 128;
constexpr uint8_t kPcxManufacturer = 10;
constexpr uint8_t kPcxVersion = 5;
constexpr uint8_t kPcxPaletteMarker = 12;
// The marker and the 768 palette bytes that end the file.
constexpr int kPcxTrailerBytes = 1 + 768;
constexpr int kPcxLineBytes = 320;  // the widest line the editor keeps
constexpr int kPcxRows = 200;       // the most rows it keeps
// A count byte has both top bits set; its low six bits are the count.
constexpr uint8_t kPcxCountBits = 0xC0;
constexpr int kPcxLongestRun = 63;

namespace pcx {
// The header of the picture being read or written.
extern PcxHeader header;
}  // namespace pcx

// The header of a picture of the whole screen, as SAVE PCX writes it.
PcxHeader ScreenPcxHeader();

// The picture's size as the header gives it, its fields taken as the
// unsigned words they are: xmax - xmin + 1 and ymax - ymin + 1 (0 or less
// for a header that makes no sense).
int PcxWidth();
int PcxHeight();
// The pixels each encoded line holds: the bytes-per-line field, which
// writers pad to an even number; the width where that field is smaller.
int PcxLineLength();

// The encoded lines as the readers take them: the stream at the first
// encoded byte and the number of encoded bytes there (the palette trailer
// is no picture data). Past those bytes, or the end of the file, the
// readers see 0xFF bytes, so a short file fills its remaining lines with
// index 255 and never stalls them. A run may go on into the next line.
struct PcxSource {
  std::FILE* stream = nullptr;
  long left = 0;        // encoded bytes not yet read
  int run = 0;          // pixels of the current run not yet given out
  uint8_t value = 0;    // the current run's pixel
  bool ended = false;   // nothing left but 0xFF bytes
};
PcxSource MakePcxSource(std::FILE* stream, long encoded_bytes);

// Decodes one line into line, keeping its first pixels up to the
// picture's width (at most 320).
void quickreadpcxline(std::span<uint8_t, kPcxLineBytes> line,
                      PcxSource& source);
// Decodes one line keeping every step-th pixel, at most 320 of them and
// none past the picture's width.
void readpcxline(std::span<uint8_t, kPcxLineBytes> line, PcxSource& source,
                 int step);
void skippcxline(PcxSource& source);

// aa_colors holds the file's 8-bit palette: turns it into 6-bit values and
// loads it into the display. Then decodes the picture into rows of 320
// bytes of destination, as many as fit: quickunpackpcxfile line by line
// (a picture of at most 320 x 200), unpackpcxfile reduced by whole steps,
// every (width / 320)-th pixel of every (height / 200)-th line, cut at 320
// pixels and 200 rows.
void quickunpackpcxfile(PcxSource& source, std::span<uint8_t> destination);
void unpackpcxfile(PcxSource& source, std::span<uint8_t> destination);

// Appends the encoding of one row of 320 pixels: runs of 2 to 63, and
// single pixels of 0x80 and above, as a count byte and the value; other
// single pixels as themselves.
void writepcxline(std::span<const uint8_t, kPcxLineBytes> row,
                  std::vector<uint8_t>& out);
// Appends the trailer: the marker, then the palette's 6-bit components as
// 8-bit ones.
void AppendPcxPalette(std::span<const uint8_t> palette,
                      std::vector<uint8_t>& out);

// The start-up picture: its own header is not read but taken as 320 x 200
// (pcx::header becomes ScreenPcxHeader()); its palette is the last 768
// bytes of the file. Decodes it as quickunpackpcxfile does. False, with
// nothing changed, when the file is too short to hold a palette.
bool UnpackTitlePicture(std::FILE* file, std::span<uint8_t> destination);
