// The pixel transforms on pictures in memory: tables of the cases whose
// answers are known by hand, and references written here straight from the
// rules, compared on random pictures and sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "editor/image/transforms.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Samples 1, 2, 3, ... so an output names the source it came from (+1).
Bytes Counting(int n) {
  // Each value is one more than its index, so an output byte names the source it came from; past
  // 255 the uint8_t values would wrap through 0 and repeat, and the callers here stay at 18 or
  // below.
  Bytes b(static_cast<size_t>(n));
  std::iota(b.begin(), b.end(), uint8_t{1});
  return b;
}

// Canvas-sized views of a vector of 64000 bytes.
CanvasPixels Px(Bytes& b) { return CanvasPixels(b.data(), kCanvasPixels); }
// The read-only twin of Px; like Px, it reads kCanvasPixels bytes, so the vector must hold at
// least that many.
ConstCanvasPixels In(const Bytes& b) { return ConstCanvasPixels(b.data(), kCanvasPixels); }

// Each byte is 0 with chance zero_percent in 100 and otherwise uniform over 1 to 255, so
// zero_percent 0 gives a picture with no transparent pixel at all, which the BallMap test relies
// on.
Bytes Random(std::mt19937& rng, size_t n, int zero_percent) {
  Bytes b(n);
  std::uniform_int_distribution<int> pct(0, 99), colour(1, 255);
  for (auto& p : b) p = pct(rng) < zero_percent ? 0 : static_cast<uint8_t>(colour(rng));
  return b;
}

// ---- The resampler by hand ----------------------------------------------------

TEST(Resampler, StretchTakesTheSourcesOfTheRules) {
  // n source samples stretched to m outputs; sources lists, for each output, the index of the
  // source it must copy.
  struct Case {
    int n, m;
    std::vector<int> sources;
  };
  // Traced through RefLine's stretch rule for 3 to 7: output d takes CeilDiv(3 - 14 + 6d, 14), so
  // d 0 and 1 give 0, d 2 gives ceil(1/14) = 1, d 5 gives ceil(19/14) = 2.
  const Case cases[] = {
      {3, 7, {0, 0, 1, 1, 1, 2, 2}},
      {2, 5, {0, 0, 0, 1, 1}},
      {1, 6, {0, 0, 0, 0, 0, 0}},
      {4, 18, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " -> " + std::to_string(c.m));
    const Bytes src = Counting(c.n);
    // The 0xEE fill makes any output left unwritten stand out against the counting values.
    Bytes row(static_cast<size_t>(c.m), 0xEE);
    StretchRow(src.data(), row.data(), c.n, c.m);
    Bytes expected;
    for (int s : c.sources) expected.push_back(src[static_cast<size_t>(s)]);
    EXPECT_EQ(row, expected);
    // A column of a picture 3 wide, written every 5 bytes.
    Bytes column(static_cast<size_t>(c.m) * 5, 0xEE);
    // The source laid out as the first column of a picture 3 wide; the other two bytes of each row
    // stay 0, so reading the wrong stride would bring in zeros.
    Bytes tall(static_cast<size_t>(c.n) * 3, 0);
    for (int i = 0; i < c.n; ++i) tall[static_cast<size_t>(i) * 3] = src[static_cast<size_t>(i)];
    StretchCol(tall.data(), column.data(), c.n, 3, c.m, 5);
    for (int i = 0; i < c.m; ++i)
      EXPECT_EQ(column[static_cast<size_t>(i) * 5], expected[static_cast<size_t>(i)]) << i;
    // Byte 1 lies between two outputs written 5 apart, so it must keep its fill.
    EXPECT_EQ(column[1], 0xEE) << "only the column is written";
  }
}

