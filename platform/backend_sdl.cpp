// The machine in a window: SDL2 shows display memory through the colour
// registers at 4:3, brings in keys and the mouse, and keeps real time.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"

namespace pc::detail {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRetracePeriod = std::chrono::nanoseconds(1'000'000'000 / 70);
constexpr auto kRetraceLength = std::chrono::microseconds(1400);
constexpr auto kIdleSleep = std::chrono::milliseconds(1);
// Naps once nothing has happened for a while; an event ends them at once.
constexpr auto kQuietAfter = std::chrono::milliseconds(250);
constexpr int kQuietSleepMs = 10;
// The screens of the time were 4:3: 320 x 200 pixels, each 1.2 times as
// tall as wide, fill 320 x 240 square units.
constexpr int kAspectWidth = 320, kAspectHeight = 240;
// The first window is this many times 320 x 240, or less on a screen too
// small for it; room is left for the title bar and the desktop's panels.
constexpr int kStartScale = 3;
constexpr int kDecorationRoom = 40;
// The keyboard buffer of the PC held 15 keys and dropped the rest; without
// a bound, keys repeated during a long operation would run on long after
// the user let go.
constexpr size_t kKeyBufferSize = 15;

Clock::time_point start_time() {
  static const Clock::time_point start = Clock::now();
  return start;
}

std::string program_name() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? std::string("celwright") : name;
}

// With no screen SDL falls back to drivers that show nothing; that is no
// display unless asked for by name.
bool real_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  return wanted && name == wanted;
}

bool same_overlay(const PointerOverlay& a, const PointerOverlay& b) {
  return a.visible == b.visible && a.x == b.x && a.y == b.y &&
         a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
         a.screen_mask == b.screen_mask && a.cursor_mask == b.cursor_mask;
}

// DOS code of a key that brings no text of its own, or -1.
int key_code(const SDL_Keysym& k) {
  const bool ctrl = k.mod & KMOD_CTRL;
  const bool alt = k.mod & KMOD_ALT;
  const bool shift = k.mod & KMOD_SHIFT;
  const bool numlock = k.mod & KMOD_NUM;
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return shift ? 256 + 15 : kKeyTab;
    case SDLK_F1: return kKeyF1;
    case SDLK_F2: return kKeyF2;
    case SDLK_F3: return kKeyF3;
    case SDLK_F4: return kKeyF4;
    case SDLK_F5: return kKeyF5;
    case SDLK_F6: return kKeyF6;
    case SDLK_F7: return kKeyF7;
    case SDLK_F8: return kKeyF8;
    case SDLK_F9: return kKeyF9;
    case SDLK_F10: return kKeyF10;
    case SDLK_HOME: return kKeyHome;
    case SDLK_UP: return kKeyUp;
    case SDLK_PAGEUP: return kKeyPgUp;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_END: return kKeyEnd;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_PAGEDOWN: return kKeyPgDn;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
    default: break;
  }
  if (!numlock) {  // the keypad as cursor keys
    switch (k.sym) {
      case SDLK_KP_7: return kKeyHome;
      case SDLK_KP_8: return kKeyUp;
      case SDLK_KP_9: return kKeyPgUp;
      case SDLK_KP_4: return kKeyLeft;
      case SDLK_KP_6: return kKeyRight;
      case SDLK_KP_1: return kKeyEnd;
      case SDLK_KP_2: return kKeyDown;
      case SDLK_KP_3: return kKeyPgDn;
      case SDLK_KP_0: return kKeyInsert;
      case SDLK_KP_PERIOD: return kKeyDelete;
      default: break;
    }
  }
  if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z)
    return static_cast<int>(k.sym - SDLK_a) + 1;
  return -1;
}

class Sdl final : public Backend {
 public:
  bool display_available() override {
    if (window_) return true;
    set_hints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool usable = real_display();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return usable;
  }

