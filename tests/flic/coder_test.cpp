// The coder's exact output: frames, colour, byte-run and line-delta data,
// and the searches and comparisons they are built on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "flic/flic.h"
#include "flic/scan.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds one frame's pixels and palette, both zeroed to start; at() maps (x, y) to the row-major
// index y * kFlicWidth + x.
struct Picture {
  Bytes pixels = Bytes(kFlicPixels, 0);
  Bytes palette = Bytes(kPaletteBytes, 0);
  uint8_t& at(int x, int y) { return pixels[y * kFlicWidth + x]; }
};

// Reads a little-endian 16-bit value; le32 joins two of them, low word first, to read the 32-bit
// size fields.
uint32_t le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// Runs the frame coder from previous to picture and returns only the bytes it reports writing. The
// 0xCC fill marks anything the coder did not write, which is how a pad byte left unwritten would
// show up.
Bytes encode(const Picture& previous, const Picture& picture, int type) {
  Bytes buffer(kMaxFrameBytes, 0xCC);
  const uint32_t length =
      fli_comp_frame(buffer.data(), previous.pixels.data(),
                     previous.palette.data(), picture.pixels.data(),
                     picture.palette.data(), type);
  EXPECT_LE(length, kMaxFrameBytes);
  buffer.resize(length);
  return buffer;
}

