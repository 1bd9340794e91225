/*
 * Runs test programs as forked children whose standard streams, environment, limits, mount view
 * and working directory are set up in the child before exec. RunProgram feeds stdin and collects
 * stdout and stderr over pipes in one poll loop, kills the child on timeout or when a marker file
 * appears, then reaps it. Background instead sends output to temporary files and lets the test
 * wait for a file and signal the child; Finish later reaps the child and reads the files back, and
 * the destructor kills an unfinished child and removes the files. The rest locate the editor's
 * work directories and configuration under a HeadlessRun folder and format results for failure
 * messages.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace celtest {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe MakePipe() {
  int fds[2];
  // O_CLOEXEC keeps every pipe end out of the exec'd program except the copies that dup2 puts on
  // 0, 1 and 2, which do not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {fds[0], fds[1]};
}

// Resetting to -1 makes a second close a no-op and lets the loops test fd >= 0 for an open end.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool WriteText(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  // Closing before the check makes a failed flush of the text show in the stream state.
  file.close();
  return static_cast<bool>(file);
}

// Gives this process a mount namespace of its own in which `dir` is mounted
// read-only over itself. Root may make one directly; anyone else first
// enters a user namespace in which they are root.
bool MountReadOnly(const std::string& dir) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    // The id maps are written from inside the new user namespace, and setgroups must be denied
    // before an unprivileged gid_map is accepted. Each map makes id 0 inside stand for the
    // caller's effective id outside.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  // Making every mount private first keeps the bind from spreading to the parent namespace. A bind
  // mount only becomes read-only through a separate remount with MS_RDONLY.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, dir.c_str(), nullptr,
                 MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Runs in the forked child and never returns. Each failed step exits with its own status (122
// stdout file, 123 size limit, kNoReadOnlyMount, 125 capabilities, 126 chdir, 127 exec), so a test
// can tell which step failed.
[[noreturn]] void RunChild(const RunOptions& options, int in, int out,
                           int err) {
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (!options.stdout_path.empty()) {
    // There is no O_CREAT, so the file must already exist.
    const int to = ::open(options.stdout_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (to < 0 || ::dup2(to, 1) < 0) _exit(122);
  }
  // An ignored signal stays ignored across exec, so a write past the limit fails with EFBIG
  // instead of ending the program.
  if (options.ignore_file_size_signal) ::signal(SIGXFSZ, SIG_IGN);
  if (options.file_size_limit > 0) {
    // The soft and hard limits are equal, so the program cannot raise its own limit.
    const rlimit limit{options.file_size_limit, options.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
  }
  // Unsets run before sets, so a name that appears in both lists ends up set.
  for (const auto& name : options.unset_env) ::unsetenv(name.c_str());
  for (const auto& [name, value] : options.env)
    ::setenv(name.c_str(), value.c_str(), 1);
  // Before entering it: a directory entered first would stay writable.
  if (!options.read_only_dir.empty() && !MountReadOnly(options.read_only_dir))
    _exit(kNoReadOnlyMount);
  if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(126);
  // Out of the bounding set, the override does not come back at exec.
  if (options.file_permissions_apply && ::geteuid() == 0 &&
      (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
       ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
    _exit(125);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(options.program.c_str()));
  for (const auto& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(options.program.c_str(), argv.data());
  // Reached only when execv fails.
  _exit(127);
}

}  // namespace

// Stdin is written in non-blocking pieces whenever poll reports room, interleaved with reading
// both outputs, so a child filling one pipe while input is still pending cannot stall either side.
// The loop ends when both output pipes reach end of file, on the deadline, on the stop file, or on
// a poll error other than EINTR.
RunResult RunProgram(const RunOptions& options) {
  Pipe in = MakePipe(), out = MakePipe(), err = MakePipe();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) RunChild(options, in.read_end, out.write_end, err.write_end);

  // The parent drops the child's ends; otherwise its own write ends would keep the output pipes
  // from ever reaching end of file.
  CloseFd(in.read_end);
  CloseFd(out.write_end);
  CloseFd(err.write_end);
  ::fcntl(in.write_end, F_SETFL, O_NONBLOCK);
  // A child that stops reading must not kill the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);

  RunResult result;
  size_t fed = 0;
  // With no input the pipe closes at once, so the child reads end of input and POLLOUT is never
  // polled.
  if (options.stdin_text.empty()) CloseFd(in.write_end);
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(options.timeout_seconds));

  while (out.read_end >= 0 || err.read_end >= 0) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (!options.stop_when_exists.empty() &&
        ::access(options.stop_when_exists.c_str(), F_OK) == 0) {
      result.stopped = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int count = 0;
    auto add = [&](int fd, short events) {
      if (fd >= 0) fds[count++] = pollfd{fd, events, 0};
    };
    add(out.read_end, POLLIN);
    add(err.read_end, POLLIN);
    add(in.write_end, POLLOUT);
    // duration_cast truncates, so the added 1 ms keeps poll from waking just before the deadline
    // and spinning; 0.4 ms left gives 1.
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
    // The file is looked for between short waits.
    if (!options.stop_when_exists.empty()) ms = std::min(ms, 20);
    // EINTR just repeats the loop; any other poll failure stops collecting.
    if (::poll(fds, count, ms) < 0 && errno != EINTR) break;
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      // Once the child closes its stdin, the write fails with EPIPE (SIGPIPE is ignored), and the
      // end is closed.
      if (fds[i].fd == in.write_end) {
        const ssize_t n = ::write(in.write_end, options.stdin_text.data() + fed,
                                  options.stdin_text.size() - fed);
        if (n > 0) fed += static_cast<size_t>(n);
        if (n < 0 || fed == options.stdin_text.size()) CloseFd(in.write_end);
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      const bool is_out = fds[i].fd == out.read_end;
      // 0 means end of file, which POLLHUP with no data also leads to; an error ends that stream
      // as well.
      if (n <= 0) {
        CloseFd(is_out ? out.read_end : err.read_end);
      } else {
        (is_out ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  // After an early break, closing the remaining ends makes the child's further writes fail instead
  // of blocking on a full pipe.
  CloseFd(in.write_end);
  CloseFd(out.read_end);
  CloseFd(err.read_end);

  int status = 0;
  // A killed child leaves exit_status at -1 and sets signal to SIGKILL.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

Background::Background(const RunOptions& options) {
  // mkstemp replaces the XXXXXX in place, so these arrays hold the real file names afterwards.
  char out_template[] = "/tmp/cel_out_XXXXXX";
  char err_template[] = "/tmp/cel_err_XXXXXX";
  const int out = ::mkstemp(out_template);
  const int err = ::mkstemp(err_template);
  const int in = ::open("/dev/null", O_RDONLY);
  if (out < 0 || err < 0 || in < 0) throw std::runtime_error("no files");
  out_ = out_template;
  err_ = err_template;
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // Stdin is /dev/null, so the program reads end of input at once.
  if (pid_ == 0) RunChild(options, in, out, err);
  ::close(in);
  ::close(out);
  ::close(err);
}

// Kills and reaps a child that Finish never collected; the output files are removed either way.
Background::~Background() {
  if (!finished_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::unlink(out_.c_str());
  ::unlink(err_.c_str());
}

bool Background::WaitForFile(const std::string& path, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  while (std::chrono::steady_clock::now() < deadline) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    // Ended (not reaped yet): nothing more will come.
    siginfo_t info{};
    // WNOWAIT leaves an ended child unreaped so Finish can still collect its status. The file is
    // checked once more because the program may have written it just before it ended.
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info,
                 WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_)
      return ::access(path.c_str(), F_OK) == 0;
    ::usleep(1000);
  }
  return false;
}

void Background::Signal(int signal) { ::kill(pid_, signal); }

// Polls every 2 ms. On the deadline the child is killed and waited for, so the status always comes
// from a reaped child. finished_ is set afterwards, so the destructor leaves the child alone.
RunResult Background::Finish(double seconds) {
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      done = pid_;
      break;
    }
    ::usleep(2000);
  }
  finished_ = true;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  auto read = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  result.out = read(out_);
  result.err = read(err_);
  return result;
}

std::vector<std::string> WorkDirectories(const std::string& dir) {
  std::vector<std::string> dirs;
  std::error_code error;
  // A missing folder sets `error` and yields no entries, so the result is an empty list rather
  // than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(
           dir + "/.state/celwright", error))
    if (entry.path().filename().string().starts_with("run-"))
      dirs.push_back(entry.path().string());
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

std::vector<std::string> FilesIn(const std::string& work_directory) {
  std::vector<std::string> names;
  std::error_code error;
  // As above, a missing directory gives an empty list.
  for (const auto& entry :
       std::filesystem::directory_iterator(work_directory, error))
    if (entry.path().filename() != "lock")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ConfigFile(const std::string& dir) {
  return dir + "/.config/celwright/cwr.cfg";
}

std::string Describe(const RunResult& result) {
  std::string text = "exit " + std::to_string(result.exit_status);
  if (result.signal != 0) text += ", signal " + std::to_string(result.signal);
  if (result.timed_out) text += ", timed out";
  if (result.stopped) text += ", stopped";
  text += "\n--- stdout ---\n" + result.out + "\n--- stderr ---\n" + result.err;
  return text;
}

RunOptions HeadlessRun(const std::string& program, const std::string& dir,
                       const std::string& script_file) {
  RunOptions options;
  options.program = program;
  options.cwd = dir;
  // The editor's work directories and settings stay in the test's own
  // folder (hidden there), never the user's.
  options.env = {{"CEL_BACKEND", "headless"},
                 {"CEL_SCRIPT", script_file},
                 {"XDG_STATE_HOME", dir + "/.state"},
                 {"XDG_CONFIG_HOME", dir + "/.config"}};
  // These are removed so the child has a mouse and a display whatever the test's own environment
  // holds.
  options.unset_env = {"CEL_NO_MOUSE", "CEL_NO_DISPLAY"};
  return options;
}

}  // namespace celtest
