// The user's work is never lost or exposed, told through the real editor:
// two editors in one directory, links named like work files, a full disk,
// signals, saves cut short, read-only and linked targets, a directory too
// deep to name, odd names in BROWSE, and the window closed over open
// panels. After each, every flic involved is decoded: it holds every frame
// shot before, each as its screenshot showed it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flic/flic.h"
#include "tests/support/flic_builder.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/screen_checks.h"
#include "tests/story/user_script.h"

namespace {

namespace fs = std::filesystem;
using celtest::Bytes;
using celtest::PngImage;

using celtest::kBrowseX;
using celtest::kBrowseY;
using celtest::kFlicBrowse;
using celtest::kFlicLoad;
using celtest::kFlicSave;
using celtest::kMessageCancel;
using celtest::Script;

// The message panel's place.
constexpr int kMsgX = celtest::kMessageX, kMsgY = celtest::kMessageY,
              kMsgWidth = celtest::kMessageWidth, kMsgHeight = celtest::kMessageHeight;
using celtest::ShowsMessage;

// Each frame of a flic decoded, as the display shows it (8-bit RGB), the
// ring frame included; and the header.
struct Decoded {
  FlicHeader header{};
  std::vector<Bytes> pictures;
};

Decoded Decode(const Bytes& flic) {
  Decoded d;
  if (flic.size() < sizeof d.header) return d;
  std::memcpy(&d.header, flic.data(), sizeof d.header);
  d.pictures = celtest::DecodedRgbPictures(flic);
  return d;
}

// The flic at `path` counts exactly the frames shot as `shots` (their
// screenshots), and decodes into them in order.
::testing::AssertionResult HoldsShots(const std::string& path,
                                      const std::vector<std::string>& shots) {
  if (!fs::is_regular_file(path))
    return ::testing::AssertionFailure() << path << " is missing";
  const Decoded d = Decode(celtest::ReadFile(path));
  if (d.header.magic != kFlicMagic)
    return ::testing::AssertionFailure() << path << " is no flic";
  if (d.header.frame_count != shots.size())
    return ::testing::AssertionFailure()
           << path << " counts " << d.header.frame_count << " frames, not "
           << shots.size();
  if (d.pictures.size() < shots.size())
    return ::testing::AssertionFailure()
           << path << " holds only " << d.pictures.size() << " frames";
  for (size_t i = 0; i < shots.size(); ++i) {
    PngImage shot;
    if (!celtest::ReadPng(shots[i], shot))
      return ::testing::AssertionFailure() << "no screenshot " << shots[i];
    if (shot.rgb != d.pictures[i])
      return ::testing::AssertionFailure()
             << "frame " << i + 1 << " of " << path << " is not " << shots[i];
  }
  return ::testing::AssertionSuccess();
}

// Row r of the browse list shows `text` (not highlighted).
::testing::AssertionResult RowShows(const PngImage& image, int row,
                                    const std::string& text) {
  return celtest::ShowsText(image, kBrowseX + 5, kBrowseY + 15 + 10 * row, text);
}

// Outside the message panel the two pictures are the same.
bool SameAroundMessage(const PngImage& a, const PngImage& b) {
  if (a.width != 320 || b.width != 320) return false;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool in_panel = x >= kMsgX && x < kMsgX + kMsgWidth && y >= kMsgY &&
                            y < kMsgY + kMsgHeight;
      if (!in_panel && a.At(x, y) != b.At(x, y)) return false;
    }
  return true;
}

// A picture of a flic made by FlicOfPictures, through the palette of its
// first picture, which the flic's frame 1 sets.
Bytes Shown(const celtest::Picture& picture, const celtest::Picture& first) {
  return celtest::ShownRgb(picture.pixels.data(), first.palette.data(), 64000);
}

FlicHeader HeaderOf(const std::string& path) {
  FlicHeader header{};
  const Bytes file = celtest::ReadFile(path);
  if (file.size() >= sizeof header) std::memcpy(&header, file.data(), sizeof header);
  return header;
}

