// The PCX panel: SAVE PCX and LOAD PCX with their questions and messages,
// pictures larger than the screen, files from other programs, damaged
// files, and UNDO after a load.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/browse/browse.h"
#include "editor/core/canvas.h"
#include "editor/core/program.h"
#include "editor/core/undo.h"
#include "editor/palette/palette.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/pcx/pcx.h"
#include "editor/pcx/pcx_panel.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/pcx_writer.h"

namespace pcxtest {
namespace {

namespace fs = std::filesystem;
using editortest::Bytes;
using Message = std::pair<std::string, std::string>;

class PcxPanel : public editortest::EditorFixture {
 protected:
  void SetUp() override {
    alarm(120);  // a question nobody answers fails the run
    EditorFixture::SetUp();
    if (HasFatalFailure()) return;
    std::memcpy(system_map, aa_default_colors, kPaletteBytes);
    std::memcpy(default_map, aa_default_colors, kPaletteBytes);
    aa_set_colors(0, 256, aa_colors);
    saved_ = {PanelColors, ButtonColors, SliderColors, TextColors, InterfaceColors};
    InterfaceColors = {251, 252, 253, 254, 255};
    SetComponents();
    ASSERT_EQ(MakePCXPanel(), 1);
    ASSERT_EQ(MakeBrowsePanel(), 1);
    defpath = dir_.string();
    sourcepath.clear();
    std::strcpy(PCXfilebuff, "UNTITLED");
    MsgString1.clear();
    MsgString2.clear();
  }
  void TearDown() override {
    while (pc::key_waiting()) pc::read_key();
    DestroyBrowsePanels();
    DestroyPCXPanel();
    PanelColors = saved_.panel;
    ButtonColors = saved_.button;
    SliderColors = saved_.slider;
    TextColors = saved_.text;
    InterfaceColors = saved_.slots;
    sourcepath.clear();
    EditorFixture::TearDown();
    alarm(0);
  }
  void PrepareInput() override {
    std::string error;
    ASSERT_TRUE(pc::headless::set_script("wait 8000000\n", error)) << error;
  }

  struct Colours {
    decltype(PanelColors) panel;
    decltype(ButtonColors) button;
    decltype(SliderColors) slider;
    decltype(TextColors) text;
    decltype(InterfaceColors) slots;
  } saved_;

  // LOAD PCX or SAVE PCX of `name`, each question or message answered with
  // the next key; every key must be taken.
  static void Run(void (*routine)(), const std::string& name,
                  std::vector<int> answers) {
    std::memset(PCXfilebuff, 0, sizeof PCXfilebuff);
    name.copy(PCXfilebuff, kFileNameChars);
    MsgString1.clear();
    MsgString2.clear();
    for (int key : answers) pc::headless::push_key(key);
    routine();
    EXPECT_FALSE(pc::key_waiting()) << "a question was not asked";
    while (pc::key_waiting()) pc::read_key();
  }
  static void Load(const std::string& name, std::vector<int> answers = {}) {
    Run(LoadPCXFile, name, std::move(answers));
  }
  static void Save(const std::string& name, std::vector<int> answers = {pc::kKeyEnter}) {
    Run(SavePCXFile, name, std::move(answers));
  }
  static Message Shown() { return {MsgString1, MsgString2}; }

  static Bytes Screen() { return Bytes(pc::vram, pc::vram + pc::kScreenBytes); }
  static Bytes Palette() { return Bytes(aa_colors, aa_colors + kPaletteBytes); }
  static Bytes Registers() {
    Bytes out;
    for (int i = 0; i < 256; ++i)
      for (uint8_t c : pc::get_dac(i)) out.push_back(c);
    return out;
  }
  static Bytes UndoImage() {
    return Bytes(restore_buffer.get(), restore_buffer.get() + kScreenImageBytes);
  }
  // A canvas and a palette to start from (6-bit).
  static void PutPicture(const celtest::Picture& p) {
    std::memcpy(pc::vram, p.pixels.data(), pc::kScreenBytes);
    std::memcpy(aa_colors, p.palette.data(), kPaletteBytes);
    aa_set_colors(0, 256, aa_colors);
  }
  static Bytes SixBits(const std::vector<uint8_t>& palette) {
    Bytes out(palette);
    for (uint8_t& c : out) c >>= 2;
    return out;
  }

