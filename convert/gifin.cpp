// Reading an animated GIF into whole frames, composed as a browser shows
// them: disposal, transparency, frames smaller than the canvas.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "convert/convert.h"

namespace celconv {
namespace {

// Deleter for a decoder handle; the error from closing is ignored.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Expands a colour map to 768 bytes; a null map, and entries past its count, give zeros.
std::array<uint8_t, 768> PaletteOf(const ColorMapObject* map) {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; map && i < map->ColorCount && i < 256; ++i) {
    palette[i * 3] = map->Colors[i].Red;
    palette[i * 3 + 1] = map->Colors[i].Green;
    palette[i * 3 + 2] = map->Colors[i].Blue;
  }
  return palette;
}

// A frame's own map wins over the global one; either may be null.
const ColorMapObject* MapOf(const GifFileType* gif, const SavedImage& image) {
  return image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
}

}  // namespace

// Decodes path whole with DGifSlurp, then replays the frames over one canvas and hands each
// composed picture to take. When every frame has the same palette, the canvas keeps indices and
// that palette; otherwise it is true colour.
bool ReadGif(const std::string& path, const Take& take, Failure& failure) {
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(
      DGifOpenFileName(path.c_str(), &error));
  if (!gif) {
    failure.message = path + ": cannot be opened";
    return false;
  }
  if (DGifSlurp(gif.get()) != GIF_OK) {
    const char* text = GifErrorString(gif->Error);
    failure.message =
        path + ": not a readable GIF (" + (text ? text : "unknown") + ")";
    return false;
  }
  const int width = gif->SWidth, height = gif->SHeight;
  if (gif->ImageCount < 1 || width < 1 || height < 1 || width > 4096 ||
      height > 4096) {
    failure.message = path + ": no pictures of a size this program reads";
    return false;
  }
  // One palette for every frame: the indices can be kept.
  const ColorMapObject* first = MapOf(gif.get(), gif->SavedImages[0]);
  // A missing first map forces true colour.
  bool one_palette = first != nullptr;
  for (int i = 0; i < gif->ImageCount && one_palette; ++i) {
    const ColorMapObject* map = MapOf(gif.get(), gif->SavedImages[i]);
    // Expanded palettes are compared, so a 4-entry map and an 8-entry map whose first four entries
    // match and whose last four are black count as one palette.
    one_palette = map && PaletteOf(map) == PaletteOf(first);
  }
  const size_t pixel_count = static_cast<size_t>(width) * height;
  const int background = gif->SBackGroundColor;
  // The canvas: indices, or red, green, blue, alpha. It starts as the
  // background colour (or black).
  Frame canvas;
  canvas.width = width;
  canvas.height = height;
  canvas.indexed = one_palette;
  canvas.palette = PaletteOf(first);
  canvas.pixels.assign(pixel_count * (one_palette ? 1 : 4), 0);
  if (one_palette) {
    // In indexed mode the background index is used as it stands; in true colour the canvas starts
    // opaque black, whatever the background.
    std::fill(canvas.pixels.begin(), canvas.pixels.end(),
              static_cast<uint8_t>(background));
  } else {
    for (size_t p = 0; p < pixel_count; ++p) canvas.pixels[p * 4 + 3] = 0xFF;
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    // Reads the frame's delay, disposal and transparent index; a frame without them has no
    // transparent index.
    DGifSavedExtensionToGCB(gif.get(), i, &control);
    const ColorMapObject* map = MapOf(gif.get(), image);
    const GifImageDesc& d = image.ImageDesc;
    // What "restore to previous" goes back to.
    std::optional<Frame> before;
    // The copy is taken before drawing, so disposal can undo this whole frame.
    if (control.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
    for (int y = 0; y < d.Height; ++y) {
      const int cy = d.Top + y;
      // Parts of a frame lying outside the canvas are clipped.
      if (cy < 0 || cy >= height) continue;
      for (int x = 0; x < d.Width; ++x) {
        const int cx = d.Left + x;
        if (cx < 0 || cx >= width) continue;
        const int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
        // Transparent pixels leave the canvas underneath showing.
        if (index == control.TransparentColor) continue;
        const size_t at = static_cast<size_t>(cy) * width + cx;
        if (one_palette) {
          canvas.pixels[at] = static_cast<uint8_t>(index);
        } else if (map && index < map->ColorCount) {
          canvas.pixels[at * 4] = map->Colors[index].Red;
          canvas.pixels[at * 4 + 1] = map->Colors[index].Green;
          canvas.pixels[at * 4 + 2] = map->Colors[index].Blue;
          canvas.pixels[at * 4 + 3] = 0xFF;
        }
      }
    }
    Frame frame = canvas;
    // GIF delays are in hundredths of a second; negative ones become 0.
    frame.duration = uint64_t(std::max(control.DelayTime, 0)) * kUnitsPerHundredth;
    // take gets a copy, so later disposal does not change it.
    if (!take(frame)) return false;
    // What the next frame is drawn over.
    if (control.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = std::move(*before);
    } else if (control.DisposalMode == DISPOSE_BACKGROUND) {
      // Clearing covers only the frame's rectangle, clipped to the canvas: back to the background
      // index, or to opaque black in true colour.
      for (int y = std::max(d.Top, 0); y < std::min(d.Top + d.Height, height); ++y)
        for (int x = std::max(d.Left, 0); x < std::min(d.Left + d.Width, width); ++x) {
          const size_t at = static_cast<size_t>(y) * width + x;
          if (one_palette) {
            canvas.pixels[at] = static_cast<uint8_t>(background);
          } else {
            std::memset(&canvas.pixels[at * 4], 0, 3);
            canvas.pixels[at * 4 + 3] = 0xFF;
          }
        }
    }
  }
  return true;
}

}  // namespace celconv
