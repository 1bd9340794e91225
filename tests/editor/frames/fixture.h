#pragma once
// An editor with a working flic in a fresh directory, on the headless
// machine, and a checker that decodes the working flic frame by frame
// against the pictures the test shot.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/frames/framestore.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/editor_fixture.h"

namespace framestest {

using editortest::Bytes;
using editortest::ReadWholeFile;

struct Picture {
  Bytes pixels = Bytes(kFlicPixels, 0);
  Bytes palette = Bytes(kPaletteBytes, 0);
  bool operator==(const Picture&) const = default;
};

// Script lines for celwright run whole: F6 opens the tool panel, TEXT
// paints, and BRUSH stops the text cursor blinking into the pictures.
inline const std::string kPickTextTool =
    "key F6\nwait 3\nmove 264 74\nclick left\nwait 3\nkey Escape\nwait 3\n";
inline const std::string kPickBrushTool =
    "key F6\nwait 3\nmove 264 22\nclick left\nwait 3\nkey Escape\nwait 3\n";

// A picture unlike that of any other seed: a gradient, a block whose place
// depends on the seed, and one palette entry of its own, so that frames
// carry both pixel and colour changes.
inline Picture Pattern(int seed) {
  Picture p;
  std::memcpy(p.palette.data(), aa_default_colors, kPaletteBytes);
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x)
      p.pixels[y * kFlicWidth + x] = static_cast<uint8_t>((x + y) / 8 + 40);
  const int bx = (seed * 37) % 260, by = (seed * 23) % 150;
  for (int y = by; y < by + 40; ++y)
    for (int x = bx; x < bx + 50; ++x)
      p.pixels[y * kFlicWidth + x] = static_cast<uint8_t>(seed * 7 + 1);
  p.palette[3 * (seed % 200 + 30)] = static_cast<uint8_t>(seed % 64);
  return p;
}

// Pixels that defeat the coders: the frame becomes a copy chunk.
inline Picture Noise(uint32_t seed) {
  Picture p;
  std::memcpy(p.palette.data(), aa_default_colors, kPaletteBytes);
  for (auto& b : p.pixels) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return p;
}

inline std::vector<Picture> Patterns(int count, int first = 1) {
  std::vector<Picture> out;
  for (int i = 0; i < count; ++i) out.push_back(Pattern(first + i));
  return out;
}

inline Picture Canvas() {
  Picture p;
  std::memcpy(p.pixels.data(), pc::vram, kFlicPixels);
  std::memcpy(p.palette.data(), aa_colors, kPaletteBytes);
  return p;
}

inline void PutOnCanvas(const Picture& p) {
  std::memcpy(pc::vram, p.pixels.data(), kFlicPixels);
  std::memcpy(aa_colors, p.palette.data(), kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
}

// Frames as stored: the offset of each and its bytes.
struct StoredFrame {
  uint32_t offset = 0;
  Bytes bytes;
};

inline std::vector<StoredFrame> SplitFrames(const Bytes& file, int count,
                                            uint32_t first = 128) {
  std::vector<StoredFrame> frames;
  uint32_t at = first;
  for (int i = 0; i < count && at + 16 <= file.size(); ++i) {
    uint32_t size;
    std::memcpy(&size, file.data() + at, 4);
    if (size < 16 || at + size > file.size()) break;
    frames.push_back({at, Bytes(file.begin() + at, file.begin() + at + size)});
    at += size;
  }
  return frames;
}

// Chunk types of a stored frame, in order.
inline std::vector<uint16_t> ChunkTypes(const Bytes& frame) {
  std::vector<uint16_t> types;
  uint16_t count;
  std::memcpy(&count, frame.data() + 6, 2);
  size_t at = 16;
  for (int i = 0; i < count && at + 6 <= frame.size(); ++i) {
    uint32_t size;
    uint16_t type;
    std::memcpy(&size, frame.data() + at, 4);
    std::memcpy(&type, frame.data() + at + 4, 2);
    types.push_back(type);
    at += size & 0xFFFF;
  }
  return types;
}

// Decodes a stored frame onto `screen`; false, leaving it alone, if the
// frame has no frame magic.
inline bool ApplyFrame(MemScreen& screen, const StoredFrame& frame) {
  FrameHeader header;
  std::memcpy(&header, frame.bytes.data(), sizeof header);
  if (header.magic != kFrameMagic) return false;
  fli_uncomp(screen, header, std::span<const uint8_t>(frame.bytes).subspan(16),
             false);
  return true;
}

// The first expected.size() frames of `file` decode into `expected`.
inline ::testing::AssertionResult Decodes(
    const Bytes& file, const std::vector<Picture>& expected,
    std::vector<StoredFrame>* frames = nullptr) {
  const auto stored = SplitFrames(file, static_cast<int>(expected.size()));
  if (stored.size() != expected.size())
    return ::testing::AssertionFailure()
           << "only " << stored.size() << " of " << expected.size()
           << " frames are whole";
  MemScreenPtr screen = aa_alloc_mem_screen();
  aa_clear_screen(*screen);
  for (size_t i = 0; i < stored.size(); ++i) {
    if (!ApplyFrame(*screen, stored[i]))
      return ::testing::AssertionFailure() << "frame " << i + 1 << " magic";
    Picture got;
    std::memcpy(got.pixels.data(), screen->pixels, kFlicPixels);
    std::memcpy(got.palette.data(), screen->colors, kPaletteBytes);
    if (!(got == expected[i]))
      return ::testing::AssertionFailure() << "frame " << i + 1 << " differs";
  }
  if (frames != nullptr) *frames = stored;
  return ::testing::AssertionSuccess();
}

struct ChildResult {
  int status = -1;  // exit status, or -1 when it did not exit
  std::string output;
};

// Runs `body` in a child whose files cannot grow past `limit` bytes; the
// child's exit status is body's result unless the editor ends it first.
template <typename Body>
inline ChildResult RunLimited(off_t limit, Body body) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("child.out", "w", stdout);
    signal(SIGXFSZ, SIG_IGN);
    alarm(60);  // a child stuck waiting for an answer fails the test
    rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_FSIZE, &rl);
    const int code = body();
    std::fflush(stdout);
    _exit(code);
  }
  ChildResult result;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  const Bytes out = ReadWholeFile("child.out");
  result.output.assign(out.begin(), out.end());
  return result;
}