// Line-delta data from fii_lccomp. A null end pointer is returned as an empty vector, the form
// that means the coder gave up, so it can be compared directly with plain::line_delta.
Bytes line_delta(const Picture& previous, const Picture& picture) {
  Bytes out(kMaxFrameBytes, 0xCC);
  const uint8_t* end = fii_lccomp(previous.pixels.data(), picture.pixels.data(),
                                  out.data(), kFlicWidth, kFlicHeight);
  if (end == nullptr) return {};
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

// Six-byte chunk header: the 32-bit little-endian size, then the 16-bit type. For example,
// chunk_header(14, t) gives {14, 0, 0, 0, t & 255, t >> 8}.
Bytes chunk_header(uint32_t size, uint16_t type) {
  return {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
          uint8_t(size >> 24), uint8_t(type), uint8_t(type >> 8)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A frame header followed by its chunks, checked field by field.
void expect_frame_header(const Bytes& frame, uint32_t size, int chunks) {
  // The frame header is 16 bytes: size at 0, which must also equal the frame's true length, magic
  // at 4, chunk count at 6, and eight zero bytes at 8..15.
  ASSERT_GE(frame.size(), 16u);
  EXPECT_EQ(le32(&frame[0]), size);
  EXPECT_EQ(frame.size(), size);
  EXPECT_EQ(le16(&frame[4]), kFrameMagic);
  EXPECT_EQ(le16(&frame[6]), static_cast<uint32_t>(chunks));
  EXPECT_TRUE(std::all_of(&frame[8], &frame[16], [](uint8_t b) { return b == 0; }));
}

// Random pixels of every value, with palette components kept to 0..63. Each seed gives a fixed
// picture, so failures repeat.
Picture noise(uint32_t seed) {
  std::mt19937 random(seed);
  Picture picture;
  for (uint8_t& b : picture.pixels) b = static_cast<uint8_t>(random());
  for (uint8_t& b : picture.palette) b = static_cast<uint8_t>(random() % 64);
  return picture;
}

// Equal pixels and palettes leave nothing to send, so the frame is the 16-byte header with zero
// chunks.
TEST(CompFrame, IdenticalPicturesGiveABareHeader) {
  Picture picture = noise(1);
  const Bytes frame = encode(picture, picture, kFrameDelta);
  expect_frame_header(frame, 16, 0);
}

struct PaletteCase {
  const char* name;
  std::vector<int> changed;
  Bytes chunk;  // expected colour chunk, header and pad included
};

// Colour data is a 16-bit packet count, then packets of (entries to skip, entry count, three bytes
// per entry), where a count of 0 stands for 256. The "all" chunk is 6 + 2 + 2 + 768 = 778 bytes.
TEST(CompFrame, ColourChunkHoldsTheChangedEntries) {
  Bytes all = concat({chunk_header(778, kChunkColor), {1, 0, 0, 0}});
  for (int i = 0; i < 768; ++i) all.push_back(static_cast<uint8_t>(i % 64 ^ 1));
  // "entry 5": 6 + 2 + 2 + 3 = 13 bytes, padded to 14, and the size field counts the pad. "0, 1
  // and 255": after entries 0 and 1 the second packet skips 253 to reach entry 255, and the total
  // of 21 pads to 22.
  const std::vector<PaletteCase> cases = {
      {"entry 5", {5}, concat({chunk_header(14, kChunkColor),
                               {1, 0, 5, 1, 15 ^ 1, 16 ^ 1, 17 ^ 1, 0}})},
      {"0, 1 and 255", {0, 1, 255},
       concat({chunk_header(22, kChunkColor),
               {2, 0, 0, 2, 1, 0, 3, 2, 5, 4, 253, 1, 60, 63, 62}, {0}})},
      {"all", {}, all},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Picture before;
    // Components start at i % 64, so entry 5 holds 15, 16, 17, which the expected chunk shows
    // flipped to 14, 17, 16.
    for (int i = 0; i < 768; ++i) before.palette[i] = static_cast<uint8_t>(i % 64);
    Picture after = before;
    std::vector<int> changed = c.changed;
    // An empty list means every entry changes, which should bring out the single 256-entry packet.
    if (changed.empty())
      for (int e = 0; e < 256; ++e) changed.push_back(e);
    // Flipping the low bit changes each component while keeping it within 0..63.
    for (int e : changed)
      for (int k = 0; k < 3; ++k) after.palette[e * 3 + k] ^= 1;
    const Bytes frame = encode(before, after, kFrameDelta);
    expect_frame_header(frame, static_cast<uint32_t>(16 + c.chunk.size()), 1);
    EXPECT_EQ(Bytes(frame.begin() + 16, frame.end()), c.chunk);
  }
}

// A full frame always sends the whole 778-byte palette and then byte-run data for every line,
// whatever the previous picture was.
TEST(CompFrame, FirstFrameOfSingleColourLines) {
  Picture picture;
  for (int y = 0; y < kFlicHeight; ++y)
    std::fill_n(&picture.at(0, y), kFlicWidth, static_cast<uint8_t>(y));
  for (int i = 0; i < 768; ++i) picture.palette[i] = static_cast<uint8_t>(i * 7 % 64);
  // The previous picture must not matter for a full frame.
  const Bytes frame = encode(noise(2), picture, kFrameFull);
  // Each line codes as a packet count of 3 and then runs of 127, 127 and 66 pixels: one count byte
  // plus three (count, value) pairs is 7 bytes.
  const uint32_t run_chunk = 6 + 200 * 7;
  expect_frame_header(frame, 16 + 778 + run_chunk, 2);
  EXPECT_EQ(Bytes(&frame[16], &frame[16 + 10]),
            concat({chunk_header(778, kChunkColor), {1, 0, 0, 0}}));
  EXPECT_EQ(Bytes(&frame[26], &frame[26 + 768]), picture.palette);
  const uint8_t* chunk = &frame[16 + 778];
  EXPECT_EQ(Bytes(chunk, chunk + 6), chunk_header(run_chunk, kChunkByteRun));
  for (int y = 0; y < kFlicHeight; ++y) {
    const uint8_t c = static_cast<uint8_t>(y);
    ASSERT_EQ(Bytes(chunk + 6 + y * 7, chunk + 6 + y * 7 + 7),
              (Bytes{3, 127, c, 127, c, 66, c}))
        << "line " << y;
  }
}

struct RunCase {
  const char* name;
  Bytes line;
  Bytes expected;
};

Bytes repeat(int n, uint8_t value) { return Bytes(static_cast<size_t>(n), value); }

// In byte-run data a positive count is a run of one value and a negative one is a literal of that
// many bytes. A run needs at least 3 equal pixels and holds at most 127.
TEST(ByteRun, LinesAreCutIntoRunsAndLiterals) {
  Bytes no_runs(320);
  for (int x = 0; x < 320; ++x) no_runs[x] = static_cast<uint8_t>(x % 2 ? 9 : x % 7);
  // A run of 129 splits into 127 and then a leftover pair, which is too short for a run and goes
  // out as a literal. Literals are likewise cut at 127, as the 127 + 127 + 66 split of the
  // run-free line shows.
  const std::vector<RunCase> cases = {
      {"literal, run, short tail", {1, 2, 3, 3, 3, 3, 4, 5},
       {3, 0xFE, 1, 2, 4, 3, 0xFE, 4, 5}},
      {"run of two is a literal", {1, 1, 2, 2, 2, 3, 3}, {3, 0xFE, 1, 1, 3, 2, 0xFE, 3, 3}},
      {"run then two left", concat({repeat(7, 7), {9, 9}}), {2, 7, 7, 0xFE, 9, 9}},
      {"run of 130", repeat(130, 4), {2, 127, 4, 3, 4}},
      {"run of 129", repeat(129, 4), {2, 127, 4, 0xFE, 4, 4}},
      {"run of 256", repeat(256, 4), {3, 127, 4, 127, 4, 0xFE, 4, 4}},
      {"line without runs", no_runs,
       concat({{3, 0x81}, Bytes(&no_runs[0], &no_runs[127]), {0x81},
               Bytes(&no_runs[127], &no_runs[254]), {0xBE},
               Bytes(&no_runs[254], &no_runs[320])})},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(1024, 0xCC);
    // The coder is given a single line of c.line.size() pixels, so its output is that line's
    // packet count and packets only.
    const uint8_t* end = fii_brun(c.line.data(), c.line.data(), out.data(),
                                  static_cast<int>(c.line.size()), 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(Bytes(out.cbegin(), out.cbegin() + (end - out.data())), c.expected);
  }
}

// Lines of pixels with no run of 3, distinct from colour 0.
void fill_without_runs(Picture& picture, int y, int from, int to) {
  // Neighbouring values differ by 7 mod 251, so no two neighbours are equal and values stay in
  // 1..251, never 0.
  for (int x = from; x < to; ++x)
    picture.at(x, y) = static_cast<uint8_t>((x * 7 + y * 13) % 251 + 1);
}

TEST(ByteRun, GivesUpWhenTheDataReaches60000Bytes) {
  // 184 lines without runs take 324 bytes each, 15 blank lines 7 each, and
  // one line of n literal bytes and a run takes n + 6: 59999 + (n - 272).
  for (auto [n, gives_up] : {std::pair{272, false}, std::pair{273, true}}) {
    SCOPED_TRACE(n);
    Picture picture;
    for (int y = 0; y < 184; ++y) fill_without_runs(picture, y, 0, 320);
    // For n = 272 the line codes as a count byte, literals of 127, 127 and 18 with their three
    // headers, and one zero run of 2 bytes: 1 + 3 + 272 + 2 = 278. This brings the total to 59999,
    // and one more literal byte reaches 60000.
    fill_without_runs(picture, 184, 0, n);
    Bytes out(kMaxFrameBytes);
    const uint8_t* end = fii_brun(picture.pixels.data(), picture.pixels.data(),
                                  out.data(), kFlicWidth, kFlicHeight);
    if (gives_up) {
      EXPECT_EQ(end, nullptr);
    } else {
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end - out.data(), 59999);
    }
  }
}

// Random pixels beat both codings, so the pixels go out raw in a copy chunk of 6 + 64000 bytes,
// after the colour chunk.
TEST(CompFrame, NoiseIsSentAsACopyChunk) {
  const Picture before = noise(3);
  Picture after = noise(4);
  for (int type : {kFrameDelta, kFrameFull}) {
    SCOPED_TRACE(type);
    // The palette is reset on each pass so that only entry 5's first component differs. A delta
    // frame then sends one 14-byte colour packet, while a full frame still sends the whole 778.
    after.palette = before.palette;
    after.palette[5 * 3] ^= 1;
    const Bytes frame = encode(before, after, type);
    const uint32_t colour = type == kFrameFull ? 778 : 14;
    expect_frame_header(frame, 16 + colour + 64006, 2);
    EXPECT_EQ(le16(&frame[16 + 4]), kChunkColor);
    const uint8_t* chunk = &frame[16 + colour];
    EXPECT_EQ(Bytes(chunk, chunk + 6), chunk_header(64006, kChunkCopy));
    EXPECT_EQ(Bytes(chunk + 6, chunk + 64006), after.pixels);
  }
}

struct LineCase {
  const char* name;
  std::vector<std::pair<int, uint8_t>> changes;  // column, new value on line 10
  Bytes line;                                    // expected coded line
};

// In line-delta data each packet is a skip byte and then a count that is positive for a literal
// and negative for a run, the opposite sign from byte-run data. A skip over 255 is split off as a
// packet that skips 255 and copies one pixel, as the (255, 1, 0) prefixes show.
TEST(LineDelta, ChangedLinesAreCodedPacketByPacket) {
  const std::vector<LineCase> cases = {
      {"one pixel at column 300", {{300, 9}}, {2, 255, 1, 0, 44, 1, 9}},
      {"last three pixels", {{317, 1}, {318, 2}, {319, 3}},
       {2, 255, 1, 0, 61, 3, 1, 2, 3}},
      {"skip of exactly 256", {{256, 5}}, {2, 255, 1, 0, 0, 1, 5}},
      {"short tail with an unchanged gap", {{315, 4}, {319, 6}},
       {3, 255, 1, 0, 59, 1, 4, 3, 1, 6}},
      {"run", {{5, 8}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 8}},
       {1, 5, 0xFA, 8}},
      {"literal ends at three unchanged", {{0, 1}, {1, 2}, {2, 3}, {6, 5}, {7, 6}},
       {2, 0, 3, 1, 2, 3, 3, 2, 5, 6}},
      {"literal spans two unchanged", {{0, 1}, {1, 2}, {4, 3}},
       {1, 0, 5, 1, 2, 0, 0, 3}},
      {"literal ends where a run starts",
       {{0, 1}, {1, 2}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 3}},
       {3, 0, 2, 1, 2, 0, 0xFB, 7, 0, 1, 3}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Picture before, after;
    for (auto [x, v] : c.changes) after.at(x, 10) = v;
    EXPECT_EQ(line_delta(before, after), concat({{10, 0, 1, 0}, c.line}));
  }
}

// Old pixels 8..11 already hold 7. The run stops before them, they are skipped, and a second run
// of 8 covers 12..19.
TEST(LineDelta, RunStopsWhereFourPixelsAreUnchanged) {
  Picture before, after;
  std::fill_n(&before.at(8, 3), 4, uint8_t{7});
  std::fill_n(&after.at(0, 3), 20, uint8_t{7});
  EXPECT_EQ(line_delta(before, after),
            (Bytes{3, 0, 1, 0, 2, 0, 0xF8, 7, 4, 0xF8, 7}));
}

TEST(LineDelta, FirstAndLastLinesBoundTheChunk) {
  Picture before, after;
  after.at(0, 0) = 4;
  after.at(319, 199) = 5;
  const Bytes data = line_delta(before, after);
  Bytes expected = {0, 0, 200, 0, 1, 0, 1, 4};
  expected.insert(expected.end(), 198, 0);
  const Bytes last = {2, 255, 1, 0, 63, 1, 5};
  expected.insert(expected.end(), last.begin(), last.end());
  EXPECT_EQ(data, expected);

  // As a frame: chunk of 6 + 213 bytes, padded to an even 220.
  const Bytes frame = encode(before, after, kFrameDelta);
  expect_frame_header(frame, 16 + 220, 1);
  EXPECT_EQ(Bytes(&frame[16], &frame[22]), chunk_header(220, kChunkLineDelta));
  EXPECT_EQ(Bytes(&frame[22], &frame[22 + data.size()]), data);
  // The pad byte is written as 0 and is not left as the 0xCC fill.
  EXPECT_EQ(frame.back(), 0);
}

TEST(LineDelta, UnchangedLinesBelowTheLastChangedOneAreDropped) {
  Picture before, after;
  after.at(100, 50) = 1;
  after.at(100, 52) = 1;
  EXPECT_EQ(line_delta(before, after),
            (Bytes{50, 0, 3, 0, 1, 100, 1, 1, 0, 1, 100, 1, 1}));
}

// Random pixels on both sides exceed the limit, so the coder returns null and the helper gives an
// empty vector.
TEST(LineDelta, NoiseReachesTheLimit) {
  EXPECT_TRUE(line_delta(noise(5), noise(6)).empty());
}

// Windows for the searches, as masks: 'd' where old and new differ.
struct SkipCase {
  const char* mask;
  int m;
  int expected;
};

// tnskip returns the first index at which m or more unchanged bytes begin. An unchanged tail
// shorter than m also ends the stretch, for example "dd==" with m 3 gives 2. A short tail with a
// change in it runs to n, for example "dd=d" gives 4.
TEST(Searches, TnskipFindsTheEndOfAChangedStretch) {
  const std::vector<SkipCase> cases = {
      {"", 3, 0},          {"ddd", 3, 3},       {"d===d", 3, 1},
      {"d==d===", 3, 4},   {"dd==", 3, 2},      {"dd=d", 3, 4},
      {"d=", 4, 1},        {"====", 4, 0},      {"d=d=d=d", 3, 7},
      {"dd===", 4, 2},     {"dd===d", 4, 6},    {"d====d", 4, 1},
      {"d=d==d==", 3, 6},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.mask);
    const int n = static_cast<int>(std::strlen(c.mask));
    Bytes old_bytes(static_cast<size_t>(n) + 8, 0), new_bytes(old_bytes.size(), 0);
    // Old bytes are all 0, so a 1 in the new bytes marks a differing position.
    for (int i = 0; i < n; ++i) new_bytes[i] = c.mask[i] == 'd' ? 1 : 0;
    // Bytes past the window differ, so nothing past it may count.
    for (size_t i = n; i < new_bytes.size(); ++i) new_bytes[i] = 1;
    EXPECT_EQ(fii_tnskip(old_bytes.data(), new_bytes.data(), n, c.m), c.expected);
  }
}

struct SameCase {
  const char* window;
  int m;
  int expected;
};

// tnsame returns where the first run of m equal bytes starts, or n if none fits in the window, so
// "abccc" with m 4 gives 5.
TEST(Searches, TnsameFindsTheFirstLongRun) {
  const std::vector<SameCase> cases = {
      {"", 4, 0},         {"abcd", 4, 4},    {"abbbb", 4, 1},
      {"aabbbbc", 4, 2},  {"abbb", 4, 4},    {"aaaa", 4, 0},
      {"abcccc", 4, 2},   {"abccc", 4, 5},   {"abbbcccc", 4, 4},
      {"aabbb", 3, 2},    {"aaab", 4, 4},
  };
  for (const SameCase& c : cases) {
    SCOPED_TRACE(c.window);
    const int n = static_cast<int>(std::strlen(c.window));
    // The window is followed by more of its last byte: a run cut by the
    // end of the window is measured inside it only.
    std::string bytes = std::string(c.window) + std::string(8, n ? c.window[n - 1] : 'z');
    EXPECT_EQ(fii_tnsame(reinterpret_cast<const uint8_t*>(bytes.data()), n, c.m),
              c.expected);
  }
}

// p runs over every byte up to kLength, so the first mismatch lands at each position inside and
// outside each n.
TEST(Comparisons, CountLeadingBytesAndWords) {
  constexpr int kLength = 37;  // crosses several 8-byte blocks and a tail
  for (int n : {0, 1, 7, 8, 9, 16, kLength}) {
    for (int p = 0; p <= kLength; ++p) {
      SCOPED_TRACE(testing::Message() << "n " << n << " first mismatch " << p);
      Bytes a(kLength + 1, 5), b = a, same = a;
      b[p] = 6;  // a and b part at p
      Bytes unlike(kLength + 1, 6);
      unlike[p] = 5;  // a and unlike meet at p
      same[p] = 9;    // a's run of 5 ends at p
      const int expected = std::min(p, n);
      EXPECT_EQ(i86_bcompare(a.data(), b.data(), n), expected);
      EXPECT_EQ(i86_bcontrast(a.data(), unlike.data(), n), expected);
      // The first byte always belongs to its own run.
      EXPECT_EQ(i86_bsame(same.data(), n), std::min(std::max(p, 1), n));
      // The mismatch at byte p spoils word p / 2, so p / 2 whole words compare equal. With n 9 and
      // p 8 that gives min(4, 4) = 4.
      EXPECT_EQ(i86_wcompare(a.data(), b.data(), n / 2), std::min(p / 2, n / 2));
    }
  }
}

// The coder as plain byte loops, one byte compared at a time: the yardstick
// the coder's word and vector scans must match byte for byte.
namespace plain {

// equal_count, differ_count and same_count count leading bytes up to n. same_count compares with
// the first byte, so it gives at least 1 for any n of 1 or more and 0 for n 0.
int equal_count(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}
int differ_count(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  while (i < n && a[i] != b[i]) ++i;
  return i;
}
int same_count(const uint8_t* a, int n) {
  int i = 0;
  while (i < n && a[i] == a[0]) ++i;
  return i;
}
// Alternates changed and unchanged stretches until an unchanged one is long enough. Once fewer
// than m bytes remain, it stops at them only if they are all unchanged, and otherwise the changed
// stretch runs to n.
int tnskip(const uint8_t* old_bytes, const uint8_t* new_bytes, int n, int m) {
  int i = 0;
  for (;;) {
    i += differ_count(old_bytes + i, new_bytes + i, n - i);
    if (i >= n) return n;
    const int remaining = n - i;
    const int equal = equal_count(old_bytes + i, new_bytes + i, remaining);
    if (remaining < m) return equal == remaining ? i : n;
    if (equal >= m) return i;
    i += equal;
  }
}
int tnsame(const uint8_t* bytes, int n, int m) {
  if (n < m) return n;
  // Any single byte is a run of one, so for m of 1 or less the run starts at 0 whenever n >= m.
  if (m <= 1) return 0;
  int run = 1;
  for (int i = 1; i < n; ++i) {
    run = bytes[i] == bytes[i - 1] ? run + 1 : 1;
    // With m 4 in "abbbb", the fourth b is at i 4, so the run starts at 4 - 4 + 1 = 1.
    if (run == m) return i - m + 1;
  }
  return n;
}

// Codes one changed line: a packet-count byte patched in at the end, then packets. An unchanged
// remainder of the line gets no packet.
void code_line(const uint8_t* old_line, const uint8_t* new_line, Bytes& out) {
  const size_t count_at = out.size();
  out.push_back(0);
  int packets = 0, x = 0, left = kFlicWidth;
  while (left > 0) {
    int skip = equal_count(old_line + x, new_line + x, left);
    left -= skip;
    if (left == 0) break;
    // The skip byte holds at most 255, so each 256 pixels of skip become a packet that skips 255
    // and copies one pixel. Skip 300 becomes (255, 1, pixel 255) and then skip 44.
    for (; skip > 255; skip -= 256, x += 256, ++packets)
      out.insert(out.end(), {255, 1, new_line[x + 255]});
    out.push_back(static_cast<uint8_t>(skip));
    x += skip;
    ++packets;
    // Four or fewer pixels left after a skip are sent as one literal, unchanged pixels included.
    if (left <= 4) {
      out.push_back(static_cast<uint8_t>(left));
      out.insert(out.end(), new_line + x, new_line + x + left);
      break;
    }
    // Counts are signed bytes, so a run or literal holds at most 127 pixels.
    const int window = std::min(left, 127);
    const int run = same_count(new_line + x, window);
    int length;
    // A run of 4 or more equal new pixels becomes a run packet that ends where 4 unchanged pixels
    // begin.
    if (run >= 4) {
      length = tnskip(old_line + x, new_line + x, run, 4);
      out.insert(out.end(), {static_cast<uint8_t>(-length), new_line[x]});
    } else {
      // A literal ends at the first 3 unchanged pixels and is then cut short before any run of 4
      // equal pixels inside it, so that run can get its own packet.
      length = tnsame(new_line + x, tnskip(old_line + x, new_line + x, window, 3), 4);
      out.push_back(static_cast<uint8_t>(length));
      out.insert(out.end(), new_line + x, new_line + x + length);
    }
    x += length;
    left -= length;
  }
  out[count_at] = static_cast<uint8_t>(packets);
}

// Line-delta data, or nothing when the coder gives way to a copy chunk.
Bytes line_delta(const Bytes& before, const Bytes& after) {
  // first is the first line that differs. It and the line count are the 16-bit header fields, and
  // the count is patched in once the last changed line is known.
  int first = 0;
  while (first < kFlicHeight &&
         std::memcmp(&before[first * 320], &after[first * 320], 320) == 0)
    ++first;
  Bytes out = {uint8_t(first), uint8_t(first >> 8), 0, 0};
  // Identical pictures give only the first-line field, set to kFlicHeight.
  if (first == kFlicHeight) return Bytes(out.begin(), out.begin() + 2);
  int last = first;
  size_t last_end = out.size();
  for (int y = first; y < kFlicHeight; ++y) {
    if (std::memcmp(&before[y * 320], &after[y * 320], 320) == 0) {
      out.push_back(0);
    } else {
      code_line(&before[y * 320], &after[y * 320], out);
      last = y;
      last_end = out.size();
    }
    // The limit is checked after each line on the data without its 4-byte header, including
    // unchanged lines that might still be dropped.
    if (out.size() - 4 >= kCompressLimit) return {};
  }
  // Cuts the zero counts of unchanged lines after the last changed one.
  out.resize(last_end);
  out[2] = static_cast<uint8_t>(last - first + 1);
  out[3] = static_cast<uint8_t>((last - first + 1) >> 8);
  return out;
}

// Codes every line independently: runs of 3 to 127 equal pixels go out as positive counts, and the
// bytes between runs go out as literals of up to 127 with negative counts.
Bytes byte_run(const Bytes& picture) {
  Bytes out;
  for (int y = 0; y < kFlicHeight; ++y) {
    const uint8_t* line = &picture[y * 320];
    const size_t count_at = out.size();
    out.push_back(0);
    int packets = 0, literal = 0, x = 0;
    auto literals = [&](int from, int to) {
      // A gap longer than 127 becomes several literal packets, each counted in packets.
      for (; from < to; ++packets) {
        const int piece = std::min(to - from, 127);
        out.push_back(static_cast<uint8_t>(-piece));
        out.insert(out.end(), line + from, line + from + piece);
        from += piece;
      }
    };
    // Fewer than 3 pixels left cannot start a run, so they end up in the final literal.
    while (320 - x >= 3) {
      const int run = same_count(line + x, std::min(127, 320 - x));
      if (run < 3) {
        ++x;
        continue;
      }
      literals(literal, x);
      out.insert(out.end(), {static_cast<uint8_t>(run), line[x]});
      ++packets;
      x += run;
      literal = x;
    }
    literals(literal, 320);
    out[count_at] = static_cast<uint8_t>(packets);
    // Gives up, returning empty, once the data so far reaches kCompressLimit, checked after each
    // whole line.
    if (out.size() >= kCompressLimit) return {};
  }
  return out;
}

}  // namespace plain

// Bytes from a small alphabet, so that equal bytes, runs and stretches of
// every length come up; `changes` of the new bytes differ from the old.
struct RandomBytes {
  std::mt19937 random;
  // Each byte repeats the last value unless a 1-in-3 draw picks a new one from the alphabet, which
  // gives runs of varying length.
  Bytes make(size_t n, int alphabet) {
    Bytes out(n);
    uint8_t value = 0;
    for (uint8_t& b : out) {
      if (random() % 3 == 0) value = static_cast<uint8_t>(random() % alphabet);
      b = value;
    }
    return out;
  }
  // Each byte is redrawn with chance 1 / one_in. A redraw can pick the old value, so fewer bytes
  // than that may actually change.
  Bytes changed(const Bytes& from, int one_in, int alphabet) {
    Bytes out = from;
    for (uint8_t& b : out)
      if (random() % one_in == 0) b = static_cast<uint8_t>(random() % alphabet);
    return out;
  }
};

// The word and vector coders must agree with the plain loops for random windows, including n 0 and
// m values of 1 and of 70, far past most runs.
TEST(Searches, MatchAPlainByteLoop) {
  RandomBytes r{std::mt19937(4242)};
  for (int trial = 0; trial < 4000; ++trial) {
    const int alphabet = 2 + trial % 5;
    const size_t length = r.random() % 300;
    const Bytes old_bytes = r.make(length, alphabet);
    const Bytes new_bytes = r.changed(old_bytes, 1 + trial % 4, alphabet);
    // n ranges over 0..length, so windows shorter than the data are covered.
    const int n = length ? static_cast<int>(r.random() % (length + 1)) : 0;
    for (int m : {1, 2, 3, 4, 5, 9, 70}) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << " n " << n << " m " << m);
      ASSERT_EQ(fii_tnskip(old_bytes.data(), new_bytes.data(), n, m),
                plain::tnskip(old_bytes.data(), new_bytes.data(), n, m));
      ASSERT_EQ(fii_tnsame(new_bytes.data(), n, m), plain::tnsame(new_bytes.data(), n, m));
    }
    // The masks, from their vector and word builders alike.
    flic_scan::MaskStore fast(n), words(n);
    flic_scan::equal_bits(old_bytes.data(), new_bytes.data(), n, fast.words());
    flic_scan::equal_bits_plain(old_bytes.data(), new_bytes.data(), n, words.words());
    // Bit i of the equal mask is set only when old and new bytes match at i. The 64 positions past
    // n must stay clear.
    for (int i = 0; i < n + 64; ++i) {
      const bool equal = i < n && old_bytes[i] == new_bytes[i];
      ASSERT_EQ(flic_scan::Mask{fast.words()}.window(i) & 1, equal) << i;
      ASSERT_EQ(flic_scan::Mask{words.words()}.window(i) & 1, equal) << i;
    }
    flic_scan::same_bits(new_bytes.data(), n, fast.words());
    flic_scan::same_bits_plain(new_bytes.data(), n, words.words());
    // Bit i of the same mask compares byte i with byte i + 1, so the window's last byte always has
    // a clear bit. The stores are reused from the equal masks, so any bit same_bits fails to
    // rewrite would show here.
    for (int i = 0; i < n + 64; ++i) {
      const bool same = i + 1 < n && new_bytes[i] == new_bytes[i + 1];
      ASSERT_EQ(flic_scan::Mask{fast.words()}.window(i) & 1, same) << i;
      ASSERT_EQ(flic_scan::Mask{words.words()}.window(i) & 1, same) << i;
    }
  }
}

