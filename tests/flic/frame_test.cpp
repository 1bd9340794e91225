// Reading frames from a file onto a raster or the display.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/flic/builder.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

using fb::Bytes;

// One packet that skips 0 entries with a count of 0, which in FLI colour chunks means all 256
// entries. Every value stays below 64.
Bytes all_colours(int shift) {
  Bytes d;
  fb::put16(d, 1);
  d.insert(d.end(), {0, 0});
  for (int i = 0; i < kPaletteBytes; ++i) d.push_back(uint8_t((i + shift) % 64));
  return d;
}
// Every line one run of its row number.
Bytes rows_of_row_number() {
  Bytes d;
  // Each line is 3 byte-run packets repeating r: 127 + 127 + 66 = 320 pixels.
  for (int r = 0; r < 200; ++r)
    d.insert(d.end(), {3, 127, uint8_t(r), 127, uint8_t(r), 66, uint8_t(r)});
  return d;
}

struct Opened {
  fb::TempFile file;
  FlicHeader header{};
  FileHandle handle = 0;
  // The constructor opens the file. The destructor closes the handle only if the open gave a
  // positive one.
  explicit Opened(const Bytes& contents) : file(contents) {
    handle = fli_open(file.path.c_str(), header);
  }
  ~Opened() {
    if (handle > 0) dos_close(handle);
  }
};

TEST(FlicReadFrame, FramesInFileOrder) {
  const Bytes contents = fb::cat({
      fb::header(3),
      fb::frame({fb::chunk(kChunkColor, all_colours(1)),
                 fb::chunk(kChunkByteRun, rows_of_row_number())}),
      fb::frame({fb::chunk(kChunkLineDelta, fb::run_line(5, 10, 3, 250))}),
      fb::frame({}),
  });
  Opened f(contents);
  ASSERT_GT(f.handle, 0);
  MemScreenPtr s = aa_alloc_mem_screen();

  ASSERT_EQ(fli_read_display_frame(f.handle, *s, false), kFliOk);
  // After the byte-run frame, pixel i holds its row number, i / 320.
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(s->pixels[i], i / 320) << i;
  for (int i = 0; i < kPaletteBytes; ++i) ASSERT_EQ(s->colors[i], (i + 1) % 64);

  ASSERT_EQ(fli_read_display_frame(f.handle, *s, false), kFliOk);
  EXPECT_EQ(s->pixels[5 * 320 + 9], 5);
  EXPECT_EQ(s->pixels[5 * 320 + 10], 250);
  EXPECT_EQ(s->pixels[5 * 320 + 12], 250);
  EXPECT_EQ(s->pixels[5 * 320 + 13], 5);

  const std::vector<uint8_t> before(s->pixels, s->pixels + 64000);
  // A frame with no chunks uses only its 16-byte header and leaves the pixels as they were.
  const int32_t at = dos_tell(f.handle);
  ASSERT_EQ(fli_read_display_frame(f.handle, *s, false), kFliOk);
  EXPECT_EQ(dos_tell(f.handle), at + 16);
  EXPECT_EQ(std::vector<uint8_t>(s->pixels, s->pixels + 64000), before);
  // The empty frame was the last one, so the read position is now at the end of the file.
  EXPECT_EQ(dos_tell(f.handle), static_cast<int32_t>(contents.size()));
}

