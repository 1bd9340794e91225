// The command line of the editor, answered the way today's programs answer.
#include "editor/shell/args.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace {

constexpr std::string_view kVersion = "celwright " CEL_VERSION "\n";
constexpr std::string_view kUsage = "Usage: celwright [FILE]\n";
constexpr std::string_view kHelp =
    "Usage: celwright [FILE]\n"
    "  or:  celwright --help | --version\n"
    "Paint 256-colour FLI animations frame by frame in a window.\n"
    "\n"
    "With FILE, the editor opens that FLI animation at start-up as LOAD on\n"
    "the FLIC panel does; when it cannot, LOAD's message says why and the\n"
    "editor goes on with an empty animation. A FILE whose name starts with\n"
    "'-' is named as a path (./-walk.fli) or after '--'.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the editor was left, or after --help or --version;\n"
    "1 for a wrong command line, an answer that cannot be written, or when\n"
    "the editor cannot start or cannot write a frame; 2 when the animation\n"
    "under work cannot be made; 3 when memory runs out; 4 when there is no\n"
    "mouse.\n"
    "\n"
    "See celwright(1) for the keys, the files and headless runs.\n";

// A wrong command line and a failure share status 1, as the help text says.
constexpr int kStatusOk = 0, kStatusWrongLine = 1, kStatusFailed = 1;

// The result of fwrite is not checked here, so a failed write to stderr still returns normally.
void Put(std::FILE* to, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), to);
}

// An answer that did not arrive is a failure, not a success.
int Answer(std::string_view text) {
  return pc::write_answer("celwright", text) ? kStatusOk : kStatusFailed;
}

}  // namespace

CommandLine ReadCommandLine(std::span<const char* const> args) {
  CommandLine line;
  // After "--", every argument, including "--help" or "-x", is taken as a file name.
  bool options = true;
  for (const char* raw : args) {
    const std::string_view arg(raw);
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      // The first of --help or --version wins: "--version --help" shows the version.
      if (line.action == CommandLine::Action::run)
        line.action = CommandLine::Action::help;
    } else if (options && arg == "--version") {
      if (line.action == CommandLine::Action::run)
        line.action = CommandLine::Action::version;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      line.action = CommandLine::Action::wrong;
      // "--foo" gives "unrecognized option '--foo'", and "-x" gives "invalid option -- 'x'".
      line.why = arg.starts_with("--") ? "unrecognized option '" + std::string(arg) + "'"
                                       : "invalid option -- '" + std::string(arg.substr(1)) + "'";
      return line;
    } else if (!line.file.empty()) {
      line.action = CommandLine::Action::wrong;
      line.why = "extra operand '" + std::string(arg) + "'";
      return line;
    } else if (arg.empty()) {
      line.action = CommandLine::Action::wrong;
      line.why = "an empty file name";
      return line;
    } else {
      line.file = arg;
    }
  }
  // An action of run with an empty file means the editor starts with no FILE.
  return line;
}

int ShowHelp() { return Answer(kHelp); }

int ShowVersion() { return Answer(kVersion); }

// Writes the reason, the usage line and the hint, all to stderr, and returns 1.
int ShowWrongCommandLine(const CommandLine& line) {
  Put(stderr, "celwright: " + line.why + "\n");
  Put(stderr, kUsage);
  Put(stderr, "Try 'celwright --help' for more information.\n");
  return kStatusWrongLine;
}
