// Writes the editor's two interface pictures into the folder given:
//   imgs1.fil  the palette grid: two 16-bit words, then 320 x 80 pixels in
//              which cell i (32 x 8 cells of 10 x 10) has its outline in
//              colour 253 and its inside in colour i;
//   imgs2.fil  the title picture, a 256-colour run-length PCX of 320 x 200
//              whose palette is the built-in one, so it looks the same when
//              the editor puts its own palette back.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "flic/flic.h"

namespace {

// Both pictures are 320 wide; the title picture is 320 x 200.
constexpr int kWidth = 320;
constexpr int kHeight = 200;
// 80 rows hold 8 rows of 10-pixel cells, and 32 columns of 10 pixels fill the 320, giving 256
// cells.
constexpr int kGridRows = 80;
constexpr uint8_t kOutline = 253;

// Returns true only when every byte was written and the file closed without error; the file is
// closed even after a short write, and whatever part was written is left in place.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) ==
                  bytes.size();
  return std::fclose(file) == 0 && ok;
}

// Low byte first: 319 (0x013F) goes out as 0x3F, 0x01.
void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The two header words are the last column and last row, 319 and 79, not the width and height; the
// pixels follow row by row with no padding.
std::vector<uint8_t> PaletteGrid() {
  std::vector<uint8_t> out;
  Put16(out, kWidth - 1);
  Put16(out, kGridRows - 1);
  std::vector<uint8_t> pixels(kWidth * kGridRows);
  for (int y = 0; y < kGridRows; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Column x / 10 plus 32 times row y / 10: x = 125, y = 43 gives 12 + 4 * 32 = 140. The
      // largest is 31 + 7 * 32 = 255, so every index fits a byte.
      const int i = (x / 10) + (y / 10) * 32;
      // The first and last pixel of each 10 in both directions are outline, leaving an 8 x 8
      // inside in the cell's own colour.
      const bool edge = x % 10 == 0 || x % 10 == 9 || y % 10 == 0 ||
                        y % 10 == 9;
      pixels[y * kWidth + x] = edge ? kOutline : static_cast<uint8_t>(i);
    }
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// ---- The title picture, drawn in RGB (0-63) and matched to the palette ----

struct Rgb {
  // Components are on the 0-63 scale and may be fractional; Quantize compares them directly with
  // palette entries.
  double r, g, b;
};

// Set and Blend ignore points off the canvas, so shapes may run past the edges; Get does no check,
// and its callers pass only points inside.
struct Canvas {
  std::vector<Rgb> px = std::vector<Rgb>(kWidth * kHeight);
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) px[y * kWidth + x] = c;
  }
  Rgb Get(int x, int y) const { return px[y * kWidth + x]; }
  void Blend(int x, int y, Rgb c, double a) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    Rgb& p = px[y * kWidth + x];
    // Moves each component a fraction `a` of the way towards `c`: 0 keeps the pixel, 1 replaces
    // it.
    p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a};
  }
};

// t = 0 gives a, t = 1 gives b; t is not clamped.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// 5 x 7 capitals for the lettering.
struct Glyph {
  char code;
  std::array<std::string_view, 7> rows;
};
// A character with no glyph here, such as a space, draws nothing but still takes its width.
constexpr std::array<Glyph, 27> kGlyphs = {{
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
}};

// Linear search; nullptr when the character has no glyph.
const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.code == c) return &g;
  return nullptr;
}

// Lettering at a scale; colour by the row inside the glyph (0-1).
template <typename Shade>
void DrawText(Canvas& canvas, int x, int y, int scale, std::string_view text,
              Shade shade) {
  for (char c : text) {
    if (const Glyph* g = FindGlyph(c)) {
      // Each '#' becomes a scale x scale block, and its shade gets the pixel row within the glyph
      // as 0 at the top up to just under 1 at the bottom.
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row][col] == '#')
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx)
                canvas.Set(x + col * scale + dx, y + row * scale + dy,
                           shade((row * scale + dy) / (7.0 * scale)));
    }
    // Five columns of glyph and one blank column per character.
    x += 6 * scale;
  }
}

// The last character's blank column is not counted: "CELWRIGHT" at scale 4 is 9 * 24 - 4 = 212
// wide.
int TextWidthAt(std::string_view text, int scale) {
  return static_cast<int>(text.size()) * 6 * scale - scale;
}

