// Stepping and shooting through the frame store's own routines.
#include <fcntl.h>
#include <unistd.h>

#include "tests/editor/frames/fixture.h"

namespace framestest {
namespace {

using FrameStore = FrameStoreFixture;

// The ring frame, as playing or saving writes it.
void WrapFlic() {
  // fli_end is called with the editor on the last frame, N = frame_count. Its 0 return means the
  // ring frame was written.
  crnt_frame = SetFrame(fliheader.frame_count, 0);
  ASSERT_EQ(fli_end(outfile, fliheader, *last_frame, *work_frame), 0);
  wrapped = 1;
  crnt_frame = 0;  // fli_end leaves the file at frame 1
}

// The frame after frame N, applied to frame N's picture, gives frame 1.
void ExpectRingFrame(const std::vector<Picture>& shots) {
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  const auto stored = SplitFrames(file, static_cast<int>(shots.size()) + 1);
  ASSERT_EQ(stored.size(), shots.size() + 1);
  MemScreenPtr screen = aa_alloc_mem_screen();
  // Frame N's pixels and palette are the starting picture onto which the ring frame is decoded.
  std::memcpy(screen->pixels, shots.back().pixels.data(), kFlicPixels);
  std::memcpy(screen->colors, shots.back().palette.data(), kPaletteBytes);
  FrameHeader header;
  std::memcpy(&header, stored.back().bytes.data(), sizeof header);
  // Only the bytes after the 16-byte frame header are chunks for fli_uncomp.
  fli_uncomp(*screen, header,
             std::span<const uint8_t>(stored.back().bytes).subspan(16), false);
  EXPECT_EQ(0, std::memcmp(screen->pixels, shots.front().pixels.data(),
                           kFlicPixels));
  EXPECT_EQ(0, std::memcmp(screen->colors, shots.front().palette.data(),
                           kPaletteBytes));
}

TEST_F(FrameStore, FirstShotWritesAFullFrameAndMovesToTheScratchFrame) {
  Shoot(Pattern(1));
  // The first shot moves the editor on to frame 2, the scratch frame.
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_EQ(fli_modified, 1);
  EXPECT_EQ(frame_modified, 0);
  const auto stored = SplitFrames(ReadWholeFile(kWorkingFlicName), 1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(ChunkTypes(stored[0].bytes),
            (std::vector<uint16_t>{kChunkColor, kChunkByteRun}));
  // NONE by default: an empty canvas, the shot frame kept as the undo image.
  EXPECT_EQ(Canvas().pixels, Bytes(kFlicPixels, 0));
  // The undo image's pixels start 4 bytes into restore_buffer.
  EXPECT_EQ(0, std::memcmp(restore_buffer.get() + 4,
                           Pattern(1).pixels.data(), kFlicPixels));
  CheckFlic();
}

TEST_F(FrameStore, TheAfterShootModeDecidesTheNextCanvas) {
  const Picture background = Pattern(40);
  // The background file gets a picture for PRELOAD mode to put on the canvas.
  ASSERT_EQ(std::fwrite(background.pixels.data(), 1, kFlicPixels, backfp),
            static_cast<size_t>(kFlicPixels));
  struct Case {
    uint8_t mode;
    int shot;
    Bytes canvas;
  };
  // NONE empties the canvas, CARRY keeps the picture just shot, and PRELOAD loads the background
  // file.
  const Case cases[] = {
      {kBackgroundNone, 1, Bytes(kFlicPixels, 0)},
      {kBackgroundCarry, 2, Pattern(2).pixels},
      {kBackgroundPreload, 3, background.pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    background_flag = c.mode;
    Shoot(Pattern(c.shot));
    EXPECT_EQ(Canvas().pixels, c.canvas);
    // The new scratch frame is what the mode left on the canvas.
    aa_clear_screen(aa_screen);
    ASSERT_EQ(ReadScratchBuffer(), kWorkOk);
    EXPECT_EQ(Canvas().pixels, c.canvas);
  }
  CheckFlic();
}

TEST_F(FrameStore, PaintingOnTheScratchFrameSurvivesStepping) {
  ShootAll(Patterns(2));
  const Picture painting = Pattern(9);
  PutOnCanvas(painting);
  frame_modified = 1;
  // NEXT from scratch frame 3 wraps to frame 1, but the unshot painting is kept as the scratch
  // frame's and comes back at 938 and 943.
  NextRoutine();
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_TRUE(Canvas() == shots_[0]);
  EXPECT_EQ(frame_modified, 0);
  PrevRoutine();
  EXPECT_EQ(crnt_frame, 3);
  EXPECT_TRUE(Canvas() == painting);
  PrevRoutine();
  EXPECT_TRUE(Canvas() == shots_[1]);
  NextRoutine();
  EXPECT_TRUE(Canvas() == painting);
  CheckFlic();
}

TEST_F(FrameStore, StepsCycleThroughTheFramesAndTheScratchFrame) {
  ShootAll(Patterns(3));
  struct Case {
    int from;
    bool next;
    int to;
  };
  // With three frames, frame 4 is the scratch frame: next from 4 wraps to 1, and previous from 1
  // goes to 4.
  const Case cases[] = {{3, true, 4}, {4, true, 1}, {1, false, 4},
                        {2, false, 1}, {1, true, 2}, {4, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
    Go(c.from);
    c.next ? NextFrame() : PreviousFrame();
    EXPECT_EQ(crnt_frame, c.to);
    // The scratch frame's canvas is not compared.
    if (c.to <= 3) {
      EXPECT_TRUE(Canvas() == shots_[c.to - 1]);
    }
    CheckFlic();
  }
}

TEST_F(FrameStore, SteppingBackReadsFromFrameOneAndForwardOnlyTheNextFrame) {
  ShootAll(Patterns(3));
  Go(2);
  // Spoil frame 1 on disk: only a move that reads it again can notice.
  const int fd = open(kWorkingFlicName, O_RDWR);
  ASSERT_GE(fd, 0);
  const uint16_t bad = 0x1234, good = kFrameMagic;
  // Offset 128 + 4 is 4 bytes into frame 1's header, where its frame magic is. These two bytes
  // spoil it and later restore it.
  ASSERT_EQ(pwrite(fd, &bad, 2, 128 + 4), 2);
  // Moving from 2 to 3 applies only frame 3's delta, so the spoiled frame 1 goes unnoticed.
  NextFrame();
  EXPECT_EQ(crnt_frame, 3);
  EXPECT_TRUE(Canvas() == shots_[2]);
  // Enter answers the read error. Going back re-decodes from frame 1, fails, and leaves crnt_frame
  // at 0.
  pc::headless::push_key(pc::kKeyEnter);
  PreviousFrame();
  EXPECT_EQ(crnt_frame, 0);
  EXPECT_EQ(MsgString1, "ERROR READING");
  EXPECT_EQ(MsgString2, "FLIC FRAME");
  // After a failed read the next move starts again from frame 1.
  ASSERT_EQ(pwrite(fd, &good, 2, 128 + 4), 2);
  close(fd);
  // From frame 0 the next move decodes frame 1 afresh.
  NextFrame();
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_TRUE(Canvas() == shots_[0]);
  CheckFlic();
}

TEST_F(FrameStore, ShootingAnUnchangedStoredFrameAsksFirst) {
  ShootAll(Patterns(2));
  Go(1);
  // A change that did not mark the frame: only the answer decides.
  PutOnCanvas(Pattern(50));
  fli_modified = 0;
  frame_modified = 0;
  const Bytes before = ReadWholeFile(kWorkingFlicName);
  pc::headless::push_key(pc::kKeyEscape);
  ShootRoutine();
  EXPECT_EQ(MsgString1, "FRAME HAS NOT");
  EXPECT_EQ(MsgString2, "BEEN MODIFIED");
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), before);
  EXPECT_EQ(fli_modified, 0);
  EXPECT_EQ(crnt_frame, 1);

  // OK writes the changed picture over frame 1.
  pc::headless::push_key(pc::kKeyEnter);
  ShootRoutine();
  EXPECT_EQ(fli_modified, 1);
  shots_[0] = Pattern(50);
  CheckFlic();

  // The scratch frame is shot without a question.
  Go(3);
  MsgString1.clear();
  frame_modified = 0;
  ShootRoutine();
  EXPECT_EQ(MsgString1, "");
  EXPECT_EQ(Frames(), 3);
}

TEST_F(FrameStore, ShootingAMiddleFrameRewritesOnlyItAndTheNext) {
  ShootAll(Patterns(5));
  WrapFlic();
  const auto before = SplitFrames(ReadWholeFile(kWorkingFlicName), 6);
  Go(3);
  // A pattern fills the undo image to show that the shot's copies through it restore it.
  for (uint32_t i = 0; i < kScreenImageBytes; ++i)
    restore_buffer[i] = static_cast<uint8_t>(i * 7);
  const Bytes undo(restore_buffer.get(), restore_buffer.get() + kScreenImageBytes);
  Shoot(Pattern(30));
  EXPECT_EQ(crnt_frame, 3);
  EXPECT_TRUE(Canvas() == Pattern(30));
  EXPECT_EQ(wrapped, 1);
  const auto after = SplitFrames(ReadWholeFile(kWorkingFlicName), 6);
  ASSERT_EQ(after.size(), 6u);
  // Frames 1, 2 and 5 and the ring frame keep their bytes, while frame 3 changes. Frame 4, stored
  // as a change from frame 3, is not compared.
  for (int i : {0, 1, 4, 5}) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(after[i].bytes, before[i].bytes);
  }
  EXPECT_NE(after[2].bytes, before[2].bytes);
  // The copies through the undo image leave it as it was.
  EXPECT_EQ(Bytes(restore_buffer.get(), restore_buffer.get() + kScreenImageBytes),
            undo);
  CheckFlic();
  ExpectRingFrame(shots_);
}

TEST_F(FrameStore, ShootingFrameOneRewritesTheHead) {
  ShootAll(Patterns(2));
  WrapFlic();
  Go(1);
  Shoot(Pattern(31));
  EXPECT_EQ(crnt_frame, 1);
  // A shot on frame 1 drops the wrapped flag, and frame 1 stays a full colour and byte-run frame.
  EXPECT_EQ(wrapped, 0);
  EXPECT_TRUE(Canvas() == Pattern(31));
  const auto stored = SplitFrames(ReadWholeFile(kWorkingFlicName), 1);
  EXPECT_EQ(ChunkTypes(stored[0].bytes),
            (std::vector<uint16_t>{kChunkColor, kChunkByteRun}));
  CheckFlic();
}

TEST_F(FrameStore, ShootingTheLastFrameReplacesItInPlace) {
  struct Case {
    int frames;
  };
  // Run with three frames and with one, where the last frame is also the head.
  for (const Case c : {Case{3}, Case{1}}) {
    SCOPED_TRACE(c.frames);
    StartOver(Patterns(c.frames));
    const auto before =
        SplitFrames(ReadWholeFile(kWorkingFlicName), c.frames);
    Go(c.frames);
    Shoot(Noise(c.frames));
    EXPECT_EQ(crnt_frame, c.frames);
    EXPECT_EQ(wrapped, 0);
    EXPECT_TRUE(Canvas() == Noise(c.frames));  // the canvas stays
    const auto after = SplitFrames(ReadWholeFile(kWorkingFlicName), c.frames);
    // The frames before the last keep their bytes.
    for (int i = 0; i + 1 < c.frames; ++i)
      EXPECT_EQ(after[i].bytes, before[i].bytes);
    CheckFlic();
  }
}

TEST_F(FrameStore, ShootingOnTheScratchFrameStopsAt32000Frames) {
  struct Case {
    uint16_t frames;
    bool refused;
  };
  // 31999 frames still take a new one, while 32000 is refused.
  for (const Case c : {Case{31999, false}, Case{32000, true}}) {
    SCOPED_TRACE(c.frames);
    fliheader.frame_count = c.frames;
    crnt_frame = c.frames + 1;
    MsgString1.clear();
    const Bytes before = ReadWholeFile(kWorkingFlicName);
    // The Enter is for the refusal message, and it is left unread when the shot is taken.
    pc::headless::push_key(pc::kKeyEnter);
    PutOnCanvas(Pattern(1));
    frame_modified = 1;
    fli_modified = 0;
    ShootIt();
    if (c.refused) {
      EXPECT_EQ(MsgString1, "REACHED MAXIMUM");
      EXPECT_EQ(MsgString2, "FLIC FRAME COUNT");
      EXPECT_EQ(ReadWholeFile(kWorkingFlicName), before);
      EXPECT_EQ(fliheader.frame_count, c.frames);
      EXPECT_EQ(crnt_frame, c.frames + 1);
      EXPECT_EQ(frame_modified, 1);
      EXPECT_EQ(fli_modified, 0);
    } else {
      EXPECT_EQ(MsgString1, "");
      EXPECT_EQ(fliheader.frame_count, c.frames + 1);
      EXPECT_EQ(crnt_frame, c.frames + 2);
      EXPECT_GT(ReadWholeFile(kWorkingFlicName).size(), before.size());
      // The key meant for a refusal is still waiting: take it away.
      pc::read_key();
    }
    // The frame count is reset and the file cut back to its header, so the next case starts from
    // an empty flic.
    fliheader.frame_count = 0;
    ASSERT_TRUE(SetFileLength(outfile, 128));
    crnt_frame = 0;
  }
}

TEST_F(FrameStore, StepsFromTheMainPanelNeedFrames) {
  // Enter answers the CONTAINS NO FRAMES message, and the editor stays on frame 1.
  pc::headless::push_key(pc::kKeyEnter);
  MainNextRoutine();
  EXPECT_EQ(MsgString1, "ANIMATION");
  EXPECT_EQ(MsgString2, "CONTAINS NO FRAMES");
  EXPECT_EQ(crnt_frame, 1);
  ShootAll(Patterns(2));
  // Steps from scratch frame 3 back to stored frame 2.
  MainPrevRoutine();
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_TRUE(Canvas() == shots_[1]);
  MainNextRoutine();
  EXPECT_EQ(crnt_frame, 3);
}

TEST_F(FrameStore, AChopFileThatCannotBeWrittenLeavesTheFlicAsItWas) {
  ShootAll(Patterns(4));
  Go(2);
  const Bytes before = ReadWholeFile(kWorkingFlicName);
  // The chop file becomes one that refuses every write.
  dos_close(ChopFile);
  ChopFile = open(kWorkFileNames[4].data(), O_RDONLY);
  ASSERT_GT(ChopFile, 0);
  PutOnCanvas(Pattern(20));
  frame_modified = 1;
  fli_modified = 0;
  // Enter answers the CHOPPING FRAME error.
  pc::headless::push_key(pc::kKeyEnter);
  ShootIt();
  EXPECT_EQ(MsgString1, "ERROR");
  EXPECT_EQ(MsgString2, "CHOPPING FRAME");
  // The failed chop leaves the working flic, the frame position, both flags and the painting on
  // the canvas as they were.
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), before);
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_EQ(frame_modified, 1);
  EXPECT_EQ(fli_modified, 0);
  EXPECT_TRUE(Canvas() == Pattern(20));  // the painting is still there
  CheckFlic();
}

}  // namespace
}  // namespace framestest