class Safety : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return dir_.File(name); }

  celtest::RunOptions Options(const Script& script, const std::string& folder = "") {
    const std::string where = folder.empty() ? dir_.path : folder;
    const std::string script_file =
        where + "/script" + std::to_string(++runs_) + ".txt";
    celtest::WriteText(script_file, script.text());
    celtest::RunOptions options =
        celtest::HeadlessRun(CELWRIGHT_PATH, where, script_file);
    options.timeout_seconds = 120;
    return options;
  }
  celtest::RunResult Run(const Script& script, const std::string& folder = "") {
    return celtest::RunProgram(Options(script, folder));
  }

  std::vector<std::string> Shots(const std::string& prefix, int count,
                                 const std::string& folder = "") const {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k)
      names.push_back((folder.empty() ? dir_.path : folder) + "/" + prefix +
                      std::to_string(k) + ".png");
    return names;
  }

  PngImage Png(const std::string& name) const {
    PngImage image;
    EXPECT_TRUE(celtest::ReadPng(File(name), image)) << name;
    return image;
  }

  // The start that finds the animation left behind: recovered (OK), then
  // saved as R.fli.
  void RecoverAndSave(int frames, const std::string& folder = "") {
    Script again;
    again.Welcome().Shot("recover.png").Key("Enter").Save("R").Key("F9");
    const auto result = Run(again, folder);
    ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
    const std::string where = folder.empty() ? dir_.path : folder;
    PngImage shown;
    ASSERT_TRUE(celtest::ReadPng(where + "/recover.png", shown));
    EXPECT_TRUE(ShowsMessage(shown, "RECOVER ANIMATION",
                             "OF " + std::to_string(frames) + " FRAMES ?"));
    EXPECT_EQ(celtest::WorkDirectories(where), std::vector<std::string>{});
  }

  celtest::TempDir dir_;
  int runs_ = 0;
};

// 1. Each editor's work files are its own: a second editor in the same
// directory neither empties them at its start nor removes them at its end.
TEST_F(Safety, TwoEditorsInOneDirectoryKeepTheirOwnWork) {
  Script first;
  first.Welcome();
  for (int k = 1; k <= 3; ++k) first.Frame("a" + std::to_string(k), k);
  first.Shot("a_ready.png").Line("wait 1000").Save("A").Key("F9");
  celtest::Background a(Options(first));
  ASSERT_TRUE(a.WaitForFile(File("a_ready.png"), 60));
  // The first editor stands still while the second comes and goes.
  a.Signal(SIGSTOP);
  Script second;
  second.Welcome().Frame("b1", 7).Save("B").Key("Escape").Key("Enter");
  const auto b = Run(second);
  a.Signal(SIGCONT);
  const auto ended = a.Finish(90);
  ASSERT_EQ(b.exit_status, 0) << celtest::Describe(b);
  ASSERT_EQ(ended.exit_status, 0) << celtest::Describe(ended);
  EXPECT_TRUE(HoldsShots(File("A.fli"), Shots("a", 3)));
  EXPECT_TRUE(HoldsShots(File("B.fli"), Shots("b", 1)));
  EXPECT_EQ(celtest::WorkDirectories(dir_.path), std::vector<std::string>{});
}

