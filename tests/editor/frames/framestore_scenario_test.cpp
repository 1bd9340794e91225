// celwright itself, headless: paint, shoot with F5, step with the arrow keys,
// and look at the screen and at the working flic it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/editor/frames/fixture.h"
#include "tests/support/flic_builder.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"

namespace framestest {
namespace {

namespace fs = std::filesystem;

// Runs the editor in `dir` on `script`. It is stopped once the script has
// run (its last line writes a file the runner waits for), so its working
// flic stays behind.
::testing::AssertionResult RunEditor(const celtest::TempDir& dir,
                                     const std::string& script) {
  celtest::WriteText(dir.File("script.txt"), script + "screenshot stop.png\n");
  celtest::RunOptions options = celtest::HeadlessRun(
      CELWRIGHT_PATH, dir.path, dir.File("script.txt"));
  options.stop_when_exists = dir.File("stop.png");
  options.timeout_seconds = 120;
  const celtest::RunResult result = celtest::RunProgram(options);
  if (!result.stopped)
    return ::testing::AssertionFailure() << celtest::Describe(result);
  return ::testing::AssertionSuccess();
}

// Applies the first `count` stored frames to `screen`.
void DecodeFrames(const std::vector<StoredFrame>& stored, size_t count,
                  MemScreen& screen) {
  for (size_t i = 0; i < count; ++i)
    EXPECT_TRUE(ApplyFrame(screen, stored[i])) << "frame " << i + 1;
}

TEST(FrameStoreScenario, ShootingAndSteppingInTheEditor) {
  const celtest::TempDir temp;
  const fs::path dir = temp.path;
  const std::string& text_tool = kPickTextTool;
  const std::string& brush_tool = kPickBrushTool;
  EXPECT_TRUE(RunEditor(
      temp,
      "wait 5\nkey Enter\nwait 5\n" + text_tool +
          "move 40 40\nclick left\nwait 3\ntype ONE\nwait 3\n" + brush_tool +
          "key F5\nwait 5\nscreenshot after_shot.png\n" + text_tool +
          "move 100 120\nclick left\nwait 3\ntype TWO\nwait 3\n" +
          brush_tool +
          "screenshot scratch.png\nkey Left\nwait 5\nscreenshot frame1.png\n"
          "key Right\nwait 5\nscreenshot scratch_again.png\n"));

  celtest::PngImage after_shot, scratch, frame1, scratch_again;
  ASSERT_TRUE(celtest::ReadPng((dir / "after_shot.png").string(), after_shot));
  ASSERT_TRUE(celtest::ReadPng((dir / "scratch.png").string(), scratch));
  ASSERT_TRUE(celtest::ReadPng((dir / "frame1.png").string(), frame1));
  ASSERT_TRUE(
      celtest::ReadPng((dir / "scratch_again.png").string(), scratch_again));

  // Frame 1: the whole picture, a byte-run chunk after the full palette.
  const Bytes file = ReadWholeFile((dir / kWorkingFlicName).c_str());
  const auto stored = SplitFrames(file, 1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(ChunkTypes(stored[0].bytes),
            (std::vector<uint16_t>{kChunkColor, kChunkByteRun}));
  MemScreenPtr picture = aa_alloc_mem_screen();
  DecodeFrames(stored, 1, *picture);

  int painted = 0, mismatched = 0, black_after_shot = 0;
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x) {
      const uint8_t index = picture->pixels[y * kFlicWidth + x];
      painted += index != 0;
      mismatched +=
          frame1.At(x, y) != celtest::ShownColour(picture->colors, index);
      black_after_shot += after_shot.At(x, y) == 0;
    }
  EXPECT_GT(painted, 0) << "the text was not shot";
  // Left from the scratch frame shows frame 1 as stored.
  EXPECT_EQ(mismatched, 0);
  // The after-shoot mode NONE empties the canvas.
  EXPECT_EQ(black_after_shot, kFlicPixels);
  // Right brings the scratch frame's painting back.
  EXPECT_EQ(scratch.rgb, scratch_again.rgb);
  EXPECT_NE(scratch.rgb, after_shot.rgb);
}

// Frame `index` (from 0) of the working flic, decoded, against a screenshot:
// the number of pixels whose colour differs.
int Mismatches(const std::vector<StoredFrame>& stored, size_t index,
               const celtest::PngImage& shot) {
  MemScreenPtr screen = aa_alloc_mem_screen();
  aa_clear_screen(*screen);
  DecodeFrames(stored, index + 1, *screen);
  int wrong = 0;
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x)
      wrong += shot.At(x, y) !=
               celtest::ShownColour(screen->colors,
                                    screen->pixels[y * kFlicWidth + x]);
  return wrong;
}

TEST(FrameStoreScenario, ShootingStoredFramesKeepsEveryPictureShot) {
  const celtest::TempDir temp;
  const fs::path dir = temp.path;
  // Filled rectangles: RECT and FILLED on the tool panel.
  std::string script =
      "wait 5\nkey Enter\nwait 5\nkey F6\nwait 3\nmove 264 134\n"
      "click left\nwait 2\nmove 264 147\nclick left\nwait 2\n"
      "key Escape\nwait 3\n";
  auto rect = [&](int x1, int y1, int x2, int y2) {
    script += "move " + std::to_string(x1) + " " + std::to_string(y1) +
              "\npress left\nwait 1\nrelease left\nwait 1\nmove " +
              std::to_string(x2) + " " + std::to_string(y2) +
              "\nwait 1\nclick left\nwait 3\n";
  };
  auto keys = [&](const std::string& key, int times) {
    for (int i = 0; i < times; ++i) script += "key " + key + "\nwait 3\n";
  };
  // Five frames, each a rectangle of its own on the canvas NONE empties.
  for (int k = 1; k <= 5; ++k) {
    rect(20 + 30 * k, 20 + 20 * k, 60 + 30 * k, 50 + 20 * k);
    script += "screenshot shot" + std::to_string(k) + ".png\nkey F5\nwait 5\n";
  }
  // Frame 3 of 5 (the middle), then frame 1 of 5 (the head), then frame 5
  // (the last), each painted on and shot again.
  keys("Left", 3);
  rect(10, 150, 30, 190);
  script += "screenshot new3.png\nkey F5\nwait 5\nscreenshot after3.png\n";
  keys("Left", 2);
  rect(250, 10, 300, 40);
  script += "screenshot new1.png\nkey F5\nwait 5\n";
  keys("Left", 2);
  rect(200, 150, 220, 160);
  script += "screenshot new5.png\nkey F5\nwait 5\n";
  // Frame 4 shot unchanged: the question, answered CANCEL.
  keys("Left", 1);
  script += "key F5\nwait 3\nkey Escape\nwait 3\nscreenshot final.png\n";
  EXPECT_TRUE(RunEditor(temp, script));

  std::map<std::string, celtest::PngImage> shots;
  for (const char* name : {"shot1", "shot2", "shot3", "shot4", "shot5", "new1",
                           "new3", "new5", "after3", "final"})
    ASSERT_TRUE(celtest::ReadPng((dir / (std::string(name) + ".png")).string(),
                                 shots[name]))
        << name;
  // The middle frame stays on the canvas after its shot.
  EXPECT_EQ(shots["after3"].rgb, shots["new3"].rgb);
  // CANCEL left frame 4 on the canvas as it was.
  EXPECT_EQ(shots["final"].rgb, shots["shot4"].rgb);

  const Bytes file = ReadWholeFile((dir / kWorkingFlicName).c_str());
  FlicHeader header;
  ASSERT_GE(file.size(), sizeof header);
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(header.magic, kFlicMagic);
  const auto stored = SplitFrames(file, 5);
  ASSERT_EQ(stored.size(), 5u);
  const char* expected[] = {"new1", "shot2", "new3", "shot4", "new5"};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(Mismatches(stored, i, shots[expected[i]]), 0)
        << "frame " << i + 1 << " is not " << expected[i];
}

}  // namespace
}  // namespace framestest
