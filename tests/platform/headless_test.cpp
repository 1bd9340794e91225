// The headless machine: virtual time, scripted input, the trace of
// presented pictures and the script's ending.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/png_reader.h"

namespace {

class Headless : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::reset(); }
  void TearDown() override { pc::headless::reset(); }

  void script(const char* text) {
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
  }

  static std::string temp_path(const char* name) {
    return ::testing::TempDir() + "headless_" + std::to_string(getpid()) + "_" +
           name;
  }

  static std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

TEST_F(Headless, ClockReadsAdvanceByOneCount) {
  EXPECT_EQ(pc::fine_clock(), 0u);
  EXPECT_EQ(pc::fine_clock(), 1u);
  pc::headless::advance_clock(510);
  EXPECT_EQ(pc::tick_clock(), 2u);  // 512 / 256, and the read moves time too
  EXPECT_EQ(pc::fine_clock(), 513u);
  EXPECT_EQ(pc::headless::now(), 514u);
}

TEST_F(Headless, InputPollsAloneMoveTimeEveryThousand) {
  pc::set_video_mode(pc::kGraphicsMode);
  script("wait 1000");  // keeps the script from ending and closing
  for (int i = 0; i < 999; ++i) pc::key_waiting();
  EXPECT_EQ(pc::headless::now(), 0u);
  pc::raw_mouse();
  EXPECT_EQ(pc::headless::now(), 1u);
  // A clock read starts the count again.
  for (int i = 0; i < 500; ++i) pc::key_waiting();
  pc::fine_clock();
  for (int i = 0; i < 999; ++i) pc::key_waiting();
  EXPECT_EQ(pc::headless::now(), 2u);
  EXPECT_TRUE(pc::in_retrace());
  pc::wait_retrace();
  EXPECT_EQ(pc::headless::now(), 2u);
}

TEST_F(Headless, WaitDelaysTheNextLine) {
  pc::set_video_mode(pc::kGraphicsMode);
  script("wait 2\nkey a\nwaitcounts 10\nkey b\nwait 50");
  EXPECT_FALSE(pc::key_waiting());  // runs the wait at time 0
  pc::headless::advance_clock(511);
  EXPECT_FALSE(pc::key_waiting());
  pc::headless::advance_clock(1);
  ASSERT_TRUE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), 'a');
  // The read above ran the waitcounts at 512.
  pc::headless::advance_clock(9);
  EXPECT_FALSE(pc::key_waiting());
  pc::headless::advance_clock(1);
  EXPECT_TRUE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), 'b');
}

TEST_F(Headless, BlockingReadRunsTheScriptThenDeliversTheCloseKey) {
  pc::set_video_mode(pc::kGraphicsMode);
  pc::set_close_key(pc::kKeyF9);
  script("wait 3\ntype xy\nclose\nkey Enter");
  EXPECT_EQ(pc::read_key(), 'x');
  EXPECT_EQ(pc::headless::now(), 768u);
  EXPECT_EQ(pc::read_key(), 'y');
  EXPECT_EQ(pc::read_key(), pc::kKeyF9);  // the close line
  EXPECT_EQ(pc::read_key(), pc::kKeyEnter);
  // The script has run out: the window counts as closed, once as an event
  // and then for every read that would otherwise wait for ever.
  EXPECT_EQ(pc::read_key(), pc::kKeyF9);
  EXPECT_FALSE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), pc::kKeyF9);
  EXPECT_EQ(pc::read_key(), pc::kKeyF9);
  // A program that only polls is told again about once a second.
  const uint32_t start = pc::headless::now();
  while (!pc::key_waiting()) pc::fine_clock();
  EXPECT_EQ(pc::read_key(), pc::kKeyF9);
  EXPECT_GE(pc::headless::now() - start, 18u * 256 - 1);
  EXPECT_LE(pc::headless::now() - start, 18u * 256 + 1);
}

