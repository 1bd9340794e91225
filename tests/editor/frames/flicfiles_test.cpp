// LOAD, SAVE, playback in the editor and the frame field.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "editor/palette/palette.h"
#include "tests/editor/frames/files_fixture.h"
#include "tests/support/flic_builder.h"
#include "tests/support/process.h"
#include "tests/support/trace.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;

// Fixture for the FLIC panel's routines. Each helper queues the keys that answer a routine's
// questions, runs the routine, then checks that no queued key is still waiting. A question asked
// more or fewer times than expected therefore fails the test.
class FlicPanel : public FilesFixture {
 protected:
  // A file shorter than the header gives a zero-filled header instead of a read past its end, so
  // checks on truncated files fail cleanly.
  static FlicHeader HeaderOf(const Bytes& file) {
    FlicHeader h{};
    if (file.size() >= sizeof h) std::memcpy(&h, file.data(), sizeof h);
    return h;
  }

  // Saves under `name`, answering the question with OK.
  void Save(const char* name) {
    SetNameField(name);
    Answer(pc::kKeyEnter);
    // The Enter queued above answers the SAVE or OVERWRITE question this routine asks.
    AnimSaveRoutine();
    EXPECT_FALSE(pc::key_waiting());
  }

  // The question SAVE asks for `name`, answered CANCEL.
  std::pair<std::string, std::string> Ask(const char* name) {
    SetNameField(name);
    // Escape is CANCEL: the routine stops after its question, and LastMessage still holds that
    // question's two lines.
    Answer(pc::kKeyEscape);
    AnimSaveRoutine();
    EXPECT_FALSE(pc::key_waiting());
    return LastMessage();
  }

  // Loads `name`, answering every question with OK.
  void Load(const char* name, int answers) {
    SetNameField(name);
    // `answers` has to count every key the load waits for: the discard question when frames are
    // under work, and any error message.
    for (int i = 0; i < answers; ++i) Answer(pc::kKeyEnter);
    AnimOpenRoutine();
    EXPECT_FALSE(pc::key_waiting());
  }

  // Input during the routine under test, one tick before each line.
  static void Script(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "wait 1\n" + line + "\n";
    // The final long wait keeps the script from running out while the routine is still reading
    // input.
    text += "wait 8000000\n";
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
  }

  // The saved file is a finished flic of the pictures shot.
  void ExpectFinishedFlic(const Bytes& file, const std::vector<Picture>& shots) {
    // A finished flic has flags 3, a size equal to the file's length, frame 1 right after the
    // 128-byte header, and a frame count of the shots alone, without the ring frame.
    const FlicHeader h = HeaderOf(file);
    EXPECT_EQ(h.magic, kFlicMagic);
    EXPECT_EQ(h.flags, 3);
    EXPECT_EQ(h.size, file.size());
    EXPECT_EQ(h.first_frame_offset, 128u);
    EXPECT_EQ(h.frame_count, shots.size());
    // Frames 1 to N, then the ring frame that turns N into 1 again.
    std::vector<Picture> expected = shots;
    // For example, four shots give five stored frames: frames 1 to 4, then the ring frame, which
    // decodes to frame 1's picture.
    expected.push_back(shots.front());
    std::vector<framestest::StoredFrame> stored;
    ASSERT_TRUE(framestest::Decodes(file, expected, &stored));
    // The ring frame ends exactly at the end of the file, so no bytes trail it.
    EXPECT_EQ(stored.back().offset + stored.back().bytes.size(), file.size());
  }
};

