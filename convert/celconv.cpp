// The command line of celconv, and the road from the input's frames to the
// output's.
#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "convert/convert.h"
#include "flic/flic.h"
#include "platform/files.h"

namespace celconv {
namespace {

// Exit statuses as the help text promises: 0 when done, 1 when the conversion or the printing of
// help or version failed, 2 for a wrong command line.
constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

constexpr std::string_view kVersion = "celconv (celwright) " CEL_VERSION "\n";
constexpr std::string_view kHelp =
    "Usage: celconv [OPTION]... INPUT... OUTPUT\n"
    "Convert flic animations to and from animated GIF and PNG pictures.\n"
    "\n"
    "  FLI or FLC file  ->  OUTPUT.gif   an animated GIF with each frame's\n"
    "                                    palette and timing\n"
    "                   ->  OUTPUT/      numbered 8-bit PNG frames\n"
    "                                    (frame0001.png, ...)\n"
    "  GIF file, PNG files or a folder of PNG files  ->  OUTPUT.fli\n"
    "                                    a 320 x 200 FLI; pictures with a\n"
    "                                    palette keep their colours, others\n"
    "                                    are reduced to 256 colours\n"
    "\n"
    "Options:\n"
    "  -t, --to=FORMAT   write gif, png or fli, whatever OUTPUT is called\n"
    "                    (by default .gif and .fli by name, else a folder\n"
    "                    of PNG frames)\n"
    "  -s, --speed=N     FLI speed in jiffies of about 1/72 s (0-999);\n"
    "                    default: the input's own timing, 5 for PNG frames\n"
    "  -f, --fit=HOW     pictures that are not 320 x 200: 'scale' stretches\n"
    "                    them to 320 x 200 (shown at 4:3, so 4:3 pictures\n"
    "                    keep their shape), 'crop' centres them, cutting\n"
    "                    what is outside and filling the rest with black;\n"
    "                    without it they are refused\n"
    "  -l, --loop=N      GIF loop count, 0 for ever (the default)\n"
    "      --no-dither   reduce true colour without dithering\n"
    "  -q, --quiet       no progress bar\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "\n"
    "Examples:\n"
    "  celconv walk.flc walk.gif\n"
    "  celconv frames/ walk.fli --fit=scale --speed=4\n"
    "\n"
    "Exit status: 0 when done, 1 when the conversion failed or this answer\n"
    "could not be written, 2 for a wrong command line.\n";

// The path of the output being written, kept so that RemovePartialOutput can delete it when the
// program must end early; empty when nothing is in progress.
std::string partial_output;

enum class Target { none, gif, png, fli };

// Filled by ParseArgs; `speed` stays -1 unless --speed is given, which FliWriter reads as "use the
// frames' mean duration", and `to` stays none so that TargetOf falls back on the output's name.
struct Settings {
  Target to = Target::none;
  int speed = -1;
  Fit fit = Fit::none;
  int loop = 0;
  bool dither = true;
  bool quiet = false;
  std::vector<std::string> inputs;
  std::string output;
};

// An answer that did not arrive is a failure, not a success.
int Answer(std::string_view text) {
  // pc::write_answer reports whether the text was written; a false result turns help or version
  // into exit status 1.
  return pc::write_answer("celconv", text) ? kStatusOk : kStatusFailed;
}

int Complain(const std::string& message) {
  std::fprintf(stderr, "celconv: %s\n", message.c_str());
  return kStatusFailed;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr,
               "celconv: %s\nTry 'celconv --help' for more information.\n",
               message.c_str());
  return kStatusUsage;
}

// Byte-wise lower-casing; the cast to unsigned char keeps std::tolower defined for bytes above
// 127.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Case-insensitive only on `text`: `end` must already be lower-case, so "WALK.GIF" matches ".gif"
// but not ".GIF".
bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() &&
         Lower(text.substr(text.size() - end.size())) == end;
}

// A whole number in [low, high], or false.
bool Number(const char* text, int low, int high, int& value) {
  // strtol clamps a number too large for long to the long's limit, which is then above `high` and
  // refused; `value` is left untouched on any refusal.
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // Refuses an empty string (end == text), trailing characters such as "5x", and anything outside
  // the range, so "0" to "999" pass for speed and "1000" does not.
  if (end == text || *end != '\0' || n < low || n > high) return false;
  value = static_cast<int>(n);
  return true;
}

