/*
 * Turns script text into a list of Command values that are checked before any of them runs.
 * load_file reads the whole file and hands it to parse, which splits it on '\n', numbers the lines
 * from 1 and passes each one to parse_line. parse_line trims the line, takes the command word and
 * the arguments separated by spaces or tabs, and checks each command's own argument rules. The
 * first bad line stops parsing, and its message is left in `error`. Key arguments resolve through
 * key_code: a name from a case-insensitive table, a single character, or a decimal code.
 */
#include "platform/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/machine.h"

namespace pc::script {
namespace {

struct KeyName {
  std::string_view name;
  int code;
};

// The array size must equal the entry count, 28. Some codes have two names, Esc/Escape and
// PgUp/PageUp.
constexpr std::array<KeyName, 28> kKeyNames{{
    {"Enter", kKeyEnter},   {"Escape", kKeyEscape}, {"Esc", kKeyEscape},
    {"Space", kKeySpace},   {"Backspace", kKeyBackspace},
    {"Tab", kKeyTab},       {"Up", kKeyUp},         {"Down", kKeyDown},
    {"Left", kKeyLeft},     {"Right", kKeyRight},   {"Home", kKeyHome},
    {"End", kKeyEnd},       {"PgUp", kKeyPgUp},     {"PgDn", kKeyPgDn},
    {"Insert", kKeyInsert}, {"Delete", kKeyDelete}, {"F1", kKeyF1},
    {"F2", kKeyF2},         {"F3", kKeyF3},         {"F4", kKeyF4},
    {"F5", kKeyF5},         {"F6", kKeyF6},         {"F7", kKeyF7},
    {"F8", kKeyF8},         {"F9", kKeyF9},         {"F10", kKeyF10},
    {"PageUp", kKeyPgUp},   {"PageDown", kKeyPgDn},
}};

// Only ASCII A-Z are folded. The length test comes first, so std::equal never reads past b.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

// Carriage returns are stripped along with spaces and tabs, so lines ending in CRLF parse like LF
// lines.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (is_space(s.front()) || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (is_space(s.back()) || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Splits off the first word; `rest` keeps what follows the one separator.
std::string_view first_word(std::string_view s, std::string_view& rest) {
  // Only one separator is skipped. For "key  a" the word is "key" and rest is " a"; words() later
  // skips the leftover space.
  size_t end = 0;
  while (end < s.size() && !is_space(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  rest = end < s.size() ? s.substr(end + 1) : std::string_view{};
  return word;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  while (true) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    if (s.empty()) return out;
    std::string_view rest;
    out.push_back(first_word(s, rest));
    s = rest;
  }
}

// Whole-word unsigned decimal, no sign, no junk.
std::optional<uint64_t> decimal(std::string_view s) {
  // The 12-digit cap keeps the value far below the uint64 limit, so the later multiplication by
  // 256 cannot overflow.
  if (s.empty() || s.size() > 12) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<int> button_bits(std::string_view word) {
  if (same_ignoring_case(word, "left")) return 1;
  if (same_ignoring_case(word, "right")) return 2;
  return std::nullopt;
}

}  // namespace

std::optional<int> key_code(std::string_view name) {
  for (const KeyName& k : kKeyNames)
    if (same_ignoring_case(k.name, name)) return k.code;
  // This test runs before the decimal one, so "7" gives 55 (the character) while "07" gives code
  // 7.
  if (name.size() == 1) return static_cast<unsigned char>(name[0]);
  if (std::all_of(name.begin(), name.end(),
                  [](char c) { return c >= '0' && c <= '9'; })) {
    auto value = decimal(name);
    // 511 is the highest code accepted, the same as kKeyWindowClose.
    if (value && *value <= 511) return static_cast<int>(*value);
  }
  return std::nullopt;
}

std::optional<Command> parse_line(std::string_view text, int line,
                                  std::string& error) {
  error.clear();
  std::string_view body = trim(text);
  if (body.empty() || body.front() == '#') return std::nullopt;

  std::string_view rest;
  std::string_view name = first_word(body, rest);
  std::vector<std::string_view> args = words(rest);
  Command cmd;
  cmd.line = line;
  // Every failure sets `error` to a non-empty text. parse uses that to tell a bad line from a
  // blank or comment line, since both return nullopt.
  auto fail = [&](std::string_view why) {
    error = "script line " + std::to_string(line) + ": " + std::string(why);
    return std::nullopt;
  };

  if (name == "move") {
    if (args.size() != 2) return fail("move needs X and Y");
    auto x = decimal(args[0]);
    auto y = decimal(args[1]);
    // X and Y are raw-mouse pixels. "move 320 5" fails because X stops at 319.
    if (!x || !y || *x >= static_cast<uint64_t>(kScreenWidth) ||
        *y >= static_cast<uint64_t>(kScreenHeight))
      return fail("move needs X 0-319 and Y 0-199");
    cmd.op = Op::Move;
    cmd.x = static_cast<int>(*x);
    cmd.y = static_cast<int>(*y);
    return cmd;
  }
  if (name == "press" || name == "release" || name == "click") {
    std::optional<int> bits;
    // Exactly one argument is allowed, so "click left right" is rejected.
    if (args.size() == 1) bits = button_bits(args[0]);
    if (!bits) return fail(std::string(name) + " needs left or right");
    cmd.op = name == "press" ? Op::Press
             : name == "release" ? Op::Release
                                 : Op::Click;
    cmd.buttons = *bits;
    return cmd;
  }
  if (name == "key") {
    std::optional<int> code;
    if (args.size() == 1) code = key_code(args[0]);
    if (!code) return fail("unknown key '" + std::string(trim(rest)) + "'");
    cmd.op = Op::Key;
    cmd.keys.push_back(*code);
    return cmd;
  }
  if (name == "type") {
    // The rest of the line as typed, inner and trailing spaces included.
    rest = text.substr(text.find(name) + name.size());
    if (!rest.empty()) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
      rest.remove_suffix(1);
    while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    if (rest.empty()) return fail("type needs text");
    cmd.op = Op::Type;
    for (char c : rest) cmd.keys.push_back(static_cast<unsigned char>(c));
    return cmd;
  }
  if (name == "wait" || name == "waitcounts") {
    std::optional<uint64_t> n;
    if (args.size() == 1) n = decimal(args[0]);
    // wait counts in ticks of 256 fine counts, so "wait 18" stores 4608. The cap allows at most
    // 8388607 ticks.
    uint64_t scale = name == "wait" ? 256 : 1;
    if (!n || *n * scale > UINT32_MAX / 2)
      return fail(std::string(name) + " needs a count");
    cmd.op = Op::Wait;
    cmd.counts = static_cast<uint32_t>(*n * scale);
    return cmd;
  }
  if (name == "screenshot" || name == "screenshot-pointer") {
    // The file name is the trimmed rest of the line, so it may contain inner spaces.
    std::string_view file = trim(rest);
    if (file.empty()) return fail(std::string(name) + " needs a file name");
    cmd.op = name == "screenshot" ? Op::Screenshot : Op::ScreenshotPointer;
    cmd.file = std::string(file);
    return cmd;
  }
  if (name == "close") {
    if (!args.empty()) return fail("close takes nothing");
    cmd.op = Op::Close;
    return cmd;
  }
  return fail("unknown command '" + std::string(name) + "'");
}

bool parse(std::string_view text, std::vector<Command>& out,
           std::string& error) {
  out.clear();
  int line = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view one = text.substr(0, end);
    // Without a final '\n' the last line is still parsed. With one, no empty extra line is
    // produced.
    text = end == std::string_view::npos ? std::string_view{}
                                         : text.substr(end + 1);
    ++line;
    auto cmd = parse_line(one, line, error);
    // On failure, `out` still holds the commands parsed before the bad line.
    if (!error.empty()) return false;
    if (cmd) out.push_back(std::move(*cmd));
  }
  return true;
}

bool load_file(const std::string& path, std::vector<Command>& out,
               std::string& error) {
  // Binary mode passes carriage returns through unchanged, and trim removes them.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "script: cannot open " + path;
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  // An empty file parses to no commands and succeeds.
  return parse(all.str(), out, error);
}

}  // namespace pc::script
