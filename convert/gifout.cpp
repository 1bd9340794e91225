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
  // Left and top start past the edges, and right and bottom before them, so the first differing
  // row sets all four. In a 10-wide frame whose rows 2 to 4 differ only between x=3 and x=7, the
  // result is left 3, top 2, width 5, height 3.
  int left = now.width, right = -1, top = now.height, bottom = -1;
  for (int y = 0; y < now.height; ++y) {
    const uint8_t* a = &before.pixels[static_cast<size_t>(y) * now.width];
    const uint8_t* b = &now.pixels[static_cast<size_t>(y) * now.width];
    // Rows are compared at one byte a pixel, so both frames must be indexed and of one size.
    if (std::memcmp(a, b, now.width) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    // The row differs somewhere, so both scans stop inside it.
    int x0 = 0, x1 = now.width - 1;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1] == b[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

// Owns a giflib colour map of always 256 entries built from a 768-byte palette and freed on
// destruction; copying is forbidden so it is freed once.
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

// Writes an animated GIF to a temporary beside path. The first Add opens it with the first frame's
// size and palette as the global ones; each frame then goes out as a control extension plus the
// rectangle that changed, and Finish closes the file and passes it to PutInPlace.
class GifStream final : public FrameWriter {
 public:
  GifStream(std::string path, const GifOptions& options)
      : path_(std::move(path)),
        options_(options) {}

  // A handle still open means Finish was not reached, so the encoder is closed and the temporary
  // removed.
  ~GifStream() override {
    if (gif_) {
      int error = 0;
      EGifCloseFile(gif_, &error);
      RemovePartialOutput();
    }
  }

  bool Add(const Frame& frame, Failure& failure) override {
    if (!gif_ && !Open(frame, failure)) return false;
    if (frame.width != first_.width || frame.height != first_.height) {
      failure.message = "the pictures are not all of one size";
      return false;
    }
    GraphicsControlBlock control{};
    // Nothing is disposed, so each later rectangle is drawn over this frame, which the
    // changed-rectangle scheme relies on.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = clock_.Next(frame.duration);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A new palette changes every pixel on the screen: the whole frame
    // goes. Otherwise only what changed.
    const bool same_palette = count_ > 0 && frame.palette == previous_.palette;
    const Rect r = same_palette ? Changed(previous_, frame)
                                : Rect{0, 0, frame.width, frame.height};
    // A frame whose palette matches the first uses the global map; any other carries its own local
    // map.
    const bool local = frame.palette != first_.palette;
    ColorMap map(frame.palette);
    bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) ==
                  GIF_OK &&
              EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false,
                               local ? map.map : nullptr) == GIF_OK;
    for (int y = r.top; ok && y < r.top + r.height; ++y) {
      // EGifPutLine takes a non-const pointer; only the rectangle's part of each row, r.width
      // bytes from r.left, is written.
      auto* row = const_cast<GifPixelType*>(
          &frame.pixels[static_cast<size_t>(y) * frame.width + r.left]);
      ok = EGifPutLine(gif_, row, r.width) == GIF_OK;
    }
    // giflib's error code goes into the message.
    if (!ok) return Fail(failure, gif_->Error);
    // The whole frame is kept, palette included, for the next comparison.
    previous_ = frame;
    ++count_;
    return true;
  }

  bool Finish(Failure& failure) override {
    if (!gif_) {
      failure.message = path_ + ": no frames to write";
      return false;
    }
    int error = 0;
    const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
    // Cleared whether or not the close succeeded, so the destructor never closes it a second time.
    gif_ = nullptr;
    if (!closed)
      failure.message = path_ + ": cannot be written (" + GifError(error) + ")";
    return PutInPlace(closed, temporary_, path_, failure);
  }

 private:
  bool Fail(Failure& failure, int code) {
    failure.message = path_ + ": cannot be written (" + GifError(code) + ")";
    return false;
  }

  bool Open(const Frame& first, Failure& failure) {
    temporary_ = pc::make_temporary_beside(path_);
    SetPartialOutput(temporary_);
    // Created as any other file (giflib's own would be private to the
    // user); giflib closes it.
    const FileHandle handle =
        temporary_.empty() ? 0 : dos_create(temporary_.c_str());
    int error = 0;
    gif_ = handle > 0 ? EGifOpenFileHandle(handle, &error) : nullptr;
    if (!gif_) {
      if (handle > 0) dos_close(handle);
      RemovePartialOutput();
      failure.message = path_ + ": cannot be written" +
                        (handle > 0 ? " (" + GifError(error) + ")" : "");
      return false;
    }
    first_.width = first.width;
    first_.height = first.height;
    first_.palette = first.palette;
    ColorMap global(first.palette);
    // GIF89 is needed for the control and application extensions.
    EGifSetGifVersion(gif_, true);
    // The loop count goes in the application extension browsers read.
    const uint8_t loop[3] = {1, static_cast<uint8_t>(options_.loop & 0xFF),
                             static_cast<uint8_t>(options_.loop >> 8)};
    // Sub-block 1, then the loop count low byte first: a loop of 300 gives 1, 44, 1.
    if (!global.map ||
        EGifPutScreenDesc(gif_, first.width, first.height, 8, 0, global.map) !=
            GIF_OK ||
        EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK)
      return Fail(failure, gif_->Error);
    return true;
  }

  std::string path_;
  std::string temporary_;
  GifOptions options_;
  GifFileType* gif_ = nullptr;
  Frame first_;     // size and palette of the first frame (no pixels)
  Frame previous_;  // the frame before, to find what changed
  // Frames written so far; while it is 0 the whole first frame is written.
  int count_ = 0;
  GifClock clock_;
};

}  // namespace

int GifClock::Next(uint64_t duration) {
  end_ += duration;
  const uint64_t due = (end_ + kUnitsPerHundredth / 2) / kUnitsPerHundredth;
  // A GIF delay holds 16 bits; longer ones are cut there.
  const uint64_t delay = std::min<uint64_t>(due - shown_, 0xFFFF);
  shown_ += delay;
  return static_cast<int>(delay);
}

std::unique_ptr<FrameWriter> GifWriter(const std::string& path,
                                       const GifOptions& options) {
  return std::make_unique<GifStream>(path, options);
}

}  // namespace celconv
