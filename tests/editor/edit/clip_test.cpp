// CUT, COPY and PASTE driven through their own polling loops by input
// scripts: the selection's two phases and their cancels, the paste buffer
// file byte for byte, the floating clip and its undo image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/workfiles.h"
#include "editor/edit/clip.h"
#include "editor/panels/message.h"
#include "tests/support/canvas_fixture.h"

namespace edittest {
namespace {

using namespace editortest;

// Nothing to paste, from nowhere.
class EditFixture : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    ResetPasteBuffer();
    PasteXPos = PasteYPos = 0;
  }
};

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Press at one corner, let go, move to the other, press there.
Lines Select(int x0, int y0, int x1, int y1) {
  return {Move(x0, y0), "press left", "release left",
          Move(x1, y1), "press left", "release left"};
}

Lines Then(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rectangle of `pixels` as a getimage bitmap.
Bytes Rect(const Bytes& pixels, int left, int top, int right, int bottom) {
  const int w = right - left + 1, h = bottom - top + 1;
  Bytes r = {static_cast<uint8_t>((w - 1) & 0xFF), static_cast<uint8_t>((w - 1) >> 8),
             static_cast<uint8_t>((h - 1) & 0xFF), static_cast<uint8_t>((h - 1) >> 8)};
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) r.push_back(pixels[static_cast<size_t>(y) * 320 + x]);
  return r;
}

// The paste buffer a clip makes: its bitmap, then zeros up to imagesize.
Bytes PasteFile(const Bytes& rect) {
  const int w = (rect[0] | rect[1] << 8) + 1, h = (rect[2] | rect[3] << 8) + 1;
  Bytes file = rect;
  file.resize(static_cast<size_t>(8 * ((w + 7) / 8) * h + 6), 0);
  return file;
}

Bytes WithZeros(Bytes pixels, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) pixels[static_cast<size_t>(y) * 320 + x] = 0;
  return pixels;
}

// `canvas` with the bitmap laid with its centre handle at (x, y), index 0
// transparent, cut off at the edges.
Bytes Laid(Bytes canvas, const Bytes& rect, int x, int y) {
  const int w = (rect[0] | rect[1] << 8) + 1, h = (rect[2] | rect[3] << 8) + 1;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int cx = x - (w - 1) / 2 + c, cy = y - (h - 1) / 2 + r;
      const uint8_t p = rect[4 + static_cast<size_t>(r) * w + c];
      if (p != 0 && cx >= 0 && cx < 320 && cy >= 0 && cy < 200)
        canvas[static_cast<size_t>(cy) * 320 + cx] = p;
    }
  return canvas;
}

using Clip = EditFixture;

TEST_F(Clip, CutClearsTheRectangleKeepsItAndTheCanvasBeforeIt) {
  Script(Select(50, 40, 60, 42));
  ASSERT_EQ(ClipIt(1), 0);
  EXPECT_EQ(Screen(), WithZeros(Pattern(), 50, 40, 60, 42));
  EXPECT_EQ(UndoImage(), ScreenRecord(Pattern()));
  // 11 x 3: rows padded to 16 in the length, 54 bytes.
  const Bytes file = editortest::ReadWholeFile(File(kPasteFileName));
  EXPECT_EQ(file.size(), 54u);
  EXPECT_EQ(file, PasteFile(Rect(Pattern(), 50, 40, 60, 42)));
  EXPECT_EQ(bufferloaded, 1);
  EXPECT_EQ(frame_modified, 1);
  EXPECT_EQ(PasteXPos, 55);
  EXPECT_EQ(PasteYPos, 41);
}

TEST_F(Clip, CopyOfFiveByThreeDrawnBackwardsMakesAThirtyByteFile) {
  // Anchored at the bottom-right corner, fixed at the top-left.
  Script(Select(104, 102, 100, 100));
  ASSERT_EQ(ClipIt(0), 0);
  const Bytes file = editortest::ReadWholeFile(File(kPasteFileName));
  EXPECT_EQ(file.size(), 30u);
  EXPECT_EQ(file, PasteFile(Rect(Pattern(), 100, 100, 104, 102)));
  // COPY changes neither the canvas nor the undo image.
  EXPECT_EQ(Screen(), Pattern());
  EXPECT_EQ(UndoImage(), Bytes(kScreenImageBytes, 0x5A));
  EXPECT_EQ(frame_modified, 0);
  EXPECT_EQ(bufferloaded, 1);
  EXPECT_EQ(PasteXPos, 102);
  EXPECT_EQ(PasteYPos, 101);
}