TEST_F(FlicPanel, SaveAsksSaveOrOverwriteAndWritesAFinishedFlic) {
  ShootAll(Patterns(4));
  Go(2);
  fli_modified = 1;
  // No WALK.fli exists yet, so the question is SAVE, with ".fli" added to the name as typed.
  EXPECT_EQ(Ask("WALK"), std::make_pair(std::string("SAVE"),
                                        std::string("WALK.fli ?")));
  Save("WALK");
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("SAVING"),
                                          std::string("WALK.fli")));
  ExpectFinishedFlic(ReadWholeFile("WALK.fli"), shots_);
  // A good save clears fli_modified, marks the flic wrapped, keeps the name, and leaves the editor
  // on frame 2 with its picture.
  EXPECT_EQ(fli_modified, 0);
  EXPECT_EQ(wrapped, 1);
  EXPECT_EQ(filebuff, "WALK");
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_EQ(framestest::Canvas(), shots_[1]);
  CheckFlic();

  // The same name again, typed in another case: the file is overwritten in
  // place under its own name.
  Go(4);
  // Frame 4 is painted and shot again so that the overwrite must carry the new picture; shots_ is
  // updated to match.
  framestest::PutOnCanvas(Pattern(30));
  frame_modified = 1;
  ShootIt();
  shots_[3] = Pattern(30);
  // The lower-case name finds WALK.fli, so the question is OVERWRITE, and the checks below show
  // that no walk.fli is made.
  EXPECT_EQ(Ask("walk"), std::make_pair(std::string("OVERWRITE"),
                                        std::string("walk.fli ?")));
  Save("walk");
  EXPECT_FALSE(fs::exists("walk.fli"));
  ExpectFinishedFlic(ReadWholeFile("WALK.fli"), shots_);

  // CANCEL writes nothing, though the main panel takes the new name.
  fli_modified = 1;
  SetNameField("RUN");
  // Escape answers the SAVE question with CANCEL.
  Answer(pc::kKeyEscape);
  AnimSaveRoutine();
  EXPECT_FALSE(fs::exists("RUN.fli"));
  EXPECT_EQ(fli_modified, 1);
  EXPECT_EQ(filebuff, "RUN");
}

// With no frames shot, the file is the 128-byte header alone, with no ring frame, and the editor
// stays on frame 1.
TEST_F(FlicPanel, SavingAnEmptyFlicWritesItsHeaderAlone) {
  Save("EMPTY");
  const Bytes file = ReadWholeFile("EMPTY.fli");
  ASSERT_EQ(file.size(), 128u);
  EXPECT_EQ(HeaderOf(file).size, 128u);
  EXPECT_EQ(HeaderOf(file).frame_count, 0);
  EXPECT_EQ(crnt_frame, 1);
}

TEST_F(FlicPanel, SaveGoesIntoTheBrowsingDirectory) {
  fs::create_directory("anims");
  // sourcepath points the save into the subdirectory, while the working flic is expected to stay
  // in dir_.
  sourcepath = (dir_ / "anims").string();
  ShootAll(Patterns(2));
  Save("HOP");
  ExpectFinishedFlic(ReadWholeFile("anims/HOP.fli"), shots_);
  EXPECT_FALSE(fs::exists("HOP.fli"));
  // The working flic stays where the editor started.
  EXPECT_EQ(fs::current_path(), dir_);
  EXPECT_TRUE(fs::exists(kWorkingFlicName));
}

TEST_F(FlicPanel, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  ShootAll(Patterns(3, 10));
  Save("WALK");  // finished: the ring frame is in place
  const Bytes old_file = ReadWholeFile("WALK.fli");
  shots_.clear();
  // Noise frames make a flic far bigger than the file size allowed below.
  Answer(pc::kKeyEnter);
  ResetFlicRoutine();
  for (uint32_t seed : {1u, 2u, 3u}) Shoot(framestest::Noise(seed));
  // A target that cannot be replaced by a file.
  fs::create_directory("STOP.fli");

  struct Case {
    const char* what;
    const char* name;
    // The RLIMIT_FSIZE soft limit for the case. RLIM_INFINITY lifts it, so only the directory
    // makes that save fail.
    rlim_t limit;
  };
  const Case cases[] = {
      {"the disk fills up", "WALK", 100000},
      {"the target is a directory", "STOP", RLIM_INFINITY},
  };
  // Without this, a write past the file-size limit would raise SIGXFSZ and kill the test process.
  // Ignored, the write fails instead and the routine reports it.
  signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Go(2);
    fli_modified = 1;
    rlimit saved{};
    // Only the soft limit is lowered, and the saved limits come back right after the routine, so
    // later writes in the test are not cut short.
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = c.limit;
    setrlimit(RLIMIT_FSIZE, &limit);
    SetNameField(c.name);
    Answer(pc::kKeyEnter);  // the question
    Answer(pc::kKeyEnter);  // the error
    AnimSaveRoutine();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(LastMessage(),
              std::make_pair(std::string("ERROR SAVING"),
                             std::string(c.name) + ".fli"));
    EXPECT_EQ(fli_modified, 1);
    // A failed save leaves the frame position, the working flic and the modified flag as they
    // were.
    EXPECT_EQ(crnt_frame, 2);
    CheckFlic();
  }
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(ReadWholeFile("WALK.fli"), old_file);
  EXPECT_TRUE(fs::is_directory("STOP.fli"));
  // No half-written copy is left behind.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().rfind(".celwright", 0), 0u)
        << entry.path();
}

