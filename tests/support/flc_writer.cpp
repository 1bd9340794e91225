/*
 * Builds FLC animation files byte by byte from the format's own rules, independent of the library
 * under test. FlcPattern makes test pictures, and one coder per chunk kind (colours, word delta,
 * line delta, byte run) turns a picture or a before/after pair into chunk data. FlcFrameOf wraps
 * those chunks into a frame. FlcFileOf chains frames so each one is coded against the previous
 * image, cycling through the codings, then puts the 128-byte header and an optional prefix block
 * in front, with offsets computed from the frames' sizes. Counts the format cannot hold are
 * reported by throwing std::logic_error.
 */
#include "tests/support/flc_writer.h"

#include <algorithm>
#include <stdexcept>

namespace celtest {
namespace {

// The numbers of the format, written out here rather than taken from the
// library under test.
constexpr uint16_t kColor256 = 4, kWordDelta = 7, kColor64 = 11,
                   kLineDelta = 12, kBlack = 13, kByteRun = 15, kCopy = 16,
                   kStamp = 18;

// Throws instead of writing a count the format cannot hold, so a test fails loudly rather than
// getting a file that reads differently.
void Check(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

}  // namespace

FlcImage FlcPattern(int width, int height, int seed) {
  FlcImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  // The state advances once per pixel through three shift-xor steps, so noisy pixels differ from
  // their neighbours and from one seed to the next.
  uint32_t state = 2463534242u + static_cast<uint32_t>(seed) * 7919u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Bands and runs, with some noise, so every packet kind is needed.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // A quarter of the 7 x 5 blocks take the low byte of the scrambled state; the rest are bands
      // that change every few columns, which gives both long runs and literal stretches.
      const bool noisy = ((x / 7 + y / 5 + seed) % 4) == 0;
      image.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(
          noisy ? state : (x / (3 + seed % 5)) * 9 + y / 4 + seed * 31);
    }
  // Components use the full 0-255 range, so most palettes do not survive a six-bit round trip and
  // get chunk 4.
  for (int i = 0; i < 768; ++i)
    image.palette[i] = static_cast<uint8_t>(i * 37 + seed * 101 + i / 3);
  return image;
}

Bytes Widen(const Bytes& six_bit) {
  Bytes out(six_bit.size());
  // Copies the top two bits into the bottom two: 63 becomes 252 | 3 = 255, 32 becomes 128 | 2 =
  // 130, and 0 stays 0.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>((six_bit[i] << 2) | (six_bit[i] >> 4));
  return out;
}

Bytes FlcColors(const Bytes& before, const Bytes& palette, bool six_bit) {
  // Packets over runs of changed entries: skip, count (0 = 256), colours.
  Bytes data;
  // Placeholder for the packet count, patched at the end once the packets are known.
  Put16(data, 0);
  uint16_t packets = 0;
  int entry = 0, last_end = 0;
  while (entry < 256) {
    // An empty `before` marks every entry as changed, so the whole palette is written.
    auto changed = [&](int e) {
      return before.empty() ||
             !std::equal(&palette[e * 3], &palette[e * 3] + 3, &before[e * 3]);
    };
    if (!changed(entry)) {
      ++entry;
      continue;
    }
    int end = entry;
    while (end < 256 && changed(end)) ++end;
    // The skip counts entries from the end of the previous packet, not from entry 0.
    int skip = entry - last_end;
    // A skip byte holds at most 255, so a longer gap is bridged by a packet that skips 255 and
    // rewrites the next entry with its own unchanged value; with last_end 0 and entry 300, one
    // such packet ends at 256 and the real packet then skips 44.
    while (skip > 255) {  // a packet that sets one entry as it is
      data.push_back(255);
      data.push_back(1);
      const int e = last_end + 255;
      for (int c = 0; c < 3; ++c)
        data.push_back(six_bit ? palette[e * 3 + c] >> 2 : palette[e * 3 + c]);
      ++packets;
      last_end = e + 1;
      skip = entry - last_end;
    }
    data.push_back(static_cast<uint8_t>(skip));
    data.push_back(static_cast<uint8_t>(end - entry));  // 256 -> 0
    for (int e = entry; e < end; ++e)
      for (int c = 0; c < 3; ++c)
        data.push_back(six_bit ? palette[e * 3 + c] >> 2 : palette[e * 3 + c]);
    ++packets;
    last_end = end;
    entry = end;
  }
  data[0] = static_cast<uint8_t>(packets);
  data[1] = static_cast<uint8_t>(packets >> 8);
  return data;
}

Bytes FlcWordDelta(const FlcImage& before, const FlcImage& after) {
  // Pixels are coded in pairs; with an odd width the last pixel has no pair and travels in its own
  // 0x8000 word.
  const int w = after.width, words = w / 2;
  Bytes data;
  // The line count at the start covers only lines that carry packets; unchanged lines become skip
  // words, and unchanged lines at the bottom are not written at all.
  Put16(data, 0);
  uint16_t coded_lines = 0;
  int skipped = 0;
  for (int y = 0; y < after.height; ++y) {
    const uint8_t* old_row = &before.pixels[static_cast<size_t>(y) * w];
    const uint8_t* row = &after.pixels[static_cast<size_t>(y) * w];
    auto word_changed = [&](int i) {
      return old_row[2 * i] != row[2 * i] || old_row[2 * i + 1] != row[2 * i + 1];
    };
    const bool last_changed = w % 2 == 1 && old_row[w - 1] != row[w - 1];
    bool any = last_changed;
    for (int i = 0; i < words && !any; ++i) any = word_changed(i);
    if (!any) {
      ++skipped;
      continue;
    }
    // A negative word in front of a coded line skips that many unchanged lines; two unchanged
    // lines give 0xFFFE.
    if (skipped > 0) Put16(data, static_cast<uint16_t>(-skipped));
    skipped = 0;
    if (last_changed) Put16(data, static_cast<uint16_t>(0x8000 | row[w - 1]));
    // Remembers where this line's packet count goes so it can be patched once the line is coded.
    const size_t count_at = data.size();
    Put16(data, 0);
    uint16_t packets = 0;
    int i = 0, column = 0;  // column: the byte the last packet ended at
    while (i < words) {
      if (!word_changed(i)) {
        ++i;
        continue;
      }
      // Skips longer than a byte go through packets that copy one word
      // unchanged.
      while ((i - column / 2) * 2 > 255) {
        // Every word from column / 2 up to i is unchanged, so the copied word only rewrites its
        // own value; with column 0 and i 200, one packet skips 254 bytes, copies word 127 and
        // leaves column at 256, after which the real skip is 400 - 256 = 144.
        const int at = column / 2 + 127;
        data.push_back(254);
        data.push_back(1);
        data.push_back(row[2 * at]);
        data.push_back(row[2 * at + 1]);
        ++packets;
        column = (at + 1) * 2;
      }
      // The skip is in bytes, measured from where the previous packet ended.
      const int skip = i * 2 - column;
      // A run of equal words repeats; anything else is copied.
      int run = 1;
      // The run stops at 128 because the count byte holds -run as a signed byte, and -128 is its
      // lowest value.
      while (i + run < words && run < 128 && row[2 * (i + run)] == row[2 * i] &&
             row[2 * (i + run) + 1] == row[2 * i + 1])
        ++run;
      data.push_back(static_cast<uint8_t>(skip));
      if (run >= 2) {
        // A negative count repeats the next word that many times; a positive count copies that
        // many words.
        data.push_back(static_cast<uint8_t>(-run));
        data.push_back(row[2 * i]);
        data.push_back(row[2 * i + 1]);
        i += run;
      } else {
        int n = 0;
        while (i + n < words && n < 127 && word_changed(i + n)) ++n;
        data.push_back(static_cast<uint8_t>(n));
        for (int k = 0; k < n; ++k) {
          data.push_back(row[2 * (i + k)]);
          data.push_back(row[2 * (i + k) + 1]);
        }
        i += n;
      }
      column = i * 2;
      ++packets;
    }
    // The top two bits of a line's leading words tell skip words and last-byte words apart from
    // the packet count, so the count must stay below 0x4000.
    Check(packets < 0x4000, "too many word packets");
    data[count_at] = static_cast<uint8_t>(packets);
    data[count_at + 1] = static_cast<uint8_t>(packets >> 8);
    ++coded_lines;
  }
  data[0] = static_cast<uint8_t>(coded_lines);
  data[1] = static_cast<uint8_t>(coded_lines >> 8);
  return data;
}

Bytes FlcLineDelta(const FlcImage& before, const FlcImage& after) {
  const int w = after.width;
  int first = -1, last = -1;
  // Only the band from the first to the last changed line is coded; unchanged lines inside the
  // band still get a packet count of zero.
  for (int y = 0; y < after.height; ++y)
    if (!std::equal(&after.pixels[static_cast<size_t>(y) * w],
                    &after.pixels[static_cast<size_t>(y) * w] + w,
                    &before.pixels[static_cast<size_t>(y) * w])) {
      if (first < 0) first = y;
      last = y;
    }
  Bytes data;
  if (first < 0) {
    Put16(data, 0);
    Put16(data, 0);
    return data;
  }
  Put16(data, static_cast<uint16_t>(first));
  Put16(data, static_cast<uint16_t>(last - first + 1));
  for (int y = first; y <= last; ++y) {
    const uint8_t* old_row = &before.pixels[static_cast<size_t>(y) * w];
    const uint8_t* row = &after.pixels[static_cast<size_t>(y) * w];
    const size_t count_at = data.size();
    data.push_back(0);
    int packets = 0, x = 0, column = 0;
    while (x < w) {
      if (old_row[x] == row[x]) {
        ++x;
        continue;
      }
      while (x - column > 255) {  // long skips: copy one pixel as it is
        data.push_back(255);
        data.push_back(1);
        // With column 0 and x 600, two such packets copy pixels 255 and 511 and leave column at
        // 512, so the real packet then skips 88.
        data.push_back(row[column + 255]);
        column += 256;
        ++packets;
      }
      data.push_back(static_cast<uint8_t>(x - column));
      int run = 1;
      while (x + run < w && run < 128 && row[x + run] == row[x]) ++run;
      // Only runs of three or more equal bytes are repeated, as -run in a signed byte; shorter
      // runs go into a copy packet.
      if (run >= 3) {
        data.push_back(static_cast<uint8_t>(-run));
        data.push_back(row[x]);
        x += run;
      } else {
        int n = 0;
        while (x + n < w && n < 127 && old_row[x + n] != row[x + n]) ++n;
        data.push_back(static_cast<uint8_t>(n));
        data.insert(data.end(), row + x, row + x + n);
        x += n;
      }
      column = x;
      ++packets;
    }
    // Each line has a single byte for its packet count.
    Check(packets < 256, "too many line packets");
    data[count_at] = static_cast<uint8_t>(packets);
  }
  return data;
}

// Codes every line in full, without reference to an earlier picture.
Bytes FlcByteRun(const FlcImage& image) {
  const int w = image.width;
  Bytes data;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = &image.pixels[static_cast<size_t>(y) * w];
    const size_t count_at = data.size();
    data.push_back(0);
    int packets = 0;
    for (int x = 0; x < w;) {
      int run = 1;
      while (x + run < w && run < 127 && row[x + run] == row[x]) ++run;
      // Here a positive count repeats the next byte and a negative count copies that many literal
      // bytes, the opposite of the sign rule in the delta chunks.
      if (run >= 2) {
        data.push_back(static_cast<uint8_t>(run));
        data.push_back(row[x]);
        x += run;
      } else {
        int n = 0;
        // The literal stretch ends just before a pair of equal bytes, so that pair can start a run
        // packet; a line's last pixel is never part of such a pair.
        while (x + n < w && n < 127 &&
               !(x + n + 1 < w && row[x + n] == row[x + n + 1]))
          ++n;
        n = std::max(n, 1);
        data.push_back(static_cast<uint8_t>(-n));
        data.insert(data.end(), row + x, row + x + n);
        x += n;
      }
      ++packets;
    }
    // The count byte cannot count the packets of wide lines; readers go by
    // the width.
    data[count_at] = static_cast<uint8_t>(std::min(packets, 255));
  }
  return data;
}

