#pragma once
// Flic files built byte by byte from raw frames, so tests can make both good
// files and every kind of damaged one without the coder.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace celtest {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint16_t value);
void Put32(Bytes& out, uint32_t value);
void Append(Bytes& out, std::span<const uint8_t> bytes);

// A 320 x 200 picture and its 6-bit palette.
struct Picture {
  Bytes pixels = Bytes(64000, 0);
  Bytes palette = Bytes(768, 0);
};
// A picture that differs from those of every other seed in many pixels.
Picture PatternPicture(int seed);

// A chunk: its 6-byte header, the data, one pad byte when the length is odd.
Bytes Chunk(uint16_t type, std::span<const uint8_t> data);
// The colour chunk that sets all 256 entries (one packet, count 0).
Bytes FullColorChunk(std::span<const uint8_t> palette);
// The copy chunk of a whole picture.
Bytes CopyChunk(std::span<const uint8_t> pixels);

// A frame of these chunks, its header counting them.
Bytes Frame(const std::vector<Bytes>& chunks);
// A frame header saying whatever the test wants, followed by `body`.
Bytes RawFrame(uint32_t size, uint16_t magic, uint16_t chunk_count,
               std::span<const uint8_t> body);

// The 128-byte file header.
Bytes FlicHeaderBytes(uint16_t frame_count, uint16_t speed, uint32_t size,
                      uint16_t flags = 3, uint16_t magic = 0xAF11);

// Header plus frames; `frame_count` is what the header counts (the frames
// after it, such as the ring frame, are not counted).
Bytes FlicFile(const std::vector<Bytes>& frames, uint16_t frame_count,
               uint16_t speed, uint16_t flags = 3);

// A finished flic that shows the pictures in order: frame 1 with the whole
// palette, each frame a copy chunk, and (with `ring`) the ring frame back to
// the first picture.
Bytes FlicOfPictures(const std::vector<Picture>& pictures, uint16_t speed,
                     bool ring = true);

// Decodes each frame of a flic with the library onto an off-screen screen
// (which starts black with an all-zero palette): the picture after every
// frame, the ring frame included, and the trace CRC of each.
std::vector<Picture> DecodedPictures(std::span<const uint8_t> flic);
std::vector<uint32_t> DecodedCrcs(std::span<const uint8_t> flic);

// Files.
void WriteFile(const std::string& path, std::span<const uint8_t> bytes);
void WriteText(const std::string& path, const std::string& text);
Bytes ReadFile(const std::string& path);

// A fresh directory, removed with everything in it at the end of the test.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

}  // namespace celtest
