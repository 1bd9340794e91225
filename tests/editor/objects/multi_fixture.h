#pragma once
// The MULTI-FRAME panel's runs on the headless machine: an OBJECT panel
// with a 10 x 8 object cut from the patterned canvas (hook (5, 4)), a
// working flic shot the ordinary way, paths written straight into the path
// file, and the pictures a run should leave in the flic.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/background.h"
#include "editor/frames/framestore.h"
#include "editor/objects/multi_frames.h"
#include "editor/objects/multi_panel.h"
#include "editor/objects/path.h"
#include "editor/panels/message.h"
#include "tests/editor/frames/fixture.h"
#include "tests/editor/objects/fixture.h"

namespace objectstest {

using framestest::Picture;

struct Spot {
  int x, y;
};

class MultiFixture : public ObjectFixture {
 protected:
  void SetUp() override {
    // A question nobody answers would wait for ever: end the run instead.
    alarm(120);
    ObjectFixture::SetUp();
    if (HasFatalFailure()) return;
    Get(100, 100, 109, 107);
    object_picture_ = Shown();
    Endless();
  }
  void TearDown() override {
    ObjectFixture::TearDown();
    alarm(0);
  }
  void ResetModules() override { ResetEffects(); }

  // No input but what a test pushes; the end of a script would count as a
  // closed window.
  static void Endless() {
    while (pc::key_waiting()) pc::read_key();
    std::string error;
    ASSERT_TRUE(pc::headless::set_script("wait 8000000\n", error)) << error;
  }

  // Enter, due once the program has polled a while.
  static void AnswerLater() {
    while (pc::key_waiting()) pc::read_key();
    std::string error;
    ASSERT_TRUE(pc::headless::set_script("waitcounts 3\nkey Enter\nwait 8000000\n", error))
        << error;
  }

  void ShootAll(const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) {
      framestest::PutOnCanvas(p);
      frame_modified = 1;
      ASSERT_TRUE(ShootIt());
    }
  }

  // A path through `points`, with lengths as recording gives them.
  static void WritePath(const std::vector<Spot>& points) {
    int32_t length = 0;
    ASSERT_TRUE(WritePathHeader({1, 0, 0}));
    for (size_t i = 0; i < points.size(); ++i) {
      if (i > 0)
        length += PathDistance(points[i - 1].x, points[i - 1].y, points[i].x,
                               points[i].y);
      ASSERT_TRUE(WritePathPoint({length, static_cast<int16_t>(points[i].x),
                                  static_cast<int16_t>(points[i].y)}));
    }
    ASSERT_TRUE(WritePathHeader({static_cast<int16_t>(points.size()), 0, length}));
    pathdefined = 1;
  }

  static void Fields(int start, int count) {
    std::snprintf(framestartbuff, sizeof framestartbuff, "%d", start);
    std::snprintf(framecountbuff, sizeof framecountbuff, "%d", count);
  }

  // `under` with the object's hook at `at`.
  Picture Placed(Picture under, Spot at) const {
    under.pixels = LaidOver(under.pixels, object_picture_, at.x - 5, at.y - 4);
    return under;
  }

  static Picture Empty() {
    Picture p;
    std::memcpy(p.palette.data(), aa_colors, kPaletteBytes);
    return p;
  }

  static void Quiet() {
    MsgString1.clear();
    MsgString2.clear();
  }
  // The last message's first line, a notice of the rejoin aside.
  static bool Said(const std::string& line1) {
    return MsgString1 == line1 || (line1.empty() && MsgString1 == "REBUILDING");
  }

  static Bytes Flic() { return editortest::ReadWholeFile(kWorkingFlicName); }

  Bytes object_picture_;
};

}  // namespace objectstest
