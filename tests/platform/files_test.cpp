// Files and directories of the stand-in PC: names ignore case, as the
// platform of the time did; a replaced file is either the new one or the old.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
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

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const pc::DirEntry& e : pc::list_directory(dir.string()))
    names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, SavingRefusesAReadOnlyTargetAndWritesThroughALink) {
  const fs::path dir = FreshFolder("save_refuse_test");
  const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
  // Read-only: refused, whoever runs the test (mode bits count for root).
  const std::string ro = (dir / "ro").string();
  std::ofstream(ro) << "old";
  ::chmod(ro.c_str(), 0444);
  EXPECT_TRUE(pc::read_only_file(ro));
  EXPECT_FALSE(pc::save_file(ro, bytes));
  EXPECT_FALSE(pc::replace_file(ro, ro));
  EXPECT_EQ(Contents(ro), "old");
  EXPECT_FALSE(pc::read_only_file((dir / "missing").string()));

  // Links, relative and absolute, and one that names no file yet: the link
  // stays, the file it names takes the bytes.
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "a") << "old";
  fs::create_symlink("real/a", dir / "relative");
  fs::create_symlink(dir / "real" / "b", dir / "dangling");
  fs::create_symlink("relative", dir / "chain");
  for (const char* link : {"relative", "dangling", "chain"}) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(pc::save_file((dir / link).string(), bytes));
    EXPECT_TRUE(fs::is_symlink(dir / link));
    EXPECT_EQ(Contents(dir / link), "new");
  }
  EXPECT_EQ(Contents(dir / "real" / "a"), "new");
  EXPECT_EQ(Contents(dir / "real" / "b"), "new");
  // A link to a read-only file is refused like the file.
  fs::create_symlink(ro, dir / "to_ro");
  EXPECT_FALSE(pc::save_file((dir / "to_ro").string(), bytes));
  EXPECT_EQ(Contents(ro), "old");
  // Nothing but the files themselves is left.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"chain", "dangling", "real",
                                                  "relative", "ro", "to_ro"}));
  fs::remove_all(dir);
}

// In a folder everyone shares (sticky, anyone may write), another user's
// link is not followed, as the system itself would not: it could aim a
// save at any file of ours. Our own link there is followed.
TEST(Files, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link another owner";
  const fs::path dir = FreshFolder("shared_link_test");
  fs::create_directories(dir / "shared");
  ::chmod((dir / "shared").c_str(), 01777);
  std::ofstream(dir / "mine") << "old";
  const std::vector<uint8_t> bytes{'n', 'e', 'w'};
  fs::create_symlink(dir / "mine", dir / "shared" / "theirs");
  ASSERT_EQ(::lchown((dir / "shared" / "theirs").c_str(), 4321, 4321), 0);
  fs::create_symlink(dir / "mine", dir / "shared" / "ours");

  // Root may replace another's entry in a sticky folder: the link itself
  // becomes the file, and what it named stays as it was.
  EXPECT_TRUE(pc::save_file((dir / "shared" / "theirs").string(), bytes));
  EXPECT_EQ(Contents(dir / "mine"), "old");
  EXPECT_FALSE(fs::is_symlink(dir / "shared" / "theirs"));
  EXPECT_EQ(Contents(dir / "shared" / "theirs"), "new");
  const std::string made =
      pc::make_temporary_beside((dir / "shared" / "ours").string());
  EXPECT_EQ(fs::path(made).parent_path(), dir);
  fs::remove(made);

  ASSERT_TRUE(pc::save_file((dir / "shared" / "ours").string(), bytes));
  EXPECT_TRUE(fs::is_symlink(dir / "shared" / "ours"));
  EXPECT_EQ(Contents(dir / "mine"), "new");
  fs::remove_all(dir);
}

TEST(Files, AnOutputBeingWrittenGoesWithTheSignalThatEndsTheProgram) {
  const fs::path dir = FreshFolder("ended_test");
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string made = pc::make_temporary_beside((dir / "out.gif").string());
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(fs::path(made).parent_path(), dir);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      pc::remove_if_ended(made);
      std::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_FALSE(fs::exists(made));
  }
  fs::remove_all(dir);
}

