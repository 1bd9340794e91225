// The command line, the banner and the help screen.

#include <cctype>
#include <cstring>
#include <string_view>

#include "player/globals.h"

namespace celview {

char filename[kFileNameMax + 1] = {};
int32_t loop_count = -1;
int16_t show_help = 0;
int16_t mem_mode = kMemAuto;
int16_t notify = 0;
int16_t burnin = 0;
int16_t playback_speed = -1;

namespace {

constexpr std::string_view kBanner = "CelView V1.1b\n";
constexpr std::string_view kUsage =
    "usage : celview file.fli /r=<loops> /s=<speed> /n /x /e /d /b /?\n";

constexpr std::string_view kHelp =
    "          CelView Version 1.1b\n"
    "\n"
    "Extended/Expanded memory .FLI animation player.\n"
    "usage : celview file.fli /r=<loops> /s=<speed> /n /x /e /d /b /?\n"
    "\n"
    "Command line options :\n"
    "    file.fli :   The animation file (.FLI) to be displayed.\n"
    "  /r=<loops> :   Specify the number of times to repeat the animation.\n"
    "                 Default is to display continuously.\n"
    "  /s=<speed> :   Specify the animation playback speed 0-999, 0 is "
    "fastest.\n"
    "                 Default is .FLI internal speed.\n"
    "          /n :   Notify which memory is being used for playback.\n"
    "          /x :   Force Extended memory playback.\n"
    "          /e :   Force Expanded memory playback.\n"
    "          /d :   Force disk-based playback.\n"
    "          /b :   'Burn' the playback speed into the flic file.\n"
    "          /? :   Display this screen.\n"
    "\n"
    "Run-time options :\n"
    "     Escape  :   Exit player\n"
    "  Space-Bar  :   Toggle pause on/off.\n"
    "   Up Arrow  :   Increase playback speed.\n"
    " Down Arrow  :   Decrease playback speed.\n";

// --help and --version answer as today's programs do, on standard output
// with status 0; the DOS-style texts above stay as they were.
constexpr std::string_view kVersion = "celview (celwright) " CEL_VERSION "\n";
constexpr std::string_view kLongHelp =
    "Usage: celview FILE [/r=LOOPS] [/s=SPEED] [/n] [/x | /e | /d] [/b]\n"
    "  or:  celview /?\n"
    "  or:  celview --help | --version\n"
    "Play an FLI or FLC animation in a window, over and over until Escape.\n"
    "\n"
    "Options start with '/', in any order, upper or lower case:\n"
    "  /r=LOOPS   play LOOPS passes (1 or more), then end\n"
    "  /s=SPEED   delay between frames, 0 (fastest) to 999: in jiffies of\n"
    "             1/72 s for an FLI, in milliseconds for an FLC;\n"
    "             default: the file's own\n"
    "  /n         say which memory the flic is held in, and wait for a key\n"
    "  /x, /e     hold the flic in extended or expanded memory\n"
    "  /d         play from the file on disk (the last of /x /e /d wins)\n"
    "  /b         after playback, offer to write the speed in force into\n"
    "             the file\n"
    "  /?         the player's own help screen\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Keys: Escape ends, Space pauses and resumes, Up plays faster, Down\n"
    "slower.\n"
    "\n"
    "Exit status: 0 after playback, a wrong command line or without a\n"
    "display; 1 after the help screen of /?; 2 when FILE does not exist;\n"
    "3 when it is not a flic; 4 when the memory asked for cannot hold it;\n"
    "5 when /b cannot write the speed into the file.\n"
    "\n"
    "See celview(1) for file names, the memory variables and headless runs.\n";

// A decimal number with an optional sign from at most `width` characters,
// stopping at the first other character; no digits read as 0.
int32_t ReadNumber(std::string_view text, size_t width) {
  text = text.substr(0, width);
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  int32_t value = 0;  // at most 5 digits: no overflow
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value * 10 + (text[at] - '0');
  return negative ? -value : value;
}

// The value of "/r=n", "/rn", "/s=n" or "/sn"; false when the argument is
// too short to hold one.
bool OptionValue(std::string_view arg, size_t width, int32_t& value) {
  if (arg.size() < 3) return false;
  std::string_view digits = arg.substr(2);
  // "/r=" alone reads as 0, which /r refuses; for /s it is speed 0.
  if (digits.front() == '=') digits.remove_prefix(1);
  value = ReadNumber(digits, width);
  return true;
}

}  // namespace

void ResetArgs() {
  std::memset(filename, 0, sizeof filename);
  loop_count = -1;
  show_help = 0;
  mem_mode = kMemAuto;
  notify = 0;
  burnin = 0;
  playback_speed = -1;
}

int ParseArgs(std::span<const char* const> args) {
  for (const char* raw : args) {
    const std::string_view arg(raw);
    // Paths here are written with "/", which also starts an option; an
    // option never holds a second "/", so such an argument is a path.
    const bool option =
        !arg.empty() && arg.front() == '/' &&
        arg.find('/', 1) == std::string_view::npos;
    if (!option) {
      // A second name, or one that does not fit the name buffer.
      if (filename[0] != '\0' || arg.size() > kFileNameMax) return 0;
      arg.copy(filename, arg.size());
      filename[arg.size()] = '\0';
      continue;
    }
    const char letter = arg.size() > 1
        ? static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])))
        : '\0';
    int32_t value = 0;
    switch (letter) {
      case '?': show_help = 1; break;
      case 'B': burnin = 1; break;
      case 'D': mem_mode = kMemDisk; break;
      case 'E': mem_mode = kMemExpanded; break;
      case 'X': mem_mode = kMemExtended; break;
      case 'N': notify = 1; break;
      case 'R':
        if (!OptionValue(arg, 5, value) || value < 1) return 0;
        loop_count = value;
        break;
      case 'S':
        if (!OptionValue(arg, 3, value) || value < 0) return 0;
        playback_speed = static_cast<int16_t>(value);
        break;
      default:
        return 0;
    }
  }
  return 1;
}

void DisplayBanner() {
  Say("\n");
  Say(kBanner);
  Say(kUsage);
}

void DisplayHelp() { Say(kHelp); }

LongOption FindLongOption(std::span<const char* const> args) {
  for (const char* raw : args) {
    const std::string_view arg(raw);
    if (arg == "--help") return LongOption::help;
    if (arg == "--version") return LongOption::version;
  }
  return LongOption::none;
}

void DisplayLongHelp() { Say(kLongHelp); }

void DisplayVersion() { Say(kVersion); }

}  // namespace celview
