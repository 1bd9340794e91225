// The BACKGROUND panel: CAPTURE into "bckgrd.bbb", PUT, UNDERL and OVERL
// with their undo image, the after-shoot modes and the refusals before a
// background exists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/undo.h"
#include "editor/edit/background_panel.h"
#include "editor/frames/framestore.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"
#include "tests/support/canvas_fixture.h"

namespace edittest {
namespace {

using namespace editortest;

// A background unlike the canvas: stripes with every fifth pixel 0.
Bytes Stripes() {
  // Row r has the value 200 + r % 40, so row 45 is 205. The zero at every fifth index is the
  // transparent colour, which lets the other layer show through in UNDERL and OVERL.
  Bytes b(pc::kScreenBytes);
  for (int i = 0; i < pc::kScreenBytes; ++i)
    b[static_cast<size_t>(i)] = i % 5 == 0 ? 0 : static_cast<uint8_t>(200 + (i / 320) % 40);
  return b;
}

class Background : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    // If the base SetUp stopped on a fatal assertion, the panel is not built on a half-made
    // canvas.
    if (HasFatalFailure()) return;
    ASSERT_EQ(MakeEffectsPanel(), 1);
    std::string error;
    // A script of only a long wait, so the polling loops get no input event unless a test scripts
    // one.
    ASSERT_TRUE(pc::headless::set_script("wait 8000000\n", error)) << error;
  }
  void TearDown() override {
    // The pointer is cleared after the panel is destroyed so that the next SetUp builds a fresh
    // panel.
    DestroyPanel(EffectsPanel);
    EffectsPanel = nullptr;
    CanvasFixture::TearDown();
  }
  void ResetModules() override { ResetEffects(); }

  // StoreRoutine stores the screen in the background file and sets background_stored, as the
  // capture test checks.
  static void Capture(const Bytes& picture) {
    PutScreen(picture);
    StoreRoutine();
  }
  // A left click on a control of the shown panel, at its middle.
  // The pointer goes there first: a push button acts on a release over it.
  static void ClickAt(int x, int y) {
    // Control coordinates are relative to the panel; adding its upper-left corner gives screen
    // coordinates.
    const int sx = PanelULX(EffectsPanel) + x, sy = PanelULY(EffectsPanel) + y;
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(Move(sx, sy) + "\nwait 8000000\n", error)) << error;
    int mx = 0, my = 0;
    // Polls until a button event arrives or the pointer is over the control. The mouse x is
    // compared halved, so sx = 40 is reached at mx = 80 or 81.
    while (MouseStat(mx, my) == 0 && (mx / 2 != sx || my != sy)) {
    }
    ClickPanel(EffectsPanel, sx, sy);
  }
};

TEST_F(Background, CaptureKeepsTheCanvasWithoutThePanels) {
  const Bytes canvas = Pattern();
  PutScreen(canvas);
  ASSERT_EQ(ShowPanel(EffectsPanel), 0);
  const Bytes with_panel = Screen();
  ASSERT_NE(with_panel, canvas);
  // Capturing while the panel is shown must store the canvas under it, leave the panel on screen
  // and not mark the frame as modified.
  StoreRoutine();
  EXPECT_EQ(background_stored, 1);
  EXPECT_EQ(ReadWholeFile(kBackgroundFileName), canvas);
  EXPECT_EQ(Screen(), with_panel);
  EXPECT_EQ(frame_modified, 0);
  RemovePanel(EffectsPanel);
}

TEST_F(Background, PutUnderlayAndOverlayAreUndoable) {
  const Bytes empty(pc::kScreenBytes, 0);
  const Bytes stripes = Stripes(), canvas = Pattern();
  // Front pixels win and front zeros show the back. UNDERL puts the canvas in front of the
  // background, and OVERL puts the background in front of the canvas.
  auto mix = [](const Bytes& front, const Bytes& back) {
    Bytes out = front;
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] == 0) out[i] = back[i];
    return out;
  };
  struct Case {
    const char* name;
    void (*routine)();
    Bytes background, canvas, want;
  };
  const Case cases[] = {
      {"PUT", PutRoutine, stripes, canvas, stripes},
      {"UNDERL", UnderlayRoutine, stripes, canvas, mix(canvas, stripes)},
      {"UNDERL over an empty canvas", UnderlayRoutine, stripes, empty, stripes},
      {"OVERL", OverlayRoutine, stripes, canvas, mix(stripes, canvas)},
      {"OVERL of an empty background", OverlayRoutine, empty, canvas, canvas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture(c.background);
    PutScreen(c.canvas);
    // Cleared so that the check below sees the routine's own marking.
    frame_modified = 0;
    c.routine();
    EXPECT_EQ(Screen(), c.want);
    EXPECT_EQ(frame_modified, 1);
    // Each routine keeps the canvas before it as the undo image, so UndoRoutine restores it
    // exactly.
    EXPECT_EQ(UndoImage(), ScreenRecord(c.canvas));
    UndoRoutine();
    EXPECT_EQ(Screen(), c.canvas);
  }
}

