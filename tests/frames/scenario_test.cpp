// celwright itself, headless: paint, shoot with F5, step with the arrow keys,
// and look at the screen and at the working flic it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixture.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"

namespace framestest {
namespace {

namespace fs = std::filesystem;

uint32_t Shown(const uint8_t* palette, int index) {
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    const int v = palette[index * 3 + c] & 63;
    rgb = rgb << 8 | static_cast<uint32_t>((v << 2) | (v >> 4));
  }
  return rgb;
}

TEST(FrameScenario, ShootingAndSteppingInTheEditor) {
  char dir_template[] = "/tmp/cel_frames_scn_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;
  // The editor is left waiting at the end (the closed window asks whether
  // to exit) and is stopped there, so its working flic stays behind.
  // The text tool paints (F6 opens the tool panel: TEXT, or BRUSH to stop
  // the text cursor blinking into the pictures).
  const std::string text_tool = "key F6\nwait 3\nmove 264 74\nclick left\n"
                                "wait 3\nkey Escape\nwait 3\n";
  const std::string brush_tool = "key F6\nwait 3\nmove 264 22\nclick left\n"
                                 "wait 3\nkey Escape\nwait 3\n";
  std::ofstream(dir / "script.txt")
      << "wait 5\nkey Enter\nwait 5\n" << text_tool
      << "move 40 40\nclick left\nwait 3\ntype ONE\nwait 3\n" << brush_tool
      << "key F5\nwait 5\nscreenshot after_shot.png\n" << text_tool
      << "move 100 120\nclick left\nwait 3\ntype TWO\nwait 3\n" << brush_tool
      << "screenshot scratch.png\nkey Left\nwait 5\nscreenshot frame1.png\n"
      << "key Right\nwait 5\nscreenshot scratch_again.png\n";
  celtest::RunOptions options;
  options.program = CELWRIGHT_PATH;
  options.cwd = dir.string();
  options.env = {{"CEL_BACKEND", "headless"},
                 {"CEL_SCRIPT", (dir / "script.txt").string()}};
  options.unset_env = {"CEL_NO_MOUSE", "CEL_NO_DISPLAY"};
  options.timeout_seconds = 6;
  const celtest::RunResult result = celtest::RunProgram(options);
  EXPECT_TRUE(result.timed_out) << celtest::Describe(result);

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
  FrameHeader header;
  std::memcpy(&header, stored[0].bytes.data(), sizeof header);
  fli_uncomp(*picture, header,
             std::span<const uint8_t>(stored[0].bytes).subspan(16), false);

  int painted = 0, mismatched = 0, black_after_shot = 0;
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x) {
      const uint8_t index = picture->pixels[y * kFlicWidth + x];
      painted += index != 0;
      mismatched += frame1.At(x, y) != Shown(picture->colors, index);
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
  fs::remove_all(dir);
}

}  // namespace
}  // namespace framestest