TEST_F(Clip, TwoPressesAtOnePointSelectOnePixel) {
  Script({Move(80, 90), "press left", "release left", "press left", "release left"});
  ASSERT_EQ(ClipIt(1), 0);
  EXPECT_EQ(Screen(), WithZeros(Pattern(), 80, 90, 80, 90));
  EXPECT_EQ(editortest::ReadWholeFile(File(kPasteFileName)),
            PasteFile(Rect(Pattern(), 80, 90, 80, 90)));
  EXPECT_EQ(PasteXPos, 80);
  EXPECT_EQ(PasteYPos, 90);
}

TEST_F(Clip, RightButtonOrEscapeInEitherPhaseChangesNothing) {
  // After each cancel the script goes on to a whole selection: had the
  // cancel been missed, it would be made.
  const Lines would_select = Select(10, 10, 30, 30);
  struct Case {
    const char* name;
    Lines lines;
  };
  const Case cases[] = {
      {"right, crosshair", {Move(50, 40), "click right"}},
      {"Escape, crosshair", {Move(50, 40), "key Escape"}},
      {"right, rectangle", {Move(50, 40), "press left", "release left", Move(70, 60), "click right"}},
      {"Escape, rectangle", {Move(50, 40), "press left", "release left", Move(70, 60), "key Escape"}},
      {"Escape, button still held", {Move(50, 40), "press left", Move(70, 60), "key Escape"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(Then(c.lines, would_select));
    for (int cut : {1, 0}) {
      ASSERT_EQ(ClipIt(cut), 0);
      Script(Then(c.lines, would_select));
    }
    EXPECT_EQ(Screen(), Pattern());
    EXPECT_EQ(UndoImage(), Bytes(kScreenImageBytes, 0x5A));
    EXPECT_FALSE(fs::exists(File(kPasteFileName)));
    EXPECT_EQ(bufferloaded, 0);
    EXPECT_EQ(frame_modified, 0);
    EXPECT_EQ(PasteXPos, 0);
  }
}

TEST_F(Clip, TheCrosshairAndTheOutlineBlinkInTheTextColours) {
  const std::string cross = File("cross.png"), rubber = File("rubber.png");
  // Held still long enough for a blink (500 counts) before each shot.
  Script({Move(40, 30), "waitcounts 600", "screenshot " + cross, "press left",
          "release left", Move(60, 50), "waitcounts 600", "screenshot " + rubber,
          "click right"});
  ASSERT_EQ(ClipIt(0), 0);
  celtest::PngImage image;
  ASSERT_TRUE(celtest::ReadPng(cross, image));
  // A dashed crosshair in TextColors[1] (255) through (40, 30), in one of
  // the two phases; the rest of the screen as it was.
  const Bytes pattern = Pattern();
  auto crossed = [&](uint16_t dashes) {
    Bytes p = pattern;
    for (int i = 0; i < 200; ++i)
      if (dashes >> (15 - i % 16) & 1) p[static_cast<size_t>(i) * 320 + 40] = 255;
    for (int i = 0; i < 320; ++i)
      if (dashes >> (15 - i % 16) & 1) p[30 * 320 + static_cast<size_t>(i)] = 255;
    return p;
  };
  EXPECT_TRUE(image.rgb == Shown(crossed(0xF0F0)) || image.rgb == Shown(crossed(0x0F0F)));
  EXPECT_NE(Shown(crossed(0xF0F0)), Shown(pattern));

  // The outline from (40, 30) to (60, 50): both text colours, every pixel
  // of it covered, alternating in runs of four.
  ASSERT_TRUE(celtest::ReadPng(rubber, image));
  int outline = 0, light = 0, dark = 0, other = 0;
  const Bytes shown = Shown(pattern);
  const Bytes light_px = Shown(Bytes(pc::kScreenBytes, 255));
  const Bytes dark_px = Shown(Bytes(pc::kScreenBytes, 252));
  for (int y = 30; y <= 50; ++y)
    for (int x = 40; x <= 60; ++x) {
      if (x != 40 && x != 60 && y != 30 && y != 50) continue;
      ++outline;
      const size_t at = (static_cast<size_t>(y) * 320 + x) * 3;
      const Bytes got(image.rgb.begin() + at, image.rgb.begin() + at + 3);
      if (got == Bytes(light_px.begin() + at, light_px.begin() + at + 3)) ++light;
      else if (got == Bytes(dark_px.begin() + at, dark_px.begin() + at + 3)) ++dark;
      else ++other;
    }
  EXPECT_EQ(other, 0);
  EXPECT_GT(light, outline / 3);
  EXPECT_GT(dark, outline / 3);
  // Everything else untouched, and nothing left once cancelled.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (x >= 40 && x <= 60 && y >= 30 && y <= 50) continue;
      const size_t at = (static_cast<size_t>(y) * 320 + x) * 3;
      ASSERT_TRUE(std::equal(shown.begin() + at, shown.begin() + at + 3, image.rgb.begin() + at))
          << x << "," << y;
    }
  EXPECT_EQ(Screen(), pattern);
}

TEST_F(Clip, AFileThatCannotBeWrittenIsReportedAndTheCutStillStands) {
  // An earlier COPY loaded the buffer; then "paste.001" cannot be replaced.
  Script(Select(5, 5, 9, 9));
  ASSERT_EQ(ClipIt(0), 0);
  ASSERT_EQ(bufferloaded, 1);
  fs::remove(File(kPasteFileName));
  fs::create_directory(File(kPasteFileName));
  editortest::WriteWholeFile(File(kPasteFileName) + "/keep", {1});

  Script(Then(Select(50, 40, 60, 42), {"waitcounts 100", "key Enter"}));
  CutRoutine();
  EXPECT_EQ(MsgString1, "ERROR CREATING");
  EXPECT_EQ(MsgString2, "PASTE BUFFER");
  // The cut is done and can be undone; the buffer keeps its state.
  EXPECT_EQ(Screen(), WithZeros(Pattern(), 50, 40, 60, 42));
  EXPECT_EQ(UndoImage(), ScreenRecord(Pattern()));
  EXPECT_EQ(bufferloaded, 1);
  EXPECT_EQ(frame_modified, 1);
  // No half-written file is left beside it.
  std::vector<std::string> extra;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    if (name.find("celwright") != std::string::npos) extra.push_back(name);
  }
  EXPECT_EQ(extra, std::vector<std::string>{});
}

