// celwright itself on the headless machine, driven by input scripts in a
// directory of its own: start-up, the exit question, F9, and the start-up
// stops with their messages and statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/panels/colors.h"
#include "editor/panels/fonts.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/message_shot.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/trace.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Every file the editor makes in its directory while it runs.
const std::vector<std::string> kRunFiles = {
    "anim.taf",     "bckgrd.bbb",   "imgfile.001", "objfile.001",
    "hldfile.001",  "scrfile.001",  "chopfile.001", "pathfile.001",
    "listfile.001", "orgobj.001",   "orgobj.002"};

// The message panel's place.
constexpr int kMsgX = 95, kMsgY = 75, kMsgWidth = 131;
// Palette index the FLIC panel's face is expected in; the F4 test compares three rows of column
// 215 against it through Shown.
constexpr int kFaceColour = 253;

// Seen through the built-in palette.
uint32_t Shown(int index) {
  // Turns a palette index into the colour a screenshot holds for it, so expectations compare
  // directly with PNG pixels.
  return celtest::ShownColour(aa_default_colors, index);
}

// Each test gets a fresh temporary directory that serves as the editor's directory, so the script,
// trace, screenshots and work files of one run never meet those of another.
class ShellScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array rather than
    // a string literal; on failure it returns null and the assertion ends SetUp.
    char dir_template[] = "/tmp/cel_scenario_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
  }
  void TearDown() override {
    // Gives the owner full rights back first, so remove_all can enter and delete everything even
    // if the directory's permissions were narrowed.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  // Writes the script into the test directory, points CEL_TRACE at trace.txt there, then appends
  // the caller's variables after it. The run is capped at 60 seconds, and read_only asks the
  // helper to mount the directory read-only.
  celtest::RunResult Run(const std::string& script,
                         std::vector<std::pair<std::string, std::string>> env =
                             {},
                         const std::string& program = CELWRIGHT_PATH,
                         bool read_only = false) {
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before the program starts.
    std::ofstream(dir_ / "script.txt") << script;
    celtest::RunOptions options = celtest::HeadlessRun(
        program, dir_.string(), (dir_ / "script.txt").string());
    options.env.emplace_back("CEL_TRACE", (dir_ / "trace.txt").string());
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.timeout_seconds = 60;
    if (read_only) options.read_only_dir = dir_.string();
    return celtest::RunProgram(options);
  }

  // A missing or unreadable screenshot is a non-fatal failure naming the file; the image is still
  // returned for the checks to reject.
  celtest::PngImage Shot(const std::string& name) {
    celtest::PngImage image;
    EXPECT_TRUE(celtest::ReadPng((dir_ / name).string(), image)) << name;
    return image;
  }

  // Keeps kRunFiles' order, so a run that leaves every file compares equal to kRunFiles itself.
  std::vector<std::string> RunFilesLeft() const {
    std::vector<std::string> left;
    for (const std::string& name : kRunFiles)
      if (fs::exists(dir_ / name)) left.push_back(name);
    return left;
  }

  // The video modes the traced run set, in order. A run that opened the display and gave it back
  // leaves {0x13, 3}.
  std::vector<int> Modes() const {
    return celtest::Modes(celtest::ReadTrace((dir_ / "trace.txt").string()));
  }

  // The editor ended before the script's last screenshot, silently, with
  // every work file removed and the display given back to the terminal.
  void ExpectEndedAtOnce(const celtest::RunResult& result) const {
    // In this void helper a failed ASSERT returns at once and skips the remaining checks.
    ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
    EXPECT_EQ(result.out, "");
    // never.png is the screenshot the script asks for after the exit command; its absence shows
    // the editor stopped before reaching it.
    EXPECT_FALSE(fs::exists(dir_ / "never.png"));
    EXPECT_EQ(RunFilesLeft(), std::vector<std::string>{});
    EXPECT_EQ(Modes(), (std::vector<int>{0x13, 3}));
  }

  fs::path dir_;
};

using celtest::ShowsMessage;

