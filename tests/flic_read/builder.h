#pragma once
// Small flic files and frames made byte by byte, so the reader is tested
// against data it did not write itself.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "flic/flic.h"

namespace fb {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A chunk whose size field is its true length, unless `size` says otherwise.
inline Bytes chunk(unsigned type, const Bytes& data, int64_t size = -1) {
  Bytes out;
  put32(out, size < 0 ? static_cast<uint32_t>(6 + data.size())
                      : static_cast<uint32_t>(size));
  put16(out, type);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A frame holding the chunks given, back to back.
inline Bytes frame(std::initializer_list<Bytes> chunks, int chunk_count = -1,
                   unsigned magic = kFrameMagic, int64_t size = -1) {
  Bytes body = cat(chunks);
  Bytes out;
  put32(out, size < 0 ? static_cast<uint32_t>(16 + body.size())
                      : static_cast<uint32_t>(size));
  put16(out, magic);
  put16(out, chunk_count < 0 ? static_cast<unsigned>(chunks.size())
                             : static_cast<unsigned>(chunk_count));
  out.resize(16, 0);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes header(unsigned frame_count, unsigned speed = 5,
                    unsigned magic = kFlicMagic, unsigned width = 320,
                    unsigned height = 200) {
  Bytes out;
  put32(out, 0);
  put16(out, magic);
  put16(out, frame_count);
  put16(out, width);
  put16(out, height);
  put16(out, 8);
  put16(out, 3);
  put16(out, speed);
  out.resize(128, 0);
  return out;
}

// Line-delta chunk data for one line holding one run of `value`.
inline Bytes run_line(unsigned row, unsigned x, unsigned length,
                      uint8_t value) {
  Bytes out;
  put16(out, row);
  put16(out, 1);
  out.insert(out.end(), {1, static_cast<uint8_t>(x),
                         static_cast<uint8_t>(-static_cast<int>(length)),
                         value});
  return out;
}

// A file in a fresh temporary directory, removed with the object.
struct TempFile {
  std::string dir;
  std::string path;
  explicit TempFile(const Bytes& contents = {}) {
    char pattern[] = "/tmp/flicread.XXXXXX";
    dir = mkdtemp(pattern);
    path = dir + "/test.fli";
    write(contents);
  }
  void write(const Bytes& contents) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!contents.empty()) std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
  }
  Bytes read() const {
    Bytes out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
  }
  ~TempFile() {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

}  // namespace fb
