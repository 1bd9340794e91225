// PCX reading and writing.
#include "editor/pcx/pcx.h"

#include <algorithm>
#include <cstring>

#include "flic/flic.h"

// Every reader and PcxWidth, PcxHeight and PcxLineLength work from this shared header, so it must
// hold the picture's header before any line is decoded.
PcxHeader pcx::header{};

namespace {

using pcx::header;

// The header's coordinates are unsigned words.
int Word(int16_t field) { return static_cast<uint16_t>(field); }

// Once the byte count runs out or the stream ends, `ended` is set and the stream is no longer
// read; the 0xFF returned reads as a count byte of 63, so the data turns into runs of index 255.
uint8_t NextByte(PcxSource& s) {
  if (!s.ended && s.left > 0) {
    const int c = std::getc(s.stream);
    if (c != EOF) {
      --s.left;
      return static_cast<uint8_t>(c);
    }
  }
  s.ended = true;
  return 0xFF;
}

// Gives out the `length` pixels of one line: pixel j goes to line[k++]
// when j is a multiple of `step`, until `keep` pixels are kept.
void DecodeLine(PcxSource& s, uint8_t* line, int keep, int step, int length) {
  int j = 0, k = 0;
  while (j < length) {
    if (s.run == 0) {
      // The first kept position is the next multiple of `step` at or after j: j = 5 and step = 2
      // give p = 6.
      if (s.ended) {
        // Nothing but 0xFF bytes follow: runs of index 255 to the end.
        for (int p = (j + step - 1) / step * step; p < length && k < keep;
             p += step)
          line[k++] = 0xFF;
        return;
      }
      const uint8_t b = NextByte(s);
      // For example, 0xC5 starts a run of 5 pixels whose value is the following byte.
      if (b >= kPcxCountBits) {
        s.run = b & ~kPcxCountBits;  // a count of 0 gives nothing
        s.value = NextByte(s);
      } else {
        s.run = 1;
        s.value = b;
      }
      continue;
    }
    // The run is cut at the end of the line, and what is left of it stays in s.run for the next
    // line.
    const int take = std::min(s.run, length - j);
    if (k < keep) {
      if (step == 1) {
        const int n = std::min(take, keep - k);
        std::fill_n(line + k, n, s.value);
        k += n;
      } else {
        // For j = 3, take = 4 and step = 2, pixels 4 and 6 are kept.
        for (int p = (j + step - 1) / step * step; p < j + take && k < keep;
             p += step)
          line[k++] = s.value;
      }
    }
    j += take;
    s.run -= take;
  }
}

// The pixels of a line the readers keep.
int KeptPixels() { return std::clamp(PcxWidth(), 0, kPcxLineBytes); }

// The file's palette, 8 bits a component, becomes the display's.
void TakePalette() {
  // Shifts aa_colors in place, for example 252 to 63, so aa_colors must hold freshly read 8-bit
  // values each time this runs.
  for (uint8_t& component : aa_colors) component >>= 2;
  aa_set_colors(0, 256, aa_colors);
}

// Only whole rows count: 64000 bytes give 200 rows.
int RowsThatFit(std::span<uint8_t> destination) {
  return static_cast<int>(destination.size() / kPcxLineBytes);
}

// Callers keep k below RowsThatFit, so the row of 320 bytes lies inside destination.
std::span<uint8_t, kPcxLineBytes> Row(std::span<uint8_t> destination, int k) {
  return destination.subspan(static_cast<size_t>(k) * kPcxLineBytes)
      .first<kPcxLineBytes>();
}

}  // namespace

PcxHeader ScreenPcxHeader() {
  PcxHeader h{};
  h.manufacturer = kPcxManufacturer;
  h.version = kPcxVersion;
  h.encoding = 1;
  h.bits_per_pixel = 8;
  h.xmax = kPcxLineBytes - 1;
  h.ymax = kPcxRows - 1;
  h.hres = kPcxLineBytes;
  h.vres = kPcxRows;
  h.planes = 1;
  h.bytes_per_line = kPcxLineBytes;
  h.palette_info = 1;
  return h;
}

