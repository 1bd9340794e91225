// The PCX line writer, the line readers and the unpackers, on streams in
// memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/pcx/pcx.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/pcx_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds the bytes and a read-only stdio stream over them, so the PCX readers can be fed from
// memory. The destructor body closes the stream before the vector it points into is destroyed.
struct MemoryStream {
  explicit MemoryStream(Bytes bytes) : data(std::move(bytes)) {
    // fmemopen refuses an empty buffer: keep one byte it never gives.
    if (data.empty()) data.push_back(0);
    // The stream points into the vector's storage, so `data` must not grow or be reassigned after
    // this line.
    file = fmemopen(data.data(), data.size(), "rb");
  }
  ~MemoryStream() { std::fclose(file); }
  Bytes data;
  std::FILE* file;
};

// Starts from the screen header and sets the last coordinate, which is inclusive: width 320 gives
// xmax 319. A bytes_per_line of 0, like any value below the width, leaves each line as long as the
// width, as the line cases below show.
void SetSize(int width, int height, int bytes_per_line = 0) {
  pcx::header = ScreenPcxHeader();
  pcx::header.xmax = static_cast<int16_t>(width - 1);
  pcx::header.ymax = static_cast<int16_t>(height - 1);
  pcx::header.bytes_per_line = static_cast<int16_t>(bytes_per_line);
}

// Encodes exactly kPcxLineBytes pixels, so `row` must hold at least that many; callers pad it to
// 320 first.
Bytes Encoded(const Bytes& row) {
  Bytes out;
  writepcxline(std::span<const uint8_t, kPcxLineBytes>(row.data(), kPcxLineBytes), out);
  return out;
}

