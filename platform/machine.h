#pragma once
// The stand-in PC that both programs run on: display memory and colour
// registers of mode 0x13, the retrace, display modes, the keyboard buffer,
// the fine and tick clocks and the raw pointing device. One backend sits
// behind it: an SDL2 window for people, or a headless scripted machine for
// tests (chosen with CEL_BACKEND=headless). Nothing above this layer knows
// which one runs.

#include <array>
#include <cstdint>
#include <string>

namespace pc {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

// Video BIOS mode numbers the programs use.
constexpr int kTextMode = 0x03;
constexpr int kGraphicsMode = 0x13;

// ---- Display -------------------------------------------------------------

// Display memory of mode 0x13: pixel (x, y) at y * 320 + x. Whatever is
// written here is what the screen shows at the next presentation.
extern uint8_t vram[kScreenBytes];

// Colour registers: 256 entries of red, green, blue, 6 bits each (0-63).
void set_dac(int index, uint8_t red, uint8_t green, uint8_t blue);
std::array<uint8_t, 3> get_dac(int index);
const uint8_t* dac_table();  // 768 bytes, read-only view

// The colour registers as the mode switch leaves them: the built-in
// start-up palette (6-bit red, green, blue of each of the 256 entries).
extern const uint8_t startup_palette[768];

// Graphics modes of other sizes, as the linear 256-colour modes of later
// cards: one byte per pixel, width * height bytes of display memory, the
// same colour registers. Mode 0x13 is the 320 x 200 one and uses vram.
constexpr int kMaxScreenWidth = 4096;
constexpr int kMaxScreenHeight = 4096;
// Enters graphics mode at width x height (1 to the maximum each), closing
// and opening the display again when it had another size. 320 x 200 is
// set_video_mode(kGraphicsMode). False when the size is out of range or
// no display can be opened: the mode is then unchanged.
bool set_graphics_size(int width, int height);
// The size of the display in graphics mode (320 x 200 in text mode too).
int screen_width();
int screen_height();
// Display memory of the current graphics size: vram itself at 320 x 200.
uint8_t* screen_memory();

// Current display mode. Starts as kTextMode (the terminal).
int video_mode();
// kGraphicsMode opens the display (the window, or the headless screen) at
// 320 x 200 and loads the colour registers with startup_palette, as the
// video BIOS's mode switch did; kTextMode closes it and returns to the
// terminal. Returns false when the
// mode cannot be entered (no display can be opened): the mode is unchanged.
bool set_video_mode(int mode);
// Whether a display could be opened at all (the display type can be
// selected), without opening it.
bool display_available();

// Vertical retrace: true while the display is in its retrace.
bool in_retrace();
// Returns as soon as the display is in its retrace (at once if it is).
void wait_retrace();

// ---- Keyboard ------------------------------------------------------------
// DOS key codes: characters as typed; extended keys as 256 + scan code.
constexpr int kKeyBackspace = 8, kKeyTab = 9, kKeyEnter = 13, kKeyEscape = 27,
              kKeySpace = 32;
constexpr int kKeyF1 = 315, kKeyF2 = 316, kKeyF3 = 317, kKeyF4 = 318,
              kKeyF5 = 319, kKeyF6 = 320, kKeyF7 = 321, kKeyF8 = 322,
              kKeyF9 = 323, kKeyF10 = 324;
constexpr int kKeyHome = 327, kKeyUp = 328, kKeyPgUp = 329, kKeyLeft = 331,
              kKeyRight = 333, kKeyEnd = 335, kKeyDown = 336, kKeyPgDn = 337,
              kKeyInsert = 338, kKeyDelete = 339;

// In graphics mode these read the window's (or the script's) keys; in text
// mode they read the terminal the program was started from, one key at a
// time without Enter (from a pipe or file: one byte; at end of input a key
// that is not 'y' is delivered: kKeyEndOfInput).
constexpr int kKeyEndOfInput = 0;
bool key_waiting();
int read_key();  // waits for a key

// Closing the window is delivered as this key (the program's own way out).
void set_close_key(int code);
// A code no key has, for a program that tells the window's close apart
// from every key (set_close_key(kKeyWindowClose)).
constexpr int kKeyWindowClose = 511;

// ---- Ending on request -----------------------------------------------------
// SIGTERM and SIGHUP (the session ends, the terminal closes) end a program
// at once, the terminal put back. With a handler set they no longer do:
// the handler runs, with the signal's number, at the program's next poll
// of the keyboard or the mouse, and again at every later poll for as long
// as it returns; it is to end the program in order (end_by_signal).
void set_termination_handler(void (*handler)(int signal));
// Ends the program as `signal` would have: the terminal put back, the
// window closed, then the signal's own default action.
[[noreturn]] void end_by_signal(int signal);

// ---- Clocks --------------------------------------------------------------
// Fine clock: 1193182 / 256 counts a second (about 4661), monotonic.
uint32_t fine_clock();
// Tick clock: 18.2 ticks a second (one tick is 256 fine counts), monotonic.
uint32_t tick_clock();
// Returns once the tick clock has changed `ticks` times, busy as the
// programs of the time waited (a first change may come at once). 0 returns
// at once.
void wait_ticks(uint32_t ticks);
// For a loop that polls input while it waits for the fine clock to reach
// `counts`: sleeps until then, or until input arrives or a changed picture
// is due to be shown, whichever comes first, so that the loop wakes when
// there is something to do rather than every millisecond. It may return
// early; the loop polls and calls it again. The headless machine's clock
// moves only as it is read, so there (and in text mode) it returns at once.
void nap_until(uint32_t counts);

// ---- Raw pointing device -------------------------------------------------
// Position in screen pixels (0-319, 0-199) and buttons (bit 0 left,
// bit 1 right), before the mouse driver turns them into its units.
struct RawMouse {
  int x = 0;
  int y = 0;
  int buttons = 0;
};
bool mouse_present();
RawMouse raw_mouse();
void warp_mouse(int x, int y);
// Where the device is now, without counting as a poll of the mouse (its
// buttons are not reported): what a driver that tracks the device on its
// own needs to place the pointer.
RawMouse peek_mouse_position();

// The pointer as the mouse driver wants it drawn: over the presented
// picture only, never into display memory. x, y is the hot spot's screen
// position; each mask row's bit 15 is the leftmost column.
struct PointerOverlay {
  bool visible = false;
  int x = 0;
  int y = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::array<uint16_t, 16> screen_mask{};  // ANDed with the picture
  std::array<uint16_t, 16> cursor_mask{};  // then exclusive-ored
};
void set_pointer_overlay(const PointerOverlay& overlay);
const PointerOverlay& pointer_overlay();

// ---- Presentation --------------------------------------------------------
// The picture as shown: display memory through the colour registers as
// 8-bit RGB (each 6-bit v as (v << 2) | (v >> 4)), with the pointer drawn
// over it when `with_pointer`. screen_width() * screen_height() * 3 bytes.
void render_rgb(uint8_t* rgb, bool with_pointer);
// Writes render_rgb as a PNG; false on failure.
bool write_png(const std::string& path, bool with_pointer);

// ---- Headless backend, for tests in the same process ---------------------
namespace headless {
// Selects the headless backend for this process (instead of CEL_BACKEND).
void select();
// Queue input as if typed or moved now.
void push_key(int code);
void set_mouse(int x, int y, int buttons);
// Virtual time.
void advance_clock(uint32_t counts);
// Replaces the input script with the file at `path`, as CEL_SCRIPT does at
// start (a test can call it before the program under test runs). A bad
// script ends the process with status 70, as at start.
void load_script(const std::string& path);
}  // namespace headless

}  // namespace pc
