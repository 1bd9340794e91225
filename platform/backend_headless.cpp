// The headless machine: no window, a virtual clock that moves only when the
// program looks at it, input from a script, and a trace of every picture
// presented. Runs are deterministic, which is what the tests rely on.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/script.h"

namespace pc::detail {
namespace {

// Input polls without a clock read after which time moves on by one count,
// so loops that only poll input still see time pass.
constexpr int kPollsPerCount = 1000;

struct TraceFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct State {
  uint32_t now = 0;
  int input_polls = 0;
  std::deque<int> keys;
  RawMouse mouse;
  bool no_display = false;
  bool no_mouse = false;

  std::vector<script::Command> script;
  size_t next = 0;
  uint32_t due = 0;
  bool closed = false;  // the end of the script was told to the program
  uint32_t closed_at = 0;
  uint32_t first_closed_at = 0;
  // A mouse line holds the script until the program has read the mouse,
  // so that every position and button change is seen: only once the
  // program uses the mouse at all, and for one tick at most, so that a
  // loop that never reads it still gets the lines after.
  bool hold = false;
  uint32_t hold_since = 0;
  bool mouse_used = false;
  int click_pending = 0;  // buttons a click releases

  std::unique_ptr<std::FILE, TraceFile> trace;
  uint32_t looked_at = UINT32_MAX;  // clock count of the last look
  int looks = 0;                    // looks at the display in that count
  std::vector<uint8_t> shadow = std::vector<uint8_t>(shadow_bytes());
};

State state;
bool env_read = false;

[[noreturn]] void script_failure(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(70);
}

void read_environment() {
  if (env_read) return;
  env_read = true;
  auto flag = [](const char* name) {
    const char* v = std::getenv(name);
    return v && std::string(v) == "1";
  };
  state.no_display = flag("CEL_NO_DISPLAY");
  state.no_mouse = flag("CEL_NO_MOUSE");
  if (const char* path = std::getenv("CEL_SCRIPT"); path && *path)
    headless::load_script(path);
  if (const char* path = std::getenv("CEL_TRACE"); path && *path)
    headless::set_trace(path);
}

bool graphics() { return video_mode() == kGraphicsMode; }

bool holding_mode() {
  return graphics() && !state.no_mouse && state.mouse_used;
}

constexpr uint32_t kHoldLimit = 256;
// About a second of virtual time.
constexpr uint32_t kReclose = 18 * 256;
// About ten minutes of virtual time: a program still running that long after
// its script ran out is stuck in a loop the script cannot end.
constexpr uint32_t kGiveUp = 600 * 4661;

void trace_line(const char* format, auto... args) {
  if (!state.trace) return;
  std::fprintf(state.trace.get(), format, args...);
  std::fflush(state.trace.get());
}

// Presents the display if it changed since the last presentation. Polls
// can come by the thousand within one clock count: the first few of each
// count are looked at (a program draws, then polls), the rest skipped, which
// keeps a traced run fast without moving any presentation's time.
constexpr int kLooksPerCount = 4;
void present(bool every_poll = false) {
  if (!state.trace || !graphics()) return;
  if (state.now != state.looked_at) {
    state.looked_at = state.now;
    state.looks = 0;
  }
  if (!every_poll && ++state.looks > kLooksPerCount) return;
  if (!display_differs(state.shadow.data())) return;
  snapshot_display(state.shadow.data());
  trace_line("present %u %08x\n", static_cast<unsigned>(state.now),
             static_cast<unsigned>(crc32(state.shadow)));
}

// The display as presented so far, at its current size.
void take_snapshot() {
  state.shadow.resize(shadow_bytes());
  snapshot_display(state.shadow.data());
}

void mouse_changed() {
  state.hold = holding_mode();
  state.hold_since = state.now;
}

void run_script() {
  State& s = state;
  while (!s.hold && s.next < s.script.size() && s.now >= s.due) {
    const script::Command& c = s.script[s.next++];
    switch (c.op) {
      case script::Op::Move:
        s.mouse.x = c.x;
        s.mouse.y = c.y;
        mouse_changed();
        break;
      case script::Op::Press:
        s.mouse.buttons |= c.buttons;
        mouse_changed();
        break;
      case script::Op::Release:
        s.mouse.buttons &= ~c.buttons;
        mouse_changed();
        break;
      case script::Op::Click:
        s.mouse.buttons |= c.buttons;
        s.click_pending |= c.buttons;
        mouse_changed();
        // Nothing more this poll: the release comes at the next one.
        return;
      case script::Op::Key:
      case script::Op::Type:
        s.keys.insert(s.keys.end(), c.keys.begin(), c.keys.end());
        break;
      case script::Op::Wait:
        s.due = s.now + c.counts;
        break;
      case script::Op::Screenshot:
      case script::Op::ScreenshotPointer:
        if (!write_png(c.file, c.op == script::Op::ScreenshotPointer))
          script_failure("script line " + std::to_string(c.line) +
                         ": cannot write " + c.file);
        break;
      case script::Op::Close:
        s.keys.push_back(current_close_key());
        break;
    }
  }
  if (!s.hold && !s.closed && s.next >= s.script.size() && s.now >= s.due &&
      s.click_pending == 0) {
    // The script has run out: the window counts as closed.
    s.closed = true;
    s.closed_at = s.now;
    s.first_closed_at = s.now;
    s.keys.push_back(current_close_key());
  } else if (s.closed && s.now - s.first_closed_at >= kGiveUp) {
    std::fprintf(stderr,
                 "headless: the script ended ten virtual minutes ago and the "
                 "program is still running\n");
    std::fflush(stderr);
    std::exit(71);
  } else if (s.closed && s.keys.empty() && s.now - s.closed_at >= kReclose) {
    // A program that only polls would otherwise run for ever: the window
    // is closed again, as a user would keep clicking its close box.
    s.closed_at = s.now;
    s.keys.push_back(current_close_key());
  }
}

void release_click() {
  state.mouse.buttons &= ~state.click_pending;
  state.click_pending = 0;
  mouse_changed();
}

void poll() {
  State& s = state;
  if (s.hold && (!holding_mode() || s.now - s.hold_since >= kHoldLimit))
    s.hold = false;
  // A click releases at the poll after the press was seen.
  if (s.click_pending && !s.hold) release_click();
  else run_script();
  present();
}

void input_poll() {
  if (++state.input_polls >= kPollsPerCount) {
    state.input_polls = 0;
    ++state.now;
  }
  poll();
}

class Headless final : public Backend {
 public:
  bool open_display() override {
    read_environment();
    return !state.no_display;
  }
  bool display_available() override {
    read_environment();
    return !state.no_display;
  }
  void close_display() override { present(true); }
  void mode_changed(int mode) override {
    trace_line("mode %d\n", mode);
    if (mode != kGraphicsMode) return;
    // Only sizes other than mode 0x13's own are told.
    if (screen_memory() != vram)
      trace_line("size %d %d\n", screen_width(), screen_height());
    take_snapshot();
  }
  bool in_retrace() override { return true; }
  void wait_retrace() override {}
  bool key_waiting() override {
    read_environment();
    input_poll();
    return !state.keys.empty();
  }
  int read_key() override {
    read_environment();
    State& s = state;
    while (true) {
      input_poll();
      termination_poll();
      if (!s.keys.empty()) {
        const int code = s.keys.front();
        s.keys.pop_front();
        return code;
      }
      if (s.closed) return current_close_key();
      // Nothing to read: let the script go on now rather than wait.
      if (s.click_pending) release_click();
      s.hold = false;
      if (s.now < s.due) s.now = s.due;
    }
  }
  void text_key_poll(bool) override {
    read_environment();
    input_poll();
  }
  uint32_t fine_clock() override {
    read_environment();
    state.input_polls = 0;
    poll();
    return state.now++;
  }
  bool mouse_present() override {
    read_environment();
    state.mouse_used = true;
    return !state.no_mouse;
  }
  RawMouse raw_mouse() override {
    read_environment();
    input_poll();
    state.mouse_used = true;
    state.hold = false;
    return state.mouse;
  }
  RawMouse peek_mouse_position() override {
    read_environment();
    return {state.mouse.x, state.mouse.y, 0};
  }
  void warp_mouse(int x, int y) override {
    state.mouse.x = x;
    state.mouse.y = y;
  }
  void shutdown() override {
    present(true);
    state.trace.reset();
  }
};

}  // namespace

Backend& headless_backend() {
  static Headless machine;
  return machine;
}

}  // namespace pc::detail

