// Applying chunks to a raster: every chunk type, then damaged data.
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/flic/builder.h"
#include "flic/flic.h"
#include "flic/lcline.h"

namespace {

using fb::Bytes;

// A raster and palette with guard bands either side, preset with a
// pattern, so that any stray write shows.
struct Guarded {
  // Each guard band is this many bytes before and after the live region, and every test checks
  // that all of them still hold kFill afterwards.
  static constexpr size_t kGuard = 4096;
  static constexpr uint8_t kFill = 0xA5;
  std::vector<uint8_t> pixel_block;
  std::vector<uint8_t> palette_block;
  MemScreen screen;

  // The preset patterns are pure functions of the index, so original_pixels and original_palette
  // can rebuild exactly what a fresh Guarded holds; color never exceeds 60.
  static uint8_t pixel(size_t i) { return static_cast<uint8_t>(i * 13 % 251); }
  static uint8_t color(size_t i) { return static_cast<uint8_t>(i * 7 % 61); }

  // Width and row pitch are fixed at 320, but pixel_bytes and height are set separately, so a
  // raster can hold fewer bytes than height rows of 320; Guarded(3200, 200) has ten real rows
  // while reporting 200.
  explicit Guarded(uint32_t pixel_bytes = 64000, uint16_t height = 200)
      : pixel_block(pixel_bytes + 2 * kGuard, kFill),
        palette_block(kPaletteBytes + 2 * kGuard, kFill) {
    screen.width = 320;
    screen.height = height;
    screen.bytes_per_row = 320;
    screen.pixel_bytes = pixel_bytes;
    // Both live regions start kGuard bytes into their blocks, giving the layout guard, live bytes,
    // guard.
    screen.pixels = pixel_block.data() + kGuard;
    screen.colors = palette_block.data() + kGuard;
    for (size_t i = 0; i < pixel_bytes; ++i) screen.pixels[i] = pixel(i);
    for (size_t i = 0; i < kPaletteBytes; ++i) screen.colors[i] = color(i);
  }
  std::vector<uint8_t> pixels() const {
    return {screen.pixels, screen.pixels + screen.pixel_bytes};
  }
  std::vector<uint8_t> palette() const {
    return {screen.colors, screen.colors + kPaletteBytes};
  }
  // Checks the kGuard bytes before the first live byte and the kGuard bytes that start just after
  // the last one, inner bytes later.
  static bool intact(const std::vector<uint8_t>& block, size_t inner) {
    for (size_t i = 0; i < kGuard; ++i)
      if (block[i] != kFill || block[kGuard + inner + i] != kFill) return false;
    return true;
  }
  bool guards_intact() const {
    return intact(pixel_block, screen.pixel_bytes) &&
           intact(palette_block, kPaletteBytes);
  }
  // Wraps the chunk bytes in a frame header whose size counts 16 header bytes plus the body; the
  // chunk count is passed through unchecked, so a case can claim more or fewer chunks than the
  // body holds.
  void apply(const Bytes& body, int chunk_count) {
    FrameHeader frame{};
    frame.size = static_cast<uint32_t>(16 + body.size());
    frame.magic = kFrameMagic;
    frame.chunk_count = static_cast<uint16_t>(chunk_count);
    fli_uncomp(screen, frame, body, false);
  }
};

std::vector<uint8_t> original_pixels() {
  std::vector<uint8_t> p(64000);
  for (size_t i = 0; i < p.size(); ++i) p[i] = Guarded::pixel(i);
  return p;
}
std::vector<uint8_t> original_palette() {
  std::vector<uint8_t> p(kPaletteBytes);
  for (size_t i = 0; i < p.size(); ++i) p[i] = Guarded::color(i);
  return p;
}

// Gives the byte that encodes a signed packet size: s8(-5) is 0xFB and s8(-128) is 0x80.
uint8_t s8(int v) { return static_cast<uint8_t>(static_cast<int8_t>(v)); }
// Counts up from start and wraps past 255, so seq(128, 200) runs from 200 to 255 and then from 0
// to 71.
Bytes seq(size_t n, int start) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(start + i);
  return out;
}

struct Case {
  const char* name;
  Bytes body;
  int chunk_count;
  // Makes the expected picture and palette from the originals.
  std::function<void(std::vector<uint8_t>& px, std::vector<uint8_t>& pal)> edit;
};

