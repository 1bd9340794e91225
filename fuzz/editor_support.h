#pragma once
// What the fuzz targets that drive the editor's own routines share: the
// editor set up in this process on the headless machine, in a private
// directory, and the input written there as the user's file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/browse/browse.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/panels/fonts.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace fuzzing {

inline bool WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  const bool whole = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && whole;
}

// A script that never runs out: its end would count as a closed window.
inline void EndlessScript() {
  std::string error;
  if (!pc::headless::set_script("wait 8000000\n", error)) std::abort();
}

// The screen, the mouse, the small font and the canvas buffers, with the
// built-in palette, in a new directory under /tmp named from `prefix`
// (which is also the start and the browsing directory). Relative paths
// given to libFuzzer (artifacts, logs of -jobs) land there too: give it
// absolute ones.
inline void EditorInPrivateFolder(const char* prefix) {
  pc::headless::reset();
  EndlessScript();
  std::string folder = std::string("/tmp/") + prefix + "_XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  std::filesystem::current_path(folder);
  defpath = folder;
  sourcepath.clear();
  pc::set_video_mode(pc::kGraphicsMode);
  InitMouse();
  LoadSmallFont(0);
  std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
  SetUpCanvas();
}

}  // namespace fuzzing
