// celview run as a program on the headless machine: texts and exit
// statuses, the frames it shows and when, its keys and the burn-in.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flic/flc.h"
#include "flic/flic.h"
#include "tests/support/flc_writer.h"
#include "tests/support/png_reader.h"
#include "tests/support/flic_builder.h"
#include "tests/support/process.h"
#include "tests/support/trace.h"

namespace {

using celtest::Bytes;
using Env = std::vector<std::pair<std::string, std::string>>;

// Printed with status 0 for any command line the parser refuses, and for an option given without a
// file.
const std::string kBannerAndUsage =
    "\nCelView V1.1b\n"
    "usage : celview file.fli /r=<loops> /s=<speed> /n /x /e /d /b /?\n";

// Printed for /? when no file is named; the run then ends with status 1.
const std::string kHelp =
    "          CelView Version 1.1b\n"
    "\n"
    "Extended/Expanded memory .FLI animation player.\n"
    "usage : celview file.fli /r=<loops> /s=<speed> /n /x /e /d /b /?\n"
    "\n"
    "Command line options :\n"
    "    file.fli :   The animation file (.FLI) to be displayed.\n"
    "  /r=<loops> :   Specify the number of times to repeat the animation.\n"
    "                 Default is to display continuously.\n"
    "  /s=<speed> :   Specify the animation playback speed 0-999, 0 is fastest.\n"
    "                 Default is .FLI internal speed.\n"
    "          /n :   Notify which memory is being used for playback.\n"
    "          /x :   Force Extended memory playback.\n"
    "          /e :   Force Expanded memory playback.\n"
    "          /d :   Force disk-based playback.\n"
    "          /b :   'Burn' the playback speed into the flic file.\n"
    "          /? :   Display this screen.\n"
    "\n"
    "Run-time options :\n"
    "     Escape  :   Exit player\n"
    "  Space-Bar  :   Toggle pause on/off.\n"
    "   Up Arrow  :   Increase playback speed.\n"
    " Down Arrow  :   Decrease playback speed.\n";

// Long enough for any playback here; a script that runs out closes the
// window, which the player takes as Escape.
const std::string kKeepGoing = "wait 100000\n";

// script drives the headless machine's keys and clock. stdin_text answers the console prompts,
// such as the memory notice and the burn-in question.
struct Scenario {
  std::vector<std::string> args;
  Env env = {};
  std::string script = kKeepGoing;
  std::string stdin_text = "";
  bool file_permissions_apply = false;
};

class CelView : public ::testing::Test {
 protected:
  // Each run first writes its key script and deletes the previous trace, so a run that writes no
  // trace cannot be judged by stale events. It also clears the memory and display variables, so
  // the caller's environment cannot change the outcome. The scenario's own variables are appended
  // after the defaults.
  celtest::RunResult Run(const Scenario& s) {
    celtest::WriteText(dir.File("keys.txt"), s.script);
    std::filesystem::remove(dir.File("trace.txt"));
    celtest::RunOptions options;
    options.program = CELVIEW_PATH;
    options.args = s.args;
    options.cwd = dir.path;
    options.unset_env = {"CEL_CONV_FREE", "CEL_XMS", "CEL_XMM", "CEL_EMS",
                         "CEL_NO_DISPLAY"};
    options.env = {{"CEL_BACKEND", "headless"},
                   {"CEL_SCRIPT", dir.File("keys.txt")},
                   {"CEL_TRACE", dir.File("trace.txt")}};
    options.env.insert(options.env.end(), s.env.begin(), s.env.end());
    options.stdin_text = s.stdin_text;
    options.file_permissions_apply = s.file_permissions_apply;
    options.timeout_seconds = 60;
    auto result = celtest::RunProgram(options);
    // The trace is kept in the fixture, so Shown, Times, Intervals and Modes always describe the
    // latest Run.
    trace = celtest::ReadTrace(dir.File("trace.txt"));
    return result;
  }

  // A finished flic of `count` distinct pictures; returns the CRC of what
  // each frame shows (the ring frame's last).
  std::vector<uint32_t> WriteFlic(const std::string& name, int count,
                                  uint16_t speed, bool ring = true) {
    std::vector<celtest::Picture> pictures;
    for (int i = 0; i < count; ++i)
      pictures.push_back(celtest::PatternPicture(i + 1));
    // The expected CRCs come from decoding the very bytes written to disk.
    const Bytes flic = celtest::FlicOfPictures(pictures, speed, ring);
    celtest::WriteFile(dir.File(name), flic);
    return celtest::DecodedCrcs(flic);
  }

  std::vector<uint32_t> Shown() const {
    std::vector<uint32_t> crcs;
    for (const auto& event : celtest::Presents(trace)) crcs.push_back(event.crc);
    return crcs;
  }

