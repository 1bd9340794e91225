// Inserting and deleting frames and RESET FLIC on the working flic.
#include <fcntl.h>
#include <unistd.h>

#include "tests/editor/frames/files_fixture.h"

namespace filestest {
namespace {

using InsertDelete = FilesFixture;

Bytes Black() { return Bytes(kFlicPixels, 0); }

TEST_F(InsertDelete, DeletingKeepsTheOtherFramesAndShowsTheNextOne) {
  struct Case {
    const char* what;
    int frames, k;
    std::vector<int> left;     // the old frames that remain, in order
    int current;               // frame current afterwards
    std::vector<int> unchanged;  // old frames whose bytes must not change
    const char* notice[2];       // the last notice shown
  };
  const Case cases[] = {
      {"the only frame", 1, 1, {}, 1, {}, {"DELETING", "FRAME"}},
      {"frame 1 of 2", 2, 1, {2}, 1, {}, {"DELETING", "FRAME"}},
      {"frame 1 of 4", 4, 1, {2, 3, 4}, 1, {4}, {"DELETING", "FRAME"}},
      {"frame 3 of 5", 5, 3, {1, 2, 4, 5}, 3, {1, 2, 5}, {"REBUILDING", "FILE"}},
      {"the last of 3", 3, 3, {1, 2}, 2, {1, 2}, {"DELETING", "FRAME"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOver(Patterns(c.frames));
    const auto before =
        SplitFrames(ReadWholeFile(kWorkingFlicName), c.frames);
    Go(c.k);
    fli_modified = 0;
    frame_modified = 1;
    wrapped = 1;
    Answer(pc::kKeyEnter);
    DeleteFrame();
    EXPECT_FALSE(pc::key_waiting()) << "no question was asked";
    EXPECT_EQ(LastMessage(), std::make_pair(std::string(c.notice[0]),
                                            std::string(c.notice[1])));

    std::vector<Picture> expected;
    for (int old : c.left) expected.push_back(shots_[old - 1]);
    shots_ = expected;
    CheckFlic();
    EXPECT_EQ(crnt_frame, c.current);
    EXPECT_EQ(fli_modified, 1);
    EXPECT_EQ(frame_modified, 0);
    EXPECT_EQ(wrapped, 0);
    const Bytes canvas = framestest::Canvas().pixels;
    EXPECT_EQ(canvas, expected.empty() ? Black()
                                       : expected[c.current - 1].pixels);
    const Bytes file = ReadWholeFile(kWorkingFlicName);
    const auto after =
        SplitFrames(file, static_cast<int>(expected.size()));
    for (int old : c.unchanged) {
      const auto at = std::find(c.left.begin(), c.left.end(), old);
      const size_t now = static_cast<size_t>(at - c.left.begin());
      EXPECT_EQ(after[now].bytes, before[old - 1].bytes) << "old frame " << old;
    }
    // The new frame 1 always stands alone: a full frame.
    if (!after.empty()) {
      EXPECT_EQ(framestest::ChunkTypes(after[0].bytes).back(), kChunkByteRun);
    }
    // Nothing is left behind the frames.
    const uint32_t end = after.empty()
                             ? 128u
                             : after.back().offset +
                                   static_cast<uint32_t>(after.back().bytes.size());
    EXPECT_EQ(file.size(), end);
    EXPECT_EQ(fliheader.size, end);
    // The header on disk says so too, for a flic left behind.
    FlicHeader on_disk{};
    ASSERT_GE(file.size(), sizeof on_disk);
    std::memcpy(&on_disk, file.data(), sizeof on_disk);
    EXPECT_EQ(on_disk.frame_count, expected.size());
    EXPECT_EQ(on_disk.size, end);
    EXPECT_EQ(on_disk.flags, 0);
  }
}

TEST_F(InsertDelete, DeleteAsksWithTheFrameNumberAndCancelChangesNothing) {
  ShootAll(Patterns(4));
  Go(3);
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  fli_modified = 0;
  frame_modified = 1;
  Answer(pc::kKeyEscape);
  DeleteFrame();
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("DELETE FRAME"),
                                          std::string("3 ?")));
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), file);
  EXPECT_EQ(crnt_frame, 3);
  EXPECT_EQ(fli_modified, 0);
  EXPECT_EQ(frame_modified, 1);
  CheckFlic();
}

TEST_F(InsertDelete, TheScratchFrameCannotBeDeleted) {
  ShootAll(Patterns(2));
  fli_modified = 0;
  frame_modified = 1;
  Answer(pc::kKeyEnter);
  DeleteFrame();
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("CANNOT DELETE"),
                                          std::string("SCRATCH FRAME")));
  EXPECT_EQ(fli_modified, 0);
  EXPECT_EQ(frame_modified, 1);
  EXPECT_EQ(crnt_frame, 3);
  CheckFlic();
}

