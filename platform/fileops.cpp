// Files and folders as the converter needs them, and the programs' answers
// on standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace pc {

namespace fs = std::filesystem;

// Lists a folder's regular files, creates folder paths and writes a program's answer to standard
// output, reporting a failed write on standard error. The folder helpers use the error_code
// overloads, so std::filesystem failures come back as false instead of exceptions.
bool list_files(const std::string& folder, std::vector<std::string>& names) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return false;
  for (const auto& entry : it) {
    std::error_code kind_error;
    // Names are appended to what the caller already holds; an entry whose kind cannot be read
    // counts as not a regular file.
    if (entry.is_regular_file(kind_error))
      names.push_back(entry.path().filename().string());
  }
  return true;
}

bool make_directory(const std::string& path) {
  std::error_code error;
  // The error is ignored: success means a directory stands at the path afterwards, so one that
  // already existed also counts.
  fs::create_directories(path, error);
  return kind_of(path) == EntryKind::directory;
}

bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

bool write_answer(std::string_view program, std::string_view text) {
  const size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && written == text.size() && !std::ferror(stdout))
    return true;
  // Saved before fprintf, which may itself change errno.
  const int why = errno;
  std::fprintf(stderr, "%.*s: write error: %s\n", static_cast<int>(program.size()),
               program.data(), std::strerror(why));
  return false;
}

}  // namespace pc
