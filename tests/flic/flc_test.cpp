// The FLC reader against files the test writes itself: every chunk kind,
// prefix blocks and postage stamps, sizes up to the limit and beyond, and
// damaged files that must not make it read or write outside its buffers.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "flic/flc.h"
#include "tests/support/flc_writer.h"
#include "tests/support/flic_builder.h"

namespace {

using celtest::Bytes;
using celtest::FlcImage;

// Images whose palettes alternate between 8-bit ones and ones that 6-bit
// colour chunks can carry exactly.
std::vector<FlcImage> Images(int width, int height, int count) {
  std::vector<FlcImage> images;
  for (int i = 0; i < count; ++i) {
    FlcImage image = celtest::FlcPattern(width, height, i);
    // Frames 2, 4 and 6 get palettes that survive a 6-bit colour chunk exactly; frame 0 keeps its
    // full 8-bit palette.
    if (i % 2 == 0 && i > 0) {
      Bytes six(768);
      // Shifting right by two drops the low bits, so 0xFF becomes 63 and 0x03 becomes 0.
      for (int k = 0; k < 768; ++k) six[k] = image.palette[k] >> 2;
      // Widening the 6-bit values back gives the exact 8-bit palette a decoder produces from a
      // 6-bit colour chunk.
      image.palette = celtest::Widen(six);
    }
    // Some frames change only part of the palette or nothing of it.
    if (i == 3) {
      // Frame 3 copies frame 2's palette and flips one bit of byte 600, which is the first
      // component of entry 200 (600 / 3), so only one entry differs.
      image.palette = images.back().palette;
      image.palette[600] ^= 0x40;
    }
    // Frame 5's palette equals frame 4's, so nothing in the palette changes between them.
    if (i == 5) image.palette = images.back().palette;
    images.push_back(image);
  }
  return images;
}

// Each case writes seven frames through the helper writer and reads them back, ring frame
// included.
TEST(FlcReader, EveryChunkKindGivesTheWrittenPictures) {
  struct Case {
    const char* name;
    int width, height;
    bool prefix;
    bool zero_frame1_offset;
  };
  const Case cases[] = {
      {"odd width, prefix block", 161, 97, true, false},
      {"wide lines past 255 packets", 1030, 12, false, false},
      {"no frame 1 offset", 64, 40, true, true},
      {"one column", 1, 30, false, false},
  };
  celtest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto images = Images(c.width, c.height, 7);
    Bytes file = celtest::FlcFileOf(images, 40);
    // Zeroes 8 header bytes from offset 80, which this case names as the frame 1 offset, so the
    // reader must reach frame 1 without it.
    if (c.zero_frame1_offset) std::memset(&file[80], 0, 8);
    celtest::WriteFile(dir.File("a.flc"), file);

    FlcHeader header{};
    // A positive result is a handle; the other tests show that failures come back as negative
    // codes.
    const int handle = flc_open(dir.File("a.flc").c_str(), header);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.frame_count, 7);
    EXPECT_EQ(header.speed, 40u);
    FlcPicture picture = flc_new_picture(c.width, c.height);
    FlcScreen screen = picture.screen();
    // Reads eight frames for seven images. The eighth is the ring frame, which must give frame 1
    // again, so f % 7 wraps to images[0].
    for (size_t f = 0; f <= images.size(); ++f) {
      ASSERT_EQ(flc_read_frame(handle, screen, false), kFliOk) << "frame " << f;
      const FlcImage& want = images[f % images.size()];  // then the ring
      ASSERT_EQ(picture.pixels, want.pixels) << "frame " << f + 1;
      // Compares only the palette's 768 bytes, from the start of picture.colors.
      ASSERT_TRUE(std::equal(want.palette.begin(), want.palette.end(),
                             picture.colors.begin()))
          << "frame " << f + 1;
    }
    // Nothing follows the ring frame, so one more read runs off the end of the file.
    EXPECT_EQ(flc_read_frame(handle, screen, false), kFliShortRead);
    dos_close(handle);
  }
}