// Shrinking keeps, for each output, the last non-zero source of its group; zeros never overwrite a
// colour already taken.
TEST(Resampler, ShrinkKeepsTheLastColourOfEachGroup) {
  // 10 -> 4 groups {0,1} {2,3,4} {5,6} {7,8,9}.
  struct Case {
    Bytes src;
    Bytes expected;
  };
  // With RefLine's shrink rule for 10 to 4, source s goes to CeilDiv(-15 + 8s, 20): s 1 gives 0, s
  // 2 gives ceil(1/20) = 1, s 5 gives ceil(25/20) = 2, s 7 gives 3.
  const Case cases[] = {
      {Counting(10), {2, 5, 7, 10}},
      // A group of zeros with one coloured pixel yields that colour;
      // a group all 0 gives 0.
      {{0, 0, 0, 7, 0, 0, 0, 0, 0, 9}, {0, 7, 0, 9}},
      {{4, 0, 0, 0, 0, 0, 6, 0, 0, 0}, {4, 0, 6, 0}},
  };
  for (const Case& c : cases) {
    Bytes row(4, 0xEE);
    SqueezeRow(c.src.data(), row.data(), 10, 4);
    EXPECT_EQ(row, c.expected);
    Bytes column(8, 0xEE);
    // The same ten bytes read as a column with stride 1 and written 2 apart, so the even bytes of
    // column must match the row result.
    SqueezeCol(c.src.data(), column.data(), 10, 1, 4, 2);
    EXPECT_EQ((Bytes{column[0], column[2], column[4], column[6]}), c.expected);
  }
}

// Each of the four passes is given equal sizes along its axis; none may write a byte of dst, which
// the 0xEE fill shows.
TEST(Resampler, TheImagePassesDoNothingForEqualSizes) {
  const Bytes src = Counting(12);
  Bytes dst(12, 0xEE);
  SqueezeImage(src.data(), dst.data(), 4, 4, 4, 4, 3);
  StretchXImage(src.data(), dst.data(), 4, 4, 4, 4, 3);
  SquashImage(src.data(), dst.data(), 3, 4, 3, 4, 4);
  StretchYImage(src.data(), dst.data(), 3, 4, 3, 4, 4);
  EXPECT_EQ(dst, Bytes(12, 0xEE));
}

// SizeImage takes source width, height and stride, then destination width, height and stride;
// equal sizes must reproduce the picture exactly.
TEST(SizeImage, EqualSizesGiveThePictureBack) {
  std::mt19937 rng(7);
  for (auto [w, h] : {std::pair{1, 1}, {320, 200}, {17, 5}}) {
    Bytes src = Random(rng, static_cast<size_t>(w) * h, 30);
    // A copy is kept because src also serves as scratch space for the row pass, so only the copy
    // is a reliable reference.
    const Bytes original = src;
    Bytes dst(static_cast<size_t>(w) * h, 0xEE);
    ASSERT_TRUE(SizeImage(src, dst, w, h, w, w, h, w));
    EXPECT_EQ(dst, original);
  }
}

// Every refusal must happen before anything is written, which the check on src at the end
// confirms.
TEST(SizeImage, RefusesSizesThatDoNotFitTheirBlocks) {
  Bytes src(100), dst(100);
  // The destination needs 11 x 10 bytes at stride 11, that is 110, more than the 100 it has.
  EXPECT_FALSE(SizeImage(src, dst, 10, 10, 10, 11, 10, 11));   // dst too small
  EXPECT_FALSE(SizeImage(src, dst, 10, 11, 10, 5, 5, 5));      // src too small
  EXPECT_FALSE(SizeImage(src, dst, 0, 10, 10, 5, 5, 5));       // empty
  EXPECT_FALSE(SizeImage(src, dst, 10, 10, 9, 5, 5, 5));       // stride < width
  // The row pass is kept in src at the new width: 20 x 10 does not fit.
  Bytes big(400);
  // The destination fits 20 x 5 at stride 20 in 400 bytes, but the row pass needs 20 x 10 = 200
  // bytes in src, which holds 100.
  EXPECT_FALSE(SizeImage(src, big, 10, 10, 10, 20, 5, 20));
  EXPECT_EQ(src, Bytes(100));
}

// ---- The resampler's reference ---------------------------------------------------
// From the error-term rules in closed form: the error term after k steps
// lies in (-2 size, 0], so the number of carries after k steps is the
// smallest integer that brings it there.

