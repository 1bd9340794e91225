#pragma once
// celconv: flics to animated GIF or PNG frames, and GIF or PNG frames to
// FLI. Every reader gives a list of frames, every writer takes one.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace celconv {

// Time is counted in units of 1/1193182000 s: a whole number for a jiffy
// of a flic (65 clock counts of 256/1193182 s), a millisecond and a
// hundredth of a second alike, so timings add up without drifting.
constexpr uint64_t kUnitsPerSecond = 1193182000;
constexpr uint64_t kUnitsPerJiffy = 65 * 256 * 1000;
constexpr uint64_t kUnitsPerMilli = kUnitsPerSecond / 1000;
constexpr uint64_t kUnitsPerHundredth = kUnitsPerSecond / 100;

// One picture of an animation, shown for `duration`.
struct Frame {
  int width = 0;
  int height = 0;
  bool indexed = true;
  // Indexed: width * height palette indices. Else width * height red,
  // green, blue, alpha quadruples.
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 768> palette{};  // 8-bit components, when indexed
  uint64_t duration = 0;
};

// What went wrong, for the one line on standard error.
struct Failure {
  std::string message;
};

// Progress of long work: called after each of `total` steps.
using Progress = std::function<void(int done, int total)>;
// Work on each frame as it is read (bringing it to the output's size, so
// that large pictures are not all held at once); may be empty.
using Prepare = std::function<void(Frame&)>;

// ---- Readers ----------------------------------------------------------------

enum class Kind { unknown, flic, gif, png };
// The kind of a file by its first bytes.
Kind Sniff(const std::string& path);

// FLI or FLC: frames 1 to N (not the ring frame), each a whole picture
// with its palette. The palette starts as the display's start-up one, as
// it does when the flic is played.
bool ReadFlic(const std::string& path, std::vector<Frame>& frames,
              Failure& failure, const Progress& progress,
              const Prepare& prepare = {});
// An animated (or still) GIF, each frame composed onto the canvas as a
// browser shows it. Indexed when all frames share one palette.
bool ReadGif(const std::string& path, std::vector<Frame>& frames,
             Failure& failure, const Prepare& prepare = {});
// One PNG picture: indexed when it has a palette, else true colour.
bool ReadPng(const std::string& path, Frame& frame, Failure& failure);

// ---- Pictures -----------------------------------------------------------------

enum class Fit { none, scale, crop };
// Brings each frame to width x height: scale stretches (averaging the
// pixels under each target pixel of true-colour frames, taking the nearest
// pixel of indexed ones), crop centres and cuts, filling what is left over
// with index 0 or black.
void FitFrame(Frame& frame, int width, int height, Fit fit);
// Turns true-colour frames (and indexed ones among them) into indexed ones
// sharing one palette of at most 256 colours; `six_bit` makes it choose
// colours a 6-bit palette holds.
bool Quantize(std::vector<Frame>& frames, bool dither, bool six_bit,
              Failure& failure, const Progress& progress);

// ---- Writers --------------------------------------------------------------------

// Each writes beside the target and renames into place, so a failure
// leaves what was there before.
struct GifOptions {
  int loop = 0;  // 0: for ever
};
bool WriteGif(const std::string& path, const std::vector<Frame>& frames,
              const GifOptions& options, Failure& failure,
              const Progress& progress);
// Numbered 8-bit indexed PNG pictures frame0001.png ... in `folder`
// (made when missing); returns the names written.
bool WritePngFrames(const std::string& folder, const std::vector<Frame>& frames,
                    std::vector<std::string>& written, Failure& failure,
                    const Progress& progress);
// An FLI of 320 x 200 indexed frames at `speed` jiffies, by the flic
// library's writer.
bool WriteFli(const std::string& path, const std::vector<Frame>& frames,
              int speed, Failure& failure, const Progress& progress);

// GIF delays in hundredths: the end of every frame rounded, so that the
// rounding never adds up over the animation.
std::vector<int> GifDelays(const std::vector<Frame>& frames);

// The file being written, removed if the program must end early.
void RemovePartialOutput();
void SetPartialOutput(const std::string& path);

// ---- The program ------------------------------------------------------------------

// The whole program after main; returns the exit status.
int CelConv(std::span<const char* const> args);

}  // namespace celconv