// Start row 2, one line of two packets: skip 3, then a run of five 7s over x 3 to 7; skip 2 to x
// 10, then copy bytes 1 to 5 over x 10 to 14. In line delta, negative sizes are runs and positive
// sizes are copies.
Bytes line_delta_two_packets() {
  Bytes d;
  fb::put16(d, 2);
  fb::put16(d, 1);
  d.insert(d.end(), {2, 3, s8(-5), 7, 2, 5, 1, 2, 3, 4, 5});
  return d;
}
// Start row 10, three lines. Row 10 skips to x 100 with a size-0 packet, skips 5 more and runs two
// 9s at x 105 and 106. Row 11 has no packets. Row 12 copies 42 to x 0.
Bytes line_delta_empty_and_zero() {
  Bytes d;
  fb::put16(d, 10);
  fb::put16(d, 3);
  d.insert(d.end(), {2, 100, 0, 5, s8(-2), 9});  // size 0 only moves on
  d.insert(d.end(), {0});                         // line left alone
  d.insert(d.end(), {1, 0, 1, 42});               // starts at the left edge
  return d;
}
// Byte run has no skips and the opposite sign from line delta. Here each row runs zero 99s (the
// value byte is still consumed), runs five 7s over x 0 to 4, then copies r, r+1 and r+2 to x 5 to
// 7.
Bytes byte_run_rows() {
  Bytes d;
  for (int r = 0; r < 200; ++r)
    d.insert(d.end(), {3, 0, 99, 5, 7, s8(-3), uint8_t(r), uint8_t(r + 1),
                       uint8_t(r + 2)});
  return d;
}
// Each row copies 128 bytes, then runs 127 ones and 65 twos; 128 + 127 + 65 = 320, so the packets
// end exactly at the right edge.
Bytes byte_run_widest_packets() {
  Bytes d;
  for (int r = 0; r < 200; ++r) {
    d.insert(d.end(), {3, s8(-128)});
    Bytes lit = seq(128, r);
    d.insert(d.end(), lit.begin(), lit.end());
    d.insert(d.end(), {127, 1, 65, 2});
  }
  return d;
}
// Two packets: skip 2 and set entry 2 to 10, 11, 12; then skip 3 from entry 3, the one after the
// last written, and set entries 6 and 7.
Bytes colour_packets() {
  Bytes d;
  fb::put16(d, 2);
  d.insert(d.end(), {2, 1, 10, 11, 12, 3, 2, 20, 21, 22, 30, 31, 32});
  return d;
}
// A count of 0 in the single packet stands for all 256 entries, so 768 bytes follow.
Bytes colour_all() {
  Bytes d;
  fb::put16(d, 1);
  d.insert(d.end(), {0, 0});
  for (int i = 0; i < kPaletteBytes; ++i) d.push_back(uint8_t(63 - i % 64));
  return d;
}
// XORing the index modulo 256 with the row number gives a picture unlike the preset pattern, so a
// copy that wrote nothing would fail.
Bytes copy_picture() {
  Bytes d(64000);
  for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(i % 256 ^ i / 320);
  return d;
}

// Writes into the expected buffer, not the screen, row-major with 320 bytes per row.
void set_run(std::vector<uint8_t>& px, int row, int x, int n, uint8_t v) {
  for (int i = 0; i < n; ++i) px[row * 320 + x + i] = v;
}