int CeilDiv(int a, int b) {  // b > 0
  // For negative a, integer division truncates toward zero, which is already the ceiling: a = -11,
  // b = 14 gives 0; a = -29 gives -2.
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Reference for one line of n samples resized to m, written from the closed-form rules rather than
// the error-term loop.
Bytes RefLine(const Bytes& in, int n, int m) {
  if (n == m) return in;
  // Outputs start at 0, so a shrink group whose sources are all 0 stays 0.
  Bytes out(static_cast<size_t>(m), 0);
  if (m < n) {
    // Source s falls into the group of the carries made before it.
    for (int s = 0; s < n; ++s) {
      // Sources are visited in order and only non-zero ones write, so the last coloured source of
      // each group wins.
      const int group = CeilDiv(n / 2 - 2 * n + 2 * m * s, 2 * n);
      if (group < m && in[static_cast<size_t>(s)] != 0)
        out[static_cast<size_t>(group)] = in[static_cast<size_t>(s)];
    }
  } else {
    for (int d = 0; d < m; ++d) {
      // The clamp keeps the index inside the source; for 2 to 5, d 3 gives CeilDiv(4, 10) = 1 and
      // d 0 gives CeilDiv(-8, 10) = 0.
      const int s = std::min(CeilDiv(m / 2 - 2 * m + 2 * n * d, 2 * m), n - 1);
      out[static_cast<size_t>(d)] = in[static_cast<size_t>(s)];
    }
  }
  return out;
}

// Rows first, then columns, each line on its own.
Bytes RefSize(const Bytes& pic, int sw, int sh, int dw, int dh) {
  // The intermediate holds every source row already resized to the new width, matching the order
  // in which SizeImage does its row pass first.
  Bytes rows(static_cast<size_t>(dw) * sh);
  for (int y = 0; y < sh; ++y) {
    const Bytes line(pic.begin() + y * sw, pic.begin() + (y + 1) * sw);
    const Bytes out = RefLine(line, sw, dw);
    std::copy(out.begin(), out.end(), rows.begin() + y * dw);
  }
  Bytes result(static_cast<size_t>(dw) * dh);
  // Each column of the intermediate is then resized from sh to dh on its own.
  for (int x = 0; x < dw; ++x) {
    Bytes column;
    for (int y = 0; y < sh; ++y) column.push_back(rows[static_cast<size_t>(y) * dw + x]);
    const Bytes out = RefLine(column, sh, dh);
    for (int y = 0; y < dh; ++y) result[static_cast<size_t>(y) * dw + x] = out[static_cast<size_t>(y)];
  }
  return result;
}

TEST(SizeImage, AgreesWithTheReferenceOnRandomPicturesAndSizes) {
  std::mt19937 rng(2024);
  // Zero percentages up to 95 produce pictures from dense colour to mostly transparent, exercising
  // the shrink groups that hold only zeros.
  std::uniform_int_distribution<int> width(1, 320), height(1, 200), zeros(0, 95);
  for (int trial = 0; trial < 300; ++trial) {
    const int sw = width(rng), sh = height(rng);
    // Half the trials near the source size, where the groups are short.
    const bool near = trial % 2 == 0;
    // width(rng) % 7 - 3 is an offset from -3 to +3; the clamp keeps the result between 1 and the
    // screen width.
    const int dw = near ? std::clamp(sw + (width(rng) % 7) - 3, 1, 320) : width(rng);
    const int dh = near ? std::clamp(sh + (height(rng) % 7) - 3, 1, 200) : height(rng);
    const Bytes pic = Random(rng, static_cast<size_t>(sw) * sh, zeros(rng));
    // Full 64000-byte blocks hold any size up to 320 x 200, including the row pass, whose dw x sh
    // is at most 320 x 200.
    Bytes src(64000), dst(64000, 0xEE);
    std::copy(pic.begin(), pic.end(), src.begin());
    ASSERT_TRUE(SizeImage(src, dst, sw, sh, sw, dw, dh, dw));
    const Bytes expected = RefSize(pic, sw, sh, dw, dh);
    // Only the first dw x dh bytes are compared; the rest of dst is not checked.
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst.begin()))
        << sw << "x" << sh << " -> " << dw << "x" << dh;
  }
}