// 2. Links named like work files, in the start-up directory, lead nowhere:
// what they point at stays as it was.
TEST_F(Safety, LinksNamedLikeWorkFilesAreLeftAlone) {
  const std::vector<std::string> names = {
      "anim.taf",     "bckgrd.bbb",   "imgfile.001", "objfile.001",
      "hldfile.001",  "scrfile.001",  "chopfile.001", "pathfile.001",
      "listfile.001", "orgobj.001",   "orgobj.002",   "paste.001",
      "f.f",          "cwr.cfg"};
  fs::create_directory(File("victims"));
  for (const std::string& name : names) {
    celtest::WriteText(File("victims/" + name), "precious " + name);
    fs::create_symlink(File("victims/" + name), File(name));
  }
  Script script;
  script.Welcome().Frame("shot1", 1).Frame("shot2", 2).Save("LINKS").Key("F9");
  const auto result = Run(script);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  for (const std::string& name : names) {
    EXPECT_TRUE(fs::is_symlink(File(name))) << name;
    const Bytes kept = celtest::ReadFile(File("victims/" + name));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "precious " + name) << name;
  }
  EXPECT_TRUE(HoldsShots(File("LINKS.fli"), Shots("shot", 2)));
}

// 3. A full disk ends the editor and says where the frames are; the next
// start offers them, and nothing shot is lost.
TEST_F(Safety, AFullDiskKeepsTheFramesForTheNextStart) {
  Script script;
  script.Welcome();
  constexpr int kTries = 40;
  for (int k = 1; k <= kTries; ++k) script.Frame("shot" + std::to_string(k), k);
  script.Key("F9");
  celtest::RunOptions options = Options(script);
  // The flic fills up after some frames. Work files that do not fit are
  // refused quietly on the way (the picture files of start-up and of the
  // scratch frame, which a shot does not need).
  options.file_size_limit = 16000;
  options.ignore_file_size_signal = true;
  const auto full = celtest::RunProgram(options);
  ASSERT_EQ(full.exit_status, 1) << celtest::Describe(full);
  // The shot that failed was the last one screenshot: the frames before it
  // are stored.
  int taken = 0;
  while (fs::exists(File("shot" + std::to_string(taken + 1) + ".png"))) ++taken;
  ASSERT_GE(taken, 2);
  ASSERT_LT(taken, kTries);
  const int frames = taken - 1;
  const auto work = celtest::WorkDirectories(dir_.path);
  ASSERT_EQ(work.size(), 1u);
  EXPECT_EQ(full.out, "ERROR - did not terminate correctly\nFrames kept in " +
                          work[0] + "/anim.taf - offered at the next start\n");
  EXPECT_EQ(HeaderOf(work[0] + "/anim.taf").frame_count, frames);

  RecoverAndSave(frames);
  EXPECT_TRUE(HoldsShots(File("R.fli"), Shots("shot", frames)));
}

