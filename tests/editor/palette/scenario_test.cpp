// celwright itself, headless, as a user chooses colours: the grid with its
// clicks and keys, the dropper, the palette editor's sliders feeding a
// frame that is saved and played in celview, and palette files chosen on
// the browse panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "flic/flic.h"
#include "tests/support/flic_builder.h"
#include "tests/support/screen_checks.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/trace.h"

namespace {

namespace fs = std::filesystem;
using celtest::Bytes;
using celtest::PngImage;

struct Spot {
  int x, y;
};
// Buttons and fields, at their middles.
constexpr Spot kMessageOk{132, 111};
constexpr Spot kMainColors{284, 35};
constexpr Spot kMainFlic{284, 100};
constexpr Spot kFlicName{282, 117};
constexpr Spot kFlicSave{252, 160};
constexpr Spot kColorsFiles{244, 90};
constexpr Spot kFilesLoad{205, 136};
constexpr Spot kFilesSave{205, 149};
constexpr Spot kFilesBrowse{205, 123};

Spot Cell(int i) { return {(i % 32) * 10 + 5, 120 + (i / 32) * 10 + 5}; }

class Script {
 public:
  Script& Line(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }
  Script& Settle() { return Line("wait 2"); }
  Script& Move(Spot at) {
    return Line("move " + std::to_string(at.x) + " " + std::to_string(at.y));
  }
  Script& Click(Spot at, const char* button = "left") {
    return Move(at).Line(std::string("click ") + button).Settle();
  }
  Script& Key(const std::string& name) { return Line("key " + name).Settle(); }
  Script& Shot(const std::string& file) { return Line("screenshot " + file); }
  Script& Welcome() { return Settle().Click(kMessageOk); }
  // A brush dot (the brush is the tool a session starts with).
  Script& Dot(Spot at) { return Click(at); }
  Script& Stroke(Spot from, Spot to) {
    Move(from).Line("press left").Line("wait 1");
    Move({(from.x + to.x) / 2, (from.y + to.y) / 2}).Line("wait 1");
    return Move(to).Line("wait 1").Line("release left").Settle();
  }
  // A name field: clicked, emptied, typed, ended with Enter.
  Script& Field(Spot at, const std::string& text) {
    Click(at);
    for (int i = 0; i < 9; ++i) Key("Backspace");
    return Line("type " + text).Settle().Key("Enter");
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class ColourScenario : public ::testing::Test {
 protected:
  celtest::RunResult Run(const std::string& program, const Script& script,
                         std::vector<std::string> args = {},
                         const std::string& read_only = "") {
    const std::string file = dir_.File("script" + std::to_string(++runs_));
    celtest::WriteText(file, script.text());
    celtest::RunOptions options = celtest::HeadlessRun(program, dir_.path, file);
    options.args = std::move(args);
    options.env.emplace_back("CEL_TRACE", dir_.File("trace.txt"));
    options.read_only_dir = read_only;
    options.timeout_seconds = 90;
    return celtest::RunProgram(options);
  }
  PngImage Shot(const std::string& name) {
    PngImage image;
    EXPECT_TRUE(celtest::ReadPng(dir_.File(name), image)) << name;
    return image;
  }
  celtest::TempDir dir_;
  int runs_ = 0;
};

uint32_t Shown(int index) {
  return celtest::ShownColour(aa_default_colors, index);
}

// The outline of cell i in a screenshot: one colour all round, or 0xFFFFFFFF
// when it is not.
uint32_t OutlineColour(const PngImage& image, int i) {
  const int x1 = (i % 32) * 10, y1 = 120 + (i / 32) * 10;
  std::set<uint32_t> seen;
  for (int k = 0; k < 10; ++k) {
    seen.insert(image.At(x1 + k, y1));
    seen.insert(image.At(x1 + k, y1 + 9));
    seen.insert(image.At(x1, y1 + k));
    seen.insert(image.At(x1 + 9, y1 + k));
  }
  return seen.size() == 1 ? *seen.begin() : 0xFFFFFFFF;
}

TEST_F(ColourScenario, ColoursFromTheGridAndTheDropperPaint) {
  // Each dot is painted in the colour chosen just before it.
  Script s;
  s.Welcome().Dot({20, 20});  // the start-up colour, 60
  // A click on 5, Up to 229 at the bottom of its column, Down back to 5.
  s.Key("F2").Click(Cell(5)).Key("Up").Shot("up.png").Key("Down").Key(
      "Escape");
  s.Dot({40, 20});
  // A click on 0, Left to 255, Right back to 0 and on to 1.
  s.Key("F2").Click(Cell(0)).Key("Left").Shot("left.png").Key("Right").Key(
      "Right").Key("Escape");
  s.Dot({60, 20});
  // A click on 100 chooses it, a second opens the editor over the grid.
  s.Key("F2").Click(Cell(100)).Shot("chosen.png").Click(Cell(100)).Shot(
      "editor.png").Key("Escape").Key("Escape");
  s.Dot({80, 20});
  // The dropper given up with Escape, then with the right button over the
  // dot of 5: the colour stays 100. A left click over it takes 5.
  s.Key("F8").Key("Escape").Dot({100, 20});
  s.Key("F8").Move({40, 20}).Line("click right").Settle().Dot({120, 20});
  s.Key("F8").Move({40, 20}).Line("click left").Settle().Dot({140, 20});
  s.Shot("dots.png").Key("F9");
  const celtest::RunResult result = Run(CELWRIGHT_PATH, s);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);

  const int expected[] = {60, 5, 1, 100, 100, 100, 5};
  // The colours tell each other apart on the screen.
  ASSERT_EQ((std::set<uint32_t>{Shown(60), Shown(5), Shown(1), Shown(100)})
                .size(),
            4u);
  const PngImage dots = Shot("dots.png");
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(dots.At(20 + 20 * k, 20), Shown(expected[k])) << "dot " << k;

  // The mark follows the keys; the cell it left has its plain outline.
  const PngImage up = Shot("up.png");
  const uint32_t mark = OutlineColour(up, 229);
  EXPECT_NE(mark, Shown(253));
  EXPECT_NE(mark, 0xFFFFFFFFu);
  EXPECT_EQ(OutlineColour(up, 5), Shown(253));
  const PngImage left = Shot("left.png");
  EXPECT_EQ(OutlineColour(left, 255), mark);
  EXPECT_EQ(OutlineColour(left, 0), Shown(253));
  // The editor came with the second click only; its swatch shows 100.
  EXPECT_EQ(Shot("chosen.png").At(20, 90), Shown(0));
  EXPECT_EQ(Shot("editor.png").At(20, 90), Shown(100));
}

TEST_F(ColourScenario, AnEditedColourIsShotSavedAndPlayedWithIt) {
  // Colour 100 made redder with the red slider, and 218 darkened in RGB
  // mode, in the palette editor over the grid; a stroke of each; shot;
  // saved.
  const int red100 = aa_default_colors[300];
  const int red218 = aa_default_colors[218 * 3];
  constexpr int kDown = 20;
  ASSERT_LT(red100 + 13, 64);
  ASSERT_GT(std::min({aa_default_colors[218 * 3], aa_default_colors[218 * 3 + 1],
                      aa_default_colors[218 * 3 + 2]}),
            kDown);
  auto knob = [](int value) { return Spot{40 + 64 * value / 63, 81}; };
  Script s;
  s.Welcome();
  s.Key("F2").Click(Cell(100)).Key("Enter");
  s.Move(knob(red100)).Line("press left").Line("wait 1").Move({knob(red100).x + 13, 81});
  s.Line("release left").Settle().Key("Escape").Key("Escape");
  s.Stroke({30, 40}, {200, 40});
  s.Key("F2").Click(Cell(218)).Key("Enter").Click({176, 100});  // RGB
  s.Move(knob(red218)).Line("press left").Line("wait 1").Move({knob(red218).x - kDown, 81});
  s.Line("release left").Settle().Key("Escape").Key("Escape");
  s.Stroke({30, 60}, {200, 60});
  s.Shot("canvas.png").Key("F5");
  s.Click({100, 100}, "right").Click(kMainFlic).Field(kFlicName, "TINTED");
  s.Click(kFlicSave).Key("Enter").Key("Escape").Key("Escape").Key("F9");
  const celtest::RunResult result = Run(CELWRIGHT_PATH, s);
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);