  std::vector<uint32_t> Times() const {
    std::vector<uint32_t> times;
    for (const auto& event : celtest::Presents(trace))
      times.push_back(event.time);
    return times;
  }

  // Clock counts between one frame's presentation and the next. Frame 1
  // from disk is presented at the very read that starts the first delay,
  // the others one read after the delay ended, so the first gap from disk
  // is one count longer than the hold.
  std::vector<uint32_t> Intervals() const {
    const auto times = Times();
    std::vector<uint32_t> gaps;
    // The gaps are unsigned 32-bit differences of consecutive presentation times.
    for (size_t i = 1; i < times.size(); ++i)
      gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }

  // The program left the display and went back to the terminal.
  void ExpectTerminalRestored() const {
    const auto modes = celtest::Modes(trace);
    ASSERT_FALSE(modes.empty());
    // 3 is the mode the display is left in when the program goes back to the terminal.
    EXPECT_EQ(modes.back(), 3);
  }

  celtest::TempDir dir;
  std::vector<celtest::TraceEvent> trace;
};

// ---- Texts and exit statuses ----------------------------------------------

struct TextCase {
  const char* what;
  std::vector<std::string> args;
  Env env;
  std::string out;
  int status;
};

TEST_F(CelView, PrintsTextsAndEndsWithTheirStatus) {
  WriteFlic("clip.fli", 3, 2);
  // 300 bytes of 'x' do not form a flic header. The directory named like a flic must be reported
  // as missing.
  celtest::WriteText(dir.File("notflic.fli"), std::string(300, 'x'));
  std::filesystem::create_directory(dir.File("folder.fli"));
  // 150000 bytes: 149872 of frame data need 469 rows of 320 bytes.
  Bytes big = celtest::FlicHeaderBytes(1, 5, 150000);
  // The padding makes the file as long as its header claims, so a buffer of 320 x 469 = 150080
  // bytes is needed.
  big.resize(150000, 0);
  celtest::WriteFile(dir.File("big.fli"), big);

  // Refused command lines print the banner and usage, yet end with status 0. A missing file or a
  // directory gives status 2, a bad file 3, and a memory failure 4. A window that cannot fit in
  // 1000 bytes fails silently. With a file named, /? plays instead of showing help, and a name
  // typed in another case is still found.
  const std::vector<TextCase> cases = {
      {"no arguments", {}, {}, kBannerAndUsage, 0},
      {"an option alone", {"/n"}, {}, kBannerAndUsage, 0},
      {"two names", {"clip.fli", "other.fli"}, {}, kBannerAndUsage, 0},
      {"unknown option", {"clip.fli", "/q"}, {}, kBannerAndUsage, 0},
      {"no loops", {"clip.fli", "/r=0"}, {}, kBannerAndUsage, 0},
      {"loops missing", {"clip.fli", "/r="}, {}, kBannerAndUsage, 0},
      {"negative speed", {"clip.fli", "/s=-1"}, {}, kBannerAndUsage, 0},
      {"help with a name plays", {"/?", "clip.fli", "/r=1"}, {}, "", 0},
      {"missing file", {"missing.fli"}, {},
       "\nERROR - Cannot find 'missing.fli'\n", 2},
      {"missing, by its full path", {dir.File("missing.fli")}, {},
       "\nERROR - Cannot find '" + dir.File("missing.fli") + "'\n", 2},
      {"name typed in another case", {"CLIP.Fli", "/r=1"}, {}, "", 0},
      {"a directory", {"folder.fli"}, {},
       "\nERROR - Cannot find 'folder.fli'\n", 2},
      {"not a flic", {"notflic.fli"}, {},
       "\nERROR - 'notflic.fli' is not a valid .FLI file\n", 3},
      {"no display", {"clip.fli"}, {{"CEL_NO_DISPLAY", "1"}},
       "\nVGA/MCGA display required\n", 0},
      // The display is looked for before the file is opened.
      {"no display, not a flic", {"notflic.fli"}, {{"CEL_NO_DISPLAY", "1"}},
       "\nVGA/MCGA display required\n", 0},
      {"window does not fit", {"clip.fli"}, {{"CEL_CONV_FREE", "1000"}}, "", 4},
      {"no extended memory", {"/x", "clip.fli"}, {{"CEL_XMS", "absent"}},
       "ERROR - Extended memory unavailable\n", 4},
      {"extended support fails", {"/x", "clip.fli"}, {{"CEL_XMM", "fail"}},
       "ERROR - Cannot access extended memory\n", 4},
      {"too little extended", {"/x", "big.fli"}, {{"CEL_XMS", "100000"}},
       "ERROR - Insufficient extended memory available\n"
       "Extended memory reported : 100000\n"
       "Extended memory required : 150080\n",
       4},
      {"extended buffer cannot be made", {"/x", "big.fli"},
       {{"CEL_XMS", "150000"}},
       "ERROR - Cannot create extended memory buffer\n", 4},
      {"no expanded memory", {"/e", "clip.fli"}, {{"CEL_EMS", "absent"}},
       "ERROR - Expanded memory unavailable\n", 4},
      {"too little expanded", {"/e", "big.fli"}, {{"CEL_EMS", "100000"}},
       "ERROR - Insufficient expanded memory available\n"
       "Expanded memory reported : 100000\n"
       "Expanded memory required : 150080\n",
       4},
      {"expanded buffer cannot be made", {"/E", "big.fli"},
       {{"CEL_EMS", "150000"}},
       "ERROR - Cannot create expanded memory buffer\n", 4},
  };
  for (const auto& c : cases) {
    const auto r = Run({c.args, c.env});
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.exit_status, c.status) << c.what << "\n" << celtest::Describe(r);
    // Nothing is written to standard error in any case.
    EXPECT_EQ(r.err, "") << c.what;
  }

