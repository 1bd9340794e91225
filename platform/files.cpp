#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <vector>

namespace pc {
namespace {

std::string in_folder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name
                                                : folder + "/" + name;
}

// A descriptor closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the data did not reach the file.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, const uint8_t* data, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n <= 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Copies every byte of the file `from` to the open descriptor `to`.
bool copy_into(const std::string& from, int to) {
  Fd source(::open(from.c_str(), O_RDONLY));
  if (source.get() < 0) return false;
  std::vector<uint8_t> piece(64000);
  for (;;) {
    const ssize_t n = ::read(source.get(), piece.data(), piece.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(to, piece.data(), static_cast<size_t>(n))) return false;
  }
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string find_file(const std::string& folder, std::string_view name) {
  if (name.empty()) return {};
  const std::string exact(name);
  if (kind_of(in_folder(folder, exact)) == EntryKind::file) return exact;
  for (const DirEntry& entry : list_directory(folder.empty() ? "." : folder))
    if (entry.kind == EntryKind::file && same_name(entry.name, name))
      return entry.name;
  return {};
}

std::vector<DirEntry> list_directory(const std::string& folder) {
  std::vector<DirEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, kind_of(in_folder(folder, name))});
  }
  ::closedir(dir);
  return entries;
}

EntryKind kind_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return EntryKind::other;
  if (S_ISDIR(info.st_mode)) return EntryKind::directory;
  if (S_ISREG(info.st_mode)) return EntryKind::file;
  return EntryKind::other;
}