Bytes FlcFrameOf(const FlcImage& before, const FlcImage& after,
                 FlcCoding coding, bool six_bit, bool stamp) {
  std::vector<Bytes> chunks;
  if (stamp) {
    // A postage stamp whose contents would spoil the picture if applied.
    Bytes data;
    // A 10 x 10 stamp made of a single sub-chunk: a copy chunk filled with 0xEE.
    Put16(data, 10);
    Put16(data, 10);
    Put16(data, 1);
    Bytes inner(100, 0xEE);
    Append(data, Chunk(kCopy, inner));
    chunks.push_back(Chunk(kStamp, data));
  }
  // Colours come first, and only when the palette changed; frame 1's `before` has an empty
  // palette, so frame 1 always gets a colour chunk.
  if (before.palette != after.palette)
    chunks.push_back(Chunk(six_bit ? kColor64 : kColor256,
                           FlcColors(before.palette.size() == 768 &&
                                             coding != FlcCoding::byte_run
                                         ? before.palette
                                         : Bytes{},
                                     after.palette, six_bit)));
  switch (coding) {
    case FlcCoding::byte_run:
      chunks.push_back(Chunk(kByteRun, FlcByteRun(after)));
      break;
    case FlcCoding::word_delta:
      chunks.push_back(Chunk(kWordDelta, FlcWordDelta(before, after)));
      break;
    case FlcCoding::line_delta:
      chunks.push_back(Chunk(kLineDelta, FlcLineDelta(before, after)));
      break;
    case FlcCoding::copy:
      chunks.push_back(Chunk(kCopy, after.pixels));
      break;
    case FlcCoding::black_then_delta: {
      // Chunk 13 comes first, so the word delta after it is coded against an all-zero picture and
      // only nonzero pixels become packets.
      chunks.push_back(Chunk(kBlack, {}));
      FlcImage black = after;
      std::fill(black.pixels.begin(), black.pixels.end(), 0);
      chunks.push_back(Chunk(kWordDelta, FlcWordDelta(black, after)));
      break;
    }
  }
  return Frame(chunks);
}