  // The help screen, then status 1.
  const auto r = Run({{"/?", "/n"}});
  // /? without a file shows the help even with /n present, and ends with status 1.
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, kHelp);
}

// --help and --version come first, whatever else the line holds; neither
// opens the display.
TEST_F(CelView, AnswersHelpAndVersionBeforeAnythingElse) {
  WriteFlic("clip.fli", 3, 2);
  const std::string version = "celview (celwright) " CEL_VERSION "\n";
  struct Case {
    std::vector<std::string> args;
    bool help;  // else the version
  };
  // The first of --help and --version wins, even after a missing file or a bad option.
  const std::vector<Case> cases = {
      {{"--version"}, false},
      {{"--help"}, true},
      {{"clip.fli", "--help"}, true},
      {{"--version", "--help"}, false},
      {{"missing.fli", "/q", "--help"}, true},
      {{"/?", "--version"}, false},
  };
  for (const auto& c : cases) {
    const auto r = Run({c.args});
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.exit_status, 0) << what << "\n" << celtest::Describe(r);
    EXPECT_EQ(r.err, "") << what;
    // No mode was set, so neither answer opened the display.
    EXPECT_TRUE(celtest::Modes(trace).empty()) << what;
    if (!c.help) {
      EXPECT_EQ(r.out, version) << what;
      continue;
    }
    // Every help line must fit a 79-column terminal.
    EXPECT_EQ(r.out.rfind("Usage: celview FILE", 0), 0u) << what;
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), 79u) << "too wide for a terminal: " << line;
  }

  // A file of such a name plays when given as a path.
  std::filesystem::copy_file(dir.File("clip.fli"), dir.File("--help"));
  // "./--help" is not taken as an option, so the copied clip plays once and prints nothing.
  const auto r = Run({{"./--help", "/r=1"}});
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(Shown().empty());
}

// ---- Where the frames are held ------------------------------------------------

struct MemoryCase {
  const char* what;
  std::vector<std::string> args;
  Env env;
  const char* kind;  // nullptr: disk, no message
};

TEST_F(CelView, NotifiesTheMemoryChosenAndPlaysFromIt) {
  const auto crcs = WriteFlic("clip.fli", 3, 1);
  // From memory a pass shows the three frames. From disk it ends with the ring frame, which shows
  // frame 1 again.
  const std::vector<uint32_t> from_memory = {crcs[0], crcs[1], crcs[2]};
  const std::vector<uint32_t> from_disk = {crcs[0], crcs[1], crcs[2], crcs[0]};
  // Room for the window only.
  const std::pair<std::string, std::string> crowded = {"CEL_CONV_FREE", "70000"};
  // 70000 bytes hold the 64000-byte window but not the frames as well, so loading moves on to the
  // next kind of memory.
  const std::vector<MemoryCase> cases = {
      {"conventional first", {}, {}, "Conventional"},
      {"then extended", {}, {crowded}, "Extended"},
      {"then expanded", {}, {crowded, {"CEL_XMS", "absent"}}, "Expanded"},
      {"extended support fails", {}, {crowded, {"CEL_XMM", "fail"}},
       "Expanded"},
      {"then disk, silently", {},
       {crowded, {"CEL_XMS", "absent"}, {"CEL_EMS", "absent"}}, nullptr},
      {"extended forced", {"/x"}, {}, "Extended"},
      {"last of /x /e wins", {"/X", "/e"}, {}, "Expanded"},
      {"last of /e /x wins", {"/e", "/x"}, {}, "Extended"},
      {"disk forced", {"/d"}, {}, nullptr},
  };
  for (const auto& c : cases) {
    // The "k" on standard input answers "Strike any key to continue."
    Scenario s{c.args, c.env, kKeepGoing, "k"};
    // The case's options come first, then the file, /n and a single pass.
    s.args.insert(s.args.end(), {"clip.fli", "/n", "/r=1"});
    const auto r = Run(s);
    const std::string said =
        c.kind ? std::string("Flic will be loaded into ") + c.kind +
                     " memory.\nStrike any key to continue.\n"
               : "";
    EXPECT_EQ(r.out, said) << c.what;
    EXPECT_EQ(r.exit_status, 0) << c.what << "\n" << celtest::Describe(r);
    EXPECT_EQ(Shown(), c.kind ? from_memory : from_disk) << c.what;
  }
}