// Names with numbers in them sort by the numbers: frame2 before frame10.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      // Both sides are at a digit: each whole run of digits is compared as a number, not character
      // by character.
      size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      std::string_view da(a.data() + i, i2 - i), db(b.data() + j, j2 - j);
      while (da.size() > 1 && da[0] == '0') da.remove_prefix(1);
      while (db.size() > 1 && db[0] == '0') db.remove_prefix(1);
      // Without leading zeros a longer run is a larger number: "frame2" against "frame10" compares
      // "2" with "10", and 1 < 2 digits puts frame2 first.
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      i = i2;
      j = j2;
    } else {
      // Outside digit runs letters compare case-insensitively, so "Frame3" and "frame3" are
      // equivalent.
      const int ca = std::tolower(static_cast<unsigned char>(a[i]));
      const int cb = std::tolower(static_cast<unsigned char>(b[j]));
      if (ca != cb) return ca < cb;
      ++i;
      ++j;
    }
  }
  // When one name is used up, the one with less left over sorts first; "frame007" and "frame7"
  // both end with nothing left and count as equal.
  return a.size() - i < b.size() - j;
}

// A progress bar on standard error, when it is a terminal.
class Bar {
 public:
  Bar(bool on, std::string what) : on_(on), what_(std::move(what)) {}
  ~Bar() {
    // "\r\033[K" returns to the start of the line and clears it, erasing the bar only if one was
    // drawn.
    if (on_ && shown_) std::fputs("\r\033[K", stderr);
  }
  Bar(const Bar&) = delete;
  Bar& operator=(const Bar&) = delete;
  // An empty Progress when the bar is off, so callers must test it before calling; the lambda
  // captures `this`, so the Bar must outlive every use of the callback, which is why each Bar is a
  // local in the scope of its work.
  Progress Callback() {
    if (!on_) return {};
    return [this](int done, int total) {
      constexpr int kWidth = 30;
      // Bar width in characters: 5 of 20 done gives 5 * 30 / 20 = 7 '#' and 23 '.'; a total of 0
      // shows the bar full.
      const int filled = total > 0 ? done * kWidth / total : kWidth;
      std::fprintf(stderr, "\r%s [%s%s] %d/%d", what_.c_str(),
                   std::string(filled, '#').c_str(),
                   std::string(kWidth - filled, '.').c_str(), done, total);
      std::fflush(stderr);
      shown_ = true;
    };
  }

 private:
  bool on_;
  bool shown_ = false;
  std::string what_;
};

