// Frames held in memory: loading, reading through the window, and frames
// that do not fit what was stored.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "flic/flic.h"
#include "player/globals.h"
#include "tests/support/flic_builder.h"

namespace {

using celtest::Bytes;

class MemoryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"CEL_CONV_FREE", "CEL_XMS", "CEL_XMM", "CEL_EMS"})
      ::unsetenv(name);
    GXRESETKIT();
    celview::ResetArgs();
    celview::work_buffer = aa_malloc(celview::kWorkBufferBytes);
  }
  void TearDown() override {
    Unload();
    aa_free(celview::work_buffer);
  }
  void Unload() {
    GXDESTROYVIRTUAL(celview::memptr);
    GXDESTROYVIRTUAL(celview::localptr);
    if (celview::outfile > 0) dos_close(celview::outfile);
    celview::outfile = 0;
  }
  // Stores a file of the flic header and `data` in conventional memory.
  void Load(const Bytes& data) {
    Unload();
    Bytes file = celtest::FlicHeaderBytes(1, 5, 0);
    celtest::Append(file, data);
    const std::string path = dir.File("store.fli");
    celtest::WriteFile(path, file);
    ASSERT_EQ(celview::findfirst(path.c_str(), celview::ffblk), 0);
    celview::outfile = dos_open(path.c_str(), kAccessReadWrite);
    ASSERT_GT(celview::outfile, 0);
    celview::mem_mode = celview::kMemAuto;
    ASSERT_EQ(celview::CreateVirtualBuffers(), 1);
    ASSERT_EQ(celview::mem_mode, celview::kMemConventional);
    ASSERT_EQ(celview::memptr.height,
              static_cast<int>(data.size() / 320 + 1));
    celview::page = 0;
    celview::position = 0;
  }
  celtest::TempDir dir;
};

TEST_F(MemoryStore, ReadsAcrossPagesAndStopsAtTheEnd) {
  Bytes data(150000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * 7 + i / 251);
  Load(data);
  EXPECT_EQ(fliheader.magic, kFlicMagic);

  struct {
    uint32_t ask;
    uint32_t delivered;
  } reads[] = {{63990, 63990}, {20, 20}, {64000, 64000}, {30000, 21990},
               {5, 0}};
  Bytes got(64000);
  size_t offset = 0;
  for (const auto& r : reads) {
    ASSERT_EQ(celview::xread(got.data(), r.ask), r.delivered) << offset;
    ASSERT_EQ(0, std::memcmp(got.data(), data.data() + offset, r.delivered))
        << "bytes from " << offset;
    offset += r.delivered;
  }
  // A new pass starts from the first byte again.
  celview::page = 0;
  celview::position = 0;
  ASSERT_EQ(celview::xread(got.data(), 100), 100u);
  EXPECT_EQ(0, std::memcmp(got.data(), data.data(), 100));
}

struct FrameCase {
  const char* what;
  Bytes stored;
  int result;
  bool changes_screen;
  bool leading_frame = false;  // one frame comes first, to push the next on
};

Bytes GoodFrame() {
  const auto picture = celtest::PatternPicture(3);
  return celtest::Frame({celtest::FullColorChunk(picture.palette),
                         celtest::CopyChunk(picture.pixels)});
}

Bytes Joined(Bytes a, const Bytes& b) {
  celtest::Append(a, b);
  return a;
}

std::vector<FrameCase> FrameCases() {
  const Bytes body(40, 0);
  Bytes big_body(70000, 0);
  Bytes truncated = GoodFrame();
  truncated.resize(truncated.size() - 1);
  return {
      {"whole frame", GoodFrame(), 0, true},
      {"frame straddling two pages",
       Joined(celtest::Frame({celtest::Chunk(99, Bytes(60000, 1))}),
              GoodFrame()),
       0, true, true},
      {"empty frame", celtest::RawFrame(16, kFrameMagic, 0, {}), 0, false},
      {"bad magic", celtest::RawFrame(56, 0xF1FB, 0, body), kFliBadFrame, false},
      {"size below the header", celtest::RawFrame(8, kFrameMagic, 0, body),
       kFliShortRead, false},
      {"body larger than the work buffer",
       celtest::RawFrame(16 + 70000, kFrameMagic, 0, big_body), kFliShortRead,
       false},
      {"frame past the stored data", truncated, kFliShortRead, false},
      {"header cut short", Bytes(10, 0), kFliShortRead, false},
  };
}

