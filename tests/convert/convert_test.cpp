// celconv run as a program: flics to GIF (read back with giflib) and to PNG
// frames (read back with libpng), PNG and GIF back to FLI (read back with
// the flic library and played by celview), and its command line.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "flic/flc.h"
#include "flic/flic.h"
#include "tests/support/flc_writer.h"
#include "tests/support/flic_builder.h"
#include "tests/support/process.h"
#include "tests/support/trace.h"

namespace {

using celtest::Bytes;
namespace fs = std::filesystem;

// ---- Independent readers and writers -----------------------------------------

struct Picture {
  int width = 0, height = 0;
  Bytes rgb;  // width * height * 3
};

// Each entry of frames is a full-canvas RGB snapshot, so it compares byte for byte with a Picture
// built by Shown.
struct GifMovie {
  std::vector<Picture> frames;  // as shown, after each frame is drawn
  std::vector<int> delays;      // hundredths
  int loop = -1;                // -1: no loop extension
};

// Reads a GIF with giflib and draws its frames as a viewer would (the
// writer uses no disposal and no transparency).
bool ReadGifMovie(const std::string& path, GifMovie& movie) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return false;
  // DGifSlurp loads every image and its extension blocks into SavedImages; on failure the handle
  // is still closed before returning.
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return false;
  }
  // The canvas is the logical screen, all black at first; each image is painted over what the
  // earlier ones left, which is only right because the writer never disposes.
  Picture canvas{gif->SWidth, gif->SHeight,
                 Bytes(static_cast<size_t>(gif->SWidth) * gif->SHeight * 3, 0)};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // A local colour map takes precedence over the global one.
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        // Top and Left place the image on the canvas, so a small image only changes its own
        // rectangle.
        uint8_t* to = &canvas.rgb[((d.Top + y) * canvas.width + d.Left + x) * 3];
        to[0] = c.Red;
        to[1] = c.Green;
        to[2] = c.Blue;
      }
    // A copy goes into the movie, while later images keep drawing on the same canvas.
    movie.frames.push_back(canvas);
    GraphicsControlBlock control{};
    // control starts zeroed, so an image without a graphics control block counts as a delay of 0.
    DGifSavedExtensionToGCB(gif, i, &control);
    movie.delays.push_back(control.DelayTime);
    // The loop count: an application block "NETSCAPE2.0" and a sub-block.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      // The application identifier is 11 bytes long.
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& sub = image.ExtensionBlocks[e + 1];
        // Byte 0 of the sub-block is its id and bytes 1 and 2 are the count, low byte first; 0
        // means repeat for ever.
        movie.loop = sub.Bytes[1] | sub.Bytes[2] << 8;
      }
    }
  }
  DGifCloseFile(gif, &error);
  return true;
}

struct IndexedPng {
  int width = 0, height = 0, color_type = -1, bit_depth = 0, colors = 0;
  Bytes pixels;
  Bytes palette = Bytes(768, 0);
};