// Returns 1 when the conversion should go ahead; returns 0 with `status` set when the line was
// wrong or when help or version was answered, the latter also setting `done`.
int ParseArgs(std::span<const char* const> args, Settings& s, bool& done,
              int& status) {
  // --no-dither has only a long form: 'D' is not in the short option string below.
  static const option kOptions[] = {
      {"to", required_argument, nullptr, 't'},
      {"speed", required_argument, nullptr, 's'},
      {"fit", required_argument, nullptr, 'f'},
      {"loop", required_argument, nullptr, 'l'},
      {"no-dither", no_argument, nullptr, 'D'},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0}};
  // getopt_long wants mutable char* and may reorder the arguments so that non-options end up after
  // the options, so it gets modifiable copies behind a program name of its own.
  std::vector<char*> argv;
  std::vector<std::string> copies(args.begin(), args.end());
  std::string name = "celconv";
  argv.push_back(name.data());
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  // On glibc optind = 0 makes getopt_long reinitialise its whole scan, not just start from the
  // first argument again.
  optind = 0;  // a fresh scan, also when called again
  // Silences getopt's own messages; errors come back as '?' and are worded here.
  opterr = 0;
  done = false;
  for (;;) {
    const int c = getopt_long(static_cast<int>(argv.size() - 1), argv.data(),
                              "t:s:f:l:qhV", kOptions, nullptr);
    if (c == -1) break;
    const std::string value = optarg ? optarg : "";
    switch (c) {
      case 't':
        s.to = value == "gif"   ? Target::gif
               : value == "png" ? Target::png
               : value == "fli" ? Target::fli
                                : Target::none;
        if (s.to == Target::none)
          return status = UsageError("unknown format '" + value +
                                     "' (gif, png or fli)"),
                 0;
        break;
      case 's':
        if (!Number(optarg, 0, kMaxFliSpeed, s.speed))
          return status = UsageError("speed '" + value + "' is not 0 to 999"), 0;
        break;
      case 'f':
        s.fit = value == "scale" ? Fit::scale
                : value == "crop" ? Fit::crop
                                  : Fit::none;
        if (s.fit == Fit::none)
          return status = UsageError("fit '" + value + "' is neither scale nor crop"),
                 0;
        break;
      case 'l':
        if (!Number(optarg, 0, 65535, s.loop))
          return status = UsageError("loop count '" + value + "' is not 0 to 65535"),
                 0;
        break;
      case 'D':
        s.dither = false;
        break;
      case 'q':
        s.quiet = true;
        break;
      case 'h':
        done = true;
        // The comma operator stores the answer's status and returns 0, so help or version ends the
        // run without a conversion.
        return status = Answer(kHelp), 0;
      case 'V':
        done = true;
        return status = Answer(kVersion), 0;
      default: {
        // The word getopt last took, for the message.
        const std::string bad = argv[optind - 1];
        // getopt sets optopt to the option character when a known option lacks its value or a
        // short option is unknown, and leaves it 0 for an unknown long option, which picks the
        // wording here.
        return status = UsageError(optopt && optopt != '?'
                                       ? (bad.rfind("--", 0) == 0
                                              ? "option '" + bad + "' needs a value"
                                              : "option '-" + std::string(1, static_cast<char>(optopt)) + "' is wrong or needs a value")
                                       : "unknown option '" + bad + "'"),
               0;
      }
    }
  }
  // After the scan all non-options sit from optind to the end; the last of them is the output, so
  // "celconv a.png b.png out.fli" gives inputs a.png and b.png and output out.fli.
  for (int i = optind; i < static_cast<int>(argv.size()) - 1; ++i)
    s.inputs.push_back(argv[i]);
  if (s.inputs.size() < 2)
    return status = UsageError(s.inputs.empty() ? "no input or output named"
                                                : "no output named"),
           0;
  s.output = s.inputs.back();
  s.inputs.pop_back();
  return 1;
}

// --to wins; otherwise a name ending in .gif or .fli in any case picks that format, and any other
// name is taken as a folder for PNG frames.
Target TargetOf(const Settings& s) {
  if (s.to != Target::none) return s.to;
  if (EndsWith(s.output, ".gif")) return Target::gif;
  if (EndsWith(s.output, ".fli")) return Target::fli;
  return Target::png;
}

// What the inputs are: one flic or GIF, or a list of PNG pictures (given
// one by one or as a folder).
bool FindInputs(const Settings& s, Kind& kind, std::vector<std::string>& pngs,
                Failure& failure) {
  // A single folder is read as PNG frames: its .png entries in any case, ordered by NaturalLess so
  // frame2 comes before frame10.
  if (s.inputs.size() == 1 && pc::kind_of(s.inputs[0]) == pc::EntryKind::directory) {
    std::vector<std::string> names;
    if (!pc::list_files(s.inputs[0], names)) {
      failure.message = s.inputs[0] + ": cannot be read";
      return false;
    }
    std::erase_if(names, [](const std::string& n) { return !EndsWith(n, ".png"); });
    std::sort(names.begin(), names.end(), NaturalLess);
    if (names.empty()) {
      failure.message = s.inputs[0] + ": no PNG pictures in it";
      return false;
    }
    const std::string folder = s.inputs[0];
    for (const std::string& n : names)
      pngs.push_back(folder + (folder.back() == '/' ? "" : "/") + n);
    kind = Kind::png;
    return true;
  }
  // Every input must exist and be recognised; `kind` ends as the last input's, and with more than
  // one input all must be PNG.
  for (const std::string& input : s.inputs) {
    if (!pc::file_exists(input)) {
      failure.message = input + ": no such file";
      return false;
    }
    kind = Sniff(input);
    if (kind == Kind::unknown) {
      failure.message = input + ": not a flic, GIF or PNG file";
      return false;
    }
    if (s.inputs.size() > 1 && kind != Kind::png) {
      failure.message = input + ": only PNG pictures can be given as a sequence";
      return false;
    }
    if (kind == Kind::png) pngs.push_back(input);
  }
  return true;
}

