// Bringing pictures to the flic's size, and reducing true colour to a
// palette.
#include <libimagequant.h>

#include <algorithm>
#include <memory>

#include "convert/convert.h"
#include "flic/flc.h"

namespace celconv {
namespace {

// Resamples frame in place to width by height. Each target pixel covers a box of source pixels
// found by integer proportion; true-colour pixels average that box with rounding, while indexed
// pixels take its middle pixel. The palette is left as it is.
void Scale(Frame& frame, int width, int height) {
  const int bytes = frame.indexed ? 1 : 4;
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * bytes);
  for (int y = 0; y < height; ++y) {
    // The source pixels under this target pixel: at least one.
    const int y0 = static_cast<int>(int64_t{y} * frame.height / height);
    // The max keeps the box at least one row high when enlarging: 200 rows to 400 gives y=5 the
    // range 2 to max(3, 3), so one source row serves two target rows.
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{y + 1} * frame.height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(int64_t{x} * frame.width / width);
      // Shrinking 640 to 320 wide, x=5 covers source columns 10 and 11 (x0 10, x1 12).
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{x + 1} * frame.width / width));
      uint8_t* to = &out[(static_cast<size_t>(y) * width + x) * bytes];
      // For x0 10 and x1 12 the middle is (10 + 12 - 1) / 2 = 10, the lower of the two central
      // pixels.
      if (frame.indexed) {
        // Indices cannot be averaged: the pixel in the middle.
        const int sx = (x0 + x1 - 1) / 2, sy = (y0 + y1 - 1) / 2;
        *to = frame.pixels[static_cast<size_t>(sy) * frame.width + sx];
        continue;
      }
      // Alpha is summed and averaged like the colours.
      uint32_t sum[4] = {};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c)
            sum[c] += frame.pixels[(static_cast<size_t>(sy) * frame.width + sx) * 4 + c];
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      // Adding half of n rounds to the nearest value: a sum of 3 over 2 pixels gives (3 + 1) / 2 =
      // 2.
      for (int c = 0; c < 4; ++c) to[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  // Width and height change only after the loops, which read the old ones throughout.
  frame.pixels = std::move(out);
  frame.width = width;
  frame.height = height;
}

// Cuts or pads frame to width by height around its centre, without resampling. Target pixels with
// no source stay index 0 when indexed, or opaque black in true colour.
void Crop(Frame& frame, int width, int height) {
  const int bytes = frame.indexed ? 1 : 4;
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * bytes, 0);
  if (!frame.indexed)
    for (size_t p = 0; p < out.size(); p += 4) out[p + 3] = 0xFF;
  // Centred: the same margin cut (or added) on either side.
  const int dx = (frame.width - width) / 2, dy = (frame.height - height) / 2;
  // With a 200-row source and a 320-row target, dy is (200 - 320) / 2 = -60, so target rows 0 to
  // 59 and 260 to 319 find no source row and keep the fill.
  for (int y = 0; y < height; ++y) {
    const int sy = y + dy;
    if (sy < 0 || sy >= frame.height) continue;
    for (int x = 0; x < width; ++x) {
      const int sx = x + dx;
      if (sx < 0 || sx >= frame.width) continue;
      // Copies one whole pixel, 1 byte when indexed or 4 in true colour.
      std::copy_n(&frame.pixels[(static_cast<size_t>(sy) * frame.width + sx) * bytes],
                  bytes, &out[(static_cast<size_t>(y) * width + x) * bytes]);
    }
  }
  frame.pixels = std::move(out);
  frame.width = width;
  frame.height = height;
}