TEST_F(FlicPanel, ASavedFlicLoadsBackIntoTheSameFrames) {
  std::vector<Picture> pictures = Patterns(3, 20);
  // Frame 3 changes the first component of colour 7, so the saved flic has to carry a palette
  // change after frame 1.
  pictures[2].palette[3 * 7] = 41;  // frame 3 changes a colour
  ShootAll(pictures);
  // Set before the save so that the load's restoring of the speed can be checked below.
  fliheader.speed = 7;
  Save("LOOP");
  const std::vector<Picture> saved = shots_;

  // Something else under work, then LOAD asks before discarding it.
  Answer(pc::kKeyEnter);
  ResetFlicRoutine();
  shots_.clear();
  ShootAll(Patterns(2, 50));
  fli_modified = 1;
  Load("loop", 1);
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("LOADING"),
                                          std::string("loop.fli")));
  // shots_ goes back to the saved pictures, so CheckFlic compares the editor with the loaded file.
  shots_ = saved;
  CheckFlic();
  EXPECT_EQ(crnt_frame, 1);
  EXPECT_EQ(framestest::Canvas(), saved[0]);
  // The editor's palette becomes frame 1's palette.
  EXPECT_EQ(0, std::memcmp(default_map, saved[0].palette.data(),
                           kPaletteBytes));
  EXPECT_EQ(wrapped, 1);
  EXPECT_EQ(fli_modified, 0);
  EXPECT_EQ(frame_modified, 0);
  EXPECT_EQ(filebuff, "loop");
  EXPECT_EQ(fliheader.speed, 7);
  EXPECT_EQ(SpeedSlider->value, 7);
  // The loaded file becomes the working flic byte for byte, and the temporary load copy is gone.
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), ReadWholeFile("LOOP.fli"));
  EXPECT_FALSE(fs::exists(kLoadCopyName));
  // Stepping and shooting go on from the loaded frames.
  Go(3);
  EXPECT_EQ(framestest::Canvas(), saved[2]);
  // After three loaded frames, frame 4 is the scratch frame, so this shot appends a fourth frame.
  Go(4);
  Shoot(Pattern(60));
  CheckFlic();
}

TEST_F(FlicPanel, LoadingIntoAnEmptyFlicAsksNothingAndSpeedsAreCapped) {
  ShootAll(Patterns(2));
  fliheader.speed = 250;
  Save("FAST");
  Answer(pc::kKeyEnter);
  ResetFlicRoutine();
  // Zero answers: after the reset no frames are under work, so nothing is asked.
  Load("FAST", 0);
  EXPECT_EQ(Frames(), 2);
  // A stored speed of 250 comes in capped at 100.
  EXPECT_EQ(fliheader.speed, 100);
}

