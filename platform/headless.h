#pragma once
// More of the headless machine for tests in the same process, beyond what
// machine.h offers every program.

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::headless {

// A fresh machine: clock at 0, no keys, pointer at 0,0 with no button down,
// text mode, an empty script, no trace. Selects the headless backend. The
// environment (CEL_SCRIPT, CEL_TRACE, ...) is read again at the next use.
void reset();
// The virtual fine clock, without moving it.
uint32_t now();
// Replaces the script with `text`; false with "script line N: ..." in
// `error` when a line is wrong (the old script is then kept).
bool set_script(std::string_view text, std::string& error);
// Appends presentation and mode lines to `path` from now on ("" stops).
void set_trace(const std::string& path);

}  // namespace pc::headless