  void Put(const std::string& name, const Bytes& bytes) const {
    editortest::WriteWholeFile((dir_ / name).string(), bytes);
  }
};

using celtest::DecodePcxRows;
using celtest::ReducedPcx;

TEST_F(PcxPanel, SaveWritesTheCanvasAndPaletteAndLoadGivesThemBack) {
  const celtest::Picture picture = celtest::PatternPicture(3);
  PutPicture(picture);
  std::fill_n(pc::vram + 5 * 320, 320, 0x80);  // a row of high equal pixels
  const Bytes canvas = Screen();
  Save("ROUND");
  EXPECT_EQ(Shown(), Message("SAVE", "ROUND.PCX ?"));
  EXPECT_EQ(Screen(), canvas) << "every row put back after its mark";
  EXPECT_EQ(frame_modified, 0);

  const Bytes file = editortest::ReadWholeFile("ROUND.PCX");
  ASSERT_GT(file.size(), 128u + 769u);
  EXPECT_LE(file.size(), 128u + 200u * 640u + 769u);
  // The header: everything 0 but these.
  Bytes header(128, 0);
  for (const auto& [at, value] : std::vector<std::pair<int, int>>{
           {0, 10}, {1, 5}, {2, 1}, {3, 8}, {8, 319}, {10, 199}, {12, 320},
           {14, 200}, {65, 1}, {66, 320}, {68, 1}}) {
    header[at] = static_cast<uint8_t>(value & 0xFF);
    if (at >= 4 && at != 65) header[at + 1] = static_cast<uint8_t>(value >> 8);
  }
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), header);
  EXPECT_EQ(DecodePcxRows(file, 200), canvas);
  // The trailer: 12, then the palette in 8 bits.
  const size_t trailer = file.size() - 769;
  EXPECT_EQ(file[trailer], 12);
  for (int i = 0; i < kPaletteBytes; ++i)
    ASSERT_EQ(file[trailer + 1 + i], picture.palette[i] << 2) << i;

  // Another picture and palette, then LOAD: the saved ones come back, the
  // interface colours picked from the new palette.
  PutPicture(celtest::PatternPicture(8));
  SetInterfaceColors();
  const auto before = InterfaceColors;
  Load("round");
  EXPECT_EQ(Shown(), Message("", ""));
  EXPECT_EQ(Screen(), canvas);
  EXPECT_EQ(Palette(), picture.palette);
  EXPECT_EQ(Registers(), picture.palette);
  EXPECT_EQ(frame_modified, 1);
  const auto after = InterfaceColors;
  SetInterfaceColors();
  EXPECT_EQ(after, InterfaceColors);
  EXPECT_NE(after, before);
  // RESET PALETTE still goes back to the palette it did.
  EXPECT_EQ(Bytes(default_map, default_map + kPaletteBytes),
            Bytes(aa_default_colors, aa_default_colors + kPaletteBytes));

  // Saving over it asks to overwrite, and keeps the file's own spelling.
  Save("round");
  EXPECT_EQ(Shown(), Message("OVERWRITE", "round.PCX ?"));
  EXPECT_TRUE(fs::exists(dir_ / "ROUND.PCX"));
  EXPECT_FALSE(fs::exists(dir_ / "round.PCX"));
  // CANCEL writes nothing.
  fs::remove(dir_ / "ROUND.PCX");
  Save("ROUND", {pc::kKeyEscape});
  EXPECT_FALSE(fs::exists(dir_ / "ROUND.PCX"));
}

