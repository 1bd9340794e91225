// The browse panel: the listing, the highlight and its scrolling, walking
// through directories and choosing a file, by mouse and by keys.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/core/program.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/fonts.h"
#include "tests/editor/frames/files_fixture.h"

namespace browsetest {
namespace {

namespace fs = std::filesystem;
using filestest::Bytes;

constexpr int16_t kInk = 211, kPaper = 212;

class Browse : public filestest::FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    saved_text_ = TextColors;
    TextColors = {kInk, kPaper};
    top_ = dir_ / "top";
    fs::create_directory(top_);
    sourcepath = top_.string();
    fileext = "FLI";
  }
  void TearDown() override {
    TextColors = saved_text_;
    FilesFixture::TearDown();
  }

  void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

  // The names of the listing, as the list file holds them ("D:" marks a
  // directory).
  static std::vector<std::string> Listed() {
    std::vector<std::string> names;
    uint8_t count[2] = {};
    std::fseek(ListFile, 0, SEEK_SET);
    if (std::fread(count, 1, 2, ListFile) != 2) return names;
    for (int i = 0; i < (count[0] | count[1] << 8); ++i) {
      ListRecord r;
      if (std::fread(&r, sizeof r, 1, ListFile) != 1) break;
      names.push_back((r.kind == 'D' ? "D:" : "") + std::string(r.name));
    }
    return names;
  }

  // Shows the panel and its list as the browse loop starts it.
  void Open() {
    GoToSourcePath();
    ShowPanel(BrowsePanel);
    ShowStaticPanel(AckPanel);
    ShowStaticPanel(NavPanel);
    MakeFileList();
    ShowFileList();
  }
  void Close() {
    RemovePanel(AckPanel);
    RemovePanel(NavPanel);
    RemovePanel(BrowsePanel);
    GoToDefPath();
  }

  static int RowY(int r) { return BrowsePanel->y + 15 + 10 * r; }

  // Row r shows `text` (highlighted or not) when drawing it there again
  // changes no pixel.
  static bool RowShows(int r, const std::string& text, bool highlighted) {
    const framestest::Bytes before(pc::vram, pc::vram + pc::kScreenBytes);
    ptext(RowY(r), BrowsePanel->x + 5, static_cast<int>(text.size()),
          text.data(), highlighted ? kInk : kPaper,
          highlighted ? kPaper : kInk);
    const bool same = std::equal(before.begin(), before.end(), pc::vram);
    std::copy(before.begin(), before.end(), pc::vram);
    return same;
  }

  // The 11 rows show entries first, first + 1, ... with `lit` highlighted.
  static void ExpectRows(const std::vector<std::string>& entries, int first,
                         int lit) {
    for (int r = 0; r < kListRows && first + r < int(entries.size()); ++r)
      EXPECT_TRUE(RowShows(r, entries[first + r], first + r == lit))
          << "row " << r << " should show " << entries[first + r];
  }

  // Screen points of the list rows and the static panels' buttons.
  static std::vector<std::string> ClickRow(int r, const char* button = "left") {
    return {"move 120 " + std::to_string(20 + 15 + 10 * r + 3),
            std::string("click ") + button};
  }
  static std::vector<std::string> ClickAck(const char* label) {
    const int x = std::string(label) == "OK" ? 96 + 5 + 20 : 96 + 54 + 20;
    return {"move " + std::to_string(x) + " 155", "click left"};
  }

  // Runs the browse panel through the panel handler with this input; a
  // long wait follows, so only the panel's own ways out end it.
  static void RunBrowse(std::initializer_list<std::vector<std::string>> parts) {
    std::string text;
    for (const auto& part : parts)
      for (const auto& line : part) text += "wait 1\n" + line + "\n";
    text += "wait 8000000\n";
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
    GoToSourcePath();
    PanelHandler(BrowsePanel);
  }

  fs::path top_;
  std::array<int16_t, 2> saved_text_{};
};

