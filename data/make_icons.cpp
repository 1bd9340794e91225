// Draws the programs' desktop icons: a frame of film showing bands of
// pastel colour and a red ball (as the example animation does), with a
// play button for celview and a brush for celwright. Every size is drawn
// from the shapes, not scaled from another size, with 4 x 4 samples a pixel.
//
// Usage: make_icons <folder> <size>...
// Writes <folder>/<size>x<size>/apps/celview.png and celwright.png.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0-1
};

constexpr Rgba Colour(int hex, double alpha = 1) {
  return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0,
          (hex & 255) / 255.0, alpha};
}

// a over b.
Rgba Over(Rgba a, Rgba b) {
  const double out = a.a + b.a * (1 - a.a);
  if (out <= 0) return {};
  auto mix = [&](double ca, double cb) {
    return (ca * a.a + cb * b.a * (1 - a.a)) / out;
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), out};
}

// ---- Shapes in a unit square, y downwards ---------------------------------

bool InRoundRect(double x, double y, double x0, double y0, double x1,
                 double y1, double radius) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const double cx = std::clamp(x, x0 + radius, x1 - radius);
  const double cy = std::clamp(y, y0 + radius, y1 - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InCircle(double x, double y, double cx, double cy, double radius) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Within `radius` of the segment from (x0, y0) to (x1, y1); `t` is where
// along it (0 at the start, 1 at the end).
bool InCapsule(double x, double y, double x0, double y0, double x1, double y1,
               double radius, double& t) {
  const double dx = x1 - x0, dy = y1 - y0;
  t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0,
                 1.0);
  const double px = x0 + t * dx - x, py = y0 + t * dy - y;
  return px * px + py * py <= radius * radius;
}

// A pastel hue wheel, h in turns.
Rgba Pastel(double h) {
  auto channel = [&](double offset) {
    return 0.55 + 0.35 * std::cos(2 * std::numbers::pi * (h - offset));
  };
  return {channel(0), channel(1.0 / 3), channel(2.0 / 3), 1};
}

// ---- The film frame both icons share ---------------------------------------

constexpr double kFrameLeft = 0.04, kFrameRight = 0.96;
constexpr double kFrameTop = 0.14, kFrameBottom = 0.86;
constexpr double kPictureTop = 0.27, kPictureBottom = 0.73;
constexpr double kPictureLeft = 0.1, kPictureRight = 0.9;

Rgba Film(double x, double y) {
  if (!InRoundRect(x, y, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom,
                   0.07))
    return {};
  const bool in_picture = x >= kPictureLeft && x <= kPictureRight &&
                          y >= kPictureTop && y <= kPictureBottom;
  if (!in_picture) {
    // Sprocket holes along the top and the bottom edge.
    const double pitch = (kFrameRight - kFrameLeft) / 7;
    const double along = std::fmod(x - kFrameLeft, pitch) / pitch;
    const bool hole_column = along > 0.3 && along < 0.7;
    const bool hole_row = (y > 0.175 && y < 0.235) || (y > 0.765 && y < 0.825);
    if (hole_column && hole_row) return Colour(0xf2efe6);
    return Colour(0x2b2d3a);
  }
  // The picture: diagonal bands, a red ball and its shadow.
  const double u = (x - kPictureLeft) / (kPictureRight - kPictureLeft);
  const double v = (y - kPictureTop) / (kPictureBottom - kPictureTop);
  Rgba colour = Pastel(std::floor((u * 0.6 + v * 0.4) * 6) / 6);
  const double sx = (x - 0.42) / 0.13, sy = (y - 0.675) / 0.035;
  if (sx * sx + sy * sy <= 1) colour = Colour(0x4a4458);
  if (InCircle(x, y, 0.42, 0.45, 0.13)) {
    // Lit from the upper left.
    const double d = std::hypot(x - 0.38, y - 0.41) / 0.2;
    const double light = std::clamp(1 - d, 0.0, 1.0);
    colour = {0.75 + 0.25 * light, 0.12 + 0.7 * light * light,
              0.12 + 0.6 * light * light, 1};
  }
  return colour;
}

// ---- The two icons ----------------------------------------------------------

Rgba Celview(double x, double y) {
  Rgba colour = Film(x, y);
  // A play button at the lower right, over the frame's edge.
  constexpr double cx = 0.73, cy = 0.7, radius = 0.2;
  if (InCircle(x, y, cx, cy, radius + 0.025)) colour = Colour(0xf2efe6);
  if (InCircle(x, y, cx, cy, radius)) {
    colour = Colour(0x2f8f5b);
    // A triangle pointing right, centred on its own weight.
    const double tx = x - (cx - 0.06), ty = y - cy;
    const double size = 0.11;
    if (tx >= 0 && std::abs(ty) <= size * (1 - tx / (size * 1.6)))
      colour = Colour(0xffffff);
  }
  return colour;
}

Rgba Celwright(double x, double y) {
  Rgba colour = Film(x, y);
  // A brush lying from the upper right down to the lower left, its tip wet
  // with the ball's red, over the frame.
  constexpr double hx = 0.89, hy = 0.15;  // end of the handle
  constexpr double fx = 0.6, fy = 0.5;    // handle meets the ferrule
  constexpr double bx = 0.47, by = 0.64;  // ferrule meets the bristles
  constexpr double tx = 0.3, ty = 0.86;   // tip
  double t = 0;
  if (InCapsule(x, y, hx, hy, fx, fy, 0.085, t)) colour = Colour(0xf2efe6);
  if (InCapsule(x, y, hx, hy, fx, fy, 0.06, t))
    colour = Over(Colour(0xffffff, 0.25 * (1 - t)), Colour(0xb5733a));
  if (InCapsule(x, y, fx, fy, bx, by, 0.09, t)) colour = Colour(0xf2efe6);
  if (InCapsule(x, y, fx, fy, bx, by, 0.065, t)) colour = Colour(0x9aa3ad);
  // The bristles narrow to the tip.
  if (InCapsule(x, y, bx, by, tx, ty, 0.095, t) &&
      InCapsule(x, y, bx, by, tx, ty, 0.095 - 0.06 * t, t))
    colour = Colour(0xf2efe6);
  if (InCapsule(x, y, bx, by, tx, ty, 0.07, t) &&
      InCapsule(x, y, bx, by, tx, ty, 0.07 - 0.05 * t, t))
    colour = t < 0.45 ? Colour(0x3a3340) : Colour(0xd8323c);
  return colour;
}

using Icon = Rgba (*)(double, double);

std::vector<uint8_t> Render(Icon icon, int size) {
  constexpr int kSamples = 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = icon((px + (sx + 0.5) / kSamples) / size,
                              (py + (sy + 0.5) / kSamples) / size);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      auto byte = [](double v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
      };
      out[0] = a > 0 ? byte(r / a) : 0;
      out[1] = a > 0 ? byte(g / a) : 0;
      out[2] = a > 0 ? byte(b / a) : 0;
      out[3] = byte(a / (kSamples * kSamples));
    }
  }
  return rgba;
}

bool WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba,
              int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(),
                                          0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_icons <folder> <size>...\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "make_icons: bad size '%s'\n", argv[i]);
      return 2;
    }
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path apps = folder / name / "apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    for (const auto& [program, icon] :
         {std::pair<const char*, Icon>{"celview", Celview},
          std::pair<const char*, Icon>{"celwright", Celwright}}) {
      const auto path = apps / (std::string(program) + ".png");
      if (!WritePng(path, Render(icon, size), size)) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