// One deleter for all four libimagequant handle types: unique_ptr calls the overload matching its
// pointer type, so each handle gets its own destroy function.
struct LiqAttr {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using Liq = std::unique_ptr<T, LiqAttr>;

// An indexed frame as red, green, blue, alpha.
void ToRgba(Frame& frame) {
  if (!frame.indexed) return;
  std::vector<uint8_t> rgba(frame.pixels.size() * 4);
  for (size_t p = 0; p < frame.pixels.size(); ++p) {
    // Each index picks three bytes from the 768-byte palette; alpha is always opaque, so the
    // palette carries no transparency.
    std::copy_n(&frame.palette[frame.pixels[p] * 3], 3, &rgba[p * 4]);
    rgba[p * 4 + 3] = 0xFF;
  }
  frame.pixels = std::move(rgba);
  // frame.palette keeps its old contents but no longer describes the pixels.
  frame.indexed = false;
}

}  // namespace

// A frame already of the requested size is left untouched whatever fit says, and a fit other than
// scale or crop also leaves it as it is.
void FitFrame(Frame& frame, int width, int height, Fit fit) {
  if (frame.width == width && frame.height == height) return;
  if (fit == Fit::scale) Scale(frame, width, height);
  if (fit == Fit::crop) Crop(frame, width, height);
}

// Reduces every frame to one shared palette of at most 256 colours. All frames become true colour
// first, then each is added to a single histogram, that histogram is quantized once, and each
// frame is remapped to indices with the result's palette. On failure, frames already remapped stay
// indexed and the rest stay true colour.
bool Quantize(std::vector<Frame>& frames, bool dither, bool six_bit,
              Failure& failure, const Progress& progress) {
  for (Frame& frame : frames) ToRgba(frame);
  Liq<liq_attr> attr(liq_attr_create());
  if (!attr) {
    failure.message = "colour reduction cannot start";
    return false;
  }
  // At most 256 colours, so that each index fits in a byte.
  liq_set_max_colors(attr.get(), 256);
  // A flic's palette keeps six bits a component: choose among those.
  if (six_bit) liq_set_min_posterization(attr.get(), 2);
  // One palette for the whole animation, so colours do not flicker from
  // frame to frame.
  Liq<liq_histogram> histogram(liq_histogram_create(attr.get()));
  // Two progress steps per frame, one in each pass: for 3 frames the histogram pass reports 1 to 3
  // of 6 and the remapping pass 4 to 6.
  const int total = static_cast<int>(frames.size()) * 2;
  int done = 0;
  for (Frame& frame : frames) {
    Liq<liq_image> image(liq_image_create_rgba(attr.get(), frame.pixels.data(),
                                               frame.width, frame.height, 0));
    if (!image || liq_histogram_add_image(histogram.get(), attr.get(),
                                          image.get()) != LIQ_OK) {
      failure.message = "colour reduction failed";
      return false;
    }
    if (progress) progress(++done, total);
  }
  liq_result* raw = nullptr;
  if (liq_histogram_quantize(histogram.get(), attr.get(), &raw) != LIQ_OK) {
    failure.message = "colour reduction failed";
    return false;
  }
  Liq<liq_result> result(raw);
  // Full dithering or none.
  liq_set_dithering_level(result.get(), dither ? 1.0f : 0.0f);
  for (Frame& frame : frames) {
    Liq<liq_image> image(liq_image_create_rgba(attr.get(), frame.pixels.data(),
                                               frame.width, frame.height, 0));
    std::vector<uint8_t> indices(static_cast<size_t>(frame.width) * frame.height);
    if (!image || liq_write_remapped_image(result.get(), image.get(),
                                           indices.data(),
                                           indices.size()) != LIQ_OK) {
      failure.message = "colour reduction failed";
      return false;
    }
    const liq_palette* palette = liq_get_palette(result.get());
    // Every frame receives the same palette; entries past the result's count are zero.
    frame.palette.fill(0);
    for (unsigned i = 0; i < palette->count && i < 256; ++i) {
      frame.palette[i * 3] = palette->entries[i].r;
      frame.palette[i * 3 + 1] = palette->entries[i].g;
      frame.palette[i * 3 + 2] = palette->entries[i].b;
    }
    // The image reads frame.pixels in place, so it is destroyed before that buffer is replaced by
    // the indices.
    image.reset();
    frame.pixels = std::move(indices);
    frame.indexed = true;
    if (progress) progress(++done, total);
  }
  return true;
}

}  // namespace celconv