TEST_F(CelView, NotifyWaitsForAKeyBeforeLoading) {
  WriteFlic("clip.fli", 3, 4);
  const Bytes before = celtest::ReadFile(dir.File("clip.fli"));
  // The first key answers the notice, so the second answers the burn-in.
  const auto r = Run({{"clip.fli", "/n", "/b", "/r=1", "/s=9"}, {}, kKeepGoing,
                      "xY"});
  EXPECT_EQ(r.out,
            "Flic will be loaded into Conventional memory.\n"
            "Strike any key to continue.\n"
            "Burn current speed into FLI ??\n");
  // /s=9 is burnt in: the byte at offset 16 becomes 9, and every other byte stays as it was.
  Bytes expected = before;
  expected[16] = 9;
  EXPECT_EQ(celtest::ReadFile(dir.File("clip.fli")), expected);
}

// ---- Frames, passes and timing ------------------------------------------------------

struct PlayCase {
  const char* what;
  std::vector<std::string> args;
  std::vector<int> frames;  // indexes into the decoded CRCs
  uint32_t interval;        // clock counts between frames
};

TEST_F(CelView, PlaysPassesAtTheSpeedInForce) {
  const auto crcs = WriteFlic("clip.fli", 3, 5);
  // Each unit of speed is 65 clock counts, so the file's 5 gives 325. /s=1234 keeps three
  // characters, 123, for 7995 counts. /s=abc reads as 0, so every gap must stay under one unit.
  const std::vector<PlayCase> cases = {
      // From disk a pass runs frame 2 to the ring frame after frame 1.
      {"disk, two passes", {"/d", "/r=2"}, {0, 1, 2, 0, 1, 2, 0}, 325},
      // From memory every pass runs frame 1 to frame N.
      {"memory, two passes", {"/r=2"}, {0, 1, 2, 0, 1, 2}, 325},
      {"speed from the command line", {"/d", "/r=1", "/s=1234"},
       {0, 1, 2, 0}, 123 * 65},
      {"speed 0 does not wait", {"/r=1", "/s=abc"}, {0, 1, 2}, 0},
  };
  for (const auto& c : cases) {
    Scenario s{c.args};
    s.args.push_back("clip.fli");
    const auto r = Run(s);
    EXPECT_EQ(r.exit_status, 0) << c.what << "\n" << celtest::Describe(r);
    std::vector<uint32_t> expected;
    for (int i : c.frames) expected.push_back(crcs[i]);
    EXPECT_EQ(Shown(), expected) << c.what;
    const auto gaps = Intervals();
    for (size_t i = 0; i < gaps.size(); ++i) {
      // The first gap may be off by one count, as Intervals explains for disk playback.
      if (c.interval == 0)
        EXPECT_LT(gaps[i], 65u) << c.what;
      else if (i == 0)
        EXPECT_NEAR(gaps[i], c.interval, 1) << c.what;
      else
        EXPECT_EQ(gaps[i], c.interval) << c.what << ", gap " << i;
    }
    ExpectTerminalRestored();
  }
}

// Five characters of "/r" are read: "000123" is 12 passes of frames 1 and
// 2, not 123.
TEST_F(CelView, LoopsAreReadFromFiveDigits) {
  const auto crcs = WriteFlic("two.fli", 2, 0);
  // "/r=000123" keeps only "00012": twelve passes of two frames from memory, which is 24
  // presentations ending on frame 2.
  const auto r = Run({{"two.fli", "/r=000123"}});
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u * 12);
  EXPECT_EQ(shown.front(), crcs[0]);
  EXPECT_EQ(shown.back(), crcs[1]);
}

TEST_F(CelView, FlicWithoutRingFramePlaysOnce) {
  // Without a ring frame, /r=5 still gives a single pass of the three frames.
  const auto crcs = WriteFlic("open.fli", 3, 1, /*ring=*/false);
  const auto r = Run({{"/d", "/r=5", "open.fli"}});
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  EXPECT_EQ(Shown(), (std::vector<uint32_t>{crcs[0], crcs[1], crcs[2]}));
  ExpectTerminalRestored();
}