// Palette changes reach the colour registers only when the frame goes to
// the display, and then reach aa_colors as well.
TEST(FlicReadFrame, ColoursToDisplayAndOffScreen) {
  pc::headless::reset();
  const Bytes contents = fb::cat({
      fb::header(2),
      fb::frame({fb::chunk(kChunkColor, all_colours(5)),
                 fb::chunk(kChunkLineDelta, fb::run_line(0, 0, 4, 9))}),
      fb::frame({fb::chunk(kChunkColor, all_colours(9))}),
  });
  Opened f(contents);
  ASSERT_GT(f.handle, 0);
  // A frame read to the display loads the colour registers and aa_colors, and its run reaches
  // vram[3].
  ASSERT_EQ(fli_next_frame(f.handle), kFliOk);
  std::vector<uint8_t> expected(kPaletteBytes);
  for (int i = 0; i < kPaletteBytes; ++i) expected[i] = uint8_t((i + 5) % 64);
  EXPECT_EQ(std::vector<uint8_t>(pc::dac_table(), pc::dac_table() + 768), expected);
  EXPECT_EQ(std::vector<uint8_t>(aa_colors, aa_colors + 768), expected);
  EXPECT_EQ(pc::vram[3], 9);

  MemScreenPtr s = aa_alloc_mem_screen();
  ASSERT_EQ(fli_read_display_frame(f.handle, *s, false), kFliOk);
  // The memory screen gets the new palette, with entry 0 = (0 + 9) % 64. The registers and
  // aa_colors keep the frame 1 palette.
  EXPECT_EQ(s->colors[0], 9);
  EXPECT_EQ(std::vector<uint8_t>(pc::dac_table(), pc::dac_table() + 768), expected);
  EXPECT_EQ(std::vector<uint8_t>(aa_colors, aa_colors + 768), expected);
  // Restores aa_colors so later tests start with the start-up palette.
  std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
}

TEST(FlicReadFrame, DamagedFramesLeaveTheTargetAlone) {
  const Bytes copy_chunk = fb::chunk(kChunkCopy, Bytes(64000, 3));
  Bytes cut_body = fb::frame({copy_chunk});
  // Removing the last byte leaves the file ending inside the frame body.
  cut_body.resize(cut_body.size() - 1);
  Bytes cut_header = fb::frame({});
  // Ten bytes end the file inside the 16-byte frame header.
  cut_header.resize(10);
  // Largest body held whole: a copy chunk and an ignored one filling 65535.
  const Bytes largest = fb::frame({copy_chunk, fb::chunk(99, Bytes(65535 - 64006 - 6, 0))});
  const Bytes too_large = fb::frame({copy_chunk, fb::chunk(99, Bytes(65536 - 64006 - 6, 0))});
  struct Case {
    const char* name;
    Bytes frame;
    int expected;
    int32_t position;  // after the call, from the start of the frame
    bool applied;
  };
  const Case cases[] = {
      {"wrong magic", fb::frame({copy_chunk}, 1, 0xF1FB), kFliBadFrame, 16, false},
      {"file ends in the body", cut_body, kFliShortRead, int32_t(cut_body.size()), false},
      {"file ends in the header", cut_header, kFliShortRead, 10, false},
      {"no frame at all", {}, kFliShortRead, 0, false},
      {"size 15", fb::frame({copy_chunk}, 1, kFrameMagic, 15), kFliShortRead, 16, false},
      {"size 0", fb::frame({copy_chunk}, 1, kFrameMagic, 0), kFliShortRead, 16, false},
      {"size 16 with chunks counted", fb::frame({}, 5), kFliOk, 16, false},
      {"body of 65536 bytes", too_large, kFliShortRead, 16, false},
      {"body of 65535 bytes", largest, kFliOk, int32_t(largest.size()), true},
  };
  for (const Case& c : cases) {
    Opened f(fb::cat({fb::header(1), c.frame}));
    ASSERT_GT(f.handle, 0) << c.name;
    MemScreenPtr s = aa_alloc_mem_screen();
    // Pixels set to 7 and colours set to 8 show any write by the reader.
    std::memset(s->pixels, 7, 64000);
    std::memset(s->colors, 8, kPaletteBytes);
    EXPECT_EQ(fli_read_display_frame(f.handle, *s, false), c.expected) << c.name;
    // The frame follows the 128-byte file header, so positions are offset by 128.
    EXPECT_EQ(dos_tell(f.handle), 128 + c.position) << c.name;
    const uint8_t want = c.applied ? 3 : 7;
    EXPECT_EQ(s->pixels[0], want) << c.name;
    EXPECT_EQ(s->pixels[63999], want) << c.name;
    // No case carries a colour chunk, so the colours must never change.
    EXPECT_EQ(s->colors[0], 8) << c.name;
  }
}

}  // namespace
