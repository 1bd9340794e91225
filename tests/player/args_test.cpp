// The command line: every rule of the options and the file name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/globals.h"

namespace {

using celview::filename;

struct ArgsCase {
  std::vector<std::string> args;
  bool ok;
  std::string file = "";
  int32_t loops = -1;
  int16_t speed = -1;
  int16_t memory = celview::kMemAuto;
};

class ParseArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ParseArgsTest, ReadsOptions) {
  const ArgsCase& c = GetParam();
  std::vector<const char*> argv;
  for (const auto& arg : c.args) argv.push_back(arg.c_str());
  celview::ResetArgs();
  ASSERT_EQ(celview::ParseArgs(argv), c.ok ? 1 : 0);
  if (!c.ok) return;
  EXPECT_EQ(std::string(filename), c.file);
  EXPECT_EQ(celview::loop_count, c.loops);
  EXPECT_EQ(celview::playback_speed, c.speed);
  EXPECT_EQ(celview::mem_mode, c.memory);
}

const std::string kLongest(127, 'n');

INSTANTIATE_TEST_SUITE_P(
    Table, ParseArgsTest,
    ::testing::Values(
        ArgsCase{{"a.fli"}, true, "a.fli"},
        ArgsCase{{}, true},
        ArgsCase{{"a.fli", "b.fli"}, false},
        ArgsCase{{"a.fli", "/q"}, false},
        ArgsCase{{"a.fli", "/"}, false},
        // Loops: 5 characters at most, after "=" or the letter.
        ArgsCase{{"/r=123456", "a.fli"}, true, "a.fli", 12345},
        ArgsCase{{"/R7"}, true, "", 7},
        ArgsCase{{"/r=+8"}, true, "", 8},
        ArgsCase{{"/r=12x4"}, true, "", 12},
        ArgsCase{{"/r=0"}, false},
        ArgsCase{{"/r=-2"}, false},
        ArgsCase{{"/r=abc"}, false},
        ArgsCase{{"/r="}, false},
        ArgsCase{{"/r"}, false},
        // Speed: 3 characters at most; non-digits read as 0.
        ArgsCase{{"/s=1234"}, true, "", -1, 123},
        ArgsCase{{"/s=abc"}, true, "", -1, 0},
        ArgsCase{{"/S9"}, true, "", -1, 9},
        ArgsCase{{"/s=-0"}, true, "", -1, 0},
        ArgsCase{{"/s=-1"}, false},
        ArgsCase{{"/s="}, true, "", -1, 0},
        ArgsCase{{"/s"}, false},
        // The last of /d /e /x wins; letters after the first are ignored.
        ArgsCase{{"/X", "/e"}, true, "", -1, -1, celview::kMemExpanded},
        ArgsCase{{"/e", "/D"}, true, "", -1, -1, celview::kMemDisk},
        ArgsCase{{"/d", "/xms"}, true, "", -1, -1, celview::kMemExtended},
        // A path with a directory is a name, though it starts like an option.
        ArgsCase{{"/r=2", "/tmp/clip.fli"}, true, "/tmp/clip.fli", 2},
        ArgsCase{{"/tmp/a.fli", "/tmp/b.fli"}, false},
        ArgsCase{{"/x.fli"}, true, "", -1, -1, celview::kMemExtended},
        // The name buffer holds 127 characters.
        ArgsCase{{kLongest}, true, kLongest},
        ArgsCase{{kLongest + "x"}, false}));

TEST(ParseArgs, SwitchesAndStopAtFirstError) {
  celview::ResetArgs();
  const char* argv[] = {"/n", "/Bx", "/?", "clip.fli"};
  ASSERT_EQ(celview::ParseArgs(argv), 1);
  EXPECT_EQ(celview::notify, 1);
  EXPECT_EQ(celview::burnin, 1);
  EXPECT_EQ(celview::show_help, 1);

  celview::ResetArgs();
  const char* bad[] = {"/z", "/n"};
  EXPECT_EQ(celview::ParseArgs(bad), 0);
  EXPECT_EQ(celview::notify, 0);
}

}  // namespace