TEST_F(Headless, EmptyScriptClosesAtOnce) {
  pc::set_video_mode(pc::kGraphicsMode);
  ASSERT_TRUE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), pc::kKeyEscape);
  EXPECT_FALSE(pc::key_waiting());
}

TEST_F(Headless, AProgramThatNeverStopsAfterItsScriptIsEnded) {
  // A loop that ignores the close key ends once ten virtual minutes have
  // passed since the script ran out; before that it keeps running.
  EXPECT_EXIT(
      {
        pc::headless::reset();
        pc::set_video_mode(pc::kGraphicsMode);
        const uint32_t start = pc::headless::now();
        for (;;) {
          while (pc::key_waiting()) pc::read_key();
          if (pc::headless::now() - start < 599u * 4661) {
            pc::headless::advance_clock(4661);
          } else {
            pc::fine_clock();
          }
          if (pc::headless::now() - start > 601u * 4661) std::exit(0);
        }
      },
      ::testing::ExitedWithCode(71), "still running");
}

TEST_F(Headless, TrailingWaitKeepsTheWindowOpen) {
  pc::set_video_mode(pc::kGraphicsMode);
  script("wait 1");
  EXPECT_FALSE(pc::key_waiting());
  pc::headless::advance_clock(255);
  EXPECT_FALSE(pc::key_waiting());
  pc::headless::advance_clock(1);
  EXPECT_TRUE(pc::key_waiting());
}

TEST_F(Headless, MouseLinesAreEachSeenByAProgramThatReadsTheMouse) {
  pc::set_video_mode(pc::kGraphicsMode);
  ASSERT_TRUE(pc::mouse_present());
  script("move 10 20\npress left\nmove 30 40\nrelease left\nclick right\n"
         "click right\nkey z\nwait 9");
  struct Seen {
    int x, y, buttons;
  };
  const Seen expected[] = {
      {10, 20, 0}, {10, 20, 1}, {30, 40, 1}, {30, 40, 0},
      {30, 40, 2}, {30, 40, 0}, {30, 40, 2}, {30, 40, 0},
  };
  for (const Seen& e : expected) {
    EXPECT_FALSE(pc::key_waiting());  // a poll between reads changes nothing
    pc::RawMouse m = pc::raw_mouse();
    EXPECT_EQ(m.x, e.x);
    EXPECT_EQ(m.y, e.y);
    EXPECT_EQ(m.buttons, e.buttons);
  }
  EXPECT_TRUE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), 'z');
}

TEST_F(Headless, MouseHoldGivesWayToLoopsThatNeverReadTheMouse) {
  pc::set_video_mode(pc::kGraphicsMode);
  ASSERT_TRUE(pc::mouse_present());  // the program uses the mouse
  script("move 5 5\nkey q");
  EXPECT_FALSE(pc::key_waiting());
  for (int i = 0; i < 255; ++i) pc::fine_clock();
  EXPECT_FALSE(pc::key_waiting());
  pc::fine_clock();
  EXPECT_TRUE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), 'q');
  EXPECT_EQ(pc::read_key(), pc::kKeyEscape);  // that script has ended
  // A blocking read does not wait for the mouse either.
  script("click left\nkey r");
  EXPECT_EQ(pc::read_key(), 'r');
  EXPECT_EQ(pc::raw_mouse().buttons, 0);
}

TEST_F(Headless, WarpMovesThePointer) {
  pc::set_video_mode(pc::kGraphicsMode);
  script("wait 5");
  pc::warp_mouse(400, -3);  // clamped to the screen
  pc::RawMouse m = pc::raw_mouse();
  EXPECT_EQ(m.x, 319);
  EXPECT_EQ(m.y, 0);
}