// Reads a PNG's header fields, palette and raw row bytes with libpng, applying no transforms, so
// an 8-bit palette image yields one index per pixel.
bool ReadIndexedPng(const std::string& path, IndexedPng& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any read error; both structs are freed and the file closed before
  // failing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.color_type = png_get_color_type(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  png_colorp colors = nullptr;
  // With no PLTE chunk, colors stays 0, the loop below does nothing and palette stays all zero.
  png_get_PLTE(png, info, &colors, &out.colors);
  for (int i = 0; i < out.colors; ++i) {
    out.palette[i * 3] = colors[i].red;
    out.palette[i * 3 + 1] = colors[i].green;
    out.palette[i * 3 + 2] = colors[i].blue;
  }
  // Rows are kept at libpng's row size; for 8-bit indices that is one byte per pixel, matching a
  // picture's pixel buffer.
  out.pixels.resize(png_get_rowbytes(png, info) * out.height);
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, &out.pixels[png_get_rowbytes(png, info) * y], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// Writes an 8-bit RGB, non-interlaced PNG from rows of width * 3 bytes.
void WriteRgbPng(const std::string& path, int width, int height,
                 const Bytes& rgb) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // ASSERT_NE returns from this void function when the file cannot be created.
  ASSERT_NE(file, nullptr);
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, &rgb[static_cast<size_t>(y) * width * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// An FLI decoded frame by frame with the library, off screen, starting
// from the start-up palette as the display does: pixels and palettes.
struct FliFrames {
  // Stays -1 when the file cannot be opened.
  int speed = -1;
  std::vector<Bytes> pixels;
  std::vector<Bytes> palettes;  // 6-bit
};
// Plays only the header's frame_count frames, so a finishing ring frame is never read; the result
// is empty if the file does not open.
FliFrames ReadFli(const std::string& path) {
  FliFrames out;
  FlicHeader header{};
  const int handle = fli_open(path.c_str(), header);
  // A handle of 0 or less means the open failed.
  if (handle <= 0) return out;
  out.speed = header.speed;
  MemScreenPtr screen = aa_alloc_mem_screen();
  // Starting black and with aa_default_colors means frames that set only some colours or pixels
  // show what the player would show.
  std::memset(screen->pixels, 0, kFlicPixels);
  std::memcpy(screen->colors, aa_default_colors, kPaletteBytes);
  for (int f = 0; f < header.frame_count; ++f) {
    // Stops at the first frame that fails to decode, so fewer frames than frame_count can come
    // back.
    if (fli_read_display_frame(handle, *screen, false) != kFliOk) break;
    // A snapshot is taken after every frame because the screen accumulates each frame's changes.
    out.pixels.emplace_back(screen->pixels, screen->pixels + kFlicPixels);
    out.palettes.emplace_back(screen->colors, screen->colors + kPaletteBytes);
  }
  dos_close(handle);
  return out;
}

// A finished FLI whose every frame sets the whole palette and picture.
Bytes FliOf(const std::vector<celtest::Picture>& pictures, uint16_t speed) {
  std::vector<Bytes> frames;
  for (const auto& p : pictures)
    frames.push_back(celtest::Frame(
        {celtest::FullColorChunk(p.palette), celtest::CopyChunk(p.pixels)}));
  // The extra last frame repeats picture 1, bringing the loop back to its start; the header's
  // count passed below is pictures.size(), one less than the frames written.
  frames.push_back(celtest::Frame({celtest::FullColorChunk(pictures[0].palette),
                                   celtest::CopyChunk(pictures[0].pixels)}));
  return celtest::FlicFile(frames, static_cast<uint16_t>(pictures.size()), speed);
}

// Maps each index through an 8-bit palette of 3 bytes per colour into RGB, giving the same form as
// a GifMovie frame.
Picture Shown(int width, int height, const Bytes& pixels, const Bytes& palette8) {
  Picture p{width, height, Bytes(pixels.size() * 3)};
  for (size_t i = 0; i < pixels.size(); ++i)
    std::copy_n(&palette8[pixels[i] * 3], 3, &p.rgb[i * 3]);
  return p;
}

class CelConv : public ::testing::Test {
 protected:
  // Runs the built celconv in the fixture's folder, so relative names in args resolve there, and
  // gives it at most 60 seconds.
  celtest::RunResult Run(std::vector<std::string> args) {
    celtest::RunOptions options;
    options.program = CELCONV_PATH;
    options.args = std::move(args);
    options.cwd = dir.path;
    options.timeout_seconds = 60;
    return celtest::RunProgram(options);
  }
  // A new fixture, and with it a new folder, is made for every test.
  celtest::TempDir dir;
};

// ---- Flics out ------------------------------------------------------------------

TEST_F(CelConv, FliToPngFramesAndBackKeepsPicturesAndPalettes) {
  std::vector<celtest::Picture> pictures;
  // Patterns 2 to 5 give four different pictures.
  for (int i = 0; i < 4; ++i) pictures.push_back(celtest::PatternPicture(i + 2));
  celtest::WriteFile(dir.File("clip.fli"), FliOf(pictures, 5));

  // An output name without an extension is taken as a folder of PNG frames.
  auto r = Run({"clip.fli", "frames"});
  ASSERT_EQ(r.exit_status, 0) << celtest::Describe(r);
  EXPECT_EQ(r.err, "");  // no progress bar without a terminal
  for (int i = 0; i < 4; ++i) {
    IndexedPng png;
    // Frames are numbered from 1 with four digits: frame0001.png to frame0004.png.
    ASSERT_TRUE(ReadIndexedPng(dir.File("frames/frame000" + std::to_string(i + 1) + ".png"), png));
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colors, 256);
    EXPECT_EQ(png.pixels, pictures[i].pixels);
    // The PNG palette is the 8-bit widening of the FLI's 6-bit palette.
    EXPECT_EQ(png.palette, celtest::Widen(pictures[i].palette));
  }
  // The ring frame is not exported as a fifth picture.
  EXPECT_FALSE(fs::exists(dir.File("frames/frame0005.png")));

  r = Run({"frames", "back.fli"});
  ASSERT_EQ(r.exit_status, 0) << celtest::Describe(r);
  // Decoded frames are compared instead of bytes, so any encoding that shows the same frames
  // passes.
  const FliFrames before = ReadFli(dir.File("clip.fli"));
  const FliFrames after = ReadFli(dir.File("back.fli"));
  ASSERT_EQ(after.pixels.size(), 4u);
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(after.palettes, before.palettes);
  EXPECT_EQ(after.speed, 5);
  // Finished the way the editor finishes a flic: header and ring frame.
  const Bytes file = celtest::ReadFile(dir.File("back.fli"));
  // One CRC per decoded frame including the ring frame: 4 pictures plus 1, with the last equal to
  // the first.
  const auto crcs = celtest::DecodedCrcs(file);
  ASSERT_EQ(crcs.size(), 5u);
  EXPECT_EQ(crcs[4], crcs[0]);
  EXPECT_EQ(file[14], 3);  // flags
  EXPECT_EQ(file[28], 128);  // frame 1 offset
}

TEST_F(CelConv, FlicsToGifShowTheirColoursAndTiming) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<Picture> expected;
    // The expected sum of every GIF delay in hundredths.
    int total_hundredths;
  };
  std::vector<Case> cases;
  {
    // An FLC of odd size at 45 ms a frame (4.5 hundredths each).
    std::vector<celtest::FlcImage> images;
    for (int i = 0; i < 9; ++i) images.push_back(celtest::FlcPattern(161, 97, i));
    // Worked numbers: 9 frames at 4.5 hundredths last 40.5, and (405 + 5) / 10 rounds that half up
    // to 41.
    Case c{"flc", celtest::FlcFileOf(images, 45), {}, (9 * 45 + 5) / 10};
    for (const auto& im : images)
      c.expected.push_back(Shown(im.width, im.height, im.pixels, im.palette));
    cases.push_back(c);
  }
  {
    // An FLI of speed 3 (3 x 65 x 256 / 1193182 s a frame) whose first frame
    // sets colours 0-15 only: the rest are the start-up palette's.
    Bytes colours;
    // A colour chunk payload: one packet, skip 0 colours, then a count of 16 and 48 bytes of 6-bit
    // values, 63 down to 16.
    celtest::Put16(colours, 1);
    colours.push_back(0);
    colours.push_back(16);
    for (int i = 0; i < 48; ++i) colours.push_back(static_cast<uint8_t>(63 - i));
    // The expected palette is the start-up palette with its first 16 colours replaced; begin() + 4
    // skips the packet header.
    Bytes palette(aa_default_colors, aa_default_colors + 768);
    std::copy(colours.begin() + 4, colours.end(), palette.begin());
    std::vector<Bytes> frames;
    Case c{"fli", {}, {}, 0};
    celtest::Picture previous;
    for (int i = 0; i < 7; ++i) {
      celtest::Picture p = celtest::PatternPicture(i);
      std::vector<Bytes> chunks;
      // Only frame 1 carries the partial colour chunk; later frames inherit it.
      if (i == 0) chunks.push_back(celtest::Chunk(kChunkColor, colours));
      if (i == 4) {  // a new palette half way
        p.palette = palette;
        // Byte 300 is the red component of colour 100, so the new palette differs from the old
        // one.
        p.palette[300] = 7;
        chunks.push_back(celtest::FullColorChunk(p.palette));
        // Frames from here on are expected to show the new palette.
        palette = p.palette;
      }
      // Frame 6 has no chunk at all, so its expected picture is frame 5's.
      if (i != 5) chunks.push_back(celtest::CopyChunk(p.pixels));
      else p.pixels = previous.pixels;  // a frame that changes nothing
      frames.push_back(celtest::Frame(chunks));
      // Widen turns the 6-bit palette into 8-bit components as the GIF holds them.
      c.expected.push_back(Shown(320, 200, p.pixels, celtest::Widen(palette)));
      previous = p;
    }
    c.file = celtest::FlicFile(frames, 7, 3, 0);
    // 7 x 3 x 65 x 256 / 1193182 s = 0.29289 s.
    c.total_hundredths = 29;
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    // Every case reuses the same input and output names, overwriting the previous case's files.
    celtest::WriteFile(dir.File("in.flic"), c.file);
    const auto r = Run({"in.flic", "out.gif"});
    ASSERT_EQ(r.exit_status, 0) << c.name << celtest::Describe(r);
    GifMovie movie;
    ASSERT_TRUE(ReadGifMovie(dir.File("out.gif"), movie)) << c.name;
    ASSERT_EQ(movie.frames.size(), c.expected.size()) << c.name;
    for (size_t f = 0; f < c.expected.size(); ++f) {
      EXPECT_EQ(movie.frames[f].width, c.expected[f].width) << c.name;
      // EXPECT_TRUE keeps gtest from printing the whole buffers when they differ.
      EXPECT_TRUE(movie.frames[f].rgb == c.expected[f].rgb)
          << c.name << " frame " << f + 1;
    }
    int total = 0;
    // Summing the delays shows whether the per-frame rounding drifts from the flic's real length.
    for (int d : movie.delays) total += d;
    EXPECT_EQ(total, c.total_hundredths) << c.name;
    EXPECT_EQ(movie.loop, 0) << c.name;  // for ever
    // Made as any new file is, not private to its maker.
    celtest::WriteText(dir.File("plain.txt"), "x");
    EXPECT_EQ(fs::status(dir.File("out.gif")).permissions(),
              fs::status(dir.File("plain.txt")).permissions());
  }
}