TEST_F(PcxPanel, OnlyPicturesLargerThanTheScreenAskToBeReduced) {
  struct Case {
    int width, height;
    bool asks;
    int hstep, vstep;
  };
  const Case cases[] = {
      {320, 200, false, 1, 1}, {321, 200, true, 1, 1}, {320, 201, true, 1, 1},
      {100, 50, false, 1, 1},  {640, 400, true, 2, 2}, {400, 150, true, 1, 1},
      {640, 200, true, 2, 1},  {1000, 650, true, 3, 3}, {641, 401, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const celtest::PcxPicture picture = celtest::PcxPattern(c.width, c.height, c.width);
    Put("PIC.PCX", celtest::WritePcx(picture));
    PutPicture(celtest::PatternPicture(2));
    frame_modified = 0;
    Load("PIC", c.asks ? std::vector<int>{pc::kKeyEnter} : std::vector<int>{});
    EXPECT_EQ(Shown(), c.asks ? Message("SELECTED IMAGE", "WILL BE REDUCED")
                              : Message("", ""));
    EXPECT_EQ(Screen(), ReducedPcx(picture, c.hstep, c.vstep));
    EXPECT_EQ(Palette(), SixBits(picture.palette));
    EXPECT_EQ(frame_modified, 1);
  }
}

TEST_F(PcxPanel, CancelAtTheReduceQuestionChangesNothing) {
  Put("BIG.PCX", celtest::WritePcx(celtest::PcxPattern(640, 400)));
  PutPicture(celtest::PatternPicture(4));
  std::fill_n(restore_buffer.get(), kScreenImageBytes, 7);
  const Bytes screen = Screen(), palette = Palette(), undo = UndoImage();
  Load("BIG", {pc::kKeyEscape});
  EXPECT_EQ(Shown(), Message("SELECTED IMAGE", "WILL BE REDUCED"));
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(Palette(), palette);
  EXPECT_EQ(Registers(), palette);
  EXPECT_EQ(UndoImage(), undo);
  EXPECT_EQ(frame_modified, 0);
}

TEST_F(PcxPanel, FilesItCannotTakeAreRefusedWithoutTouchingCanvasOrPalette) {
  const celtest::PcxPicture good = celtest::PcxPattern(320, 200);
  auto with = [&good](auto change) {
    celtest::PcxPicture p = good;
    change(p);
    return celtest::WritePcx(p);
  };
  Bytes header_only = celtest::WritePcx(good);
  header_only.resize(100);
  Bytes wrong_marker = celtest::WritePcx(good);
  wrong_marker[wrong_marker.size() - 769] = 13;
  Bytes three_planes = celtest::WritePcx(good);
  three_planes[65] = 3;
  Bytes sixteen_colours = celtest::WritePcx(good);
  sixteen_colours[3] = 4;
  Bytes backwards = celtest::WritePcx(good);
  backwards[4] = 50;  // xmin past xmax
  backwards[8] = 10;
  backwards[9] = 0;
  // A trailer that would start inside the header.
  Bytes tiny = Bytes(128, 0);
  tiny[0] = 10;
  tiny[1] = 5;
  tiny[2] = 1;
  tiny[3] = 8;
  tiny[65] = 1;
  tiny.resize(800, 12);
  const std::string full_path = "PIC.PCX";
  struct Case {
    const char* name;
    Bytes file;  // empty: no file
    Message message;
  };
  const std::vector<Case> cases = {
      {"no such file", {}, {"CANNOT OPEN", "UNTITLED.PCX"}},
      {"version 3", with([](auto& p) { p.version = 3; }), {"UNSUPPORTED", "PCX FILE"}},
      {"first byte not 10", with([](auto& p) { p.manufacturer = 0x0B; }),
       {"UNSUPPORTED", "PCX FILE"}},
      {"three planes", three_planes, {"UNSUPPORTED", "PCX FILE"}},
      {"four bits a pixel", sixteen_colours, {"UNSUPPORTED", "PCX FILE"}},
      {"xmin past xmax", backwards, {"UNSUPPORTED", "PCX FILE"}},
      {"a short header", header_only, {"ERROR READING", full_path}},
      {"no palette", with([](auto& p) { p.trailer = false; }), {"ERROR", "READING PALETTE"}},
      {"a wrong marker", wrong_marker, {"ERROR", "READING PALETTE"}},
      {"no room for a palette", tiny, {"ERROR", "READING PALETTE"}},
  };
  PutPicture(celtest::PatternPicture(6));
  std::fill_n(restore_buffer.get(), kScreenImageBytes, 7);
  const Bytes screen = Screen(), palette = Palette(), undo = UndoImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "PIC.PCX");
    if (!c.file.empty()) Put("PIC.PCX", c.file);
    Load(c.file.empty() ? "UNTITLED" : "PIC", {pc::kKeyEnter});
    EXPECT_EQ(Shown(), c.message);
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(Palette(), palette);
    EXPECT_EQ(Registers(), palette);
    EXPECT_EQ(UndoImage(), undo);
    EXPECT_EQ(frame_modified, 0);
  }
}