TEST_F(Headless, TraceLogsModesAndChangedPicturesOnly) {
  const std::string path = temp_path("trace.txt");
  std::remove(path.c_str());
  pc::headless::set_trace(path);
  script("wait 100");
  ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
  pc::fine_clock();                // nothing drawn yet: no presentation
  pc::vram[0] = 5;
  pc::fine_clock();                // presents at 1
  pc::fine_clock();                // unchanged
  pc::set_dac(5, 63, 0, 0);
  pc::headless::advance_clock(40);
  pc::key_waiting();               // presents at 43
  pc::vram[64000 - 1] = 9;
  pc::set_video_mode(pc::kTextMode);  // presents at 43, then the mode
  pc::headless::set_trace("");

  // Expected CRCs: the pixels then the 768 register bytes, which the mode
  // switch loaded with the start-up palette.
  std::vector<uint8_t> picture(pc::kScreenBytes + 768, 0);
  std::copy_n(pc::startup_palette, 768, picture.begin() + pc::kScreenBytes);
  picture[0] = 5;
  const uint32_t first = pc::detail::crc32(picture);
  picture[pc::kScreenBytes + 15] = 63;
  picture[pc::kScreenBytes + 16] = 0;
  picture[pc::kScreenBytes + 17] = 0;
  const uint32_t second = pc::detail::crc32(picture);
  picture[pc::kScreenBytes - 1] = 9;
  const uint32_t third = pc::detail::crc32(picture);
  char expected[256];
  std::snprintf(expected, sizeof expected,
                "mode 19\npresent 1 %08x\npresent 43 %08x\npresent 43 "
                "%08x\nmode 3\n",
                first, second, third);
  EXPECT_EQ(slurp(path), expected);
  std::remove(path.c_str());
}

TEST_F(Headless, Crc32IsZlibs) {
  const std::string text = "123456789";
  EXPECT_EQ(pc::detail::crc32({reinterpret_cast<const uint8_t*>(text.data()),
                               text.size()}),
            0xCBF43926u);
}

TEST_F(Headless, ScreenshotLineWritesAPicture) {
  const std::string path = temp_path("shot.png");
  std::remove(path.c_str());
  pc::set_video_mode(pc::kGraphicsMode);
  script(("screenshot " + path).c_str());
  pc::key_waiting();
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::remove(path.c_str());
}

TEST_F(Headless, ModeSwitchLoadsTheStartUpPalette) {
  for (int i = 0; i < 256; ++i) pc::set_dac(i, 1, 2, 3);
  ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
  EXPECT_EQ(std::memcmp(pc::dac_table(), pc::startup_palette, 768), 0);
  pc::set_dac(40, 0, 0, 0);
  ASSERT_TRUE(pc::set_graphics_size(640, 480));
  EXPECT_EQ(std::memcmp(pc::dac_table(), pc::startup_palette, 768), 0);
}