TEST_F(Clip, PasteBeforeAnyClipSaysSoAndDoesNothing) {
  Script({"key Enter"});
  EXPECT_EQ(PastePresent(), 0);
  EXPECT_EQ(MsgString1, "PASTE BUFFER");
  EXPECT_EQ(MsgString2, "NOT DEFINED");
  Script(Select(5, 5, 9, 9));
  ASSERT_EQ(ClipIt(0), 0);
  EXPECT_EQ(PastePresent(), 1);
  ResetPasteBuffer();
  Script({"key Enter"});
  EXPECT_EQ(PastePresent(), 0);
  // The file itself stays until the end.
  EXPECT_TRUE(fs::exists(File(kPasteFileName)));
}

TEST_F(Clip, PasteNearTheCornerShowsOnlyThePartOnTheScreen) {
  Script(Select(100, 100, 106, 104));
  ASSERT_EQ(ClipIt(0), 0);
  const Bytes clip = Rect(Pattern(), 100, 100, 106, 104);
  // The clip starts over the place it came from; moved to (2, 1) and
  // dropped there.
  Script({Move(2, 1), "click left"});
  PasteRoutine();
  EXPECT_EQ(Screen(), Laid(Pattern(), clip, 2, 1));
  EXPECT_NE(Screen(), Pattern());
  EXPECT_EQ(UndoImage(), ScreenRecord(Pattern()));
  EXPECT_EQ(frame_modified, 1);
  EXPECT_EQ(XHandle, 3);
  EXPECT_EQ(YHandle, 2);
}

TEST_F(Clip, PasteDroppedWhereItStartsPutsAWholeScreenBack) {
  Script(Select(0, 0, 319, 199));
  ASSERT_EQ(ClipIt(1), 0);
  EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
  EXPECT_EQ(editortest::ReadWholeFile(File(kPasteFileName)).size(), 64006u);
  EXPECT_EQ(PasteXPos, 159);
  EXPECT_EQ(PasteYPos, 99);
  Script({"click left"});
  PasteRoutine();
  EXPECT_EQ(Screen(), Pattern());
  // UNDO would give the cut canvas back.
  EXPECT_EQ(UndoImage(), ScreenRecord(Bytes(pc::kScreenBytes, 0)));
}

