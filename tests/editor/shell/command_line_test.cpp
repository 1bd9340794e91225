// celwright's command line: --help, --version, a wrong line, and a file
// opened at start-up as LOAD opens one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/flic_builder.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/screen_checks.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One row of the table: the arguments, the exit status, the start of standard output and a piece
// of standard error.
struct LineCase {
  std::vector<std::string> args;
  int status;
  std::string out_start;  // what standard output starts with
  std::string err;        // a line standard error holds ("" : it is empty)
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

// Each line must be answered and the process must exit before the editor starts up.
TEST_P(CommandLine, AnswersWithoutStarting) {
  const LineCase& c = GetParam();
  celtest::TempDir dir;
  celtest::RunOptions options =
      celtest::HeadlessRun(CELWRIGHT_PATH, dir.path, dir.File("none.txt"));
  options.args = c.args;
  // The trace is pointed into the temporary directory, so the check below can see that nothing was
  // written.
  options.env.emplace_back("CEL_TRACE", dir.File("trace.txt"));
  const celtest::RunResult r = celtest::RunProgram(options);
  EXPECT_EQ(r.exit_status, c.status) << celtest::Describe(r);
  // Only a prefix is compared, so text after the usage lines is not checked.
  EXPECT_EQ(r.out.substr(0, c.out_start.size()), c.out_start) << r.out;
  // An empty `err` means standard error must be empty; otherwise `err` must appear somewhere in
  // it.
  if (c.err.empty())
    EXPECT_EQ(r.err, "");
  else
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  // No display mode was set, no work directory made.
  EXPECT_FALSE(fs::exists(dir.File("trace.txt")));
  EXPECT_TRUE(celtest::WorkDirectories(dir.path).empty());
}

// The hint that ends the message for an unknown long option.
const std::string kTry = "Try 'celwright --help' for more information.\n";

// "--version" wins even after a file operand. After "--", "--help" is taken as a file, so "x" is
// an extra operand.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLine,
    ::testing::Values(
        LineCase{{"--help"}, 0, "Usage: celwright [FILE]\n  or:  celwright --help | --version\n", ""},
        LineCase{{"--version"}, 0, "celwright " CEL_VERSION "\n", ""},
        LineCase{{"walk.fli", "--version"}, 0, "celwright " CEL_VERSION "\n", ""},
        LineCase{{"--frames"}, 1, "", "celwright: unrecognized option '--frames'\nUsage: celwright [FILE]\n" + kTry},
        LineCase{{"-x"}, 1, "", "celwright: invalid option -- 'x'\n"},
        LineCase{{"a.fli", "b.fli"}, 1, "", "celwright: extra operand 'b.fli'\n"},
        LineCase{{"--", "--help", "x"}, 1, "", "extra operand 'x'"}));

// An answer that cannot be written is not a success.
TEST(CommandLineAnswers, ThatCannotBeWrittenFail) {
  celtest::TempDir dir;
  for (const std::string option : {"--help", "--version"}) {
    celtest::RunOptions options =
        celtest::HeadlessRun(CELWRIGHT_PATH, dir.path, dir.File("none.txt"));
    options.args = {option};
    // Every write to /dev/full fails with ENOSPC, so the answer can never reach standard output.
    options.stdout_path = "/dev/full";
    const celtest::RunResult r = celtest::RunProgram(options);
    EXPECT_EQ(r.exit_status, 1) << option << celtest::Describe(r);
    EXPECT_EQ(r.err, "celwright: write error: No space left on device\n") << option;
  }
}

// Writes the input script into the temporary directory and runs the headless editor on it with a
// 60-second limit. Shot reads a screenshot back and records a failure if it cannot.
class OpenAtStart : public ::testing::Test {
 protected:
  celtest::RunResult Run(std::vector<std::string> args, const std::string& script) {
    celtest::WriteText(dir_.File("script.txt"), script);
    celtest::RunOptions options =
        celtest::HeadlessRun(CELWRIGHT_PATH, dir_.path, dir_.File("script.txt"));
    options.args = std::move(args);
    options.timeout_seconds = 60;
    return celtest::RunProgram(options);
  }
  celtest::PngImage Shot(const std::string& name) {
    celtest::PngImage image;
    // On failure the returned image is empty, so the comparisons that follow fail as well.
    EXPECT_TRUE(celtest::ReadPng(dir_.File(name), image)) << name;
    return image;
  }
  celtest::TempDir dir_;
};

// Answers the start-up message, waits, then takes a screenshot.
const std::string kStartThenShot =
    "waitcounts 50\nkey Enter\nwaitcounts 50\nscreenshot shot.png\n";

// The three pictures are overlapping bands of 9000 pixels starting at 0, 5000 and 10000, each in
// its own colour and with its own palette, so consecutive frames differ.
TEST_F(OpenAtStart, AFileNamedRelativeToTheStartDirectoryIsLoadedAndStepsAsLoaded) {
  std::vector<celtest::Picture> pictures(3);
  for (int i = 0; i < 3; ++i) {
    pictures[i].pixels.assign(64000, 0);
    for (int p = i * 5000; p < i * 5000 + 9000; ++p) pictures[i].pixels[p] = 40 + i;
    pictures[i].palette.assign(768, 0);
    for (int k = 0; k < 768; ++k) pictures[i].palette[k] = (k * 7 + i) % 64;
  }
  fs::create_directory(dir_.File("flics"));
  const Bytes flic = celtest::FlicOfPictures(pictures, 5);
  // The name has a space and capitals and is given relative to the start directory.
  celtest::WriteFile(dir_.File("flics/Walk Cycle.FLI"), flic);

  const auto r = Run({"flics/Walk Cycle.FLI"},
                     kStartThenShot + "key Right\nwaitcounts 50\nscreenshot next.png\nkey F9\n");
  ASSERT_EQ(r.exit_status, 0) << celtest::Describe(r);
  // The expected RGB frames come from decoding the same bytes; "key Right" must show the second
  // one.
  const std::vector<Bytes> shown = celtest::DecodedRgbPictures(flic);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(Shot("shot.png").rgb, shown[0]);
  EXPECT_EQ(Shot("next.png").rgb, shown[1]);
  // LOAD works on a copy: the file is as it was.
  EXPECT_EQ(celtest::ReadFile(dir_.File("flics/Walk Cycle.FLI")), flic);
}

TEST_F(OpenAtStart, AFileThatCannotBeLoadedGivesLoadsMessageAndAnEmptyEditor) {
  celtest::WriteText(dir_.File("junk.fli"), std::string(400, 'j'));
  fs::create_directory(dir_.File("folder.fli"));
  // A pipe nobody writes to would hold the editor for ever at its opening.
  ASSERT_EQ(::mkfifo(dir_.File("pipe.fli").c_str(), 0600), 0);
  const struct {
    std::string file, line1, line2;
  } cases[] = {
      {"missing.fli", "missing.fli", "DOES NOT EXIST"},
      {"junk.fli", "ERROR OPENING", "junk.fli"},
      {"folder.fli", "ERROR ACCESSING", "folder.fli"},
      {"pipe.fli", "ERROR ACCESSING", "pipe.fli"},
  };
  for (const auto& c : cases) {
    // The extra Enter answers the LOAD message before the script goes on.
    const auto r = Run({c.file}, kStartThenShot + "key Enter\nwaitcounts 20\nkey F9\n");
    EXPECT_EQ(r.exit_status, 0) << c.file << "\n" << celtest::Describe(r);
    EXPECT_TRUE(celtest::ShowsMessage(Shot("shot.png"), c.line1, c.line2)) << c.file;
  }
}

}  // namespace