TEST_F(MemoryStore, ReadsFramesOrRefusesThem) {
  MemScreenPtr screen = aa_alloc_mem_screen();
  const auto picture = celtest::PatternPicture(3);
  for (const auto& c : FrameCases()) {
    Load(c.stored);
    std::memset(screen->pixels, 0x55, 64000);
    std::memset(screen->colors, 0x2A, 768);
    int result = celview::xfli_read_display_frame(*screen, false);
    if (c.leading_frame && result == 0)
      result = celview::xfli_read_display_frame(*screen, false);
    EXPECT_EQ(result, c.result) << c.what;
    const bool shows_picture =
        std::memcmp(screen->pixels, picture.pixels.data(), 64000) == 0 &&
        std::memcmp(screen->colors, picture.palette.data(), 768) == 0;
    EXPECT_EQ(shows_picture, c.changes_screen) << c.what;
    if (!c.changes_screen) {
      EXPECT_EQ(screen->pixels[12345], 0x55) << c.what;
      EXPECT_EQ(screen->colors[700], 0x2A) << c.what;
    }
  }
}

// Three whole frames of different pictures, each a little over a page.
struct ThreeFrames {
  std::vector<celtest::Picture> pictures;
  Bytes bytes;
  ThreeFrames() {
    for (int i = 0; i < 3; ++i) {
      pictures.push_back(celtest::PatternPicture(i + 1));
      celtest::Append(bytes, celtest::Frame(
                                 {celtest::FullColorChunk(pictures[i].palette),
                                  celtest::CopyChunk(pictures[i].pixels)}));
    }
  }
};

// Pages not yet in memory come from the file as playback reaches them: a
// file cut short after it was measured gives the frames it still holds,
// then a frame that cannot be read, never bytes that were not in it.
TEST_F(MemoryStore, FileCutShortAfterLoadingEndsWithAShortFrame) {
  const ThreeFrames three;
  const auto& pictures = three.pictures;
  const Bytes& frames = three.bytes;
  Load(frames);
  // The third frame loses its last bytes.
  std::filesystem::resize_file(dir.File("store.fli"),
                               kFlicHeaderBytes + frames.size() - 100);
  MemScreenPtr screen = aa_alloc_mem_screen();
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(celview::xfli_read_display_frame(*screen, false), kFliOk) << i;
    EXPECT_EQ(0, std::memcmp(screen->pixels, pictures[i].pixels.data(), 64000)) << i;
  }
  EXPECT_EQ(celview::xfli_read_display_frame(*screen, false), kFliShortRead);
  EXPECT_EQ(0, std::memcmp(screen->pixels, pictures[1].pixels.data(), 64000));
}

// What was loaded while playback waited plays from memory, whatever
// becomes of the file; what was not comes from the file.
TEST_F(MemoryStore, LoadedPagesPlayFromMemory) {
  const ThreeFrames three;
  const auto& pictures = three.pictures;
  const Bytes& frames = three.bytes;
  Load(frames);
  // Two of the four pages in memory; then the file's frames are wiped.
  ASSERT_TRUE(celview::LoadAhead());
  ASSERT_TRUE(celview::LoadAhead());
  Bytes wiped = celtest::FlicHeaderBytes(1, 5, 0);
  wiped.resize(wiped.size() + frames.size(), 0);
  celtest::WriteFile(dir.File("store.fli"), wiped);
  MemScreenPtr screen = aa_alloc_mem_screen();
  // Frame 1 lies in the loaded pages; frame 2 runs on into the wiped file.
  ASSERT_EQ(celview::xfli_read_display_frame(*screen, false), kFliOk);
  EXPECT_EQ(0, std::memcmp(screen->pixels, pictures[0].pixels.data(), 64000));
  celview::xfli_read_display_frame(*screen, false);
  EXPECT_NE(0, std::memcmp(screen->pixels, pictures[1].pixels.data(), 64000));
  // Once every page is in, the whole flic plays without the file.
  Load(frames);
  while (celview::LoadAhead()) {
  }
  celtest::WriteFile(dir.File("store.fli"), wiped);
  for (int pass = 0; pass < 2; ++pass) {
    celview::page = 0;
    celview::position = 0;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(celview::xfli_read_display_frame(*screen, false), kFliOk) << i;
      EXPECT_EQ(0, std::memcmp(screen->pixels, pictures[i].pixels.data(), 64000))
          << i;
    }
  }
}

}  // namespace
