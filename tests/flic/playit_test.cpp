// Looping playback on the display, timed by the fine clock.
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "tests/flic/builder.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

using fb::Bytes;

constexpr int kFrames = 10;

// Frame k puts k into the top-left pixel; the ring frame puts 1 back.
Bytes numbered_flic(int frames, unsigned speed = 5) {
  Bytes out = fb::header(frames, speed);
  for (int k = 1; k <= frames + 1; ++k) {
    const int value = k <= frames ? k : 1;
    const Bytes f = fb::frame(
        {fb::chunk(kChunkLineDelta, fb::run_line(0, 0, 1, uint8_t(value)))});
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

// What the callback saw: each time the picture changed, the frame number
// it was told, what the display showed and when.
struct Change {
  int frame;
  int shown;
  uint32_t at;
};
std::vector<Change> changes;
int calls = 0;
int stop_after = 0;      // changes seen before saying stop
int bad_arguments = 0;   // calls with the wrong count or third argument
int answer_normal = 6;   // 5 jiffies
int slow_frame = 0;      // on this frame, first a long delay, then a short one
FileHandle truncate_handle = 0;

int record(int frame, int frame_count, int reserved) {
  ++calls;
  if (frame_count != kFrames || reserved != 0) ++bad_arguments;
  const uint32_t now = pc::headless::now();
  if (changes.empty() || changes.back().frame != frame ||
      changes.back().shown != pc::vram[0])
    changes.push_back({frame, pc::vram[0], now});
  if (static_cast<int>(changes.size()) > stop_after) return 0;
  if (truncate_handle && frame == kFrames) ftruncate(truncate_handle, 100);
  if (frame == slow_frame)
    return now - changes.back().at < 200 ? 101 : 3;
  return answer_normal;
}

struct FlicPlayit : testing::Test {
  fb::TempFile file{numbered_flic(kFrames)};
  FileHandle handle = 0;

  void SetUp() override {
    pc::headless::reset();
    pc::set_video_mode(pc::kGraphicsMode);
    changes.clear();
    calls = bad_arguments = slow_frame = 0;
    answer_normal = 6;
    truncate_handle = 0;
    handle = fli_open(file.path.c_str(), fliheader);
    ASSERT_GT(handle, 0);
  }
  void TearDown() override { dos_close(handle); }

  // Puts frames 1..n on the display, as a caller does before playing.
  void show_up_to(int n) {
    for (int k = 1; k <= n; ++k) ASSERT_EQ(fli_next_frame(handle), kFliOk);
    crnt_frame = n;
  }
};

TEST_F(FlicPlayit, StopAtFirstCallReadsNothing) {
  show_up_to(3);
  const int32_t at = dos_tell(handle);
  stop_after = 0;
  EXPECT_EQ(playit(handle, fliheader.speed, crnt_frame, record), kFliOk);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(crnt_frame, 3);
  EXPECT_EQ(dos_tell(handle), at);
  EXPECT_EQ(pc::vram[0], 3);
}

// From frame 3 of 10: 4 to 10, then 1 to 10 again and on, each shown for
// the delay the callback asks (6: five jiffies, 325 counts).
TEST_F(FlicPlayit, LoopsThroughTheRingFrameWithItsDelay) {
  show_up_to(3);
  stop_after = 25;
  EXPECT_EQ(playit(handle, fliheader.speed, crnt_frame, record), kFliOk);
  ASSERT_EQ(changes.size(), 26u);
  int expect = 3;
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].frame, expect) << i;
    EXPECT_EQ(changes[i].shown, expect) << i;
    if (i > 0) {
      const uint32_t held = changes[i].at - changes[i - 1].at;
      EXPECT_GE(held, 325u) << i;
      EXPECT_LE(held, 330u) << i;
    }
    expect = expect % kFrames + 1;
  }
  EXPECT_EQ(crnt_frame, changes.back().frame);
  EXPECT_EQ(bad_arguments, 0);
}

// A new delay counts from the last change of picture, not from the moment
// it was asked for.
TEST_F(FlicPlayit, NewDelayAppliesToTheWaitInProgress) {
  show_up_to(1);
  slow_frame = 4;
  stop_after = 5;
  playit(handle, fliheader.speed, crnt_frame, record);
  ASSERT_EQ(changes.size(), 6u);
  ASSERT_EQ(changes[3].frame, 4);
  const uint32_t held = changes[4].at - changes[3].at;
  EXPECT_GE(held, 200u);
  EXPECT_LE(held, 205u);
}

TEST_F(FlicPlayit, FailuresEndPlaybackWithTheirCode) {
  struct Case {
    const char* name;
    size_t cut_at;        // the file ends here (0: whole)
    size_t bad_magic_at;  // a frame header whose magic is spoiled (0: none)
    bool truncate_at_last;
    int expected;
    int frame_left;
  };
  const size_t frame_bytes = 16 + 6 + 8;  // numbered frames are all alike
  const Case cases[] = {
      {"file ends in frame 6", 128 + 5 * frame_bytes + 20, 0, false, kFliShortRead, 5},
      {"ring frame magic", 0, 128 + kFrames * frame_bytes, false, kFliBadFrame, kFrames},
      {"header gone on the way back", 0, 0, true, kFliRereadFailed, kFrames},
  };
  for (const Case& c : cases) {
    Bytes contents = numbered_flic(kFrames);
    if (c.cut_at) contents.resize(c.cut_at);
    if (c.bad_magic_at) contents[c.bad_magic_at + 4] ^= 1;
    file.write(contents);
    dos_seek(handle, 128, 0);
    changes.clear();
    show_up_to(1);
    truncate_handle = c.truncate_at_last ? handle : 0;
    stop_after = 1000;
    answer_normal = 1;
    EXPECT_EQ(playit(handle, fliheader.speed, crnt_frame, record), c.expected)
        << c.name;
    EXPECT_EQ(crnt_frame, c.frame_left) << c.name;
    EXPECT_EQ(pc::vram[0], c.frame_left) << c.name;
  }
}

}  // namespace