bool change_directory(const std::string& path) {
  return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::string current_directory() {
  std::array<char, 4096> cwd{};
  return ::getcwd(cwd.data(), cwd.size()) != nullptr ? std::string(cwd.data())
                                                      : std::string();
}

std::string program_folder() {
  std::array<char, 4096> path{};
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  const std::string exe(path.data(), static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool file_exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

std::FILE* open_file(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool remove_file(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool set_file_length(int handle, int64_t length) {
  return handle >= 0 && length >= 0 && ::ftruncate(handle, length) == 0;
}

bool copy_file(const std::string& from, const std::string& to) {
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
  if (out.get() < 0) return false;
  return copy_into(from, out.get()) && out.close();
}

namespace {

// Temporaries of a save: hidden, and known by their name to a later start.
constexpr std::string_view kTemporaryPrefix = ".celwright-";
constexpr size_t kTemporaryNameBytes = kTemporaryPrefix.size() + 6;
std::string save_journal;

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return in_folder(current_directory(), path);
}

// The system's own rule for links in a shared folder such as /tmp (sticky,
// anyone may write): only a link of ours or of the folder's owner is
// followed, as another user's link there could send our file anywhere.
bool may_follow(const std::string& link, const struct stat& info) {
  if (info.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(folder_of(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || folder.st_uid == info.st_uid;
}

// The file `path` names through every link (at most 40 of them, as the
// system follows them): a link's target is taken from its own folder. A
// link the system would not follow is the file itself.
std::string through_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) ||
        !may_follow(path, info))
      return path;
    std::vector<char> target(4096);
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    std::string next(target.data(), static_cast<size_t>(n));
    if (next[0] != '/') {
      const size_t slash = path.rfind('/');
      next = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) +
             next;
    }
    path = std::move(next);
  }
  return path;
}

// Removes `path` when it is a temporary of a save that no running program
// writes: its name the temporaries' own, a plain file of ours, and its
// lock free (held while it goes, so no save can take it up meanwhile).
void remove_if_stale(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() != kTemporaryNameBytes || !name.starts_with(kTemporaryPrefix))
    return;
  Fd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 ||
      !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
    return;
  ::unlink(path.c_str());
}

// A name for a temporary beside `folder`'s files that none has now.
std::string temporary_name(const std::string& folder) {
  static std::mt19937_64 random(std::random_device{}() ^
                                static_cast<uint64_t>(::getpid()));
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name(kTemporaryPrefix);
  for (size_t i = kTemporaryPrefix.size(); i < kTemporaryNameBytes; ++i)
    name += kLetters[random() % kLetters.size()];
  return in_folder(folder, name);
}

void note_temporary(const std::string& temp) {
  if (save_journal.empty()) return;
  Fd note(::open(save_journal.c_str(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (note.get() < 0) return;
  const std::string path = absolute(temp);
  static_cast<void>(write_all(note.get(),
                              reinterpret_cast<const uint8_t*>(path.data()),
                              path.size()));
}

// The rename into place lasts once the folder has it on disk.
void sync_folder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

// Writes a new `target` through `fill` into a temporary beside it and
// renames that into place; on any failure the temporary goes and the old
// target stays as it was.
// A new file takes the permissions of the one it replaces, or those a new
// file gets.
void take_mode_of(int fd, const std::string& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
}

// The written temporary on disk, then in the target's place.
bool put_in_place(int fd, const std::string& temp, const std::string& target) {
  if (::fsync(fd) != 0 || std::rename(temp.c_str(), target.c_str()) != 0)
    return false;
  sync_folder(folder_of(target));
  return true;
}

template <typename Fill>
bool replace_with(const std::string& name, Fill fill) {
  const std::string target = through_links(name);
  if (read_only_file(target)) return false;
  const std::string folder = folder_of(target);
  // The journal names the temporary before it exists, so that a save
  // killed at any moment leaves nothing a later start cannot find; only
  // files a journal names are ever taken for stale temporaries.
  std::string temp;
  int made = -1;
  for (int tries = 0; tries < 100 && made < 0; ++tries) {
    temp = temporary_name(folder);
    note_temporary(temp);
    made = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    if (made < 0 && errno != EEXIST) break;
  }
  Fd out(made);
  if (out.get() < 0) {
    if (!save_journal.empty()) ::unlink(save_journal.c_str());
    return false;
  }
  // Held until the rename: a later start leaves a temporary alone while
  // some save still writes it.
  ::flock(out.get(), LOCK_EX);
  take_mode_of(out.get(), target);
  const bool replaced = fill(out.get()) && put_in_place(out.get(), temp, target);
  if (!replaced) ::unlink(temp.c_str());
  if (!save_journal.empty()) ::unlink(save_journal.c_str());
  return replaced;
}

}  // namespace

std::string make_temporary_beside(const std::string& path) {
  std::string temp = in_folder(folder_of(through_links(path)), ".celconv-XXXXXX");
  Fd made(::mkostemp(temp.data(), O_CLOEXEC));
  return made.get() >= 0 ? temp : std::string();
}

bool commit_temporary(const std::string& temporary, const std::string& name) {
  const std::string target = through_links(name);
  if (read_only_file(target)) return false;
  Fd file(::open(temporary.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0) return false;
  take_mode_of(file.get(), target);
  return put_in_place(file.get(), temporary, target);
}

namespace {

// Plain bytes, so that the signal handler may read them at any moment.
char removed_if_ended[4096];

void remove_and_end(int signal) {
  if (removed_if_ended[0] != '\0') ::unlink(removed_if_ended);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void remove_if_ended(const std::string& path) {
  static const bool installed = [] {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, remove_and_end);
    return true;
  }();
  static_cast<void>(installed);
  removed_if_ended[0] = '\0';
  if (path.size() < sizeof removed_if_ended)
    std::memcpy(removed_if_ended, path.c_str(), path.size() + 1);
}

bool replace_file(const std::string& from, const std::string& target) {
  return replace_with(target, [&](int fd) { return copy_into(from, fd); });
}

bool save_file(const std::string& target, std::span<const uint8_t> bytes) {
  return replace_with(target, [&](int fd) {
    return write_all(fd, bytes.data(), bytes.size());
  });
}

bool read_only_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // Write bits first: the superuser may write anything, yet a file marked
  // read-only is not one to replace.
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

void set_save_journal(const std::string& journal) { save_journal = journal; }

void remove_journaled_temporary(const std::string& journal) {
  std::FILE* note = open_file(journal, "rb");
  if (note == nullptr) return;
  std::string path(4096, '\0');
  path.resize(std::fread(path.data(), 1, path.size(), note));
  std::fclose(note);
  remove_if_stale(path);
  ::unlink(journal.c_str());
}

std::FILE* create_new_file(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
             0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace pc