TEST(SizeImage, WorksWithStridesWiderThanThePictures) {
  std::mt19937 rng(5);
  const Bytes pic = Random(rng, 7 * 4, 20);
  // src also takes the row pass, 16 apart.
  Bytes src(16 * 4, 0), dst(16 * 9, 0);
  // The 7 x 4 picture is laid into src at stride 12, so the bytes between rows are 0 and would
  // show up if read.
  for (int y = 0; y < 4; ++y) std::copy_n(pic.begin() + y * 7, 7, src.begin() + y * 12);
  // Source 7 x 4 at stride 12, destination 13 x 9 at stride 16.
  ASSERT_TRUE(SizeImage(src, dst, 7, 4, 12, 13, 9, 16));
  const Bytes expected = RefSize(pic, 7, 4, 13, 9);
  // Only the first 13 bytes of each destination row are compared; the padding up to 16 is not
  // checked.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x)
      EXPECT_EQ(dst[static_cast<size_t>(y) * 16 + x], expected[static_cast<size_t>(y) * 13 + x]);
}

// ---- Rotation ----------------------------------------------------------------------

struct Turned {
  int w = 0, h = 0;
  Bytes pixels;
};

// RotateImage updates the width and height in place to the turned picture's size, so they are
// copied into int16_t first; dst is then cut to that size.
Turned Rotate(const Bytes& pic, int w, int h, int angle) {
  int16_t nw = static_cast<int16_t>(w), nh = static_cast<int16_t>(h);
  Bytes dst(64000, 0xEE);
  EXPECT_TRUE(RotateImage(pic, dst, nw, nh, angle));
  dst.resize(static_cast<size_t>(nw) * nh);
  return {nw, nh, dst};
}

// a b c d
// e f g h
const Bytes kFourByTwo = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};

