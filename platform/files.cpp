#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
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

// Writes a new `target` through `fill` into a temporary beside it and
// renames that into place; on any failure the temporary goes and the old
// target stays as it was.
template <typename Fill>
bool replace_with(const std::string& target, Fill fill) {
  const size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string temp = in_folder(folder, ".celwright-XXXXXX");
  Fd out(::mkstemp(temp.data()));
  if (out.get() < 0) return false;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::fchmod(out.get(), old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(out.get(), 0666 & ~mask);
  }
  const bool replaced = fill(out.get()) && ::fsync(out.get()) == 0 &&
                        out.close() &&
                        std::rename(temp.c_str(), target.c_str()) == 0;
  if (!replaced) ::unlink(temp.c_str());
  return replaced;
}

}  // namespace

bool replace_file(const std::string& from, const std::string& target) {
  return replace_with(target, [&](int fd) { return copy_into(from, fd); });
}

bool save_file(const std::string& target, std::span<const uint8_t> bytes) {
  return replace_with(target, [&](int fd) {
    return write_all(fd, bytes.data(), bytes.size());
  });
}

}  // namespace pc
