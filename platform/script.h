#pragma once
// Input scripts of the headless machine: one command a line, checked whole
// before the program runs so that a mistyped script fails at once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::script {

enum class Op {
  Move,
  Press,
  Release,
  Click,
  Key,
  Type,
  Wait,  // counts holds the delay in fine clock counts for both wait forms
  Screenshot,
  ScreenshotPointer,
  Close,
};

struct Command {
  Op op = Op::Close;
  int line = 0;             // line number in the file, for messages
  int x = 0, y = 0;         // Move
  int buttons = 0;          // Press, Release, Click: bit 0 left, bit 1 right
  std::vector<int> keys;    // Key (one code), Type (one per character)
  uint32_t counts = 0;      // Wait
  std::string file;         // Screenshot, ScreenshotPointer
};

// The DOS code of a key name ("Enter", "F3", "PgDn", case ignored), a
// single character, or a decimal code of two digits or more.
std::optional<int> key_code(std::string_view name);

// Parses one line. Blank lines and lines starting with '#' give no command
// and no error; a bad line gives no command and sets `error`.
std::optional<Command> parse_line(std::string_view text, int line,
                                  std::string& error);

// Parses a whole script. On failure returns false and sets `error` to
// "script line N: ..." for the first bad line.
bool parse(std::string_view text, std::vector<Command>& out,
           std::string& error);

// Reads and parses a script file.
bool load_file(const std::string& path, std::vector<Command>& out,
               std::string& error);

}  // namespace pc::script