// Word reads an xmax of -1 as 65535, so a width is never taken from a negative field.
int PcxWidth() { return Word(header.xmax) - Word(header.xmin) + 1; }
int PcxHeight() { return Word(header.ymax) - Word(header.ymin) + 1; }
// With a width of 319 and bytes_per_line of 320, 320 pixels are decoded and 319 are kept.
int PcxLineLength() {
  return std::max(PcxWidth(), Word(header.bytes_per_line));
}

PcxSource MakePcxSource(std::FILE* stream, long encoded_bytes) {
  PcxSource source;
  source.stream = stream;
  // A negative count becomes 0, so every read gives 0xFF at once.
  source.left = std::max(encoded_bytes, 0L);
  return source;
}

void quickreadpcxline(std::span<uint8_t, kPcxLineBytes> line,
                      PcxSource& source) {
  DecodeLine(source, line.data(), KeptPixels(), 1, PcxLineLength());
}

void readpcxline(std::span<uint8_t, kPcxLineBytes> line, PcxSource& source,
                 int step) {
  DecodeLine(source, line.data(), KeptPixels(), std::max(step, 1),
             PcxLineLength());
}

void skippcxline(PcxSource& source) {
  // With keep at 0, nothing is written, so the null line is never touched.
  DecodeLine(source, nullptr, 0, 1, PcxLineLength());
}

void quickunpackpcxfile(PcxSource& source, std::span<uint8_t> destination) {
  TakePalette();
  const int rows = std::min(PcxHeight(), RowsThatFit(destination));
  for (int k = 0; k < rows; ++k) quickreadpcxline(Row(destination, k), source);
}

void unpackpcxfile(PcxSource& source, std::span<uint8_t> destination) {
  TakePalette();
  const int height = PcxHeight();
  const int vstep = std::max(height / kPcxRows, 1);
  const int hstep = std::max(PcxWidth() / kPcxLineBytes, 1);
  const int rows = std::min(kPcxRows, RowsThatFit(destination));
  int k = 0;
  for (int j = 0; j < height && k < rows; ++j) {
    if (j % vstep == 0) {
      readpcxline(Row(destination, k++), source, hstep);
    } else {
      skippcxline(source);
    }
  }
}

void writepcxline(std::span<const uint8_t, kPcxLineBytes> row,
                  std::vector<uint8_t>& out) {
  int i = 0;
  while (i < kPcxLineBytes) {
    const uint8_t v = row[i];
    int n = 1;
    ++i;
    // A run stops at 63, the largest count that fits in six bits.
    while (i < kPcxLineBytes && n < kPcxLongestRun && row[i] == v) {
      ++n;
      ++i;
    }
    // For a row that starts 7, 7, 7, 0x90, this gives 0xC3 0x07 0xC1 0x90.
    if (n > 1 || v >= 0x80) out.push_back(static_cast<uint8_t>(kPcxCountBits + n));
    out.push_back(v);
  }
}

void AppendPcxPalette(std::span<const uint8_t> palette,
                      std::vector<uint8_t>& out) {
  out.push_back(kPcxPaletteMarker);
  // Turns 6-bit components into 8-bit ones: 63 becomes 252.
  for (const uint8_t component : palette)
    out.push_back(static_cast<uint8_t>(component << 2));
}

bool UnpackTitlePicture(std::FILE* file, std::span<uint8_t> destination) {
  uint8_t palette[kPaletteBytes];
  // Fails on a file shorter than the palette, because the seek would land before its start.
  if (std::fseek(file, -static_cast<long>(kPaletteBytes), SEEK_END) != 0)
    return false;
  const long palette_at = std::ftell(file);
  if (palette_at < 0 ||
      std::fread(palette, 1, kPaletteBytes, file) != kPaletteBytes ||
      std::fseek(file, kPcxHeaderBytes, SEEK_SET) != 0)
    return false;
  // aa_colors is only written after every read has succeeded.
  std::memcpy(aa_colors, palette, kPaletteBytes);
  header = ScreenPcxHeader();
  // The marker byte before the palette is no picture data either.
  PcxSource source = MakePcxSource(file, palette_at - 1 - kPcxHeaderBytes);
  quickunpackpcxfile(source, destination);
  return true;
}
