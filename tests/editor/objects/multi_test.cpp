// GENERATE, PREVIEW and REBOUND of the MULTI-FRAME panel on a working flic
// shot the ordinary way: which frames change, which stay, where the object
// goes, and what a failed run leaves.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "editor/frames/flicedit.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/recovery.h"
#include "platform/files.h"
#include "tests/editor/objects/multi_fixture.h"

namespace objectstest {
namespace {

using framestest::Decodes;
using framestest::Patterns;

using Multi = MultiFixture;

// Points 40 apart on a line: a run of frames 40 apart in length visits one
// point a frame.
const std::vector<Spot> kLine = {{20, 30}, {60, 30}, {100, 30}, {140, 30}};

TEST_F(Multi, GenerateReplacesAndAppendsFramesAndLeavesTheOthersAlone) {
  struct Case {
    const char* name;
    int frames, start, count;
    std::vector<Spot> path;
    std::vector<int> points;  // the path point of each generated frame
  };
  const std::vector<Case> cases = {
      {"middle 3-5 of 8", 8, 3, 3, {kLine[0], kLine[1], kLine[2]}, {0, 1, 2}},
      {"7-10 of 8", 8, 7, 4, kLine, {0, 1, 2, 3}},
      {"from the scratch frame", 8, 9, 2, {kLine[0], kLine[1]}, {0, 1}},
      {"count 1", 8, 1, 1, kLine, {0}},
      {"one click", 3, 2, 3, {{150, 90}}, {0, 0, 0}},
      // Steps of 120 / 6 = 20 are shorter than the points are apart: the
      // object moves one point a frame, then stays on the last.
      {"more frames than points", 3, 1, 7, kLine, {0, 1, 2, 3, 3, 3, 3}},
      {"empty flic", 0, 1, 3, {kLine[0], kLine[1], kLine[2]}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const std::vector<Picture> old = Patterns(c.frames);
    ShootAll(old);
    Hold(Pattern());
    WritePath(c.path);
    Fields(c.start, c.count);
    fli_modified = 0;
    Quiet();
    DoPath(0);
    EXPECT_TRUE(Said("")) << MsgString1 << MsgString2;

    // What the flic should hold: the old frames, the run over them, and
    // after the old end new frames on the canvas NONE leaves (empty), the
    // first of them on the held canvas when it starts at the scratch frame.
    std::vector<Picture> want = old;
    for (int i = 0; i < c.count; ++i) {
      const int f = c.start + i;
      Picture under;
      if (f <= c.frames) {
        under = old[static_cast<size_t>(f - 1)];
      } else {
        under = want.empty() ? Empty() : want.back();
        under.pixels = f == c.frames + 1 && i == 0 ? Pattern() : Bytes(pc::kScreenBytes, 0);
      }
      const Picture placed = Placed(under, c.path[static_cast<size_t>(c.points[static_cast<size_t>(i)])]);
      if (f <= c.frames)
        want[static_cast<size_t>(f - 1)] = placed;
      else
        want.push_back(placed);
    }
    EXPECT_EQ(fliheader.frame_count, want.size());
    EXPECT_TRUE(Decodes(Flic(), want));
    EXPECT_EQ(fli_modified, 1);
    // Frame 1 is the panel's canvas now; the object is as it was, shown.
    EXPECT_EQ(crnt_frame, 1);
    EXPECT_EQ(Held(), want[0].pixels);
    EXPECT_EQ(Shown(), object_picture_);
    EXPECT_EQ(Screen(), LaidOver(Bytes(pc::kScreenBytes, 0), object_picture_, 0, 0));
    EXPECT_EQ(editortest::UndoImage(), Bytes(kScreenImageBytes, 0));
  }
}

// A flic left by an editor that is killed now, or that ends in order
// keeping its work, is read back from its header and whole frames: after
// any run the header on disk must say what the flic holds, ring frame or
// not, and nothing may be left waiting in the chop file.
TEST_F(Multi, AfterARunTheFlicOnDiskSaysWhatItHolds) {
  struct Case {
    const char* name;
    int start, count;  // count 0: REBOUND
    int frames_after;
    bool ring_after;
  };
  const std::vector<Case> cases = {
      {"over the old end", 7, 4, 10, false},
      {"from frame 1", 1, 3, 8, false},
      {"in the middle", 3, 3, 8, true},
      {"rebound", 0, 0, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ShootAll(Patterns(8));
    // A saved flic has its ring frame.
    ASSERT_TRUE(SaveWorkingFlic("saved.fli"));
    ASSERT_EQ(wrapped, 1);
    if (c.count == 0) {
      EXPECT_TRUE(ReboundFrames().empty());
    } else {
      Hold(Pattern());
      WritePath(kLine);
      Fields(c.start, c.count);
      Quiet();
      DoPath(0);
      EXPECT_TRUE(Said("")) << MsgString1 << MsgString2;
    }
    EXPECT_EQ(fliheader.frame_count, c.frames_after);
    EXPECT_EQ(wrapped != 0, c.ring_after);
    EXPECT_FALSE(TailInChopFile());

    FlicHeader on_disk{};
    std::FILE* file = pc::open_file(kWorkingFlicName, "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fread(&on_disk, 1, sizeof on_disk, file), sizeof on_disk);
    std::fclose(file);
    EXPECT_EQ(on_disk.frame_count, c.frames_after);
    EXPECT_EQ(on_disk.flags, c.ring_after ? 3 : 0);
    ASSERT_TRUE(pc::copy_file(kWorkingFlicName, "killed.taf"));
    EXPECT_EQ(MendLeftFlic("killed.taf"), c.frames_after);
    ASSERT_TRUE(SyncFlicHeader());
    ASSERT_TRUE(pc::copy_file(kWorkingFlicName, "ended.taf"));
    EXPECT_EQ(MendLeftFlic("ended.taf"), c.frames_after);
  }
}

TEST_F(Multi, APathOf32000PointsIsStreamedToTheEnd) {
  // A zigzag of 32,000 points, each 1 to 3 pixels from the one before.
  std::vector<Spot> path;
  for (int k = 0; k < kMaxPathPoints; ++k) {
    const int row = k / 300, col = k % 300;
    path.push_back({10 + (row % 2 == 0 ? col : 299 - col), 10 + row});
  }
  WritePath(path);
  ShootAll(Patterns(2));
  Hold(Pattern());
  Fields(1, 3);
  Quiet();
  DoPath(0);
  EXPECT_TRUE(Said(""));
  // Frame 2 sits on the first point at half the length, frame 3 on the
  // last.
  PathHdr header;
  ASSERT_TRUE(ReadPathHeader(header));
  ASSERT_EQ(header.count, kMaxPathPoints);
  int32_t length = 0;
  size_t middle = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    length += PathDistance(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y);
    if (middle == 0 && static_cast<float>(length) >= static_cast<float>(header.length) / 2.0f)
      middle = i;
  }
  const std::vector<Picture> old = Patterns(2);
  Picture third = old[1];
  third.pixels = Bytes(pc::kScreenBytes, 0);
  EXPECT_TRUE(Decodes(Flic(), {Placed(old[0], path[0]), Placed(old[1], path[middle]),
                               Placed(third, path.back())}));
  EXPECT_EQ(path_points_read, kMaxPathPoints);
}

TEST_F(Multi, TheObjectShrinksAndTurnsFromFrameToFrameAndComesBackAfter) {
  // An object of one colour, so that its box shows its size.
  Hold(Bytes(pc::kScreenBytes, 5));
  Get(100, 100, 109, 107);
  Endless();
  const Bytes solid = Shown();
  object.rotate_step = 90;
  const ObjectRecord before = object;
  WritePath({{160, 100}});
  Fields(1, 3);
  auto box = [](const Bytes& pixels) {
    int x0 = 320, y0 = 200, x1 = -1, y1 = -1;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (pixels[static_cast<size_t>(y) * 320 + x] != 0) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return std::pair<int, int>(x1 - x0 + 1, y1 - y0 + 1);
  };
  struct Run {
    bool rotate;
    std::vector<celtest::Picture> frames;
  };
  Run runs[2] = {{false, {}}, {true, {}}};
  for (Run& run : runs) {
    TearDown();
    SetUp();
    Hold(Bytes(pc::kScreenBytes, 5));
    Get(100, 100, 109, 107);
    Endless();
    object.rotate_step = 90;
    WritePath({{160, 100}});
    Fields(1, 3);
    path_option = static_cast<int16_t>(Reshape::shrink);
    rotate_it = run.rotate ? 1 : 0;
    DoPath(0);
    ASSERT_EQ(fliheader.frame_count, 3);
    run.frames = celtest::DecodedPictures(Flic());
    ASSERT_GE(run.frames.size(), 3u);
    // The run's changes last only while it runs.
    EXPECT_EQ(object.width, before.width);
    EXPECT_EQ(object.angle, before.angle);
    EXPECT_EQ(Shown(), solid);
  }
  // Frame 1 on the held canvas, then 5 x 4 and 2 x 2 on empty ones, each
  // with its hook (the middle) on the point.
  EXPECT_EQ(runs[0].frames[0].pixels, Bytes(pc::kScreenBytes, 5));
  EXPECT_EQ(box(runs[0].frames[1].pixels), std::make_pair(5, 4));
  EXPECT_EQ(runs[0].frames[1].pixels[98 * 320 + 158], 5);
  EXPECT_EQ(box(runs[0].frames[2].pixels), std::make_pair(2, 2));
  EXPECT_EQ(runs[0].frames[2].pixels[99 * 320 + 159], 5);
  // Turned a quarter on frame 2, half on frame 3.
  EXPECT_NE(runs[1].frames[1].pixels, runs[0].frames[1].pixels);
  EXPECT_LE(box(runs[1].frames[1].pixels).first, 5);
  EXPECT_LE(box(runs[1].frames[1].pixels).second, 5);
}

TEST_F(Multi, PreviewShowsTheRunOnTheClockAndChangesNothing) {
  ShootAll(Patterns(4));
  Hold(Pattern());
  WritePath(kLine);
  Fields(2, 5);
  const Bytes before = Flic();
  const uint32_t clock = pc::headless::now();
  Quiet();
  DoPath(1);
  EXPECT_TRUE(Said(""));
  EXPECT_GE(pc::headless::now() - clock, 5 * kPreviewFrameCounts);
  EXPECT_EQ(Flic(), before);
  EXPECT_EQ(fliheader.frame_count, 4);
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_EQ(Held(), framestest::Pattern(1).pixels);
  EXPECT_EQ(Shown(), object_picture_);
  // With no frames the held canvas is the scratch frame, and stays so.
  TearDown();
  SetUp();
  WritePath(kLine);
  Fields(1, 3);
  DoPath(1);
  EXPECT_EQ(fliheader.frame_count, 0);
  EXPECT_EQ(Held(), Pattern());
}

TEST_F(Multi, EscapeAnsweredYesStopsAndTheFlicStaysWhole) {
  ShootAll(Patterns(8));
  Hold(Pattern());
  WritePath(kLine);
  const Bytes before = Flic();
  // Stopped before the first frame: nothing changes.
  Fields(3, 4);
  pc::headless::push_key(pc::kKeyEscape);
  pc::headless::push_key(pc::kKeyEnter);
  DoPath(0);
  EXPECT_EQ(MsgString1, "DISCONTINUE");
  EXPECT_EQ(MsgString2, "ANIMATION ?");
  EXPECT_EQ(Flic(), before);
  EXPECT_EQ(fliheader.frame_count, 8);
  // Answered no: the run goes on to the end.
  pc::headless::push_key(pc::kKeyEscape);
  pc::headless::push_key(pc::kKeyEscape);
  DoPath(0);
  std::vector<Picture> want = Patterns(8);
  for (int i = 0; i < 4; ++i) want[static_cast<size_t>(2 + i)] = Placed(want[static_cast<size_t>(2 + i)], kLine[static_cast<size_t>(i)]);
  EXPECT_TRUE(Decodes(Flic(), want));
}

TEST_F(Multi, EscapeInTheMiddleOfARunJoinsTheRestBack) {
  // The headless clock moves one count a thousand polls: the Escape comes
  // about a thousand frames into the run, well before its end and before
  // the end of the old frames.
  constexpr int kOld = 1100, kCount = 1090;
  std::vector<Picture> old;
  for (int k = 1; k <= kOld; ++k) {
    Picture p = framestest::Pattern(1);
    p.pixels[static_cast<size_t>(k) * 31] = static_cast<uint8_t>(k % 251 + 1);
    old.push_back(p);
  }
  ShootAll(old);
  Hold(Pattern());
  WritePath(kLine);
  Fields(3, kCount);
  std::string error;
  ASSERT_TRUE(pc::headless::set_script("waitcounts 1\nkey Escape\nkey Enter\nwait 8000000\n",
                                       error));
  DoPath(0);
  // The question was answered, then the rest joined back.
  EXPECT_EQ(MsgString1, "REBUILDING");
  ASSERT_EQ(fliheader.frame_count, kOld);
  const std::vector<celtest::Picture> frames = celtest::DecodedPictures(Flic());
  ASSERT_GE(frames.size(), static_cast<size_t>(kOld));
  // Frames 3 ... 2 + w carry the object, the rest are as they were.
  int w = 0;
  while (w < kCount && frames[static_cast<size_t>(2 + w)].pixels ==
                           Placed(old[static_cast<size_t>(2 + w)], kLine[static_cast<size_t>(std::min(w, 3))]).pixels)
    ++w;
  EXPECT_GT(w, 4);
  EXPECT_LT(w, kCount);
  for (int k = 0; k < kOld; ++k) {
    if (k >= 2 && k < 2 + w) continue;
    ASSERT_EQ(frames[static_cast<size_t>(k)].pixels, old[static_cast<size_t>(k)].pixels) << k + 1;
  }
}

TEST_F(Multi, AChopFileThatCannotBeWrittenLeavesTheFlicAsItWas) {
  ShootAll(Patterns(5));
  Hold(Pattern());
  WritePath(kLine);
  Fields(2, 2);
  const Bytes before = Flic();
  dos_close(ChopFile);
  ChopFile = open(kWorkFileNames[4].data(), O_RDONLY);
  ASSERT_GT(ChopFile, 0);
  AnswerLater();
  DoPath(0);
  EXPECT_EQ(MsgString1, "ERROR");
  EXPECT_EQ(MsgString2, "CHOPPING FRAME");
  EXPECT_EQ(Flic(), before);
  EXPECT_EQ(fliheader.frame_count, 5);
  EXPECT_TRUE(Decodes(Flic(), Patterns(5)));
}

TEST_F(Multi, ATailThatCannotBeJoinedBackPutsTheFlicBack) {
  // Small frames first, a long tail of noise: the new frame 2 fits under
  // the limit, the tail after it no longer does.
  const std::vector<Picture> old = {framestest::Pattern(1), framestest::Pattern(2), framestest::Noise(3),
                                    framestest::Noise(4), framestest::Noise(5)};
  ShootAll(old);
  Hold(Pattern());
  WritePath({{150, 100}});
  Fields(2, 1);
  const Bytes before = Flic();
  // The answer comes once the run waits for it: a key waiting before would
  // be taken as one that may stop the run.
  AnswerLater();
  const framestest::ChildResult child =
      framestest::RunLimited(static_cast<off_t>(before.size()), [&] {
        DoPath(0);
        if (MsgString1 != "ERROR" || MsgString2 != "APPENDING FRAME") return 10;
        if (fliheader.frame_count != 5 || crnt_frame != 1) return 11;
        if (Held() != old[0].pixels) return 12;
        return 0;
      });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(Flic(), before);
}

TEST_F(Multi, AFrameThatCannotBeWrittenEndsTheEditorWithTheFlicWhole) {
  ShootAll(Patterns(8));
  // An object of noise, far larger as a frame than any before it.
  Picture noise = framestest::Noise(7);
  Hold(noise.pixels);
  Get(0, 0, 319, 199);
  Endless();
  WritePath({{160, 100}});
  Fields(3, 3);
  const Bytes before = Flic();
  const framestest::ChildResult child =
      framestest::RunLimited(static_cast<off_t>(before.size() + 1000), [&] {
        DoPath(0);
        return 20;  // the editor was expected to end
      });
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(child.output, "ERROR - did not terminate correctly\n");
  const Bytes after = Flic();
  const FlicHeader header = framestest::HeaderOnDisk(after);
  EXPECT_EQ(header.frame_count, 8);
  EXPECT_EQ(header.size, after.size());
  EXPECT_TRUE(Decodes(after, Patterns(8)));
}

TEST_F(Multi, ReboundAppendsTheFramesBackwards) {
  for (int n : {2, 3, 5, 12, 17}) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    const std::vector<Picture> old = Patterns(n);
    ShootAll(old);
    Hold(Pattern());
    crnt_frame = SetFrame(0, 0);
    crnt_frame = SetFrame(2, 0);
    ReboundRoutine();
    std::vector<Picture> want = old;
    for (int k = n - 1; k >= 2; --k) want.push_back(old[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(fliheader.frame_count, want.size());
    EXPECT_TRUE(Decodes(Flic(), want));
    // Back on the frame that was current; the panel's canvas untouched.
    EXPECT_EQ(crnt_frame, 2);
    EXPECT_EQ(0, std::memcmp(last_frame->pixels, old[1].pixels.data(), kFlicPixels));
    EXPECT_EQ(Held(), Pattern());
  }
}

TEST_F(Multi, ReboundRefusesTooFewFramesAndStopsOnEscape) {
  pc::headless::push_key(pc::kKeyEnter);
  ReboundRoutine();
  EXPECT_EQ(MsgString1, "TOO FEW FRAMES");
  EXPECT_EQ(MsgString2, "FOR REBOUNDING");
  ShootAll(Patterns(6));
  const Bytes before = Flic();
  MsgString1.clear();
  pc::headless::push_key(pc::kKeyEscape);
  pc::headless::push_key(pc::kKeyEnter);
  ReboundRoutine();
  EXPECT_EQ(MsgString1, "DISCONTINUE");
  EXPECT_EQ(MsgString2, "REBOUND ?");
  EXPECT_EQ(fliheader.frame_count, 6);
  EXPECT_TRUE(Decodes(Flic(), Patterns(6)));
  // The scratch frame was current: it is again.
  EXPECT_EQ(crnt_frame, 7);
}

}  // namespace
}  // namespace objectstest
