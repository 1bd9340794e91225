// SHOOT, "<" and ">" of the OBJECT panel: the canvas held in
// "imgfile.001" goes through the frame store, and a shot that fails keeps
// the flic and the canvas as they were.
#include <gtest/gtest.h>

#include <vector>

#include "editor/core/background.h"
#include "editor/frames/framestore.h"
#include "editor/panels/message.h"
#include "tests/editor/frames/fixture.h"
#include "tests/editor/objects/fixture.h"

namespace objectstest {
namespace {

using framestest::Picture;

class ObjectFrames : public ObjectFixture {
 protected:
  void ResetModules() override { ResetEffects(); }

  // Pictures shot as frames the ordinary way, from the canvas.
  void ShootAll(const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) {
      framestest::PutOnCanvas(p);
      frame_modified = 1;
      ASSERT_TRUE(ShootIt());
    }
  }
  static void Go(int k) {
    crnt_frame = SetFrame(0, 0);
    crnt_frame = SetFrame(k, 1);
  }
  // The canvas the panel holds, with the palette now in force.
  static Picture HeldPicture() {
    Picture p;
    p.pixels = Held();
    std::memcpy(p.palette.data(), aa_colors, kPaletteBytes);
    return p;
  }
};

TEST_F(ObjectFrames, ShootAsksFirstWhenNothingWasPlaced) {
  Script({"key Escape"});
  ObjShootRoutine();
  EXPECT_EQ(MsgString1, "FRAME HAS NOT");
  EXPECT_EQ(MsgString2, "BEEN MODIFIED");
  EXPECT_EQ(fliheader.frame_count, 0);
  EXPECT_EQ(fli_modified, 0);
  EXPECT_EQ(Held(), Pattern());
}

TEST_F(ObjectFrames, ShootPutsTheHeldCanvasIntoTheFlic) {
  Get(10, 10, 40, 30);
  Put({Move(200, 150)});
  const Picture placed = HeldPicture();
  ObjShootRoutine();
  ASSERT_EQ(fliheader.frame_count, 1);
  EXPECT_TRUE(framestest::Decodes(editortest::ReadWholeFile(kWorkingFlicName), {placed}));
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_EQ(frame_modified, 0);
  EXPECT_EQ(fli_modified, 1);
  // The canvas as the background mode left it after the shot (empty), and
  // the object view on the screen.
  EXPECT_EQ(Held(), Bytes(pc::kScreenBytes, 0));
  EXPECT_EQ(Screen(), LaidOver(Bytes(pc::kScreenBytes, 0), Shown(), 0, 0));

  // Shooting a stored frame replaces it: placed on frame 1 again.
  Go(1);
  Hold(Screen());
  Put({Move(20, 180)});
  const Picture second = HeldPicture();
  ObjShootRoutine();
  EXPECT_EQ(fliheader.frame_count, 1);
  EXPECT_TRUE(framestest::Decodes(editortest::ReadWholeFile(kWorkingFlicName), {second}));
  EXPECT_EQ(Held(), second.pixels);
}

TEST_F(ObjectFrames, AShotThatCannotBeWrittenLosesNothing) {
  // Small first frames and a long tail: rewriting frame 2 and 3 fits under
  // the limit, joining the tail back does not.
  ShootAll({framestest::Pattern(1), framestest::Pattern(2), framestest::Noise(3),
            framestest::Noise(4), framestest::Noise(5)});
  const Bytes before = editortest::ReadWholeFile(kWorkingFlicName);
  Go(2);
  Picture bigger = framestest::Pattern(2);
  for (int i = 0; i < 12000; ++i) bigger.pixels[i * 5] = 7;
  Hold(bigger.pixels);
  frame_modified = 1;
  fli_modified = 0;
  pc::headless::push_key(pc::kKeyEnter);
  const framestest::ChildResult child =
      framestest::RunLimited(static_cast<off_t>(before.size()), [&] {
        ObjShootRoutine();
        if (MsgString1 != "ERROR" || MsgString2 != "APPENDING FRAME") return 10;
        if (crnt_frame != 2 || fliheader.frame_count != 5) return 11;
        if (frame_modified != 1 || fli_modified != 0) return 12;
        // The canvas unshot in its file, the object view on the screen.
        if (Held() != bigger.pixels) return 13;
        if (Screen() != Bytes(pc::kScreenBytes, 0)) return 14;
        return 0;
      });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(editortest::ReadWholeFile(kWorkingFlicName), before);
}

TEST_F(ObjectFrames, PrevAndNextStepTheHeldCanvasThroughTheFlic) {
  Script({"key Enter"});
  ObjNextRoutine();
  EXPECT_EQ(MsgString1, "ANIMATION");
  EXPECT_EQ(MsgString2, "CONTAINS NO FRAMES");
  EXPECT_EQ(Held(), Pattern());

  const std::vector<Picture> shots = {framestest::Pattern(1), framestest::Pattern(2)};
  ShootAll(shots);
  Hold(Screen());  // the new scratch frame, as the panel would hold it
  const Picture scratch = HeldPicture();
  ObjPrevRoutine();
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_TRUE(HeldPicture() == shots[1]);
  ObjPrevRoutine();
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_TRUE(HeldPicture() == shots[0]);
  ObjNextRoutine();
  ObjNextRoutine();
  EXPECT_EQ(crnt_frame, 3);
  EXPECT_TRUE(HeldPicture() == scratch);
  // The object view is on the screen each time.
  EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
}

}  // namespace
}  // namespace objectstest