// ---- Keys and the burn-in --------------------------------------------------------------

TEST_F(CelView, UpArrowsSpeedUpAndBurnInWritesTheSpeed) {
  // Two Ups after 1000 counts take the speed from 5 to 3, so the gaps fall from 325 to 195. Escape
  // 1500 counts later ends playback, and the burn-in prompt follows.
  const std::string script =
      "waitcounts 1000\nkey Up\nkey Up\nwaitcounts 1500\nkey Escape\n"
      "wait 100000\n";
  // Only "Y" writes to the file; "n" and an empty answer leave it as it was.
  for (const char* answer : {"Y", "n", ""}) {
    WriteFlic("clip.fli", 4, 5);
    const Bytes before = celtest::ReadFile(dir.File("clip.fli"));
    const auto r = Run({{"clip.fli", "/b"}, {}, script, answer});
    EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
    EXPECT_EQ(r.out, "Burn current speed into FLI ??\n");
    const auto gaps = Intervals();
    ASSERT_GE(gaps.size(), 8u);
    EXPECT_EQ(gaps[0], 325u);
    EXPECT_EQ(gaps[1], 325u);
    EXPECT_EQ(gaps[gaps.size() - 1], 3u * 65);
    EXPECT_EQ(gaps[gaps.size() - 2], 3u * 65);
    Bytes expected = before;
    // Offset 16 now holds the new speed, 3.
    if (std::string(answer) == "Y") expected[16] = 3;
    EXPECT_EQ(celtest::ReadFile(dir.File("clip.fli")), expected)
        << "answer '" << answer << "'";
  }
}

TEST_F(CelView, DownArrowSlowsDown) {
  WriteFlic("clip.fli", 4, 5);
  // Down after 800 counts takes the speed from 5 to 6, which is 390 counts a frame, until Escape
  // 2000 counts later.
  const auto r = Run({{"clip.fli", "/d"}, {},
                      "waitcounts 800\nkey Down\nwaitcounts 2000\nkey Escape\n"
                      "wait 100000\n"});
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  const auto gaps = Intervals();
  ASSERT_GE(gaps.size(), 4u);
  EXPECT_EQ(gaps[1], 325u);
  EXPECT_EQ(gaps.back(), 6u * 65);
}

TEST_F(CelView, SpacePausesAndOtherKeysWaitForIt) {
  const auto crcs = WriteFlic("clip.fli", 4, 5);
  // Paused at 500 with Up, Down and a letter that must change nothing;
  // resumed 3000 counts later; paused again and left with Escape.
  const std::string script =
      "waitcounts 500\nkey Space\nkey Up\nkey Down\nkey a\n"
      "waitcounts 3000\nkey Space\n"
      "waitcounts 1000\nkey Space\nkey Escape\nwait 100000\n";
  const auto r = Run({{"clip.fli", "/d"}, {}, script});
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  const auto times = Times();
  ASSERT_GE(times.size(), 3u);
  const uint32_t start = times[0];
  // Frames 1 and 2 before the pause; the next as soon as Space resumes,
  // at the old speed after it; nothing once paused again.
  ASSERT_EQ(times[1] - start, 326u);
  // Space at 3500 resumes play, so frame 3 follows within a few counts.
  EXPECT_GE(times[2] - start, 3500u);
  EXPECT_LE(times[2] - start, 3510u);
  for (size_t i = 3; i < times.size(); ++i) {
    EXPECT_EQ(times[i] - times[i - 1], 325u);
    // Up, Down and the letter sent while paused leave the gap at 325. The second pause, at 4500,
    // holds the picture until Escape, so no frame comes after it.
    EXPECT_LT(times[i] - start, 4500u);
  }
  // The pause skips nothing: the third picture shown is picture 3.
  EXPECT_EQ(Shown()[2], crcs[2]);
  ExpectTerminalRestored();
}

// An installed example is read-only: it plays, and a burn-in answered Y
// cannot write, which is said, with a status of its own.
TEST_F(CelView, PlaysAReadOnlyFlicAndLeavesItAlone) {
  const auto crcs = WriteFlic("clip.fli", 3, 5);
  // 0444 makes the file read-only; file_permissions_apply is passed on to the runner for these
  // runs.
  ASSERT_EQ(::chmod(dir.File("clip.fli").c_str(), 0444), 0);
  const Bytes before = celtest::ReadFile(dir.File("clip.fli"));
  for (const char* where : {"/d", "/x"}) {
    const auto r = Run({{"clip.fli", "/r=1", "/s=9", "/b", where}, {},
                        kKeepGoing, "Y", /*file_permissions_apply=*/true});
    // A refused write-back gives status 5 after playback, both from disk (with the ring frame) and
    // from memory.
    EXPECT_EQ(r.exit_status, 5) << where << "\n" << celtest::Describe(r);
    EXPECT_EQ(r.out, "Burn current speed into FLI ??\n"
                     "\nERROR - cannot write the speed into clip.fli\n")
        << where;
    const std::vector<uint32_t> disk = {crcs[0], crcs[1], crcs[2], crcs[0]};
    const std::vector<uint32_t> memory = {crcs[0], crcs[1], crcs[2]};
    EXPECT_EQ(Shown(), std::string(where) == "/d" ? disk : memory) << where;
    EXPECT_EQ(celtest::ReadFile(dir.File("clip.fli")), before) << where;
    ExpectTerminalRestored();
  }
}