TEST_F(FlicPanel, LoadFailuresLeaveTheAnimationUnderWork) {
  std::ofstream("notflic.fli") << std::string(300, 'x');
  {
    // The right magic, but frame 1 is cut short.
    Bytes bad(128 + 8, 0);
    FlicHeader h{};
    h.magic = kFlicMagic;
    h.frame_count = 2;
    h.size = static_cast<uint32_t>(bad.size());
    std::memcpy(bad.data(), &h, sizeof h);
    std::ofstream("short.fli", std::ios::binary)
        .write(reinterpret_cast<const char*>(bad.data()),
               static_cast<std::streamsize>(bad.size()));
  }
  {
    // Three whole frames, but the header counts five.
    std::vector<celtest::Picture> pictures;
    for (int i = 1; i <= 3; ++i) pictures.push_back(celtest::PatternPicture(i));
    // The third argument leaves out the ring frame, so the file ends after frame 3 while its
    // header claims five frames.
    Bytes cut = celtest::FlicOfPictures(pictures, 2, false);
    FlicHeader h = HeaderOf(cut);
    h.frame_count = 5;
    std::memcpy(cut.data(), &h, sizeof h);
    celtest::WriteFile((dir_ / "cut.fli").string(), cut);
  }
  // A directory named like a flic is reported the same way as a missing file.
  fs::create_directory("dir.fli");
  struct Case {
    const char* name;
    std::pair<std::string, std::string> message;
    int answers;  // the discard question, then the error
  };
  // Each key count must be exact, because Load fails when a queued key is left unread.
  const Case cases[] = {
      {"GONE", {"GONE.fli", "DOES NOT EXIST"}, 1},
      {"dir", {"dir.fli", "DOES NOT EXIST"}, 1},
      {"NOTFLIC", {"ERROR OPENING", "NOTFLIC.fli"}, 2},
      {"short", {"ERROR OPENING", "short.fli"}, 2},
      {"cut", {"ERROR OPENING", "cut.fli"}, 2},
  };
  ShootAll(Patterns(3));
  Go(2);
  // Every failing load must leave this working flic unchanged byte for byte.
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fli_modified = 1;
    // A failed load must keep this name in filebuff.
    filebuff = "MINE";
    Load(c.name, c.answers);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(ReadWholeFile(kWorkingFlicName), file);
    EXPECT_EQ(crnt_frame, 2);
    EXPECT_EQ(framestest::Canvas(), shots_[1]);
    EXPECT_EQ(fli_modified, 1);
    EXPECT_EQ(filebuff, "MINE");
    EXPECT_FALSE(fs::exists(kLoadCopyName));
    CheckFlic();
  }
  // A flic whose copy cannot be made where the working flic lives.
  celtest::WriteFile((dir_ / "good.fli").string(),
                     celtest::FlicOfPictures({celtest::PatternPicture(7)}, 2));
  // A non-empty directory sits where the load copy would be made, so making the copy fails with
  // ERROR ACCESSING.
  fs::create_directories(std::string(kLoadCopyName) + "/in");
  fli_modified = 1;
  // Two keys: the discard question, then the error.
  Load("good", 2);
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("ERROR ACCESSING"),
                                          std::string("good.fli")));
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), file);
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_EQ(fli_modified, 1);
  CheckFlic();
  // Removed so the directory is not in the way of the loads and shots that follow.
  fs::remove_all(kLoadCopyName);
  // Still a working flic: the next shot lands on it.
  Go(4);
  Shoot(Pattern(9));
  CheckFlic();
}

TEST_F(FlicPanel, AFlicFromElsewhereGetsItsRingFrameBeforePlaying) {
  std::vector<celtest::Picture> pictures;
  for (int i = 1; i <= 3; ++i) pictures.push_back(celtest::PatternPicture(i));
  for (bool ring : {true, false}) {
    SCOPED_TRACE(ring ? "with a ring frame" : "without");
    celtest::WriteFile((dir_ / "OTHER.fli").string(),
                       celtest::FlicOfPictures(pictures, 2, ring));
    // Only the second pass has frames under work from the first load, so only it answers the
    // discard question.
    Load("OTHER", Frames() > 0 ? 1 : 0);
    // wrapped reflects whether the loaded file already holds a ring frame.
    EXPECT_EQ(wrapped, ring ? 1 : 0);
    shots_.clear();
    // Only frame 1 carries colours.
    for (const auto& p : pictures)
      shots_.push_back({p.pixels, pictures[0].palette});
    CheckFlic();
    // Played through twice, then stopped: every frame read.
    Script({"wait 20", "key x"});
    PlayRoutine();
    EXPECT_NE(LastMessage().first, "ERROR READING");
    // Playback adds the ring frame when it is missing, so both passes end wrapped.
    EXPECT_EQ(wrapped, 1);
    // Playback stops on whatever frame is showing, and the canvas must be exactly that frame.
    EXPECT_EQ(framestest::Canvas(), shots_[crnt_frame - 1]);
    CheckFlic();
  }
}

TEST_F(FlicPanel, CancellingTheDiscardQuestionLoadsNothing) {
  ShootAll(Patterns(2));
  Save("KEEP");
  // The save left the editor on the scratch frame, so this shot adds a third frame to the two
  // saved ones.
  ShootAll(Patterns(1, 40));
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  SetNameField("KEEP");
  // Escape declines the discard question, leaving the working flic and its three frames untouched.
  Answer(pc::kKeyEscape);
  AnimOpenRoutine();
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("DISCARD"),
                                          std::string("CURRENT ANIMATION ?")));
  EXPECT_EQ(ReadWholeFile(kWorkingFlicName), file);
  EXPECT_EQ(Frames(), 3);
}

