// The MULTI-FRAME panel's own controls: SET PATH recording the mouse into
// the path file, the checks of the two fields and of a run, the reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/objects/multi_fixture.h"

namespace objectstest {
namespace {

using MultiPanelTest = MultiFixture;

// The path file's header together with its points, in the order they were read back.
struct Recorded {
  PathHdr header;
  std::vector<PathPoint> points;
};

// Reads the header first, then starts a run and pulls exactly as many points as the header's count
// gives, one per GetPathPoint call, so callers can check count against the vector's size.
Recorded ReadRecorded() {
  Recorded r;
  EXPECT_TRUE(ReadPathHeader(r.header));
  EXPECT_TRUE(StartPathRun());
  for (int i = 0; i < r.header.count; ++i) {
    PathPoint p;
    // A position beyond every length reads exactly one point.
    EXPECT_EQ(GetPathPoint(-1.0f, r.header.count, p), 1);
    r.points.push_back(p);
  }
  return r;
}

// Sets a script of plain lines: mouse lines wait until the program has
// seen them, so a drag is recorded point by point without waits.
void Plain(const std::vector<std::string>& lines) {
  while (pc::key_waiting()) pc::read_key();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::string error;
  // The trailing long wait keeps the script from running out, since the end of a script would
  // count as a closed window.
  ASSERT_TRUE(pc::headless::set_script(text + "wait 8000000\n", error)) << error;
}

TEST_F(MultiPanelTest, SetPathRecordsEachNewPositionWhileTheLeftButtonIsHeld) {
  // Move(43, 44) comes twice, yet only three points are expected: a position equal to the last one
  // adds no point.
  Plain({Move(40, 40), "waitcounts 3", "press left", Move(43, 44), Move(43, 44),
         Move(50, 44), "waitcounts 3", "release left", "waitcounts 3", "key Space"});
  SetPathRoutine();
  EXPECT_EQ(pathdefined, 1);
  const Recorded r = ReadRecorded();
  EXPECT_EQ(r.header.count, 3);
  EXPECT_EQ(r.header.zero, 0);
  // Each length sums PathDistance steps: (40, 40) to (43, 44) gives 5, then (43, 44) to (50, 44)
  // adds 7, for 12 at the last point.
  EXPECT_EQ(r.header.length, 12);
  ASSERT_EQ(r.points.size(), 3u);
  const int want[3][3] = {{0, 40, 40}, {5, 43, 44}, {12, 50, 44}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.points[static_cast<size_t>(i)].length, want[i][0]);
    EXPECT_EQ(r.points[static_cast<size_t>(i)].x, want[i][1]);
    EXPECT_EQ(r.points[static_cast<size_t>(i)].y, want[i][2]);
  }
  // Back to the object view; the dots were only on the screen.
  EXPECT_EQ(Screen(), LaidOver(Bytes(pc::kScreenBytes, 0), object_picture_, 0, 0));
  // The held canvas in "imgfile.001" is untouched by recording.
  EXPECT_EQ(Held(), Pattern());
}

TEST_F(MultiPanelTest, AClickIsAPathOfOnePointAndOtherButtonsKeepTheOldPath) {
  Plain({Move(70, 80), "waitcounts 3", "press left", "waitcounts 3", "release left",
         "waitcounts 3", "key Space"});
  SetPathRoutine();
  Recorded r = ReadRecorded();
  EXPECT_EQ(r.header.count, 1);
  EXPECT_EQ(r.header.length, 0);
  ASSERT_EQ(r.points.size(), 1u);
  EXPECT_EQ(r.points[0].x, 70);
  EXPECT_EQ(r.points[0].y, 80);
  // The right button, or Escape, records nothing.
  for (const std::vector<std::string>& script :
       {std::vector<std::string>{Move(10, 10), "waitcounts 3", "press right", Move(90, 90),
                                 "waitcounts 3", "release right"},
        std::vector<std::string>{Move(10, 10), "waitcounts 3", "key Escape"}}) {
    // Each script runs SetPathRoutine afresh, yet the one-point path from (70, 80) must still read
    // back.
    Plain(script);
    SetPathRoutine();
    r = ReadRecorded();
    EXPECT_EQ(r.header.count, 1);
    EXPECT_EQ(r.points[0].x, 70);
    EXPECT_EQ(pathdefined, 1);
  }
}

TEST_F(MultiPanelTest, ALongPathIsCutAt32000PointsOr640000Pixels) {
  struct Case {
    const char* name;
    Spot a, b;  // the pointer goes to and fro between them
    int moves;
    // Length case: the start point plus 1707 moves gives 1708 points, so the point whose length
    // first passes 640,000 (1707 × 375 = 640,125) is kept.
    int want_count;
    // Points case: every move adds a length of 1, so kMaxPathPoints points span kMaxPathPoints -
    // 1.
    int32_t want_length;
  };
  // 375 pixels a move: the length passes 640,000 at the 1707th move.
  const Case cases[] = {
      {"points", {0, 0}, {1, 0}, 32010, kMaxPathPoints, kMaxPathPoints - 1},
      {"length", {0, 0}, {319, 199}, 1720, 1708, 1707 * 375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = {Move(c.a.x, c.a.y), "waitcounts 3", "press left"};
    for (int i = 1; i <= c.moves; ++i)
      lines.push_back(i % 2 == 1 ? Move(c.b.x, c.b.y) : Move(c.a.x, c.a.y));
    // Enter answers the truncation message before Space ends the recording.
    lines.insert(lines.end(), {"release left", "waitcounts 3", "key Enter", "waitcounts 3",
                               "key Space"});
    Plain(lines);
    // Clearing the message first proves that "PATH TRUNCATED" comes from this run and not the
    // previous case.
    Quiet();
    SetPathRoutine();
    EXPECT_EQ(MsgString1, "PATH");
    EXPECT_EQ(MsgString2, "TRUNCATED");
    PathHdr header;
    ASSERT_TRUE(ReadPathHeader(header));
    EXPECT_EQ(header.count, c.want_count);
    EXPECT_EQ(header.length, c.want_length);
  }
}

TEST_F(MultiPanelTest, FieldsOutsideTheRangeGoBackToZero) {
  std::snprintf(framestartbuff, sizeof framestartbuff, "%s", "12");
  // 40000 is over the 32000 limit, so the count field is reset to "0" while the start field stays
  // as typed.
  std::snprintf(framecountbuff, sizeof framecountbuff, "%s", "40000");
  pc::headless::push_key(pc::kKeyEnter);
  VerifyFrameCountValue();
  EXPECT_EQ(MsgString1, "VALUE RANGE IS");
  EXPECT_EQ(MsgString2, "0 - 32000");
  EXPECT_STREQ(framecountbuff, "0");
  EXPECT_STREQ(framestartbuff, "12");
  Quiet();
  std::snprintf(framestartbuff, sizeof framestartbuff, "%s", "32000");
  // 32000 itself is inside the range, so no message is set and the field is kept.
  VerifyFrameStartValue();
  EXPECT_EQ(MsgString1, "");
  EXPECT_STREQ(framestartbuff, "32000");
}

TEST_F(MultiPanelTest, ARunIsCheckedBeforeItStarts) {
  // Eight frames are shot: a start of 9 passes the start check, but 10 is beyond the end of the
  // flic.
  ShootAll(framestest::Patterns(8));
  struct Case {
    bool path;
    const char *start, *count;
    const char *line1, *line2;
    const char *start_after, *count_after;
  };
  // The start field comes back normalised: an empty field becomes "0" and "007" becomes "7".
  const Case cases[] = {
      {false, "1", "1", "PATH", "NOT DEFINED", "1", "1"},
      {true, "0", "5", "FRAME 0", "NOT VALID FRAME", "0", "5"},
      {true, "", "5", "FRAME 0", "NOT VALID FRAME", "0", "5"},
      {true, "10", "5", "START FRAME BEYOND", "END OF FLIC", "10", "5"},
      {true, "007", "0", "INVALID", "FRAME COUNT", "7", "0"},
      {true, "9", "31993", "COUNT EXCEEDS", "MAXIMUM FRAMES", "9", "31993"},
  };
  const Bytes before = Flic();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.count);
    pathdefined = c.path ? 1 : 0;
    std::snprintf(framestartbuff, sizeof framestartbuff, "%s", c.start);
    std::snprintf(framecountbuff, sizeof framecountbuff, "%s", c.count);
    // One Enter is pushed per case to dismiss the message that DoPath raises.
    pc::headless::push_key(pc::kKeyEnter);
    DoPath(0);
    EXPECT_EQ(MsgString1, c.line1);
    EXPECT_EQ(MsgString2, c.line2);
    EXPECT_STREQ(framestartbuff, c.start_after);
    EXPECT_STREQ(framecountbuff, c.count_after);
    // The flic is byte for byte the same, so each failed check stops the run before anything is
    // written.
    EXPECT_EQ(Flic(), before);
  }
}

TEST_F(MultiPanelTest, ResetGivesNormalNoRotationNoPathAndZeroFields) {
  path_option = 2;
  rotate_it = m_rotate = 1;
  m_normal = 0;
  m_xstr = 1;
  pathdefined = 1;
  std::snprintf(framestartbuff, sizeof framestartbuff, "%s", "4");
  // ObjectReset restores path_option, the rotation and stretch flags, pathdefined and both fields,
  // whatever they held before.
  ObjectReset();
  EXPECT_EQ(path_option, kPathNormal);
  EXPECT_EQ(rotate_it, 0);
  EXPECT_EQ(m_rotate, 0);
  EXPECT_EQ(m_normal, 1);
  EXPECT_EQ(m_xstr, 0);
  EXPECT_EQ(pathdefined, 0);
  EXPECT_STREQ(framestartbuff, "0");
  EXPECT_STREQ(framecountbuff, "0");
}

}  // namespace
}  // namespace objectstest