// 4. SIGTERM and SIGHUP (on the canvas, and with panels up) end the editor
// in order: the working flic stays, alone, its header up to date; the next
// start offers it.
TEST_F(Safety, SignalsEndTheEditorInOrderAndItsFramesComeBack) {
  struct Case {
    const char* name;
    int signal;
    bool panels;
  };
  for (const Case& c : {Case{"term", SIGTERM, false}, Case{"hup", SIGHUP, true}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = File(c.name);
    fs::create_directory(folder);
    Script script;
    script.Welcome();
    for (int k = 1; k <= 3; ++k) script.Frame("shot" + std::to_string(k), k);
    if (c.panels) script.FlicPanel().Click(kFlicBrowse);
    script.Shot("ready.png").Line("wait 100000");
    celtest::Background editor(Options(script, folder));
    ASSERT_TRUE(editor.WaitForFile(folder + "/ready.png", 60));
    editor.Signal(c.signal);
    const auto ended = editor.Finish(60);
    EXPECT_EQ(ended.signal, c.signal) << celtest::Describe(ended);
    EXPECT_NE(ended.err.find("ended by signal"), std::string::npos) << ended.err;
    const auto work = celtest::WorkDirectories(folder);
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(celtest::FilesIn(work[0]), std::vector<std::string>{"anim.taf"});
    EXPECT_EQ(HeaderOf(work[0] + "/anim.taf").frame_count, 3);

    RecoverAndSave(3, folder);
    EXPECT_TRUE(HoldsShots(folder + "/R.fli", Shots("shot", 3, folder)));
  }
}

// 4. Under a file-size limit a LOAD too big to copy fails as LOAD fails,
// with its message; the editor goes on, the animation as it was.
TEST_F(Safety, ALoadPastTheFileSizeLimitFailsWithItsMessage) {
  std::vector<celtest::Picture> pictures;
  for (int seed = 1; seed <= 4; ++seed)
    pictures.push_back(celtest::PatternPicture(seed));
  celtest::WriteFile(File("BIG.fli"), celtest::FlicOfPictures(pictures, 5));
  Script script;
  script.Welcome().Frame("shot1", 1).FlicPanel().Name("BIG").Click(kFlicLoad);
  script.Key("Enter")  // discard the animation: yes
      .Settle()
      .Shot("error.png")
      .Key("Enter")
      .Key("Escape")
      .Key("Escape")
      .Save("KEEP")
      .Key("F9");
  celtest::RunOptions options = Options(script);
  options.file_size_limit = 100000;
  const auto result = celtest::RunProgram(options);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_TRUE(ShowsMessage(Png("error.png"), "ERROR ACCESSING", "BIG.fli"));
  EXPECT_TRUE(HoldsShots(File("KEEP.fli"), Shots("shot", 1)));
  EXPECT_EQ(celtest::WorkDirectories(dir_.path), std::vector<std::string>{});
}

// 5. A SAVE cut short (the file-size limit lowered while the editor runs)
// leaves no temporary; the next SAVE writes the whole flic.
TEST_F(Safety, ASaveCutShortLeavesNoTemporaryAndTheNextSaves) {
  // A large flic (with its ring frame) loaded, and the empty scratch frame
  // on the canvas: the screenshots stay far below the limit, the flic not.
  const std::vector<celtest::Picture> pictures = {celtest::PatternPicture(3),
                                                  celtest::PatternPicture(4)};
  const Bytes big = celtest::FlicOfPictures(pictures, 5);
  celtest::WriteFile(File("BIG.fli"), big);
  Script script;
  script.Welcome().FlicPanel().Name("BIG").Click(kFlicLoad);
  script.Key("Escape").Key("Escape").Key("Left").Shot("ready.png").Line("wait 500");
  script.FlicPanel().Name("CUT").Click(kFlicSave).Key("Enter").Shot("error.png");
  script.Key("Enter").Line("wait 500").Click(kFlicSave).Key("Enter");
  script.Key("Escape").Key("Escape").Key("F9");
  celtest::Background editor(Options(script));
  ASSERT_TRUE(editor.WaitForFile(File("ready.png"), 60));
  const rlimit low{40000, RLIM_INFINITY};  // the soft limit only: it goes back up
  ASSERT_EQ(::prlimit(editor.pid(), RLIMIT_FSIZE, &low, nullptr), 0);
  ASSERT_TRUE(editor.WaitForFile(File("error.png"), 60));
  const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
  const int raised = ::prlimit(editor.pid(), RLIMIT_FSIZE, &none, nullptr);
  const auto ended = editor.Finish(60);
  ASSERT_EQ(raised, 0) << celtest::Describe(ended);
  ASSERT_EQ(ended.exit_status, 0) << celtest::Describe(ended);
  EXPECT_TRUE(ShowsMessage(Png("error.png"), "ERROR SAVING", "CUT.fli"));
  for (const auto& entry : fs::directory_iterator(dir_.path))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".celwright-"))
        << entry.path();
  // The saved flic is the loaded one, frame for frame.
  const Decoded saved = Decode(celtest::ReadFile(File("CUT.fli")));
  ASSERT_EQ(saved.header.frame_count, 2);
  ASSERT_GE(saved.pictures.size(), 2u);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(saved.pictures[i], Shown(pictures[i], pictures[0]))
        << "frame " << i + 1;
}