// ---- Damaged files --------------------------------------------------------------

struct DamageCase {
  const char* what;
  Bytes file;
};

// The file holds a valid first frame that sets the whole palette and every pixel, then the frame
// under test. The header counts frame_count frames, 3 by default, though only two are stored.
Bytes WithSecondFrame(const Bytes& frame, uint16_t frame_count = 3) {
  const auto picture = celtest::PatternPicture(1);
  const Bytes first = celtest::Frame({celtest::FullColorChunk(picture.palette),
                                      celtest::CopyChunk(picture.pixels)});
  return celtest::FlicFile({first, frame}, frame_count, 1);
}

// Each of the `lines` lines starting at first_line gets one packet: a count of 1, a skip, a size,
// and then that many bytes of 0x77.
Bytes LineDelta(uint16_t first_line, uint16_t lines, uint8_t skip,
                uint8_t size) {
  Bytes data;
  celtest::Put16(data, first_line);
  celtest::Put16(data, lines);
  for (int i = 0; i < lines; ++i) {
    data.insert(data.end(), {1, skip, size});
    data.insert(data.end(), size, 0x77);
  }
  return celtest::Frame({celtest::Chunk(kChunkLineDelta, data)});
}

std::vector<DamageCase> DamageCases() {
  const Bytes body(64, 3);
  // The chunk header starts at offset 16. Byte 20 is its type, set to line delta, while its size
  // bytes stay 0.
  Bytes chunk_size_zero = celtest::RawFrame(16 + 12, kFrameMagic, 2, Bytes(12, 0));
  chunk_size_zero[16 + 4] = kChunkLineDelta;
  Bytes chunk_past_frame = celtest::RawFrame(16 + 12, kFrameMagic, 1, Bytes(12, 0));
  chunk_past_frame[16] = 0x10;  // a chunk of 4112 bytes in a 12-byte body
  chunk_past_frame[17] = 0x10;
  chunk_past_frame[20] = kChunkCopy;
  Bytes short_run;  // byte runs that stop after one line
  short_run.insert(short_run.end(), {1, 100, 9});
  Bytes colours;  // entries 250 to 269
  // One packet skips 250 entries and sets 20, so it takes 60 component bytes of 33.
  celtest::Put16(colours, 1);
  colours.insert(colours.end(), {250, 20});
  colours.insert(colours.end(), 60, 33);
  return {
      {"header only", celtest::FlicHeaderBytes(3, 1, 128)},
      {"frame header cut short", [] {
         Bytes f = WithSecondFrame(celtest::RawFrame(16, kFrameMagic, 0, {}));
         f.resize(f.size() - 6);
         return f;
       }()},
      {"bad frame magic", WithSecondFrame(celtest::RawFrame(80, 0x1234, 0, body))},
      {"frame size past the file",
       WithSecondFrame(celtest::RawFrame(5000, kFrameMagic, 0, body))},
      {"frame size below 16",
       WithSecondFrame(celtest::RawFrame(8, kFrameMagic, 0, body))},
      {"body over 65535",
       WithSecondFrame(celtest::RawFrame(16 + 70000, kFrameMagic, 1,
                                         celtest::Chunk(kChunkCopy, Bytes(69994, 5))))},
      {"chunk size 0", WithSecondFrame(chunk_size_zero)},
      {"chunk past its frame", WithSecondFrame(chunk_past_frame)},
      {"lines past row 199", WithSecondFrame(LineDelta(190, 50, 0, 100))},
      {"packets past the end of a line",
       WithSecondFrame(LineDelta(0, 3, 250, 127))},
      {"byte runs cut short",
       WithSecondFrame(celtest::Frame({celtest::Chunk(kChunkByteRun, short_run)}))},
      {"colours past entry 255",
       WithSecondFrame(celtest::Frame({celtest::Chunk(kChunkColor, colours)}))},
      {"no frames counted",
       WithSecondFrame(celtest::RawFrame(16, kFrameMagic, 0, {}), 0)},
      {"far more frames counted than stored",
       WithSecondFrame(celtest::RawFrame(16, kFrameMagic, 0, {}), 65535)},
  };
}

