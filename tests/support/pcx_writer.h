#pragma once
// PCX files as other paint programs write them, built here from the
// format's rules alone (never with the editor's writer): each line is
// bytes-per-line bytes (the pixels, then padding), runs of up to 63 stay
// inside their line, and only single bytes of 0xC0 and above get a count
// byte. Also what the editor's screen should show of such a picture, and
// a reader of the 320 x 200 files the editor saves. Header-only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace celtest {

struct PcxPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;   // width x height, row by row
  std::vector<uint8_t> palette;  // 768 bytes, 8 bits a component
  int bytes_per_line = 0;        // 0: the width rounded up to even
  uint8_t pad = 0;               // the padding bytes of each line
  int xmin = 0, ymin = 0;
  uint8_t manufacturer = 10, version = 5;
  bool trailer = true;         // the marker and palette at the end
  size_t encoded_cut = 0;      // encoded bytes left out at their end
};

inline void PutPcxWord(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

inline int PcxBytesPerLine(const PcxPicture& p) {
  return p.bytes_per_line != 0 ? p.bytes_per_line : (p.width + 1) / 2 * 2;
}

inline std::vector<uint8_t> EncodePcxLines(const PcxPicture& p) {
  const int bpl = PcxBytesPerLine(p);
  std::vector<uint8_t> out;
  std::vector<uint8_t> line(static_cast<size_t>(bpl));
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < bpl; ++x)
      line[x] = x < p.width ? p.pixels[static_cast<size_t>(y) * p.width + x]
                            : p.pad;
    for (int x = 0; x < bpl;) {
      int n = 1;
      while (x + n < bpl && n < 63 && line[x + n] == line[x]) ++n;
      if (n > 1 || line[x] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
      out.push_back(line[x]);
      x += n;
    }
  }
  return out;
}

inline std::vector<uint8_t> WritePcx(const PcxPicture& p) {
  std::vector<uint8_t> out(128, 0);
  out[0] = p.manufacturer;
  out[1] = p.version;
  out[2] = 1;
  out[3] = 8;
  PutPcxWord(out, 4, p.xmin);
  PutPcxWord(out, 6, p.ymin);
  PutPcxWord(out, 8, p.xmin + p.width - 1);
  PutPcxWord(out, 10, p.ymin + p.height - 1);
  PutPcxWord(out, 12, 72);
  PutPcxWord(out, 14, 72);
  out[65] = 1;
  PutPcxWord(out, 66, PcxBytesPerLine(p));
  PutPcxWord(out, 68, 1);
  std::vector<uint8_t> lines = EncodePcxLines(p);
  lines.resize(lines.size() - std::min(p.encoded_cut, lines.size()));
  out.insert(out.end(), lines.begin(), lines.end());
  if (p.trailer) {
    out.push_back(12);
    out.insert(out.end(), p.palette.begin(), p.palette.end());
  }
  return out;
}

// A picture whose pixels differ along both axes, and a palette of 8-bit
// components that are multiples of 4 (so they survive the editor's six
// bits exactly).
inline PcxPicture PcxPattern(int width, int height, int seed = 1) {
  PcxPicture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>((x / 3 + y * 7 + seed * 11) % 251 + (x % 5 == 0) * 4);
  p.palette.resize(768);
  for (int i = 0; i < 768; ++i)
    p.palette[i] = static_cast<uint8_t>(((i * 37 + seed * 13) % 64) * 4);
  return p;
}

// The screen after loading it with whole steps: every hstep-th pixel of
// every vstep-th line, cut at 320 x 200, on index 0.
inline std::vector<uint8_t> ReducedPcx(const PcxPicture& p, int hstep, int vstep) {
  std::vector<uint8_t> out(64000, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320 && x < p.width; ++x) {
      const int sx = x * hstep, sy = y * vstep;
      if (sx < p.width && sy < p.height)
        out[y * 320 + x] = p.pixels[static_cast<size_t>(sy) * p.width + sx];
    }
  return out;
}

// The pixels of the first `rows` lines of 320 of a file, read by the
// format's rules; a run across the end of a row fails the test.
inline std::vector<uint8_t> DecodePcxRows(const std::vector<uint8_t>& file, int rows) {
  std::vector<uint8_t> out;
  size_t at = 128;
  for (int y = 0; y < rows; ++y) {
    size_t n = 0;
    while (n < 320 && at < file.size()) {
      const uint8_t b = file[at++];
      const int count = b >= 0xC0 ? b & 0x3F : 1;
      const uint8_t v = b >= 0xC0 && at < file.size() ? file[at++] : b;
      EXPECT_LE(n + count, 320u) << "a run crosses the end of row " << y;
      out.insert(out.end(), count, v);
      n += count;
    }
  }
  return out;
}

}  // namespace celtest