// The frame count in a flic's header (the same place in FLI and FLC).
int FlicFrameCount(const std::string& path) {
  // Zeroed so that a short read leaves a count of 0 rather than leftover bytes.
  uint8_t head[8] = {};
  const FileHandle handle = dos_open(path.c_str(), 0);
  if (handle == 0) return 0;
  dos_rw(handle, head, sizeof head, RwDirection::read);
  dos_close(handle);
  // The frame count is the little-endian 16-bit word at offset 6: bytes 0xE8 and 0x03 give 1000; a
  // file that cannot be opened gives 0.
  return head[6] | head[7] << 8;
}

std::string SizeText(const Frame& f) {
  return std::to_string(f.width) + " x " + std::to_string(f.height);
}

}  // namespace

void SetPartialOutput(const std::string& path) {
  partial_output = path;
  // Records the path for RemovePartialOutput before passing it to pc::remove_if_ended.
  pc::remove_if_ended(path);
}

void RemovePartialOutput() {
  if (!partial_output.empty()) pc::remove_file(partial_output);
  SetPartialOutput("");
}

bool PutInPlace(bool written, const std::string& temporary,
                const std::string& path, Failure& failure) {
  // Put in place as the editor saves a file: a read-only one is not
  // replaced, a link is written through, the old file's permissions stay.
  const bool placed = written && pc::commit_temporary(temporary, path);
  if (!placed) pc::remove_file(temporary);
  // Whether placed or not, the temporary is gone afterwards, so there is no partial output left to
  // remove.
  SetPartialOutput("");
  // An earlier, more precise message from the writer is kept.
  if (!placed && failure.message.empty())
    failure.message = path + (pc::read_only_file(path) ? ": is read-only"
                                                       : ": cannot be written");
  return placed;
}