TEST_F(Browse, ListsEveryDirectoryThenEveryFileOfTheTypeButHiddenOnes) {
  for (const char* d : {"sub", ".hidden", "averyveryverylongname", "Anims"})
    fs::create_directory(top_ / d);
  for (const char* f : {"walk.fli", "RUN.FLI", ".secret.fli", "notes.txt",
                        "toolongname.fli", "a-b.fli", "PIC1.PCX", "x.fli.bak",
                        "b.Fli"})
    Touch(top_ / f);
  fs::create_directory(top_ / "dir.fli");
  struct Case {
    const char* ext;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"FLI", {"D:..", "D:Anims", "D:averyveryverylongname", "D:dir.fli",
               "D:sub", "a-b.fli", "b.Fli", "RUN.FLI", "toolongname.fli",
               "walk.fli"}},
      {"PCX", {"D:..", "D:Anims", "D:averyveryverylongname", "D:dir.fli",
               "D:sub", "PIC1.PCX"}},
      {"CWO", {"D:..", "D:Anims", "D:averyveryverylongname", "D:dir.fli",
               "D:sub"}},
  };
  GoToSourcePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    fileext = c.ext;
    MakeFileList();
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(list_count, static_cast<int16_t>(c.listed.size()));
  }
  GoToDefPath();
}

TEST_F(Browse, AShortListHighlightsByClickAndGoesNoFurther) {
  fs::create_directory(top_ / "sub");
  Touch(top_ / "walk.fli");
  Open();
  const std::vector<std::string> rows = {"[..]", "[sub]", "walk.fli"};
  ExpectRows(rows, 0, 0);
  // Below the last row: the last entry.
  PickEntry(static_cast<int16_t>(RowY(8)));
  EXPECT_EQ(list_row, 2);
  EXPECT_EQ(list_sel, 2);
  EXPECT_STREQ(crnt_file.name, "walk.fli");
  ExpectRows(rows, 0, 2);
  const Bytes before(pc::vram, pc::vram + pc::kScreenBytes);
  IncrList();
  EXPECT_EQ(list_sel, 2);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::vram));
  DecrList();
  DecrList();
  DecrList();
  EXPECT_EQ(list_sel, 0);
  ExpectRows(rows, 0, 0);
  Close();
}

TEST_F(Browse, ALongListScrollsOneRowAtATime) {
  std::vector<std::string> rows = {"[..]"};
  for (int i = 0; i < 29; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.fli", i);
    Touch(top_ / name);
    rows.push_back(name);
  }
  Open();
  for (int i = 0; i < 10; ++i) IncrList();
  EXPECT_EQ(list_row, 10);
  ExpectRows(rows, 0, 10);
  IncrList();
  EXPECT_EQ(list_row, 10);
  ExpectRows(rows, 1, 11);
  for (int i = 0; i < 30; ++i) IncrList();
  EXPECT_EQ(list_sel, 29);
  EXPECT_STREQ(crnt_file.name, "F28.fli");
  ExpectRows(rows, 19, 29);
  // Up: the highlight climbs to row 0 before the list moves.
  for (int i = 0; i < 10; ++i) DecrList();
  EXPECT_EQ(list_row, 0);
  EXPECT_EQ(list_sel, 19);
  ExpectRows(rows, 19, 19);
  DecrList();
  EXPECT_EQ(list_row, 0);
  EXPECT_EQ(list_sel, 18);
  ExpectRows(rows, 18, 18);
  // A click jumps within the window.
  PickEntry(static_cast<int16_t>(RowY(4)));
  EXPECT_EQ(list_sel, 22);
  EXPECT_STREQ(crnt_file.name, "F21.fli");
  ExpectRows(rows, 18, 22);
  Close();
}

TEST_F(Browse, ClickingTwiceEntersDirectoriesAndChoosesFiles) {
  fs::create_directory(top_ / "sub");
  Touch(top_ / "sub" / "walk.fli");
  SetNameField("OLD");
  // Into sub, out through "..", back into sub, then the file.
  RunBrowse({ClickRow(1), ClickRow(1), {"key Down"}, ClickRow(0), ClickRow(0),
             ClickRow(1), ClickRow(1), ClickRow(1), ClickRow(1)});
  EXPECT_STREQ(savefilebuff, "walk");
  EXPECT_EQ(sourcepath, (top_ / "sub").string());
  EXPECT_EQ(fs::current_path(), top_ / "sub");
  EXPECT_FALSE(BrowsePanel->shown);
  GoToDefPath();
}