TEST(GifClock, RoundTheEndOfEachFrameSoNothingDrifts) {
  // Collects the delays the clock gives for count frames of the same duration.
  auto delays = [](int count, uint64_t duration) {
    celconv::GifClock clock;
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(clock.Next(duration));
    return out;
  };
  // 45 ms: 4.5 hundredths a frame, alternating 5 and 4 (ends at 4.5, 9, 13.5).
  auto d = delays(100, 45 * celconv::kUnitsPerMilli);
  // Each delay is the rounded end of its frame minus the rounded end of the one before: ends 4.5,
  // 9, 13.5, 18 round to 5, 9, 14, 18, giving 5, 4, 5, 4.
  EXPECT_EQ(std::vector<int>(d.begin(), d.begin() + 4), (std::vector<int>{5, 4, 5, 4}));
  int total = 0;
  for (int v : d) total += v;
  // Because each end is rounded, the sum is the rounded total: 100 x 4.5 = 450.
  EXPECT_EQ(total, 450);
  // An FLI at speed 1: 1.3946 hundredths a frame; rounded each on its own
  // 100 frames would last 1.00 s instead of 1.39 s.
  d = delays(100, celconv::kUnitsPerJiffy);
  total = 0;
  for (int v : d) {
    EXPECT_TRUE(v == 1 || v == 2);
    total += v;
  }
  // The delays add up to the rounded end of frame 100: 139.46 gives 139.
  EXPECT_EQ(total, 139);
}