TEST_F(FlicPanel, TheFlicPanelTakesNamesButNoPathsAndSavesUnderThem) {
  ShootAll(Patterns(2));
  filebuff = "UNTITLED";
  // Into the name field at its end, the old name rubbed out, a new one
  // typed with a "/" a name may not hold; then SAVE, and out.
  Script({"move 280 117", "click left", "key Backspace", "key Backspace",
          "key Backspace", "key Backspace", "key Backspace", "key Backspace",
          "key Backspace", "key Backspace", "type ../Hop x", "key Enter",
          "move 252 157", "click left", "key Enter", "key Escape"});
  AnimRoutine();
  // Both name buffers take the name with the '/' removed, and the file is written in the current
  // directory.
  EXPECT_STREQ(savefilebuff, "..Hop x");
  EXPECT_EQ(filebuff, "..Hop x");
  ExpectFinishedFlic(ReadWholeFile("..Hop x.fli"), shots_);
  EXPECT_FALSE(FilesPanel->shown);
  EXPECT_EQ(fs::current_path(), dir_);
}

// The FLIC panel stands in the browsing directory while it is up; its resets
// must still make the working flic and the work files where the editor
// started.
TEST_F(FlicPanel, TheFlicPanelsResetsRemakeTheWorkFilesWhereTheEditorStarted) {
  struct Case {
    const char* button;
    int y;  // of the button on the screen
  };
  // The y position of each button at x 252 on the FLIC panel.
  const Case cases[] = {{"RESET FLIC", 170}, {"RESET ALL", 183}};
  fs::create_directory("anims");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    sourcepath = (dir_ / "anims").string();
    shots_.clear();
    ShootAll(Patterns(2));
    // Click the button, answer its question with Enter, then leave the panel with Escape.
    Script({"move 252 " + std::to_string(c.y), "click left", "key Enter",
            "key Escape"});
    AnimRoutine();
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(fs::current_path(), dir_);
    // The reset makes no work files and no working flic in the browsing directory, and the working
    // flic in dir_ is back to a bare 128-byte header.
    for (std::string_view name : kWorkFileNames)
      EXPECT_FALSE(fs::exists(dir_ / "anims" / name)) << name;
    EXPECT_FALSE(fs::exists(dir_ / "anims" / kWorkingFlicName));
    EXPECT_EQ(ReadWholeFile(kWorkingFlicName).size(), 128u);
    // The flic under work is the one in the start directory.
    shots_.clear();
    ShootAll(Patterns(2, 30));
    CheckFlic();
  }
}

// ---- Playback -------------------------------------------------------------------

TEST_F(FlicPanel, PlayingFollowsTheSpeedKeysAndStopsOnTheFrameShown) {
  struct Case {
    const char* what;
    int speed;
    std::vector<std::string> input;
    int final_speed;
  };
  // Up and Right lower the speed by one, Down and Left raise it, within 0 to 100, and any other
  // key or a mouse button stops playback. For example, 5, Up, Up, Right, Down gives 5-1-1-1+1 = 3.
  const Case cases[] = {
      {"faster, slower, a key stops", 5,
       {"key Up", "key Up", "key Right", "key Down", "key x"}, 3},
      {"not below 0", 1, {"key Up", "key Right", "key Up", "key Escape"}, 0},
      {"not above 100", 99,
       {"key Down", "key Left", "key Down", "key Space"}, 100},
      {"a button stops", 4, {"key Left", "press left", "release left"}, 5},
  };
  ShootAll(Patterns(5));
  Go(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fliheader.speed = static_cast<uint16_t>(c.speed);
    Script(c.input);
    PlayRoutine();
    EXPECT_EQ(fliheader.speed, c.final_speed);
    EXPECT_EQ(SpeedSlider->value, c.final_speed);
    // Playback leaves the flic wrapped, and the canvas matches the frame it stopped on.
    EXPECT_EQ(wrapped, 1);
    ASSERT_GE(crnt_frame, 1);
    ASSERT_LE(crnt_frame, 5);
    EXPECT_EQ(framestest::Canvas(), shots_[crnt_frame - 1]);
    CheckFlic();
  }
  // The ring frame was written once, after frame 5.
  const Bytes file = ReadWholeFile(kWorkingFlicName);
  // Four rounds of playback still decode to six frames: five shots and a single ring frame.
  std::vector<Picture> ringed = shots_;
  ringed.push_back(shots_[0]);
  EXPECT_TRUE(framestest::Decodes(file, ringed));
}