// Frame 1 of this file carries a colour chunk for 16 entries and a full-picture chunk, so the test
// can see what happens to the colours it does not set.
TEST(FlcReader, PartialFirstPaletteKeepsTheStartUpColours) {
  FlcImage image = celtest::FlcPattern(20, 10, 1);
  FlcImage before = image;
  before.palette.assign(768, 0);
  // Frame 1 sets entries 0-15 only: the rest stays the start-up palette.
  Bytes colours;
  // Colour chunk data: one packet that skips 0 entries and sets 16, then 48 bytes, which are 16
  // entries of three components.
  celtest::Put16(colours, 1);
  colours.push_back(0);
  colours.push_back(16);
  colours.insert(colours.end(), image.palette.begin(), image.palette.begin() + 48);
  Bytes file = celtest::FlcHeaderOf(0, 1, 20, 10, 10, 128, 0);
  // In FLIC, chunk type 4 is a 256-level colour chunk and type 16 is a full uncompressed copy of
  // the pixels.
  celtest::Append(file, celtest::Frame({celtest::Chunk(4, colours),
                                        celtest::Chunk(16, image.pixels)}));
  celtest::TempDir dir;
  celtest::WriteFile(dir.File("p.flc"), file);
  FlcHeader header{};
  const int handle = flc_open(dir.File("p.flc").c_str(), header);
  ASSERT_GT(handle, 0);
  FlcPicture picture = flc_new_picture(20, 10);
  FlcScreen screen = picture.screen();
  ASSERT_EQ(flc_read_frame(handle, screen, false), kFliOk);
  dos_close(handle);
  // The first 48 bytes come from the chunk. Bytes 48 to 767 must still hold the start-up palette,
  // widened to 8 bits.
  for (int i = 0; i < 768; ++i)
    ASSERT_EQ(picture.colors[i],
              i < 48 ? image.palette[i] : flc_widen(aa_default_colors[i]))
        << i;
}

TEST(FlcReader, HeadersItCannotReadAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    int result;
  };
  auto header = [](int w, int h, uint16_t depth = 8) {
    return celtest::FlcHeaderOf(128, 0, w, h, 10, 128, 128, depth);
  };
  Bytes fli = header(320, 200);
  // Byte 4 is the low byte of the magic word. Setting it to 0x11 turns the header into an FLI
  // header, which this reader refuses.
  fli[4] = 0x11;
  Bytes short_flc = header(10, 10);
  // The file is cut to 100 bytes, shorter than the 128-byte header.
  short_flc.resize(100);
  // 4096 is accepted and 4097 is too large, in either direction. Zero sizes and a depth other than
  // 8 are rejected as bad headers.
  const Case cases[] = {
      {"largest", header(4096, 4096), 1},
      {"too wide", header(4097, 10), kFlcTooLarge},
      {"too tall", header(10, 4097), kFlcTooLarge},
      {"no width", header(0, 10), kFlcBadHeader},
      {"no height", header(10, 0), kFlcBadHeader},
      {"16 bits a pixel", header(10, 10, 16), kFlcBadHeader},
      {"an FLI", fli, kFliNotFlic},
      {"short", short_flc, kFliNotFlic},
  };
  celtest::TempDir dir;
  for (const Case& c : cases) {
    celtest::WriteFile(dir.File("h.flc"), c.bytes);
    FlcHeader h{};
    const int result = flc_open(dir.File("h.flc").c_str(), h);
    // A positive result means a handle. It must be closed before the next case writes the same
    // file again.
    if (c.result > 0) {
      EXPECT_GT(result, 0) << c.name;
      dos_close(result);
    } else {
      EXPECT_EQ(result, c.result) << c.name;
    }
  }
  FlcHeader unused{};
  // A file that does not exist gives kFliCantOpen, not a header error.
  EXPECT_EQ(flc_open(dir.File("missing.flc").c_str(), unused), kFliCantOpen);
}