TEST(RotateImage, QuarterTurnsOfAFourByTwoPicture) {
  struct Case {
    int angle;
    int w, h;
    std::string rows;  // '.' for 0
  };
  // For 4 x 2 at 90 the turned extent is 2 x 4; forcing each to odd gives 3 x 5, and the extra row
  // and column stay 0.
  const Case cases[] = {
      // Clockwise: the left column becomes the top row; sizes forced odd,
      // the spare row and column 0.
      {90, 3, 5, ".ea" ".fb" ".gc" ".hd" "..."},
      {180, 5, 3, "....." ".hgfe" ".dcba"},
      {270, 3, 5, "..." "dh." "cg." "bf." "ae."},
      // 0 and 360 copy, size unchanged.
      {0, 4, 2, "abcdefgh"},
      {360, 4, 2, "abcdefgh"},
      {720, 4, 2, "abcdefgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Turned t = Rotate(kFourByTwo, 4, 2, c.angle);
    ASSERT_EQ(t.w, c.w);
    ASSERT_EQ(t.h, c.h);
    std::string shown;
    // Pixels are shown as their letters, with 0 as '.', so a whole picture compares as one string.
    for (uint8_t p : t.pixels) shown += p == 0 ? '.' : static_cast<char>(p);
    EXPECT_EQ(shown, c.rows);
  }
}

// The turned screen's bounding box is larger than 320 x 200, so the size is clamped, as in
// RefRotate.
TEST(RotateImage, AWholeScreenTurnedByFortyFiveIsCutToTheScreen) {
  std::mt19937 rng(3);
  const Bytes pic = Random(rng, 64000, 0);
  const Turned t = Rotate(pic, 320, 200, 45);
  EXPECT_EQ(t.w, 320);
  EXPECT_EQ(t.h, 200);
  // The centre stays; the corners lie outside the turned picture.
  EXPECT_EQ(t.pixels[100 * 320 + 160], pic[100 * 320 + 160]);
  EXPECT_EQ(t.pixels[0], 0);
  EXPECT_EQ(t.pixels[199 * 320 + 319], 0);
}

TEST(RotateImage, RefusesBlocksThatDoNotHoldThePictures) {
  Bytes dst(10);
  int16_t w = 4, h = 2;
  EXPECT_FALSE(RotateImage(Bytes(7), dst, w, h, 30));
  // 4 x 2 turned by 90 becomes 3 x 5 = 15 bytes, more than the 10 in dst.
  EXPECT_FALSE(RotateImage(kFourByTwo, dst, w, h, 90));  // 3 x 5 > 10
  // A refused call leaves the size variables and dst untouched.
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(dst, Bytes(10));
}

// The reference: the factors from the rules' table, every position
// through exact arithmetic (a quotient rounded down) rather than shifts.
void RefFactors(int angle, int64_t& kc, int64_t& ks) {
  // The angle is taken in radians with its sign reversed, using 3.1415926 as pi, so each factor
  // depends on the angle alone.
  const double t = angle * (-3.1415926) / 180;
  const double c = std::cos(t), s = std::sin(t);
  // Each moved a millionth away from zero, as the quadrant says.
  const double dc = angle <= 90 || angle > 270 ? 1e-6 : -1e-6;
  const double ds = angle <= 180 ? -1e-6 : 1e-6;
  // Both factors are in units of 1/32768 and truncated toward zero; at 90, cos is about 1e-6 after
  // the nudge, so kc is 0, and sin is about -1.000001, so ks is -32768.
  kc = static_cast<int64_t>(std::trunc((c + dc) * 32768));
  ks = static_cast<int64_t>(std::trunc((s + ds) * 32768));
}

int64_t FloorDiv(int64_t a, int64_t b) {
  // Here b is always 32768, a power of two, and the products stay far below 2^53, so the double
  // quotient is exact before floor.
  return static_cast<int64_t>(std::floor(static_cast<double>(a) / static_cast<double>(b)));
}

Turned RefRotate(const Bytes& pic, int w, int h, int angle) {
  // Angles are reduced modulo 360, so 360 and 720 fall into the plain copy below.
  angle %= 360;
  if (angle == 0) return {w, h, pic};
  int64_t kc = 0, ks = 0;
  RefFactors(angle, kc, ks);
  auto turn_x = [&](int64_t x, int64_t y) { return FloorDiv(x * kc - y * ks, 32768); };
  auto turn_y = [&](int64_t x, int64_t y) { return FloorDiv(y * kc + x * ks, 32768); };
  std::vector<int64_t> xs, ys;
  // The four corners are turned about the integer centre (w / 2, h / 2) to find the extent of the
  // turned picture.
  for (int64_t x : {0, w - 1})
    for (int64_t y : {0, h - 1}) {
      xs.push_back(turn_x(x - w / 2, y - h / 2));
      ys.push_back(turn_y(x - w / 2, y - h / 2));
    }
  int64_t nw = *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()) + 1;
  int64_t nh = *std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()) + 1;
  // Forcing the lowest bit gives odd sizes; at 90 the corner spans are 2 and 4, which become 3 x
  // 5.
  nw = std::min<int64_t>(nw | 1, 320);
  nh = std::min<int64_t>(nh | 1, 200);
  Turned out{static_cast<int>(nw), static_cast<int>(nh), Bytes(static_cast<size_t>(nw * nh), 0)};
  for (int64_t y = 0; y < nh; ++y)
    for (int64_t x = 0; x < nw; ++x) {
      // Each destination pixel is turned about the new centre and moved back to the old one; at 90
      // for 4 x 2, pixel (2, 0) has offset (1, -2) and lands on source (0, 0), 'a'.
      const int64_t sx = turn_x(x - nw / 2, y - nh / 2) + w / 2;
      const int64_t sy = turn_y(x - nw / 2, y - nh / 2) + h / 2;
      // Positions that fall outside the source leave 0 in the output.
      if (sx >= 0 && sx < w && sy >= 0 && sy < h)
        out.pixels[static_cast<size_t>(y * nw + x)] = pic[static_cast<size_t>(sy * w + sx)];
    }
  return out;
}

TEST(RotateImage, AgreesWithTheReferenceOnRandomPicturesSizesAndAngles) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> width(1, 320), height(1, 200), angle(0, 719);
  for (int trial = 0; trial < 200; ++trial) {
    const int w = width(rng), h = height(rng);
    // Every quadrant boundary among the angles, then any.
    const int a = trial < 9 ? trial * 45 : angle(rng);
    const Bytes pic = Random(rng, static_cast<size_t>(w) * h, 10);
    const Turned got = Rotate(pic, w, h, a);
    const Turned want = RefRotate(pic, w, h, a);
    ASSERT_EQ(got.w, want.w) << w << "x" << h << " by " << a;
    ASSERT_EQ(got.h, want.h) << w << "x" << h << " by " << a;
    ASSERT_EQ(got.pixels, want.pixels) << w << "x" << h << " by " << a;
  }
}

// ---- Bitmaps --------------------------------------------------------------------