// Each damaged file is played from disk and from memory; the second run merely repeats /r=2. Every
// run must end with status 0, no text, and the terminal restored.
TEST_F(CelView, DamagedFilesEndPlaybackQuietly) {
  for (const auto& c : DamageCases()) {
    celtest::WriteFile(dir.File("bad.fli"), c.file);
    for (const char* where : {"/d", "/r=2"}) {
      const auto r = Run({{"bad.fli", "/r=2", where}});
      EXPECT_EQ(r.exit_status, 0) << c.what << " " << where << "\n"
                                  << celtest::Describe(r);
      EXPECT_EQ(r.out, "") << c.what << " " << where;
      ExpectTerminalRestored();
    }
  }
}

}  // namespace

// ---- FLC files and the start-up palette ------------------------------------

namespace {

// What the display shows for a picture of 8-bit colours: the registers
// hold six bits.
uint32_t FlcShownCrc(const celtest::FlcImage& image) {
  // The 8-bit colours are rounded to six bits: 255 becomes 63, and 128 becomes (8064 + 127) / 255
  // = 32.
  Bytes registers(768);
  for (int i = 0; i < 768; ++i)
    registers[i] = static_cast<uint8_t>((image.palette[i] * 63 + 127) / 255);
  return celtest::ScreenCrc(image.pixels, registers);
}

std::vector<celtest::FlcImage> FlcImages(int width, int height, int count) {
  std::vector<celtest::FlcImage> images;
  for (int i = 0; i < count; ++i)
    images.push_back(celtest::FlcPattern(width, height, i));
  return images;
}

}  // namespace

// 40 ms a frame is 186 counts. The only modes set must be 0x13 and then 3.
TEST_F(CelView, PlaysAnFlcAtItsOwnSizeFromDiskAndFromMemory) {
  const auto images = FlcImages(640, 480, 5);
  celtest::WriteFile(dir.File("big.flc"), celtest::FlcFileOf(images, 40));
  std::vector<uint32_t> crcs;
  for (const auto& image : images) crcs.push_back(FlcShownCrc(image));
  // 40 ms is 186.4 clock counts.
  for (const char* where : {"/d", "/x"}) {
    const auto r = Run({{"big.flc", "/r=1", where}});
    EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
    EXPECT_EQ(r.out, "");
    std::vector<uint32_t> expected = crcs;
    // From disk a pass ends with the ring frame, back to frame 1.
    if (std::string(where) == "/d") expected.push_back(crcs[0]);
    EXPECT_EQ(Shown(), expected) << where;
    const auto gaps = Intervals();
    ASSERT_EQ(gaps.size(), expected.size() - 1) << where;
    // Gap 0 is skipped, since the first gap can be a count longer.
    for (size_t i = 1; i < gaps.size(); ++i) EXPECT_EQ(gaps[i], 186u) << where;
    EXPECT_EQ(celtest::Modes(trace), (std::vector<int>{0x13, 3})) << where;
  }
  // The display is the picture's size, in a screenshot too.
  Run({{"big.flc", "/r=1"}, {}, "waitcounts 300\nscreenshot shot.png\nwait 100000\n"});
  // The screenshot is taken after 300 counts, and the window is then kept open.
  celtest::PngImage shot;
  ASSERT_TRUE(celtest::ReadPng(dir.File("shot.png"), shot));
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  EXPECT_EQ(celtest::ReadFile(dir.File("trace.txt")).size() > 0, true);
  // The trace is read as raw text to find its "size 640 480" line.
  const std::string text(
      reinterpret_cast<const char*>(celtest::ReadFile(dir.File("trace.txt")).data()),
      celtest::ReadFile(dir.File("trace.txt")).size());
  EXPECT_NE(text.find("\nsize 640 480\n"), std::string::npos);
}