// A picture inside guard bytes: a decoder that writes past either end
// shows in them.
struct Guarded {
  // Every byte outside the picture starts as 0xA5. Any change there shows a write out of bounds.
  static constexpr size_t kGuard = 4096;
  int width, height;
  Bytes block;
  // 768 palette bytes with 64 guard bytes on each side.
  std::array<uint8_t, 768 + 2 * 64> colours{};
  FlcScreen screen;
  Guarded(int w, int h)
      : width(w), height(h),
        block(static_cast<size_t>(w) * h + 2 * kGuard, 0xA5) {
    // The picture itself starts at zero, so tests can tell which pixels a chunk touched.
    std::fill(block.begin() + kGuard, block.end() - kGuard, 0);
    colours.fill(0xA5);
    // The screen sees only the inner regions, offset by the size of each leading guard.
    screen = {w, h, block.data() + kGuard, colours.data() + 64};
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (block[i] != 0xA5 || block[block.size() - 1 - i] != 0xA5) return false;
    for (int i = 0; i < 64; ++i)
      if (colours[i] != 0xA5 || colours[64 + 768 + i] != 0xA5) return false;
    return true;
  }
  // Pixels are row-major, with the width as the row stride.
  uint8_t At(int x, int y) const { return screen.pixels[y * width + x]; }
};

