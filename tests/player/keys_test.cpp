// Run-time keys and the counting of passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/machine.h"
#include "player/globals.h"

namespace {

// Each case makes one call to ProcessKey after the keys are queued, with the header speed checked
// before and after.
struct KeysCase {
  const char* what;
  uint16_t speed;
  std::vector<int> keys;
  int result;         // ProcessKey's answer
  uint16_t speed_after;
  bool keys_left;     // keys still waiting afterwards
};

class ProcessKeyTest : public ::testing::TestWithParam<KeysCase> {
 protected:
  // A script must be loaded and graphics mode set before ProcessKey runs. Without the long wait,
  // the finished script would close the window.
  void SetUp() override {
    pc::headless::reset();
    // A script that has run out closes the window: keep this one going.
    std::string error;
    ASSERT_TRUE(pc::headless::set_script("wait 100000\n", error)) << error;
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
  }
};

// Keys still waiting show that one call handles only the first key, unless a pause makes it read
// on.
TEST_P(ProcessKeyTest, Answers) {
  const KeysCase& c = GetParam();
  fliheader.speed = c.speed;
  for (int key : c.keys) pc::headless::push_key(key);
  EXPECT_EQ(celview::ProcessKey(), c.result) << c.what;
  EXPECT_EQ(fliheader.speed, c.speed_after) << c.what;
  EXPECT_EQ(pc::key_waiting(), c.keys_left) << c.what;
}

constexpr int kEsc = pc::kKeyEscape, kSpace = pc::kKeySpace,
              kUp = pc::kKeyUp, kDown = pc::kKeyDown;

// Up lowers the speed by 1 and stops at 0; Down raises it by 1, and any speed from 100 up becomes
// 100. After Space the call swallows keys until the next Space and returns 0 with the key after it
// still queued, or it returns 1 on Escape.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcessKeyTest,
    ::testing::Values(
        KeysCase{"escape ends", 5, {kEsc}, 1, 5, false},
        KeysCase{"up is faster", 5, {kUp, kUp}, 0, 4, true},
        KeysCase{"up stops at 0", 0, {kUp}, 0, 0, false},
        KeysCase{"down is slower", 7, {kDown}, 0, 8, false},
        KeysCase{"down stops at 100", 100, {kDown}, 0, 100, false},
        KeysCase{"down from above 100", 500, {kDown}, 0, 100, false},
        KeysCase{"other keys are swallowed", 5, {'a', kUp}, 0, 5, true},
        KeysCase{"paused ignores keys", 5,
                 {kSpace, kUp, kDown, 'q', kSpace, kUp}, 0, 5, true},
        KeysCase{"escape while paused", 5, {kSpace, kEsc}, 1, 5, false},
        KeysCase{"f1 swallowed", 5, {pc::kKeyF1}, 0, 5, false}));

// A loop_count of -1 plays without end. Otherwise a pass count below loop_count answers 1, and
// reaching it answers 0.
TEST(CheckLoop, CountsPasses) {
  struct {
    int32_t loops;
    int32_t passes;
    int expected;
  } cases[] = {{-1, 0, 1}, {-1, 1000000, 1}, {2, 0, 1}, {2, 1, 1},
               {2, 2, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    celview::loop_count = c.loops;
    EXPECT_EQ(celview::CheckLoop(c.passes), c.expected)
        << c.loops << " loops, " << c.passes << " passes";
  }
  // loop_count is global, so it is put back to -1 for the tests that follow.
  celview::loop_count = -1;
}

}  // namespace