Bytes Record(int w, int h, const Bytes& pixels) {
  // A record is a 4-byte header, width minus 1 and height minus 1, each as two bytes low first,
  // followed by the pixels row by row.
  Bytes r(4 + pixels.size());
  r[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  r[1] = static_cast<uint8_t>((w - 1) >> 8);
  r[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  r[3] = static_cast<uint8_t>((h - 1) >> 8);
  std::copy(pixels.begin(), pixels.end(), r.begin() + 4);
  return r;
}

TEST(Flips, TurnThePictureAndTwiceGiveItBack) {
  Bytes r = Record(4, 2, kFourByTwo);
  r.push_back(0x77);  // whatever follows the picture stays
  ASSERT_TRUE(HFlip(r));
  Bytes flipped = Record(4, 2, {'d', 'c', 'b', 'a', 'h', 'g', 'f', 'e'});
  flipped.push_back(0x77);
  EXPECT_EQ(r, flipped);
  ASSERT_TRUE(HFlip(r));
  ASSERT_TRUE(VFlip(r));
  // After two horizontal flips the picture is back to its start, so this shows a vertical flip on
  // its own: the two rows swap.
  EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 12), (Bytes{'e', 'f', 'g', 'h', 'a', 'b', 'c', 'd'}));
  ASSERT_TRUE(VFlip(r));
  Bytes original = Record(4, 2, kFourByTwo);
  original.push_back(0x77);
  EXPECT_EQ(r, original);

  std::mt19937 rng(1);
  for (auto [w, h] : {std::pair{320, 200}, {1, 1}, {1, 7}, {9, 1}, {5, 3}}) {
    const Bytes start = Record(w, h, Random(rng, static_cast<size_t>(w) * h, 20));
    Bytes twice = start;
    ASSERT_TRUE(VFlip(twice));
    ASSERT_TRUE(VFlip(twice));
    ASSERT_TRUE(HFlip(twice));
    ASSERT_TRUE(HFlip(twice));
    EXPECT_EQ(twice, start) << w << "x" << h;
  }
}

TEST(Flips, RefuseARecordShorterThanItsHeader) {
  // The header promises 4 x 2 = 8 pixels but only 7 follow, so both flips must refuse it.
  Bytes r = Record(4, 2, {1, 2, 3, 4, 5, 6, 7});
  const Bytes before = r;
  EXPECT_FALSE(HFlip(r));
  EXPECT_FALSE(VFlip(r));
  // Three bytes cannot even hold the header.
  EXPECT_FALSE(VFlip(std::span<uint8_t>(r).first(3)));
  EXPECT_EQ(r, before);
}

TEST(LayRecord, CutsOffAtTheEdgesAndLetsIndexZeroThrough) {
  Bytes canvas(kCanvasPixels, 9);
  // 3 x 3 with a transparent centre, handle at its centre.
  const Bytes r = Record(3, 3, {1, 2, 3, 4, 0, 6, 7, 8, 5});
  // The handle (1, 1) is put on (0, 0), so record pixel (rx, ry) lands at (rx - 1, ry - 1);
  // anything left of or above the canvas is dropped.
  LayRecord(Px(canvas), r, 0, 0, 1, 1, PictureWins);
  // Only the bottom-right four pixels land, not shifted inside; the
  // centre pixel is 0, so the canvas shows there.
  EXPECT_EQ(canvas[0], 9);
  EXPECT_EQ(canvas[1], 6);
  EXPECT_EQ(canvas[320], 8);
  EXPECT_EQ(canvas[321], 5);
  EXPECT_EQ(std::count(canvas.begin(), canvas.end(), 9), kCanvasPixels - 3);

  std::fill(canvas.begin(), canvas.end(), 9);
  // At the bottom-right corner only record pixels (0, 0), (1, 0), (0, 1) and (1, 1) fit, and the
  // last of these is the transparent centre.
  LayRecord(Px(canvas), r, 319, 199, 1, 1, PictureWins);
  EXPECT_EQ(canvas[198 * 320 + 318], 1);
  EXPECT_EQ(canvas[198 * 320 + 319], 2);
  EXPECT_EQ(canvas[199 * 320 + 318], 4);
  EXPECT_EQ(canvas[199 * 320 + 319], 9);
  EXPECT_EQ(std::count(canvas.begin(), canvas.end(), 9), kCanvasPixels - 3);

  // Wholly off the canvas: nothing; a combine routine sees both pixels.
  std::fill(canvas.begin(), canvas.end(), 9);
  LayRecord(Px(canvas), r, 400, 50, 1, 1, PictureWins);
  LayRecord(Px(canvas), r, -5, 50, 1, 1, PictureWins);
  EXPECT_EQ(std::count(canvas.begin(), canvas.end(), 9), kCanvasPixels);
  // With handle (0, 0) at (10, 10), record pixel 1 meets canvas 9 and the routine returns 1 | 9 <<
  // 4 = 0x91; the centre is 0, so the routine is not used there and 9 stays.
  LayRecord(Px(canvas), r, 10, 10, 0, 0,
            [](uint8_t p, uint8_t c) { return static_cast<uint8_t>(p | c << 4); });
  EXPECT_EQ(canvas[10 * 320 + 10], 0x91);
  EXPECT_EQ(canvas[11 * 320 + 11], 9);
}

