#pragma once
// celwright run whole on the headless machine from a test: input-script
// pieces for its panels, and what its screenshots should show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "flic/flic.h"
#include "platform/machine.h"
#include "tests/support/flic_builder.h"
#include "tests/support/screen_checks.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"

namespace editortest {

// Runs the editor in `dir` on `script`, which must end it (status 0).
// With `left_running` the editor is stopped instead, still running, right
// after the script's last line (a screenshot "stop.png" added here), so
// that its work files stay behind as they were. A `file_size_limit` makes
// every write that would grow a file past it fail as on a full disk.
inline ::testing::AssertionResult RunEditor(const std::string& dir,
                                            const std::string& script,
                                            bool left_running = false,
                                            uint64_t file_size_limit = 0) {
  celtest::WriteText(dir + "/script.txt",
                     left_running ? script + "screenshot stop.png\n" : script);
  celtest::RunOptions options =
      celtest::HeadlessRun(CELWRIGHT_PATH, dir, dir + "/script.txt");
  options.timeout_seconds = 60;
  if (left_running) options.stop_when_exists = dir + "/stop.png";
  options.file_size_limit = file_size_limit;
  options.ignore_file_size_signal = file_size_limit != 0;
  const celtest::RunResult result = celtest::RunProgram(options);
  const bool ok = left_running ? result.stopped : result.exit_status == 0;
  if (!ok) return ::testing::AssertionFailure() << celtest::Describe(result);
  return ::testing::AssertionSuccess();
}

// A left click at screen pixel (x, y), and a moment for it to act.
inline std::string Click(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) +
         "\nclick left\nwait 3\n";
}

// The pointer moved to screen pixel (x, y), and a moment for it to arrive.
inline std::string MovePointer(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1\n";
}

// The start-up message answered.
inline const std::string kStarted = "wait 5\nkey Enter\nwait 5\n";

// Main panel (F1) buttons, and the FLIC panel's name field and LOAD.
inline std::string MainPanelButton(int y) { return "key F1\nwait 3\n" + Click(286, y); }
constexpr int kEditButtonY = 22, kFrameButtonY = 48, kFlicButtonY = 100;

// Loads "<name>.fli" from the editor's directory with the FLIC panel, on
// an editor whose flic is still empty (no question), and closes the
// panels.
inline std::string LoadFlic(const std::string& name) {
  std::string s = MainPanelButton(kFlicButtonY) + Click(280, 117);
  for (int i = 0; i < 8; ++i) s += "key Backspace\nwait 1\n";
  return s + "type " + name + "\nwait 2\nkey Enter\nwait 2\n" + Click(252, 144) +
         "wait 5\nkey Escape\nwait 3\nkey Escape\nwait 3\n";
}

// A flic of one picture in `dir`, and that picture.
inline celtest::Picture WritePictureFlic(const std::string& dir,
                                         const std::string& name, int seed) {
  celtest::Picture picture = celtest::PatternPicture(seed);
  celtest::WriteFile(dir + "/" + name + ".fli",
                     celtest::FlicOfPictures({picture}, 5));
  return picture;
}

inline celtest::PngImage Shot(const std::string& dir, const std::string& name) {
  celtest::PngImage image;
  EXPECT_TRUE(celtest::ReadPng(dir + "/" + name, image)) << name;
  return image;
}

// What a screenshot of these 64000 pixels through `palette` shows.
inline std::vector<uint8_t> ShownPicture(const std::vector<uint8_t>& pixels,
                                         const std::vector<uint8_t>& palette) {
  return celtest::ShownRgb(pixels.data(), palette.data(), pc::kScreenBytes);
}

using celtest::ShowsMessage;

}  // namespace editortest
