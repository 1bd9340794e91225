// The PCX line reader and unpacker.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/pcx/pcx.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct MemoryStream {
  explicit MemoryStream(Bytes bytes) : data(std::move(bytes)) {
    file = fmemopen(data.data(), data.size(), "rb");
  }
  ~MemoryStream() { std::fclose(file); }
  Bytes data;
  std::FILE* file;
};

TEST(PcxLines, RunsLiteralsAndTheEndOfTheFile) {
  struct Case {
    const char* name;
    int width;
    Bytes encoded;
    int decoded;       // what the reader reports
    Bytes expected;    // the first pixels of the line
    long consumed;     // bytes read from the stream
  };
  const Case cases[] = {
      {"literals", 3, {1, 2, 0xBF}, 3, {1, 2, 0xBF}, 3},
      {"a run", 4, {0xC3, 7, 9}, 4, {7, 7, 7, 9}, 3},
      {"a run of 0 stores nothing", 2, {0xC0, 5, 4, 6}, 2, {4, 6}, 4},
      {"a run ends the line past its width", 2, {0xC5, 8, 1}, 5,
       {8, 8, 8, 8, 8}, 2},
      {"a count byte escapes a high value", 1, {0xC1, 0xC7}, 1, {0xC7}, 2},
      {"the end of the file reads as 0xFF", 4, {1}, 64, {1, 0xFF, 0xFF, 0xFF},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pcx::header.xmax = static_cast<int16_t>(c.width - 1);
    MemoryStream stream(c.encoded);
    std::array<uint8_t, kPcxLineBytes> line{};
    EXPECT_EQ(quickreadpcxline(line, stream.file), c.decoded);
    EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), line.begin()));
    if (c.consumed <= static_cast<long>(c.encoded.size())) {
      EXPECT_EQ(std::ftell(stream.file), c.consumed);
    }
  }
}

TEST(PcxLines, PixelsPastColumn319AreDropped) {
  // 400 pixels: six runs of 63 and one of 22; the line keeps 320.
  Bytes encoded;
  for (int i = 0; i < 6; ++i) encoded.insert(encoded.end(), {0xFF, uint8_t(i + 1)});
  encoded.insert(encoded.end(), {0xC0 + 22, 99, 0xAA});
  pcx::header.xmax = 399;
  MemoryStream stream(encoded);
  std::array<uint8_t, kPcxLineBytes + 16> guarded{};
  guarded.fill(0x55);
  std::span<uint8_t, kPcxLineBytes> line(guarded.data(), kPcxLineBytes);
  EXPECT_EQ(quickreadpcxline(line, stream.file), 400);
  EXPECT_EQ(line[0], 1);
  EXPECT_EQ(line[314], 5);
  EXPECT_EQ(line[315], 6);
  EXPECT_EQ(line[319], 6);
  for (size_t i = kPcxLineBytes; i < guarded.size(); ++i)
    EXPECT_EQ(guarded[i], 0x55) << i;
  // The next line starts right after this one.
  EXPECT_EQ(std::getc(stream.file), 0xAA);
}

TEST(PcxLines, UnpackingLoadsThePaletteAndFillsOnlyTheRowsGiven) {
  pc::headless::reset();
  for (int i = 0; i < kPaletteBytes; ++i)
    aa_colors[i] = static_cast<uint8_t>(i % 64 * 4 + 3);  // 8-bit values
  pcx::header.xmax = 319;
  pcx::header.ymax = 199;
  // Each row: five runs of 63 and one of 5, in the row's number.
  Bytes encoded;
  for (int row = 0; row < 200; ++row) {
    for (int r = 0; r < 5; ++r) encoded.insert(encoded.end(), {0xFF, uint8_t(row)});
    encoded.insert(encoded.end(), {0xC5, uint8_t(row)});
  }
  MemoryStream stream(encoded);
  Bytes destination(2 * 320 + 8, 0xEE);
  quickunpackpcxfile(stream.file, std::span(destination).first(2 * 320));
  EXPECT_EQ(destination[0], 0);
  EXPECT_EQ(destination[319], 0);
  EXPECT_EQ(destination[320], 1);
  EXPECT_EQ(destination[639], 1);
  for (size_t i = 640; i < destination.size(); ++i) EXPECT_EQ(destination[i], 0xEE);
  for (int i = 0; i < kPaletteBytes; ++i) ASSERT_EQ(aa_colors[i], i % 64) << i;
  EXPECT_EQ(pc::get_dac(1), (std::array<uint8_t, 3>{3, 4, 5}));
}

}  // namespace