TEST_F(FlicPanel, PlayingDropsUnshotChangesAndNeedsFrames) {
  // Enter answers the CONTAINS NO FRAMES message.
  Answer(pc::kKeyEnter);
  PlayRoutine();
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("ANIMATION"),
                                          std::string("CONTAINS NO FRAMES")));

  ShootAll(Patterns(3));
  Go(2);
  // A painting on frame 2 that was never shot is dropped by playback, so the editor comes back to
  // the stored frame 2 and frame_modified is cleared.
  framestest::PutOnCanvas(Pattern(44));
  frame_modified = 1;
  fliheader.speed = 50;
  Script({"key x"});
  PlayRoutine();
  EXPECT_EQ(crnt_frame, 2);
  EXPECT_EQ(framestest::Canvas(), shots_[1]);
  EXPECT_EQ(frame_modified, 0);
  CheckFlic();
}

TEST_F(FlicPanel, ASavedFlicPlaysInTheViewerAsTheEditorShowedIt) {
  std::vector<Picture> pictures = Patterns(4, 3);
  // Frame 2 changes the second component of colour 90, so the viewer must apply a palette change
  // partway through.
  pictures[1].palette[3 * 90 + 1] = 17;
  ShootAll(pictures);
  Save("SHOW");
  std::vector<uint32_t> expected;
  // The viewer should present frames 1 to 4, then frame 1 again from the ring frame.
  for (int i : {0, 1, 2, 3, 0})
    expected.push_back(celtest::ScreenCrc(shots_[i].pixels, shots_[i].palette));

  std::ofstream("keys.txt") << "wait 100000\n";
  celtest::RunOptions options;
  options.program = CELVIEW_PATH;
  options.args = {"/d", "/r=1", "SHOW.fli"};
  options.cwd = dir_.string();
  options.env = {{"CEL_BACKEND", "headless"},
                 {"CEL_SCRIPT", (dir_ / "keys.txt").string()},
                 {"CEL_TRACE", (dir_ / "trace.txt").string()}};
  options.timeout_seconds = 60;
  const auto result = celtest::RunProgram(options);
  EXPECT_EQ(result.exit_status, 0) << celtest::Describe(result);
  std::vector<uint32_t> shown;
  for (const auto& e :
       celtest::Presents(celtest::ReadTrace((dir_ / "trace.txt").string())))
    shown.push_back(e.crc);
  EXPECT_EQ(shown, expected);
}

// ---- The frame field ------------------------------------------------------------

TEST_F(FlicPanel, TheFrameFieldGoesToTheFrameTypedOrComplains) {
  struct Case {
    const char* typed;
    int frame;  // reached, or where it stays
    const char* field;
    std::pair<std::string, std::string> message;
  };
  // With five frames, frame 6 is the scratch frame and shows as "SCR". A number past the last
  // frame, such as 9, goes there. 0, letters and "SCRX" are invalid, and values outside 0 to 32000
  // get the range message.
  const Case cases[] = {
      {"3", 3, "3", {"", ""}},
      {"9", 6, "SCR", {"", ""}},
      {"5", 5, "5", {"", ""}},
      {"SCRA", 6, "SCR", {"", ""}},
      {"1", 1, "1", {"", ""}},
      {"X", 1, "1", {"INVALID FRAME", "VALUE ENTERED"}},
      {"0", 1, "1", {"INVALID FRAME", "VALUE ENTERED"}},
      {"SCRX", 1, "1", {"INVALID FRAME", "VALUE ENTERED"}},
      {"-2", 1, "1", {"VALUE RANGE IS", "0 - 32000"}},
      {"40000", 1, "1", {"VALUE RANGE IS", "0 - 32000"}},
  };
  ShootAll(Patterns(5));
  // After ShootAll the canvas is the scratch frame, which is what frame 6 must show.
  const Picture scratch = framestest::Canvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ForgetMessage();
    // The field is zeroed before the copy, so the typed text of at most kFrameFieldChars
    // characters stays null-terminated.
    std::fill(std::begin(crnt_framebuff), std::end(crnt_framebuff), '\0');
    std::string_view(c.typed).copy(crnt_framebuff, kFrameFieldChars);
    // A good move must clear this flag, while an error must leave it set.
    frame_modified = 1;
    const bool error = !c.message.first.empty();
    // Only an error message waits for a key.
    if (error) Answer(pc::kKeyEnter);
    PositionFrameRoutine();
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(crnt_frame, c.frame);
    EXPECT_STREQ(crnt_framebuff, c.field);
    EXPECT_EQ(framestest::Canvas(),
              c.frame == 6 ? scratch : shots_[c.frame - 1]);
    EXPECT_EQ(frame_modified, error ? 1 : 0);
    CheckFlic();
  }
}

}  // namespace
}  // namespace filestest
