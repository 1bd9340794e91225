#pragma once
// Runs a program as a child process with chosen arguments, environment and
// standard input, and captures what it prints and how it ended.

#include <string>
#include <utility>
#include <vector>

namespace celtest {

struct RunOptions {
  std::string program;
  std::vector<std::string> args;
  // Set (or replaced) on top of this process's environment.
  std::vector<std::pair<std::string, std::string>> env;
  // Removed from the inherited environment.
  std::vector<std::string> unset_env;
  // Fed to standard input, which is then closed (end of input).
  std::string stdin_text;
  std::string cwd;  // empty: this process's
  double timeout_seconds = 30;
  // Takes root's power to open any file away from the child, so that file
  // permissions count for it as they do for a user.
  bool file_permissions_apply = false;
  // A directory the child sees mounted read-only (in a mount namespace of
  // its own), so that not even root can write there. A child that cannot
  // have one exits with kNoReadOnlyMount before the program starts.
  std::string read_only_dir;
  // A file whose appearance stops the child at once (killed, so that it
  // leaves everything as it was at that moment): a script's last
  // screenshot, say. Empty: none.
  std::string stop_when_exists;
};

constexpr int kNoReadOnlyMount = 124;

struct RunResult {
  int exit_status = -1;  // -1 unless the program exited
  int signal = 0;        // the signal that ended it, if any
  bool timed_out = false;  // killed after the timeout
  bool stopped = false;    // killed once stop_when_exists appeared
  std::string out;
  std::string err;
};

RunResult RunProgram(const RunOptions& options);

// How the programs are run under test: on the headless machine in `dir`,
// reading input from `script_file`, with a mouse and a display whatever this
// process's environment says.
RunOptions HeadlessRun(const std::string& program, const std::string& dir,
                       const std::string& script_file);

// What a result looks like in a test failure message.
std::string Describe(const RunResult& result);

}  // namespace celtest
