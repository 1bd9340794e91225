// The input-script parser: what each line means and which lines it refuses.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/machine.h"
#include "platform/script.h"

namespace {

using pc::script::Command;
using pc::script::Op;

// key_code takes key names in any case ("enter", "f10"), a single character as its own code, and a
// decimal number with or without leading zeros ("07" gives 7). It refuses an empty name, a
// misspelt or unknown name, a negative number, a number as high as 512, and two characters that
// form no name.
TEST(ScriptKeys, NamesCharactersAndCodes) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"Enter", 13},    {"enter", 13},   {"Escape", 27},    {"Space", 32},
      {"Backspace", 8}, {"Tab", 9},      {"Up", 328},       {"Down", 336},
      {"Left", 331},    {"Right", 333},  {"Home", 327},     {"End", 335},
      {"PgUp", 329},    {"PgDn", 337},   {"Insert", 338},   {"Delete", 339},
      {"F1", 315},      {"f10", 324},    {"a", 'a'},        {"A", 'A'},
      {"5", '5'},       {"#", '#'},      {"27", 27},        {"339", 339},
      {"07", 7},
  };
  // ASSERT_TRUE ends the whole test at the first name without a code, so the dereference that
  // follows never reads an empty optional.
  for (const Case& c : cases) {
    auto code = pc::script::key_code(c.name);
    ASSERT_TRUE(code.has_value()) << c.name;
    EXPECT_EQ(*code, c.code) << c.name;
  }
  for (const char* bad : {"", "F11", "Enterr", "512", "-1", "ab"})
    EXPECT_FALSE(pc::script::key_code(bad).has_value()) << bad;
}

TEST(ScriptLines, ParsedCommands) {
  std::string error;
  // Each good line must leave error empty and give a command. When it does not, a default Command
  // comes back, so the field checks that follow report mismatches instead of reading an empty
  // optional.
  auto one = [&](const char* text) {
    auto cmd = pc::script::parse_line(text, 7, error);
    EXPECT_TRUE(error.empty()) << text << ": " << error;
    EXPECT_TRUE(cmd.has_value()) << text;
    return cmd.value_or(Command{});
  };

  // 319 and 199 are the largest coordinates taken: "move 320 0" and "move 0 200" are refused
  // further down.
  Command c = one("move 319 199");
  EXPECT_EQ(c.op, Op::Move);
  EXPECT_EQ(c.x, 319);
  EXPECT_EQ(c.y, 199);
  EXPECT_EQ(c.line, 7);

  // Button names become a mask: left is 1 and right is 2.
  EXPECT_EQ(one("press left").buttons, 1);
  EXPECT_EQ(one("release right").op, Op::Release);
  EXPECT_EQ(one("release right").buttons, 2);
  EXPECT_EQ(one("click right").op, Op::Click);

  c = one("key F5");
  EXPECT_EQ(c.op, Op::Key);
  EXPECT_EQ(c.keys, std::vector<int>{pc::kKeyF5});

  // The rest of the line, inner and trailing spaces kept, CR dropped.
  c = one("type hi  there \r");
  EXPECT_EQ(c.op, Op::Type);
  EXPECT_EQ(c.keys, (std::vector<int>{'h', 'i', ' ', ' ', 't', 'h', 'e', 'r',
                                      'e', ' '}));

  // wait counts in units of 256, so "wait 3" is 768 counts; waitcounts takes its number as it
  // stands.
  c = one("wait 3");
  EXPECT_EQ(c.op, Op::Wait);
  EXPECT_EQ(c.counts, 3u * 256);
  EXPECT_EQ(one("waitcounts 65").counts, 65u);
  EXPECT_EQ(one("wait 0").counts, 0u);

  // Unlike type, the file name loses the line's leading and trailing spaces but keeps its inner
  // ones.
  c = one("  screenshot out dir/a b.png  ");
  EXPECT_EQ(c.op, Op::Screenshot);
  EXPECT_EQ(c.file, "out dir/a b.png");
  c = one("screenshot-pointer p.png");
  EXPECT_EQ(c.op, Op::ScreenshotPointer);
  EXPECT_EQ(c.file, "p.png");

  EXPECT_EQ(one("close").op, Op::Close);
}

TEST(ScriptLines, BlankAndCommentLinesGiveNothing) {
  for (const char* text : {"", "   ", "\r", "# move 1 2", "   # note"}) {
    // The preset value lets the check below prove that parse_line clears the message, not merely
    // that it leaves it unwritten.
    std::string error = "stale";
    EXPECT_FALSE(pc::script::parse_line(text, 1, error).has_value()) << text;
    EXPECT_EQ(error, "") << text;
  }
}

TEST(ScriptLines, BadLinesAreRefusedWithTheirNumber) {
  // "Move 1 2" shows that command words are case-sensitive, though key names are not. "wait
  // 99999999999" is a number too large to hold.
  const char* bad[] = {
      "jump 1 2",        "move 320 0",     "move 0 200",   "move -1 5",
      "move 1",          "move 1 2 3",     "move x 2",     "press middle",
      "click",           "key",            "key F11",      "key a b",
      "type",            "wait",           "wait -1",      "wait 2x",
      "wait 99999999999", "waitcounts",    "screenshot",   "close now",
      "Move 1 2",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(pc::script::parse_line(text, 12, error).has_value()) << text;
    EXPECT_EQ(error.rfind("script line 12: ", 0), 0u) << text << " -> " << error;
  }
}

TEST(ScriptFile, ParsesInOrderAndReportsFirstBadLine) {
  std::vector<Command> commands;
  std::string error;
  ASSERT_TRUE(pc::script::parse("# demo\nmove 1 2\n\nkey Enter\nclose", commands,
                                error))
      << error;
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].op, Op::Move);
  EXPECT_EQ(commands[1].line, 4);
  EXPECT_EQ(commands[2].op, Op::Close);

  EXPECT_FALSE(pc::script::parse("move 1 2\nkey Enter\nfly\nbogus", commands,
                                 error));
  EXPECT_EQ(error, "script line 3: unknown command 'fly'");

  EXPECT_FALSE(pc::script::load_file("/nonexistent/script.txt", commands,
                                     error));
  EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

}  // namespace