// The title picture as the editor shows it: imgs2.fil decoded here, seen
// through the built-in palette.
std::vector<uint8_t> TitlePicture() {
  // Reads the copy of imgs2.fil that lies beside the built program.
  std::ifstream in(fs::path(CELWRIGHT_PATH).parent_path() / "imgs2.fil",
                   std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), {});
  Bytes pixels;
  // Pixel data starts after 128 bytes. A byte of 0xC0 or more is a run: its low six bits give the
  // count and the next byte the value. For example, C3 07 gives three pixels of 7, while 05 is one
  // pixel of 5.
  size_t at = 128;
  // Stops at 64000 pixels, one 320 by 200 screen, or at the end of the file.
  while (pixels.size() < 64000 && at < file.size()) {
    const uint8_t b = file[at++];
    // A run byte that is the file's last byte fails the bound check and is taken as a plain pixel.
    if (b >= 0xC0 && at < file.size())
      pixels.insert(pixels.end(), b & 0x3F, file[at++]);
    else
      pixels.push_back(b);
  }
  // Trims a last run that overshoots 64000 pixels and pads a short file with index 0.
  pixels.resize(64000);
  return pixels;
}

// The width check comes first, so a screenshot that failed to load never counts as black.
bool AllBlack(const celtest::PngImage& image) {
  return image.width == 320 &&
         std::all_of(image.rgb.begin(), image.rgb.end(),
                     [](uint8_t c) { return c == 0; });
}

TEST_F(ShellScenario, StartsWithTheTitleAndItsVersionAndEnterDismissesIt) {
  const auto result = Run(
      "waitcounts 50\n"
      "screenshot start.png\n"
      "key Enter\n"
      "waitcounts 50\n"
      "screenshot after.png\n"
      "key F9\n");
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_EQ(result.out, "");

  const auto start = Shot("start.png");
  EXPECT_TRUE(ShowsMessage(start, "CELWRIGHT V1.2c", ""));
  // Outside the panel the title picture shows.
  const Bytes title = TitlePicture();
  // Compares every pixel outside the 131 by 51 message panel at (95, 75) with the decoded title.
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool in_panel = x >= kMsgX && x < kMsgX + kMsgWidth &&
                            y >= kMsgY && y < kMsgY + 51;
      if (!in_panel && start.At(x, y) != Shown(title[y * 320 + x])) ++differing;
    }
  EXPECT_EQ(differing, 0);
  // Rules out a vacuous pass. If the title decoded to zeros and the screen were black, the
  // comparison above would find no differences.
  EXPECT_FALSE(AllBlack(start));

  // Enter answers the message; the resets leave an empty canvas.
  EXPECT_TRUE(AllBlack(Shot("after.png")));
}

// The click at (189, 111) is where the CANCEL answer of the exit question is expected.
TEST_F(ShellScenario, EscapeAsksAndCancelLeavesEverythingAsItWas) {
  const auto result = Run(
      "key Enter\n"
      "waitcounts 50\n"
      "screenshot before.png\n"
      "key Escape\n"
      "waitcounts 50\n"
      "screenshot question.png\n"
      "move 189 111\n"
      "click left\n"
      "waitcounts 50\n"
      "screenshot after.png\n"
      "key F9\n");
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_TRUE(ShowsMessage(Shot("question.png"), "EXIT", "CELWRIGHT ?"));
  // Still running after CANCEL, the screen as it was.
  EXPECT_EQ(Shot("after.png").rgb, Shot("before.png").rgb);
  EXPECT_EQ(RunFilesLeft(), std::vector<std::string>{});
}

// Enter answers the exit question with OK.
TEST_F(ShellScenario, EscapeAnsweredOkEndsAndRemovesEveryWorkFile) {
  const auto result = Run(
      "key Enter\n"
      "waitcounts 50\n"
      "key Escape\n"
      "waitcounts 50\n"
      "key Enter\n"
      "waitcounts 50\n"
      "screenshot never.png\n");
  ExpectEndedAtOnce(result);
}