// A count byte is 0xC0 plus the run length, so a run holds at most 63 pixels. For example, 320
// equal pixels make five 0xFF runs (315 pixels) and one 0xC5 run for the last 5.
TEST(PcxWriter, RunsOfUpTo63AndCountBytesForHighSinglePixels) {
  struct Case {
    const char* name;
    Bytes row;      // the first pixels; zeros after them
    Bytes encoded;  // the first encoded bytes
  };
  Bytes equal(320, 9);
  const Case cases[] = {
      {"320 equal bytes: five runs of 63 and one of 5", equal,
       {0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xC5, 9}},
      {"a single 0x80 gets a count byte", {0x80}, {0xC1, 0x80, 0xFF, 0}},
      {"a single 0x7F is itself", {0x7F}, {0x7F, 0xFF, 0}},
      {"a single 0xC0 gets a count byte", {0xC0}, {0xC1, 0xC0, 0xFF, 0}},
      {"two equal pixels are a run", {3, 3, 4}, {0xC2, 3, 4, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes row = c.row;
    // The padding zeros become runs of their own: 319 zeros start with 0xFF 0, which is why only
    // the first encoded bytes are compared.
    row.resize(320, 0);
    const Bytes out = Encoded(row);
    ASSERT_GE(out.size(), c.encoded.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.encoded.size()), c.encoded);
    // Only a row with no padding ends exactly where the expected bytes end, so only then is the
    // whole length checked.
    if (c.row.size() == 320) {
      EXPECT_EQ(out.size(), c.encoded.size());
    }
  }
  // The longest row: no two neighbours equal, every pixel high.
  Bytes worst(320);
  // Alternating 0x80 and 0x81 leaves no two neighbours equal, and each high pixel needs a count
  // byte, so 320 pixels take 2 × 320 = 640 bytes.
  for (int i = 0; i < 320; ++i) worst[i] = static_cast<uint8_t>(0x80 + i % 2);
  EXPECT_EQ(Encoded(worst).size(), 640u);
}

// Each case decodes two lines of `width` pixels from the same source, so a run or padding left
// over from the first line shows up in the second.
TEST(PcxLines, RunsLiteralsPaddingAndTheEndOfTheData) {
  struct Case {
    const char* name;
    int width, bytes_per_line;
    Bytes encoded;
    long encoded_bytes;  // what the source may read
    Bytes first, second;  // the two lines decoded, as far as they are kept
  };
  const Case cases[] = {
      {"literals", 3, 0, {1, 2, 0xBF, 4, 5, 6}, 6, {1, 2, 0xBF}, {4, 5, 6}},
      {"a run, and a run of 0 that gives nothing", 4, 0,
       {0xC3, 7, 9, 0xC0, 5, 0xC4, 8}, 7, {7, 7, 7, 9}, {8, 8, 8, 8}},
      {"a count byte escapes a high value", 1, 0, {0xC1, 0xC7, 0xC1, 0xFE}, 4,
       {0xC7}, {0xFE}},
      {"a run that crosses the end of a line goes on in the next", 2, 0,
       {0xC3, 8, 1}, 3, {8, 8}, {8, 1}},
      {"the padding of each line is read but not kept", 3, 4,
       {1, 2, 3, 0x77, 4, 5, 6, 0x77}, 8, {1, 2, 3}, {4, 5, 6}},
      {"a bytes-per-line smaller than the width counts for nothing", 3, 1,
       {1, 2, 3, 4, 5, 6}, 6, {1, 2, 3}, {4, 5, 6}},
      {"past the encoded bytes come runs of 255", 4, 0, {1, 2, 3, 4, 5}, 5,
       {1, 2, 3, 4}, {5, 0xFF, 0xFF, 0xFF}},
      {"bytes past the encoded ones are not read", 2, 0, {1, 2, 3, 4}, 3,
       {1, 2}, {3, 0xFF}},
      {"a count byte with no value after it", 2, 0, {1, 0xC1}, 2, {1, 0xFF},
       {0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Height 2: exactly the two lines each case reads.
    SetSize(c.width, 2, c.bytes_per_line);
    MemoryStream stream(c.encoded);
    // The source is limited to encoded_bytes, so a case can place bytes in the stream that the
    // decoder must not use (the case with 3 of 4 bytes).
    PcxSource source = MakePcxSource(stream.file, c.encoded_bytes);
    std::array<uint8_t, kPcxLineBytes> first{}, second{};
    // 0x55 is a sentinel that no case decodes, so any write past the width shows at index `width`.
    first.fill(0x55);
    second.fill(0x55);
    quickreadpcxline(first, source);
    quickreadpcxline(second, source);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + c.first.size()), c.first);
    EXPECT_EQ(Bytes(second.begin(), second.begin() + c.second.size()), c.second);
    // Nothing is kept past the width.
    EXPECT_EQ(first[c.width], 0x55);
    EXPECT_EQ(second[c.width], 0x55);
  }
}

// Runs i = 0..5 cover pixels 63i to 63i+62, so pixel 314 ends the run of 5 and 315 to 377 hold 6.
// The last 80 pixels are read and dropped.
TEST(PcxLines, AWideLineKeeps320PixelsAndTheNextLineStartsAfterIt) {
  // 400 pixels: six runs of 63 and one of 22; the line keeps 320.
  Bytes encoded;
  for (int i = 0; i < 6; ++i) encoded.insert(encoded.end(), {0xFF, uint8_t(i + 1)});
  encoded.insert(encoded.end(), {0xC0 + 22, 99, 0xAA});
  SetSize(400, 2);
  MemoryStream stream(encoded);
  PcxSource source = MakePcxSource(stream.file, static_cast<long>(encoded.size()));
  // Sixteen guard bytes after the 320-pixel span catch any write beyond the line.
  std::array<uint8_t, kPcxLineBytes + 16> guarded{};
  guarded.fill(0x55);
  std::span<uint8_t, kPcxLineBytes> line(guarded.data(), kPcxLineBytes);
  quickreadpcxline(line, source);
  EXPECT_EQ(line[0], 1);
  EXPECT_EQ(line[314], 5);
  EXPECT_EQ(line[315], 6);
  EXPECT_EQ(line[319], 6);
  for (size_t i = kPcxLineBytes; i < guarded.size(); ++i) EXPECT_EQ(guarded[i], 0x55) << i;
  quickreadpcxline(line, source);
  // 0xAA is the byte right after the 400th pixel, so the second line starts exactly where the
  // first ended.
  EXPECT_EQ(line[0], 0xAA);
}

// With step 3, pixel k of the line is source pixel 3k. For example, k = 319 reads pixel 957, which
// holds 957 % 100 = 57.
TEST(PcxLines, ReducingKeepsEveryStepthPixelUpTo320) {
  // 1000 pixels 0, 1, 2, ... (mod 100) as literals: every third of the
  // first 960 is kept.
  Bytes encoded;
  for (int x = 0; x < 1000; ++x) encoded.push_back(static_cast<uint8_t>(x % 100));
  encoded.push_back(0x77);
  SetSize(1000, 2);
  MemoryStream stream(encoded);
  PcxSource source = MakePcxSource(stream.file, static_cast<long>(encoded.size()));
  std::array<uint8_t, kPcxLineBytes> line{};
  readpcxline(line, source, 3);
  for (int k = 0; k < 320; ++k) ASSERT_EQ(line[k], (3 * k) % 100) << k;
  // The rest of the line was consumed.
  skippcxline(source);
  EXPECT_TRUE(source.ended);
  EXPECT_EQ(source.left, 0);
}

TEST(PcxUnpack, TheFilePaletteBecomesSixBitsAndOnlyTheRowsGivenAreFilled) {
  pc::headless::reset();
  // Each value is i % 64 × 4 + 3; dropping the low two bits leaves i % 64. For example, index 3
  // holds 15 and becomes 3.
  for (int i = 0; i < kPaletteBytes; ++i)
    aa_colors[i] = static_cast<uint8_t>(i % 64 * 4 + 3);  // 8-bit values
  // The header describes 320 by 200, but the destination below only has room for two rows.
  SetSize(320, 200, 320);
  // Each row: five runs of 63 and one of 5, in the row's number.
  Bytes encoded;
  for (int row = 0; row < 200; ++row) {
    for (int r = 0; r < 5; ++r) encoded.insert(encoded.end(), {0xFF, uint8_t(row)});
    encoded.insert(encoded.end(), {0xC5, uint8_t(row)});
  }
  MemoryStream stream(encoded);
  PcxSource source = MakePcxSource(stream.file, static_cast<long>(encoded.size()));
  // Eight guard bytes follow the 640 given to the unpacker; rows 2 to 199 of the data must not
  // reach them.
  Bytes destination(2 * 320 + 8, 0xEE);
  quickunpackpcxfile(source, std::span(destination).first(2 * 320));
  EXPECT_EQ(destination[0], 0);
  EXPECT_EQ(destination[319], 0);
  EXPECT_EQ(destination[320], 1);
  EXPECT_EQ(destination[639], 1);
  for (size_t i = 640; i < destination.size(); ++i) EXPECT_EQ(destination[i], 0xEE);
  for (int i = 0; i < kPaletteBytes; ++i) ASSERT_EQ(aa_colors[i], i % 64) << i;
  // Colour 1 is palette bytes 3, 4 and 5, which become 3, 4 and 5 after the shift.
  EXPECT_EQ(pc::get_dac(1), (std::array<uint8_t, 3>{3, 4, 5}));
}

// Whatever the header says, the unpackers stay inside the destination and
// end (a huge picture over a few bytes of data ends quickly: the rest is
// known to be index 255).
TEST(PcxUnpack, AnySizeTheHeaderGivesStaysInsideTheDestination) {
  struct Case {
    int16_t xmin, xmax, ymin, ymax, bytes_per_line;
  };
  // Negative int16 values read as large unsigned sizes (-1 as 65535), and some cases have xmin
  // above xmax.
  const Case cases[] = {
      {0, 0, 0, 0, 0},          {0, -1, 0, -1, -1},  // 65535
      {0, 0, 0, -1, 0},         {0, -1, 0, 0, 0},
      {10, 0, 10, 0, 0},        {0, 320, 0, 200, 1},
      {0, 318, 0, 199, -2},     {-2, -1, -2, -1, 0},
  };
  Bytes data = {0xC5, 1, 2, 3, 0xFF};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xmin << " " << c.xmax << " " << c.ymin
                                    << " " << c.ymax << " " << c.bytes_per_line);
    pcx::header = ScreenPcxHeader();
    pcx::header.xmin = c.xmin;
    pcx::header.xmax = c.xmax;
    pcx::header.ymin = c.ymin;
    pcx::header.ymax = c.ymax;
    pcx::header.bytes_per_line = c.bytes_per_line;
    // Both unpackers are tried, each on a fresh stream, because the first one consumes the data.
    for (auto unpack : {quickunpackpcxfile, unpackpcxfile}) {
      MemoryStream stream(data);
      PcxSource source = MakePcxSource(stream.file, static_cast<long>(data.size()));
      // 64000 bytes are given and 8 guard bytes follow; the guard bytes must stay 0xEE.
      Bytes screen(64000 + 8, 0xEE);
      unpack(source, std::span(screen).first(64000));
      for (size_t i = 64000; i < screen.size(); ++i) ASSERT_EQ(screen[i], 0xEE);
    }
  }
}

