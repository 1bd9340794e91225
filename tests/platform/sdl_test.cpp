// The window backend, on SDL's dummy video driver: keys and mouse as the
// programs see them, window closing, and the real-time clock's rate.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backend.h"
#include "platform/machine.h"

namespace {

class Sdl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void SetUp() override {
    ASSERT_TRUE(machine().open_display()) << SDL_GetError();
    while (machine().key_waiting()) machine().read_key();
  }
  void TearDown() override { machine().close_display(); }
  static pc::detail::Backend& machine() { return pc::detail::sdl_backend(); }

  static void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = sym;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
  }
  static void text(const char* typed) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    SDL_strlcpy(ev.text.text, typed, sizeof ev.text.text);
    SDL_PushEvent(&ev);
  }
  static void button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = which;
    ev.button.x = x;
    ev.button.y = y;
    SDL_PushEvent(&ev);
  }
  static void motion(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    SDL_PushEvent(&ev);
  }
};

TEST_F(Sdl, KeysArriveAsDosCodes) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    int code;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, 13},     {SDLK_KP_ENTER, KMOD_NONE, 13},
      {SDLK_ESCAPE, KMOD_NONE, 27},     {SDLK_BACKSPACE, KMOD_NONE, 8},
      {SDLK_TAB, KMOD_NONE, 9},         {SDLK_F1, KMOD_NONE, 315},
      {SDLK_F10, KMOD_NONE, 324},       {SDLK_HOME, KMOD_NONE, 327},
      {SDLK_UP, KMOD_NONE, 328},        {SDLK_PAGEUP, KMOD_NONE, 329},
      {SDLK_LEFT, KMOD_NONE, 331},      {SDLK_RIGHT, KMOD_NONE, 333},
      {SDLK_END, KMOD_NONE, 335},       {SDLK_DOWN, KMOD_NONE, 336},
      {SDLK_PAGEDOWN, KMOD_NONE, 337},  {SDLK_INSERT, KMOD_NONE, 338},
      {SDLK_DELETE, KMOD_NONE, 339},    {SDLK_c, KMOD_LCTRL, 3},
      {SDLK_z, KMOD_RCTRL, 26},         {SDLK_KP_8, KMOD_NONE, 328},
      {SDLK_KP_PERIOD, KMOD_NONE, 339},
  };
  for (const Case& c : cases) {
    key(c.sym, c.mod);
    ASSERT_TRUE(machine().key_waiting()) << c.sym;
    EXPECT_EQ(machine().read_key(), c.code) << SDL_GetKeyName(c.sym);
    EXPECT_FALSE(machine().key_waiting()) << SDL_GetKeyName(c.sym);
  }
  // Characters come as text; keys that only make text give no key event.
  key(SDLK_a);
  key(SDLK_SPACE);
  key(SDLK_KP_8, KMOD_NUM);
  text("aB 8\xC3\xA9\xE2\x82\xAC");  // the euro sign has no one-byte code
  for (int want : {int{'a'}, int{'B'}, 32, int{'8'}, 0xE9})
    EXPECT_EQ(machine().read_key(), want);
  EXPECT_FALSE(machine().key_waiting());
  // Alt+Enter toggles full screen and is no key.
  key(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(machine().key_waiting());
}

TEST_F(Sdl, ClosingTheWindowIsTheCloseKey) {
  pc::set_close_key(pc::kKeyF9);
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&ev);
  ev = SDL_Event{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
  EXPECT_EQ(machine().read_key(), pc::kKeyF9);
  EXPECT_FALSE(machine().key_waiting());  // once, not once per event
  pc::set_close_key(pc::kKeyEscape);
}

TEST_F(Sdl, TheKeyBufferHoldsFifteenKeysButNeverDropsTheWayOut) {
  // Keys held down during a long operation must not keep acting after they
  // are let go: like the PC's buffer, it takes fifteen and drops the rest.
  for (int i = 0; i < 20; ++i) key(SDLK_F1);
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&ev);
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(machine().key_waiting()) << i;
    EXPECT_EQ(machine().read_key(), pc::kKeyF1) << i;
  }
  ASSERT_TRUE(machine().key_waiting());
  EXPECT_EQ(machine().read_key(), pc::kKeyEscape);
  EXPECT_FALSE(machine().key_waiting());
}

TEST_F(Sdl, MouseIsMappedThroughTheLetterbox) {
  // 960 x 720 shows the screen at three times 320 x 240 with no border.
  struct Case {
    int wx, wy, x, y;
  };
  const Case cases[] = {{0, 0, 0, 0},         {959, 719, 319, 199},
                        {480, 360, 160, 100}, {2, 3, 0, 0},
                        {3, 4, 1, 1},         {-50, 800, 0, 199}};
  for (const Case& c : cases) {
    motion(c.wx, c.wy);
    pc::RawMouse m = machine().raw_mouse();
    EXPECT_EQ(m.x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(m.y, c.y) << c.wx << "," << c.wy;
  }
}

TEST_F(Sdl, QuickClickIsSeenOnce) {
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 30);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 30);
  EXPECT_EQ(machine().raw_mouse().buttons, 1);
  EXPECT_EQ(machine().raw_mouse().buttons, 0);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 30);
  EXPECT_EQ(machine().raw_mouse().buttons, 2);
  EXPECT_EQ(machine().raw_mouse().buttons, 2);  // still held
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 30);
  EXPECT_EQ(machine().raw_mouse().buttons, 0);
}

TEST_F(Sdl, FineClockAndRetraceKeepRealTime) {
  // Bounds are loose where a loaded machine could stretch time.
  using namespace std::chrono;
  const auto t0 = steady_clock::now();
  const uint32_t c0 = machine().fine_clock();
  std::this_thread::sleep_for(milliseconds(120));
  const uint32_t c1 = machine().fine_clock();
  const double seconds = duration<double>(steady_clock::now() - t0).count();
  const double expected = seconds * 1193182.0 / 256.0;
  EXPECT_NEAR(static_cast<double>(c1 - c0), expected, expected * 0.02 + 6);
  EXPECT_EQ(pc::tick_clock(), pc::fine_clock() / 256);

  // In retrace for a short part of every 1/70 s (the share itself is not
  // checked: a busy machine skews it).
  long samples = 0, inside = 0;
  const auto end = steady_clock::now() + milliseconds(100);
  while (steady_clock::now() < end) {
    ++samples;
    inside += machine().in_retrace();
  }
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, samples / 2);

  // Each wait ends at a retrace, so 14 of them, spaced, span 13 periods.
  const auto w0 = steady_clock::now();
  for (int i = 0; i < 14; ++i) {
    machine().wait_retrace();
    std::this_thread::sleep_for(milliseconds(2));
  }
  EXPECT_GE(steady_clock::now() - w0, milliseconds(13 * 1000 / 70));
}

}  // namespace