// Enter here answers the unsaved-flic question and ends the run.
TEST_F(ShellScenario, AChangedFlicAsksWhetherToLeaveUnsaved) {
  // F5 shoots the empty scratch frame: the flic has changed.
  const auto result = Run(
      "key Enter\n"
      "waitcounts 50\n"
      "key F5\n"
      "waitcounts 50\n"
      "key Escape\n"
      "waitcounts 50\n"
      "screenshot question.png\n"
      "key Enter\n");
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_TRUE(ShowsMessage(Shot("question.png"), "FLIC HAS NOT", "BEEN SAVED !"));
  EXPECT_EQ(RunFilesLeft(), std::vector<std::string>{});
}

// close is the script's window-close event; it must raise the same question as Escape.
TEST_F(ShellScenario, ClosingTheWindowAsksTheExitQuestion) {
  const auto result = Run(
      "key Enter\n"
      "waitcounts 50\n"
      "close\n"
      "waitcounts 50\n"
      "screenshot question.png\n"
      "key Enter\n");
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_TRUE(ShowsMessage(Shot("question.png"), "EXIT", "CELWRIGHT ?"));
}

TEST_F(ShellScenario, F9EndsAtOnceWithoutAQuestion) {
  const auto result = Run(
      "key Enter\n"
      "waitcounts 50\n"
      "key F9\n"
      "waitcounts 50\n"
      "screenshot never.png\n");
  ExpectEndedAtOnce(result);
}

// Escape twice backs out of the FLIC and main panels before F9 ends the run.
TEST_F(ShellScenario, F4AndTheFlicButtonReachThePlaybackAndTheFlicPanel) {
  // F4 on an empty animation: playback has nothing to show. Then the main
  // panel's FLIC button (panel at 252, 0; button at 9, 94) opens the FLIC
  // panel at (210, 97), whose face shows left of the main panel.
  const auto result = Run(
      "key Enter\n"
      "waitcounts 50\n"
      "key F4\n"
      "waitcounts 50\n"
      "screenshot play.png\n"
      "key Enter\n"
      "waitcounts 50\n"
      "screenshot canvas.png\n"
      "key F1\n"
      "waitcounts 50\n"
      "move 281 99\n"
      "click left\n"
      "waitcounts 50\n"
      "screenshot flic.png\n"
      "key Escape\n"
      "waitcounts 50\n"
      "key Escape\n"
      "waitcounts 50\n"
      "key F9\n");
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_TRUE(ShowsMessage(Shot("play.png"), "ANIMATION", "CONTAINS NO FRAMES"));
  EXPECT_TRUE(AllBlack(Shot("canvas.png")));
  const auto flic = Shot("flic.png");
  // Column 215 at rows 100, 150 and 190 lies inside the FLIC panel but left of the main panel.
  for (int y : {100, 150, 190}) EXPECT_EQ(flic.At(215, y), Shown(kFaceColour)) << y;
}