// The independent writer's files decode to their pixels.
TEST(PcxUnpack, PicturesFromOtherWritersDecodeToTheirPixels) {
  for (const auto& [width, height] : {std::pair{320, 200}, {101, 37}, {1, 1}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    celtest::PcxPicture picture = celtest::PcxPattern(width, height);
    // The writer's line padding is 0xEE, a value that would show if padding were kept as pixels.
    picture.pad = 0xEE;
    const Bytes file = celtest::WritePcx(picture);
    MemoryStream stream(file);
    // The 128-byte header is read straight into pcx::header, which PcxWidth and PcxLineLength then
    // use.
    ASSERT_EQ(std::fread(&pcx::header, 1, kPcxHeaderBytes, stream.file), 128u);
    EXPECT_EQ(PcxWidth(), width);
    // Lines are rounded up to an even byte count: a width of 101 gives 102, and a width of 1 gives
    // 2.
    EXPECT_EQ(PcxLineLength(), (width + 1) / 2 * 2);
    // The source covers only the encoded pixels, between the header and the trailer.
    PcxSource source = MakePcxSource(
        stream.file, static_cast<long>(file.size()) - kPcxHeaderBytes - kPcxTrailerBytes);
    Bytes screen(64000, 0);
    quickunpackpcxfile(source, screen);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        // Outside the picture the screen keeps its 0.
        const uint8_t want = x < width && y < height ? picture.pixels[y * width + x] : 0;
        ASSERT_EQ(screen[y * 320 + x], want) << x << "," << y;
      }
  }
}

