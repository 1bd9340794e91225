// Moves that start from kept frames reach the pictures and palettes a read
// from frame 1 gives, whatever rewrote the flic in between, and cost a few
// frame reads however long the flic is.
#include <random>

#include "editor/frames/flicedit.h"
#include "editor/frames/keptframes.h"
#include "tests/editor/frames/files_fixture.h"

namespace filestest {
namespace {

using framestest::Canvas;
using framestest::Noise;

class KeptFrameStore : public FilesFixture {
 protected:
  // last_frame holds frame min(crnt_frame, N) as shot, palette included,
  // and the canvas shows it on a stored frame.
  ::testing::AssertionResult Holds() {
    const int held = std::min(crnt_frame, Frames());
    if (held < 1) return ::testing::AssertionFailure() << "no frame held";
    const Picture& want = shots_[held - 1];
    if (std::memcmp(last_frame->pixels, want.pixels.data(), kFlicPixels) != 0)
      return ::testing::AssertionFailure()
             << "pixels of frame " << held << " differ";
    if (std::memcmp(last_frame->colors, want.palette.data(), kPaletteBytes))
      return ::testing::AssertionFailure()
             << "palette of frame " << held << " differs";
    if (crnt_frame <= Frames() && !(Canvas() == want))
      return ::testing::AssertionFailure() << "canvas is not frame " << held;
    return ::testing::AssertionSuccess();
  }
};

// A picture with palette changes of its own: a few entries changed from the
// one before (or none), now and then a frame of noise (a copy chunk).
Picture RandomPicture(std::mt19937& rng, const Picture& before) {
  Picture p = rng() % 16 == 0 ? Noise(rng()) : Pattern(static_cast<int>(rng() % 500));
  p.palette = before.palette;
  for (int n = static_cast<int>(rng() % 4); n > 0; --n)
    p.palette[rng() % kPaletteBytes] = static_cast<uint8_t>(rng() % 64);
  return p;
}

// The grid the kept frames keep over a flic of `frames` frames.
int GridSpacing(int frames) {
  int spacing = kKeptSpacing;
  while (spacing * kGridFrames < frames) spacing *= 2;
  return spacing;
}

TEST_F(KeptFrameStore, RandomMovesAndRewritesMatchAReadFromFrameOne) {
  std::mt19937 rng(18);
  Picture last = Pattern(1);
  for (int i = 0; i < 600; ++i) Shoot(last = RandomPicture(rng, last));
  CheckFlic();
  enum Op { kJump, kGo, kSteps, kShootStored, kShootScratch, kInsert, kDelete };
  std::discrete_distribution<int> pick({30, 10, 25, 12, 6, 6, 6});
  for (int round = 0; round < 300; ++round) {
    const int frames = Frames();
    const int op = pick(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", op " +
                 std::to_string(op) + ", from frame " +
                 std::to_string(crnt_frame));
    const int k = static_cast<int>(rng() % frames) + 1;
    ForgetMessage();
    switch (op) {
      case kJump:
        crnt_frame = SetFrame(k, 1);
        break;
      case kGo:
        Go(k);
        break;
      case kSteps:
        for (int n = static_cast<int>(rng() % 40); n > 0; --n) {
          rng() % 4 ? PreviousFrame() : NextFrame();
          ASSERT_TRUE(Holds());
        }
        break;
      case kShootStored:
        crnt_frame = SetFrame(k, 1);
        Shoot(last = RandomPicture(rng, shots_[k - 1]));
        break;
      case kShootScratch:
        crnt_frame = SetFrame(frames + 1, 1);
        Shoot(last = RandomPicture(rng, shots_.back()));
        break;
      case kInsert: {
        crnt_frame = SetFrame(k, 1);
        InsertFrame();
        Picture inserted = shots_[k - 1];  // after-shoot mode NONE: black
        inserted.pixels.assign(kFlicPixels, 0);
        shots_.insert(shots_.begin() + (k - 1), inserted);
        break;
      }
      case kDelete:
        crnt_frame = SetFrame(k, 1);
        Answer(pc::kKeyEnter);
        DeleteFrame();
        shots_.erase(shots_.begin() + (k - 1));
        break;
    }
    ASSERT_FALSE(pc::key_waiting());
    ASSERT_NE(MsgString1.rfind("ERROR", 0), 0u) << MsgString2;
    if (op >= kShootStored) CheckFlic();
    if (crnt_frame > Frames()) crnt_frame = SetFrame(Frames(), 1);
    ASSERT_TRUE(Holds());
  }
  CheckFlic();
  EXPECT_GT(kept_frames.Count(), kGridFrames / 2);
}

// A flic of the same frame sizes put in place of the working flic (same
// offsets, other pictures): no picture of the old one may come back.
TEST_F(KeptFrameStore, ANewWorkingFlicKeepsNothingOfTheOld) {
  const auto pictures = [](uint32_t seed) {
    std::vector<Picture> out;
    for (int i = 0; i < 40; ++i) out.push_back(Noise(seed + i));
    return out;
  };
  const std::vector<Picture> second = pictures(1000);
  ShootAll(second);
  SetNameField("SECOND");
  Answer(pc::kKeyEnter);
  AnimSaveRoutine();
  for (const char* how : {"LOAD", "RESET FLIC"}) {
    SCOPED_TRACE(how);
    Answer(pc::kKeyEnter);
    ResetFlicRoutine();
    shots_.clear();
    ShootAll(pictures(0));
    Go(40);
    Go(33);
    ASSERT_GT(kept_frames.Count(), 0);
    if (std::string_view(how) == "LOAD") {
      SetNameField("SECOND");
      Answer(pc::kKeyEnter);
      AnimOpenRoutine();
      shots_ = second;
    } else {
      Answer(pc::kKeyEnter);
      ResetFlicRoutine();
      shots_.clear();
      ShootAll(second);
    }
    ASSERT_FALSE(pc::key_waiting());
    ASSERT_EQ(Frames(), 40);
    for (int k : {40, 39, 17, 8, 32, 31}) {
      crnt_frame = SetFrame(k, 1);
      EXPECT_TRUE(Holds()) << "frame " << k;
    }
    CheckFlic();
  }
}

// The rewrites in flicedit forget what they write over, whoever calls them.
TEST_F(KeptFrameStore, EveryWriteThroughTheHelpersForgetsTheFramesPastIt) {
  std::vector<Picture> pictures;
  for (int i = 0; i < 64; ++i) pictures.push_back(Noise(i));
  ShootAll(pictures);
  Go(64);
  // Whether a frame past `frame` is kept.
  const auto kept_past = [](int frame) {
    const auto* f = kept_frames.Nearest(64);
    return f != nullptr && f->number > frame;
  };
  ASSERT_TRUE(kept_past(20));
  Go(20);
  // Cut after frame 20, then the tail joined back: nothing past 20 is kept
  // once the cut is made, though the same bytes come back.
  ASSERT_EQ(FileChopper(), 0);
  EXPECT_FALSE(kept_past(20));
  ASSERT_NE(kept_frames.Nearest(20), nullptr);
  EXPECT_EQ(kept_frames.Nearest(20)->number, 16);
  ASSERT_EQ(AppendFile(), 0);
  Go(64);
  ASSERT_TRUE(kept_past(20));
  Go(20);
  Rollback saved;
  ASSERT_TRUE(BeginRebuild(20, false, saved));
  EXPECT_FALSE(kept_past(20));
  EXPECT_TRUE(RollBack(saved));
  Go(64);
  ASSERT_TRUE(kept_past(8));
  ForgetFramesFrom(static_cast<int32_t>(fliheader.first_frame_offset));
  EXPECT_EQ(kept_frames.Count(), 0);
  CheckFlic();
}

TEST_F(KeptFrameStore, StepsAndShotsReadAFewFramesWhateverTheFlicLength) {
  constexpr int kFrames = 2000;
  for (int i = 1; i <= kFrames; ++i) Shoot(Pattern(i));
  const int spacing = GridSpacing(kFrames);
  const auto reads = [](auto&& move) {
    const int64_t before = FramesRead();
    move();
    return FramesRead() - before;
  };
  // Frames kept while shooting serve the first steps back.
  EXPECT_EQ(reads([] { PreviousFrame(); }), 0);  // onto frame N: held
  EXPECT_LT(reads([] { PreviousFrame(); }), kKeptSpacing);
  ASSERT_TRUE(Holds());
  // A fresh read of any frame starts at most one grid step before it.
  for (int k : {kFrames, 1500, 777, 1999, 3})
    EXPECT_LT(reads([&] { Go(k); }), spacing) << "frame " << k;
  ASSERT_TRUE(Holds());
  // A walk back through the flic: bounded steps, fewer than kKeptSpacing
  // reads a step on the whole.
  Go(kFrames);
  int64_t total = 0, most = 0;
  for (int step = 0; step < 600; ++step) {
    const int64_t n = reads([] { PreviousFrame(); });
    total += n;
    most = std::max(most, n);
  }
  EXPECT_LT(most, spacing);
  EXPECT_LT(total, 600 * kKeptSpacing);
  ASSERT_TRUE(Holds());
  // A shot in the middle reads from the kept frames, not twice from 1.
  Go(kFrames / 2);
  EXPECT_LT(reads([&] { Shoot(Pattern(5000)); }), 2 * spacing + 2);
  CheckFlic();
}

}  // namespace
}  // namespace filestest