// The right click after picking TEXT closes the tool panel before the canvas click.
TEST_F(ShellScenario, TheTextToolTypesAtThePointerAndNotPastTheEdge) {
  // TEXT on the tool panel (F6), a click on the canvas, two letters; then
  // the pen at the right edge, where a letter no longer fits.
  const auto result = Run(
      "key Enter\n"
      "waitcounts 50\n"
      "key F6\n"
      "waitcounts 50\n"
      "move 264 74\n"
      "click left\n"
      "waitcounts 50\n"
      "click right\n"
      "waitcounts 50\n"
      "move 100 100\n"
      "click left\n"
      "waitcounts 50\n"
      "type AB\n"
      "waitcounts 50\n"
      "screenshot typed.png\n"
      "move 319 50\n"
      "click left\n"
      "waitcounts 50\n"
      "type W\n"
      "waitcounts 50\n"
      "screenshot edge.png\n"
      "key F9\n");
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);

  // Rebuilds the expected screen in this process on a reset headless machine. It draws the same
  // letters with textout in the same colour, then compares every pixel.
  pc::headless::reset();
  std::memset(pc::vram, 0, pc::kScreenBytes);
  // The pointer is at y 100 and the letters are placed at y 95. The second letter starts 7 pixels
  // to the right, at 107.
  textout(100, 95, 'A', 60);  // the bottom row of the cell on the pointer
  textout(107, 95, 'B', 60);
  // Walks the screen in memory order, taking pixel i as (i % 320, i / 320), and reports the first
  // pixel that differs.
  auto same = [](const celtest::PngImage& image) -> ::testing::AssertionResult {
    if (image.width != 320) return ::testing::AssertionFailure() << "no shot";
    for (int i = 0; i < pc::kScreenBytes; ++i)
      if (image.At(i % 320, i / 320) != Shown(pc::vram[i]))
        return ::testing::AssertionFailure()
               << "(" << i % 320 << ", " << i / 320 << ") differs";
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(same(Shot("typed.png")));
  // At the edge only the cursor line shows: columns 314-319 of row 50.
  std::memset(pc::vram + 50 * 320 + 314, 60, 6);
  EXPECT_TRUE(same(Shot("edge.png")));
}

// A one-byte cwr.cfg must bring the message on stderr while the run still ends with status 0.
TEST_F(ShellScenario, AShortConfigFileIsReportedAndTheCheckIsOff) {
  std::ofstream(dir_ / "cwr.cfg", std::ios::binary) << '\1';
  const auto result = Run("key Enter\nwaitcounts 50\nkey F9\n");
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_EQ(result.err, "ERROR ACCESSING CONFIG FILE\n");
  // The file keeps its single byte, so the editor does not rewrite it.
  EXPECT_EQ(fs::file_size(dir_ / "cwr.cfg"), 1u);
}

// Each case is a different reason for start-up to stop, with the exit status and standard output
// expected for it.
TEST_F(ShellScenario, StartUpStopsWithItsMessageAndStatus) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    const char* blocking_dir;  // a directory where a work file goes
    std::string out;
    int status;
    bool display_opened;
    bool files_left;  // the stop comes after the work files were made
  };
  const std::vector<Case> cases = {
      {"no mouse", {{"CEL_NO_MOUSE", "1"}}, nullptr,
       "Error - Mouse disconnected, not installed, or unsupported.\n", 4,
       true, true},
      {"work file in the way", {}, "imgfile.001",
       "ERROR - cannot open disk buffer\n", 1, true, false},
      {"last work file in the way", {}, "orgobj.002",
       "ERROR - cannot open disk buffer\n", 1, true, false},
      {"background file in the way", {}, "bckgrd.bbb",
       "ERROR - cannot open disk buffer\n", 1, true, false},
      {"working flic in the way", {}, "anim.taf",
       "Error - cannot open output file\n", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilding the directory per case keeps the work files, trace and blocking directory of one
    // case from affecting the next.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    // A directory under a work file's name keeps the editor from creating that file.
    if (c.blocking_dir != nullptr) fs::create_directory(dir_ / c.blocking_dir);
    const auto result = Run("key Enter\nwaitcounts 50\nkey F9\n", c.env);
    EXPECT_EQ(result.exit_status, c.status) << celtest::Describe(result);
    EXPECT_EQ(result.out, c.out);
    // Every listed case opens the display, so every case expects the display to be opened and
    // given back.
    const std::vector<int> modes =
        c.display_opened ? std::vector<int>{0x13, 3} : std::vector<int>{};
    EXPECT_EQ(Modes(), modes);
    // Only the no-mouse stop comes after the work files exist; it leaves all of them behind, in
    // kRunFiles' order.
    if (c.files_left) {
      EXPECT_EQ(RunFilesLeft(), kRunFiles);
    }
  }
}