// 5. What a killed save left goes at the next start: the temporary that the
// journal in the killed editor's work directory names, wherever it is.
// Files that only look like temporaries are the user's and stay.
TEST_F(Safety, TemporariesOfKilledSavesGoAtTheNextStartAndNothingElse) {
  celtest::WriteText(File(".celwright-AAAAAA"), "half a flic");
  celtest::WriteText(File(".celwright-BBBBBB"), "being written");
  celtest::WriteText(File("keep.fli"), "the user's");
  fs::create_directory(File("elsewhere"));
  celtest::WriteText(File("elsewhere/.celwright-CCCCCC"), "half a flic");
  const std::string ended_work = File(".state/celwright/run-ENDED1");
  fs::create_directories(ended_work);
  fs::permissions(File(".state/celwright"), fs::perms::owner_all);
  fs::permissions(ended_work, fs::perms::owner_all);
  celtest::WriteText(ended_work + "/lock", "");
  celtest::WriteText(ended_work + "/saving", File("elsewhere/.celwright-CCCCCC"));
  // A save in progress holds its temporary's lock.
  const int held = ::open(File(".celwright-BBBBBB").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  Script script;
  script.Welcome().Key("F9");
  const auto result = Run(script);
  ::close(held);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  // The killed save's temporary, which its journal names, goes; files that
  // only look like one (no journal names them) stay, as does the user's.
  EXPECT_FALSE(fs::exists(File("elsewhere/.celwright-CCCCCC")));
  EXPECT_TRUE(fs::exists(File(".celwright-AAAAAA")));
  EXPECT_TRUE(fs::exists(File(".celwright-BBBBBB")));
  EXPECT_TRUE(fs::exists(File("keep.fli")));
  // The ended editor had shot nothing: its directory went too.
  EXPECT_EQ(celtest::WorkDirectories(dir_.path), std::vector<std::string>{});
}

// 5. A read-only file is not replaced: the editor says so. A link is
// written through: it stays a link, and the file it names takes the flic.
TEST_F(Safety, AReadOnlyTargetIsRefusedAndALinkedOneWrittenThrough) {
  celtest::WriteText(File("RO.fli"), "read only");
  fs::permissions(File("RO.fli"), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(File("real"));
  celtest::WriteText(File("real/target.fli"), "old");
  fs::create_symlink("real/target.fli", File("LINK.fli"));
  Script script;
  script.Welcome().Frame("shot1", 1).Frame("shot2", 2);
  script.FlicPanel().Name("RO").Click(kFlicSave).Shot("ro.png").Key("Enter");
  script.Name("LINK").Click(kFlicSave).Key("Enter").Key("Escape").Key("Escape");
  script.Key("F9");
  const auto result = Run(script);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_TRUE(ShowsMessage(Png("ro.png"), "RO.fli", "IS READ ONLY"));
  const Bytes kept = celtest::ReadFile(File("RO.fli"));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "read only");
  EXPECT_TRUE(fs::is_symlink(File("LINK.fli")));
  EXPECT_TRUE(HoldsShots(File("real/target.fli"), Shots("shot", 2)));
}

// 6. A directory too deep for its files to be named is not entered: the
// editor says so, the browse position stays where it was, and LOAD takes
// the file there, not one of the same name in the start-up directory.
TEST_F(Safety, ADirectoryTooDeepIsRefusedAndTheBrowsePositionKept) {
  const std::string level(200, 'd');
  // Levels while a file's full path still fits the system's limit.
  const size_t start = dir_.path.size();
  int enterable = 0;
  while (start + (enterable + 1) * (level.size() + 1) + 1 + 255 <= 4095) ++enterable;
  ASSERT_GE(enterable, 2);
  // Made step by step from inside: the whole path is too long to name.
  int fd = ::open(dir_.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::vector<celtest::Picture> here = {celtest::PatternPicture(11)};
  std::vector<celtest::Picture> deep = {celtest::PatternPicture(22)};
  celtest::WriteFile(File("SAME.fli"), celtest::FlicOfPictures(here, 5));
  const Bytes deep_flic = celtest::FlicOfPictures(deep, 5);
  for (int k = 1; k <= enterable + 1; ++k) {
    ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
    const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
    if (k == enterable) {
      const int file = ::openat(fd, "SAME.fli", O_WRONLY | O_CREAT, 0644);
      ASSERT_EQ(::write(file, deep_flic.data(), deep_flic.size()),
                static_cast<ssize_t>(deep_flic.size()));
      ::close(file);
    }
  }
  ::close(fd);
  Script script;
  script.Welcome().FlicPanel().Click(kFlicBrowse);
  // Down the levels: ".." first, the one directory second.
  for (int k = 1; k <= enterable + 1; ++k) script.Pick(1);
  script.Settle().Shot("too_deep.png").Key("Enter");
  // Still at the last level entered: its SAME.fli, chosen and loaded.
  script.Pick(2).Click(kFlicLoad).Key("Escape").Key("Escape").Shot("loaded.png");
  script.Key("F9");
  const auto result = Run(script);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  EXPECT_TRUE(ShowsMessage(Png("too_deep.png"), "DIRECTORY PATH", "TOO LONG"));
  const PngImage loaded = Png("loaded.png");
  EXPECT_EQ(loaded.rgb, Shown(deep[0], deep[0]));
  // The fixture's folder goes with a walk that names no long path.
  fd = ::open(dir_.path.c_str(), O_RDONLY | O_DIRECTORY);
  std::vector<int> fds = {fd};
  for (int k = 1; k <= enterable + 1; ++k)
    fds.push_back(::openat(fds.back(), level.c_str(), O_RDONLY | O_DIRECTORY));
  ::unlinkat(fds[enterable], "SAME.fli", 0);
  for (int k = enterable + 1; k >= 1; --k) {
    ::close(fds[k]);
    ::unlinkat(fds[k - 1], level.c_str(), AT_REMOVEDIR);
  }
  ::close(fd);
}

// 7. BROWSE lists every name: long ones, spaces, other characters, case
// twins; a long one is shown shortened, and the file loaded is the one
// chosen. SAVE then writes into the browsed directory under a name with a
// space.
TEST_F(Safety, BrowseListsEveryNameAndTheOneChosenIsTheOneLoaded) {
  auto flic = [](int seed) {
    return celtest::FlicOfPictures(
        {celtest::PatternPicture(seed), celtest::PatternPicture(seed + 50)}, 5);
  };
  celtest::WriteFile(File("walk-cycle.fli"), flic(1));
  celtest::WriteFile(File("my anim.fli"), flic(2));
  celtest::WriteFile(File("longname12.fli"), flic(3));
  const std::string inner = File("a_very_long_directory_name");
  fs::create_directory(inner);
  celtest::WriteFile(inner + "/Inner File.FLI", flic(4));
  celtest::WriteFile(inner + "/inner file.fli", flic(5));

  Script script;
  script.Welcome().FlicPanel().Click(kFlicBrowse).Shot("list.png");
  script.Pick(3).Click(kFlicLoad).Key("Escape").Key("Escape").Shot("loaded_my.png");
  script.FlicPanel().Click(kFlicBrowse).Pick(1).Shot("inner_list.png");
  script.Pick(2).Click(kFlicLoad).Key("Enter");
  script.Key("Escape").Key("Escape").Shot("loaded_inner.png");
  script.FlicPanel().Name("saved copy").Click(kFlicSave).Key("Enter");
  script.Key("Escape").Key("Escape").Key("F9");
  const auto result = Run(script);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);

  const PngImage list = Png("list.png");
  EXPECT_TRUE(RowShows(list, 1, "[a_very_long~]"));
  EXPECT_TRUE(RowShows(list, 2, "longname12.fli"));
  EXPECT_TRUE(RowShows(list, 3, "my anim.fli"));
  EXPECT_TRUE(RowShows(list, 4, "walk-cycle.fli"));
  const PngImage inner_list = Png("inner_list.png");
  EXPECT_TRUE(RowShows(inner_list, 1, "Inner File.FLI"));
  EXPECT_TRUE(RowShows(inner_list, 2, "inner file.fli"));

  // Frame k of the flic made from `seed`, as shown.
  auto picture = [](int seed, int k) {
    return Shown(celtest::PatternPicture(seed + 50 * (k - 1)),
                 celtest::PatternPicture(seed));
  };
  EXPECT_EQ(Png("loaded_my.png").rgb, picture(2, 1));
  EXPECT_EQ(Png("loaded_inner.png").rgb, picture(5, 1));
  // Saved where it was browsed, under the name as typed: the frames of the
  // flic loaded.
  const Decoded saved = Decode(celtest::ReadFile(inner + "/saved copy.fli"));
  ASSERT_EQ(saved.header.frame_count, 2);
  ASSERT_GE(saved.pictures.size(), 2u);
  EXPECT_EQ(saved.pictures[0], picture(5, 1));
  EXPECT_EQ(saved.pictures[1], picture(5, 2));
}

// 8. Closing the window over open panels takes them all down and asks the
// exit question once; CANCEL leaves the canvas, and nothing asks again.
TEST_F(Safety, ClosingTheWindowOverPanelsAsksOnceAndTakesThemAllDown) {
  Script script;
  script.Welcome().Frame("shot1", 1).Shot("canvas.png");
  script.FlicPanel().Click(kFlicBrowse).Shot("panels.png");
  script.Line("close").Settle().Shot("question.png").Click(kMessageCancel);
  script.Shot("after.png").Line("wait 40").Shot("later.png").Key("F9");
  const auto result = Run(script);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
  const PngImage canvas = Png("canvas.png");
  ASSERT_NE(Png("panels.png").rgb, canvas.rgb);
  const PngImage question = Png("question.png");
  EXPECT_TRUE(ShowsMessage(question, "FLIC HAS NOT", "BEEN SAVED !"));
  EXPECT_TRUE(SameAroundMessage(question, canvas));
  EXPECT_EQ(Png("after.png").rgb, canvas.rgb);
  EXPECT_EQ(Png("later.png").rgb, canvas.rgb);
}

// 9. run.sh starts the editor in a folder the user sees, wherever HOME
// leaves it, never at the root of the file system.
TEST(RunScript, StartsInTheDocumentsFolderWhateverHomeSays) {
  celtest::TempDir home;
  const std::string script = std::string(CEL_SOURCE_DIR) + "/scripts/run.sh";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset;
    std::string expected;  // empty: the password database's home
  };
  const Case cases[] = {
      {"HOME set", {{"HOME", home.path}}, {"XDG_DOCUMENTS_DIR"},
       home.path + "/Documents/celwright"},
      {"documents folder named", {{"HOME", home.path},
                                  {"XDG_DOCUMENTS_DIR", home.path + "/Docs"}},
       {}, home.path + "/Docs/celwright"},
      {"relative documents folder", {{"HOME", home.path},
                                     {"XDG_DOCUMENTS_DIR", "Docs"}},
       {}, home.path + "/Documents/celwright"},
      {"HOME empty", {{"HOME", ""}}, {"XDG_DOCUMENTS_DIR"}, ""},
      {"HOME unset", {}, {"HOME", "XDG_DOCUMENTS_DIR"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    celtest::RunOptions options;
    options.program = "/bin/bash";
    options.args = {script, "--where"};
    options.env = c.env;
    options.unset_env = c.unset;
    const auto result = celtest::RunProgram(options);
    ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);
    std::string where = result.out;
    if (!where.empty() && where.back() == '\n') where.pop_back();
    if (!c.expected.empty()) {
      EXPECT_EQ(where, c.expected);
    } else {
      EXPECT_TRUE(where.ends_with("/Documents/celwright")) << where;
      EXPECT_NE(where, "/Documents/celwright");
    }
  }
}

}  // namespace