// The start-up picture: its header is not read, its palette is the last
// 768 bytes.
TEST(PcxTitle, TheTitleIs320By200WhateverItsHeaderSays) {
  pc::headless::reset();
  celtest::PcxPicture picture = celtest::PcxPattern(320, 200, 6);
  Bytes file = celtest::WritePcx(picture);
  // Offsets 8 and 10 are overwritten with 9, so the header claims a 10 by 10 picture.
  celtest::PutPcxWord(file, 8, 9);  // "10 x 10"
  celtest::PutPcxWord(file, 10, 9);
  {
    MemoryStream stream(file);
    Bytes screen(64000, 0);
    ASSERT_TRUE(UnpackTitlePicture(stream.file, screen));
    EXPECT_EQ(screen, picture.pixels);
    // Each palette byte is shifted right by 2 to give six bits.
    for (int i = 0; i < kPaletteBytes; ++i) ASSERT_EQ(aa_colors[i], picture.palette[i] >> 2);
  }
  // Too short for a palette: nothing at all.
  std::memset(aa_colors, 1, kPaletteBytes);
  // Only 700 bytes, fewer than the 768 palette bytes taken from the end of the file.
  MemoryStream stream(Bytes(file.begin(), file.begin() + 700));
  Bytes screen(64000, 0);
  EXPECT_FALSE(UnpackTitlePicture(stream.file, screen));
  EXPECT_EQ(screen, Bytes(64000, 0));
  // A failed title load leaves both the screen and the palette untouched.
  EXPECT_EQ(aa_colors[0], 1);
}

}  // namespace