TEST_F(Headless, GraphicsOfAnySizeIsTracedAndShotAtItsSize) {
  const std::string trace = temp_path("size_trace.txt");
  const std::string shot = temp_path("size_shot.png");
  std::remove(trace.c_str());
  pc::headless::set_trace(trace);
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {4097, 10}, {10, 4097}})
    EXPECT_FALSE(pc::set_graphics_size(w, h)) << w << " x " << h;
  EXPECT_EQ(pc::video_mode(), pc::kTextMode);

  ASSERT_TRUE(pc::set_graphics_size(640, 480));
  EXPECT_EQ(pc::video_mode(), pc::kGraphicsMode);
  EXPECT_EQ(pc::screen_width(), 640);
  EXPECT_EQ(pc::screen_height(), 480);
  EXPECT_NE(pc::screen_memory(), pc::vram);
  pc::screen_memory()[479 * 640 + 639] = 31;  // white, bottom right
  pc::fine_clock();
  script(("screenshot " + shot).c_str());
  pc::key_waiting();
  celtest::PngImage image;
  ASSERT_TRUE(celtest::ReadPng(shot, image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  EXPECT_EQ(image.At(639, 479), 0xFFFFFFu);
  EXPECT_EQ(image.At(0, 0), 0u);

  // Back to 320 x 200: mode 0x13's own memory again.
  ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
  EXPECT_EQ(pc::screen_memory(), pc::vram);
  pc::set_video_mode(pc::kTextMode);
  pc::headless::set_trace("");

  std::vector<uint8_t> picture(640 * 480 + 768, 0);
  std::copy_n(pc::startup_palette, 768, picture.begin() + 640 * 480);
  picture[479 * 640 + 639] = 31;
  char expected[256];
  std::snprintf(expected, sizeof expected,
                "mode 19\nsize 640 480\npresent 0 %08x\nmode 19\nmode 3\n",
                pc::detail::crc32(picture));
  EXPECT_EQ(slurp(trace), expected);
  std::remove(trace.c_str());
  std::remove(shot.c_str());
}

TEST_F(Headless, EnvironmentTakesAwayDisplayAndMouse) {
  // Read in a child, as a program would at start.
  struct Case {
    const char* variable;
    bool display, mouse;
  };
  const Case cases[] = {{"CEL_NO_DISPLAY", false, true},
                        {"CEL_NO_MOUSE", true, false},
                        {"CEL_UNRELATED", true, true}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          setenv(c.variable, "1", 1);
          pc::headless::reset();
          const bool display = pc::set_video_mode(pc::kGraphicsMode);
          const bool mode_kept = display || pc::video_mode() == pc::kTextMode;
          std::exit(display == c.display && pc::mouse_present() == c.mouse &&
                            mode_kept
                        ? 0
                        : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.variable;
  }
}

TEST_F(Headless, BadScriptEndsTheProgramWithStatus70) {
  const std::string path = temp_path("bad.txt");
  {
    std::ofstream out(path);
    out << "move 1 1\n\nexplode\n";
  }
  EXPECT_EXIT(pc::headless::load_script(path), ::testing::ExitedWithCode(70),
              "script line 3: unknown command 'explode'");
  EXPECT_EXIT(pc::headless::load_script(path + ".missing"),
              ::testing::ExitedWithCode(70), "cannot open");
  std::remove(path.c_str());
}

TEST_F(Headless, TextModeKeysComeFromStandardInputOneByteAKey) {
  // From a file every byte is a key, escape bytes included, and the end of
  // input is a key of its own that keeps coming.
  const std::string path = temp_path("stdin.txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << "y\x1b[A\r";
  }
  EXPECT_EXIT(
      {
        std::FILE* in = std::freopen(path.c_str(), "rb", stdin);
        pc::headless::reset();
        bool ok = in != nullptr;
        for (int want : {int{'y'}, 27, int{'['}, int{'A'}, 13, 0, 0}) {
          ok = ok && pc::key_waiting();
          ok = ok && pc::read_key() == want;
        }
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
}

}  // namespace

namespace {

std::vector<int> ended_by;
void NoteEnd(int signal) { ended_by.push_back(signal); }

// SIGTERM and SIGHUP wait for the program's next poll of the keyboard or
// the mouse, and are told again at every poll while the handler returns.
TEST_F(Headless, SignalsToEndWaitForTheNextPoll) {
  ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    ended_by.clear();
    pc::set_termination_handler(NoteEnd);
    std::raise(sig);
    pc::fine_clock();  // the clock is no poll of input
    EXPECT_TRUE(ended_by.empty());
    pc::key_waiting();
    EXPECT_EQ(ended_by, std::vector<int>{sig});
    pc::raw_mouse();
    EXPECT_EQ(ended_by, (std::vector<int>{sig, sig}));
    // A handler set anew starts with nothing pending.
    pc::set_termination_handler(NoteEnd);
    pc::key_waiting();
    EXPECT_EQ(ended_by.size(), 2u);
  }
  pc::set_termination_handler(nullptr);
}

}  // namespace
