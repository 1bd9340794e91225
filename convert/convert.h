#pragma once
// celconv: flics to animated GIF or PNG frames, and GIF or PNG frames to
// FLI. Every reader gives a list of frames, every writer takes one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

// FLI speeds: the most celview's /s takes, and what PNG pictures (which
// carry no timing) get.
constexpr int kMaxFliSpeed = 999;
constexpr int kDefaultFliSpeed = 5;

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
// Takes each frame as a reader gives it (it may change or keep it); false
// stops the reading, with the reason in the Failure it was given.
using Take = std::function<bool(Frame&)>;

// ---- Readers ----------------------------------------------------------------

enum class Kind { unknown, flic, gif, png };
// The kind of a file by its first bytes.
Kind Sniff(const std::string& path);

// FLI or FLC: frames 1 to N (not the ring frame), each a whole picture
// with its palette. The palette starts as the display's start-up one, as
// it does when the flic is played.
bool ReadFlic(const std::string& path, const Take& take, Failure& failure,
              const Progress& progress);
// An animated (or still) GIF, each frame composed onto the canvas as a
// browser shows it. Indexed when all frames share one palette.
bool ReadGif(const std::string& path, const Take& take, Failure& failure);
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

// Frames go in one at a time, so that an animation need not be held whole.
// A writer writes beside its target and renames into place at Finish; one
// that is not finished leaves nothing behind, and what was there before.
class FrameWriter {
 public:
  virtual ~FrameWriter() = default;
  [[nodiscard]] virtual bool Add(const Frame& frame, Failure& failure) = 0;
  [[nodiscard]] virtual bool Finish(Failure& failure) = 0;
};

struct GifOptions {
  int loop = 0;  // 0: for ever
};
// An animated GIF of indexed frames of one size: each frame with its
// palette, its timing, the loop count.
std::unique_ptr<FrameWriter> GifWriter(const std::string& path,
                                       const GifOptions& options);
// Numbered 8-bit indexed PNG pictures frame0001.png ... in `folder` (made
// when missing), as wide as `count` needs, four digits at least.
std::unique_ptr<FrameWriter> PngWriter(const std::string& folder, int count);
// An FLI of 320 x 200 indexed frames by the flic library's writer, at
// `speed` jiffies, or (speed < 0) at the frames' mean duration.
std::unique_ptr<FrameWriter> FliWriter(const std::string& path, int speed);

// All of `frames` through a writer.
bool WriteAll(FrameWriter& writer, const std::vector<Frame>& frames,
              Failure& failure, const Progress& progress);

// GIF delays in hundredths: the end of every frame rounded, so that the
// rounding never adds up over the animation.
class GifClock {
 public:
  int Next(uint64_t duration);

 private:
  uint64_t end_ = 0;
  uint64_t shown_ = 0;
};

// The file being written, removed if the program must end early.
void RemovePartialOutput();
void SetPartialOutput(const std::string& path);
// Renames the finished temporary over `path` when `written`; otherwise, or
// when that fails, removes it and says `path` cannot be written.
bool PutInPlace(bool written, const std::string& temporary,
                const std::string& path, Failure& failure);

// ---- The program ------------------------------------------------------------------

// The whole program after main; returns the exit status.
int CelConv(std::span<const char* const> args);

}  // namespace celconv
