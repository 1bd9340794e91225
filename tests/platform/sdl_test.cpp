// The window backend, on SDL's dummy video driver: keys and mouse as the
// programs see them, window closing, the real-time clock's rate, and the
// picture the window's surface shows.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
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

// A nap lasts until its time, in one or a few sleeps rather than one a
// millisecond, and ends at once for a key or for a picture due to be shown.
TEST_F(Sdl, ANapEndsAtItsTimeOrForAKeyOrAPicture) {
  using namespace std::chrono;
  // Counts are 1193182 / 256 a second: 233 is about 50 ms.
  uint32_t target = machine().fine_clock() + 233;
  int naps = 0;
  const auto t0 = steady_clock::now();
  while (static_cast<int32_t>(machine().fine_clock() - target) < 0) {
    machine().nap_until(target);
    ++naps;
  }
  EXPECT_GE(steady_clock::now() - t0, milliseconds(45));
  EXPECT_LT(naps, 10);

  const auto woken_within = [&](auto make_work) {
    make_work();
    const auto start = steady_clock::now();
    machine().nap_until(machine().fine_clock() + 10 * 4661);  // 10 s
    return steady_clock::now() - start;
  };
  EXPECT_LT(woken_within([] { key(SDLK_F1); }), seconds(2));
  ASSERT_TRUE(machine().key_waiting());
  EXPECT_EQ(machine().read_key(), 315);
  EXPECT_LT(woken_within([] { pc::screen_memory()[0] ^= 1; }), seconds(2));
}

// The window's surface shows every pixel of the display through the colour
// registers, after a change of pixels, of colours only, or of both.
TEST_F(Sdl, TheWindowShowsEachChangeOfPixelsAndColours) {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 1000 && window == nullptr; ++id)
    window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  uint8_t* vram = pc::screen_memory();
  const auto show = [&] {
    // A presentation is due once a retrace has passed since the last.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    machine().key_waiting();
  };
  const auto shown_as_in_memory = [&]() -> ::testing::AssertionResult {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4)
      return ::testing::AssertionFailure() << "no 32-bit surface";
    // 960 x 720: each screen pixel is 3 x 3.6 window pixels; look at the
    // window pixel in the middle of each.
    for (int y = 0; y < pc::kScreenHeight; ++y)
      for (int x = 0; x < pc::kScreenWidth; ++x) {
        const int wx = x * 3 + 1, wy = (y * 36 + 18) / 10;
        const uint32_t got = static_cast<const uint32_t*>(
            surface->pixels)[wy * surface->pitch / 4 + wx];
        const auto rgb = pc::get_dac(vram[y * pc::kScreenWidth + x]);
        const auto wide = [](uint8_t v) {
          return static_cast<uint8_t>((v << 2) | (v >> 4));
        };
        if (got != SDL_MapRGB(surface->format, wide(rgb[0]), wide(rgb[1]),
                              wide(rgb[2])))
          return ::testing::AssertionFailure()
                 << "pixel " << x << "," << y << " shows " << std::hex << got;
      }
    return ::testing::AssertionSuccess();
  };
  // Bands of colours 1 to 4 over a ground of colour 9.
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x)
      vram[y * pc::kScreenWidth + x] =
          static_cast<uint8_t>(y >= 160 ? 9 : 1 + (x + y) / 40 % 4);
  for (int i = 0; i < 16; ++i)
    pc::set_dac(i, static_cast<uint8_t>(i * 4), 20, static_cast<uint8_t>(63 - i));
  show();
  EXPECT_TRUE(shown_as_in_memory()) << "first picture";
  struct Case {
    const char* what;
    void (*change)(uint8_t* vram);
  };
  const Case cases[] = {
      {"one colour", [](uint8_t*) { pc::set_dac(3, 63, 0, 0); }},
      {"colours in turn",
       [](uint8_t*) {
         const auto first = pc::get_dac(1);
         for (int i = 1; i < 4; ++i) {
           const auto next = pc::get_dac(i + 1);
           pc::set_dac(i, next[0], next[1], next[2]);
         }
         pc::set_dac(4, first[0], first[1], first[2]);
       }},
      {"a few pixels", [](uint8_t* v) { std::memset(v + 170 * 320 + 300, 2, 7); }},
      {"pixels and a colour",
       [](uint8_t* v) {
         v[5] = 9;
         pc::set_dac(9, 1, 2, 3);
       }},
      {"a colour nobody shows", [](uint8_t*) { pc::set_dac(200, 9, 9, 9); }},
  };
  for (const Case& c : cases) {
    c.change(vram);
    show();
    EXPECT_TRUE(shown_as_in_memory()) << c.what;
  }
}

}  // namespace