// ---- Canvas effects ----------------------------------------------------------------

Bytes RandomCanvas(uint32_t seed, int zero_percent = 10) {
  std::mt19937 rng(seed);
  return Random(rng, kCanvasPixels, zero_percent);
}

TEST(BallMap, LeavesZeroOutsideTheDiscAndUsesOnlyTheTopRows) {
  const Bytes src = RandomCanvas(11, 0);
  Bytes dst(kCanvasPixels, 0xEE);
  BallMap(In(src), Px(dst));
  int inside_zero = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int d2 = (x - 160) * (x - 160) + (y - 100) * (y - 100);
      const uint8_t p = dst[static_cast<size_t>(y) * 320 + x];
      // Pixels between radius 88 and 91 are not checked, which leaves room for the disc's rounded
      // edge.
      if (d2 > 91 * 91) {
        EXPECT_EQ(p, 0) << x << "," << y;
      }
      if (d2 < 88 * 88) inside_zero += p == 0;
    }
  EXPECT_EQ(inside_zero, 0) << "the disc is filled from a source without 0";
  // Rows 10 and 190 are the disc's top and bottom.
  EXPECT_NE(dst[10 * 320 + 160], 0);
  EXPECT_NE(dst[190 * 320 + 160], 0);
  // Rows 9 and 191 lie just outside the disc and must be entirely 0.
  EXPECT_EQ(std::count(dst.begin() + 9 * 320, dst.begin() + 10 * 320, 0), 320);
  EXPECT_EQ(std::count(dst.begin() + 191 * 320, dst.begin() + 192 * 320, 0), 320);
  // The middle row is source row 90, end to end.
  EXPECT_EQ(dst[100 * 320 + 70], src[90 * 320 + 0]);
  EXPECT_EQ(dst[100 * 320 + 250], src[90 * 320 + 319]);

  // Source rows 181-199 change nothing.
  Bytes other = src;
  // Changing every pixel from row 181 down must leave the result identical, so those rows are
  // never read.
  std::fill(other.begin() + 181 * 320, other.end(), 3);
  Bytes dst2(kCanvasPixels);
  BallMap(In(other), Px(dst2));
  EXPECT_EQ(dst2, dst);
}

TEST(Stretch2Lines, ASpanOfOnePixelTakesTheFirstSource) {
  const Bytes src = RandomCanvas(4, 0);
  Bytes dst(kCanvasPixels, 0);
  // A destination span of one pixel at x 50 takes source x 7 from row 3 into row 20 and from row 4
  // into row 21; nothing else is written.
  Stretch2Lines(In(src), Px(dst), 50, 50, 7, 300, 3, 20, 4, 21);
  EXPECT_EQ(dst[20 * 320 + 50], src[3 * 320 + 7]);
  EXPECT_EQ(dst[21 * 320 + 50], src[4 * 320 + 7]);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), kCanvasPixels - 2);
  // Backwards spans, and a stretch: 0...9 onto 100...81.
  std::fill(dst.begin(), dst.end(), 0);
  // Destination x runs from 100 down to 81 while source x runs from 0 to 9, so both ends are
  // checked on both lines.
  Stretch2Lines(In(src), Px(dst), 100, 81, 0, 9, 0, 0, 1, 1);
  EXPECT_EQ(dst[100], src[0]);
  EXPECT_EQ(dst[81], src[9]);
  EXPECT_EQ(dst[320 + 81], src[320 + 9]);
}