TEST_F(InsertDelete, InsertingMakesANewFrameAsTheAfterShootModeSays) {
  struct Case {
    const char* what;
    uint8_t mode;
    int k;
  };
  const Case cases[] = {
      {"NONE at 3 of 5", kBackgroundNone, 3},
      {"CARRY at 1 of 5", kBackgroundCarry, 1},
      {"NONE at 5 of 5", kBackgroundNone, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOver(Patterns(5));
    fliheader.speed = 9;
    background_flag = c.mode;
    Go(c.k);
    // Paint that was not shot is dropped.
    pc::vram[100] = 250;
    frame_modified = 1;
    fli_modified = 0;
    wrapped = 1;
    InsertFrame();
    EXPECT_FALSE(pc::key_waiting());

    Picture inserted = shots_[c.k - 1];
    if (c.mode == kBackgroundNone) inserted.pixels = Black();
    shots_.insert(shots_.begin() + (c.k - 1), inserted);
    CheckFlic();
    EXPECT_EQ(crnt_frame, c.k);
    EXPECT_EQ(framestest::Canvas(), inserted);
    EXPECT_EQ(fliheader.speed, 9);
    EXPECT_EQ(wrapped, 0);
    EXPECT_EQ(fli_modified, 1);
    EXPECT_EQ(frame_modified, 0);
  }
}

TEST_F(InsertDelete, InsertingOnTheScratchFrameShootsOntoTheEnd) {
  ShootAll(Patterns(2));
  const Picture p = Pattern(9);
  framestest::PutOnCanvas(p);
  InsertFrame();
  shots_.push_back(p);
  CheckFlic();
  EXPECT_EQ(crnt_frame, 4);
  EXPECT_EQ(fli_modified, 1);
}

// A chop file that refuses to be written: the flic stays as it was.
TEST_F(InsertDelete, AFailedChopLeavesTheFlicAsItWas) {
  struct Case {
    const char* what;
    void (*routine)();
    int k;
    const char* error;
  };
  const Case cases[] = {
      {"insert", InsertFrame, 2, "INSERTING FRAME"},
      {"delete frame 1", DeleteFrame, 1, "DELETING FRAME"},
      {"delete frame 2", DeleteFrame, 2, "DELETING FRAME"},
  };
  ShootAll(Patterns(4));
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  const FileHandle chop = ChopFile;
  const int read_only = ::open("chopfile.001", O_RDONLY);
  ASSERT_GT(read_only, 0);
  ChopFile = read_only;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Go(c.k);
    fli_modified = 0;
    if (c.routine == DeleteFrame) Answer(pc::kKeyEnter);
    Answer(pc::kKeyEnter);  // the error
    c.routine();
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(LastMessage(),
              std::make_pair(std::string("ERROR"), std::string(c.error)));
    EXPECT_EQ(ReadWholeFile(kWorkingFlicName), file);
    EXPECT_EQ(fli_modified, 0);
    EXPECT_EQ(crnt_frame, c.k);
    CheckFlic();
  }
  ChopFile = chop;
  ::close(read_only);
}

TEST_F(InsertDelete, ResetFlicStartsAnEmptyUntitledFlicAtSpeedFive) {
  ShootAll(Patterns(3));
  Go(2);
  filebuff = "WALK";
  SetNameField("WALK");
  fliheader.speed = 12;
  SetSliderVal(SpeedSlider, 12);
  fli_modified = 1;
  // CANCEL keeps everything.
  Answer(pc::kKeyEscape);
  ResetFlicRoutine();
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("CURRENT FLIC"),
                                          std::string("WILL BE LOST")));
  EXPECT_EQ(Frames(), 3);
  EXPECT_EQ(filebuff, "WALK");
  CheckFlic();

  Answer(pc::kKeyEnter);
  ResetFlicRoutine();
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName).size(), 128u);
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_EQ(fliheader.speed, 5);
  EXPECT_EQ(SpeedSlider->value, 5);
  EXPECT_EQ(filebuff, "UNTITLED");
  EXPECT_STREQ(savefilebuff, "UNTITLED");
  EXPECT_EQ(framestest::Canvas().pixels, Black());
  EXPECT_EQ(fli_modified, 0);
  EXPECT_EQ(wrapped, 0);
  // The new flic takes frames as the first one did.
  shots_.clear();
  Shoot(Pattern(7));
  CheckFlic();
}

}  // namespace
}  // namespace filestest