Kind Sniff(const std::string& path) {
  uint8_t head[8] = {};
  const FileHandle handle = dos_open(path.c_str(), 0);
  if (handle == 0) return Kind::unknown;
  const uint32_t n = dos_rw(handle, head, sizeof head, RwDirection::read);
  dos_close(handle);
  // Six bytes are needed for a GIF's "GIF87a" or "GIF89a" signature, all eight for PNG's fixed
  // signature.
  if (n >= 6 && std::memcmp(head, "GIF8", 4) == 0) return Kind::gif;
  if (n == 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return Kind::png;
  // A flic's little-endian magic word at offset 4 is 0xAF11 for FLI or 0xAF12 for FLC.
  if (n >= 6 && head[5] == 0xAF && (head[4] == 0x11 || head[4] == 0x12))
    return Kind::flic;
  return Kind::unknown;
}

int CelConv(std::span<const char* const> args) {
  Settings s;
  bool done = false;
  int status = 0;
  // Stops for a wrong line and also after help or version, returning the status ParseArgs set.
  if (!ParseArgs(args, s, done, status) || done) return status;
  const Target target = TargetOf(s);
  if (target == Target::png && EndsWith(s.output, ".png"))
    return UsageError("PNG frames go into a folder: name one, not '" +
                      s.output + "'");
  // Only an .flc name without --to is refused; --to=fli writes an FLI under any name.
  if (EndsWith(s.output, ".flc") && s.to == Target::none)
    return UsageError("FLC files cannot be written: name the output .fli");
  // The bar is drawn only on a terminal, so redirected error output gets no control characters.
  const bool bar = !s.quiet && pc::stderr_is_terminal();

  Kind kind = Kind::unknown;
  std::vector<std::string> pngs;
  Failure failure;
  if (!FindInputs(s, kind, pngs, failure)) return Complain(failure.message);

  std::unique_ptr<FrameWriter> writer;
  if (target == Target::gif) {
    GifOptions options;
    options.loop = s.loop;
    writer = GifWriter(s.output, options);
  } else if (target == Target::fli) {
    // PNG pictures carry no timing: the default pace, unless one is asked.
    writer = FliWriter(s.output, s.speed >= 0 || kind != Kind::png
                                     ? s.speed
                                     : kDefaultFliSpeed);
  } else {
    // The frame count sets how many digits the PNG names get; a GIF input gives 0, and with it the
    // four-digit minimum.
    writer = PngWriter(s.output, kind == Kind::flic ? FlicFrameCount(s.inputs[0])
                                 : kind == Kind::png ? static_cast<int>(pngs.size())
                                                     : 0);
  }

  // Pictures of another size than an FLI's are refused, or brought to it
  // as they come, so that large ones are not all held at once.
  auto fit = [&](Frame& f) {
    // Only an FLI has a fixed size; GIF and PNG outputs take frames as they are.
    if (target != Target::fli || (f.width == kFlicWidth && f.height == kFlicHeight))
      return true;
    if (s.fit == Fit::none) {
      failure.message = "the pictures are " + SizeText(f) +
                        "; an FLI is 320 x 200: use --fit=scale or --fit=crop";
      return false;
    }
    FitFrame(f, kFlicWidth, kFlicHeight, s.fit);
    return true;
  };

  if (kind == Kind::flic) {
    // A flic's frames have palettes: each goes straight to the writer.
    Bar progress(bar, "writing " + s.output);
    // Flic frames are streamed: each one is fitted and written as it is read, and a false from
    // `fit` or Add stops the reading with `failure` set.
    const bool ok = ReadFlic(
        s.inputs[0],
        [&](Frame& f) { return fit(f) && writer->Add(f, failure); }, failure,
        progress.Callback());
    if (!ok || !writer->Finish(failure)) return Complain(failure.message);
    return 0;
  }

  // Pictures: all of them first, since true colour is reduced to one
  // palette for the whole animation.
  std::vector<Frame> frames;
  auto keep = [&](Frame& f) {
    if (!fit(f)) return false;
    // The reader's frame is moved into the list, leaving it empty.
    frames.push_back(std::move(f));
    return true;
  };
  if (kind == Kind::gif) {
    if (!ReadGif(s.inputs[0], keep, failure)) return Complain(failure.message);
  } else {
    Bar progress(bar, "reading");
    const Progress step = progress.Callback();
    for (size_t i = 0; i < pngs.size(); ++i) {
      Frame frame;
      if (!ReadPng(pngs[i], frame, failure)) return Complain(failure.message);
      // A PNG carries no timing, so each frame lasts the default speed: 5 jiffies of 65 * 256 *
      // 1000 units, 83200000 units.
      frame.duration = kDefaultFliSpeed * kUnitsPerJiffy;
      if (!keep(frame)) return Complain(failure.message);
      if (step) step(static_cast<int>(i) + 1, static_cast<int>(pngs.size()));
    }
  }
  // `fit` brought every FLI frame to 320 x 200, so only other targets can still hold frames of
  // different sizes.
  if (target != Target::fli)
    for (const Frame& f : frames)
      if (f.width != frames[0].width || f.height != frames[0].height)
        return Complain("the pictures are not all of one size (" +
                        SizeText(frames[0]) + " and " + SizeText(f) + ")");
  // Quantize runs only when some frame is true colour; `six_bit` is set for an FLI, whose palette
  // holds 6-bit components.
  if (!std::all_of(frames.begin(), frames.end(),
                   [](const Frame& f) { return f.indexed; })) {
    Bar progress(bar, "reducing colours");
    if (!Quantize(frames, s.dither, target == Target::fli, failure,
                  progress.Callback()))
      return Complain(failure.message);
  }
  Bar progress(bar, "writing " + s.output);
  // Frames reach the writer only after all are read, fitted and reduced to shared palettes.
  if (!WriteAll(*writer, frames, failure, progress.Callback()))
    return Complain(failure.message);
  return 0;
}

}  // namespace celconv
