// Folders of a program's own: the user's state and settings folders, and
// run directories that belong to one process, held by a lock that the
// system lets go when the process ends, however it ends.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/files.h"

namespace pc {
namespace {

constexpr const char* kLockName = "lock";
// A run directory is made under this prefix and renamed to its own name
// only once it is locked, so that no directory of that name is ever seen
// without its lock held.
constexpr std::string_view kUnfinished = "new-";

std::map<std::string, int>& Locks() {
  static std::map<std::string, int> locks;
  return locks;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
    return home;
  if (const passwd* entry = ::getpwuid(::geteuid());
      entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != 0)
    return entry->pw_dir;
  return {};
}

std::string UserFolder(const char* variable, const char* under_home) {
  // Relative paths are no base directories: taken from wherever the
  // program happens to start, they would scatter its files.
  if (const char* value = std::getenv(variable);
      value != nullptr && value[0] == '/')
    return value;
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return (home.back() == '/' ? home : home + "/") + under_home;
}

bool IsPrivateFolder(const std::string& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

// Takes a run directory's lock without waiting: the descriptor, or -1 when
// it is held (its process still runs) or missing.
int TakeLock(const std::string& dir) {
  const std::string lock = dir + "/" + kLockName;
  const int fd = ::open(lock.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes the entries of `dir` but its lock; false when one stays.
bool EmptyFolder(const std::string& dir) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return false;
  bool emptied = true;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || name == kLockName) continue;
    // unlinkat on the folder's descriptor: a link goes, never what it names.
    if (::unlinkat(::dirfd(stream), entry->d_name, 0) != 0) emptied = false;
  }
  ::closedir(stream);
  return emptied;
}

}  // namespace

std::string user_home_folder() { return HomeFolder(); }

std::string user_state_folder() {
  return UserFolder("XDG_STATE_HOME", ".local/state");
}

std::string user_config_folder() {
  return UserFolder("XDG_CONFIG_HOME", ".config");
}

std::string user_temp_folder(std::string_view name) {
  return "/tmp/" + std::string(name) + "-" + std::to_string(::geteuid());
}

bool make_private_folder(const std::string& folder) {
  if (folder.empty()) return false;
  // The folders above are made as needed (private too, as new ones of a
  // user's state should be); existing ones are taken as they are.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder);
}

std::string make_run_directory(const std::string& parent,
                               std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string fresh = parent + "/" + std::string(kUnfinished) +
                        std::string(prefix) + "XXXXXX";
    if (::mkdtemp(fresh.data()) == nullptr) return {};
    const std::string lock = fresh + "/" + kLockName;
    const int fd = ::open(lock.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      const std::string final_name =
          parent + "/" + std::string(prefix) + fresh.substr(fresh.size() - 6);
      if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, final_name.c_str(),
                      RENAME_NOREPLACE) == 0) {
        Locks()[final_name] = fd;
        return final_name;
      }
    }
    if (fd >= 0) ::close(fd);
    ::unlink(lock.c_str());
    ::rmdir(fresh.c_str());
  }
  return {};
}

std::vector<std::string> claim_ended_run_directories(const std::string& parent,
                                                     std::string_view prefix) {
  std::vector<std::pair<timespec, std::string>> found;
  std::vector<std::string> unfinished;
  DIR* stream = ::opendir(parent.c_str());
  if (stream == nullptr) return {};
  const std::string unfinished_prefix = std::string(kUnfinished) + std::string(prefix);
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    const bool run = name.starts_with(prefix);
    if (!run && !name.starts_with(unfinished_prefix)) continue;
    const std::string dir = parent + "/" + std::string(name);
    if (!IsPrivateFolder(dir) || Locks().contains(dir)) continue;
    const int fd = TakeLock(dir);
    if (fd < 0) continue;
    Locks()[dir] = fd;
    struct stat info {};
    ::stat((dir + "/" + kLockName).c_str(), &info);
    if (run) {
      found.emplace_back(info.st_mtim, dir);
    } else {
      unfinished.push_back(dir);
    }
  }
  ::closedir(stream);
  // One that ended before it was finished holds nothing.
  for (const std::string& dir : unfinished) remove_run_directory(dir);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec < b.first.tv_sec
                                            : a.first.tv_nsec < b.first.tv_nsec;
  });
  std::vector<std::string> dirs;
  for (auto& [when, dir] : found) dirs.push_back(std::move(dir));
  return dirs;
}

void release_run_directory(const std::string& dir) {
  const auto it = Locks().find(dir);
  if (it == Locks().end()) return;
  ::close(it->second);
  Locks().erase(it);
}

bool remove_run_directory(const std::string& dir) {
  if (!Locks().contains(dir)) return false;
  const bool emptied = EmptyFolder(dir);
  // The lock goes last: until the folder is gone nobody else claims it.
  ::unlink((dir + "/" + kLockName).c_str());
  const bool removed = emptied && ::rmdir(dir.c_str()) == 0;
  release_run_directory(dir);
  return removed;
}

}  // namespace pc