TEST_F(Clip, PasteCancelledLeavesTheCanvasAndTheUndoImage) {
  Script(Select(100, 100, 130, 120));
  ASSERT_EQ(ClipIt(0), 0);
  for (const char* cancel : {"click right", "key Escape"}) {
    SCOPED_TRACE(cancel);
    // Moved about, then cancelled; a later drop would show.
    Script({Move(20, 20), Move(300, 190), cancel, Move(50, 50), "click left"});
    PasteRoutine();
    EXPECT_EQ(Screen(), Pattern());
    EXPECT_EQ(UndoImage(), Bytes(kScreenImageBytes, 0x5A));
    EXPECT_EQ(frame_modified, 0);
  }
}

TEST_F(Clip, NoPasteWhenTheUndoImageCannotBeKept) {
  Script(Select(100, 100, 130, 120));
  ASSERT_EQ(ClipIt(0), 0);
  // The hold file keeps the undo image while the clip floats; without it
  // the paste would lose the undo image, so it does not start.
  std::FILE* hold = HoldBufferFile;
  HoldBufferFile = nullptr;
  Script({"key Enter", Move(20, 20), "click left"});
  PasteRoutine();
  HoldBufferFile = hold;
  EXPECT_EQ(MsgString1, "ERROR WRITING");
  EXPECT_EQ(MsgString2, "HOLD BUFFER");
  EXPECT_EQ(Screen(), Pattern());
  EXPECT_EQ(UndoImage(), Bytes(kScreenImageBytes, 0x5A));
  EXPECT_EQ(frame_modified, 0);
}

TEST_F(Clip, AnEmptyClipPastesNothingButMarksTheFrame) {
  PutScreen(WithZeros(Pattern(), 10, 10, 20, 20));
  const Bytes canvas = Screen();
  Script(Select(10, 10, 20, 20));
  ASSERT_EQ(ClipIt(0), 0);
  Script({Move(200, 100), "click left"});
  PasteRoutine();
  EXPECT_EQ(Screen(), canvas);
  EXPECT_EQ(frame_modified, 1);
}

TEST_F(Clip, ADamagedPasteBufferIsRefusedWithoutReadingPastTheBlock) {
  struct Case {
    const char* name;
    Bytes file;
    int result;
  };
  Bytes five_by_three = PasteFile(Rect(Pattern(), 0, 0, 4, 2));
  Bytes short_pixels(five_by_three.begin(), five_by_three.begin() + 20);
  const Case cases[] = {
      {"empty", {}, 2},
      {"one byte", {4}, 2},
      {"three bytes", {4, 0, 2}, 3},
      {"pixels short", short_pixels, 4},
      {"wider than the screen", {0x40, 0x01, 0, 0, 1, 2, 3}, 5},
      {"taller than the screen", {0, 0, 200, 0}, 5},
      {"whole", five_by_three, 0},
  };
  Bytes block(kScreenImageAlloc, 0xEE);
  EXPECT_EQ(ReadPasteBuffer(block), 1) << "no file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editortest::WriteWholeFile(File(kPasteFileName), c.file);
    EXPECT_EQ(ReadPasteBuffer(block), c.result);
  }
  EXPECT_TRUE(std::equal(five_by_three.begin(), five_by_three.end(), block.begin()));
  // A 2 x 2 bitmap needs 22 bytes: a block of 21 is refused.
  editortest::WriteWholeFile(File(kPasteFileName), PasteFile(Rect(Pattern(), 0, 0, 1, 1)));
  Bytes small(21);
  EXPECT_EQ(ReadPasteBuffer(small), 5);

  // PASTE reports it and changes nothing.
  editortest::WriteWholeFile(File(kPasteFileName), short_pixels);
  bufferloaded = 1;
  Script({"key Enter"});
  PasteRoutine();
  EXPECT_EQ(MsgString1, "ERROR READING");
  EXPECT_EQ(MsgString2, "PASTE BUFFER");
  EXPECT_EQ(Screen(), Pattern());
  EXPECT_EQ(UndoImage(), Bytes(kScreenImageBytes, 0x5A));
}

}  // namespace
}  // namespace edittest
