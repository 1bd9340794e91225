// The machine's own state (display memory, colour registers, mode, pointer
// overlay, close key) and the dispatch of every call to the backend in use.

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"

namespace pc {

// Display memory of the 320 x 200 mode; other sizes use wide_memory instead.
uint8_t vram[kScreenBytes];

namespace {

// 256 registers of red, green and blue, each kept to 0-63 by set_dac.
std::array<uint8_t, 768> dac{};
int mode = kTextMode;
int width = kScreenWidth;
int height = kScreenHeight;
// Display memory of the sizes other than 320 x 200.
std::vector<uint8_t> wide_memory;

size_t screen_bytes() { return static_cast<size_t>(width) * height; }
PointerOverlay overlay;
// Null until choose() or choose_backend picks a backend.
detail::Backend* chosen = nullptr;

detail::Backend& choose() {
  if (!chosen) {
    const char* name = std::getenv("CEL_BACKEND");
    // Only the exact value "headless" selects the headless backend; anything else, or no variable,
    // selects SDL.
    chosen = name && std::string_view(name) == "headless"
                 ? &detail::headless_backend()
                 : &detail::sdl_backend();
    detail::install_exit_handlers();
  }
  return *chosen;
}

// Exit and signal handling: put the terminal back and close the window.
void at_exit() {
  if (chosen) chosen->shutdown();
  detail::terminal::restore();
}

void (*termination_handler)(int) = nullptr;
// Holds the signal number of a deferred SIGTERM or SIGHUP, 0 when none; volatile sig_atomic_t so
// the handler may write it.
volatile std::sig_atomic_t termination_pending = 0;

void on_signal(int sig) {
  // With a termination handler set, SIGTERM and SIGHUP are only recorded and run later by
  // termination_poll; every other case restores the terminal and re-raises with the default action
  // so the process ends by that signal.
  if ((sig == SIGTERM || sig == SIGHUP) && termination_handler != nullptr) {
    termination_pending = sig;
    return;
  }
  detail::terminal::restore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

namespace detail {

Backend& backend() { return choose(); }

void choose_backend(Backend& b) {
  chosen = &b;
  install_exit_handlers();
}

uint8_t* dac_registers() { return dac.data(); }

void install_exit_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(at_exit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
      if (std::signal(sig, on_signal) == SIG_IGN) std::signal(sig, SIG_IGN);
  });
}

void termination_poll() {
  // Stops the handler from being re-entered when it polls keys or the mouse itself.
  static bool running = false;
  const int sig = termination_pending;
  if (sig == 0 || termination_handler == nullptr || running) return;
  running = true;
  termination_handler(sig);
  running = false;
}

void compose_indices(uint8_t* out, bool with_pointer) {
  std::memcpy(out, screen_memory(), screen_bytes());
  // The driver draws its pointer in mode 0x13 only.
  if (!with_pointer || !overlay.visible || screen_memory() != vram) return;
  // The pointer image's top-left corner is its position minus the hot spot.
  const int left = overlay.x - overlay.hot_x;
  const int top = overlay.y - overlay.hot_y;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= kScreenHeight) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= kScreenWidth) continue;
      // Masks are 16 x 16 with bit 15 as the leftmost column, hence 0x8000 >> col.
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
      uint8_t& p = out[y * kScreenWidth + x];
      // Screen mask first, then cursor mask: screen 0 with cursor 1 gives 0 ^ 0xFF = 255, screen 1
      // with cursor 1 inverts the pixel.
      if (!(overlay.screen_mask[row] & bit)) p = 0;
      if (overlay.cursor_mask[row] & bit) p ^= 0xFF;
    }
  }
}

// The shadow layout is the screen bytes followed by the 768 DAC bytes, as snapshot_display writes
// and display_differs compares.
size_t shadow_bytes() { return screen_bytes() + dac.size(); }

void snapshot_display(uint8_t* out) {
  std::memcpy(out, screen_memory(), screen_bytes());
  std::memcpy(out + screen_bytes(), dac.data(), dac.size());
}

bool display_differs(const uint8_t* snapshot) {
  return std::memcmp(snapshot, screen_memory(), screen_bytes()) != 0 ||
         std::memcmp(snapshot + screen_bytes(), dac.data(), dac.size()) != 0;
}

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  // The reflected CRC-32 table of polynomial 0xEDB88320, built at compile time; the inversions on
  // entry and exit let a result be passed back as crc to continue over more bytes.
  static constexpr auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace detail

void set_dac(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  // Components are cut to six bits: 200 & 0x3F = 8. An index outside 0-255 changes nothing.
  dac[index * 3] = red & 0x3F;
  dac[index * 3 + 1] = green & 0x3F;
  dac[index * 3 + 2] = blue & 0x3F;
}

std::array<uint8_t, 3> get_dac(int index) {
  if (index < 0 || index > 255) return {0, 0, 0};
  return {dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]};
}

const uint8_t* dac_table() { return dac.data(); }

int video_mode() { return mode; }

int screen_width() { return width; }
int screen_height() { return height; }
uint8_t* screen_memory() {
  return width == kScreenWidth && height == kScreenHeight ? vram
                                                          : wide_memory.data();
}

