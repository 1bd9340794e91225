// Writing whole flics: the header's life, the ring frame, failures, and a
// round trip through the decoders.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "flic/flic.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reads little-endian values straight from the file bytes.
uint32_t le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

class FlicWrite : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "flicwrite.XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why it gets the string's own buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "test.fli").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  Bytes file_bytes() const {
    std::ifstream in(path_, std::ios::binary);
    // Reads the whole file as bytes; an empty iterator marks the end.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::string path_;
};

MemScreenPtr picture_of(uint8_t colour, uint8_t palette_value) {
  MemScreenPtr screen = aa_alloc_mem_screen();
  std::memset(screen->pixels, colour, kFlicPixels);
  std::memset(screen->colors, palette_value, kPaletteBytes);
  return screen;
}

// The same seed always gives the same noise.
void fill_noise(MemScreen& screen, uint32_t seed) {
  std::mt19937 random(seed);
  for (uint32_t i = 0; i < kFlicPixels; ++i) screen.pixels[i] = static_cast<uint8_t>(random());
}

TEST_F(FlicWrite, CreateWritesAnEmptyHeader) {
  FlicHeader header;
  // Filling the header with 0xEE shows that fli_create sets every one of its 128 bytes, because
  // they are compared with the file below.
  std::memset(&header, 0xEE, sizeof header);
  const int handle = fli_create(path_.c_str(), header, 7);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(dos_tell(handle), 128);
  dos_close(handle);
  const Bytes file = file_bytes();
  ASSERT_EQ(file.size(), 128u);
  // Only the first 18 bytes may be nonzero. Offset 16 holds the speed argument 7.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 18),
            (Bytes{128, 0, 0, 0, 0x11, 0xAF, 0, 0, 64, 1, 200, 0, 8, 0, 0, 0, 7, 0}));
  EXPECT_TRUE(std::all_of(file.begin() + 18, file.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::memcmp(&header, file.data(), 128), 0);

  // Creation in a directory that does not exist gives kFliCantCreate.
  EXPECT_EQ(fli_create((dir_ / "missing" / "x.fli").c_str(), header, 7), kFliCantCreate);
}

TEST_F(FlicWrite, FramesAreCountedAndTyped) {
  FlicHeader header;
  const int handle = fli_create(path_.c_str(), header, 5);
  ASSERT_GT(handle, 0);
  MemScreenPtr first = picture_of(3, 10);
  MemScreenPtr second = picture_of(3, 10);
  second->pixels[1000] = 4;
  // The first frame is compared with itself, yet it is written with a whole palette and byte runs.
  ASSERT_EQ(fli_write_next(handle, header, *first, *first), 0);
  ASSERT_EQ(fli_write_next(handle, header, *second, *first), 0);
  ASSERT_EQ(fli_write_next(handle, header, *second, *second), 0);
  EXPECT_EQ(header.frame_count, 3);
  EXPECT_EQ(header.flags, 0);
  dos_close(handle);

  // The header on disk still says what fli_create wrote.
  const Bytes file = file_bytes();
  // The size field on disk is still 128; only the in-memory header has grown.
  EXPECT_EQ(le32(&file[0]), 128u);
  EXPECT_EQ(header.size, file.size());
  // Frame 1: whole palette and byte runs; frame 2: line delta only;
  // frame 3: a bare header.
  size_t at = 128;
  const std::vector<std::vector<uint32_t>> chunk_types = {
      {kChunkColor, kChunkByteRun}, {kChunkLineDelta}, {}};
  for (const auto& types : chunk_types) {
    // Checks that the frame header fits inside the file before it is read.
    ASSERT_LT(at + 16, file.size() + 1);
    EXPECT_EQ(le16(&file[at + 4]), kFrameMagic);
    ASSERT_EQ(le16(&file[at + 6]), types.size());
    size_t chunk = at + 16;
    for (uint32_t type : types) {
      EXPECT_EQ(le16(&file[chunk + 4]), type);
      // Each chunk's size field moves the walk to the next chunk, and the chunks must add up to
      // the frame size.
      chunk += le32(&file[chunk]);
    }
    EXPECT_EQ(chunk - at, le32(&file[at]));
    at = chunk;
  }
  EXPECT_EQ(at, file.size());
  // Frame 2's chunk: line 3 alone, one packet for column 40.
  EXPECT_EQ(Bytes(&file[128 + le32(&file[128]) + 16], &file[at - 16]),
            (Bytes{14, 0, 0, 0, 12, 0, 3, 0, 1, 0, 1, 40, 1, 4}));
}

