// Playback from memory: the flic's bytes are kept in a virtual buffer 320
// bytes wide and read back page by page through a 320 x 200 window in
// conventional memory.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "player/globals.h"

namespace celview {

GXHEADER memptr;
GXHEADER localptr;
int32_t page = 0;
uint32_t position = 0;

namespace {

// The frame data held in memory: the file after its header.
int64_t StoredBytes() {
  return std::max<int64_t>(ffblk.ff_fsize - kFlicHeaderBytes, 0);
}

// The frames go into memptr straight from the file, a page at a time,
// while playback waits between frames. A page the reader reaches before it
// is in memory comes straight from the file into the window: the first
// picture waits for no loading, and playing is never slower than from disk.
int64_t loaded = 0;       // bytes of frame data in memptr so far
// Where the file ended, when it held less than it did when measured.
std::optional<int64_t> file_end;
int64_t window_end = 0;   // where the frame data in the window ends

// The frame data the reader may take: all of it, unless the file ended
// early, in which case what it held.
int64_t Deliverable() { return file_end.value_or(StoredBytes()); }

void FileEndsAt(int64_t end) {
  file_end = std::min(file_end.value_or(end), end);
}

void LoadPage() {
  const int64_t want = std::min<int64_t>(kPageBytes, StoredBytes() - loaded);
  const int64_t got = GXREADVIRTUAL(outfile, kFlicHeaderBytes + loaded, memptr,
                                    loaded, want);
  if (got > 0) loaded += got;
  if (got < want) FileEndsAt(loaded);
}

// Puts the next page of frame data, from `start`, into the window: from
// memory when it holds the page, else from the file. False when the data
// has ended.
bool FillWindow(int64_t start) {
  const int64_t end = std::min(start + kPageBytes, Deliverable());
  if (start >= end) return false;
  if (loaded >= end) {
    GXVIRTUALVIRTUAL(memptr, 0, page * kWindowRows, kRowBytes - 1,
                     page * kWindowRows + kWindowRows - 1, localptr, 0, 0, 0);
    window_end = end;
  } else {
    const int64_t got = GXREADVIRTUAL(outfile, kFlicHeaderBytes + start,
                                      localptr, 0, end - start);
    window_end = start + std::max<int64_t>(got, 0);
    if (window_end < end) FileEndsAt(window_end);
    if (window_end == start) return false;
  }
  ++page;
  return true;
}

int RowsFor(int64_t bytes) {
  return static_cast<int>(bytes / kRowBytes + 1);
}

void Notify(std::string_view kind) {
  if (notify != 1) return;
  Say("Flic will be loaded into " + std::string(kind) + " memory.\n");
  Say("Strike any key to continue.\n");
  GetKey();
}

void ReportShortage(std::string_view kind, std::string_view title,
                    int32_t reported, int32_t required) {
  Say("ERROR - Insufficient " + std::string(kind) + " memory available\n");
  Say(std::string(title) + " memory reported : " + std::to_string(reported) +
      "\n");
  Say(std::string(title) + " memory required : " + std::to_string(required) +
      "\n");
}

}  // namespace

int CreateVirtualBuffers() {
  const int64_t length = StoredBytes();
  const int rows = RowsFor(length);
  const bool automatic = mem_mode == kMemAuto;

  if (GXCREATEVIRTUAL(gxCMM, localptr, gxVGA_13, kRowBytes, kWindowRows) !=
      gxSUCCESS)
    return 0;

  if (automatic && length <= GXVIRTUALFREE(gxCMM) &&
      GXCREATEVIRTUAL(gxCMM, memptr, gxVGA_13, kRowBytes, rows) ==
          gxSUCCESS) {
    Notify("Conventional");
    LoadFileX();
    mem_mode = kMemConventional;
    return 1;
  }

  if (automatic || mem_mode == kMemExtended) {
    const bool forced = !automatic;
    if (GXXMSINSTALLED() != gxSUCCESS) {
      if (forced) {
        Say("ERROR - Extended memory unavailable\n");
        return 0;
      }
    } else if (GXINSTALLXMM(0) != gxSUCCESS) {
      if (forced) {
        Say("ERROR - Cannot access extended memory\n");
        return 0;
      }
    } else if (const int32_t free = GXVIRTUALFREE(gxXMM); length > free) {
      if (forced) {
        ReportShortage("extended", "Extended", free,
                       GXVIRTUALSIZE(gxVGA_13, kRowBytes, rows));
        GXREMOVEXMM();
        return 0;
      }
    } else if (GXCREATEVIRTUAL(gxXMM, memptr, gxVGA_13, kRowBytes, rows) ==
               gxSUCCESS) {
      Notify("Extended");
      LoadFileX();
      mem_mode = kMemExtended;
      return 1;
    } else if (forced) {
      Say("ERROR - Cannot create extended memory buffer\n");
      GXREMOVEXMM();
      return 0;
    }
  }

  // Extended memory was tried and not used: let it go before expanded.
  if (GXXMMINSTALLED() != 0) GXREMOVEXMM();

  if (automatic || mem_mode == kMemExpanded) {
    const bool forced = !automatic;
    if (GXEMSINSTALLED() != gxSUCCESS) {
      if (forced) {
        Say("ERROR - Expanded memory unavailable\n");
        return 0;
      }
    } else if (const int32_t free = GXVIRTUALFREE(gxEMM); length > free) {
      if (forced) {
        ReportShortage("expanded", "Expanded", free,
                       GXVIRTUALSIZE(gxVGA_13, kRowBytes, rows));
        return 0;
      }
    } else if (GXCREATEVIRTUAL(gxEMM, memptr, gxVGA_13, kRowBytes, rows) ==
               gxSUCCESS) {
      Notify("Expanded");
      LoadFileX();
      mem_mode = kMemExpanded;
      return 1;
    } else if (forced) {
      Say("ERROR - Cannot create expanded memory buffer\n");
      return 0;
    }
  }

  mem_mode = kMemDisk;
  return 1;
}

void LoadFileX() {
  dos_seek(outfile, 0, 0);
  dos_rw(outfile, &fliheader, kFlicHeaderBytes, RwDirection::read);
  loaded = 0;
  file_end.reset();
  window_end = 0;
}

bool LoadAhead() {
  if (memptr.vtype < 0 || file_end || loaded >= StoredBytes()) return false;
  LoadPage();
  return true;
}

uint32_t xread(uint8_t* destination, uint32_t count) {
  uint32_t delivered = 0;
  while (delivered < count) {
    // Bytes taken so far: whole pages before the one in the window, plus
    // the window's read position.
    const int64_t taken =
        position == 0 ? int64_t{page} * kPageBytes
                      : int64_t{page - 1} * kPageBytes + position;
    // A file that shrank since it was measured ends the data where it
    // ended; the reader never delivers past it.
    if (position == 0 ? !FillWindow(taken) : taken >= window_end)
      break;  // the frame runs past the stored data
    const auto n = static_cast<uint32_t>(
        std::min<int64_t>({int64_t{kPageBytes} - position,
                           int64_t{count} - delivered, window_end - taken}));
    std::memcpy(destination + delivered, localptr.vptr + position, n);
    delivered += n;
    position += n;
    if (position == kPageBytes) position = 0;
  }
  return delivered;
}

namespace {

// The next count bytes where they lie in the window, when all of them do
// (the reader moves past them); empty otherwise.
std::span<const uint8_t> TakeFromWindow(uint32_t count) {
  if (position == 0 || kPageBytes - position < count) return {};
  const int64_t taken = int64_t{page - 1} * kPageBytes + position;
  if (window_end - taken < count) return {};
  const std::span<const uint8_t> bytes(localptr.vptr + position, count);
  position += count;
  if (position == kPageBytes) position = 0;
  return bytes;
}

}  // namespace

int xfli_read_display_frame(MemScreen& screen, bool to_display) {
  FrameHeader frame{};
  if (xread(reinterpret_cast<uint8_t*>(&frame), kFrameHeaderBytes) !=
      kFrameHeaderBytes)
    return kFliShortRead;
  if (frame.magic != kFrameMagic) return kFliBadFrame;
  if (frame.size == kFrameHeaderBytes) return kFliOk;
  // A size below the header, or a body the work buffer cannot take, is a
  // frame that cannot be read whole.
  if (frame.size < kFrameHeaderBytes ||
      frame.size - kFrameHeaderBytes > kWorkBufferBytes)
    return kFliShortRead;
  const uint32_t body = frame.size - kFrameHeaderBytes;
  // A body inside the window is applied where it lies; one that crosses
  // into the next page is gathered in the work buffer.
  std::span<const uint8_t> bytes = TakeFromWindow(body);
  if (bytes.empty()) {
    if (xread(work_buffer.get(), body) != body) return kFliShortRead;
    bytes = {work_buffer.get(), body};
  }
  fli_uncomp(screen, frame, bytes, to_display);
  return kFliOk;
}

int xfli_next_frame() { return xfli_read_display_frame(aa_screen, true); }

int XPlayer() {
  aa_goclock();
  int32_t passes = 0;
  uint32_t mark = aa_getclock();
  int result = kFliOk;
  int about_to_show = 1;
  // A header that counts no frames would loop without ever polling a key.
  if (fliheader.frame_count == 0) return result;
  bool stop = false;
  while (!stop && CheckLoop(passes)) {
    if (loop_count > 0) ++passes;
    page = 0;
    position = 0;
    for (int i = 0; i < fliheader.frame_count; ++i) {
      about_to_show = i + 1;
      stop = (pc::key_waiting() && ProcessKey() == 1) ||
             !AwaitFrame(mark, LoadAhead);
      if (!stop) {
        result = XNextFrame();
        stop = result < 0;
      }
      if (stop) break;
    }
  }
  crnt_frame = about_to_show;
  return result;
}

}  // namespace celview
