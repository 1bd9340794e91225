// celwright itself, headless: three frames painted and shot, saved from the
// FLIC panel under a typed name, the saved file played by celview, then
// loaded back by a new editor and stepped through by frame number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/editor/frames/fixture.h"
#include "tests/support/flic_builder.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/trace.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;
using framestest::Bytes;

// The picture a decoded frame makes on the screen, as 8-bit RGB.
Bytes Rgb(const MemScreen& screen) {
  return celtest::ShownRgb(screen.pixels, screen.colors, kFlicPixels);
}

// The FLIC panel's LOAD and SAVE buttons.
constexpr int kLoadY = 144, kSaveY = 157;

// F1, FLIC, the name field emptied and `name` typed, the button at
// (252, button_y), OK to its question, then out of both panels.
std::string OnTheFlicPanel(const std::string& name, int button_y) {
  std::string script =
      "key F1\nwait 3\nmove 285 100\nclick left\nwait 3\n"
      "move 280 117\nclick left\nwait 2\n";
  for (int i = 0; i < 8; ++i) script += "key Backspace\nwait 1\n";
  return script + "type " + name + "\nwait 2\nkey Enter\nwait 2\n" +
         "move 252 " + std::to_string(button_y) + "\nclick left\nwait 3\n" +
         "key Enter\nwait 5\nkey Escape\nwait 3\nkey Escape\nwait 3\n";
}

TEST(FlicPanelScenario, AFlicSavedFromThePanelPlaysInTheViewerAndLoadsBack) {
  celtest::TempDir dir;
  const std::string& text_tool = framestest::kPickTextTool;
  const std::string& brush_tool = framestest::kPickBrushTool;
  std::string script = "wait 5\nkey Enter\nwait 5\n";
  const std::pair<const char*, int> words[] = {
      {"ONE", 40}, {"TWO", 120}, {"SIX", 200}};
  for (const auto& [word, x] : words) {
    script += text_tool + "move " + std::to_string(x) +
              " 60\nclick left\nwait 3\ntype " + word + "\nwait 3\n" +
              brush_tool + "key F5\nwait 5\n";
  }
  // Frames 1 to 3 as the editor shows them.
  for (int k = 1; k <= 3; ++k)
    script += "key Right\nwait 5\nscreenshot frame" + std::to_string(k) +
              ".png\n";
  // F1, FLIC, the name field emptied and "wa/lk" typed, SAVE, OK, out.
  script += OnTheFlicPanel("wa/lk", kSaveY) + "key F9\nwait 100\n";
  celtest::WriteText(dir.File("script.txt"), script);
  celtest::RunOptions options =
      celtest::HeadlessRun(CELWRIGHT_PATH, dir.path, dir.File("script.txt"));
  options.timeout_seconds = 60;
  const auto edited = celtest::RunProgram(options);
  ASSERT_EQ(edited.exit_status, 0) << celtest::Describe(edited);

  // A finished flic of three frames.
  const Bytes file = framestest::ReadWholeFile(dir.File("walk.fli"));
  ASSERT_GE(file.size(), 128u);
  FlicHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(header.frame_count, 3);
  EXPECT_EQ(header.flags, 3);
  EXPECT_EQ(header.size, file.size());
  EXPECT_FALSE(fs::exists(dir.File("anim.taf")));

  // Its frames are the pictures the editor showed, all different.
  const auto stored = framestest::SplitFrames(file, 4);
  ASSERT_EQ(stored.size(), 4u) << "three frames and the ring frame";
  MemScreenPtr screen = aa_alloc_mem_screen();
  aa_clear_screen(*screen);
  std::vector<Bytes> shown;
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    FrameHeader h;
    std::memcpy(&h, stored[k - 1].bytes.data(), sizeof h);
    fli_uncomp(*screen, h,
               std::span<const uint8_t>(stored[k - 1].bytes).subspan(16),
               false);
    celtest::PngImage png;
    ASSERT_TRUE(celtest::ReadPng(dir.File("frame" + std::to_string(k) + ".png"),
                                 png));
    EXPECT_EQ(png.rgb, Rgb(*screen));
    shown.push_back(png.rgb);
  }
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);

  // celview shows exactly those frames, then frame 1 again.
  celtest::WriteText(dir.File("keys.txt"), "wait 100000\n");
  options.program = CELVIEW_PATH;
  options.args = {"/d", "/r=1", "walk.fli"};
  options.env = {{"CEL_BACKEND", "headless"},
                 {"CEL_SCRIPT", dir.File("keys.txt")},
                 {"CEL_TRACE", dir.File("trace.txt")}};
  const auto played = celtest::RunProgram(options);
  EXPECT_EQ(played.exit_status, 0) << celtest::Describe(played);
  std::vector<uint32_t> crcs;
  for (const auto& e : celtest::Presents(celtest::ReadTrace(dir.File("trace.txt"))))
    crcs.push_back(e.crc);
  const auto expected = celtest::DecodedCrcs(file);
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(crcs, expected);

  // The editor again: one frame shot, then the saved flic loaded from the
  // FLIC panel under the name typed in capitals (the discard question
  // answered OK), and frame 3 reached through the main panel's frame field.
  script = "wait 5\nkey Enter\nwait 5\nkey F5\nwait 5\n" +
           OnTheFlicPanel("WALK", kLoadY) +
           "screenshot loaded.png\n"
      "key F1\nwait 3\nmove 310 182\nclick left\nwait 2\n";
  for (int i = 0; i < 5; ++i) script += "key Backspace\nwait 1\n";
  script +=
      "type 3\nwait 2\nkey Enter\nwait 5\nkey Escape\nwait 3\n"
      "screenshot third.png\nkey F9\nwait 100\n";
  celtest::WriteText(dir.File("script.txt"), script);
  options.program = CELWRIGHT_PATH;
  options.args.clear();
  options.env = {{"CEL_BACKEND", "headless"},
                 {"CEL_SCRIPT", dir.File("script.txt")}};
  const auto loaded = celtest::RunProgram(options);
  ASSERT_EQ(loaded.exit_status, 0) << celtest::Describe(loaded);
  for (const auto& [png_name, k] :
       {std::pair<const char*, int>{"loaded.png", 1}, {"third.png", 3}}) {
    SCOPED_TRACE(png_name);
    celtest::PngImage png;
    ASSERT_TRUE(celtest::ReadPng(dir.File(png_name), png));
    EXPECT_EQ(png.rgb, shown[k - 1]);
  }
}

}  // namespace
}  // namespace filestest