TEST_F(FlicWrite, EndOfAnEmptyFlicFailsAndChangesNothing) {
  FlicHeader header;
  const int handle = fli_create(path_.c_str(), header, 5);
  ASSERT_GT(handle, 0);
  const Bytes before = file_bytes();
  MemScreenPtr last = picture_of(0, 0), scratch = picture_of(0, 0);
  // Ending a flic with no frames fails and writes nothing.
  EXPECT_EQ(fli_end(handle, header, *last, *scratch), kFliShortRead);
  dos_close(handle);
  EXPECT_EQ(file_bytes(), before);
}

TEST_F(FlicWrite, EndOfAOneFrameFlic) {
  FlicHeader header;
  const int handle = fli_create(path_.c_str(), header, 5);
  ASSERT_GT(handle, 0);
  MemScreenPtr only = picture_of(9, 20);
  fill_noise(*only, 1);
  MemScreenPtr scratch = picture_of(1, 1);
  ASSERT_EQ(fli_write_next(handle, header, *only, *only), 0);
  // Frame 1's length is whatever the header size has grown past 128.
  const uint32_t frame1 = header.size - 128;
  ASSERT_EQ(fli_end(handle, header, *only, *scratch), 0);
  // After fli_end, the file position is just past the header.
  EXPECT_EQ(dos_tell(handle), 128);
  dos_close(handle);

  const Bytes file = file_bytes();
  // The file now holds the header, frame 1 and a 16-byte ring frame, which carries no chunks
  // because it leads from frame 1 back to frame 1.
  ASSERT_EQ(file.size(), 128 + frame1 + 16);
  EXPECT_EQ(le32(&file[0]), file.size());
  // The frame count stays 1, so the ring frame is not counted. The field at offset 14 becomes 3,
  // where it was 0 before the flic was ended.
  EXPECT_EQ(le16(&file[6]), 1u);
  EXPECT_EQ(le16(&file[14]), 3u);
  EXPECT_EQ(std::memcmp(&header, file.data(), 128), 0);
  EXPECT_EQ(Bytes(file.end() - 16, file.end()),
            (Bytes{16, 0, 0, 0, 0xFA, 0xF1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // scratch was given frame 1 to build the ring frame.
  EXPECT_EQ(std::memcmp(scratch->pixels, only->pixels, kFlicPixels), 0);
  EXPECT_EQ(std::memcmp(scratch->colors, only->colors, kPaletteBytes), 0);
}

// A picture derived from the one before, in one of the ways an animation
// changes.
void mutate(MemScreen& screen, std::mt19937& random) {
  // Returns a value in the range [0, n).
  auto below = [&](uint32_t n) { return static_cast<int>(random() % n); };
  switch (below(7)) {
    case 0:  // identical
      break;
    case 1:  // a few pixels
      for (int i = below(20) + 1; i > 0; --i)
        screen.pixels[below(kFlicPixels)] = static_cast<uint8_t>(random());
      break;
    case 2: {  // blocks of one colour, runs of every length
      for (int i = below(6) + 1; i > 0; --i) {
        const int x = below(320), y = below(200);
        // The width and height keep each block inside 320 × 200.
        const int w = below(320 - x) + 1, h = below(200 - y) + 1;
        const uint8_t c = static_cast<uint8_t>(random());
        for (int r = y; r < y + h; ++r) std::memset(screen.pixels + r * 320 + x, c, w);
      }
      break;
    }
    case 3:  // palette only
      for (int i = below(40) + 1; i > 0; --i)
        screen.colors[below(kPaletteBytes)] = static_cast<uint8_t>(random() % 64);
      break;
    case 4:  // half the screen noisy
      for (int i = kFlicPixels / 2; i < kFlicPixels; ++i)
        screen.pixels[i] = static_cast<uint8_t>(random());
      break;
    case 5:  // everything: noise and a new palette
      fill_noise(screen, random());
      for (int i = 0; i < kPaletteBytes; ++i) screen.colors[i] = static_cast<uint8_t>(random() % 64);
      break;
    case 6:  // scattered short changes with some unchanged pixels among them
      for (int i = below(400) + 1; i > 0; --i) {
        // Starting below 64000 - 12 keeps all 12 touched pixels inside the raster.
        const int at = below(kFlicPixels - 12);
        for (int k = 0; k < 12; ++k)
          if (random() % 3) screen.pixels[at + k] = static_cast<uint8_t>(random() % 4);
      }
      break;
  }
}

TEST_F(FlicWrite, RoundTripThroughTheDecoders) {
  // A fixed seed makes every sequence the same on every run.
  std::mt19937 random(20240611);
  for (int sequence = 0; sequence < 25; ++sequence) {
    SCOPED_TRACE(testing::Message() << "sequence " << sequence);
    const int frames = 1 + static_cast<int>(random() % 8);
    std::vector<MemScreenPtr> pictures;
    pictures.push_back(picture_of(static_cast<uint8_t>(random()), 0));
    for (int i = 0; i < kPaletteBytes; ++i)
      pictures[0]->colors[i] = static_cast<uint8_t>(random() % 64);
    if (random() % 2) fill_noise(*pictures[0], random());
    for (int f = 1; f < frames; ++f) {
      pictures.push_back(aa_alloc_mem_screen());
      // Each picture starts as a copy of the one before and is then changed, so the frames differ
      // the way an animation does.
      aa_copy_screen(*pictures[f - 1], *pictures[f]);
      mutate(*pictures[f], random);
    }

    FlicHeader header;
    const int handle = fli_create(path_.c_str(), header, 4);
    ASSERT_GT(handle, 0);
    for (int f = 0; f < frames; ++f)
      ASSERT_EQ(fli_write_next(handle, header, *pictures[f], *pictures[f ? f - 1 : 0]), 0);
    MemScreenPtr scratch = aa_alloc_mem_screen();
    ASSERT_EQ(fli_end(handle, header, *pictures.back(), *scratch), 0);
    dos_close(handle);
    ASSERT_EQ(fs::file_size(path_), header.size);

    FlicHeader read_header;
    const int in = fli_open(path_.c_str(), read_header);
    ASSERT_GT(in, 0);
    EXPECT_EQ(read_header.frame_count, frames);
    EXPECT_EQ(read_header.flags, 3);
    MemScreenPtr shown = picture_of(0, 0);
    // The ring frame brings frame 1 back after the last one.
    for (int f = 0; f <= frames; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f + 1);
      ASSERT_EQ(fli_read_display_frame(in, *shown, false), 0);
      const MemScreen& expected = *pictures[f % frames];
      ASSERT_EQ(std::memcmp(shown->pixels, expected.pixels, kFlicPixels), 0);
      ASSERT_EQ(std::memcmp(shown->colors, expected.colors, kPaletteBytes), 0);
    }
    EXPECT_EQ(dos_tell(in), static_cast<int32_t>(header.size));
    dos_close(in);
  }
}

TEST(CoderRoundTrip, TrickyLinesDecodeBack) {
  // Two- and three-value pictures make every kind of packet boundary:
  // short runs, unchanged pixels inside changes, long skips.
  std::mt19937 random(77);
  MemScreenPtr before = aa_alloc_mem_screen(), after = aa_alloc_mem_screen();
  MemScreenPtr shown = aa_alloc_mem_screen();
  std::vector<uint8_t> data(kMaxFrameBytes);
  int deltas_coded = 0, runs_coded = 0;
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    // Pictures of 2 or 3 values. With change_one_in = 1, every pixel is drawn again, since
    // anything % 1 is 0.
    const uint32_t values = 2 + trial % 2;
    const uint32_t change_one_in = 1 + trial % 5;
    for (uint32_t i = 0; i < kFlicPixels; ++i) {
      before->pixels[i] = static_cast<uint8_t>(random() % values);
      after->pixels[i] = random() % change_one_in ? before->pixels[i]
                                                  : static_cast<uint8_t>(random() % values);
    }
    uint8_t* end = fii_lccomp(before->pixels, after->pixels, data.data(), 320, 200);
    // A null result means that coder produced no data for this trial, which is then not checked.
    // The counts at the end limit how often that may happen.
    if (end != nullptr) {
      ++deltas_coded;
      // The line delta applies onto the previous picture, so shown must start as a copy of before.
      std::memcpy(shown->pixels, before->pixels, kFlicPixels);
      fii_unlccomp(std::span<const uint8_t>(data.data(), end), *shown);
      ASSERT_EQ(std::memcmp(shown->pixels, after->pixels, kFlicPixels), 0);
    }
    // The byte-run coder is given the same picture as both arguments.
    end = fii_brun(after->pixels, after->pixels, data.data(), 320, 200);
    if (end != nullptr) {
      ++runs_coded;
      fii_unbrun(std::span<const uint8_t>(data.data(), end), *shown);
      ASSERT_EQ(std::memcmp(shown->pixels, after->pixels, kFlicPixels), 0);
    }
  }
  // Most trials must have been coded, not sent as copies.
  EXPECT_GE(deltas_coded, 30);
  EXPECT_GE(runs_coded, 15);
}

// Runs `step` in a child whose files may not grow past `limit` bytes, the
// way a full disk stops a write; the child's exit status is the result.
template <typename Step>
int with_file_limit(rlim_t limit, Step step) {
  const pid_t child = fork();
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit comes back short instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);  // a short write, not a killed process
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    // _exit ends the child without running the parent's gtest teardown. Only the low 8 bits of the
    // status survive.
    _exit(step());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FlicWrite, FullDiskGivesShortWrite) {
  const char* path = path_.c_str();
  // The header itself does not fit.
  EXPECT_EQ(with_file_limit(100, [&] {
              FlicHeader header;
              // Negating the error code gives a positive exit status, so code -9 arrives as 9.
              return -fli_create(path, header, 5);
            }),
            9);

  // Frame 1 does not fit, but is counted in the header all the same.
  EXPECT_EQ(with_file_limit(1000, [&] {
              FlicHeader header;
              const int handle = fli_create(path, header, 5);
              // 100 and 101 differ from any negated error, so a failure of the setup itself cannot
              // pass for the expected 9.
              if (handle <= 0) return 100;
              MemScreenPtr noisy = picture_of(0, 0);
              fill_noise(*noisy, 2);
              const int status = fli_write_next(handle, header, *noisy, *noisy);
              // Even though the write failed, the frame is counted, and the size grows by
              // kMaxFrameBytes for this noise picture.
              if (header.frame_count != 1 || header.size != 128 + kMaxFrameBytes)
                return 101;
              return -status;
            }),
            9);

  // The ring frame does not fit: the header on disk stays unfinished.
  MemScreenPtr noisy = picture_of(0, 0), flat = picture_of(1, 0), scratch = picture_of(0, 0);
  fill_noise(*noisy, 3);
  FlicHeader header;
  int handle = fli_create(path, header, 5);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(fli_write_next(handle, header, *noisy, *noisy), 0);
  ASSERT_EQ(fli_write_next(handle, header, *flat, *noisy), 0);
  const uint32_t written = header.size;
  // The file may grow by 100 bytes, too few for the ring frame.
  EXPECT_EQ(with_file_limit(written + 100, [&] {
              return -fli_end(handle, header, *flat, *scratch);
            }),
            9);
  dos_close(handle);
  const Bytes file = file_bytes();
  // Exactly 100 bytes were written before the limit stopped the write.
  EXPECT_EQ(file.size(), written + 100);
  // The size, 128, and the flags, 0, on disk still hold what fli_create wrote.
  EXPECT_EQ(le32(&file[0]), 128u);
  EXPECT_EQ(le16(&file[14]), 0u);
}

}  // namespace
