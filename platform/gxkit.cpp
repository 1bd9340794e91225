/*
 * Keeps the kit's memory kinds and display state in one process-wide KitState, which Kit() fills
 * from the environment on the first call that needs it and which GXRESETKIT empties so that the
 * next call reads the environment again. Creating a buffer checks its kind's pool, allocates the
 * bytes and takes their count from the pool's free count; destroying it gives the count back.
 * Extended-memory buffers need GXINSTALLXMM to have succeeded first, and graphics modes need
 * GXSETDISPLAY first. Buffers are reached through rectangle copies and direct file reads into
 * their bytes.
 */
#include "platform/gxkit.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace {

// 64 << 20 = 67,108,864 bytes, the free count of each kind unless the environment sets one.
constexpr int64_t kDefaultFree = int64_t{64} << 20;

struct Pool {
  bool present = true;
  int64_t free = kDefaultFree;
};

// loaded stays false until Kit() has read the environment; a fresh KitState therefore means "read
// it again".
struct KitState {
  bool loaded = false;
  Pool conventional;
  Pool extended;
  Pool expanded;
  // xmm_can_start comes from CEL_XMM; xmm_running is set only by GXINSTALLXMM and cleared by
  // GXREMOVEXMM.
  bool xmm_can_start = true;
  bool xmm_running = false;
  // Set only by a successful GXSETDISPLAY; nothing but GXRESETKIT clears it.
  bool display_selected = false;
};

KitState kit;

// A count of bytes from the environment; nullopt when unset or unreadable.
std::optional<int64_t> EnvBytes(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view text(value);
  int64_t bytes = 0;
  // The whole text must be digits: "12kb" stops at 'k' and is refused, a leading space or '+'
  // fails, and a value past int64_t gives an error code, so each of these yields nullopt.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(),
                                      bytes);
  if (error != std::errc() || end != text.data() + text.size() || bytes < 0)
    return std::nullopt;
  return bytes;
}

void LoadPool(Pool& pool, const char* variable, bool may_be_absent) {
  // Defaults first, so an unset or unreadable variable leaves the kind present with 64 MiB free.
  pool = Pool{};
  const char* value = std::getenv(variable);
  if (value == nullptr) return;
  // Only extended and expanded memory may be "absent"; for conventional memory the word is just an
  // unreadable number and keeps the default.
  if (may_be_absent && std::string_view(value) == "absent") {
    pool.present = false;
    pool.free = 0;
    return;
  }
  if (auto bytes = EnvBytes(value)) pool.free = *bytes;
}

KitState& Kit() {
  if (!kit.loaded) {
    kit.loaded = true;
    LoadPool(kit.conventional, "CEL_CONV_FREE", false);
    LoadPool(kit.extended, "CEL_XMS", true);
    LoadPool(kit.expanded, "CEL_EMS", true);
    const char* xmm = std::getenv("CEL_XMM");
    // Only the exact text "fail" stops the extended-memory support from starting.
    kit.xmm_can_start = !(xmm != nullptr && std::string_view(xmm) == "fail");
    kit.xmm_running = false;
  }
  return kit;
}

// The pool a buffer of this kind lives in, or nullptr when that memory
// cannot be used right now.
Pool* UsablePool(int kind) {
  KitState& state = Kit();
  switch (kind) {
    case gxCMM:
      return &state.conventional;
    case gxEMM:
      return state.expanded.present ? &state.expanded : nullptr;
    case gxXMM:
      // Extended memory is reached only through the kit's own support.
      return state.extended.present && state.xmm_running ? &state.extended
                                                         : nullptr;
    // Any other kind number, such as 2, has no pool: creation then fails with gxERR_MEMORY and
    // GXVIRTUALFREE reports 0.
    default:
      return nullptr;
  }
}

}  // namespace

int GXSETDISPLAY(int display_type) {
  // Only the VGA 320 x 200 type is accepted, and only while the backend reports a display.
  if (display_type != gxVGA_13 || !pc::display_available())
    return gxERR_DISPLAY;
  Kit().display_selected = true;
  return gxSUCCESS;
}

int GXSETMODE(int mode) {
  // Text mode needs no display selection; graphics mode does.
  if (mode == gxTEXT)
    return pc::set_video_mode(pc::kTextMode) ? gxSUCCESS : gxERR_DISPLAY;
  if (mode != gxGRAPHICS || !Kit().display_selected) return gxERR_DISPLAY;
  return pc::set_video_mode(pc::kGraphicsMode) ? gxSUCCESS : gxERR_DISPLAY;
}

int GXSETMODESIZE(int width, int height) {
  if (!Kit().display_selected) return gxERR_DISPLAY;
  return pc::set_graphics_size(width, height) ? gxSUCCESS : gxERR_DISPLAY;
}

