#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/machine.h"

namespace mousedrv {
namespace {

constexpr int kMaxUnitX = 639;
constexpr int kMaxUnitY = pc::kScreenHeight - 1;

// An arrow until the program sets a shape of its own.
constexpr std::array<uint16_t, 16> kArrowScreen = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
constexpr std::array<uint16_t, 16> kArrowCursor = {
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

struct Driver {
  int x = 320;
  int y = 100;
  int min_x = 0, max_x = kMaxUnitX;
  int min_y = 0, max_y = kMaxUnitY;
  int count = -1;
  // Device position the driver position was last taken from: the driver
  // follows the device only when it moves, so a set position holds.
  int device_x = -1, device_y = -1;
  pc::PointerOverlay overlay;
};

Driver d;

// Device pixels 0-319 onto units 0-639 so that both edges are reachable
// and halving a unit position gives the pixel back.
int units_from_pixel(int px) { return px * kMaxUnitX / (pc::kScreenWidth - 1); }

void clamp_position() {
  d.x = std::clamp(d.x, d.min_x, d.max_x);
  d.y = std::clamp(d.y, d.min_y, d.max_y);
}

void publish() {
  d.overlay.visible = d.count >= 0;
  d.overlay.x = d.x / 2;
  d.overlay.y = d.y;
  pc::set_pointer_overlay(d.overlay);
}

// A device outside the ranges is brought back to the pointer, so the
// pointer stays confined the way a relative mouse would be instead of
// sticking at the edge while the device wanders off.
void confine_device() {
  const int px = d.x / 2;
  if (px == d.device_x && d.y == d.device_y) return;
  if (units_from_pixel(d.device_x) == d.x && d.device_y == d.y) return;
  pc::warp_mouse(px, d.y);
  d.device_x = px;
  d.device_y = d.y;
}

// Takes the device's position when it moved; returns its buttons.
int follow_device(const pc::RawMouse& raw) {
  if (raw.x != d.device_x || raw.y != d.device_y) {
    d.device_x = raw.x;
    d.device_y = raw.y;
    d.x = units_from_pixel(raw.x);
    d.y = raw.y;
    clamp_position();
    confine_device();
  }
  return raw.buttons & 3;
}

}  // namespace

int reset() {
  d = Driver{};
  d.overlay.hot_x = 0;
  d.overlay.hot_y = 0;
  d.overlay.screen_mask = kArrowScreen;
  d.overlay.cursor_mask = kArrowCursor;
  if (!pc::mouse_present()) {
    publish();
    return 0;
  }
  // The pointer starts where the device is: moving the desktop's own
  // pointer into the window at start-up would only surprise the user.
  follow_device(pc::raw_mouse());
  publish();
  return 2;
}

void show() {
  if (d.count < 0) ++d.count;
  // A real driver tracks the device by itself: showing the pointer reads
  // no buttons, so it must not count as the program's poll of the mouse.
  follow_device(pc::peek_mouse_position());
  publish();
}

void hide() {
  --d.count;
  publish();
}

int show_count() { return d.count; }

int status(int& x, int& y) {
  const int buttons = follow_device(pc::raw_mouse());
  publish();
  x = d.x;
  y = d.y;
  return buttons;
}

void set_position(int x, int y) {
  d.x = x;
  d.y = y;
  clamp_position();
  pc::warp_mouse(d.x / 2, d.y);
  d.device_x = d.x / 2;
  d.device_y = d.y;
  publish();
}

void set_x_range(int min_x, int max_x) {
  d.min_x = std::min(min_x, max_x);
  d.max_x = std::max(min_x, max_x);
  clamp_position();
  confine_device();
  publish();
}

void set_y_range(int min_y, int max_y) {
  d.min_y = std::min(min_y, max_y);
  d.max_y = std::max(min_y, max_y);
  clamp_position();
  confine_device();
  publish();
}

void set_window(int x1, int y1, int x2, int y2) {
  set_x_range(x1, x2);
  set_y_range(y1, y2);
}

void wait_release() {
  int x = 0, y = 0;
  while (status(x, y) != kNoButton) {
  }
}

void set_graphics_cursor(int hot_x, int hot_y,
                         std::span<const uint16_t, 32> masks) {
  d.overlay.hot_x = hot_x;
  d.overlay.hot_y = hot_y;
  std::copy_n(masks.begin(), 16, d.overlay.screen_mask.begin());
  std::copy_n(masks.begin() + 16, 16, d.overlay.cursor_mask.begin());
  publish();
}

}  // namespace mousedrv
