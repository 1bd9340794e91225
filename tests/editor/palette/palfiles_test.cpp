// Palette files: SAVE and LOAD on the FILES panel, files of the wrong
// length, and the messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/browse/browse.h"
#include "editor/core/program.h"
#include "tests/editor/palette/fixture.h"

namespace palettetest {
namespace {

namespace fs = std::filesystem;

class PaletteFiles : public PaletteFixture {
 protected:
  void SetUp() override {
    PaletteFixture::SetUp();
    sourcepath.clear();
    saved_defpath_ = defpath;
    defpath = dir_.string();  // where the editor started
  }
  void TearDown() override {
    sourcepath.clear();
    defpath = saved_defpath_;
    PaletteFixture::TearDown();
  }
  std::string saved_defpath_;

  // Types `name` into the name field, then presses `button`; `answers`
  // follow (keys for the questions and messages).
  void Files(const std::string& name, std::string_view button,
             std::vector<std::string> answers = {}) {
    // The name field: a click into it, the old text deleted, the new typed.
    const Control* field = PalFilesPanel->controls.get();
    std::vector<std::string> lines = {Move(PalFilesPanel->x + field->x + field->width - 3,
                  PalFilesPanel->y + field->y + 5),
             "click left"};
    for (int i = 0; i < 9; ++i) lines.push_back("key Backspace");
    if (!name.empty()) lines.push_back("type " + name);
    lines.push_back("key Enter");
    for (const std::string& l : Press(PalFilesPanel, button)) lines.push_back(l);
    for (const std::string& a : answers) lines.push_back(a);
    lines.push_back("key Escape");
    Input(lines);
    PalFilesRoutine();
  }

