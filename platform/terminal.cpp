// Text-mode keys: the terminal the program was started from, one key at a
// time without Enter; from a pipe or file one byte a key; at end of input
// kKeyEndOfInput, again and again, so that no question waits forever.

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <deque>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace pc::detail::terminal {
namespace {

bool started = false;
bool is_tty = false;
bool at_end = false;
bool raw = false;
termios saved{};
std::deque<int> pending;

void start() {
  if (started) return;
  started = true;
  is_tty = isatty(STDIN_FILENO) == 1;
  if (!is_tty) return;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios t = saved;
  // Keys without Enter and without echo; Enter arrives as 13 as on the PC.
  // Output processing and signals stay as they were.
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) raw = true;
  install_exit_handlers();
}

// Waits up to `ms` for a byte; -1 when none came, -2 at end of input.
int next_byte(int ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int r;
  do r = ::poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  if (r == 0) return -1;
  if (r < 0 || (p.revents & POLLNVAL)) return -2;
  unsigned char c;
  ssize_t n;
  do n = ::read(STDIN_FILENO, &c, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? c : -2;
}

struct Sequence {
  std::string_view tail;  // what follows ESC
  int code;
};
constexpr std::array<Sequence, 30> kSequences{{
    {"[A", kKeyUp},     {"[B", kKeyDown},    {"[C", kKeyRight},
    {"[D", kKeyLeft},   {"[H", kKeyHome},    {"[F", kKeyEnd},
    {"OA", kKeyUp},     {"OB", kKeyDown},    {"OC", kKeyRight},
    {"OD", kKeyLeft},   {"OH", kKeyHome},    {"OF", kKeyEnd},
    {"[1~", kKeyHome},  {"[2~", kKeyInsert}, {"[3~", kKeyDelete},
    {"[4~", kKeyEnd},   {"[5~", kKeyPgUp},   {"[6~", kKeyPgDn},
    {"OP", kKeyF1},     {"OQ", kKeyF2},      {"OR", kKeyF3},
    {"OS", kKeyF4},     {"[15~", kKeyF5},    {"[17~", kKeyF6},
    {"[18~", kKeyF7},   {"[19~", kKeyF8},    {"[20~", kKeyF9},
    {"[21~", kKeyF10},  {"[7~", kKeyHome},   {"[8~", kKeyEnd},
}};

// Reads one key into `pending`, waiting up to `ms` (-1: for ever).
void fetch(int ms) {
  const int c = next_byte(ms);
  if (c == -1) return;
  if (c == -2) {
    at_end = true;
    return;
  }
  if (c != 27 || !is_tty) {
    pending.push_back(c);
    return;
  }
  // An escape sequence from the terminal comes in one burst; a lone
  // Escape is followed by nothing for a while.
  std::string tail;
  while (tail.size() < 6) {
    const int more = next_byte(25);
    if (more < 0) break;
    tail.push_back(static_cast<char>(more));
    if (tail.size() >= 2 && (more == '~' || (more >= 'A' && more <= 'Z')))
      break;
  }
  for (const Sequence& s : kSequences) {
    if (s.tail == tail) {
      pending.push_back(s.code);
      return;
    }
  }
  pending.push_back(27);
  for (char t : tail) pending.push_back(static_cast<unsigned char>(t));
}

}  // namespace

bool key_waiting() {
  start();
  if (pending.empty() && !at_end) fetch(0);
  return !pending.empty() || at_end;
}

int read_key() {
  start();
  while (pending.empty() && !at_end) fetch(-1);
  if (pending.empty()) return kKeyEndOfInput;
  const int code = pending.front();
  pending.pop_front();
  return code;
}

void restore() {
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace pc::detail::terminal