bool set_graphics_size(int new_width, int new_height) {
  if (new_width < 1 || new_width > kMaxScreenWidth || new_height < 1 ||
      new_height > kMaxScreenHeight)
    return false;
  detail::Backend& b = choose();
  const int old_width = width, old_height = height;
  const bool resize = new_width != width || new_height != height;
  // An open graphics display is closed only when its size changes.
  if (mode == kGraphicsMode && resize) b.close_display();
  width = new_width;
  height = new_height;
  // On a failed open the old size comes back; a graphics display that was closed for the resize is
  // reopened at it.
  if ((mode != kGraphicsMode || resize) && !b.open_display()) {
    width = old_width;
    height = old_height;
    // A display that was open stays open at its old size.
    if (mode == kGraphicsMode && resize) b.open_display();
    return false;
  }
  if (screen_memory() != vram) {
    wide_memory.assign(screen_bytes(), 0);
  } else {
    wide_memory = {};
    // Setting the mode clears display memory, as the video BIOS does.
    std::memset(vram, 0, sizeof vram);
  }
  // ... and loads its default colours.
  std::memcpy(dac.data(), startup_palette, dac.size());
  mode = kGraphicsMode;
  b.mode_changed(mode);
  return true;
}

bool set_video_mode(int new_mode) {
  detail::Backend& b = choose();
  if (new_mode == kGraphicsMode) {
    // Graphics mode always goes through set_graphics_size at 320 x 200, so it clears memory and
    // reloads colours too.
    return set_graphics_size(kScreenWidth, kScreenHeight);
  } else if (new_mode == kTextMode) {
    if (mode == kGraphicsMode) b.close_display();
    mode = kTextMode;
    // Text mode returns to the 320 x 200 size, so screen_memory() is vram again; vram keeps its
    // contents.
    width = kScreenWidth;
    height = kScreenHeight;
    wide_memory = {};
  } else {
    return false;
  }
  b.mode_changed(mode);
  return true;
}

bool in_retrace() { return choose().in_retrace(); }
void wait_retrace() { choose().wait_retrace(); }

bool key_waiting() {
  detail::Backend& b = choose();
  // Runs a deferred termination handler before any key is looked for.
  detail::termination_poll();
  if (mode == kGraphicsMode) return b.key_waiting();
  const bool found = detail::terminal::key_waiting();
  b.text_key_poll(found);
  return found;
}

int read_key() {
  detail::Backend& b = choose();
  detail::termination_poll();
  if (mode == kGraphicsMode) return b.read_key();
  b.text_key_poll(true);
  return detail::terminal::read_key();
}

namespace {
int close_key = kKeyEscape;
}
void set_close_key(int code) { close_key = code; }

uint32_t fine_clock() { return choose().fine_clock(); }
// 256 fine counts make one tick.
uint32_t tick_clock() { return choose().fine_clock() / 256; }

void wait_ticks(uint32_t ticks) {
  uint32_t changes = 0;
  uint32_t last = tick_clock();
  // Counts changes of the tick value, so the first may come after less than a full tick; zero
  // ticks return at once. The loop busy-waits.
  while (changes < ticks) {
    const uint32_t now = tick_clock();
    if (now != last) {
      ++changes;
      last = now;
    }
  }
}

void nap_until(uint32_t counts) {
  // In text mode this returns at once.
  if (mode == kGraphicsMode) choose().nap_until(counts);
}

bool mouse_present() { return choose().mouse_present(); }
bool display_available() { return choose().display_available(); }
RawMouse raw_mouse() {
  detail::Backend& b = choose();
  detail::termination_poll();
  return b.raw_mouse();
}
RawMouse peek_mouse_position() { return choose().peek_mouse_position(); }
void warp_mouse(int x, int y) {
  // Clamped to 0-319 and 0-199 whatever size the display has.
  choose().warp_mouse(std::clamp(x, 0, kScreenWidth - 1),
                      std::clamp(y, 0, kScreenHeight - 1));
}

void set_pointer_overlay(const PointerOverlay& o) { overlay = o; }
const PointerOverlay& pointer_overlay() { return overlay; }

void render_rgb(uint8_t* rgb, bool with_pointer) {
  // Kept between calls and resized to the current screen each time.
  static std::vector<uint8_t> indices;
  indices.resize(screen_bytes());
  detail::compose_indices(indices.data(), with_pointer);
  std::array<uint8_t, 768> wide;
  for (int i = 0; i < 768; ++i)
    wide[i] = static_cast<uint8_t>((dac[i] << 2) | (dac[i] >> 4));
  for (size_t i = 0; i < indices.size(); ++i)
    std::memcpy(rgb + i * 3, &wide[indices[i] * 3], 3);
}

namespace detail {
int current_close_key() { return close_key; }
}

void set_termination_handler(void (*handler)(int)) {
  termination_handler = handler;
  // A signal from before belongs to no handler of now.
  termination_pending = 0;
  // The backend first: the exit handler that closes it must come after it,
  // so that it runs before the backend itself is gone.
  choose();
}

void end_by_signal(int sig) {
  // Done directly, since the default action of the raised signal and _Exit skip the atexit
  // handlers.
  at_exit();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  // A signal this process blocks: end with the status a shell gives it.
  std::_Exit(128 + sig);
}

}  // namespace pc