TEST_F(Browse, EveryWayOutAndWhatItChooses) {
  fs::create_directory(top_ / "sub");
  Touch(top_ / "walk.fli");
  struct Case {
    const char* what;
    std::vector<std::string> input;
    const char* field;
    fs::path where;
  };
  const Case cases[] = {
      {"Escape", {"key Down", "key Down", "key Escape"}, "OLD", top_},
      {"CANCEL", ClickAck("CANCEL"), "OLD", top_},
      {"right button on a file",
       {"key Down", "key Down", "move 120 60", "click right"}, "walk", top_},
      {"right button on a directory",
       {"key Down", "move 120 60", "click right"}, "OLD", top_},
      {"Enter on a file", {"key Down", "key Down", "key Enter"}, "walk", top_},
      {"OK on a directory, then Escape",
       {"key Down", ClickAck("OK")[0], ClickAck("OK")[1], "key Escape"}, "OLD",
       top_ / "sub"},
      {"OK on a file", {"key Down", "key Down", ClickAck("OK")[0],
                        ClickAck("OK")[1]}, "walk", top_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sourcepath = top_.string();
    SetNameField("OLD");
    RunBrowse({c.input});
    EXPECT_STREQ(savefilebuff, c.field);
    EXPECT_EQ(sourcepath, c.where.string());
    EXPECT_FALSE(BrowsePanel->shown);
    EXPECT_FALSE(AckPanel->shown);
    EXPECT_FALSE(NavPanel->shown);
    GoToDefPath();
  }
}

TEST_F(Browse, ADirectoryThatCannotBeEnteredKeepsThePosition) {
  fs::create_directory(top_ / "gone");
  Touch(top_ / "walk.fli");
  Open();
  IncrList();
  ASSERT_STREQ(crnt_file.name, "gone");
  fs::remove(top_ / "gone");
  PickEntry(static_cast<int16_t>(RowY(1)));  // act on it
  EXPECT_EQ(sourcepath, top_.string());
  EXPECT_EQ(fs::current_path(), top_);
  ExpectRows({"[..]", "walk.fli"}, 0, 0);
  Close();
}

TEST_F(Browse, TheRootHasNoParentToList) {
  sourcepath = "/";
  GoToSourcePath();
  MakeFileList();
  const auto names = Listed();
  EXPECT_EQ(std::count(names.begin(), names.end(), "D:.."), 0);
  EXPECT_FALSE(names.empty());
  GoToDefPath();
}

TEST_F(Browse, AChosenFileIsLoadedFromWhereItWasBrowsed) {
  fs::create_directory(top_ / "sub");
  // A flic made by the editor, saved into the sub-directory.
  sourcepath = (top_ / "sub").string();
  ShootAll(filestest::Patterns(2));
  SetNameField("walk");
  Answer(pc::kKeyEnter);
  AnimSaveRoutine();
  const std::vector<framestest::Picture> saved = shots_;
  Answer(pc::kKeyEnter);
  ResetFlicRoutine();
  shots_.clear();

  // Browse from the top into sub and choose it.
  sourcepath = top_.string();
  const std::string script =
      "wait 1\nmove 120 48\nwait 1\nclick left\nwait 1\nclick left\n"
      "wait 1\nkey Down\nwait 1\nkey Enter\nwait 8000000\n";
  std::string error;
  ASSERT_TRUE(pc::headless::set_script(script, error)) << error;
  AnimBrowseRoutine();
  EXPECT_STREQ(savefilebuff, "walk");
  EXPECT_EQ(sourcepath, (top_ / "sub").string());
  EXPECT_EQ(fs::current_path(), dir_);

  // Typed in capitals, the name still finds walk.fli.
  SetNameField("WALK");
  AnimOpenRoutine();
  shots_ = saved;
  CheckFlic();
  EXPECT_EQ(filebuff, "WALK");
}

TEST_F(Browse, LongNamesAreShownShortenedAndChosenWhole) {
  struct Case {
    std::string name;
    int chars, keep;
    std::string shown;
  };
  const Case cases[] = {
      {"walk.fli", 14, 4, "walk.fli"},
      {"walk-cycle-long.fli", 14, 4, "walk-cycl~.fli"},
      {"a_very_long_directory_name", 12, 0, "a_very_long~"},
      {"caf\xc3\xa9.fli", 14, 4, "caf??.fli"},
      {"abcdefghijklmno", 3, 9, "a~o"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenedName(c.name, c.chars, c.keep), c.shown) << c.name;

  // Built in place: GCC 12 takes string sums of this length for overruns.
  std::string long_name(120, 'w');
  long_name.append(" cycle");
  std::string file_name = long_name;
  file_name.append(".fli");
  Touch(top_ / file_name);
  Open();
  IncrList();
  ExpectRows({"[..]", ShortenedName(file_name, 14, 4)}, 0, 1);
  Close();
  RunBrowse({{"key Down", "key Enter"}});
  EXPECT_EQ(std::string(savefilebuff), long_name);
  EXPECT_EQ(FindSourceFile(savefilebuff, "fli"), (top_ / file_name).string());
  GoToDefPath();
}

// Names alike but for case: the one chosen is the one found, though the
// name field cannot tell them apart.
TEST_F(Browse, TheFileChosenIsTheFileFound) {
  Touch(top_ / "Walk.FLI");
  Touch(top_ / "walk.fli");
  Touch(top_ / "WALK.fli");
  // A name no one could type: a control character in it.
  Touch(top_ / "w\x01k.fli");
  GoToSourcePath();
  MakeFileList();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"D:..", "w\x01k.fli", "WALK.fli",
                                                "Walk.FLI", "walk.fli"}));
  GoToDefPath();
  for (int row : {1, 2, 3, 4}) {
    const std::string listed = Listed()[row];
    SCOPED_TRACE(listed);
    std::vector<std::string> keys(row, "key Down");
    keys.push_back("key Enter");
    RunBrowse({keys});
    EXPECT_EQ(FindSourceFile(savefilebuff, "fli"), (top_ / listed).string());
    GoToDefPath();
  }
  // Typed by hand, the exact spelling first; a name with a control
  // character only as the panel chose it.
  SetNameField("walk");
  sourcepath = top_.string();
  EXPECT_EQ(FindSourceFile("walk", "fli"), (top_ / "walk.fli").string());
  EXPECT_EQ(FindSourceFile("w\x02k", "fli"), "");
}