// ---- Pictures in ------------------------------------------------------------------

TEST_F(CelConv, TrueColourPngFramesBecomeAnFliThatPlays) {
  // A 640 x 400 gradient that moves: no palette, thousands of colours.
  fs::create_directory(dir.File("shots"));
  // Frames are 640 x 400, twice an FLI's size each way.
  const int frames = 3;
  for (int f = 0; f < frames; ++f) {
    Bytes rgb(640 * 400 * 3);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        uint8_t* p = &rgb[(y * 640 + x) * 3];
        // Red grows with x and moves 40 columns each frame, so the frames differ; at most (639 +
        // 80) * 255 / 760 fits a byte.
        p[0] = static_cast<uint8_t>((x + f * 40) * 255 / 760);
        p[1] = static_cast<uint8_t>(y * 255 / 399);
        // Blue splits the picture at column 320.
        p[2] = static_cast<uint8_t>(x < 320 ? 40 : 200);
      }
    // Names that sort by number, not by text.
    WriteRgbPng(dir.File("shots/shot" + std::to_string(f * 5 + 1) + ".png"), 640, 400, rgb);
  }
  // Without --fit, pictures of another size are refused and no output is left behind.
  auto r = Run({"shots", "anim.fli"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "celconv: the pictures are 640 x 400; an FLI is 320 x 200: use "
            "--fit=scale or --fit=crop\n");
  EXPECT_FALSE(fs::exists(dir.File("anim.fli")));

  for (const char* fit : {"--fit=scale", "--fit=crop"}) {
    r = Run({"shots", "anim.fli", fit, "--speed=4"});
    ASSERT_EQ(r.exit_status, 0) << fit << celtest::Describe(r);
    const FliFrames fli = ReadFli(dir.File("anim.fli"));
    ASSERT_EQ(fli.pixels.size(), 3u) << fit;
    EXPECT_EQ(fli.speed, 4);
    // Frame 1's colour at a few places, within what 6 bits and 256
    // colours allow.
    const bool scaled = std::string(fit) == "--fit=scale";
    for (auto [x, y] : {std::pair{10, 10}, {300, 190}, {160, 100}}) {
      // Scaling halves the picture, so FLI pixel (x, y) comes from (2x, 2y); cropping keeps the
      // middle, offset by (160, 100).
      const int sx = scaled ? x * 2 : x + 160, sy = scaled ? y * 2 : y + 100;
      // The expected colour is the gradient's value for frame 1, where f is 0.
      const int want[3] = {sx * 255 / 760, sy * 255 / 399, sx < 320 ? 40 : 200};
      const uint8_t index = fli.pixels[0][y * 320 + x];
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(flc_widen(fli.palettes[0][index * 3 + c]), want[c], 12)
            << fit << " at " << x << "," << y << " component " << c;
    }
    // The frames move: they differ.
    EXPECT_NE(fli.pixels[0], fli.pixels[1]) << fit;
  }

  // celview plays it: frame 1, 2, 3 and the ring frame back to 1.
  celtest::WriteText(dir.File("keys.txt"), "wait 100000\n");
  celtest::RunOptions options =
      celtest::HeadlessRun(CELVIEW_PATH, dir.path, dir.File("keys.txt"));
  options.args = {"anim.fli", "/r=1", "/d"};
  // CEL_TRACE makes celview write its trace to the named file, which Presents reads below.
  options.env.push_back({"CEL_TRACE", dir.File("trace.txt")});
  r = celtest::RunProgram(options);
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  // One entry per frame shown: 3 frames and the ring frame make 4.
  const auto shown = celtest::Presents(celtest::ReadTrace(dir.File("trace.txt")));
  const auto crcs = celtest::DecodedCrcs(celtest::ReadFile(dir.File("anim.fli")));
  ASSERT_EQ(shown.size(), 4u);
  // Each frame shown must match, in order, the CRC of the frame decoded from the file.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(shown[i].crc, crcs[i]) << i;
}

