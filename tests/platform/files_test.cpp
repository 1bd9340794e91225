// Finding a named file ignores case, as the platform of the time did.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"

namespace {

TEST(Files, FindFileIgnoresCaseAndTakesOnlyFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "files_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "FOLDER.FLI");
  std::ofstream(dir / "walk.fli") << "x";
  std::ofstream(dir / "Run.fli") << "x";
  std::ofstream(dir / "run.fli") << "x";
  const std::string folder = dir.string();
  struct Case {
    const char* name;
    const char* found;
  };
  const Case cases[] = {
      {"walk.fli", "walk.fli"}, {"WALK.FLI", "walk.fli"},
      {"run.fli", "run.fli"},   {"Run.fli", "Run.fli"},  // the exact spelling first
      {"folder.fli", ""},       {"FOLDER.FLI", ""},      // directories are no files
      {"missing.fli", ""},      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::find_file(folder, c.name), c.found) << c.name;
  EXPECT_EQ(pc::find_file(folder + "/", "Walk.Fli"), "walk.fli");
  EXPECT_TRUE(pc::same_name("Walk.FLI", "wALK.fli"));
  EXPECT_FALSE(pc::same_name("walk.fli", "walk.fl"));
  fs::remove_all(dir);
}

}  // namespace