void Disc(Canvas& canvas, double cx, double cy, double radius, Rgb light,
          Rgb dark, double alpha) {
  // The bounding box has a one-pixel margin; pixels outside the radius are skipped.
  for (int y = static_cast<int>(cy - radius) - 1; y <= cy + radius + 1; ++y)
    for (int x = static_cast<int>(cx - radius) - 1; x <= cx + radius + 1;
         ++x) {
      const double dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy > radius * radius) continue;
      // Lit from the upper left.
      const double lx = (dx + radius * 0.4) / radius,
                   ly = (dy + radius * 0.4) / radius;
      // t is 0 at a point 0.4 radius up and left of the centre and grows with distance from it;
      // the far lower-right rim, 1.4 radius away, gets t = 0.875.
      const double t = std::clamp(std::sqrt(lx * lx + ly * ly) / 1.6, 0.0, 1.0);
      canvas.Blend(x, y, Mix(light, dark, t), alpha);
    }
}

// Both corners are included.
void Rect(Canvas& canvas, int x1, int y1, int x2, int y2, Rgb c) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) canvas.Set(x, y, c);
}

Canvas TitleArt() {
  Canvas canvas;
  // Night sky: deep blue at the top to violet at the horizon.
  const Rgb top{2, 3, 14}, bottom{20, 8, 28};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      canvas.Set(x, y, Mix(top, bottom, y / double(kHeight - 1)));
  // Stars from a fixed little generator, so every build draws the same.
  uint32_t seed = 12345;
  // A linear congruential step taking 15 bits of the state, 0 to 32767; the fixed seed gives the
  // same stars each run.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < 90; ++i) {
    // Stars go in the top 140 rows; the strip drawn later covers those on rows 136 to 139.
    const int x = next() % kWidth, y = next() % 140;
    // Brightness from 35 to 62.
    const double bright = 35 + next() % 28;
    canvas.Set(x, y, {bright, bright, bright * 0.95 + 3});
  }

  // Title with a drop shadow, gold fading to orange down each letter.
  constexpr std::string_view kTitle = "CELWRIGHT";
  const int scale = 4;
  // (320 - 212) / 2 = 54 centres the title.
  const int tx = (kWidth - TextWidthAt(kTitle, scale)) / 2;
  // The shadow goes first, 3 pixels right and down, so the gold lettering covers it wherever they
  // overlap.
  DrawText(canvas, tx + 3, 15, scale, kTitle,
           [](double) { return Rgb{4, 2, 8}; });
  DrawText(canvas, tx, 12, scale, kTitle, [](double t) {
    return Mix(Rgb{63, 60, 30}, Rgb{63, 27, 3}, t);
  });
  constexpr std::string_view kSub = "FRAME BY FRAME ANIMATION";
  DrawText(canvas, (kWidth - TextWidthAt(kSub, 1)) / 2, 50, 1, kSub,
           [](double) { return Rgb{45, 51, 63}; });

  // A film strip along the bottom: a bouncing ball, one phase per frame,
  // with the earlier phases as faint onion skins.
  const int strip_top = 136, strip_bottom = 193;
  // Rows 136 to 193 inclusive, with sprocket holes every 12 pixels near the top and bottom edges.
  Rect(canvas, 0, strip_top, kWidth - 1, strip_bottom, {5, 5, 6});
  for (int x = 4; x < kWidth; x += 12) {
    Rect(canvas, x, strip_top + 3, x + 5, strip_top + 6, {30, 28, 24});
    Rect(canvas, x, strip_bottom - 6, x + 5, strip_bottom - 3, {30, 28, 24});
  }
  constexpr int kFrames = 5;
  const int frame_w = 56, gap = 7;
  // Five frames and four gaps take 5 * 56 + 4 * 7 = 308 pixels, so left = 6.
  const int left = (kWidth - (kFrames * frame_w + (kFrames - 1) * gap)) / 2;
  for (int f = 0; f < kFrames; ++f) {
    const int fx = left + f * (frame_w + gap), fy = strip_top + 10;
    // fy = 146 and fh = 193 - 136 - 20 = 37.
    const int fw = frame_w, fh = strip_bottom - strip_top - 20;
    for (int y = fy; y < fy + fh; ++y)
      for (int x = fx; x < fx + fw; ++x)
        canvas.Set(x, y, Mix(Rgb{40, 52, 63}, Rgb{55, 60, 63},
                             (y - fy) / double(fh)));
    // The bottom five rows of each frame are the green ground.
    Rect(canvas, fx, fy + fh - 5, fx + fw - 1, fy + fh - 1, {15, 39, 15});
    auto ball_at = [&](int phase, double& bx, double& by) {
      // t runs 0, 0.25, 0.5, 0.75, 1 over the phases; |cos| puts the ball highest at both ends and
      // lowest at t = 0.5, where by = fy + fh - 11 = fy + 26.
      const double t = phase / double(kFrames - 1);
      bx = fx + 10 + t * (fw - 20);
      by = fy + fh - 11 - (fh - 20) * std::fabs(std::cos(t * 3.14159));
    };
    // Frame f also shows phases 0 to f - 1 as smaller discs at a quarter strength, so the first
    // frame has no ghosts.
    for (int ghost = 0; ghost < f; ++ghost) {
      double bx, by;
      ball_at(ghost, bx, by);
      Disc(canvas, bx, by, 5, {63, 39, 39}, {51, 3, 3}, 0.25);
    }
    double bx, by;
    ball_at(f, bx, by);
    Disc(canvas, bx, by, 6, {63, 51, 51}, {39, 3, 3}, 1.0);
  }
  return canvas;
}