Bytes FlcHeaderOf(uint32_t size, uint16_t frames, int width, int height,
                  uint32_t speed_ms, uint32_t frame1, uint32_t frame2,
                  uint16_t depth) {
  // Each field lands at a fixed offset, and resize fills the gaps with zeros: size, magic, frame
  // count, width, height, depth and flags take bytes 0-15, the speed bytes 16-19, the aspect bytes
  // 38-41, and the offsets of frames 1 and 2 bytes 80-87.
  Bytes h;
  Put32(h, size);
  Put16(h, 0xAF12);
  Put16(h, frames);
  Put16(h, static_cast<uint16_t>(width));
  Put16(h, static_cast<uint16_t>(height));
  Put16(h, depth);
  Put16(h, 3);  // flags: finished
  Put32(h, speed_ms);
  h.resize(38, 0);
  Put16(h, 1);  // aspect
  Put16(h, 1);
  h.resize(80, 0);
  Put32(h, frame1);
  Put32(h, frame2);
  h.resize(128, 0);
  return h;
}

Bytes FlcPrefix() {
  Bytes body;
  // One sub-chunk of settings; its contents mean nothing to a player.
  Append(body, Chunk(3, Bytes(20, 0x55)));
  // The size counts the 16-byte frame header plus the 26-byte chunk, 42 bytes in all, so a reader
  // can step over the block by its size.
  return RawFrame(static_cast<uint32_t>(16 + body.size()), 0xF100, 1, body);
}