TEST(FlicDecode, EveryChunkType) {
  const Bytes picture = copy_picture();
  // Nine bytes of line delta (a run, then an empty line) and a pad byte.
  Bytes odd_padded = fb::run_line(4, 0, 3, 77);
  // Byte 2 is the low byte of the line count. Raising it to 2 makes the 0 appended next an empty
  // second line. The 0xFF is a pad byte that the chunk size still covers, so the colour chunk
  // after it is found only if stepping follows that size.
  odd_padded[2] = 2;
  odd_padded.insert(odd_padded.end(), {0, 0xFF});
  // Some cases need no edits. "No lines" carries a packet after a line count of 0, and that packet
  // must be ignored. In the 0x10000 + 20 case, the low 16 bits equal the first chunk's 6 header
  // bytes plus its 14 body bytes. A count of 1 leaves the black chunk that follows unread.
  const Case cases[] = {
      {"line delta: a run then a copy",
       fb::chunk(kChunkLineDelta, line_delta_two_packets()), 1,
       [](auto& px, auto&) {
         set_run(px, 2, 3, 5, 7);
         for (int i = 0; i < 5; ++i) px[2 * 320 + 10 + i] = uint8_t(i + 1);
       }},
      {"line delta: empty packets and lines",
       fb::chunk(kChunkLineDelta, line_delta_empty_and_zero()), 1,
       [](auto& px, auto&) {
         set_run(px, 10, 105, 2, 9);
         // Row 12, column 0.
         px[12 * 320] = 42;
       }},
      {"line delta: no lines", fb::chunk(kChunkLineDelta, {5, 0, 0, 0, 1, 0, s8(-9), 1}),
       1, [](auto&, auto&) {}},
      {"byte run: runs and copies on every row",
       fb::chunk(kChunkByteRun, byte_run_rows()), 1,
       [](auto& px, auto&) {
         for (int r = 0; r < 200; ++r) {
           set_run(px, r, 0, 5, 7);
           for (int i = 0; i < 3; ++i) px[r * 320 + 5 + i] = uint8_t(r + i);
         }
       }},
      {"byte run: widest packets fill whole lines",
       fb::chunk(kChunkByteRun, byte_run_widest_packets()), 1,
       [](auto& px, auto&) {
         for (int r = 0; r < 200; ++r) {
           for (int i = 0; i < 128; ++i) px[r * 320 + i] = uint8_t(r + i);
           set_run(px, r, 128, 127, 1);
           // The 65-pixel run starts where the first two packets end, at 128 + 127 = 255.
           set_run(px, r, 255, 65, 2);
         }
       }},
      {"colour: skips and counts", fb::chunk(kChunkColor, colour_packets()), 1,
       [](auto&, auto& pal) {
         const uint8_t set[] = {10, 11, 12};
         // Entry n starts at byte 3n, so entry 2 is bytes 6 to 8, and entries 6 and 7 are bytes 18
         // to 23.
         std::memcpy(&pal[2 * 3], set, 3);
         const uint8_t two[] = {20, 21, 22, 30, 31, 32};
         std::memcpy(&pal[6 * 3], two, 6);
       }},
      {"colour: count 0 sets all 256", fb::chunk(kChunkColor, colour_all()), 1,
       [](auto&, auto& pal) {
         for (int i = 0; i < kPaletteBytes; ++i) pal[i] = uint8_t(63 - i % 64);
       }},
      {"black", fb::chunk(kChunkBlack, {}), 1,
       [](auto& px, auto&) { std::fill(px.begin(), px.end(), 0); }},
      {"copy", fb::chunk(kChunkCopy, picture), 1,
       [&](auto& px, auto&) { px = picture; }},
      {"unknown types are stepped over",
       fb::cat({fb::chunk(14, {12, 0, 0, 0, 1, 0, 1, 0, 5}),
                fb::chunk(99, Bytes(300, 13)),
                fb::chunk(kChunkLineDelta, fb::run_line(7, 1, 4, 66))}),
       3, [](auto& px, auto&) { set_run(px, 7, 1, 4, 66); }},
      {"chunks are stepped by the low 16 bits of their size",
       fb::cat({fb::chunk(99, Bytes(14, 0), 0x10000 + 20),
                fb::chunk(kChunkLineDelta, fb::run_line(0, 0, 2, 5))}),
       2, [](auto& px, auto&) { set_run(px, 0, 0, 2, 5); }},
      {"a pad byte counted in the size",
       fb::cat({fb::chunk(kChunkLineDelta, odd_padded),
                fb::chunk(kChunkColor, colour_packets())}),
       2,
       [](auto& px, auto& pal) {
         set_run(px, 4, 0, 3, 77);
         const uint8_t one[] = {10, 11, 12};
         std::memcpy(&pal[2 * 3], one, 3);
         const uint8_t two[] = {20, 21, 22, 30, 31, 32};
         std::memcpy(&pal[6 * 3], two, 6);
       }},
      {"chunk count below the chunks present",
       fb::cat({fb::chunk(kChunkLineDelta, fb::run_line(1, 0, 1, 1)),
                fb::chunk(kChunkBlack, {})}),
       1, [](auto& px, auto&) { px[320] = 1; }},
  };
  // Each case starts from a fresh Guarded, and the expectation is the preset plus only that case's
  // edits. Any other pixel or entry that changes fails the comparison.
  for (const Case& c : cases) {
    Guarded g;
    g.apply(c.body, c.chunk_count);
    std::vector<uint8_t> px = original_pixels(), pal = original_palette();
    c.edit(px, pal);
    EXPECT_EQ(g.pixels(), px) << c.name;
    EXPECT_EQ(g.palette(), pal) << c.name;
    EXPECT_TRUE(g.guards_intact()) << c.name;
  }
}

