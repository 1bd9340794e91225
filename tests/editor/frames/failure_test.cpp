// A working flic that cannot grow (a full disk, stood in for by a file-size
// limit in a child process) must still read afterwards, holding every frame
// shot before.
#include "tests/editor/frames/fixture.h"

namespace framestest {
namespace {

using FrameStoreFailure = FrameStoreFixture;

TEST_F(FrameStoreFailure, AnAppendThatCannotBeWrittenPutsTheFlicBack) {
  // Frame k of small frames is shot again before a long tail: the two
  // rewritten frames still fit under the limit, the tail after them does
  // not. Frame 8 is one the rewrite keeps decoded: once the old bytes are
  // back, that picture must be gone too.
  for (const int k : {2, 8}) {
    SCOPED_TRACE(k);
    std::vector<Picture> pictures;
    for (int i = 1; i <= k; ++i) pictures.push_back(Pattern(i));
    for (int i = 1; i <= 3; ++i) pictures.push_back(Noise(k + i));
    StartOver(pictures);
    const Bytes before = ReadWholeFile(kWorkingFlicName);
    Go(k);
    Picture bigger = Pattern(k);
    for (int i = 0; i < 12000; ++i) bigger.pixels[i * 5] = 7;
    pc::headless::push_key(pc::kKeyEnter);
    const ChildResult child = RunLimited(static_cast<off_t>(before.size()), [&] {
      PutOnCanvas(bigger);
      frame_modified = 1;
      fli_modified = 0;
      ShootIt();
      if (MsgString1 != "ERROR" || MsgString2 != "APPENDING FRAME") return 10;
      if (crnt_frame != k || fliheader.frame_count != k + 3) return 11;
      if (frame_modified != 1 || fli_modified != 0) return 12;
      if (!(Canvas() == bigger)) return 13;
      // The flic reads on as before: frame k + 2, then frame k + 1 again,
      // then frame k as it was.
      NextFrame();
      NextFrame();
      if (!(Canvas() == Noise(k + 2))) return 14;
      crnt_frame = SetFrame(k + 1, 1);
      if (!(Canvas() == Noise(k + 1))) return 15;
      crnt_frame = SetFrame(k, 1);
      if (!(Canvas() == Pattern(k))) return 16;
      return 0;
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(ReadWholeFile(kWorkingFlicName), before);
  }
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