TEST_F(Browse, NamesAreAnythingButPaths) {
  for (const char* name : {"walk", "my anim", "walk-cycle.v2", "Ünï", ".x", "a"})
    EXPECT_TRUE(ValidFileName(name)) << name;
  for (const char* name : {"", ".", "..", "a/b", "/etc/passwd", "tab\there"})
    EXPECT_FALSE(ValidFileName(name)) << name;
  EXPECT_TRUE(ValidFileName(std::string(kFileNameChars, 'x')));
  EXPECT_FALSE(ValidFileName(std::string(kFileNameChars + 1, 'x')));
}

// A directory with more entries than the list holds: the first are listed,
// and the panel says so.
TEST_F(Browse, AListTooLongForTheCountSaysSo) {
  for (int i = 0; i < kMaxListEntries + 2; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "f%05d.fli", i);
    const int fd = ::open((top_ / name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  SetNameField("OLD");
  RunBrowse({{"key Enter", "key Escape"}});
  EXPECT_EQ(LastMessage(), std::make_pair(std::string("TOO MANY ENTRIES"),
                                          std::string("FIRST 32767 SHOWN")));
  EXPECT_EQ(list_count, kMaxListEntries);
  // The first names: ".." and f00000 ... f32765.
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), static_cast<size_t>(kMaxListEntries));
  EXPECT_EQ(listed.back(), "f32765.fli");
  GoToDefPath();
}

// Every file panel's SAVE asks through AskSaveTarget: where it writes, what
// it asks, and a read-only file it will not replace.
TEST_F(Browse, SaveAsksBeforeItWritesAndLeavesReadOnlyFilesAlone) {
  Touch(top_ / "Walk.cwp");
  Touch(top_ / "Kept.cwp");
  fs::permissions(top_ / "Kept.cwp", fs::perms::owner_write | fs::perms::group_write |
                                         fs::perms::others_write,
                  fs::perm_options::remove);
  struct Case {
    const char* name;
    int answer;  // to the question, or to the message
    std::string target;
    std::pair<std::string, std::string> message;
  };
  const Case cases[] = {
      {"WALK", pc::kKeyEnter, (top_ / "Walk.cwp").string(), {"OVERWRITE", "WALK.CWP ?"}},
      {"new", pc::kKeyEnter, (top_ / "new.cwp").string(), {"SAVE", "WALK.CWP ?"}},
      {"new", pc::kKeyEscape, "", {"SAVE", "WALK.CWP ?"}},
      {"kept", pc::kKeyEnter, "", {"WALK.CWP", "IS READ ONLY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.answer));
    ForgetMessage();
    Answer(c.answer);
    EXPECT_EQ(AskSaveTarget(c.name, "cwp", "WALK.CWP"), c.target);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_FALSE(pc::key_waiting()) << "the answer was not taken";
  }
}

}  // namespace
}  // namespace browsetest