  const Bytes flic = celtest::ReadFile(dir_.File("TINTED.fli"));
  const std::vector<celtest::Picture> frames = celtest::DecodedPictures(flic);
  ASSERT_GE(frames.size(), 1u);
  const Bytes& palette = frames[0].palette;
  // The frame's colour chunk carries the edits.
  EXPECT_EQ((std::array<int, 3>{palette[300], palette[301], palette[302]}),
            (std::array<int, 3>{red100 + 13, aa_default_colors[301],
                                aa_default_colors[302]}));
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(palette[218 * 3 + c], aa_default_colors[218 * 3 + c] - kDown);
  // The editor showed exactly what the file holds.
  EXPECT_EQ(Shot("canvas.png").rgb,
            celtest::ShownRgb(frames[0].pixels.data(), palette.data(), 64000));
  EXPECT_EQ(frames[0].pixels[40 * 320 + 100], 100);
  EXPECT_EQ(frames[0].pixels[60 * 320 + 100], 218);

  // celview shows that picture with those colours.
  fs::remove(dir_.File("trace.txt"));
  Script play;
  play.Line("wait 10").Key("Escape");
  const celtest::RunResult played =
      Run(CELVIEW_PATH, play, {dir_.File("TINTED.fli")});
  ASSERT_EQ(played.exit_status, 0) << celtest::Describe(played);
  const uint32_t want = celtest::DecodedCrcs(flic)[0];
  bool seen = false;
  for (const celtest::TraceEvent& e : celtest::Presents(
           celtest::ReadTrace(dir_.File("trace.txt"))))
    seen = seen || e.crc == want;
  EXPECT_TRUE(seen) << "celview never showed the frame as the editor did";
}

TEST_F(ColourScenario, PalettesChosenOnTheBrowsePanelLoadAndAReadOnlyOneIsNotReplaced) {
  // A garish palette in a folder the editor cannot write to: magenta but
  // for five colours near the interface's own.
  fs::create_directory(dir_.File("ro"));
  Bytes garish(768);
  for (int i = 0; i < 256; ++i) {
    garish[i * 3] = 63;
    garish[i * 3 + 1] = 0;
    garish[i * 3 + 2] = 63;
  }
  const std::array<std::array<int, 4>, 5> near = {{{122, 41, 1, 1},
                                                   {99, 19, 19, 19},
                                                   {77, 24, 24, 24},
                                                   {111, 28, 28, 28},
                                                   {88, 36, 36, 36}}};
  for (const auto& n : near)
    for (int c = 0; c < 3; ++c) garish[n[0] * 3 + c] = static_cast<uint8_t>(n[c + 1]);
  celtest::WriteFile(dir_.File("ro/OLD.CWP"), garish);

  Script s;
  s.Welcome().Click({100, 100}, "right").Click(kMainColors).Click(kColorsFiles);
  // BROWSE: ".." first, then the folder; in it "..", then the file.
  s.Click(kFilesBrowse).Key("Down").Key("Enter").Key("Down").Key("Enter");
  // SAVE over it: a file that cannot be written is not replaced, and no
  // question is asked.
  s.Click(kFilesSave).Shot("failed.png").Key("Enter");
  s.Click(kFilesLoad).Line("wait 3").Shot("loaded.png");
  s.Key("Escape").Key("Escape").Key("Escape").Key("F9");
  const celtest::RunResult result =
      Run(CELWRIGHT_PATH, s, {}, dir_.File("ro"));
  ASSERT_NE(result.exit_status, celtest::kNoReadOnlyMount)
      << "no read-only mount could be made here";
  ASSERT_EQ(result.exit_status, 0) << celtest::Describe(result);

  EXPECT_EQ(celtest::ReadFile(dir_.File("ro/OLD.CWP")), garish);
  EXPECT_TRUE(celtest::ShowsMessage(Shot("failed.png"), "OLD.CWP", "IS READ ONLY"));
  // The panels come back in the entries nearest the interface colours:
  // the FILES panel's face in (24, 24, 24), its edges in (36, 36, 36) and
  // (19, 19, 19).
  const PngImage loaded = Shot("loaded.png");
  EXPECT_EQ(loaded.At(168, 150), celtest::ShownColour(garish.data(), 77));
  EXPECT_EQ(loaded.At(165, 150), celtest::ShownColour(garish.data(), 88));
  EXPECT_EQ(loaded.At(245, 150), celtest::ShownColour(garish.data(), 99));
}

}  // namespace
