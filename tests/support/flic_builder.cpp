/*
 * Assembles flic files from little-endian fields, chunks and frames, and plays them back through
 * the library for comparison. Chunk and RawFrame give the byte layouts that Frame, FlicHeaderBytes
 * and FlicFile stack into a whole file, and FlicOfPictures uses them for a plain 320 x 200
 * animation. DecodedPictures decodes every frame onto one shared off-screen screen, so each
 * snapshot carries the effect of all earlier frames. File helpers and TempDir give each test its
 * own directory on disk, removed when the test ends.
 */
#include "tests/support/flic_builder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "flic/flic.h"
#include "tests/support/trace.h"

namespace celtest {

// Little-endian: 0x1234 is written as 0x34, then 0x12.
void Put16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, so 0x00010002 becomes 02 00 01 00.
void Put32(Bytes& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

void Append(Bytes& out, std::span<const uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

Picture PatternPicture(int seed) {
  Picture picture;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      picture.pixels[y * 320 + x] =
          static_cast<uint8_t>((x * (seed + 1) + y * (2 * seed + 3) + seed * 29) & 0xFF);
  for (int i = 0; i < 768; ++i)
    picture.palette[i] = static_cast<uint8_t>((i * 7 + seed * 11) % 64);
  return picture;
}

Bytes Chunk(uint16_t type, std::span<const uint8_t> data) {
  // The length counts the 6-byte header and any pad byte: 5 data bytes give a length of 12, and
  // resize adds the zero pad.
  const size_t length = 6 + data.size() + (data.size() % 2);
  Bytes out;
  Put32(out, static_cast<uint32_t>(length));
  Put16(out, type);
  Append(out, data);
  out.resize(length, 0);
  return out;
}

Bytes FullColorChunk(std::span<const uint8_t> palette) {
  Bytes data;
  // A single packet with skip 0 and count 0, which the format reads as all 256 entries; `palette`
  // must hold at least 768 bytes.
  Put16(data, 1);
  data.push_back(0);  // skip
  data.push_back(0);  // count 0: all 256
  Append(data, palette.first(768));
  return Chunk(kChunkColor, data);
}

Bytes CopyChunk(std::span<const uint8_t> pixels) {
  // `pixels` must hold at least 64000 bytes, one 320 x 200 screen.
  return Chunk(kChunkCopy, pixels.first(64000));
}

Bytes RawFrame(uint32_t size, uint16_t magic, uint16_t chunk_count,
               std::span<const uint8_t> body) {
  Bytes out;
  Put32(out, size);
  Put16(out, magic);
  Put16(out, chunk_count);
  // The rest of the 16-byte header is zeros; `size` is written as given, so a test can make it
  // disagree with the body.
  out.resize(16, 0);
  Append(out, body);
  return out;
}

Bytes Frame(const std::vector<Bytes>& chunks) {
  Bytes body;
  for (const auto& chunk : chunks) Append(body, chunk);
  // The size is the 16-byte header plus all the chunk bytes.
  return RawFrame(static_cast<uint32_t>(16 + body.size()), kFrameMagic,
                  static_cast<uint16_t>(chunks.size()), body);
}

Bytes FlicHeaderBytes(uint16_t frame_count, uint16_t speed, uint32_t size,
                      uint16_t flags, uint16_t magic) {
  Bytes out;
  Put32(out, size);
  Put16(out, magic);
  Put16(out, frame_count);
  Put16(out, 320);
  Put16(out, 200);
  Put16(out, 8);
  Put16(out, flags);
  Put16(out, speed);
  // Bytes 18-27 stay zero and a 32-bit 128 goes at byte 28; the rest of the 128-byte header is
  // zero-filled.
  out.resize(28, 0);
  Put32(out, 128);
  out.resize(128, 0);
  return out;
}

Bytes FlicFile(const std::vector<Bytes>& frames, uint16_t frame_count,
               uint16_t speed, uint16_t flags) {
  // The size counts every frame given, including any beyond `frame_count`.
  size_t size = 128;
  for (const auto& frame : frames) size += frame.size();
  Bytes out = FlicHeaderBytes(frame_count, speed, static_cast<uint32_t>(size), flags);
  for (const auto& frame : frames) Append(out, frame);
  return out;
}

Bytes FlicOfPictures(const std::vector<Picture>& pictures, uint16_t speed,
                     bool ring) {
  std::vector<Bytes> frames;
  for (size_t i = 0; i < pictures.size(); ++i) {
    // Only frame 1 carries a colour chunk; every later frame carries just a copy chunk.
    if (i == 0)
      frames.push_back(Frame({FullColorChunk(pictures[0].palette),
                              CopyChunk(pictures[0].pixels)}));
    else
      frames.push_back(Frame({CopyChunk(pictures[i].pixels)}));
  }
  if (ring && !pictures.empty())
    frames.push_back(Frame({CopyChunk(pictures[0].pixels)}));
  // The header counts the pictures but not the ring frame; flags are 3 with a ring and 0 without.
  // An empty list gives a header alone.
  return FlicFile(frames, static_cast<uint16_t>(pictures.size()), speed,
                  ring ? 3 : 0);
}

std::vector<Picture> DecodedPictures(std::span<const uint8_t> flic) {
  std::vector<Picture> pictures;
  MemScreenPtr screen = aa_alloc_mem_screen();
  // Cleared first, so frame 1 is decoded onto black with an all-zero palette.
  std::memset(screen->pixels, 0, 64000);
  std::memset(screen->colors, 0, 768);
  // Frames are read from byte 128, and reading stops at the first header whose magic is not a
  // frame's, whose size is below 16, or which would run past the end of the file.
  size_t at = 128;
  while (at + 16 <= flic.size()) {
    FrameHeader frame;
    std::memcpy(&frame, flic.data() + at, 16);
    // Here at + 16 is at most the file size, so flic.size() - at cannot wrap around.
    if (frame.magic != kFrameMagic || frame.size < 16 ||
        frame.size > flic.size() - at)
      break;
    fli_uncomp(*screen, frame, flic.subspan(at + 16, frame.size - 16), false);
    // Each picture copies the shared screen after this frame, so delta frames build on the
    // previous result.
    pictures.push_back({Bytes(screen->pixels, screen->pixels + 64000),
                        Bytes(screen->colors, screen->colors + 768)});
    at += frame.size;
  }
  return pictures;
}

std::vector<uint32_t> DecodedCrcs(std::span<const uint8_t> flic) {
  std::vector<uint32_t> crcs;
  for (const Picture& p : DecodedPictures(flic))
    crcs.push_back(ScreenCrc(p.pixels, p.palette));
  return crcs;
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open and a failed write both leave the stream in a failed state, so either one
  // throws.
  if (!file) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Reads to the end of the file; a file that cannot be opened gives empty bytes.
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "celtest-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so afterwards the string holds the new directory's path.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Errors are passed to an error code and ignored, so the destructor never throws.
  std::filesystem::remove_all(path, ignored);
}

}  // namespace celtest
