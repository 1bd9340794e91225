/*
 * Draws a graphics-library style API straight into pc::vram, one byte per pixel, row-major,
 * kScreenWidth bytes per row. All state lives in the single GraphState g: the current color, fill
 * and line settings, the current position, the last result code and the list of user drivers. A
 * driver must be installed with installuserdriver and then registered with registerfarbgidriver
 * before initgraph accepts it. initgraph switches the video mode only when needed, and closegraph
 * restores it. Failing calls store a code in g.result, which graphresult reads and clears.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/machine.h"

namespace {

constexpr int kMaxX = pc::kScreenWidth - 1;
constexpr int kMaxY = pc::kScreenHeight - 1;
constexpr int kMaxColor = 255;
// Driver numbers handed out are this value plus the index into g.drivers; initgraph subtracts it
// again to find the entry.
constexpr int kFirstUserDriver = 10;
constexpr int kVgaHiMode = 2;

// The image linked into the program: registration only checks its tag.
constexpr char kDriverTag[] = "CWDRV mcvga256";

// name is kept as the caller's pointer, not copied, so that string must stay alive while the entry
// is used. registered becomes true only through registerfarbgidriver.
struct UserDriver {
  const char* name = nullptr;
  int (*detect)() = nullptr;
  bool registered = false;
};

struct GraphState {
  bool open = false;
  bool set_mode = false;  // initgraph changed the mode; closegraph undoes it
  int previous_mode = pc::kTextMode;
  int result = grOk;
  int color = kMaxColor;
  int fill_pattern = SOLID_FILL;
  int fill_color = kMaxColor;
  int line_style = SOLID_LINE;
  // Kept only so that getlinesettings can report it; draw_line reads pattern instead.
  unsigned user_pattern = 0xFFFF;
  int thickness = NORM_WIDTH;
  uint16_t pattern = 0xFFFF;  // pattern in force for lines
  // Current position, moved by moveto and lineto and reset to 0,0 by initgraph.
  int cx = 0;
  int cy = 0;
  std::vector<UserDriver> drivers;
};

GraphState g;

// Indexed by line style for every style but USERBIT_LINE, which takes the caller's pattern
// instead.
constexpr uint16_t kLinePatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

bool on_screen(int x, int y) {
  return x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY;
}

void plot(int x, int y, int color) {
  if (on_screen(x, y))
    pc::vram[y * pc::kScreenWidth + x] = static_cast<uint8_t>(color);
}

// Horizontal run x1..x2 (any order) on row y, clipped, one memset.
void span(int x1, int x2, int y, int color) {
  // Example: span(5, -3, y) swaps to -3..5, clips to 0..5 and sets 6 bytes. A run lying wholly off
  // one side ends with x1 > x2 and draws nothing.
  if (y < 0 || y > kMaxY) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kMaxX);
  if (x1 > x2) return;
  std::memset(&pc::vram[y * pc::kScreenWidth + x1], color, x2 - x1 + 1);
}

// C++ division truncates toward zero, so a negative inexact quotient is moved down one:
// floor_div(-3, 2) gives q = -1 with remainder -1, hence -2.
int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Pixel i of a line is drawn when bit 15 - (i mod 16) of the pattern is
// set. Only the pixels on the screen are visited, so a line far outside
// costs nothing; the pattern still counts from the first end point.
void draw_line(int x1, int y1, int x2, int y2, int color, uint16_t pattern) {
  // Differences are taken in 64 bits so that endpoints near the int limits cannot overflow.
  const int64_t dx = std::abs(int64_t{x2} - x1);
  const int64_t dy = std::abs(int64_t{y2} - y1);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  const bool solid = pattern == 0xFFFF;
  if (dy == 0 && solid) {
    span(x1, x2, y1, color);
    return;
  }
  // Stepping along the longer axis gives exactly one pixel per unit of the major axis, so the line
  // has no gaps.
  const bool x_major = dx >= dy;
  const int64_t major = x_major ? dx : dy;
  const int64_t minor = x_major ? dy : dx;
  const int64_t start = x_major ? x1 : y1;
  const int s = x_major ? sx : sy;
  const int64_t limit = x_major ? kMaxX : kMaxY;
  // Range of steps i whose major coordinate start + s * i is on the screen.
  int64_t lo, hi;
  // Example with s > 0 and start = -10: lo = 10, so the first ten steps, all left of or above the
  // screen, are skipped. With s < 0 and start = limit + 5, lo = 5.
  if (s > 0) {
    lo = -start;
    hi = limit - start;
  } else {
    lo = start - limit;
    hi = start;
  }
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, major);
  for (int64_t i = lo; i <= hi; ++i) {
    // i counts from the first end point even after clipping, so a clipped line keeps the same dash
    // phase.
    if (!solid && !(pattern & (0x8000u >> (i & 15)))) continue;
    // Minor offset rounded to nearest, halves away from the start.
    const int64_t off = major == 0 ? 0 : floor_div(2 * i * minor + major, 2 * major);
    int64_t x, y;
    if (x_major) {
      x = x1 + sx * i;
      y = y1 + sy * off;
    } else {
      y = y1 + sy * i;
      x = x1 + sx * off;
    }
    // The major coordinate is in range, but the minor one may still be off the screen.
    if (x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY)
      pc::vram[y * pc::kScreenWidth + x] = static_cast<uint8_t>(color);
  }
}

// One quadrant of an ellipse by the midpoint method: calls emit(dx, dy)
// for each outline point with dx, dy >= 0.
template <typename Emit>
void ellipse_quadrant(int rx, int ry, Emit emit) {
  // A zero or negative radius draws a straight run along the other axis. The origin is emitted
  // twice, which is harmless.
  if (rx <= 0 || ry <= 0) {
    for (int x = 0; x <= std::max(rx, 0); ++x) emit(x, 0);
    for (int y = 0; y <= std::max(ry, 0); ++y) emit(0, y);
    return;
  }
  const int64_t rx2 = int64_t{rx} * rx;
  const int64_t ry2 = int64_t{ry} * ry;
  int64_t x = 0, y = ry;
  int64_t px = 0, py = 2 * rx2 * y;
  // Decision values are kept four times larger to stay in integers.
  int64_t p = 4 * ry2 - 4 * rx2 * ry + rx2;
  // First region, while the outline's slope is shallower than 45 degrees (px < py); x advances on
  // every step.
  while (px < py) {
    emit(static_cast<int>(x), static_cast<int>(y));
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += 4 * (ry2 + px);
    } else {
      --y;
      py -= 2 * rx2;
      p += 4 * (ry2 + px - py);
    }
  }
  // Second region: the decision is rescaled at the midpoint (x + ½, y − 1), again times four; y
  // now falls on every step.
  p = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y >= 0) {
    emit(static_cast<int>(x), static_cast<int>(y));
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += 4 * (rx2 - py);
    } else {
      ++x;
      px += 2 * ry2;
      p += 4 * (rx2 - py + px);
    }
  }
  // Makes sure the point on the x axis is emitted even if the second loop stops short of x = rx.
  emit(rx, 0);
}

bool angle_in_arc(int dx, int dy, int stangle, int endangle) {
  if (endangle - stangle >= 360) return true;
  // Screen y grows downwards; angles grow counter-clockwise.
  double a = std::atan2(-static_cast<double>(dy), dx) * 180.0 / std::numbers::pi;
  auto norm = [](double v) { return std::fmod(std::fmod(v, 360.0) + 360.0, 360.0); };
  double from = norm(stangle), to = norm(endangle);
  a = norm(a);
  // A range that wraps past zero is split. Example: stangle 300 and endangle 420 give from 300 and
  // to 60, so any angle ≥ 300 or ≤ 60 is accepted.
  return from <= to ? (a >= from && a <= to) : (a >= from || a <= to);
}

// Only the latest failure survives until graphresult is called.
void set_result(int code) { g.result = code; }

// Always solid, whatever line style is in force; used for the outline fillpoly adds to a box.
void rectangle_outline(int left, int top, int right, int bottom) {
  draw_line(left, top, right, top, g.color, 0xFFFF);
  draw_line(right, top, right, bottom, g.color, 0xFFFF);
  draw_line(right, bottom, left, bottom, g.color, 0xFFFF);
  draw_line(left, bottom, left, top, g.color, 0xFFFF);
}

}  // namespace

// Starts with the same bytes as kDriverTag, terminator included, so passing this image to
// registerfarbgidriver passes the tag check.
extern const unsigned char mcvga256_driver[sizeof kDriverTag] = {
    'C', 'W', 'D', 'R', 'V', ' ', 'm', 'c', 'v', 'g', 'a', '2', '5', '6', 0};

// Installing an existing name again only replaces its detect function and returns the same number.
int installuserdriver(const char* name, int (*detect)()) {
  if (name == nullptr || *name == '\0') {
    set_result(grError);
    return grError;
  }
  for (size_t i = 0; i < g.drivers.size(); ++i)
    if (std::strcmp(g.drivers[i].name, name) == 0) {
      g.drivers[i].detect = detect;
      return kFirstUserDriver + static_cast<int>(i);
    }
  g.drivers.push_back({name, detect, false});
  return kFirstUserDriver + static_cast<int>(g.drivers.size()) - 1;
}

// The whole tag is compared, terminator included. The driver name is read from byte 6 on, just
// past the tag's first word and space. Only a name already installed can be registered.
int registerfarbgidriver(const void* driver) {
  if (driver == nullptr ||
      std::memcmp(driver, kDriverTag, sizeof kDriverTag) != 0) {
    set_result(grInvalidDriver);
    return grInvalidDriver;
  }
  const char* name = static_cast<const char*>(driver) + 6;
  for (size_t i = 0; i < g.drivers.size(); ++i)
    if (std::strcmp(g.drivers[i].name, name) == 0) {
      g.drivers[i].registered = true;
      return kFirstUserDriver + static_cast<int>(i);
    }
  set_result(grInvalidDriver);
  return grInvalidDriver;
}

// The inputs are ignored; the answer is fixed.
void detectgraph(int* graphdriver, int* graphmode) {
  // The stand-in PC always has a VGA.
  if (graphdriver) *graphdriver = VGA;
  if (graphmode) *graphmode = kVgaHiMode;
}

// Returns mode 0, the only mode initgraph accepts.
int detect_MCGA_VGA_256() {
  int driver = DETECT, mode = 0;
  detectgraph(&driver, &mode);
  return (driver == MCGA || driver == VGA) ? 0 : -1;
}

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  int chosen = -1, mode = 0;
  const int asked = graphdriver ? *graphdriver : DETECT;
  // The first installed driver whose detect function returns a mode ≥ 0 wins; entries without a
  // detect function are skipped.
  if (asked == DETECT) {
    for (size_t i = 0; i < g.drivers.size() && chosen < 0; ++i) {
      if (!g.drivers[i].detect) continue;
      const int m = g.drivers[i].detect();
      if (m >= 0) {
        chosen = static_cast<int>(i);
        mode = m;
      }
    }
    if (chosen < 0) {
      set_result(grNotDetected);
      if (graphdriver) *graphdriver = grNotDetected;
      return;
    }
  } else {
    chosen = asked - kFirstUserDriver;
    if (chosen < 0 || chosen >= static_cast<int>(g.drivers.size())) {
      set_result(grInvalidDriver);
      if (graphdriver) *graphdriver = grInvalidDriver;
      return;
    }
    mode = graphmode ? *graphmode : 0;
  }
  // There is no driver file to load: only a registered image serves.
  if (!g.drivers[chosen].registered) {
    set_result(grFileNotFound);
    if (graphdriver) *graphdriver = grFileNotFound;
    return;
  }
  // Any mode other than 0 is refused, including one that a detect function returned.
  if (mode != 0) {
    set_result(grInvalidMode);
    if (graphdriver) *graphdriver = grInvalidMode;
    return;
  }
  // set_mode is set only when this call switched modes, so closegraph never changes a mode that
  // was already in force.
  const int before = pc::video_mode();
  if (before != pc::kGraphicsMode) {
    if (!pc::set_video_mode(pc::kGraphicsMode)) {
      set_result(grNotDetected);
      if (graphdriver) *graphdriver = grNotDetected;
      return;
    }
    g.set_mode = true;
    g.previous_mode = before;
  }
  if (graphdriver) *graphdriver = kFirstUserDriver + chosen;
  if (graphmode) *graphmode = mode;
  // Each successful initgraph resets every drawing setting and clears the screen to color 0.
  g.open = true;
  g.color = kMaxColor;
  g.fill_pattern = SOLID_FILL;
  g.fill_color = kMaxColor;
  g.line_style = SOLID_LINE;
  g.user_pattern = 0xFFFF;
  g.thickness = NORM_WIDTH;
  g.pattern = 0xFFFF;
  g.cx = g.cy = 0;
  std::memset(pc::vram, 0, sizeof pc::vram);
  set_result(grOk);
}

// Read-and-clear: a second call without a new failure returns grOk.
int graphresult() {
  const int r = g.result;
  g.result = grOk;
  return r;
}

const char* grapherrormsg(int errorcode) {
  switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver not found";
    case grInvalidDriver: return "Invalid device driver";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grInvalidDeviceNum: return "Invalid device number";
    default: return "Unknown graphics error";
  }
}

// Does nothing unless initgraph succeeded; the drawing settings are left as they are.
void closegraph() {
  if (!g.open) return;
  g.open = false;
  if (g.set_mode) {
    pc::set_video_mode(g.previous_mode);
    g.set_mode = false;
  }
}

// Only the low 8 bits are kept, e.g. 300 becomes 44.
void setcolor(int color) { g.color = color & 0xFF; }
int getcolor() { return g.color; }
int getmaxx() { return kMaxX; }
int getmaxy() { return kMaxY; }

void setfillstyle(int pattern, int color) {
  g.fill_pattern = pattern;
  g.fill_color = color & 0xFF;
}

// An out-of-range style sets grError and leaves every setting unchanged.
void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE) {
    set_result(grError);
    return;
  }
  g.line_style = linestyle;
  g.user_pattern = upattern;
  g.thickness = thickness;
  // A user pattern keeps only its low 16 bits.
  g.pattern = linestyle == USERBIT_LINE ? static_cast<uint16_t>(upattern)
                                        : kLinePatterns[linestyle];
}

void getlinesettings(linesettingstype* lineinfo) {
  if (!lineinfo) return;
  lineinfo->linestyle = g.line_style;
  lineinfo->upattern = g.user_pattern;
  lineinfo->thickness = g.thickness;
}

// Each component keeps its low 6 bits, e.g. 64 becomes 0.
void setrgbpalette(int colornum, int red, int green, int blue) {
  pc::set_dac(colornum & 0xFF, static_cast<uint8_t>(red & 63),
              static_cast<uint8_t>(green & 63), static_cast<uint8_t>(blue & 63));
}

void moveto(int x, int y) {
  g.cx = x;
  g.cy = y;
}
int getx() { return g.cx; }
int gety() { return g.cy; }

// Unlike line, this moves the current position to the end point.
void lineto(int x, int y) {
  draw_line(g.cx, g.cy, x, y, g.color, g.pattern);
  g.cx = x;
  g.cy = y;
}

void line(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y2, g.color, g.pattern);
}

void rectangle(int left, int top, int right, int bottom) {
  draw_line(left, top, right, top, g.color, g.pattern);
  draw_line(right, top, right, bottom, g.color, g.pattern);
  draw_line(right, bottom, left, bottom, g.color, g.pattern);
  draw_line(left, bottom, left, top, g.color, g.pattern);
}

// pts holds x,y pairs; a trailing odd value is ignored.
void fillpoly(std::span<const int> pts) {
  const size_t n = pts.size() / 2;
  if (n == 0) return;
  // EMPTY_FILL paints color 0; every other pattern fills solid in fill_color.
  const int fill = g.fill_pattern == EMPTY_FILL ? 0 : g.fill_color;
  // The editor's usual case, an upright box: one memset per row.
  if (n == 4 && ((pts[0] == pts[6] && pts[2] == pts[4] && pts[1] == pts[3] && pts[5] == pts[7]) ||
                 (pts[0] == pts[2] && pts[4] == pts[6] && pts[1] == pts[7] && pts[3] == pts[5]))) {
    const int top = std::max(std::min(pts[1], pts[5]), 0);
    const int bottom = std::min(std::max(pts[1], pts[5]), kMaxY);
    for (int y = top; y <= bottom; ++y) span(pts[0], pts[4], y, fill);
    // The spans already cover the box's border rows and columns, so the outline is drawn only when
    // its color differs.
    if (fill != g.color) rectangle_outline(pts[0], pts[1], pts[4], pts[5]);
    return;
  }
  int64_t miny = pts[1], maxy = pts[1];
  for (size_t i = 1; i < n; ++i) {
    miny = std::min<int64_t>(miny, pts[2 * i + 1]);
    maxy = std::max<int64_t>(maxy, pts[2 * i + 1]);
  }
  miny = std::max<int64_t>(miny, 0);
  maxy = std::min<int64_t>(maxy, kMaxY);
  // Interior by even-odd scanlines through pixel rows; each edge counts
  // on [ymin, ymax) so shared vertices are not counted twice.
  std::vector<double> xs;
  for (int64_t y = miny; y <= maxy; ++y) {
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      double xa = pts[2 * i], ya = pts[2 * i + 1];
      double xb = pts[2 * j], yb = pts[2 * j + 1];
      if (ya == yb) continue;
      if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
      }
      // Half-open: at a vertex where one edge ends and the next starts on row y, only the starting
      // edge counts, so the crossing count stays even.
      if (y < ya || y >= yb) continue;
      xs.push_back(xa + (y - ya) * (xb - xa) / (yb - ya));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Takes pixels whose x lies within the crossings. The clamps to -1 and kMaxX + 1 keep the
      // int casts in range, and span clips the rest.
      const double a = std::max(std::ceil(xs[k]), -1.0);
      const double b = std::min(std::floor(xs[k + 1]), double{kMaxX + 1});
      if (a <= b) span(static_cast<int>(a), static_cast<int>(b), static_cast<int>(y), fill);
    }
  }
  // A solid outline makes the edges part of the area whatever the line
  // style in force.
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    draw_line(pts[2 * i], pts[2 * i + 1], pts[2 * j], pts[2 * j + 1], g.color,
              0xFFFF);
  }
}

// numpoints counts points, so the span covers twice that many ints.
void fillpoly(int numpoints, const int* polypoints) {
  if (numpoints <= 0 || polypoints == nullptr) return;
  fillpoly(std::span<const int>(polypoints, static_cast<size_t>(numpoints) * 2));
}

// Each quadrant point is mirrored into all four quadrants; the angle test is skipped for a full
// turn.
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  const int rx = std::abs(xradius), ry = std::abs(yradius);
  const bool whole = endangle - stangle >= 360;
  ellipse_quadrant(rx, ry, [&](int dx, int dy) {
    const int px[4] = {x + dx, x - dx, x - dx, x + dx};
    const int py[4] = {y - dy, y - dy, y + dy, y + dy};
    const int qx[4] = {dx, -dx, -dx, dx};
    const int qy[4] = {dy, dy, -dy, -dy};
    for (int k = 0; k < 4; ++k)
      if (whole || angle_in_arc(qx[k], qy[k], stangle, endangle))
        plot(px[k], py[k], g.color);
  });
}

void fillellipse(int x, int y, int xradius, int yradius) {
  const int rx = std::abs(xradius), ry = std::abs(yradius);
  // Widest outline point per row, then one span per row.
  std::vector<int> extent(static_cast<size_t>(ry) + 1, 0);
  ellipse_quadrant(rx, ry, [&](int dx, int dy) {
    auto& e = extent[static_cast<size_t>(dy)];
    e = std::max(e, dx);
  });
  const int fill = g.fill_pattern == EMPTY_FILL ? 0 : g.fill_color;
  for (int dy = 0; dy <= ry; ++dy) {
    const int e = extent[static_cast<size_t>(dy)];
    span(x - e, x + e, y - dy, fill);
    // Row dy = 0 is the centre row, so it is drawn only once.
    if (dy != 0) span(x - e, x + e, y + dy, fill);
  }
  // The outline goes over the fill in the current color.
  ellipse(x, y, 0, 360, rx, ry);
}

void putpixel(int x, int y, int color) { plot(x, y, color); }

unsigned getpixel(int x, int y) {
  return on_screen(x, y) ? pc::vram[y * pc::kScreenWidth + x] : 0;
}

// The width is rounded up to a multiple of 8 and the result is cut to 16 bits. Example: 10×3 gives
// 8·2·3 + 6 = 54.
unsigned imagesize(int left, int top, int right, int bottom) {
  const uint32_t w = static_cast<uint32_t>(std::abs(right - left)) + 1;
  const uint32_t h = static_cast<uint32_t>(std::abs(bottom - top)) + 1;
  return static_cast<uint16_t>(8 * ((w + 7) / 8) * h + 6);
}

// Writes width−1 and height−1 as little-endian 16-bit values, then w bytes per row. Pixels off the
// screen are stored as 0.
void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (!bitmap) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int w = right - left + 1, h = bottom - top + 1;
  auto* out = static_cast<uint8_t*>(bitmap);
  const uint16_t wm1 = static_cast<uint16_t>(w - 1), hm1 = static_cast<uint16_t>(h - 1);
  out[0] = static_cast<uint8_t>(wm1);
  out[1] = static_cast<uint8_t>(wm1 >> 8);
  out[2] = static_cast<uint8_t>(hm1);
  out[3] = static_cast<uint8_t>(hm1 >> 8);
  uint8_t* p = out + kImageHeaderBytes;
  for (int y = top; y <= bottom; ++y, p += w) {
    std::memset(p, 0, static_cast<size_t>(w));
    if (y < 0 || y > kMaxY) continue;
    const int x1 = std::max(left, 0), x2 = std::min(right, kMaxX);
    if (x1 <= x2)
      std::memcpy(p + (x1 - left), &pc::vram[y * pc::kScreenWidth + x1],
                  static_cast<size_t>(x2 - x1 + 1));
  }
}

void putimage(int left, int top, std::span<const uint8_t> bitmap, int op) {
  if (bitmap.size() < kImageHeaderBytes) return;
  const int64_t w = (bitmap[0] | bitmap[1] << 8) + 1;
  int64_t h = (bitmap[2] | bitmap[3] << 8) + 1;
  const auto pixels = bitmap.subspan(kImageHeaderBytes);
  // Only rows wholly present in the buffer are drawn.
  h = std::min<int64_t>(h, static_cast<int64_t>(pixels.size()) / w);
  for (int64_t r = 0; r < h; ++r) {
    const int64_t y = int64_t{top} + r;
    if (y < 0 || y > kMaxY) continue;
    const int64_t x1 = std::max<int64_t>(left, 0);
    const int64_t x2 = std::min<int64_t>(int64_t{left} + w - 1, kMaxX);
    if (x1 > x2) continue;
    // Skips the columns clipped off at the left.
    const uint8_t* src = &pixels[static_cast<size_t>(r * w + (x1 - left))];
    uint8_t* dst = &pc::vram[y * pc::kScreenWidth + x1];
    const size_t n = static_cast<size_t>(x2 - x1 + 1);
    // XOR_PUT combines with the screen; every other op copies.
    if (op == XOR_PUT) {
      for (size_t i = 0; i < n; ++i) dst[i] ^= src[i];
    } else {
      std::memcpy(dst, src, n);
    }
  }
}

// The span's length is built from the image's own header.
void putimage(int left, int top, const void* bitmap, int op) {
  if (!bitmap) return;
  const auto* b = static_cast<const uint8_t*>(bitmap);
  const size_t w = static_cast<size_t>(b[0] | b[1] << 8) + 1;
  const size_t h = static_cast<size_t>(b[2] | b[3] << 8) + 1;
  putimage(left, top, std::span<const uint8_t>(b, kImageHeaderBytes + w * h), op);
}