  void set_hints() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's surface as the windowing system's own shared memory:
    // sending a few changed rectangles then costs only those. Through a
    // renderer every update would redraw the whole window, which without a
    // graphics card is most of a playing program's time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a Wayland session its client library only complains on the
    // terminal before SDL moves on to the next driver.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY"))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
  }

  bool open_display() override {
    if (window_) return true;
    set_hints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!real_display()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    width_ = screen_width();
    height_ = screen_height();
    const int scale = start_scale();
    window_ = SDL_CreateWindow(program_name().c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, aspect_width() * scale,
                               aspect_height() * scale, SDL_WINDOW_RESIZABLE);
    if (window_) {
      SDL_SetWindowMinimumSize(window_, std::min(aspect_width(), 320),
                               std::min(aspect_height(), 240));
      // The window's own surface lets a presentation send only what
      // changed; without one, a renderer redraws the whole window.
      if (!SDL_GetWindowSurface(window_)) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_)
          renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_)
          texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STREAMING,
                                       width_, height_);
        if (!texture_) {
          close_display();
          return false;
        }
      }
    }
    if (!window_) {
      close_display();
      return false;
    }
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    keys_.clear();
    shadow_.assign(shadow_bytes(), 0);
    rgb_.assign(static_cast<size_t>(width_) * height_ * 3, 0);
    shown_.assign(static_cast<size_t>(width_) * height_, 0);
    composed_.assign(static_cast<size_t>(width_) * height_, 0);
    surface_ = nullptr;
    dirty_ = true;
    return true;
  }

  void close_display() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    surface_ = nullptr;
    if (window_ || SDL_WasInit(SDL_INIT_VIDEO))
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window_ = nullptr;
    keys_.clear();
  }

  void mode_changed(int) override {}

  bool in_retrace() override {
    return phase() >= kRetracePeriod - kRetraceLength;
  }

  void wait_retrace() override {
    present_if_due();
    const auto p = phase();
    const auto start = kRetracePeriod - kRetraceLength;
    // Waking a little late is harmless; waiting for the next retrace
    // because of it would cost a whole frame.
    if (p < start) std::this_thread::sleep_for(start - p);
  }

  bool key_waiting() override {
    pump();
    present_if_due();
    if (keys_.empty()) idle();
    return !keys_.empty();
  }

  int read_key() override {
    while (keys_.empty()) {
      termination_poll();
      SDL_Event ev;
      if (window_ && SDL_WaitEventTimeout(&ev, 10)) handle(ev);
      pump();
      present_if_due();
      if (!window_ && keys_.empty()) return current_close_key();
    }
    const int code = keys_.front();
    keys_.pop_front();
    return code;
  }

  void text_key_poll(bool found) override {
    if (!found) idle();
  }

  uint32_t fine_clock() override {
    const uint32_t counts = counts_now();
    present_if_due();
    if (counts == last_clock_) idle();
    last_clock_ = counts;
    return counts;
  }

  void nap_until(uint32_t counts) override {
    present_if_due();
    if (!keys_.empty()) return;
    const auto left = static_cast<int32_t>(counts - counts_now());
    if (left <= 0) return;
    auto until = Clock::now() + std::chrono::microseconds(
                                    int64_t{left} * 256000000 / 1193182 + 1);
    // A changed picture is shown when it is due, not at the end of the nap.
    if (window_ && picture_pending())
      until = std::min(until, last_present_ + kRetracePeriod);
    SDL_Event ev;
    const auto rest = until - Clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(rest);
    if (!window_ || ms.count() == 0) {
      std::this_thread::sleep_for(rest);
    } else if (SDL_WaitEventTimeout(&ev, static_cast<int>(ms.count()))) {
      active_at_ = Clock::now();
      handle(ev);
    }
    last_idle_ = Clock::now();
  }

  bool mouse_present() override {
    const char* v = std::getenv("CEL_NO_MOUSE");
    return !(v && std::string(v) == "1");
  }

  RawMouse peek_mouse_position() override {
    pump();
    return {mouse_.x, mouse_.y, 0};
  }
  RawMouse raw_mouse() override {
    pump();
    present_if_due();
    RawMouse seen = mouse_;
    // A press and release between two polls still shows as one press.
    mouse_.buttons &= ~release_pending_;
    release_pending_ = 0;
    unseen_press_ = 0;
    if (seen.x == last_seen_.x && seen.y == last_seen_.y &&
        seen.buttons == last_seen_.buttons)
      idle();
    last_seen_ = seen;
    return seen;
  }

  void warp_mouse(int x, int y) override {
    mouse_.x = x;
    mouse_.y = y;
    // Only a pointer already over the window is moved: the mouse is not
    // ours to take from the desktop.
    if (window_ && SDL_GetMouseFocus() == window_) {
      const SDL_Rect r = picture_rect();
      SDL_WarpMouseInWindow(window_, r.x + (2 * x + 1) * r.w / (2 * kScreenWidth),
                            r.y + (2 * y + 1) * r.h / (2 * kScreenHeight));
    }
  }

  void shutdown() override {
    close_display();
    SDL_Quit();
  }

 private:
  // Mode 0x13 is shown at the 4:3 shape of the screens of its time; the
  // larger modes had square pixels.
  bool mode13() const {
    return width_ == kScreenWidth && height_ == kScreenHeight;
  }
  int aspect_width() const { return mode13() ? kAspectWidth : width_; }
  int aspect_height() const { return mode13() ? kAspectHeight : height_; }

  int start_scale() const {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return mode13() ? kStartScale : 1;
    const int fit = std::min(usable.w / aspect_width(),
                             (usable.h - kDecorationRoom) / aspect_height());
    // Small pictures grow by whole steps as 320 x 200 does; one too large
    // for the screen opens at its own size and is scaled down to fit.
    return std::clamp(fit, 1, std::max(kStartScale, kStartScale * kAspectWidth / aspect_width()));
  }

  void push_key(int code) {
    if (keys_.size() < kKeyBufferSize) keys_.push_back(code);
  }

  // The fine clock now: 1193182 / 256 counts a second from the start.
  static uint32_t counts_now() {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        Clock::now() - start_time())
                        .count();
    return static_cast<uint32_t>(static_cast<uint64_t>(us) * 1193182u /
                                 256000000u);
  }

  static Clock::duration phase() {
    return (Clock::now() - start_time()) % kRetracePeriod;
  }

  // A poll that found nothing sleeps a little, at most once a millisecond,
  // so that polling loops leave the processor alone. After a quiet spell
  // (no input, no moving picture) the naps grow, so an editor waiting for
  // the user costs next to nothing; they wait for events, so the first key
  // or movement ends them at once and brings short naps back.
  void idle() {
    const auto now = Clock::now();
    if (now - last_idle_ < kIdleSleep) return;
    last_idle_ = now;
    SDL_Event ev;
    if (!window_ || now - active_at_ <= kQuietAfter) {
      std::this_thread::sleep_for(kIdleSleep);
    } else if (SDL_WaitEventTimeout(&ev, kQuietSleepMs)) {
      active_at_ = Clock::now();
      handle(ev);
    }
  }

  SDL_Rect picture_rect() const {
    int w = 0, h = 0;
    if (renderer_)
      SDL_GetRendererOutputSize(renderer_, &w, &h);
    else
      SDL_GetWindowSize(window_, &w, &h);
    const int aw = aspect_width(), ah = aspect_height();
    const int scale = std::min(w / aw, h / ah);
    int rw, rh;
    if (scale >= 1) {
      rw = aw * scale;
      rh = ah * scale;
    } else if (static_cast<int64_t>(w) * ah <= static_cast<int64_t>(h) * aw) {
      rw = w;
      rh = static_cast<int>(static_cast<int64_t>(w) * ah / aw);
    } else {
      rh = h;
      rw = static_cast<int>(static_cast<int64_t>(h) * aw / ah);
    }
    rw = std::max(rw, 1);
    rh = std::max(rh, 1);
    return {(w - rw) / 2, (h - rh) / 2, rw, rh};
  }

  void pointer_at(int wx, int wy) {
    const SDL_Rect r = picture_rect();
    mouse_.x = std::clamp((wx - r.x) * kScreenWidth / r.w, 0, kScreenWidth - 1);
    mouse_.y =
        std::clamp((wy - r.y) * kScreenHeight / r.h, 0, kScreenHeight - 1);
  }

  static int button_bit(uint8_t button) {
    return button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : 0;
  }

  void handle(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = ev.key.keysym;
        if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) &&
            (k.mod & KMOD_ALT)) {
          if (!ev.key.repeat) {
            const bool full =
                SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_,
                                    full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            dirty_ = true;
          }
          break;
        }
        if (const int code = key_code(k); code >= 0) push_key(code);
        break;
      }
      case SDL_TEXTINPUT: {
        // Control and Alt chords come as key events or not at all.
        if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) break;
        const auto* text = reinterpret_cast<const unsigned char*>(ev.text.text);
        // One byte characters as typed; the PC's code page had no UTF-8, so
        // Latin-1 letters come through by their code point and the rest is
        // dropped.
        for (size_t i = 0; text[i]; ++i) {
          if (text[i] < 0x80) {
            push_key(text[i]);
          } else if ((text[i] == 0xC2 || text[i] == 0xC3) && text[i + 1]) {
            push_key(((text[i] & 0x03) << 6) | (text[i + 1] & 0x3F));
            ++i;
          }
        }
        break;
      }
      case SDL_MOUSEMOTION:
        pointer_at(ev.motion.x, ev.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN: {
        const int bit = button_bit(ev.button.button);
        pointer_at(ev.button.x, ev.button.y);
        mouse_.buttons |= bit;
        unseen_press_ |= bit;
        release_pending_ &= ~bit;
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        const int bit = button_bit(ev.button.button);
        pointer_at(ev.button.x, ev.button.y);
        if (unseen_press_ & bit) release_pending_ |= bit;
        else mouse_.buttons &= ~bit;
        break;
      }
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_ENTER:
            SDL_ShowCursor(SDL_DISABLE);
            break;
          case SDL_WINDOWEVENT_LEAVE:
            SDL_ShowCursor(SDL_ENABLE);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            // The way out is never lost to a full buffer.
            keys_.push_back(current_close_key());
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The picture moved under a pointer that stood still (full
            // screen, a resize): take its place in the new picture.
            int wx = 0, wy = 0;
            if (SDL_GetMouseFocus() == window_) {
              SDL_GetMouseState(&wx, &wy);
              pointer_at(wx, wy);
            }
            dirty_ = true;
            break;
          }
          default:
            dirty_ = true;
            break;
        }
        break;
      default:
        break;
    }
  }

  void pump() {
    if (!window_) return;
    SDL_Event ev;
    // A closed window arrives both as a window event and as a quit; the
    // window event alone counts.
    while (SDL_PollEvent(&ev)) {
      active_at_ = Clock::now();
      handle(ev);
    }
  }

  // Whether the next presentation has something to show.
  bool picture_pending() {
    return dirty_ || display_differs(shadow_.data()) ||
           !same_overlay(pointer_overlay(), shown_pointer_);
  }

  // Shows the picture if it changed and the last showing is a retrace old.
  void present_if_due() {
    if (!window_) return;
    const auto now = Clock::now();
    if (now - last_present_ < kRetracePeriod) return;
    last_present_ = now;
    pump();
    const uint8_t* regs = dac_registers();
    const PointerOverlay& pointer = pointer_overlay();
    const size_t bytes = static_cast<size_t>(width_) * height_;
    const bool colours_changed =
        std::memcmp(shadow_.data() + bytes, regs, 768) != 0;
    if (!dirty_ && !colours_changed && !display_differs(shadow_.data()) &&
        same_overlay(pointer, shown_pointer_))
      return;
    for (int i = 0; i < 256; ++i)
      recoloured_[i] = colours_changed &&
                       std::memcmp(shadow_.data() + bytes + 3 * i, regs + 3 * i,
                                   3) != 0;
    snapshot_display(shadow_.data());
    shown_pointer_ = pointer;
    const bool whole_window = dirty_;
    dirty_ = false;
    // A picture that changes again soon is moving, and its timing wants
    // short naps; one change after a quiet spell (a cursor blinking) is not.
    if (now - changed_at_ < kQuietAfter) active_at_ = now;
    changed_at_ = now;
    if (renderer_)
      present_with_renderer();
    else
      present_on_surface(whole_window, colours_changed);
  }

  void present_with_renderer() {
    render_rgb(rgb_.data(), true);
    SDL_UpdateTexture(texture_, nullptr, rgb_.data(), width_ * 3);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect r = picture_rect();
    SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    SDL_RenderPresent(renderer_);
  }

  // Scales the picture onto the window's surface itself and sends the
  // window only the rectangles whose pixels changed since the last showing,
  // in index or in colour (the whole window after a change of the window).
  void present_on_surface(bool everything, bool colours_changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const SDL_Rect r = picture_rect();
    if (surface != surface_ || r.w != shown_rect_.w || r.h != shown_rect_.h ||
        r.x != shown_rect_.x || r.y != shown_rect_.y) {
      surface_ = surface;
      shown_rect_ = r;
      everything = true;
      // Each window column and row, the picture's column and row it shows.
      source_x_.resize(static_cast<size_t>(r.w));
      for (int x = 0; x < r.w; ++x) source_x_[x] = static_cast<int>(static_cast<int64_t>(x) * width_ / r.w);
    }
    if (everything || colours_changed) map_colours(surface->format);
    detail::compose_indices(composed_.data(), true);
    const bool* recoloured = colours_changed ? recoloured_.data() : nullptr;

    std::vector<SDL_Rect>& changed = changed_rects_;
    changed.clear();
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (everything) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      draw(surface, 0, height_ - 1, 0, width_ - 1);
      shown_ = composed_;
    } else {
      // Bands of changed rows, each as wide as its changes reach.
      for (int y = 0; y < height_;) {
        if (!row_changed(y, recoloured)) {
          ++y;
          continue;
        }
        int first_col = width_, last_col = -1;
        const int top = y;
        for (; y < height_ && row_changed(y, recoloured); ++y) {
          const uint8_t* now_row = &composed_[row_offset(y)];
          const uint8_t* was_row = &shown_[row_offset(y)];
          const auto differs = [&](int x) {
            return now_row[x] != was_row[x] ||
                   (recoloured && recoloured[now_row[x]]);
          };
          int a = 0, b = width_ - 1;
          while (!differs(a)) ++a;
          while (!differs(b)) --b;
          first_col = std::min(first_col, a);
          last_col = std::max(last_col, b);
          std::memcpy(&shown_[row_offset(y)], now_row, width_);
        }
        changed.push_back(draw(surface, top, y - 1, first_col, last_col));
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (everything)
      SDL_UpdateWindowSurface(window_);
    else if (!changed.empty())
      SDL_UpdateWindowSurfaceRects(window_, changed.data(),
                                   static_cast<int>(changed.size()));
  }

  // Whether row y shows other pixels now: other indices, or indices whose
  // colour changed (`recoloured`, by index; null when none did).
  bool row_changed(int y, const bool* recoloured) const {
    const uint8_t* now_row = &composed_[row_offset(y)];
    const uint8_t* was_row = &shown_[row_offset(y)];
    if (std::memcmp(now_row, was_row, width_) != 0) return true;
    if (recoloured)
      for (int x = 0; x < width_; ++x)
        if (recoloured[now_row[x]]) return true;
    return false;
  }

  size_t row_offset(int y) const { return static_cast<size_t>(y) * width_; }

  // The colour registers as pixels of the surface's format.
  void map_colours(const SDL_PixelFormat* format) {
    const uint8_t* regs = dac_registers();
    for (int i = 0; i < 256; ++i) {
      auto wide = [&](int k) {
        const uint8_t v = regs[i * 3 + k];
        return static_cast<uint8_t>((v << 2) | (v >> 4));
      };
      colours_[i] = SDL_MapRGB(format, wide(0), wide(1), wide(2));
    }
  }

  // Draws the picture's rows top..bottom, columns left..right where they
  // fall on the window; returns the window rectangle drawn. A window pixel
  // shows the picture pixel its position maps to, whatever is drawn with
  // it, so no seam shows between rectangles drawn at different times.
  SDL_Rect draw(SDL_Surface* surface, int top, int bottom, int left,
                int right) {
    const SDL_Rect& r = shown_rect_;
    // The window pixels whose picture pixel lies in the range.
    auto first_on = [](int p, int out, int in) {
      return static_cast<int>((static_cast<int64_t>(p) * out + in - 1) / in);
    };
    const int x0 = first_on(left, r.w, width_);
    const int x1 = first_on(right + 1, r.w, width_);
    const int y0 = first_on(top, r.h, height_);
    const int y1 = first_on(bottom + 1, r.h, height_);
    const int bytes = surface->format->BytesPerPixel;
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    int last_source_row = -1;
    uint8_t* last_row = nullptr;
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = pixels + static_cast<ptrdiff_t>(r.y + y) * surface->pitch +
                     static_cast<ptrdiff_t>(r.x + x0) * bytes;
      const int source_row =
          static_cast<int>(static_cast<int64_t>(y) * height_ / r.h);
      if (source_row == last_source_row) {
        // Rows that show the same picture row are copies of the first.
        std::memcpy(row, last_row, static_cast<size_t>(x1 - x0) * bytes);
        continue;
      }
      const uint8_t* source = &composed_[row_offset(source_row)];
      if (bytes == 4 && r.w % width_ == 0) {
        // Whole multiples: each picture pixel is a run of the same colour.
        const int run = r.w / width_;
        auto* out = reinterpret_cast<uint32_t*>(row);
        for (int x = left; x <= right; ++x) {
          const uint32_t c = colours_[source[x]];
          for (int k = 0; k < run; ++k) *out++ = c;
        }
      } else if (bytes == 4) {
        auto* out = reinterpret_cast<uint32_t*>(row);
        for (int x = x0; x < x1; ++x) *out++ = colours_[source[source_x_[x]]];
      } else {
        uint8_t* out = row;
        for (int x = x0; x < x1; ++x, out += bytes) {
          const uint32_t c = colours_[source[source_x_[x]]];
          if (bytes == 2)
            *reinterpret_cast<uint16_t*>(out) = static_cast<uint16_t>(c);
          else if (bytes == 3)
            std::memcpy(out, &c, 3);  // the surface's byte order matches
          else
            *out = static_cast<uint8_t>(c);
        }
      }
      last_source_row = source_row;
      last_row = row;
    }
    return {r.x + x0, r.y + y0, x1 - x0, y1 - y0};
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::deque<int> keys_;
  RawMouse mouse_;
  RawMouse last_seen_;
  int unseen_press_ = 0;
  int release_pending_ = 0;
  uint32_t last_clock_ = 0;
  bool dirty_ = true;
  Clock::time_point last_present_{};
  Clock::time_point last_idle_{};
  Clock::time_point active_at_{};
  Clock::time_point changed_at_{};
  PointerOverlay shown_pointer_;
  int width_ = kScreenWidth;
  int height_ = kScreenHeight;
  std::vector<uint8_t> shadow_;
  std::vector<uint8_t> rgb_;
  // Presenting on the window's surface: the picture as last shown (pointer
  // included), the one to show, the colours as surface pixels and the
  // window column each picture column lands on.
  SDL_Surface* surface_ = nullptr;
  SDL_Rect shown_rect_{};
  std::vector<uint8_t> shown_;
  std::vector<uint8_t> composed_;
  std::array<uint32_t, 256> colours_{};
  // The colour registers changed since the last showing, by index.
  std::array<bool, 256> recoloured_{};
  std::vector<int> source_x_;
  std::vector<SDL_Rect> changed_rects_;
};

}  // namespace

Backend& sdl_backend() {
  static Sdl machine;
  return machine;
}

}  // namespace pc::detail
