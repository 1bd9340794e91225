// Files and directories of the stand-in PC: names ignore case, as the
// platform of the time did; a replaced file is either the new one or the old.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own.
fs::path FreshFolder(const char* name) {
  const fs::path dir = fs::path(::testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Files, FindFileIgnoresCaseAndTakesOnlyFiles) {
  const fs::path dir = FreshFolder("files_test");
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

TEST(Directories, ListingGivesEveryEntryWithItsKind) {
  const fs::path dir = FreshFolder("listing_test");
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "a.fli") << "x";
  std::ofstream(dir / ".hidden") << "x";
  fs::create_symlink("/dev/null", dir / "device");
  std::vector<std::pair<std::string, pc::EntryKind>> got;
  for (const pc::DirEntry& e : pc::list_directory(dir.string()))
    got.emplace_back(e.name, e.kind);
  std::sort(got.begin(), got.end());
  const std::vector<std::pair<std::string, pc::EntryKind>> expected = {
      {".hidden", pc::EntryKind::file},
      {"a.fli", pc::EntryKind::file},
      {"device", pc::EntryKind::other},
      {"sub", pc::EntryKind::directory}};
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(pc::list_directory((dir / "missing").string()).empty());
  fs::remove_all(dir);
}

TEST(Directories, ChangingDirectoryMovesTheCurrentOneOrNothing) {
  const fs::path dir = FreshFolder("chdir_test");
  fs::create_directories(dir / "sub");
  const std::string start = pc::current_directory();
  ASSERT_EQ(start, fs::current_path().string());
  EXPECT_FALSE(pc::change_directory((dir / "missing").string()));
  EXPECT_FALSE(pc::change_directory(""));
  EXPECT_EQ(pc::current_directory(), start);
  ASSERT_TRUE(pc::change_directory((dir / "sub").string()));
  EXPECT_EQ(pc::current_directory(), fs::canonical(dir / "sub").string());
  ASSERT_TRUE(pc::change_directory(start));
  fs::remove_all(dir);
}

TEST(Files, LengthCopyRenameAndRemove) {
  const fs::path dir = FreshFolder("length_test");
  const std::string file = (dir / "f.bin").string();
  std::ofstream(file) << "0123456789";
  const int fd = ::open(file.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(pc::set_file_length(fd, 4));
  EXPECT_FALSE(pc::set_file_length(fd, -1));
  EXPECT_FALSE(pc::set_file_length(-1, 0));
  ::close(fd);
  EXPECT_EQ(Contents(file), "0123");

  const std::string copy = (dir / "copy.bin").string();
  std::ofstream(copy) << "a longer text than the copy";
  ASSERT_TRUE(pc::copy_file(file, copy));
  EXPECT_EQ(Contents(copy), "0123");
  EXPECT_FALSE(pc::copy_file((dir / "missing").string(), copy + "2"));

  const std::string moved = (dir / "moved.bin").string();
  ASSERT_TRUE(pc::rename_file(copy, moved));
  EXPECT_FALSE(pc::file_exists(copy));
  EXPECT_EQ(Contents(moved), "0123");
  EXPECT_TRUE(pc::remove_file(moved));
  EXPECT_FALSE(pc::remove_file(moved));
  EXPECT_FALSE(pc::file_exists(moved));
  fs::remove_all(dir);
}

TEST(Files, ReplacingIsAllOrNothingAndKeepsPermissions) {
  const fs::path dir = FreshFolder("replace_test");
  const std::string source = (dir / "source").string();
  const std::string target = (dir / "target").string();
  std::ofstream(source) << "new contents";
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(pc::replace_file(source, target));
  EXPECT_EQ(Contents(target), "new contents");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A source that cannot be read leaves the target and no temporary.
  EXPECT_FALSE(pc::replace_file((dir / "missing").string(), target));
  EXPECT_EQ(Contents(target), "new contents");
  std::vector<std::string> names;
  for (const pc::DirEntry& e : pc::list_directory(dir.string()))
    names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"source", "target"}));

  // A new file beside a relative name in the current directory.
  const std::string start = pc::current_directory();
  ASSERT_TRUE(pc::change_directory(dir.string()));
  EXPECT_TRUE(pc::replace_file("source", "fresh"));
  EXPECT_EQ(Contents("fresh"), "new contents");
  ASSERT_TRUE(pc::change_directory(start));
  fs::remove_all(dir);
}

TEST(Files, SavingBytesReplacesTheTargetWholeOrNotAtAll) {
  const fs::path dir = FreshFolder("save_test");
  const std::string target = (dir / "target").string();
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0600);
  const std::vector<uint8_t> bytes = {'n', 'e', 'w', 0, 255};
  ASSERT_TRUE(pc::save_file(target, bytes));
  EXPECT_EQ(Contents(target), std::string("new\0\xff", 5));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // A folder that does not exist: nothing is written anywhere.
  EXPECT_FALSE(pc::save_file((dir / "none" / "target").string(), bytes));
  EXPECT_EQ(pc::list_directory(dir.string()).size(), 1u);
  fs::remove_all(dir);
}

}  // namespace
