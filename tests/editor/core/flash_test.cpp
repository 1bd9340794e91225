// The flash timer and the flash frame.
#include <algorithm>

#include "editor/core/canvas.h"
#include "editor/core/flash.h"
#include "editor/core/timers.h"
#include "editor/core/undo.h"
#include "editor/frames/flicfiles.h"
#include "editor/panels/colors.h"
#include "editor/shell/command_panels.h"
#include "editor/tools/tools.h"
#include "platform/graphics.h"
#include "tests/editor/core/fixture.h"

namespace coretest {
namespace {

// ---- Timers and the flash frame ---------------------------------------------------

class FlashFrameTimer : public CoreFixture {};

TEST_F(FlashFrameTimer, TheTimerIsElapsedOnceItsIntervalHasPassed) {
  SetTimer(12);
  EXPECT_EQ(TimeElapsed(), 0);
  pc::headless::advance_clock(11 * 256);
  EXPECT_EQ(TimeElapsed(), 0);
  pc::headless::advance_clock(256);
  EXPECT_EQ(TimeElapsed(), 1);
  SetTimer(0);
  EXPECT_EQ(TimeElapsed(), 1);
}

TEST_F(FlashFrameTimer, FlashesOnlyOnTheScratchFrameOfAnAnimationWithFrames) {
  struct Case {
    int flashit, frames, frame;
    bool flashes;
  };
  const Case cases[] = {
      {1, 1, 2, true},
      {0, 1, 2, false},  // option off
      {1, 0, 1, false},  // empty animation
      {1, 3, 2, false},  // a stored frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.flashit << " " << c.frames << " "
                                      << c.frame);
    const Bytes canvas = Pattern(1);
    PutScreen(canvas);
    std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
    // The last frame carries a palette of its own: a flash shows in
    // aa_colors, which takes the frame's colour map.
    last_frame->colors[0] = 63;
    flashit = static_cast<int16_t>(c.flashit);
    fliheader.frame_count = static_cast<uint16_t>(c.frames);
    crnt_frame = c.frame;
    flash_pers = 1;
    SetTimer(0);
    FlashFrame();
    EXPECT_EQ(aa_colors[0] == 63, c.flashes);
    EXPECT_EQ(Screen(), canvas);  // the canvas comes back after the flash
    // A flash restarts the timer.
    EXPECT_EQ(TimeElapsed(), c.flashes ? 0 : 1);
  }
  fliheader.frame_count = 0;
}

}  // namespace
}  // namespace coretest