namespace pc::headless {

void select() {
  detail::read_environment();
  detail::choose_backend(detail::headless_backend());
}

void push_key(int code) { detail::state.keys.push_back(code); }

void set_mouse(int x, int y, int buttons) {
  detail::state.mouse = {x, y, buttons};
}

void advance_clock(uint32_t counts) { detail::state.now += counts; }

namespace {
// Relative names of pictures are taken from where the script was loaded
// (where the program started), wherever the program stands when it
// writes them.
void anchor_paths(std::vector<script::Command>& commands) {
  const std::string here = current_directory();
  if (here.empty()) return;
  for (script::Command& c : commands)
    if (!c.file.empty() && c.file[0] != '/') c.file = here + "/" + c.file;
}
}  // namespace

void load_script(const std::string& path) {
  std::vector<script::Command> commands;
  std::string error;
  if (!script::load_file(path, commands, error)) detail::script_failure(error);
  anchor_paths(commands);
  detail::state.script = std::move(commands);
  detail::state.next = 0;
  detail::state.due = detail::state.now;
  detail::state.closed = false;
}

void reset() {
  detail::choose_backend(detail::headless_backend());
  detail::state.trace.reset();
  set_video_mode(kTextMode);
  detail::state = detail::State{};
  detail::env_read = false;  // read again at the next use
  set_close_key(kKeyEscape);
  std::memset(vram, 0, sizeof vram);
  for (int i = 0; i < 256; ++i) set_dac(i, 0, 0, 0);
  set_pointer_overlay(PointerOverlay{});
}

uint32_t now() { return detail::state.now; }

bool set_script(std::string_view text, std::string& error) {
  std::vector<script::Command> commands;
  if (!script::parse(text, commands, error)) return false;
  anchor_paths(commands);
  detail::state.script = std::move(commands);
  detail::state.next = 0;
  detail::state.due = detail::state.now;
  detail::state.closed = false;
  return true;
}

void set_trace(const std::string& path) {
  detail::state.trace.reset();
  if (path.empty()) return;
  detail::state.trace.reset(std::fopen(path.c_str(), "a"));
  if (!detail::state.trace)
    std::fprintf(stderr, "cannot open trace file %s\n", path.c_str());
  // What the display shows now counts as presented.
  detail::take_snapshot();
}

}  // namespace pc::headless