TEST_F(CelConv, IndexedGifKeepsItsColoursInTheFli) {
  // A GIF written with giflib: 320 x 200, one palette, frames of 10/100 s,
  // the second one a small rectangle over the first.
  celtest::Picture p = celtest::PatternPicture(3);
  // Widening the 6-bit pattern palette means that narrowing it back gives p.palette exactly, which
  // is checked below.
  const Bytes palette8 = celtest::Widen(p.palette);
  int error = 0;
  GifFileType* gif = EGifOpenFileName(dir.File("in.gif").c_str(), false, &error);
  ASSERT_NE(gif, nullptr);
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i)
    colors[i] = {palette8[i * 3], palette8[i * 3 + 1], palette8[i * 3 + 2]};
  ColorMapObject* map = GifMakeMapObject(256, colors);
  // Extensions need a GIF89 file.
  EGifSetGifVersion(gif, true);
  // The colour resolution is 8 bits, the background colour is 0 and map is the global map both
  // frames use.
  EGifPutScreenDesc(gif, 320, 200, 8, 0, map);
  for (int f = 0; f < 2; ++f) {
    GraphicsControlBlock control{};
    control.DelayTime = 10;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    // A 4-byte graphics control block with a delay of 10 hundredths and no transparent colour.
    EGifGCBToExtension(&control, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    if (f == 0) {
      EGifPutImageDesc(gif, 0, 0, 320, 200, false, nullptr);
      for (int y = 0; y < 200; ++y) EGifPutLine(gif, &p.pixels[y * 320], 320);
    } else {
      // Frame 2 covers only a 20 x 10 rectangle at (100, 50), all colour 77; with no disposal it
      // is drawn over frame 1.
      EGifPutImageDesc(gif, 100, 50, 20, 10, false, nullptr);
      GifPixelType row[20];
      std::fill(std::begin(row), std::end(row), 77);
      for (int y = 0; y < 10; ++y) EGifPutLine(gif, row, 20);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);

  const auto r = Run({"in.gif", "out.fli"});
  ASSERT_EQ(r.exit_status, 0) << celtest::Describe(r);
  const FliFrames fli = ReadFli(dir.File("out.fli"));
  ASSERT_EQ(fli.pixels.size(), 2u);
  EXPECT_EQ(fli.pixels[0], p.pixels);
  EXPECT_EQ(fli.palettes[0], p.palette);
  // The expected frame 2 is frame 1 with that rectangle filled.
  Bytes second = p.pixels;
  for (int y = 50; y < 60; ++y)
    std::fill_n(&second[y * 320 + 100], 20, 77);
  EXPECT_EQ(fli.pixels[1], second);
  // 100 ms a frame is 7.17 jiffies.
  EXPECT_EQ(fli.speed, 7);
}

TEST_F(CelConv, GifFramesAreComposedAsShownBeforeTheirColoursAreReduced) {
  // Three frames with palettes of their own: a red screen that is cleared
  // to the background after it; a small square, half of it transparent,
  // that is taken away again after it; one red pixel.
  int error = 0;
  GifFileType* gif = EGifOpenFileName(dir.File("in.gif").c_str(), false, &error);
  ASSERT_NE(gif, nullptr);
  // In both maps colour 1 is drawn; colour 0 is black for red_map and (9, 9, 9) for blue_map.
  GifColorType red[2] = {{0, 0, 0}, {255, 0, 0}};
  GifColorType blue[2] = {{9, 9, 9}, {0, 0, 255}};
  ColorMapObject* red_map = GifMakeMapObject(2, red);
  ColorMapObject* blue_map = GifMakeMapObject(2, blue);
  EGifSetGifVersion(gif, true);
  // With no global map, each image brings its own.
  EGifPutScreenDesc(gif, 320, 200, 8, 0, nullptr);
  struct Part {
    int disposal, transparent, left, top, width, height;
    ColorMapObject* map;
  };
  // Frame 1 is the whole screen, cleared after it; frame 2 is a 20 x 20 square at (10, 10) whose
  // colour 0 is transparent, restored away after it; frame 3 is one pixel at the origin.
  const Part parts[] = {{DISPOSE_BACKGROUND, NO_TRANSPARENT_COLOR, 0, 0, 320, 200, red_map},
                        {DISPOSE_PREVIOUS, 0, 10, 10, 20, 20, blue_map},
                        {DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, 0, 0, 1, 1, red_map}};
  for (const Part& part : parts) {
    GraphicsControlBlock control{};
    control.DelayTime = 5;
    control.DisposalMode = part.disposal;
    control.TransparentColor = part.transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&control, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, part.left, part.top, part.width, part.height, false, part.map);
    // Every row is colour 1 unless changed below.
    std::vector<GifPixelType> row(part.width, 1);
    // The square's right half is transparent.
    if (part.map == blue_map) std::fill(row.begin() + part.width / 2, row.end(), 0);
    for (int y = 0; y < part.height; ++y) EGifPutLine(gif, row.data(), part.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(red_map);
  GifFreeMapObject(blue_map);

  const auto r = Run({"in.gif", "out.fli"});
  ASSERT_EQ(r.exit_status, 0) << celtest::Describe(r);
  const FliFrames fli = ReadFli(dir.File("out.fli"));
  ASSERT_EQ(fli.pixels.size(), 3u);
  // Widens the 6-bit components of a pixel's colour and snaps values near 255 or 0, so 6-bit
  // rounding still compares exactly.
  auto colour = [&](int f, int x, int y) {
    const uint8_t i = fli.pixels[f][y * 320 + x];
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      // Within what a 6-bit palette holds.
      const int v = flc_widen(fli.palettes[f][i * 3 + c]);
      rgb = rgb << 8 | (v >= 240 ? 255 : v <= 12 ? 0 : v);
    }
    return rgb;
  };
  struct Look {
    int frame, x, y;
    uint32_t rgb;
  };
  // (25, 12) lies in the transparent half, so it shows the cleared screen, not frame 1's red or
  // the (9, 9, 9) of the blue map; in frame 3 the square was restored away, leaving the cleared
  // screen too.
  const Look looks[] = {
      {0, 5, 5, 0xFF0000},   {0, 300, 150, 0xFF0000},
      {1, 12, 12, 0x0000FF},  // the square's left half
      {1, 25, 12, 0x000000},  // its right half shows the cleared screen
      {1, 100, 100, 0x000000},
      {2, 0, 0, 0xFF0000},    {2, 12, 12, 0x000000},  // the square is gone
  };
  for (const Look& l : looks)
    EXPECT_EQ(colour(l.frame, l.x, l.y), l.rgb)
        << "frame " << l.frame + 1 << " at " << l.x << "," << l.y;
  // 50 ms a frame: 3.6 jiffies.
  EXPECT_EQ(fli.speed, 4);
}

// ---- The command line -------------------------------------------------------------

// Outputs take a file's place as the editor's saves do, and a folder of
// PNG frames holds only this run's.
TEST_F(CelConv, OutputsReplaceFilesAsTheEditorSavesThem) {
  std::vector<celtest::Picture> four;
  for (int i = 0; i < 4; ++i) four.push_back(celtest::PatternPicture(i + 1));
  celtest::WriteFile(dir.File("four.fli"), FliOf(four, 5));
  celtest::WriteFile(dir.File("two.fli"), FliOf({four[0], four[1]}, 5));
  // The replaced file held the 3 bytes "old"; a GIF is longer than 6 bytes and starts with 'G'.
  auto starts_as_gif = [&](const std::string& name) {
    return celtest::ReadFile(dir.File(name)).size() > 6 &&
           celtest::ReadFile(dir.File(name))[0] == 'G';
  };

  celtest::WriteText(dir.File("private.gif"), "old");
  // A writable file only its owner may read keeps those permissions when replaced.
  fs::permissions(dir.File("private.gif"), fs::perms::owner_read | fs::perms::owner_write);
  auto r = Run({"two.fli", "private.gif"});
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  EXPECT_TRUE(starts_as_gif("private.gif"));
  EXPECT_EQ(fs::status(dir.File("private.gif")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  celtest::WriteText(dir.File("kept.gif"), "old");
  // With no write bit the file is refused and keeps its contents.
  fs::permissions(dir.File("kept.gif"), fs::perms::owner_read | fs::perms::group_read);
  r = Run({"two.fli", "kept.gif"});
  EXPECT_EQ(r.exit_status, 1) << celtest::Describe(r);
  EXPECT_EQ(r.err, "celconv: kept.gif: is read-only\n");
  EXPECT_EQ(celtest::ReadFile(dir.File("kept.gif")), (Bytes{'o', 'l', 'd'}));

  celtest::WriteText(dir.File("real.gif"), "old");
  // Writing through a link replaces the target and leaves the link a link.
  fs::create_symlink("real.gif", dir.File("link.gif"));
  r = Run({"two.fli", "link.gif"});
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.gif")));
  EXPECT_TRUE(starts_as_gif("real.gif"));

  fs::create_directory(dir.File("frames"));
  celtest::WriteText(dir.File("frames/notes.txt"), "mine");
  // A frame file of an earlier run, here with five digits, must go; an unrelated file must stay.
  celtest::WriteText(dir.File("frames/frame00012.png"), "an older run's");
  ASSERT_EQ(Run({"four.fli", "frames"}).exit_status, 0);
  // After four frames and then two, only the two from the last run remain.
  ASSERT_EQ(Run({"two.fli", "frames"}).exit_status, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.File("frames")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame0001.png", "frame0002.png", "notes.txt"}));

  // No temporary file named ".celconv-..." is left in the folder.
  for (const auto& entry : fs::directory_iterator(dir.path))
    EXPECT_EQ(entry.path().filename().string().find(".celconv-"), std::string::npos);
}

TEST_F(CelConv, CommandLineMistakesAndFailuresAreToldOnStandardError) {
  // A one-frame flic for the cases that need a valid input.
  celtest::WriteFile(dir.File("clip.fli"),
                     FliOf({celtest::PatternPicture(1)}, 5));
  celtest::WriteText(dir.File("text.txt"), "hello");
  Bytes cut = FliOf({celtest::PatternPicture(1), celtest::PatternPicture(2),
                     celtest::PatternPicture(3)}, 5);
  // Each frame holds a 64000-byte picture, so removing 66000 bytes drops the ring frame and the
  // end of frame 3.
  cut.resize(cut.size() - 64000 - 2000);  // into frame 3
  celtest::WriteFile(dir.File("cut.fli"), cut);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // its start
  };
  // Mistakes in the command line exit with 2, failures while converting with 1.
  const Case cases[] = {
      {{}, 2, "celconv: no input or output named\nTry 'celconv --help'"},
      {{"clip.fli"}, 2, "celconv: no output named\n"},
      {{"--bogus", "clip.fli", "x.gif"}, 2, "celconv: unknown option '--bogus'"},
      {{"--speed=1000", "clip.fli", "x.fli"}, 2, "celconv: speed '1000' is not 0 to 999"},
      {{"--fit=squash", "clip.fli", "x.fli"}, 2, "celconv: fit 'squash' is neither"},
      {{"--to=bmp", "clip.fli", "x"}, 2, "celconv: unknown format 'bmp'"},
      {{"clip.fli", "x.png"}, 2, "celconv: PNG frames go into a folder"},
      {{"clip.fli", "x.flc"}, 2, "celconv: FLC files cannot be written"},
      {{"missing.fli", "x.gif"}, 1, "celconv: missing.fli: no such file\n"},
      {{"text.txt", "x.gif"}, 1, "celconv: text.txt: not a flic, GIF or PNG file\n"},
      {{"clip.fli", "clip.fli", "x.fli"}, 1,
       "celconv: clip.fli: only PNG pictures can be given as a sequence\n"},
      {{"clip.fli", "nofolder/x.gif"}, 1, "celconv: nofolder/x.gif: cannot be written"},
      {{"cut.fli", "cut.gif"}, 1, "celconv: cut.fli: frame 3 of 3 is cut short or damaged\n"},
  };
  for (const Case& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.exit_status, c.status) << celtest::Describe(r);
    // Only the start of standard error is compared with the expected text.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << celtest::Describe(r);
    // Errors never write to standard output.
    EXPECT_EQ(r.out, "");
  }
  // Nothing half written is left.
  for (const auto& entry : fs::directory_iterator(dir.path))
    EXPECT_EQ(entry.path().filename().string().find(".celconv-"), std::string::npos);
  // A failed conversion leaves no output file.
  EXPECT_FALSE(fs::exists(dir.File("cut.gif")));

  auto r = Run({"--help"});
  EXPECT_EQ(r.exit_status, 0);
  // rfind at 0 tests that the text starts with the usage line.
  EXPECT_EQ(r.out.rfind("Usage: celconv [OPTION]... INPUT... OUTPUT\n", 0), 0u);
  r = Run({"--version"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "celconv (celwright) 1.2\n");
  // An answer that cannot be written is not a success.
  for (const std::string option : {"--help", "--version"}) {
    celtest::RunOptions options;
    options.program = CELCONV_PATH;
    options.args = {option};
    // Every write to /dev/full fails with ENOSPC, so the help and version text cannot be written.
    options.stdout_path = "/dev/full";
    r = celtest::RunProgram(options);
    EXPECT_EQ(r.exit_status, 1) << option;
    EXPECT_EQ(r.err, "celconv: write error: No space left on device\n") << option;
  }
}

}  // namespace
