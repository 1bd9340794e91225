// Reading an FLI or FLC into whole frames.
#include <algorithm>
#include <cstring>

#include "convert/convert.h"
#include "flic/flc.h"
#include "flic/flic.h"

namespace celconv {
namespace {

// Builds the message for a frame that could not be read: kFliBadFrame reads as not a frame, and
// any other code as damage, as in "a.fli: frame 3 of 10 is not a frame".
std::string Damaged(const std::string& path, int frame, int count, int code) {
  return path + ": frame " + std::to_string(frame) + " of " +
         std::to_string(count) +
         (code == kFliBadFrame ? " is not a frame" : " is cut short or damaged");
}

bool ReadFli(const std::string& path, int handle, const FlicHeader& header,
             const Take& take, Failure& failure, const Progress& progress) {
  // The screen starts black with the default colours, since each frame is a set of changes applied
  // to what the screen already shows.
  MemScreenPtr screen = aa_alloc_mem_screen();
  std::memset(screen->pixels, 0, screen->pixel_bytes);
  std::memcpy(screen->colors, aa_default_colors, kPaletteBytes);
  // Every frame takes the header's speed, counted in jiffies.
  const uint64_t duration = uint64_t{header.speed} * kUnitsPerJiffy;
  for (int f = 1; f <= header.frame_count; ++f) {
    const int result = fli_read_display_frame(handle, *screen, false);
    if (result < 0) {
      failure.message = Damaged(path, f, header.frame_count, result);
      return false;
    }
    Frame frame;
    frame.width = kFlicWidth;
    frame.height = kFlicHeight;
    // Each frame copies the whole screen as it stands once this frame's changes are applied.
    frame.pixels.assign(screen->pixels, screen->pixels + kFlicPixels);
    for (int i = 0; i < kPaletteBytes; ++i)
      frame.palette[i] = flc_widen(screen->colors[i]);
    frame.duration = duration;
    // When take refuses a frame, reading stops and failure holds whatever take put there.
    if (!take(frame)) return false;
    if (progress) progress(f, header.frame_count);
  }
  return true;
}

bool ReadFlc(const std::string& path, int handle, const FlcHeader& header,
             const Take& take, Failure& failure, const Progress& progress) {
  // The screen is a view on picture, so flc_read_frame draws into picture.pixels and
  // picture.colors, which are copied out below.
  FlcPicture picture = flc_new_picture(header.width, header.height);
  FlcScreen screen = picture.screen();
  // FLC speed is in milliseconds, unlike FLI's jiffies.
  const uint64_t duration = uint64_t{header.speed} * kUnitsPerMilli;
  for (int f = 1; f <= header.frame_count; ++f) {
    const int result = flc_read_frame(handle, screen, false);
    if (result < 0) {
      failure.message = Damaged(path, f, header.frame_count, result);
      return false;
    }
    Frame frame;
    frame.width = header.width;
    frame.height = header.height;
    frame.pixels = picture.pixels;
    frame.palette = picture.colors;
    frame.duration = duration;
    if (!take(frame)) return false;
    if (progress) progress(f, header.frame_count);
  }
  return true;
}

}  // namespace

// Tries the file as an FLI first, then as an FLC. A positive handle means the open succeeded, and
// from then on the handle is closed on every path. A flic with no frames is refused before any
// frame is read.
bool ReadFlic(const std::string& path, const Take& take, Failure& failure,
              const Progress& progress) {
  FlicHeader fli{};
  int handle = fli_open(path.c_str(), fli);
  if (handle > 0 && fli.frame_count == 0) {
    dos_close(handle);
    failure.message = path + ": no frames in it";
    return false;
  }
  if (handle > 0) {
    const bool ok = ReadFli(path, handle, fli, take, failure, progress);
    dos_close(handle);
    return ok;
  }
  FlcHeader flc{};
  handle = flc_open(path.c_str(), flc);
  if (handle > 0 && flc.frame_count == 0) {
    dos_close(handle);
    failure.message = path + ": no frames in it";
    return false;
  }
  if (handle > 0) {
    const bool ok = ReadFlc(path, handle, flc, take, failure, progress);
    dos_close(handle);
    return ok;
  }
  // Only flc_open's code reaches here, since handle was reassigned; it alone chooses the message.
  switch (handle) {
    case kFliCantOpen:
      failure.message = path + ": cannot be opened";
      break;
    case kFlcTooLarge:
      failure.message = path + ": larger than " + std::to_string(kFlcMaxWidth) +
                        " x " + std::to_string(kFlcMaxHeight);
      break;
    default:
      failure.message = path + ": not a flic this program can read";
      break;
  }
  return false;
}

}  // namespace celconv