TEST_F(Background, NothingCanBeLaidOrPreloadedBeforeACapture) {
  ASSERT_EQ(ShowPanel(EffectsPanel), 0);
  const Bytes shown = Screen();
  for (int y : {33, 46, 59}) {
    // Queued so that the message the refused click raises has a key to close it.
    pc::headless::push_key(pc::kKeyEnter);
    // Cleared so that each check sees only this click's message.
    MsgString1.clear();
    ClickAt(30, y);
    EXPECT_EQ(MsgString1, "BACKGROUND");
    EXPECT_EQ(MsgString2, "NOT DEFINED");
    EXPECT_EQ(Screen(), shown);
  }
  // PRELOAD stays off, NONE on.
  pc::headless::push_key(pc::kKeyEnter);
  MsgString1.clear();
  // The control at y 80 is PRELOAD. Without a capture it is refused and NONE stays chosen.
  ClickAt(30, 80);
  EXPECT_EQ(MsgString1, "BACKGROUND");
  EXPECT_EQ(preload_state, 0);
  EXPECT_EQ(none_state, 1);
  EXPECT_EQ(background_flag, kBackgroundNone);
  RemovePanel(EffectsPanel);

  // Once captured, PRELOAD can be chosen; after RESET ALL's files and
  // effects it is refused again.
  Capture(Stripes());
  ASSERT_EQ(ShowPanel(EffectsPanel), 0);
  ClickAt(30, 80);
  EXPECT_EQ(preload_state, 1);
  EXPECT_EQ(none_state, 0);
  EXPECT_EQ(background_flag, kBackgroundPreload);
  // CARRY at y 93 turns PRELOAD off: only one mode is on at a time.
  ClickAt(30, 93);
  EXPECT_EQ(carry_state, 1);
  EXPECT_EQ(preload_state, 0);
  EXPECT_EQ(background_flag, kBackgroundCarry);
  RemovePanel(EffectsPanel);
  // After ResetFiles(1) the background file is empty, and ResetEffects sets the mode back to NONE.
  // LoadVerifyRoutine then refuses with the same message and returns 0.
  ResetFiles(1);
  ResetEffects();
  EXPECT_EQ(ReadWholeFile(kBackgroundFileName), Bytes());
  EXPECT_EQ(background_flag, kBackgroundNone);
  pc::headless::push_key(pc::kKeyEnter);
  MsgString1.clear();
  EXPECT_EQ(LoadVerifyRoutine(), 0);
  EXPECT_EQ(MsgString1, "BACKGROUND");
}

TEST_F(Background, EachModePreparesTheCanvasAfterAShot) {
  struct Case {
    const char* name;
    uint8_t mode;
    Bytes after;
  };
  const Bytes stripes = Stripes(), canvas = Pattern();
  const Case cases[] = {
      {"PRELOAD", kBackgroundPreload, stripes},
      {"CARRY", kBackgroundCarry, canvas},
      {"NONE", kBackgroundNone, Bytes(pc::kScreenBytes, 0)},
  };
  Capture(stripes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    background_flag = c.mode;
    PutScreen(canvas);
    frame_modified = 1;
    ASSERT_TRUE(ShootIt());
    // After a shot, PRELOAD puts the background on the canvas, CARRY keeps the shot picture and
    // NONE clears it to 0. In every mode the undo image is the frame just shot.
    EXPECT_EQ(Screen(), c.after);
    // UNDO brings the frame just shot back.
    EXPECT_EQ(UndoImage(), ScreenRecord(canvas));
    UndoRoutine();
    EXPECT_EQ(Screen(), canvas);
  }
}

}  // namespace
}  // namespace edittest