// Pictures with few colours and partly restored lines give both coded deltas and give-ups. Both
// must match the plain coders exactly, an empty result standing for a give-up.
TEST(LineDelta, MatchesAPlainCoderOnRandomPictures) {
  RandomBytes r{std::mt19937(9090)};
  int deltas = 0;
  for (int trial = 0; trial < 120; ++trial) {
    SCOPED_TRACE(trial);
    const int alphabet = 2 + trial % 7;
    const Bytes before = r.make(kFlicPixels, alphabet);
    Bytes after = r.changed(before, 1 + trial % 9, alphabet);
    // Now and then whole lines or long gaps stay as they were.
    for (int y = 0; y < kFlicHeight; ++y)
      if (r.random() % 4 == 0)
        std::memcpy(&after[y * 320], &before[y * 320], r.random() % 321);
    Picture previous, picture;
    previous.pixels = before;
    picture.pixels = after;
    const Bytes expected = plain::line_delta(before, after);
    ASSERT_EQ(line_delta(previous, picture), expected);
    deltas += !expected.empty();
    Bytes out(kMaxFrameBytes);
    // A null end means the byte-run coder gave up, matching plain::byte_run's empty result.
    const uint8_t* end = fii_brun(after.data(), after.data(), out.data(), 320, 200);
    const Bytes runs =
        end ? Bytes(out.cbegin(), out.cbegin() + (end - out.data())) : Bytes{};
    ASSERT_EQ(runs, plain::byte_run(after));
  }
  EXPECT_GE(deltas, 60);  // most trials are coded, not sent as copies
}

}  // namespace
