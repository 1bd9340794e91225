// A working flic that cannot grow (a full disk, stood in for by a file-size
// limit in a child process) must still read afterwards, holding every frame
// shot before.
#include "tests/editor/frames/fixture.h"

namespace framestest {
namespace {

using FrameStoreFailure = FrameStoreFixture;

TEST_F(FrameStoreFailure, AnAppendThatCannotBeWrittenPutsTheFlicBack) {
  // Small first frames and a long tail: the two rewritten frames still fit
  // under the limit, the tail after them does not.
  ShootAll({Pattern(1), Pattern(2), Noise(3), Noise(4), Noise(5)});
  const Bytes before = ReadWholeFile(kWorkingFlicName);
  Go(2);
  Picture bigger = Pattern(2);
  for (int i = 0; i < 12000; ++i) bigger.pixels[i * 5] = 7;
  pc::headless::push_key(pc::kKeyEnter);
  const ChildResult child = RunLimited(static_cast<off_t>(before.size()), [&] {
    PutOnCanvas(bigger);
    frame_modified = 1;
    fli_modified = 0;
    ShootIt();
    if (MsgString1 != "ERROR" || MsgString2 != "APPENDING FRAME") return 10;
    if (crnt_frame != 2 || fliheader.frame_count != 5) return 11;
    if (frame_modified != 1 || fli_modified != 0) return 12;
    if (!(Canvas() == bigger)) return 13;
    // The flic reads on as before: frame 4, then frame 3 again.
    NextFrame();
    NextFrame();
    if (!(Canvas() == Noise(4))) return 14;
    crnt_frame = SetFrame(3, 1);
    if (!(Canvas() == Noise(3))) return 15;
    return 0;
  });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), before);
}

TEST_F(FrameStoreFailure, AFrameThatCannotBeWrittenEndsTheEditorWithTheFlicWhole) {
  // Each case shoots noise, far larger than any frame before it.
  struct Case {
    const char* name;
    int frame;
  };
  const Case cases[] = {{"middle", 2}, {"last", 3}, {"scratch", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver({Pattern(1), Pattern(2), Pattern(3)});
    const Bytes before = ReadWholeFile(kWorkingFlicName);
    Go(c.frame);
    const ChildResult child =
        RunLimited(static_cast<off_t>(before.size() + 1000), [&] {
          PutOnCanvas(Noise(9));
          frame_modified = 1;
          ShootIt();
          return 20;  // the editor was expected to end
        });
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(child.output, "ERROR - did not terminate correctly\n");
    const Bytes after = ReadWholeFile(kWorkingFlicName);
    const FlicHeader header = HeaderOnDisk(after);
    EXPECT_EQ(header.magic, kFlicMagic);
    EXPECT_EQ(header.frame_count, 3);
    EXPECT_EQ(header.size, after.size());
    EXPECT_TRUE(Decodes(after, shots_));
  }
}

}  // namespace
}  // namespace framestest