TEST(Mirrors, OneHalfBecomesTheMirrorOfTheOther) {
  const Bytes src = RandomCanvas(8);
  Bytes left = src, right = src;
  // Each mirror keeps one half and writes its reflection over the other; the checks pair x with
  // 319 - x.
  MirrorLeftPicture(Px(left));
  MirrorRightPicture(Px(right));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 160; ++x) {
      const size_t l = static_cast<size_t>(y) * 320 + x, r = static_cast<size_t>(y) * 320 + 319 - x;
      ASSERT_EQ(left[l], src[l]);
      ASSERT_EQ(left[r], src[l]);
      ASSERT_EQ(right[r], src[r]);
      ASSERT_EQ(right[l], src[r]);
    }
}

TEST(Pixelate, SquaresTakeTheirTopLeftPixel) {
  const Bytes src = RandomCanvas(12);
  Bytes dst(kCanvasPixels, 0xEE);
  // A unit of 1 must copy the canvas exactly.
  PixelatePicture(In(src), Px(dst), 1);
  EXPECT_EQ(dst, src);
  // Units 7 and 50 do not divide 320 evenly, so the last squares are cut short at the edge and
  // still take their top-left pixel.
  for (int p : {2, 3, 7, 50}) {
    PixelatePicture(In(src), Px(dst), p);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(dst[static_cast<size_t>(y) * 320 + x],
                  src[static_cast<size_t>(y / p * p) * 320 + x / p * p])
            << p << ": " << x << "," << y;
  }
}

TEST(SkewPicture, ShiftsRowsByAZigzagOfTheAmplitude) {
  const Bytes src = RandomCanvas(13);
  Bytes dst(kCanvasPixels);
  struct Case {
    int n;
    std::vector<int> shifts;  // of the first rows
  };
  const Case cases[] = {
      {1, {0, 1, 0, 1, 0, 1}},
      {3, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
      {50, {0, 1, 2, 3}},
      // Held to the amplitudes the keys reach.
      {0, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // A row with shift k is moved k places to the right, with its end wrapping round to the start.
    SkewPicture(In(src), Px(dst), c.n);
    for (size_t y = 0; y < c.shifts.size(); ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(dst[y * 320 + static_cast<size_t>((x + c.shifts[y]) % 320)], src[y * 320 + static_cast<size_t>(x)])
            << "n " << c.n << " row " << y;
  }
  // Amplitude 50 peaks at row 50 and is back at 0 on row 100.
  SkewPicture(In(src), Px(dst), 50);
  // At amplitude 50, row 100 has shift 0 and row 50 has shift 50, so row 50's first pixel appears
  // at x 50.
  EXPECT_TRUE(std::equal(src.begin() + 100 * 320, src.begin() + 101 * 320, dst.begin() + 100 * 320));
  EXPECT_EQ(dst[50 * 320 + 50], src[50 * 320]);
}

TEST(Compositing, IndexZeroIsTheOnlyTransparentValue) {
  // (screen, background) -> overlay, underlay
  struct Case {
    uint8_t s, b, over, under;
  };
  // Overlay takes the background wherever it is not 0; Underlay keeps the screen wherever it is
  // not 0; both fall back on the other layer where their layer is 0.
  const Case cases[] = {{0, 0, 0, 0}, {0, 5, 5, 5}, {7, 0, 7, 7}, {7, 5, 5, 7}, {255, 1, 1, 255}};
  Bytes screen(kCanvasPixels), back(kCanvasPixels);
  // The five cases repeat every five pixels across the whole canvas, so every position meets each
  // case.
  for (size_t i = 0; i < screen.size(); ++i) {
    screen[i] = cases[i % 5].s;
    back[i] = cases[i % 5].b;
  }
  Bytes over = screen, under = screen;
  Overlay(Px(over), In(back));
  Underlay(Px(under), In(back));
  for (size_t i = 0; i < screen.size(); ++i) {
    ASSERT_EQ(over[i], cases[i % 5].over) << i;
    ASSERT_EQ(under[i], cases[i % 5].under) << i;
  }
}

}  // namespace
