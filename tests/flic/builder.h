#pragma once
// Small flic files and frames made byte by byte, so the reader is tested
// against data it did not write itself.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "flic/flic.h"
#include "tests/support/flic_builder.h"

namespace fb {

using celtest::Bytes;

inline void put16(Bytes& out, unsigned v) {
  celtest::Put16(out, static_cast<uint16_t>(v));
}
inline void put32(Bytes& out, uint32_t v) { celtest::Put32(out, v); }
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) celtest::Append(out, p);
  return out;
}

// A chunk whose size field is its true length, unless `size` says otherwise;
// never padded, so odd lengths can be tested.
inline Bytes chunk(unsigned type, const Bytes& data, int64_t size = -1) {
  Bytes out;
  put32(out, size < 0 ? static_cast<uint32_t>(6 + data.size())
                      : static_cast<uint32_t>(size));
  put16(out, type);
  celtest::Append(out, data);
  return out;
}

// A frame holding the chunks given, back to back.
inline Bytes frame(std::initializer_list<Bytes> chunks, int chunk_count = -1,
                   unsigned magic = kFrameMagic, int64_t size = -1) {
  const Bytes body = cat(chunks);
  return celtest::RawFrame(
      size < 0 ? static_cast<uint32_t>(16 + body.size())
               : static_cast<uint32_t>(size),
      static_cast<uint16_t>(magic),
      static_cast<uint16_t>(chunk_count < 0 ? chunks.size() : chunk_count),
      body);
}

inline Bytes header(unsigned frame_count, unsigned speed = 5,
                    unsigned magic = kFlicMagic, unsigned width = 320,
                    unsigned height = 200) {
  Bytes out = celtest::FlicHeaderBytes(static_cast<uint16_t>(frame_count),
                                       static_cast<uint16_t>(speed), 0, 3,
                                       static_cast<uint16_t>(magic));
  out[8] = static_cast<uint8_t>(width);
  out[9] = static_cast<uint8_t>(width >> 8);
  out[10] = static_cast<uint8_t>(height);
  out[11] = static_cast<uint8_t>(height >> 8);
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
  celtest::TempDir temp;
  std::string dir = temp.path;
  std::string path = temp.File("test.fli");
  explicit TempFile(const Bytes& contents = {}) { write(contents); }
  void write(const Bytes& contents) const { celtest::WriteFile(path, contents); }
  Bytes read() const { return celtest::ReadFile(path); }
};

}  // namespace fb
