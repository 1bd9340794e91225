// The object captured, placed, hooked, taken back and reshaped, through
// the OBJECT panel's routines and their own polling loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/keys.h"
#include "editor/panels/colors.h"
#include "editor/panels/message.h"
#include "tests/editor/objects/fixture.h"

namespace objectstest {
namespace {

using Objects = ObjectFixture;

// ---- GET ---------------------------------------------------------------------------

TEST_F(Objects, GetOfAOnePixelWideRectangleCapturesItAndStoresItThrice) {
  Get(50, 40, 50, 60);
  const Bytes want = Rect(Pattern(), 50, 40, 50, 60);
  ASSERT_EQ(object.defined, 1);
  EXPECT_EQ(Shown(), want);
  EXPECT_EQ(object.width, 1);
  EXPECT_EQ(object.height, 21);
  EXPECT_EQ(object.base_width, 1);
  EXPECT_EQ(object.base_height, 21);
  EXPECT_EQ(object.angle, 0);
  // The base picture and both states: record, then the picture.
  const Bytes stored = Join(Words({1, 0, 1, 21, 1, 21}), want);
  EXPECT_EQ(Stored(ObjectBufferFile), stored);
  EXPECT_EQ(Stored(OrigObjFiles[0]), stored);
  EXPECT_EQ(Stored(OrigObjFiles[1]), stored);
  // The object view: the object at the top-left corner of an empty screen;
  // the canvas untouched in its file.
  EXPECT_EQ(Screen(), LaidOver(Bytes(pc::kScreenBytes, 0), want, 0, 0));
  EXPECT_EQ(Held(), Pattern());
  EXPECT_EQ(frame_modified, 0);

  // One pixel high, drawn from right to left.
  Get(80, 90, 60, 90);
  EXPECT_EQ(Shown(), Rect(Pattern(), 60, 90, 80, 90));
}

TEST_F(Objects, GetCancelledKeepsTheObjectAndItsFiles) {
  Get(10, 10, 30, 20);
  const Bytes shown = Shown();
  const Bytes base = Stored(ObjectBufferFile);
  const Bytes state = Stored(OrigObjFile);
  const ObjectRecord before = object;
  const Lines cancels[] = {
      {Move(50, 40), "click right"},
      {Move(50, 40), "key Escape"},
      {Move(50, 40), "press left", "release left", Move(90, 70), "click right"},
      {Move(50, 40), "press left", "release left", Move(90, 70), "key Escape"},
  };
  for (const Lines& cancel : cancels) {
    // A whole selection follows, which a missed cancel would make.
    Script(Then(cancel, Select(100, 100, 140, 120)));
    GetObjRoutine();
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(object.width, before.width);
    EXPECT_EQ(object.hook_x, before.hook_x);
    EXPECT_EQ(Stored(ObjectBufferFile), base);
    EXPECT_EQ(Stored(OrigObjFile), state);
    EXPECT_EQ(Held(), Pattern());
  }
}

// ---- PUT ---------------------------------------------------------------------------

TEST_F(Objects, TheHookIsInTheMiddleAndPutStartsWhereTheObjectWasCut) {
  Get(100, 50, 106, 54);
  EXPECT_EQ(HookX, 3);
  EXPECT_EQ(HookY, 2);
  EXPECT_EQ(object.hook_x, 103);
  EXPECT_EQ(object.hook_y, 52);

  // Over another canvas, dropped without moving: exactly at (100, 50).
  const Bytes other = Pattern();
  Bytes blank(pc::kScreenBytes, 0);
  Hold(blank);
  Put({});
  EXPECT_EQ(Held(), LaidOver(blank, Rect(other, 100, 50, 106, 54), 100, 50));
  EXPECT_EQ(frame_modified, 1);
  // The canvas before the PUT is the undo image; the view is back.
  EXPECT_EQ(editortest::UndoImage(), editortest::ScreenRecord(blank));
  EXPECT_EQ(Screen(), LaidOver(blank, Shown(), 0, 0));
  // Every PUT starts at the same place.
  EXPECT_EQ(object.hook_x, 103);
  EXPECT_EQ(object.hook_y, 52);
}

TEST_F(Objects, PutIsCutOffAtTheScreenEdges) {
  Get(200, 100, 206, 104);  // 7 x 5, hook (3, 2)
  const Bytes object_picture = Shown();
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{1, 0}, Case{318, 199}, Case{0, 199}, Case{319, 1}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Bytes blank(pc::kScreenBytes, 0);
    Hold(blank);
    Put({Move(c.x, c.y)});
    const Bytes want = LaidOver(blank, object_picture, c.x - 3, c.y - 2);
    ASSERT_NE(want, blank);
    EXPECT_EQ(Held(), want);
  }
}

TEST_F(Objects, PutCancelledChangesNeitherTheCanvasNorTheUndoImage) {
  Get(10, 10, 40, 30);
  for (const char* cancel : {"click right", "press right"}) {
    SCOPED_TRACE(cancel);
    Script({Move(200, 100), Move(150, 150), cancel, "release right", Move(50, 50),
            "click left"});
    PutObjRoutine();
    EXPECT_EQ(Held(), Pattern());
    EXPECT_EQ(editortest::UndoImage(), Bytes(kScreenImageBytes, 0x5A));
    EXPECT_EQ(frame_modified, 0);
  }
}

TEST_F(Objects, PutShowsWhereTheHookIsWhileTheObjectMoves) {
  Get(100, 100, 104, 104);
  const Bytes picture = Shown();
  Script({Move(99, 10), "screenshot moving.png", "press left", "release left"});
  PutObjRoutine();
  // The object over the canvas and the coordinates at the top-left corner.
  PutScreen(LaidOver(Pattern(), picture, 97, 8));
  DisplayCoords(99, 10, TextColors[0]);
  const Bytes moving = Screen();
  ASSERT_NE(moving, LaidOver(Pattern(), picture, 97, 8));
  celtest::PngImage shot;
  ASSERT_TRUE(celtest::ReadPng(File("moving.png"), shot));
  EXPECT_EQ(shot.rgb, editortest::Shown(moving));
  // Gone with the drop: the canvas holds only the object.
  EXPECT_EQ(Held(), LaidOver(Pattern(), picture, 97, 8));
}

TEST_F(Objects, EachWriteModeMeetsTheCanvasAsItShould) {
  constexpr uint8_t kForward = 0x31;
  ASSERT_TRUE(AddForward(kForward));
  struct Case {
    int mode;
    uint8_t object, canvas, result;
  };
  const Case cases[] = {
      {kPutOvr, 0x0C, 0x30, 0x0C},     {kPutOvr, 0x0C, 0, 0x0C},
      {kPutOvr, 0x0C, kForward, kForward},
      {kPutOr, 0x0C, 0x30, 0x3C},      {kPutOr, 0x0C, 0, 0x0C},
      {kPutOr, 0x0C, kForward, kForward},
      {kPutAnd, 0x0F, 0x3C, 0x0C},     {kPutAnd, 0x0F, 0, 0},
      {kPutAnd, 0x0F, kForward, kForward},
      {kPutXor, 0x2A, 0x2A, 0},        {kPutXor, 0x0F, 0x3C, 0x33},
      {kPutXor, 0x0F, kForward, kForward},
      {kPutUnd, 0x0C, 0x30, 0x30},     {kPutUnd, 0x0C, 0, 0x0C},
      {kPutUnd, 0x0C, kForward, kForward},
  };
  auto place = [](int mode, uint8_t s, uint8_t d) {
    const Bytes one = Record(1, 1, {s});
    std::memcpy(object_buffer.get(), one.data(), one.size());
    HookX = HookY = 0;
    object.put_mode = static_cast<int16_t>(mode);
    pc::vram[100 * 320 + 100] = d;
    putimg(100, 100, ObjectPicture());
    return pc::vram[100 * 320 + 100];
  };
  for (const Case& c : cases)
    EXPECT_EQ(place(c.mode, c.object, c.canvas), c.result)
        << "mode " << c.mode << " object " << int(c.object) << " canvas "
        << int(c.canvas);
  // Index 0 of the object never changes the canvas, in any mode.
  for (int mode = 0; mode < 5; ++mode)
    for (uint8_t d : {uint8_t{0}, uint8_t{0x30}, kForward})
      EXPECT_EQ(place(mode, 0, d), d) << "mode " << mode;

  // The mode chosen on the panel reaches PUT.
  forward_count = 0;
  Get(100, 100, 104, 104);
  ObjXorRoutine();
  Put({});
  EXPECT_EQ(Held(), Laid(Pattern(), Shown(), 100, 100,
                         [](uint8_t p, uint8_t d) { return uint8_t(p ^ d); }));
}

// ---- UNDO and SET HOOK -----------------------------------------------------------------

TEST_F(Objects, UndoTogglesBetweenTheLastTwoStates) {
  Get(20, 20, 119, 59);  // 100 x 40
  const Bytes captured = Shown();
  SqueezeObjRoutine();  // 50 x 60
  const Bytes squeezed = Shown();
  ASSERT_EQ(object.width, 50);
  ASSERT_EQ(object.height, 60);
  UndoObjRoutine();
  EXPECT_EQ(Shown(), captured);
  EXPECT_EQ(object.width, 100);
  EXPECT_EQ(object.height, 40);
  EXPECT_EQ(Screen(), LaidOver(Bytes(pc::kScreenBytes, 0), captured, 0, 0));
  UndoObjRoutine();
  EXPECT_EQ(Shown(), squeezed);
  EXPECT_EQ(object.width, 50);
  // Nothing before the GET: two UNDOs after it keep the captured object.
  Get(20, 20, 119, 59);
  UndoObjRoutine();
  EXPECT_EQ(Shown(), captured);
  UndoObjRoutine();
  EXPECT_EQ(Shown(), captured);
}

TEST_F(Objects, UndoOfAFlipStaysUndoneThroughTheNextReshaping) {
  Get(30, 30, 69, 49);
  SqueezeObjRoutine();
  const Bytes squeezed = Shown();
  UndoObjRoutine();
  HFlipObjRoutine();
  ASSERT_EQ(hflipped, 1);
  UndoObjRoutine();
  EXPECT_EQ(hflipped, 0);
  SqueezeObjRoutine();
  EXPECT_EQ(Shown(), squeezed);
  // And a flip taken back and forth again is there once more.
  VFlipObjRoutine();
  const Bytes flipped = Shown();
  UndoObjRoutine();
  UndoObjRoutine();
  EXPECT_EQ(vflipped, 1);
  EXPECT_EQ(Shown(), flipped);
  XStretchObjRoutine();
  UndoObjRoutine();
  EXPECT_EQ(Shown(), flipped);
}

TEST_F(Objects, SetHookTakesThePointClickedOnTheObjectView) {
  Get(100, 100, 139, 139);  // 40 x 40
  Script({Move(20, 10), "press left", "release left"});
  SetHookRoutine();
  EXPECT_FLOAT_EQ(ObjXFact, 0.5f);
  EXPECT_FLOAT_EQ(ObjYFact, 0.25f);
  EXPECT_EQ(HookX, 20);
  EXPECT_EQ(HookY, 10);
  object.expand_pct = 100;
  XStretchObjRoutine();
  ASSERT_EQ(ShownWidth(), 80);
  ASSERT_EQ(ShownHeight(), 40);
  EXPECT_EQ(HookX, 40);
  EXPECT_EQ(HookY, 10);

  // The right button or a key leaves the hook alone.
  for (const char* other : {"click right", "key Escape"}) {
    Script({Move(5, 5), other});
    SetHookRoutine();
    EXPECT_EQ(HookX, 40);
    EXPECT_FLOAT_EQ(ObjXFact, 0.5f);
  }
}

TEST_F(Objects, AHookSetAnywhereComesBackExactlyAfterTheNextChange) {
  Get(0, 0, 20, 12);  // 21 x 13
  for (int x = 0; x < 21; ++x) {
    Script({Move(x, x % 13), "press left", "release left"});
    SetHookRoutine();
    UndoObjRoutine();  // same size: the hook is adjusted again
    EXPECT_EQ(HookX, x);
    EXPECT_EQ(HookY, x % 13);
  }
}

// ---- Reshaping -------------------------------------------------------------------------

TEST_F(Objects, ShrinkHalvesThreeByThreeToOneAndNoFurther) {
  Get(10, 10, 12, 12);
  ShrinkObjRoutine();
  EXPECT_EQ(object.width, 1);
  EXPECT_EQ(object.height, 1);
  EXPECT_EQ(ShownWidth(), 1);
  const int16_t state = orig_obj_index;
  const Bytes one = Shown();
  ShrinkObjRoutine();
  EXPECT_EQ(object.width, 1);
  EXPECT_EQ(Shown(), one);
  // Not even a new state: UNDO goes back to 3 x 3.
  EXPECT_EQ(orig_obj_index, state);
  UndoObjRoutine();
  EXPECT_EQ(object.width, 3);
}

TEST_F(Objects, SizeStepsFollowTheSlidersWithinTheScreen) {
  struct Case {
    const char* name;
    void (*routine)();
    int shrink, expand;
    int x1, y1;  // the rectangle from (0, 0)
    int width, height;
  };
  const Case cases[] = {
      {"squeeze 100 keeps the width, still stretches", SqueezeObjRoutine, 100, 50, 9, 5, 10, 9},
      {"squeeze 50 then stretch", SqueezeObjRoutine, 50, 50, 99, 39, 50, 60},
      {"squash", SquashObjRoutine, 50, 50, 99, 39, 150, 20},
      {"x stretch 0 keeps it", XStretchObjRoutine, 50, 0, 199, 2, 200, 3},
      {"x stretch 100 stops at 320", XStretchObjRoutine, 50, 100, 199, 2, 320, 3},
      {"y stretch stops at 200", YStretchObjRoutine, 50, 100, 2, 149, 3, 200},
      {"expand", ExpandObjRoutine, 50, 50, 9, 9, 15, 15},
      {"squeeze 0 leaves a pixel", SqueezeObjRoutine, 0, 0, 9, 9, 1, 10},
      {"shrink 33", ShrinkObjRoutine, 33, 50, 99, 99, 33, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Get(0, 0, c.x1, c.y1);
    object.shrink_pct = static_cast<int16_t>(c.shrink);
    object.expand_pct = static_cast<int16_t>(c.expand);
    c.routine();
    EXPECT_EQ(object.width, c.width);
    EXPECT_EQ(object.height, c.height);
    EXPECT_EQ(ShownWidth(), c.width);
    EXPECT_EQ(ShownHeight(), c.height);
    // The state file holds the new size, the base file the captured one.
    const Bytes state = Stored(OrigObjFile);
    EXPECT_EQ(Bytes(state.begin() + 4, state.begin() + 8),
              Words({c.width, c.height}));
    EXPECT_EQ(Stored(ObjectBufferFile), Join(Words({1, 0, c.x1 + 1, c.y1 + 1,
                                                    c.x1 + 1, c.y1 + 1}),
                                             Rect(Pattern(), 0, 0, c.x1, c.y1)));
  }
}

TEST_F(Objects, EveryResizeStartsFromTheCapturedPixels) {
  // SQUEEZE twice from 100 x 40: 50 x 60, then 25 x 90, each resampled
  // from the base picture, not from the picture before.
  Get(10, 20, 109, 59);
  const Bytes base = Rect(Pattern(), 10, 20, 109, 59);
  SqueezeObjRoutine();
  SqueezeObjRoutine();
  ASSERT_EQ(object.width, 25);
  ASSERT_EQ(object.height, 90);
  Bytes src(base.begin() + 4, base.end()), dst(64000);
  ASSERT_TRUE(SizeImage(src, dst, 100, 40, 100, 25, 90, 25));
  EXPECT_EQ(Shown(), Record(25, 90, Bytes(dst.begin(), dst.begin() + 25 * 90)));
}

TEST_F(Objects, RotateAtZeroOrAFullTurnDoesNothing) {
  Get(10, 10, 29, 19);
  const Bytes captured = Shown();
  for (int slider : {0, 72}) {
    object.rotate_step = static_cast<int16_t>(slider * 5);
    const int16_t state = orig_obj_index;
    RotateObjRoutine();
    EXPECT_EQ(object.angle, 0);
    EXPECT_EQ(Shown(), captured);
    EXPECT_EQ(orig_obj_index, state);
  }
}

TEST_F(Objects, RotateTurnsTheShownPictureAndKeepsTheSize) {
  Get(10, 10, 29, 19);  // 20 x 10
  const Bytes captured = Shown();
  object.rotate_step = 90;
  RotateObjRoutine();
  EXPECT_EQ(object.angle, 90);
  EXPECT_EQ(ShownWidth(), 11);
  EXPECT_EQ(ShownHeight(), 21);
  EXPECT_EQ(object.width, 20);
  EXPECT_EQ(object.height, 10);
  Bytes turned(64000);
  int16_t w = 20, h = 10;
  ASSERT_TRUE(RotateImage(Bytes(captured.begin() + 4, captured.end()), turned, w, h, 90));
  EXPECT_EQ(Shown(), Record(w, h, Bytes(turned.begin(), turned.begin() + w * h)));
  // The state keeps the unrotated picture and the angle.
  EXPECT_EQ(Stored(OrigObjFile), Join(Words({1, 90, 20, 10, 20, 10}), captured));
  // The hook follows the turned picture.
  EXPECT_EQ(HookX, 5);
  EXPECT_EQ(HookY, 10);

  // A resize keeps the turn, whatever the slider says by then.
  object.rotate_step = 0;
  XStretchObjRoutine();
  EXPECT_EQ(object.width, 30);
  EXPECT_EQ(ShownHeight(), 31);
  EXPECT_EQ(ShownWidth(), 11);

  // Four quarter turns in all give the picture back exactly.
  Get(10, 10, 29, 19);
  object.rotate_step = 90;
  for (int i = 0; i < 4; ++i) RotateObjRoutine();
  EXPECT_EQ(object.angle, 0);
  EXPECT_EQ(Shown(), captured);
}

TEST_F(Objects, RestoreGivesBackTheCapturedPictureUnflipped) {
  Get(40, 50, 76, 72);
  const Bytes captured = Shown();
  HFlipObjRoutine();
  EXPECT_EQ(hflipped, 1);
  EXPECT_NE(Shown(), captured);
  SqueezeObjRoutine();
  VFlipObjRoutine();
  object.rotate_step = 45;
  RotateObjRoutine();
  RestoreObjRoutine();
  EXPECT_EQ(Shown(), captured);
  EXPECT_EQ(object.width, 37);
  EXPECT_EQ(object.height, 23);
  EXPECT_EQ(object.angle, 0);
  EXPECT_EQ(hflipped, 0);
  EXPECT_EQ(vflipped, 0);
  EXPECT_EQ(Stored(ObjectBufferFile), Join(Words({1, 0, 37, 23, 37, 23}), captured));
  EXPECT_EQ(Stored(OrigObjFile), Join(Words({1, 0, 37, 23, 37, 23}), captured));
  // The sliders stay.
  EXPECT_EQ(object.rotate_step, 45);
}

TEST_F(Objects, RepeatedShrinkAndExpandDoNotWearThePictureDown) {
  Get(3, 7, 61, 45);
  const Bytes captured = Shown();
  object.shrink_pct = 37;
  object.expand_pct = 81;
  for (int i = 0; i < 20; ++i) {
    if (i % 2 == 0)
      ShrinkObjRoutine();
    else
      ExpandObjRoutine();
  }
  EXPECT_NE(object.width, 59);
  RestoreObjRoutine();
  EXPECT_EQ(Shown(), captured);
  EXPECT_EQ(Stored(ObjectBufferFile), Join(Words({1, 0, 59, 39, 59, 39}), captured));
}

TEST_F(Objects, ButtonsThatNeedAnObjectSayThereIsNone) {
  Script({"key Enter"});
  EXPECT_EQ(ObjectLoadedVerify(), 0);
  EXPECT_EQ(MsgString1, "OBJECT");
  EXPECT_EQ(MsgString2, "NOT DEFINED");
  Get(1, 1, 2, 2);
  EXPECT_EQ(ObjectLoadedVerify(), 1);
}

TEST_F(Objects, ViewShowsTheObjectAloneUntilAButtonOrAKey) {
  Get(1, 1, 9, 9);
  for (const char* end : {"click left", "key Space"}) {
    SCOPED_TRACE(end);
    // The key after the one that ends VIEW is still there for the panel.
    Script({"wait 2", end, "key x"});
    ViewObjRoutine();
    EXPECT_EQ(Screen(), LaidOver(Bytes(pc::kScreenBytes, 0), Shown(), 0, 0));
    EXPECT_EQ(GetKey(), 'x');
  }
}

}  // namespace
}  // namespace objectstest