TEST(FlcReader, DamagedChunksStayInsideThePicture) {
  // Words are written as 16-bit little-endian values, and negative values wrap: -40 becomes 0xFFD8
  // and -128 as a byte becomes 0x80.
  auto data = [](std::initializer_list<int> words, std::initializer_list<int> bytes) {
    Bytes out;
    for (int w : words) celtest::Put16(out, static_cast<uint16_t>(w));
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
    return out;
  };
  struct Case {
    const char* name;
    uint16_t type;
    Bytes chunk;
  };
  const Case cases[] = {
      // Word delta: two lines, the first skips past the bottom.
      {"word delta skips past the last line", 7, data({2, -40, 1}, {0, 1, 9, 9})},
      {"word delta packet past the line end", 7, data({1, 1}, {6, 100, 7, 7})},
      {"word delta repeat past the line end", 7, data({1, 1}, {0, -128, 7, 7})},
      {"word delta column skips add up past the line", 7,
       data({1, 3}, {255, 1, 1, 1, 255, 1, 2, 2, 255, 1, 3, 3})},
      {"word delta of more lines than the picture", 7,
       data({40, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
            {})},
      {"word delta data ends inside a packet", 7, data({1, 1}, {0, 5, 1, 2})},
      {"line delta starting below the picture", 12, data({30, 2}, {1, 0, 3, 1, 2, 3})},
      {"line delta packet past the line", 12, data({9, 1}, {1, 6, 100, 1, 2})},
      {"line delta run past the line", 12, data({9, 1}, {1, 0, -128, 4})},
      {"byte run past the line", 15, data({}, {1, 127, 4, 1, -128, 1, 2})},
      {"colours past entry 255", 4, data({2}, {250, 10, 1, 2, 3, 4, 5, 6, 255, 0})},
      {"six-bit colours past entry 255", 11, data({1}, {255, 0, 1, 2, 3, 4, 5, 6})},
  };
  // One chunk as a frame, applied to a 10 x 10 picture.
  auto apply = [](Guarded& g, const Case& c) {
    const Bytes body = celtest::Chunk(c.type, c.chunk);
    FrameHeader frame{};
    frame.magic = kFrameMagic;
    frame.chunk_count = 1;
    // The frame size counts the 16-byte frame header plus the single chunk.
    frame.size = static_cast<uint32_t>(16 + body.size());
    // Calls the decoder directly on the memory buffer, with no file involved.
    flc_uncomp(g.screen, frame, body, false);
  };
  for (const Case& c : cases) {
    Guarded g(10, 10);
    apply(g, c);
    EXPECT_TRUE(g.GuardsIntact()) << c.name;
  }
  // Packets that run past the end of a line are cut there: the next line
  // keeps its pixels.
  for (const Case& c : {Case{"word delta", 7, data({1, 1}, {2, -100, 7, 7})},
                        Case{"line delta", 12, data({0, 1}, {1, 1, -128, 4})},
                        Case{"byte run", 15, data({}, {1, 127, 4})}}) {
    Guarded g(10, 10);
    apply(g, c);
    EXPECT_NE(g.At(9, 0), 0) << c.name;
    for (int x = 0; x < 10; ++x) EXPECT_EQ(g.At(x, 1), 0) << c.name;
  }
  // A chunk whose size claims more than the frame holds, and one too
  // small to move on.
  for (uint32_t size : {6u, 5u, 0u, 0xFFFFFFFFu}) {
    Guarded g(10, 10);
    Bytes body;
    // The size 6 covers only the 6-byte chunk header. Sizes 5 and 0 are smaller than that header,
    // and 0xFFFFFFFF is far beyond the 40-byte body.
    celtest::Put32(body, size);
    celtest::Put16(body, 16);
    // Pads the body to 40 bytes with the value 3.
    body.resize(40, 3);
    FrameHeader frame{};
    frame.magic = kFrameMagic;
    // A count of 3 makes the reader try to step past the first chunk using its damaged size.
    frame.chunk_count = 3;
    frame.size = static_cast<uint32_t>(16 + body.size());
    flc_uncomp(g.screen, frame, body, false);
    EXPECT_TRUE(g.GuardsIntact()) << size;
  }
}

TEST(FlcReader, DamagedFramesAreRefusedBeforeAnythingIsApplied) {
  FlcImage image = celtest::FlcPattern(16, 8, 2);
  const Bytes good = celtest::Frame({celtest::Chunk(16, image.pixels)});
  struct Case {
    const char* name;
    Bytes frame;
    int result;
  };
  Bytes bad_magic = good;
  // Byte 4 is the low byte of the frame magic, so 0xFB spoils it.
  bad_magic[4] = 0xFB;
  Bytes huge = good;
  // The size field becomes 0x7FFFFFFF, far beyond the end of the file.
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;
  // The size is one more than the 16-byte header, plus 3 bytes per pixel, plus 65536. The padding
  // below makes every byte present, so only the size itself can cause the refusal.
  Bytes beyond_picture = celtest::RawFrame(16 + 3 * 16 * 8 + 65536 + 1, kFrameMagic, 0, {});
  beyond_picture.resize(beyond_picture.size() + 3 * 16 * 8 + 65537, 0);
  const Case cases[] = {
      {"good", good, kFliOk},
      {"bad magic", bad_magic, kFliBadFrame},
      {"size past the end of the file", huge, kFliShortRead},
      {"body larger than any picture of this size needs", beyond_picture, kFliShortRead},
      {"cut short", Bytes(good.begin(), good.end() - 1), kFliShortRead},
      {"size below the header", celtest::RawFrame(8, kFrameMagic, 0, {}), kFliShortRead},
      {"prefix block only", celtest::FlcPrefix(), kFliShortRead},
  };
  celtest::TempDir dir;
  for (const Case& c : cases) {
    Bytes file = celtest::FlcHeaderOf(0, 1, 16, 8, 10, 128, 0);
    celtest::Append(file, c.frame);
    celtest::WriteFile(dir.File("d.flc"), file);
    FlcHeader header{};
    const int handle = flc_open(dir.File("d.flc").c_str(), header);
    ASSERT_GT(handle, 0) << c.name;
    FlcPicture picture = flc_new_picture(16, 8);
    FlcScreen screen = picture.screen();
    EXPECT_EQ(flc_read_frame(handle, screen, false), c.result) << c.name;
    // On any failure the picture must still be all zero, because nothing was applied.
    if (c.result == kFliOk)
      EXPECT_EQ(picture.pixels, image.pixels);
    else
      EXPECT_EQ(picture.pixels, Bytes(16 * 8, 0)) << c.name;
    dos_close(handle);
  }
}

TEST(FlcReader, SixBitComponentsWidenAndNarrowBack) {
  // All 64 six-bit values must survive widening and narrowing. The ends map as 63 to 255 and 255
  // to 63.
  for (int v = 0; v < 64; ++v)
    EXPECT_EQ(flc_narrow(flc_widen(static_cast<uint8_t>(v))), v);
  EXPECT_EQ(flc_widen(63), 255);
  EXPECT_EQ(flc_narrow(255), 63);
  EXPECT_EQ(flc_narrow(0), 0);
}

}  // namespace