TEST_F(PcxPanel, UndoAfterLoadGivesBackTheCanvasButNotThePalette) {
  const celtest::PcxPicture picture = celtest::PcxPattern(320, 200, 5);
  Put("SUN.PCX", celtest::WritePcx(picture));
  const celtest::Picture before = celtest::PatternPicture(9);
  PutPicture(before);
  Load("SUN");
  ASSERT_EQ(Screen(), ReducedPcx(picture, 1, 1));
  UndoRoutine();
  EXPECT_EQ(Screen(), before.pixels);
  EXPECT_EQ(Palette(), SixBits(picture.palette));
  // A second UNDO takes the first back.
  UndoRoutine();
  EXPECT_EQ(Screen(), ReducedPcx(picture, 1, 1));
}

// Pictures as other programs write them.
TEST_F(PcxPanel, PicturesFromOtherProgramsLoadAsTheyAre) {
  struct Case {
    const char* name;
    celtest::PcxPicture picture;
    Bytes expected;  // the canvas after LOAD
  };
  std::vector<Case> cases;
  {
    // An odd width: each line padded to an even length, the padding a
    // colour of its own that must not show.
    celtest::PcxPicture p = celtest::PcxPattern(101, 37, 2);
    p.pad = 0xEE;
    cases.push_back({"101 x 37, 102 bytes a line", p, ReducedPcx(p, 1, 1)});
  }
  {
    // A window of a larger picture: xmin and ymin are not 0.
    celtest::PcxPicture p = celtest::PcxPattern(50, 20, 3);
    p.xmin = 100;
    p.ymin = 40;
    cases.push_back({"at (100, 40)", p, ReducedPcx(p, 1, 1)});
  }
  {
    // Lines wider than needed, as some programs write them.
    celtest::PcxPicture p = celtest::PcxPattern(200, 100, 4);
    p.bytes_per_line = 256;
    p.pad = 0xEE;
    cases.push_back({"200 x 100, 256 bytes a line", p, ReducedPcx(p, 1, 1)});
  }
  {
    // Encoded data that runs short: the lines that are there, then index
    // 255 (the palette after them is no picture data).
    celtest::PcxPicture p = celtest::PcxPattern(320, 200, 5);
    celtest::PcxPicture half = p;
    half.height = 120;
    p.encoded_cut = celtest::EncodePcxLines(p).size() - celtest::EncodePcxLines(half).size();
    Bytes expected = ReducedPcx(p, 1, 1);
    std::fill(expected.begin() + 120 * 320, expected.end(), 0xFF);
    cases.push_back({"120 of 200 lines", p, expected});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("OTHER.PCX", celtest::WritePcx(c.picture));
    PutPicture(celtest::PatternPicture(1));
    Load("OTHER");
    EXPECT_EQ(Shown(), Message("", ""));
    EXPECT_EQ(Screen(), c.expected);
    EXPECT_EQ(Palette(), SixBits(c.picture.palette));
  }
}