Bytes FlcFileOf(const std::vector<FlcImage>& images, uint32_t speed_ms,
                bool ring, bool prefix) {
  // An empty list is refused because frame 1 and the header both read images[0].
  Check(!images.empty(), "no images");
  const FlcCoding kinds[] = {FlcCoding::word_delta, FlcCoding::line_delta,
                             FlcCoding::copy, FlcCoding::black_then_delta};
  std::vector<Bytes> frames;
  // Frame 1 is coded against a black picture with an empty palette, so it holds the whole palette
  // and a byte run of the first image.
  FlcImage black = images[0];
  std::fill(black.pixels.begin(), black.pixels.end(), 0);
  black.palette.clear();
  frames.push_back(FlcFrameOf(black, images[0], FlcCoding::byte_run));
  // Chunk 11 where the palette has only six bits' worth in each component.
  auto six_bit = [](const Bytes& palette) {
    Bytes six(768);
    for (int k = 0; k < 768; ++k) six[k] = palette[k] >> 2;
    return Widen(six) == palette;
  };
  // Image i is coded against image i-1 with kinds[(i - 1) % 4], so images 1 to 4 use word delta,
  // line delta, copy and black-then-delta, and the cycle then repeats; chunk 11 is tried only for
  // even i, and only image 3's frame, a copy frame, carries the stamp.
  for (size_t i = 1; i < images.size(); ++i)
    frames.push_back(FlcFrameOf(images[i - 1], images[i], kinds[(i - 1) % 4],
                                i % 2 == 0 && six_bit(images[i].palette),
                                i == 3));
  // The ring frame goes from the last image back to the first and is not counted in the header's
  // frame count.
  if (ring)
    frames.push_back(
        FlcFrameOf(images.back(), images[0], FlcCoding::word_delta));
  const Bytes pre = prefix ? FlcPrefix() : Bytes{};
  // Frame 1 starts right after the 128-byte header and any prefix block; with the 42-byte prefix
  // it is at 170, and frame 2 follows straight after frame 1.
  const uint32_t frame1 = static_cast<uint32_t>(128 + pre.size());
  const uint32_t frame2 = frame1 + static_cast<uint32_t>(frames[0].size());
  // The size counts the header, the prefix and every frame, the ring frame included.
  size_t size = frame1;
  for (const Bytes& f : frames) size += f.size();
  Bytes file = FlcHeaderOf(static_cast<uint32_t>(size),
                           static_cast<uint16_t>(images.size()),
                           images[0].width, images[0].height, speed_ms, frame1,
                           frame2);
  Append(file, pre);
  for (const Bytes& f : frames) Append(file, f);
  return file;
}

}  // namespace celtest