TEST(Files, OnlyTemporariesAJournalNamesGoAndNotWhileBeingWritten) {
  const fs::path dir = FreshFolder("stale_test");
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  for (const char* name : {".celwright-AAAAAA", ".celwright-BBBBBB",
                           ".celwright-backup", "keep.fli"})
    std::ofstream(dir / name) << "x";
  std::ofstream(elsewhere / ".celwright-CCCCCC") << "x";
  // A link named like a temporary is no temporary.
  fs::create_symlink(dir / "keep.fli", dir / ".celwright-DDDDDD");
  // Being written: its lock is held.
  const int held = ::open((dir / ".celwright-BBBBBB").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const std::string journal = (dir / "saving").string();
  for (const fs::path& noted :
       {elsewhere / ".celwright-CCCCCC", dir / ".celwright-BBBBBB",
        dir / ".celwright-DDDDDD", dir / "keep.fli"}) {
    std::ofstream(journal) << noted.string();
    pc::remove_journaled_temporary(journal);
    EXPECT_FALSE(fs::exists(journal));
  }
  ::close(held);
  // The one noted and free went; what no journal named, one being written,
  // a link and a user's file stayed.
  EXPECT_TRUE(Names(elsewhere).empty());
  EXPECT_EQ(Names(dir), (std::vector<std::string>{
                            ".celwright-AAAAAA", ".celwright-BBBBBB",
                            ".celwright-DDDDDD", ".celwright-backup",
                            "elsewhere", "keep.fli"}));

  // A save notes its temporary only while it writes.
  pc::set_save_journal(journal);
  ASSERT_TRUE(pc::save_file((dir / "saved").string(), std::vector<uint8_t>{1}));
  EXPECT_FALSE(fs::exists(journal));
  pc::set_save_journal("");
  fs::remove_all(dir);
}

TEST(Folders, UserFoldersTakeOnlyAbsolutePathsAndFallBackToHome) {
  struct Case {
    const char* state;  // null: unset
    const char* home;   // null: unset
    std::string expected;  // empty: the password database's home
  };
  const Case cases[] = {
      {"/var/s", "/home/u", "/var/s"},
      {"relative/s", "/home/u", "/home/u/.local/state"},
      {nullptr, "/home/u/", "/home/u/.local/state"},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
  };
  const char* old_state = std::getenv("XDG_STATE_HOME");
  const char* old_home = std::getenv("HOME");
  const std::string saved_state = old_state ? old_state : "";
  const std::string saved_home = old_home ? old_home : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state ? c.state : "(unset)");
    if (c.state) ::setenv("XDG_STATE_HOME", c.state, 1); else ::unsetenv("XDG_STATE_HOME");
    if (c.home) ::setenv("HOME", c.home, 1); else ::unsetenv("HOME");
    const std::string got = pc::user_state_folder();
    if (c.expected.empty()) {
      EXPECT_TRUE(got.ends_with("/.local/state")) << got;
      EXPECT_NE(got, "/.local/state");
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
  if (old_state) ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
  if (old_home) ::setenv("HOME", saved_home.c_str(), 1); else ::unsetenv("HOME");
}

TEST(Folders, APrivateFolderIsADirectoryOfTheUsersOwnAndNoLink) {
  const fs::path dir = FreshFolder("private_test");
  EXPECT_TRUE(pc::make_private_folder((dir / "a" / "b").string()));
  EXPECT_EQ(fs::status(dir / "a" / "b").permissions(), fs::perms::owner_all);
  fs::create_directory(dir / "open");
  fs::permissions(dir / "open", fs::perms::all);
  EXPECT_FALSE(pc::make_private_folder((dir / "open").string()));
  fs::create_directory_symlink(dir / "a", dir / "link");
  EXPECT_FALSE(pc::make_private_folder((dir / "link").string()));
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(pc::make_private_folder((dir / "file").string()));
  fs::remove_all(dir);
}

// Run directories are told apart by their locks: one whose process ended is
// claimed, one whose process runs is not.
TEST(Folders, RunDirectoriesOfEndedProcessesAreClaimed) {
  const fs::path dir = FreshFolder("run_test");
  ASSERT_TRUE(pc::make_private_folder(dir.string()));
  const std::string mine = pc::make_run_directory(dir.string(), "run-");
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(fs::path(mine).filename().string().size(), 10u);
  // A process that made one and ended; one that made one and runs on.
  auto child = [&](bool stay) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string made = pc::make_run_directory(dir.string(), "run-");
      std::ofstream(made + "/anim.taf") << "frames";
      if (::write(ready[1], "x", 1) != 1) _exit(1);
      if (stay) ::pause();
      _exit(0);
    }
    char byte;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
  };
  const pid_t ended = child(false);
  ::waitpid(ended, nullptr, 0);
  const pid_t running = child(true);
  const std::vector<std::string> claimed =
      pc::claim_ended_run_directories(dir.string(), "run-");
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_NE(claimed[0], mine);
  EXPECT_EQ(Contents(claimed[0] + "/anim.taf"), "frames");
  // Released, it is there for a later claim (the runner has ended too).
  pc::release_run_directory(claimed[0]);
  EXPECT_EQ(pc::claim_ended_run_directories(dir.string(), "run-").size(), 2u);
  // Removing one takes its files, a link but not what it names.
  std::ofstream(dir / "outside") << "x";
  fs::create_symlink(dir / "outside", fs::path(claimed[0]) / "link");
  EXPECT_TRUE(pc::remove_run_directory(claimed[0]));
  EXPECT_FALSE(fs::exists(claimed[0]));
  EXPECT_EQ(Contents(dir / "outside"), "x");
  EXPECT_TRUE(pc::remove_run_directory(mine));
  fs::remove_all(dir);
}

TEST(Files, ANewFileIsNeverOneThatWasThere) {
  const fs::path dir = FreshFolder("new_file_test");
  std::ofstream(dir / "victim") << "precious";
  fs::create_symlink(dir / "victim", dir / "link");
  EXPECT_EQ(pc::create_new_file((dir / "link").string()), nullptr);
  EXPECT_EQ(pc::create_new_file((dir / "victim").string()), nullptr);
  EXPECT_EQ(Contents(dir / "victim"), "precious");
  std::FILE* made = pc::create_new_file((dir / "new").string());
  ASSERT_NE(made, nullptr);
  std::fputs("abc", made);
  std::fclose(made);
  EXPECT_EQ(Contents(dir / "new"), "abc");
  // The editor's alone.
  EXPECT_EQ(fs::status(dir / "new").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  fs::remove_all(dir);
}

}  // namespace