namespace filestest {
namespace {

using framestest::HeaderOnDisk;
using framestest::Noise;
using framestest::RunLimited;

// The working flic as the editor leaves it when it ends: its header on disk
// counts `frames` frames, gives the file's length, and the frames decode
// into the pictures shot.
void ExpectLeftWhole(const std::vector<Picture>& pictures) {
  const Bytes after = ReadWholeFile(kWorkingFlicName);
  const FlicHeader header = HeaderOnDisk(after);
  EXPECT_EQ(header.magic, kFlicMagic);
  EXPECT_EQ(header.frame_count, pictures.size());
  EXPECT_EQ(header.size, after.size());
  EXPECT_TRUE(framestest::Decodes(after, pictures));
}

// An insertion writes two frames where one was: on a disk that cannot take
// them the editor ends, leaving the flic as it was.
TEST_F(InsertDelete, AnInsertedFrameThatCannotBeWrittenEndsTheEditorWithTheFlicWhole) {
  for (const int k : {1, 2}) {
    SCOPED_TRACE(k);
    StartOver(Patterns(3));
    background_flag = kBackgroundNone;
    const Bytes before = ReadWholeFile(kWorkingFlicName);
    Go(k);
    const auto child =
        RunLimited(static_cast<off_t>(before.size() + 1000), [&] {
          InsertFrame();
          return 20;  // the editor was expected to end
        });
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(child.output, "ERROR - did not terminate correctly\n");
    ExpectLeftWhole(shots_);
  }
}

// The two new frames fit, the tail after them does not: the insertion is
// taken back and the editor goes on with the flic it had.
TEST_F(InsertDelete, AnInsertionWhoseTailCannotFollowIsTakenBack) {
  ShootAll({Pattern(1), Pattern(2), Noise(3), Noise(4)});
  background_flag = kBackgroundNone;
  const Bytes before = ReadWholeFile(kWorkingFlicName);
  Go(2);
  Answer(pc::kKeyEnter);  // the error
  const auto child = RunLimited(static_cast<off_t>(before.size()), [&] {
    fli_modified = 0;
    InsertFrame();
    if (LastMessage() != std::make_pair(std::string("ERROR"),
                                        std::string("INSERTING FRAME")))
      return 10;
    if (crnt_frame != 2 || Frames() != 4 || fli_modified != 0) return 11;
    if (!(framestest::Canvas() == shots_[1])) return 12;
    // The flic reads on as before.
    NextFrame();
    if (!(framestest::Canvas() == shots_[2])) return 13;
    return 0;
  });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), before);
}

// A deletion never needs more room than the flic had: on a disk that
// cannot grow it still works.
TEST_F(InsertDelete, DeletingNeedsNoRoomBeyondTheFlic) {
  const std::vector<Picture> pictures = {Pattern(1), Noise(2), Pattern(3),
                                         Noise(4), Pattern(5)};
  struct Case {
    int frames, k;
  };
  for (const Case c : {Case{4, 1}, Case{5, 3}}) {
    SCOPED_TRACE(c.k);
    StartOver({pictures.begin(), pictures.begin() + c.frames});
    const Bytes before = ReadWholeFile(kWorkingFlicName);
    Go(c.k);
    Answer(pc::kKeyEnter);  // the question
    const auto child = RunLimited(static_cast<off_t>(before.size()), [&] {
      DeleteFrame();
      shots_.erase(shots_.begin() + (c.k - 1));
      CheckFlic();
      return HasFailure() ? 30 : 0;
    });
    EXPECT_EQ(child.status, 0);
  }
}

// A disk that lost room meanwhile: the frame a deletion rewrites cannot be
// written, nor can all the old frames be put back. The editor ends with
// the flic cut to the frames that are whole, its header saying so.
TEST_F(InsertDelete, ADeletionThatCannotWriteItsFrameEndsTheEditorWithWholeFrames) {
  ShootAll(Patterns(5));
  const auto stored = SplitFrames(ReadWholeFile(kWorkingFlicName), 5);
  const uint32_t second_ends = stored[1].offset + stored[1].bytes.size();
  Go(3);
  Answer(pc::kKeyEnter);  // the question
  const auto child = RunLimited(static_cast<off_t>(second_ends + 100), [&] {
    DeleteFrame();
    return 20;
  });
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(child.output, "ERROR - did not terminate correctly\n");
  ExpectLeftWhole({shots_[0], shots_[1]});
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName).size(), second_ends);
}

}  // namespace
}  // namespace filestest