// Nearest palette entry by the sum of component differences, with an
// ordered dither so the gradients don't band.
std::vector<uint8_t> Quantize(const Canvas& canvas) {
  // The 4 x 4 ordered matrix gives offsets from -2.5 to about +2.19, added equally to all three
  // components.
  constexpr std::array<int, 16> kBayer = {0, 8,  2, 10, 12, 4, 14, 6,
                                          3, 11, 1, 9,  15, 7, 13, 5};
  std::vector<uint8_t> pixels(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double d = (kBayer[(y % 4) * 4 + x % 4] / 16.0 - 0.5) * 5.0;
      const Rgb c = canvas.Get(x, y);
      int best = 0;
      double best_distance = 1e9;
      // The interface entries at the top are left to the panels.
      for (int i = 0; i < 248; ++i) {
        // The palette entry is compared on the same 0-63 scale as the canvas.
        const uint8_t* e = &aa_default_colors[i * 3];
        const double distance = std::fabs(c.r + d - e[0]) +
                                std::fabs(c.g + d - e[1]) +
                                std::fabs(c.b + d - e[2]);
        // A strict comparison, so on a tie the lowest entry wins.
        if (distance < best_distance) {
          best_distance = distance;
          best = i;
        }
      }
      pixels[y * kWidth + x] = static_cast<uint8_t>(best);
    }
  return pixels;
}

std::vector<uint8_t> TitlePcx() {
  // A 128-byte header, zero except for the fields set below; 16-bit fields are low byte first.
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version
  out[2] = 1;   // run-length
  out[3] = 8;   // bits per pixel
  auto set16 = [&out](int at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  // Offsets 8 and 10 hold the last column and row (319, 199); offsets 12 and 14 hold 320 and 200.
  set16(8, kWidth - 1);
  set16(10, kHeight - 1);
  set16(12, kWidth);
  set16(14, kHeight);
  out[65] = 1;  // planes
  // 320 bytes per line in the one plane.
  set16(66, kWidth);
  set16(68, 1);

  const std::vector<uint8_t> pixels = Quantize(TitleArt());
  // Runs never cross a row and are at most 63 long.
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = &pixels[y * kWidth];
    int i = 0;
    while (i < kWidth) {
      const uint8_t v = row[i];
      int n = 1;
      ++i;
      while (i < kWidth && n < 63 && row[i] == v) {
        ++n;
        ++i;
      }
      // A single byte below 0xC0 is written bare; anything else gets a count byte 0xC0 + n. A run
      // of 5 of colour 7 is 0xC5 0x07, and a lone 0xD0 is 0xC1 0xD0.
      if (n > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 + n));
      out.push_back(v);
    }
  }
  // The byte 12 marks the 768 palette bytes at the end, each component shifted left 2 from 0-63 to
  // 0-252.
  out.push_back(12);
  for (uint8_t component : aa_default_colors)
    out.push_back(static_cast<uint8_t>(component << 2));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_imgs OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // If the first file cannot be written, the second is not tried; usage errors exit with 2, write
  // failures with 1.
  if (!WriteFile(dir + "/imgs1.fil", PaletteGrid()) ||
      !WriteFile(dir + "/imgs2.fil", TitlePcx())) {
    std::fprintf(stderr, "make_imgs: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