// Sizes no picture has: loaded or refused, never anything outside the
// screen (the canvas buffers are exactly the screen's size).
TEST_F(PcxPanel, HeadersThatSayAnythingLoadWithinTheScreen) {
  struct Case {
    const char* name;
    int xmax, ymax, bytes_per_line;
    bool asks;
  };
  const Case cases[] = {
      {"1 x 1", 0, 0, 0, false},
      {"65536 x 65536", 65535, 65535, 65535, true},
      {"65536 wide, 1 high", 65535, 0, 0, true},
      {"2 wide, 65536 lines", 1, 65535, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = celtest::WritePcx(celtest::PcxPattern(320, 200));
    celtest::PutPcxWord(file, 8, c.xmax);
    celtest::PutPcxWord(file, 10, c.ymax);
    celtest::PutPcxWord(file, 66, c.bytes_per_line);
    Put("ODD.PCX", file);
    PutPicture(celtest::PatternPicture(1));
    Load("ODD", c.asks ? std::vector<int>{pc::kKeyEnter} : std::vector<int>{});
    EXPECT_EQ(frame_modified, 1);
    // The data ends long before such a picture would: the rest is 255.
    EXPECT_EQ(pc::vram[199 * 320 + (c.xmax > 0 ? 1 : 0)], c.ymax > 0 ? 0xFF : 0);
  }
}

TEST_F(PcxPanel, AFailedSaveKeepsTheOldFileAndTheCanvas) {
  const Bytes old(3000, 0x42);
  Put("OLD.PCX", old);
  fs::create_directory(dir_ / "STOP.PCX");
  PutPicture(celtest::PatternPicture(3));
  const Bytes canvas = Screen();
  struct Case {
    const char* what;
    const char* name;
    rlim_t limit;
  };
  const Case cases[] = {
      {"the disk fills up", "OLD", 2000},
      {"the target is a directory", "STOP", RLIM_INFINITY},
  };
  signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = c.limit;
    setrlimit(RLIMIT_FSIZE, &limit);
    Save(c.name, {pc::kKeyEnter, pc::kKeyEnter});  // the question, the error
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(Shown(), Message("ERROR WRITING", "PCX FILE"));
    EXPECT_EQ(Screen(), canvas);
  }
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(editortest::ReadWholeFile("OLD.PCX"), old);
  EXPECT_TRUE(fs::is_directory(dir_ / "STOP.PCX"));
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().rfind(".celwright", 0), 0u) << entry.path();

  // A name no file may have is not saved at all.
  Save("../X", {pc::kKeyEnter});
  EXPECT_EQ(Shown(), Message("CANNOT CREATE", "PCX FILE"));
}

// The panel on its own buttons: BROWSE into a directory, choose a picture,
// LOAD PCX; then SAVE PCX of a typed name into that directory.
TEST_F(PcxPanel, TheButtonsBrowseLoadAndSaveInTheBrowsedDirectory) {
  fs::create_directory(dir_ / "pics");
  const celtest::PcxPicture picture = celtest::PcxPattern(320, 200, 7);
  editortest::WriteWholeFile((dir_ / "pics" / "SUN.PCX").string(), celtest::WritePcx(picture));
  editortest::WriteWholeFile((dir_ / "pics" / "SUN.FLI").string(), Bytes(10, 0));
  auto click = [](int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1\nclick left\nwait 1\n";
  };
  const int left = PCXPanel->x + 9 + 31, top = PCXPanel->y;
  // The list's rows are 10 pixels apart from y 35: "..", "[pics]" here,
  // then "..", "SUN.PCX" inside pics.
  std::string script = click(left, top + 27 + 6) + click(120, 48) + click(120, 48) +
                       click(120, 48) + click(120, 48) + "wait 2\n" +
                       click(left, top + 40 + 6) + "wait 2\n";
  // The field: emptied and typed, then SAVE PCX and its question.
  script += click(PCXPanel->x + 60, top + 19);
  for (int i = 0; i < 9; ++i) script += "key Backspace\n";
  script += "type COPY\nkey Enter\nwait 1\n" + click(left, top + 53 + 6) +
            "wait 2\nkey Enter\nwait 2\nkey Escape\nwait 8000000\n";
  std::string error;
  ASSERT_TRUE(pc::headless::set_script(script, error)) << error;
  PutPicture(celtest::PatternPicture(2));
  PCXRoutine();
  EXPECT_EQ(sourcepath, (dir_ / "pics").string());
  EXPECT_EQ(fs::current_path(), dir_) << "back where the editor started";
  EXPECT_STREQ(PCXfilebuff, "COPY");
  EXPECT_EQ(Palette(), SixBits(picture.palette));
  EXPECT_EQ(frame_modified, 1);
  const Bytes copy = editortest::ReadWholeFile((dir_ / "pics" / "COPY.PCX").string());
  EXPECT_EQ(DecodePcxRows(copy, 200), ReducedPcx(picture, 1, 1));
  EXPECT_EQ(Shown(), Message("SAVE", "COPY.PCX ?"));
}

}  // namespace
}  // namespace pcxtest