TEST_F(ShellScenario, WithoutADisplayTheGraphicsLibraryCannotOpen) {
  // With CEL_NO_DISPLAY the script never runs, and start-up itself must fail.
  const auto result = Run("key F9\n", {{"CEL_NO_DISPLAY", "1"}});
  EXPECT_EQ(result.exit_status, 1) << celtest::Describe(result);
  // rfind with position 0 only matches at the start, so this checks a prefix; the reason text
  // after it is not fixed.
  EXPECT_EQ(result.out.rfind("Graphics error : ", 0), 0u) << result.out;
  EXPECT_EQ(result.out.back(), '\n');
  EXPECT_EQ(RunFilesLeft(), std::vector<std::string>{});
}

// A directory mounted read-only refuses even root.
TEST_F(ShellScenario, AReadOnlyDirectoryCannotHoldTheWorkFiles) {
  // The editor starts from the read-only directory; the remaining checks need a mount that really
  // was made.
  const auto result = Run("key F9\n", {}, CELWRIGHT_PATH, /*read_only=*/true);
  // kNoReadOnlyMount is the status the helper reports when it cannot make the mount; the test
  // stops there rather than passing on a writable directory.
  ASSERT_NE(result.exit_status, celtest::kNoReadOnlyMount)
      << "no read-only mount could be made here";
  EXPECT_EQ(result.exit_status, 1) << celtest::Describe(result);
  EXPECT_EQ(result.out, "ERROR - cannot open disk buffer\n");
  EXPECT_EQ(RunFilesLeft(), std::vector<std::string>{});
}

// The interface pictures are looked for in the current directory, then
// beside the program: a copy of the program alone has neither.
class InterfacePictures : public ShellScenario {
 protected:
  // An installed imgs1.fil in either shared location could be found by the copied program, which
  // would defeat these tests, so they are skipped.
  void SetUp() override {
    ShellScenario::SetUp();
    for (const char* installed : {"/usr/local/share/celwright/imgs1.fil",
                                  "/usr/share/celwright/imgs1.fil"})
      if (fs::exists(installed)) GTEST_SKIP() << installed << " is installed";
    char bin_template[] = "/tmp/cel_bin_XXXXXX";
    ASSERT_NE(mkdtemp(bin_template), nullptr);
    bin_ = bin_template;
    // The program is copied alone into a fresh directory, so nothing sits beside it unless a test
    // puts it there.
    fs::copy_file(CELWRIGHT_PATH, bin_ / "celwright");
  }
  void TearDown() override {
    fs::remove_all(bin_);
    ShellScenario::TearDown();
  }
  // Path of a file beside the built program, where the interface pictures are copied from.
  fs::path Built(const char* name) const {
    return fs::path(CELWRIGHT_PATH).parent_path() / name;
  }
  fs::path bin_;
};

TEST_F(InterfacePictures, WithoutThePaletteGridPictureStartUpStops) {
  // Only imgs2.fil goes beside the copy, so imgs1.fil is found in neither place.
  fs::copy_file(Built("imgs2.fil"), bin_ / "imgs2.fil");
  const auto result = Run("key Enter\nkey F9\n", {}, (bin_ / "celwright").string());
  EXPECT_EQ(result.exit_status, 1) << celtest::Describe(result);
  EXPECT_EQ(result.out, "ERROR - Required file(s) missing\n");
  // The stop comes after the display was opened, and the display is still given back.
  EXPECT_EQ(Modes(), (std::vector<int>{0x13, 3}));
}

TEST_F(InterfacePictures, WithoutTheTitlePictureTheEditorStartsOnBlack) {
  // In the current directory this time.
  fs::copy_file(Built("imgs1.fil"), dir_ / "imgs1.fil");
  const auto result = Run("waitcounts 50\nscreenshot start.png\nkey Enter\nkey F9\n", {},
                          (bin_ / "celwright").string());
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  const auto start = Shot("start.png");
  EXPECT_TRUE(ShowsMessage(start, "CELWRIGHT V1.2c", ""));
  // Two samples well outside the message panel show black where the title would be.
  EXPECT_EQ(start.At(10, 10), 0u);
  EXPECT_EQ(start.At(300, 190), 0u);
}

}  // namespace
