// Files and folders as the converter needs them.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace pc {

namespace fs = std::filesystem;

bool list_files(const std::string& folder, std::vector<std::string>& names) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return false;
  for (const auto& entry : it) {
    std::error_code kind_error;
    if (entry.is_regular_file(kind_error))
      names.push_back(entry.path().filename().string());
  }
  return true;
}

bool make_directory(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  return kind_of(path) == EntryKind::directory;
}

bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

bool write_standard_output(std::string_view text) {
  const size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && written == text.size() && !std::ferror(stdout);
}

}  // namespace pc