inline FlicHeader HeaderOnDisk(const Bytes& file) {
  FlicHeader h{};
  if (file.size() >= sizeof h) std::memcpy(&h, file.data(), sizeof h);
  return h;
}

class FrameStoreFixture : public editortest::EditorFixture {
 protected:
  void SetUp() override {
    // A question nobody answers would wait for ever: end the run instead.
    alarm(120);
    EditorFixture::SetUp();
  }

  void TearDown() override {
    EditorFixture::TearDown();
    alarm(0);
  }

  void PrepareInput() override {
    // A script that never runs out: its end would count as a closed window
    // and queue a key of its own.
    std::string error;
    ASSERT_TRUE(pc::headless::set_script("wait 8000000\n", error)) << error;
  }

  void ResetModules() override { ResetEffects(); }

  int Frames() const { return fliheader.frame_count; }

  // Paints `p` on the canvas and shoots it as the current frame, keeping
  // the list of what the flic should show.
  void Shoot(const Picture& p) {
    const int k = crnt_frame;
    PutOnCanvas(p);
    frame_modified = 1;
    ShootIt();
    if (k > static_cast<int>(shots_.size()))
      shots_.push_back(p);
    else
      shots_[k - 1] = p;
  }

  void ShootAll(const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) Shoot(p);
  }

  // Goes to frame k as the user would (canvas shows it).
  void Go(int k) {
    crnt_frame = SetFrame(0, 0);
    crnt_frame = SetFrame(k, 1);
  }

  // The working flic decodes, frame by frame, into exactly the pictures
  // shot; last_frame and the file position are those of the current frame.
  void CheckFlic(const std::vector<Picture>& expected) {
    SCOPED_TRACE("checking the working flic");
    ASSERT_EQ(Frames(), static_cast<int>(expected.size()));
    const Bytes file = ReadWholeFile(kWorkingFlicName);
    std::vector<StoredFrame> stored;
    ASSERT_TRUE(Decodes(file, expected, &stored));
    const int held = std::min(crnt_frame, Frames());
    if (held >= 1) {
      EXPECT_EQ(0, std::memcmp(last_frame->pixels,
                               expected[held - 1].pixels.data(), kFlicPixels))
          << "last_frame is not frame " << held;
      EXPECT_EQ(dos_tell(outfile),
                static_cast<int32_t>(stored[held - 1].offset +
                                     stored[held - 1].bytes.size()));
    }
  }

  void CheckFlic() { CheckFlic(shots_); }

  // Starts over as a new test would, with `pictures` shot as the frames.
  void StartOver(const std::vector<Picture>& pictures) {
    TearDown();
    SetUp();
    shots_.clear();
    ShootAll(pictures);
  }

  std::vector<Picture> shots_;
};

}  // namespace framestest
