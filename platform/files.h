#pragma once
// Files and directories as the programs see them: the host's file system
// with the habits of the platform of the time. Names are compared ignoring
// case ("walk.fli" is found as WALK.FLI); paths use "/". Everything above
// this layer reaches the file system through here (or through the flic
// library's file layer), never through the host's calls of its own.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

bool same_name(std::string_view a, std::string_view b);

// The name, as stored, of the regular file in `folder` called `name`
// ignoring case (the exact spelling first); "" when there is none.
std::string find_file(const std::string& folder, std::string_view name);

// ---- Directories -----------------------------------------------------------

enum class EntryKind { directory, file, other };
struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::other;
};
// The entries of `folder` without "." and "..", in no particular order;
// empty when it cannot be read.
std::vector<DirEntry> list_directory(const std::string& folder);
// What `path` is; other when it does not exist.
EntryKind kind_of(const std::string& path);

[[nodiscard]] bool change_directory(const std::string& path);
// The current directory as the system reports it; "" when it cannot.
std::string current_directory();
// The folder of the running program; "" when it cannot be found.
std::string program_folder();

// ---- Files -------------------------------------------------------------------

bool file_exists(const std::string& path);
// A stream with the C library's modes ("rb", "wb+", ...); null on failure.
std::FILE* open_file(const std::string& path, const char* mode);
// False when the file was not there to remove, or could not be.
bool remove_file(const std::string& path);
[[nodiscard]] bool rename_file(const std::string& from, const std::string& to);
// Sets the length of an open file (a handle of the flic library's file
// layer, or any descriptor).
[[nodiscard]] bool set_file_length(int handle, int64_t length);
// Copies every byte of `from` into `to`, created or emptied first.
[[nodiscard]] bool copy_file(const std::string& from, const std::string& to);
// Replaces `target` with a copy of `from` at once: the copy is written
// whole beside the target, then renamed over it, so a failure leaves the
// file that was there untouched. A new target gets the usual permissions,
// a replaced one keeps its own.
[[nodiscard]] bool replace_file(const std::string& from,
                                const std::string& target);
// Saves a user's file: `bytes` become `target` the same way, whole or not
// at all.
[[nodiscard]] bool save_file(const std::string& target,
                             std::span<const uint8_t> bytes);

}  // namespace pc

// ---- Files for the converter (fileops.cpp) --------------------------------
namespace pc {

// The names of the regular files in `folder`, in no particular order;
// false when it cannot be read.
bool list_files(const std::string& folder, std::vector<std::string>& names);
// Makes the folder (and those above it) unless it exists.
bool make_directory(const std::string& path);
// A name beside `path`, for writing before renaming into place.
std::string temporary_beside(const std::string& path);
// Whether standard error goes to a terminal (for progress bars).
bool stderr_is_terminal();

}  // namespace pc