  static Bytes Palette() { return Bytes(aa_colors, aa_colors + kPaletteBytes); }
  static Bytes Registers() {
    Bytes out;
    for (int i = 0; i < 256; ++i)
      for (uint8_t c : pc::get_dac(i)) out.push_back(c);
    return out;
  }
};

TEST_F(PaletteFiles, SaveThenLoadGivesThePaletteBackAndMakesItTheReference) {
  SetEntry(7, {1, 2, 3});
  const Bytes saved = Palette();
  Files("MINE", "SAVE", {"key Enter"});
  EXPECT_EQ(MsgString1, "SAVE");
  EXPECT_EQ(MsgString2, "MINE.CWP ?");
  EXPECT_EQ(editortest::ReadWholeFile("MINE.CWP"), saved);

  // Another palette, then LOAD: the file's comes back, into the registers
  // and as the palette RESET PALETTE returns to; the interface re-picked.
  std::memset(aa_colors, 0, kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
  SetInterfaceColors();
  ASSERT_EQ(InterfaceColors,
            (std::array<int16_t, kInterfaceSlots>{255, 254, 253, 252, 251}));
  ASSERT_TRUE(AddForward(9));
  frame_modified = 0;
  Files("mine", "LOAD");
  EXPECT_EQ(Palette(), saved);
  EXPECT_EQ(Registers(), saved);
  EXPECT_EQ(Bytes(default_map, default_map + kPaletteBytes), saved);
  EXPECT_EQ(InterfaceColors,
            (std::array<int16_t, kInterfaceSlots>{251, 10, 253, 244, 17}));
  // Loading is not an edit of the frame and keeps the forward colours.
  EXPECT_EQ(frame_modified, 0);
  EXPECT_EQ(forward_count, 1);
  std::memset(aa_colors, 5, kPaletteBytes);
  PaletteReset();
  EXPECT_EQ(Palette(), saved);

  // SAVE again asks before it overwrites; CANCEL keeps the file.
  SetEntry(7, {4, 5, 6});
  Files("MINE", "SAVE", {"key Escape"});
  EXPECT_EQ(MsgString1, "OVERWRITE");
  EXPECT_EQ(MsgString2, "MINE.CWP ?");
  EXPECT_EQ(editortest::ReadWholeFile("MINE.CWP"), saved);
  Files("MINE", "SAVE", {"key Enter"});
  EXPECT_EQ(editortest::ReadWholeFile("MINE.CWP"), Palette());
  EXPECT_FALSE(fs::exists("mine.CWP"));  // the old spelling is kept
}

TEST_F(PaletteFiles, AShortFileReplacesOnlyTheBytesItHoldsAndALongOneIsCut) {
  const Bytes built(aa_default_colors, aa_default_colors + kPaletteBytes);
  for (size_t length : {size_t{100}, size_t{1}, size_t{768}, size_t{1000}}) {
    SCOPED_TRACE(length);
    std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
    Bytes file(length);
    for (size_t i = 0; i < length; ++i) file[i] = static_cast<uint8_t>(i % 50);
    editortest::WriteWholeFile("PART.CWP", file);
    Files("PART", "LOAD");
    Bytes expected = built;
    std::copy(file.begin(), file.begin() + std::min<size_t>(length, 768),
              expected.begin());
    EXPECT_EQ(Palette(), expected);
    EXPECT_EQ(Registers(), expected);
    EXPECT_EQ(Bytes(default_map, default_map + kPaletteBytes), expected);
    if (length == 100) {
      // Entries 0-32 and the red of entry 33.
      EXPECT_EQ(Entry(aa_colors, 33),
                (Rgb{99 % 50, aa_default_colors[33 * 3 + 1],
                     aa_default_colors[33 * 3 + 2]}));
    }
  }
}

TEST_F(PaletteFiles, ComponentsAreSixBitsAsTheRegistersTakeThem) {
  Bytes file(kPaletteBytes, 0xFF);
  editortest::WriteWholeFile("WIDE.CWP", file);
  Files("WIDE", "LOAD");
  EXPECT_EQ(Palette(), Bytes(kPaletteBytes, 63));
  EXPECT_EQ(Registers(), Bytes(kPaletteBytes, 63));
}

TEST_F(PaletteFiles, MissingAndEmptyFilesChangeNothing) {
  const Bytes before = Palette();
  Files("NONE", "LOAD", {"key Enter"});
  EXPECT_EQ(MsgString1, "NONE.CWP");
  EXPECT_EQ(MsgString2, "DOES NOT EXIST");
  editortest::WriteWholeFile("EMPTY.CWP", {});
  Files("EMPTY", "LOAD", {"key Enter"});
  EXPECT_EQ(MsgString1, "ERROR CREATING");
  EXPECT_EQ(MsgString2, "PALETTE FILE");
  EXPECT_EQ(Palette(), before);
  EXPECT_EQ(Bytes(default_map, default_map + kPaletteBytes), before);
}

TEST_F(PaletteFiles, ASaveThatCannotBeWrittenSaysSoAndWritesNothing) {
  // The browsing directory went away while the editor ran.
  fs::create_directory("gone");
  sourcepath = (dir_ / "gone").string();
  fs::remove("gone");
  Files("LOST", "SAVE", {"key Enter", "key Enter"});
  EXPECT_EQ(MsgString1, "ERROR CREATING");
  EXPECT_EQ(MsgString2, "PALETTE FILE");
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
  // An empty name is no file name.
  sourcepath.clear();
  MsgString1.clear();
  Files("", "SAVE", {"key Enter"});
  EXPECT_EQ(MsgString1, "ERROR CREATING");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().extension() == ".CWP") left.push_back(e.path().string());
  EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(PaletteFiles, FilesAreFoundInTheBrowsingDirectory) {
  fs::create_directory("pals");
  sourcepath = (dir_ / "pals").string();
  Files("THERE", "SAVE", {"key Enter"});
  EXPECT_TRUE(fs::exists(dir_ / "pals" / "THERE.CWP"));
  std::memset(aa_colors, 0, kPaletteBytes);
  Files("THERE", "LOAD");
  EXPECT_EQ(Palette(), Bytes(aa_default_colors, aa_default_colors + kPaletteBytes));
  // The panel goes back to the start directory when it closes.
  EXPECT_EQ(fs::current_path(), dir_);
}

}  // namespace
}  // namespace palettetest