TEST_F(CelView, FlcSpeedIsInMillisecondsForSlashSTheKeysAndTheBurnIn) {
  const auto images = FlcImages(64, 40, 4);
  // Up takes 10 ms off: /s=100 is 466 counts a frame, then 90 ms is 419.
  const std::string script =
      "waitcounts 1500\nkey Up\nwaitcounts 1500\nkey Escape\nwait 100000\n";
  for (const char* answer : {"Y", "n"}) {
    // The file's own speed, 70000, is overridden by /s=100.
    celtest::WriteFile(dir.File("clip.flc"), celtest::FlcFileOf(images, 70000));
    const Bytes before = celtest::ReadFile(dir.File("clip.flc"));
    const auto r = Run({{"clip.flc", "/s=100", "/b"}, {}, script, answer});
    EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
    const auto gaps = Intervals();
    ASSERT_GE(gaps.size(), 5u) << ::testing::PrintToString(gaps);
    EXPECT_EQ(gaps[1], 466u);
    EXPECT_EQ(gaps[gaps.size() - 1], 419u);
    Bytes expected = before;
    // The whole 32-bit speed is written back: 90 ms.
    if (std::string(answer) == "Y") {
      expected[16] = 90;
      expected[17] = expected[18] = expected[19] = 0;
    }
    EXPECT_EQ(celtest::ReadFile(dir.File("clip.flc")), expected) << answer;
  }
  // Down stops at 1000 ms, as it stops an FLI at 100 jiffies.
  celtest::WriteFile(dir.File("slow.flc"), celtest::FlcFileOf(images, 5000));
  // The file asks for 5000 ms a frame; one Down brings it to the 1000 ms ceiling.
  Run({{"slow.flc", "/d"}, {},
       "waitcounts 100\nkey Down\nwaitcounts 20000\nkey Escape\nwait 100000\n"});
  const auto gaps = Intervals();
  ASSERT_GE(gaps.size(), 2u);
  EXPECT_EQ(gaps.back(), 4661u);  // 1000 ms
}

TEST_F(CelView, RefusesAnFlcLargerThanItCanShow) {
  // Both files are headers only. One is too large to show, so the run ends with status 3 and the
  // message names the limit. The other, built with one argument more, is refused as not a valid
  // FLC.
  celtest::WriteFile(dir.File("huge.flc"),
                     celtest::FlcHeaderOf(128, 0, 5000, 100, 10, 128, 128));
  celtest::WriteFile(dir.File("deep.flc"),
                     celtest::FlcHeaderOf(128, 0, 50, 100, 10, 128, 128, 16));
  auto r = Run({{"huge.flc"}});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.out, "\nERROR - 'huge.flc' is larger than 4096 x 4096\n");
  r = Run({{"deep.flc"}});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.out, "\nERROR - 'deep.flc' is not a valid .FLC file\n");
}

// A first frame that sets only colours 0-15 leaves the others as the mode
// switch loaded them: the start-up palette, not black.
TEST_F(CelView, FirstFrameSettingFewColoursShowsTheStartUpPaletteForTheRest) {
  // One colour packet: skip 0, then 16 entries set from the 48 components 0 to 47.
  Bytes colours;
  celtest::Put16(colours, 1);
  colours.push_back(0);
  colours.push_back(16);
  for (int i = 0; i < 48; ++i) colours.push_back(static_cast<uint8_t>(i));
  Bytes pixels(64000);
  // Pixel x of each row shows colour x % 64, so entries 16 to 63 come from the palette the mode
  // switch loaded.
  for (int i = 0; i < 64000; ++i) pixels[i] = static_cast<uint8_t>(i % 64);
  const Bytes frame = celtest::Frame(
      {celtest::Chunk(kChunkColor, colours), celtest::CopyChunk(pixels)});
  celtest::WriteFile(dir.File("few.fli"),
                     celtest::FlicFile({frame, celtest::Frame({})}, 1, 5));
  // The same as an FLC with 8-bit colours.
  celtest::FlcImage image;
  image.width = 320;
  image.height = 200;
  image.pixels = pixels;
  Bytes flc = celtest::FlcHeaderOf(0, 1, 320, 200, 10, 128, 0);
  Bytes colours8 = colours;
  // Bytes 0-3 of the chunk hold the packet count, the skip and the entry count, and are kept as
  // they are; only the components are widened to eight bits.
  for (size_t i = 4; i < colours8.size(); ++i) colours8[i] = flc_widen(colours8[i]);
  celtest::Append(flc, celtest::Frame({celtest::Chunk(4, colours8),
                                       celtest::Chunk(16, pixels)}));
  celtest::Append(flc, celtest::Frame({}));
  celtest::WriteFile(dir.File("few.flc"), flc);

  // With no final wait, the script runs out after the screenshot. That closes the window and ends
  // playback as Escape would.
  for (const char* name : {"few.fli", "few.flc"}) {
    for (const char* where : {"/d", "/x"}) {
      const auto r = Run({{name, where}, {},
                          "waitcounts 1000\nscreenshot shot.png\n"});
      EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
      celtest::PngImage shot;
      ASSERT_TRUE(celtest::ReadPng(dir.File("shot.png"), shot)) << name;
      ASSERT_EQ(shot.width, 320);
      // Pixel x shows colour x % 64.
      EXPECT_EQ(shot.At(5, 0), celtest::ShownColour(colours.data() + 4, 5))
          << name << where;
      // Entry 5 must show the file's colour, while entries 16, 40 and 63 must show
      // aa_default_colors.
      for (int index : {16, 40, 63})
        EXPECT_EQ(shot.At(index, 0),
                  celtest::ShownColour(aa_default_colors, index))
            << name << where << " entry " << index;
    }
  }
}
