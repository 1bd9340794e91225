#pragma once
// File names as the platform of the time saw them: case does not matter,
// so "walk.fli" is found as WALK.FLI.

#include <string>
#include <string_view>

namespace pc {

bool same_name(std::string_view a, std::string_view b);

// The name, as stored, of the regular file in `folder` called `name`
// ignoring case (the exact spelling first); "" when there is none.
std::string find_file(const std::string& folder, std::string_view name);

}  // namespace pc
