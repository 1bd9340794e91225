#pragma once
// What sits behind machine.h: the state both backends share and the
// operations each backend supplies. Only platform/ and its tests use this.

#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace pc::detail {

// One of these runs the window (or stands in for it). Keyboard calls here
// are the graphics-mode ones; text mode goes to the terminal.
class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the display at screen_width() x screen_height().
  virtual bool open_display() = 0;
  virtual bool display_available() = 0;
  virtual void close_display() = 0;
  virtual void mode_changed(int mode) = 0;
  virtual bool in_retrace() = 0;
  virtual void wait_retrace() = 0;
  virtual bool key_waiting() = 0;
  virtual int read_key() = 0;
  // A poll of the terminal's keys in text mode: lets the backend keep time
  // and run its input.
  virtual void text_key_poll(bool found) = 0;
  virtual uint32_t fine_clock() = 0;
  // See pc::nap_until; a backend whose clock moves only as it is read
  // returns at once.
  virtual void nap_until(uint32_t) {}
  virtual bool mouse_present() = 0;
  virtual RawMouse raw_mouse() = 0;
  virtual RawMouse peek_mouse_position() = 0;
  virtual void warp_mouse(int x, int y) = 0;
  // Last chance at exit: close the window, flush what is pending.
  virtual void shutdown() = 0;
};

Backend& headless_backend();
Backend& sdl_backend();
Backend& backend();  // the one chosen for this process
// Makes `b` the backend from now on (headless::select).
void choose_backend(Backend& b);

int current_close_key();

// 768 bytes of 6-bit colour registers.
uint8_t* dac_registers();

// Display memory with the pointer drawn over it as the driver would in
// mode 0x13: each mask bit widened to a whole byte, ANDed then XORed.
// screen_width() * screen_height() bytes.
void compose_indices(uint8_t* out, bool with_pointer);

// A snapshot of what the display shows (pixels then registers), to find
// whether anything changed since the last presentation.
// Its length for the current size.
size_t shadow_bytes();
void snapshot_display(uint8_t* out);
// Whether the display differs from such a snapshot.
bool display_differs(const uint8_t* snapshot);

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

// Text-mode keys from the terminal the program was started from.
namespace terminal {
bool key_waiting();
int read_key();
void restore();  // safe in a signal handler
}  // namespace terminal

// Restores the terminal and closes the window when the process ends,
// normally or by a signal.
void install_exit_handlers();
// A poll of the keyboard or mouse: runs the termination handler when a
// signal asked for an orderly end. Backends call it while they wait.
void termination_poll();

}  // namespace pc::detail
