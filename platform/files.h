#pragma once
// File names as the platform of the time saw them: case does not matter,
// so "walk.fli" is found as WALK.FLI.

#include <string>
#include <string_view>
#include <vector>

namespace pc {

bool same_name(std::string_view a, std::string_view b);

// The name, as stored, of the regular file in `folder` called `name`
// ignoring case (the exact spelling first); "" when there is none.
std::string find_file(const std::string& folder, std::string_view name);

}  // namespace pc

// ---- Files for the converter (fileops.cpp) --------------------------------
namespace pc {

// The names of the regular files in `folder`, in no particular order;
// false when it cannot be read.
bool list_files(const std::string& folder, std::vector<std::string>& names);
bool is_directory(const std::string& path);
bool path_exists(const std::string& path);
// Makes the folder (and those above it) unless it exists.
bool make_directory(const std::string& path);
// Replaces `to` with `from` in one step.
bool rename_file(const std::string& from, const std::string& to);
void remove_file(const std::string& path);
// A name beside `path`, for writing before renaming into place.
std::string temporary_beside(const std::string& path);
// Whether standard error goes to a terminal (for progress bars).
bool stderr_is_terminal();

}  // namespace pc
