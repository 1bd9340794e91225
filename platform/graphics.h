#pragma once
// The editor's graphics library: the calls of a BGI-style library with the
// 256-colour "mcvga256" driver, drawing straight into display memory
// (pc::vram). Coordinates are whole-screen; every primitive clips at the
// screen edges, so nothing is ever written outside display memory.

#include <cstdint>
#include <span>

// Drivers and modes.
constexpr int DETECT = 0;
constexpr int MCGA = 2;
constexpr int VGA = 9;

// Result codes of graphresult.
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grInvalidMode = -10;
constexpr int grError = -11;
constexpr int grInvalidDeviceNum = -15;

// Fill patterns, line styles and putimage operations the editor uses.
constexpr int EMPTY_FILL = 0;
constexpr int SOLID_FILL = 1;
constexpr int SOLID_LINE = 0;
constexpr int USERBIT_LINE = 4;
constexpr int NORM_WIDTH = 1;
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;

// Bitmaps of getimage/putimage (the ImageRecord layout): little-endian
// 16-bit width - 1, 16-bit height - 1, then width * height pixels row by row.
constexpr int kImageHeaderBytes = 4;

// ---- Driver registration and opening ---------------------------------------

// The driver image linked into the program; registerfarbgidriver takes it.
extern const unsigned char mcvga256_driver[];

// Adds a driver by name with its detect routine; returns its number (>= 10)
// or a negative code (also left for graphresult).
int installuserdriver(const char* name, int (*detect)());
// Registers a driver image held in memory; returns its number or a negative
// code when the image is not a driver that was installed by name first.
int registerfarbgidriver(const void* driver);
// Detect routine of "mcvga256": 0 (the 320x200 mode) on MCGA or VGA, else -1.
int detect_MCGA_VGA_256();
// Reports the display adapter: VGA (9) with mode 2 on this machine.
void detectgraph(int* graphdriver, int* graphmode);
// Driver DETECT asks the installed drivers' detect routines; sets the
// display to the 320x200 256-colour mode and the library's defaults.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
// The last result, then resets it to grOk.
int graphresult();
const char* grapherrormsg(int errorcode);
void closegraph();

// ---- State ------------------------------------------------------------------

void setcolor(int color);
int getcolor();
int getmaxx();  // 319
int getmaxy();  // 199
void setfillstyle(int pattern, int color);
struct linesettingstype {
  int linestyle;
  unsigned upattern;
  int thickness;
};
// USERBIT_LINE draws pixel i of a line (counted from its first end point)
// when bit 15 - (i mod 16) of upattern is set; every line starts afresh.
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void getlinesettings(linesettingstype* lineinfo);
// One colour register, components 0-63, effective at once.
void setrgbpalette(int colornum, int red, int green, int blue);

// ---- Drawing ------------------------------------------------------------------

void moveto(int x, int y);
int getx();
int gety();
// Line from the current position, both end points included; moves there.
void lineto(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
// Polygon of numpoints (x, y) pairs, filled in the fill colour with its
// outline in the drawing colour: the edges are part of the area.
void fillpoly(int numpoints, const int* polypoints);
void fillpoly(std::span<const int> polypoints);
// Outline ellipse; 0 to 360 degrees (or more) is the whole ellipse.
void ellipse(int x, int y, int stangle, int endangle, int xradius,
             int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);  // 0 outside the screen

// ---- Bitmaps ------------------------------------------------------------------

// 8 * ceil(width / 8) * height + 6, as an unsigned 16-bit number.
unsigned imagesize(int left, int top, int right, int bottom);
// Copies the rectangle (corners included) into bitmap, which must hold
// imagesize bytes; parts outside the screen read as 0.
void getimage(int left, int top, int right, int bottom, void* bitmap);
// Lays the bitmap with its top-left corner at (left, top), op COPY_PUT or
// XOR_PUT; clipped at the screen edges.
void putimage(int left, int top, const void* bitmap, int op);
// The same for a bitmap of untrusted size: nothing is read past the span.
void putimage(int left, int top, std::span<const uint8_t> bitmap, int op);
