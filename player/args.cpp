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

}  // namespace celview
