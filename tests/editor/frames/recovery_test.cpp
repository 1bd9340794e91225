// The header of the working flic on disk says what the flic holds after
// every change, and a flic left behind by an editor that was killed is
// mended from its whole frames and taken up.
#include <filesystem>

#include "editor/frames/recovery.h"
#include "tests/editor/frames/files_fixture.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;
using editortest::WriteWholeFile;
using framestest::HeaderOnDisk;

using Recovery = FilesFixture;

// What the header on disk says: frames, and whether a ring frame follows.
std::pair<int, bool> OnDisk() {
  const FlicHeader h = HeaderOnDisk(ReadWholeFile(kWorkingFlicName));
  return {h.frame_count, h.flags == 3};
}

TEST_F(Recovery, TheHeaderOnDiskFollowsEveryChange) {
  ShootAll(Patterns(3));
  EXPECT_EQ(OnDisk(), std::make_pair(3, false));
  // Played: the ring frame is written and said.
  Answer(pc::kKeyEscape);
  PlayRoutine();
  ASSERT_EQ(wrapped, 1);
  EXPECT_EQ(OnDisk(), std::make_pair(3, true));
  // A shot onto the end writes over the ring frame.
  crnt_frame = SetFrame(4, 1);
  ShootAll({Pattern(9)});
  EXPECT_EQ(OnDisk(), std::make_pair(4, false));
  // Played again, then frame 2 deleted: the old ring frame no longer
  // matches and goes with it.
  Answer(pc::kKeyEscape);
  PlayRoutine();
  Go(2);
  Answer(pc::kKeyEnter);
  DeleteFrame();
  EXPECT_EQ(OnDisk(), std::make_pair(3, false));
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  const auto stored = SplitFrames(file, 3);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.back().offset + stored.back().bytes.size(), file.size());
}

// A flic kept for the next start after a failure that left its old ring
// frame on disk while the editor counts none.
TEST_F(Recovery, AFlicKeptForTheNextStartHoldsOnlyItsFrames) {
  ShootAll(Patterns(3));
  Answer(pc::kKeyEscape);
  PlayRoutine();
  ASSERT_EQ(wrapped, 1);
  const size_t with_ring = ReadWholeFile(kWorkingFlicName).size();
  wrapped = 0;
  ASSERT_TRUE(SyncLeftFlic());
  EXPECT_EQ(OnDisk(), std::make_pair(3, false));
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  EXPECT_LT(file.size(), with_ring);
  const auto stored = SplitFrames(file, 3);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.back().offset + stored.back().bytes.size(), file.size());
  WriteWholeFile("left.taf", file);
  EXPECT_EQ(MendLeftFlic("left.taf"), 3);
}

// Flics as a killed editor leaves them, each mended into the frames that
// are whole.
TEST_F(Recovery, ALeftFlicIsMendedFromItsWholeFrames) {
  ShootAll(Patterns(3));
  const Bytes three = ReadWholeFile(kWorkingFlicName);
  const auto stored = SplitFrames(three, 3);
  ASSERT_EQ(stored.size(), 3u);
  const size_t end2 = stored[1].offset + stored[1].bytes.size();
  auto with_header = [](Bytes file, int frames, int flags, uint16_t magic) {
    FlicHeader h = HeaderOnDisk(file);
    h.frame_count = static_cast<uint16_t>(frames);
    h.flags = static_cast<uint16_t>(flags);
    h.magic = magic;
    std::memcpy(file.data(), &h, sizeof h);
    return file;
  };
  // The ring frame of pictures 3 -> 1, as the editor writes it.
  Answer(pc::kKeyEscape);
  PlayRoutine();
  const Bytes ringed = ReadWholeFile(kWorkingFlicName);
  ASSERT_GT(ringed.size(), three.size());

  struct Case {
    const char* what;
    Bytes file;
    int frames;
    bool ring;
  };
  Bytes half = three;
  half.resize(three.size() - 7);
  Bytes tail = three;
  tail.insert(tail.end(), {0x10, 0, 0, 0, 0xFA, 0xF1});
  const Case cases[] = {
      {"header never written", with_header(three, 0, 0, kFlicMagic), 3, false},
      {"a frame shot after the header", with_header(three, 2, 0, kFlicMagic), 3, false},
      {"with its ring frame", ringed, 3, true},
      {"the last frame cut short", with_header(half, 3, 0, kFlicMagic), 2, false},
      {"half a frame header after", tail, 3, false},
      {"the header lost", with_header(three, 77, 9, 0), 3, false},
      {"nothing shot", Bytes(three.begin(), three.begin() + 128), 0, false},
  };
  // Not even a header: nothing to mend, nothing shot.
  WriteWholeFile((dir_ / "short.taf").string(), Bytes(40, 0));
  EXPECT_EQ(MendLeftFlic((dir_ / "short.taf").string()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string left = (dir_ / "left.taf").string();
    WriteWholeFile(left, c.file);
    EXPECT_EQ(MendLeftFlic(left), c.frames);
    const Bytes mended = ReadWholeFile(left);
    const FlicHeader h = HeaderOnDisk(mended);
    EXPECT_EQ(h.magic, kFlicMagic);
    EXPECT_EQ(h.frame_count, c.frames);
    EXPECT_EQ(h.flags, c.ring ? 3 : 0);
    EXPECT_EQ(h.size, mended.size());
    const size_t expected_size =
        c.ring ? ringed.size()
               : c.frames == 3 ? three.size() : c.frames == 2 ? end2 : 128u;
    EXPECT_EQ(mended.size(), expected_size);
    EXPECT_TRUE(framestest::Decodes(
        mended, std::vector<Picture>(shots_.begin(), shots_.begin() + c.frames)));
  }
  EXPECT_EQ(MendLeftFlic((dir_ / "missing.taf").string()), -1);
}

TEST_F(Recovery, ALeftFlicIsTakenUpAsTheAnimationUnderWork) {
  ShootAll(Patterns(2));
  const std::vector<Picture> left_shots = shots_;
  const Bytes left = ReadWholeFile(kWorkingFlicName);
  Answer(pc::kKeyEnter);
  ResetFlicRoutine();
  shots_.clear();
  const std::string path = (dir_ / "left.taf").string();
  WriteWholeFile(path, left);
  ASSERT_EQ(MendLeftFlic(path), 2);
  ASSERT_TRUE(TakeUpLeftFlic(path));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_EQ(framestest::Canvas().pixels, left_shots[0].pixels);
  // Never saved by this editor.
  EXPECT_EQ(fli_modified, 1);
  shots_ = left_shots;
  CheckFlic();
  // And it goes on as any animation: a frame shot onto its end.
  crnt_frame = SetFrame(3, 1);
  ShootAll({Pattern(7)});
  CheckFlic();
}

}  // namespace
}  // namespace filestest
