// Animated GIF: each frame's palette, its changed rectangle, exact timing
// and a loop count.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "convert/convert.h"
#include "flic/flic.h"
#include "platform/files.h"

namespace celconv {
namespace {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The part of `now` that differs from `before`; one pixel when nothing
// does, since every frame needs a picture to carry its delay.
Rect Changed(const Frame& before, const Frame& now) {
  int left = now.width, right = -1, top = now.height, bottom = -1;
  for (int y = 0; y < now.height; ++y) {
    const uint8_t* a = &before.pixels[static_cast<size_t>(y) * now.width];
    const uint8_t* b = &now.pixels[static_cast<size_t>(y) * now.width];
    if (std::memcmp(a, b, now.width) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int x0 = 0, x1 = now.width - 1;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1] == b[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

struct ColorMap {
  ColorMapObject* map = nullptr;
  explicit ColorMap(const std::array<uint8_t, 768>& palette) {
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
      colors[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    map = GifMakeMapObject(256, colors);
  }
  ~ColorMap() { GifFreeMapObject(map); }
  ColorMap(const ColorMap&) = delete;
  ColorMap& operator=(const ColorMap&) = delete;
};

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "unknown GIF error";
}

bool WriteAll(GifFileType* gif, const std::vector<Frame>& frames,
              const GifOptions& options, const Progress& progress) {
  const Frame& first = frames.front();
  ColorMap global(first.palette);
  if (!global.map) return false;
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, first.width, first.height, 8, 0, global.map) !=
      GIF_OK)
    return false;
  // The loop count goes in the application extension browsers read.
  const uint8_t loop[3] = {1, static_cast<uint8_t>(options.loop & 0xFF),
                           static_cast<uint8_t>(options.loop >> 8)};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(gif, 3, loop) != GIF_OK ||
      EGifPutExtensionTrailer(gif) != GIF_OK)
    return false;
  const std::vector<int> delays = GifDelays(frames);
  for (size_t f = 0; f < frames.size(); ++f) {
    const Frame& frame = frames[f];
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delays[f];
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK)
      return false;
    // A new palette changes every pixel on the screen: the whole frame
    // goes. Otherwise only what changed.
    const bool same_palette = f > 0 && frame.palette == frames[f - 1].palette;
    const Rect r = same_palette ? Changed(frames[f - 1], frame)
                                : Rect{0, 0, frame.width, frame.height};
    const bool local = frame.palette != first.palette;
    ColorMap map(frame.palette);
    if (EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false,
                         local ? map.map : nullptr) != GIF_OK)
      return false;
    for (int y = r.top; y < r.top + r.height; ++y) {
      auto* row = const_cast<GifPixelType*>(
          &frame.pixels[static_cast<size_t>(y) * frame.width + r.left]);
      if (EGifPutLine(gif, row, r.width) != GIF_OK) return false;
    }
    if (progress) progress(static_cast<int>(f) + 1, static_cast<int>(frames.size()));
  }
  return true;
}

}  // namespace

std::vector<int> GifDelays(const std::vector<Frame>& frames) {
  std::vector<int> delays;
  uint64_t end = 0;
  uint64_t shown = 0;  // hundredths given out so far
  for (const Frame& frame : frames) {
    end += frame.duration;
    const uint64_t due = (end + kUnitsPerHundredth / 2) / kUnitsPerHundredth;
    // A GIF delay holds 16 bits; longer ones are cut there.
    const uint64_t delay = std::min<uint64_t>(due - shown, 0xFFFF);
    delays.push_back(static_cast<int>(delay));
    shown += delay;
  }
  return delays;
}

bool WriteGif(const std::string& path, const std::vector<Frame>& frames,
              const GifOptions& options, Failure& failure,
              const Progress& progress) {
  const std::string temporary = pc::temporary_beside(path);
  SetPartialOutput(temporary);
  int error = 0;
  // Created as any other file (giflib's own would be private to the user);
  // giflib closes it.
  const FileHandle handle = dos_create(temporary.c_str());
  GifFileType* gif = handle > 0 ? EGifOpenFileHandle(handle, &error) : nullptr;
  if (!gif) {
    if (handle > 0) dos_close(handle);
    RemovePartialOutput();
    failure.message = path + ": cannot be written" +
                      (handle > 0 ? " (" + GifError(error) + ")" : "");
    return false;
  }
  const bool written = WriteAll(gif, frames, options, progress);
  const int write_error = gif->Error;
  const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
  if (!written || !closed) {
    failure.message = path + ": cannot be written (" +
                      GifError(written ? error : write_error) + ")";
    RemovePartialOutput();
    return false;
  }
  if (!pc::rename_file(temporary, path)) {
    failure.message = path + ": cannot be written";
    RemovePartialOutput();
    return false;
  }
  SetPartialOutput("");
  return true;
}

}  // namespace celconv