int GXCREATEVIRTUAL(int kind, GXHEADER& header, int display_type, int width,
                    int height) {
  // Arguments are checked before memory, so a bad size is gxERR_ARGS even when the kind is
  // missing.
  if (display_type != gxVGA_13 || width <= 0 || height <= 0)
    return gxERR_ARGS;
  Pool* pool = UsablePool(kind);
  if (pool == nullptr) return gxERR_MEMORY;
  // Computed in 64 bits so large sizes cannot overflow int; 320 x 200 gives 64,000 bytes.
  const int64_t bytes = int64_t{width} * height;
  // The check runs before the header's old buffer is released, so a refused creation leaves that
  // buffer in place, and its bytes do not count towards the room for the new one.
  if (bytes > pool->free) return gxERR_MEMORY;
  GXDESTROYVIRTUAL(header);
  try {
    // The allocator's construct leaves each uint8_t uninitialised, so the bytes are undefined
    // until written.
    header.store.resize(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    // The old buffer is already gone and the pool was not charged; the header stays at vtype -1.
    header.store = {};
    return gxERR_MEMORY;
  }
  pool->free -= bytes;
  header.vtype = kind;
  header.dtype = display_type;
  header.width = width;
  header.height = height;
  header.vptr = kind == gxCMM ? header.store.data() : nullptr;
  return gxSUCCESS;
}

int GXDESTROYVIRTUAL(GXHEADER& header) {
  if (header.vtype < 0) return gxSUCCESS;
  KitState& state = Kit();
  // Every kind other than conventional and expanded is credited to extended memory.
  Pool* pool = header.vtype == gxCMM   ? &state.conventional
               : header.vtype == gxEMM ? &state.expanded
                                       : &state.extended;
  // The store's size equals the width * height charged at creation.
  pool->free += static_cast<int64_t>(header.store.size());
  header = GXHEADER{};
  return gxSUCCESS;
}

int GXVIRTUALVIRTUAL(const GXHEADER& source, int x1, int y1, int x2, int y2,
                     GXHEADER& destination, int x, int y, int operation) {
  if (operation != 0 || source.vtype < 0 || destination.vtype < 0)
    return gxERR_ARGS;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clip the source rectangle to the source, moving the destination along.
  if (x1 < 0) { x -= x1; x1 = 0; }
  if (y1 < 0) { y -= y1; y1 = 0; }
  x2 = std::min(x2, source.width - 1);
  y2 = std::min(y2, source.height - 1);
  // Then to the destination.
  if (x < 0) { x1 -= x; x = 0; }
  if (y < 0) { y1 -= y; y = 0; }
  // Limits the width to the room right of x: in a destination 320 wide with x = 310, x2 is at most
  // x1 + 9, ten columns.
  x2 = std::min(x2, x1 + (destination.width - 1 - x));
  y2 = std::min(y2, y1 + (destination.height - 1 - y));
  // A rectangle clipped to nothing copies nothing and still succeeds.
  if (x1 > x2 || y1 > y2) return gxSUCCESS;
  const size_t row_bytes = static_cast<size_t>(x2 - x1 + 1);
  // Whole rows of buffers as wide as each other lie back to back: one move.
  if (row_bytes == static_cast<size_t>(source.width) &&
      source.width == destination.width) {
    std::memmove(destination.store.data() + static_cast<size_t>(y) * destination.width,
                 source.store.data() + static_cast<size_t>(y1) * source.width,
                 row_bytes * static_cast<size_t>(y2 - y1 + 1));
    return gxSUCCESS;
  }
  for (int row = y1; row <= y2; ++row) {
    const uint8_t* from =
        source.store.data() + static_cast<size_t>(row) * source.width + x1;
    uint8_t* to = destination.store.data() +
                  static_cast<size_t>(y + row - y1) * destination.width + x;
    std::memmove(to, from, row_bytes);
  }
  return gxSUCCESS;
}

int64_t GXREADVIRTUAL(int handle, int64_t from, GXHEADER& header, int64_t at,
                      int64_t count) {
  if (header.vtype < 0 || at < 0 || from < 0 || count < 0) return -1;
  const auto size = static_cast<int64_t>(header.store.size());
  // Cuts the count to the bytes left after at: with a 64,000-byte buffer, at = 63,990 and count =
  // 100 read only 10; at past the end reads 0.
  count = std::min(count, std::max<int64_t>(size - at, 0));
  int64_t done = 0;
  while (done < count) {
    // pread uses an explicit offset, so the file's own position never moves; the loop continues
    // after partial reads.
    const ssize_t got = ::pread(handle, header.store.data() + at + done,
                                static_cast<size_t>(count - done),
                                static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    // An error after some bytes returns the count so far; only an error before the first byte
    // gives -1.
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;  // the end of the file
    done += got;
  }
  return done;
}

int32_t GXVIRTUALFREE(int kind) {
  const Pool* pool = UsablePool(kind);
  if (pool == nullptr) return 0;
  // Free counts are 64-bit; anything above INT32_MAX is reported as INT32_MAX.
  return static_cast<int32_t>(std::min<int64_t>(pool->free, INT32_MAX));
}

int32_t GXVIRTUALSIZE(int display_type, int width, int height) {
  if (display_type != gxVGA_13 || width < 0 || height < 0) return 0;
  return static_cast<int32_t>(
      std::min<int64_t>(int64_t{width} * height, INT32_MAX));
}

int GXXMSINSTALLED() {
  return Kit().extended.present ? gxSUCCESS : gxERR_MEMORY;
}

int GXINSTALLXMM(int /*flags*/) {
  KitState& state = Kit();
  // Needs both an extended-memory manager present and CEL_XMM not set to "fail".
  if (!state.extended.present || !state.xmm_can_start) return gxERR_MEMORY;
  state.xmm_running = true;
  return gxSUCCESS;
}

int GXXMMINSTALLED() { return Kit().xmm_running ? 1 : 0; }

int GXREMOVEXMM() {
  // Existing extended buffers stay; UsablePool only refuses new ones while the support is stopped.
  Kit().xmm_running = false;
  return gxSUCCESS;
}

int GXEMSINSTALLED() {
  return Kit().expanded.present ? gxSUCCESS : gxERR_MEMORY;
}

// The value-initialised state has loaded false, so the next call re-reads the environment and
// starts every pool from its new count.
void GXRESETKIT() { kit = KitState{}; }
