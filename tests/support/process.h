#pragma once
// Runs a program as a child process with chosen arguments, environment and
// standard input, and captures what it prints and how it ended.

#include <cstdint>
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
  // Files the child writes cannot grow past this many bytes (0: no limit),
  // and whether the child starts with SIGXFSZ ignored, so that such a write
  // fails as on a full disk instead of ending the program.
  uint64_t file_size_limit = 0;
  bool ignore_file_size_signal = false;
  // A file whose appearance stops the child at once (killed, so that it
  // leaves everything as it was at that moment): a script's last
  // screenshot, say. Empty: none.
  std::string stop_when_exists;
  // Standard output goes to this file (a full device, say) instead of
  // being captured. Empty: captured.
  std::string stdout_path;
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

// A program started and left running (stdin at its end, its output kept in
// files of their own), for a test that acts on it meanwhile: signals,
// another program beside it.
class Background {
 public:
  explicit Background(const RunOptions& options);
  ~Background();  // kills it if it still runs
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  int pid() const { return pid_; }
  // Waits until `path` exists (a screenshot the script takes when it is
  // ready); false after `seconds`, or when the program ended first.
  bool WaitForFile(const std::string& path, double seconds);
  void Signal(int signal);
  // Waits for the end (killing it after `seconds`) and tells how it ended.
  RunResult Finish(double seconds);

 private:
  int pid_ = -1;
  std::string out_, err_;
  bool finished_ = false;
};

// How the programs are run under test: on the headless machine in `dir`,
// reading input from `script_file`, with a mouse and a display whatever this
// process's environment says. The user's state and settings folders are
// `dir`/.state and `dir`/.config (see StateFolder).
RunOptions HeadlessRun(const std::string& program, const std::string& dir,
                       const std::string& script_file);

// The editor's work directories in a folder run with HeadlessRun
// ("<dir>/.state/celwright/run-XXXXXX"), sorted, and the files in one of
// them but its lock.
std::vector<std::string> WorkDirectories(const std::string& dir);
std::vector<std::string> FilesIn(const std::string& work_directory);
// The editor's configuration file in such a folder.
std::string ConfigFile(const std::string& dir);

// What a result looks like in a test failure message.
std::string Describe(const RunResult& result);

}  // namespace celtest