TEST(FlicDecode, DamagedDataStaysInsideTheRaster) {
  // A null check means the case only has to return with the guards intact.
  struct Damaged {
    const char* name;
    Bytes body;
    int chunk_count;
    // What must still hold, beyond the guards and coming back at all.
    std::function<bool(const Guarded&)> check;
  };
  // Checks pixels x0 up to, but not including, x1 on one row of the real screen.
  auto row_is = [](const Guarded& g, int row, int x0, int x1, uint8_t v) {
    for (int x = x0; x < x1; ++x)
      if (g.screen.pixels[row * 320 + x] != v) return false;
    return true;
  };
  // Compares a whole row with the preset pattern.
  auto row_untouched = [](const Guarded& g, int row) {
    for (int x = 0; x < 320; ++x)
      if (g.screen.pixels[row * 320 + x] != Guarded::pixel(row * 320 + x))
        return false;
    return true;
  };
  // Start row 198 with five lines, each one packet running 100 bytes of 0x33. Rows 198 and 199 lie
  // in the raster; the other three would lie past its last byte.
  Bytes past_bottom;
  fb::put16(past_bottom, 198);
  fb::put16(past_bottom, 5);
  for (int i = 0; i < 5; ++i) past_bottom.insert(past_bottom.end(), {1, 0, s8(-100), 0x33});
  // Row 65535 starts 65535 * 320 = 20,971,200 bytes in, far past the 64000-byte raster.
  Bytes far_line = fb::run_line(65535, 0, 10, 1);
  // Last row, one line of three packets. The first skips to x 250 and runs 100 bytes of 0x44, of
  // which 70 fit. The second skips 255 and copies five bytes; the third skips 0 and runs 128. Only
  // x 250 to 319 may change; anything past them would land in the trailing guard.
  Bytes past_line_end;
  fb::put16(past_line_end, 199);
  fb::put16(past_line_end, 1);
  past_line_end.insert(past_line_end.end(),
                       {3, 250, s8(-100), 0x44, 255, 5, 1, 2, 3, 4, 5, 0, s8(-128), 1});
  // Row 0, one packet that copies 100 bytes, but only ten follow.
  Bytes short_copy;
  fb::put16(short_copy, 0);
  fb::put16(short_copy, 1);
  short_copy.insert(short_copy.end(), {1, 0, 100, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Three packets of 127 on each line: runs, then copies on the last.
  Bytes wide_rows;
  // That is 381 pixels against a width of 320, so the third packet must stop at x 319 and leave
  // the next row starting with its own zeros.
  for (int r = 0; r < 199; ++r) wide_rows.insert(wide_rows.end(), {3, 127, 0, 127, 1, 127, 2});
  // Row 199 holds three copy packets of seq(127, p).
  wide_rows.push_back(3);
  for (int p = 0; p < 3; ++p) {
    wide_rows.push_back(s8(-127));
    Bytes lit = seq(127, p);
    wide_rows.insert(wide_rows.end(), lit.begin(), lit.end());
  }
  Bytes runs_short = {1, 100, 9, 1, 50, 8, 2, 5};  // ends inside row 2
  // One packet skips to entry 255 and asks for all 256 entries; only entry 255, bytes 765 to 767,
  // exists.
  Bytes colour_from_255;
  fb::put16(colour_from_255, 1);
  colour_from_255.insert(colour_from_255.end(), {255, 0});
  for (int i = 0; i < kPaletteBytes; ++i) colour_from_255.push_back(60);
  // The first packet gives entries 200 to 249 the value 1. The second skips 10 from 250 to 260 and
  // sets ten entries, all past 255. The third packet the count promises is absent.
  Bytes colour_past_end;
  fb::put16(colour_past_end, 3);
  colour_past_end.insert(colour_past_end.end(), {200, 50});
  for (int i = 0; i < 150; ++i) colour_past_end.push_back(1);
  colour_past_end.insert(colour_past_end.end(), {10, 10});
  for (int i = 0; i < 30; ++i) colour_past_end.push_back(2);
  // Asks for 100 entries but has only seven bytes: two whole entries and one byte of a third.
  Bytes colour_short;
  fb::put16(colour_short, 1);
  colour_short.insert(colour_short.end(), {0, 100, 5, 5, 5, 6, 6, 6, 7});

  const Damaged cases[] = {
      {"line delta past the last row", fb::chunk(kChunkLineDelta, past_bottom), 1,
       [&](const Guarded& g) {
         // Rows inside the raster are still written even though later lines fall past it.
         return row_is(g, 198, 0, 100, 0x33) && row_is(g, 199, 0, 100, 0x33);
       }},
      {"line delta starting far below", fb::chunk(kChunkLineDelta, far_line), 1,
       [](const Guarded& g) { return g.pixels() == original_pixels(); }},
      {"packets past the end of a line", fb::chunk(kChunkLineDelta, past_line_end), 1,
       [&](const Guarded& g) { return row_is(g, 199, 250, 320, 0x44); }},
      {"a line does not spill into the next",
       fb::chunk(kChunkLineDelta, fb::run_line(0, 250, 100, 0x44)), 1,
       [&](const Guarded& g) {
         // The 100-byte run from x 250 keeps 70 pixels and drops the other 30 rather than wrapping
         // them onto row 1.
         return row_is(g, 0, 250, 320, 0x44) && row_untouched(g, 1);
       }},
      {"line delta copy runs short", fb::chunk(kChunkLineDelta, short_copy), 1,
       [&](const Guarded& g) { return row_untouched(g, 1); }},
      {"line delta header cut", fb::chunk(kChunkLineDelta, {3, 0}), 1,
       [](const Guarded& g) { return g.pixels() == original_pixels(); }},
      {"byte run lines too wide", fb::chunk(kChunkByteRun, wide_rows), 1,
       [&](const Guarded& g) {
         // Runs give x / 127, the index of the packet covering x. On row 199 the copies add the
         // offset x % 127 inside seq(127, p); for example, x 300 becomes 2 + 46 = 48.
         for (int r = 0; r < 200; ++r)
           for (int x = 0; x < 320; ++x)
             if (g.screen.pixels[r * 320 + x] !=
                 uint8_t(x / 127 + (r == 199 ? x % 127 : 0)))
               return false;
         return true;
       }},
      {"byte run data ends early", fb::chunk(kChunkByteRun, runs_short), 1,
       [&](const Guarded& g) {
         // Rows 0 and 1 decode whole; row 3 lies past where the data stopped and must keep the
         // preset.
         return row_is(g, 0, 0, 100, 9) && row_is(g, 1, 0, 50, 8) &&
                row_untouched(g, 3);
       }},
      {"colour packet from entry 255", fb::chunk(kChunkColor, colour_from_255), 1,
       [](const Guarded& g) {
         // Byte 765 is the red of entry 255. Byte 764 is the blue of entry 254, which must keep
         // its preset.
         return g.screen.colors[765] == 60 && g.screen.colors[764] == Guarded::color(764);
       }},
      {"colour packets past entry 255", fb::chunk(kChunkColor, colour_past_end), 1,
       [](const Guarded& g) {
         // Bytes 600 and 749 are the first and last bytes written for entries 200 to 249; byte 750
         // starts entry 250, which the skip passes over.
         return g.screen.colors[600] == 1 && g.screen.colors[749] == 1 &&
                g.screen.colors[750] == Guarded::color(750);
       }},
      {"colour data runs short", fb::chunk(kChunkColor, colour_short), 1,
       [](const Guarded& g) { return g.screen.colors[3] == 6; }},
      {"chunk size 0 repeated", fb::chunk(kChunkBlack, {}, 0), 65535, nullptr},
      {"chunk size 0x10000", fb::chunk(kChunkBlack, {}, 0x10000), 2,
       [](const Guarded& g) { return g.pixels() == original_pixels(); }},
      {"chunk size 3", fb::chunk(kChunkCopy, Bytes(64000, 1), 3), 1,
       [](const Guarded& g) { return g.pixels() == original_pixels(); }},
      {"copy chunk larger than the frame", fb::chunk(kChunkCopy, Bytes(94, 1), 64006), 3,
       [&](const Guarded& g) {
         // The 94 body bytes reach the raster while the claimed 64006 bytes run past the frame;
         // pixel 94 keeps its preset.
         return row_is(g, 0, 0, 94, 1) && g.screen.pixels[94] == Guarded::pixel(94);
       }},
      {"more chunks counted than present",
       fb::chunk(kChunkLineDelta, fb::run_line(3, 0, 4, 8)), 9,
       [&](const Guarded& g) { return row_is(g, 3, 0, 4, 8); }},
      {"chunk header cut", fb::cat({fb::chunk(kChunkBlack, {}), Bytes{9, 0, 0}}), 2,
       [&](const Guarded& g) { return row_is(g, 100, 0, 320, 0); }},
  };
  // Guards are checked for every case, including the size-0 chunk counted 65535 times, whose check
  // is null.
  for (const Damaged& c : cases) {
    Guarded g;
    g.apply(c.body, c.chunk_count);
    EXPECT_TRUE(g.guards_intact()) << c.name;
    if (c.check) {
      EXPECT_TRUE(c.check(g)) << c.name;
    }
  }
}

// A raster smaller than a flic picture takes only what fits.
TEST(FlicDecode, SmallRasterTakesWhatFits) {
  const Bytes full_rows = byte_run_widest_packets();
  // Each body writes to or reaches beyond ten rows: a full copy, a black fill, 200 byte-run rows,
  // a line delta at row 150, and one at row 9, the last row this raster holds.
  const Bytes bodies[] = {
      fb::chunk(kChunkCopy, copy_picture()),
      fb::chunk(kChunkBlack, {}),
      fb::chunk(kChunkByteRun, full_rows),
      fb::chunk(kChunkLineDelta, fb::run_line(150, 0, 50, 1)),
      fb::chunk(kChunkLineDelta, fb::run_line(9, 0, 100, 1)),
  };
  for (const Bytes& body : bodies) {
    // 3200 = 10 * 320.
    Guarded g(3200, 200);  // ten rows, though its height says 200
    g.apply(body, 1);
    // Byte 4 of each chunk is what the message prints as its type.
    EXPECT_TRUE(g.guards_intact()) << "chunk type " << int(body[4]);
  }
}

// The packet decoders against the plainest reading of their formats, one
// byte at a time, on random packets: well-formed lines, lines that run past
// the edge or the raster, packets cut short by the end of the data. Every
// pixel must come out as the byte loop leaves it, and nothing outside.
struct Plain {
  // Stops where the packed decoders stop, writes only inside `width`.
  static void line_delta(const Bytes& data, MemScreen& screen) {
    // Needs four header bytes: the little-endian start row, then the line count.
    if (data.size() < 4) return;
    size_t in = 4;
    uint32_t row = data[0] | data[1] << 8;
    for (unsigned lines = data[2] | data[3] << 8; lines > 0; --lines, ++row) {
      const uint32_t start = row * 320;
      // Stops at the first line whose start lies outside the raster, or when no packet-count byte
      // is left.
      if (start >= screen.pixel_bytes || in == data.size()) return;
      // The last row may be partial, so its width is whatever remains of pixel_bytes.
      const uint32_t width = std::min<uint32_t>(320, screen.pixel_bytes - start);
      uint32_t x = 0;
      for (unsigned packets = data[in++]; packets > 0; --packets) {
        // Skip and size come as a pair, so a single remaining byte means the data is cut.
        if (data.size() - in < 2) return;
        // x keeps growing past width; writes beyond it are dropped, never carried into the next
        // row.
        x += data[in];
        const int size = static_cast<int8_t>(data[in + 1]);
        in += 2;
        if (size > 0) {
          for (int i = 0; i < size; ++i, ++x) {
            if (in == data.size()) return;
            if (x < width) screen.pixels[start + x] = data[in];
            ++in;
          }
        } else if (size < 0) {
          // A run reads one value byte and repeats it -size times; size 0 only moves x by the
          // skip.
          if (in == data.size()) return;
          for (int i = 0; i < -size; ++i, ++x)
            if (x < width) screen.pixels[start + x] = data[in];
          ++in;
        }
      }
    }
  }
  // Byte run has no header and decodes from row 0 down to screen.height or to the raster's last
  // byte, whichever comes first.
  static void byte_run(const Bytes& data, MemScreen& screen) {
    size_t in = 0;
    for (uint32_t row = 0; row < screen.height; ++row) {
      const uint32_t start = row * 320;
      if (start >= screen.pixel_bytes || in == data.size()) return;
      const uint32_t width = std::min<uint32_t>(320, screen.pixel_bytes - start);
      uint32_t x = 0;
      for (unsigned packets = data[in++]; packets > 0; --packets) {
        if (in == data.size()) return;
        const int size = static_cast<int8_t>(data[in++]);
        // Sizes 0 to 127 run one value byte, and a size-0 run still consumes that byte.
        if (size >= 0) {
          if (in == data.size()) return;
          for (int i = 0; i < size; ++i, ++x)
            if (x < width) screen.pixels[start + x] = data[in];
          ++in;
        } else {
          // Negative sizes copy -size bytes, stopping at the first missing one.
          for (int i = 0; i < -size; ++i, ++x) {
            if (in == data.size()) return;
            if (x < width) screen.pixels[start + x] = data[in];
            ++in;
          }
        }
      }
    }
  }
};

// Packets as a coder might make them, or not: mostly short, some long,
// skips that sometimes carry a line past its edge.
Bytes random_line(std::mt19937& random, bool with_skips) {
  Bytes line;
  // One line in eight has up to 255 packets; the rest have fewer than 40.
  const int packets = random() % 8 == 0 ? static_cast<int>(random() % 256)
                                        : static_cast<int>(random() % 40);
  line.push_back(static_cast<uint8_t>(packets));
  for (int p = 0; p < packets; ++p) {
    if (with_skips)
      line.push_back(static_cast<uint8_t>(random() % 4 ? random() % 12 : random()));
    // Sizes are mostly -4 to 4; one in four spans the full range from -128 to 127.
    const int size = random() % 4 ? static_cast<int>(random() % 9) - 4
                                  : static_cast<int>(random() % 256) - 128;
    line.push_back(s8(size));
    // Copies are positive in line delta and negative in byte run. Runs carry one value byte, and
    // only a line delta size of 0 carries none.
    const bool copies = with_skips ? size > 0 : size < 0;
    const int bytes = copies ? std::abs(size) : (size != 0 || !with_skips ? 1 : 0);
    for (int i = 0; i < bytes; ++i) line.push_back(static_cast<uint8_t>(random()));
  }
  return line;
}

TEST(FlicDecode, PacketDecodersMatchAPlainByteLoop) {
  // The seed is fixed, so a failing trial number reported through SCOPED_TRACE reproduces.
  std::mt19937 random(1807);
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE(trial);
    // Even trials test line delta; odd trials test byte run, which has no header.
    const bool delta = trial % 2 == 0;
    Bytes data;
    if (delta) {
      // Start rows mostly lie in 0 to 199; one in four can reach 259, below the picture.
      fb::put16(data, random() % 4 ? random() % 200 : random() % 260);
      // The line count is drawn independently of how many lines follow, so it can claim more or
      // fewer lines than are present.
      fb::put16(data, random() % 210);
    }
    const int lines = static_cast<int>(random() % 210);
    for (int l = 0; l < lines; ++l) celtest::Append(data, random_line(random, delta));
    // Now and then the data ends in the middle of a packet.
    if (random() % 3 == 0 && !data.empty()) data.resize(random() % data.size());
    // A whole raster, and one that ends inside a row.
    for (uint32_t pixels : {64000u, 64000u - 320u * 3u - 7u}) {
      // The second size, 64000 - 967 = 63033 bytes, ends 313 pixels into row 196, whose start is
      // 62720.
      Guarded packed(pixels, 200), plain(pixels, 200);
      if (delta) {
        // The packet-by-packet decoder too, where fii_unlccomp may take
        // the wide one.
        Guarded one_by_one(pixels, 200);
        // The packet-by-packet decoder is compared with the byte loop as well as the entry point,
        // so a mismatch points at one path.
        lc_line::unlccomp_plain(data, one_by_one.screen);
        fii_unlccomp(data, packed.screen);
        Plain::line_delta(data, plain.screen);
        ASSERT_EQ(one_by_one.pixels(), plain.pixels()) << "raster of " << pixels;
        ASSERT_TRUE(one_by_one.guards_intact()) << "raster of " << pixels;
      } else {
        fii_unbrun(data, packed.screen);
        Plain::byte_run(data, plain.screen);
      }
      // ASSERT ends the test at the first trial that differs.
      ASSERT_EQ(packed.pixels(), plain.pixels()) << "raster of " << pixels;
      ASSERT_TRUE(packed.guards_intact()) << "raster of " << pixels;
    }
  }
}

// Lines of the kind the wide decoder takes (20 to 63 packets of one to a
// few pixels, in 128 bytes of input), with what makes it hand a line back
// or split a packet: more packets, a packet of no bytes, packets past the
// right edge, long fills and copies, lines just over the window.
Bytes wide_line(std::mt19937& random) {
  Bytes line;
  // Shape chooses what a line stresses. Shape 0 allows any packet count up to 79, 1 allows skips
  // up to 39, 2 adds occasional long runs and copies, 3 uses size-0 packets, and 4 allows runs up
  // to 32 long; shapes 5 to 7 use only the base mix.
  const int shape = static_cast<int>(random() % 8);
  const int packets = shape == 0 ? static_cast<int>(random() % 80)
                                 : 20 + static_cast<int>(random() % 20);
  line.push_back(static_cast<uint8_t>(packets));
  const int skip_most = shape == 1 ? 40 : 8;
  for (int p = 0; p < packets; ++p) {
    line.push_back(static_cast<uint8_t>(random() % skip_most));
    int size;
    const bool long_ones = shape == 2 && random() % 8 == 0;
    // Long packets take cases 0 and 1. Otherwise the draw of 2 to 15 gives one single-pixel copy
    // (size 0 for shape 3), two short copies of 1 to 4 pixels, and eleven runs.
    switch (long_ones ? random() % 2 : 2 + random() % 14) {
      // -33 minus 0 to 95 covers -33 to -128; case 1 covers 33 to 127.
      case 0: size = -33 - static_cast<int>(random() % 96); break;
      case 1: size = 33 + static_cast<int>(random() % 95); break;
      case 2: size = shape == 3 ? 0 : 1; break;
      case 3: case 4: size = 1 + static_cast<int>(random() % 4); break;
      default: size = -1 - static_cast<int>(random() % (shape == 4 ? 32 : 2));
    }
    line.push_back(s8(size));
    // Runs carry one value byte, copies carry size bytes, and size 0 carries none.
    const int bytes = size < 0 ? 1 : size;
    for (int i = 0; i < bytes; ++i) line.push_back(static_cast<uint8_t>(random()));
  }
  return line;
}

TEST(FlicDecode, WideLineDecoderMatchesAPlainByteLoop) {
  if (!lc_line::wide_supported()) GTEST_SKIP() << "no AVX-512 here";
  std::mt19937 random(2203);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    Bytes data;
    // Draws 1 to 200 lines, and the line count written matches the lines appended.
    const int lines = 1 + static_cast<int>(random() % 200);
    // Two starts in three are rows 0 to 7. Otherwise the start is 200 - lines plus 0 to 7, so the
    // last line lands on a row from 199 to 206.
    fb::put16(data, random() % 3 ? random() % 8 : 200 - lines + random() % 8);
    fb::put16(data, lines);
    for (int l = 0; l < lines; ++l) celtest::Append(data, wide_line(random));
    // The data is never empty here, since it holds at least the four header bytes and a packet
    // count.
    if (random() % 4 == 0) data.resize(random() % data.size());
    for (uint32_t pixels : {64000u, 64000u - 320u * 3u - 7u}) {
      Guarded wide(pixels, 200), plain(pixels, 200);
      // The wide decoder alone is compared with the byte loop on both rasters.
      lc_line::unlccomp_wide(data, wide.screen);
      Plain::line_delta(data, plain.screen);
      ASSERT_EQ(wide.pixels(), plain.pixels()) << "raster of " << pixels;
      ASSERT_TRUE(wide.guards_intact()) << "raster of " << pixels;
    }
  }
}

}  // namespace
