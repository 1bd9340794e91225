// A user's whole day with celwright, headless: paint with every shape tool,
// shoot three frames, step through them, save from the FLIC panel, quit;
// start again, load the file, play it and stop; then play it in celview.
// Each step is checked against what the saved file really decodes to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "flic/flic.h"
#include "tests/support/flic_builder.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/trace.h"
#include "tests/story/user_script.h"

namespace {

namespace fs = std::filesystem;
using celtest::Bytes;
using celtest::PngImage;

// Every file the editor keeps in its work directory while it runs.
const char* const kWorkFiles[] = {
    "anim.taf",     "bckgrd.bbb",  "imgfile.001",  "objfile.001",
    "hldfile.001",  "scrfile.001", "chopfile.001", "pathfile.001",
    "listfile.001", "orgobj.001",  "orgobj.002",   "paste.001",
    "f.f"};

using celtest::kFlicLoad;
using celtest::kFlicSave;
using celtest::kMainTools;
using celtest::kMessageCancel;
using celtest::kMessageOk;
using celtest::kToolButtons;
using celtest::Script;
using celtest::Spot;

constexpr int kDrawColour = 60;  // the colour a new session draws in

class Story : public ::testing::Test {
 protected:
  celtest::RunResult Run(const std::string& program, const Script& script,
                         const std::string& trace,  // empty: none
                         std::vector<std::string> args = {}) {
    const std::string script_file =
        dir_.File("script" + std::to_string(++runs_) + ".txt");
    celtest::WriteText(script_file, script.text());
    celtest::RunOptions options =
        celtest::HeadlessRun(program, dir_.path, script_file);
    options.args = std::move(args);
    if (!trace.empty()) options.env.emplace_back("CEL_TRACE", dir_.File(trace));
    options.timeout_seconds = 90;
    return celtest::RunProgram(options);
  }

  PngImage Shot(const std::string& name) {
    PngImage image;
    EXPECT_TRUE(celtest::ReadPng(dir_.File(name), image)) << name;
    return image;
  }

  // Work files in the start-up directory (none belong there) and in the
  // editor's work directories (none stay after an ordinary end).
  std::vector<std::string> WorkFilesLeft() const {
    std::vector<std::string> left;
    for (const char* name : kWorkFiles)
      if (fs::exists(dir_.File(name))) left.push_back(name);
    for (const std::string& work : celtest::WorkDirectories(dir_.path))
      left.push_back(work);
    return left;
  }

  celtest::TempDir dir_;
  int runs_ = 0;
};

// Seen through the built-in palette.
uint32_t Shown(int index) {
  return celtest::ShownColour(aa_default_colors, index);
}

// The message panel as shown: its place on the screen.
Bytes MessageArea(const PngImage& image) {
  Bytes area;
  if (image.width != 320) return area;
  for (int y = 75; y < 126; ++y)
    for (int x = 95; x < 226; ++x)
      for (int shift : {16, 8, 0})
        area.push_back(static_cast<uint8_t>(image.At(x, y) >> shift));
  return area;
}

bool AllBlack(const PngImage& image) {
  return !image.rgb.empty() && std::all_of(image.rgb.begin(), image.rgb.end(),
                                           [](uint8_t v) { return v == 0; });
}

TEST_F(Story, PaintShootSaveLoadAndPlay) {
  // ---- First session: three frames, saved as story.fli. ----
  Script paint;
  paint.Welcome()
      .Stroke({{30, 30}, {60, 50}, {90, 42}})  // the brush is the default
      .Tool("LINE")
      .Shape({100, 60}, {200, 80})
      .Click({210, 120}, "right")  // ends the line
      // A rectangle begun and cancelled with the right button.
      .Tool("RECT")
      .Click({200, 150})
      .Move(230, 170)
      .Move(260, 190)
      .Click({260, 190}, "right")
      .Shape({30, 120}, {90, 170})
      // The circle chosen through the main panel's TOOLS button.
      .Click({100, 100}, "right")
      .Click(kMainTools)
      .Click(kToolButtons[3].spot)
      .Key("Escape")
      .Key("Escape")
      .Shape({150, 140}, {175, 155})
      .Tool("ELLIPSE")
      .Shape({230, 60}, {280, 80})
      .Tool("FILL")
      .Click({60, 145})
      .Move(5, 195)
      .Settle()
      .Shot("drawn1.png")
      .Key("F5")
      .Settle()
      .Shot("after_shot.png")
      // Frame 2: a solid rectangle.
      .Tool("RECT")
      .Key("F6")
      .Click(kToolButtons[6].spot)  // FILLED
      .Key("Escape")
      .Shape({120, 60}, {200, 120})
      .Shot("drawn2.png")
      .Key("F5")
      // Frame 3: a solid ellipse.
      .Tool("ELLIPSE")
      .Shape({160, 100}, {200, 130})
      .Shot("drawn3.png")
      .Key("F5")
      .Settle();
  // Back through the frames, round the scratch frame and on to frame 1.
  for (const char* name : {"step3.png", "step2.png", "step1.png",
                           "step_scratch.png", "step1_again.png"}) {
    paint.Key(std::string(name) == "step1_again.png" ? "Right" : "Left")
        .Settle()
        .Shot(name);
  }
  paint.Key("Escape")
      .Shot("ask_unsaved.png")
      .Click(kMessageCancel)
      .FlicPanelWithName("story")
      .Click(kFlicSave)
      .Click(kMessageOk)
      .Settle()
      .Key("Escape")
      .Key("Escape")
      .Quit("ask_saved.png");
  const auto first = Run(CELWRIGHT_PATH, paint, "");
  ASSERT_EQ(first.exit_status, 0) << celtest::Describe(first);
  EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{});

  // What was painted, where it was painted.
  const PngImage drawn1 = Shot("drawn1.png");
  ASSERT_EQ(drawn1.width, 320);
  const uint32_t ink = Shown(kDrawColour);
  const struct {
    const char* what;
    int x, y;
    bool inked;
  } marks[] = {
      {"brush start", 30, 30, true},
      {"brush bend", 60, 50, true},
      {"brush end", 90, 42, true},
      {"line start", 100, 60, true},
      {"line end", 200, 80, true},
      {"line's moving part", 205, 100, false},
      {"rectangle corner", 30, 120, true},
      {"rectangle corner", 90, 170, true},
      {"filled inside", 60, 145, true},
      {"circle top", 150, 115, true},
      {"circle bottom", 150, 165, true},
      {"circle centre", 150, 140, false},
      {"ellipse left", 180, 60, true},
      {"ellipse top", 230, 40, true},
      {"ellipse centre", 230, 60, false},
      {"cancelled rectangle", 200, 150, false},
      {"cancelled rectangle", 260, 190, false},
      {"cancelled rectangle", 230, 150, false},
  };
  for (const auto& m : marks)
    EXPECT_EQ(drawn1.At(m.x, m.y) == ink, m.inked)
        << m.what << " at (" << m.x << ", " << m.y << ")";
  EXPECT_TRUE(AllBlack(Shot("after_shot.png")))
      << "the canvas is cleared after a shot";

  // The saved flic: three frames, the ring frame, finished header.
  const Bytes file = celtest::ReadFile(dir_.File("story.fli"));
  ASSERT_GE(file.size(), 128u);
  FlicHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(header.magic, kFlicMagic);
  EXPECT_EQ(header.frame_count, 3);
  EXPECT_EQ(header.flags, 3);
  EXPECT_EQ(header.speed, 5);
  EXPECT_EQ(header.size, file.size());
  const std::vector<Bytes> decoded = celtest::DecodedRgbPictures(file);
  ASSERT_EQ(decoded.size(), 4u) << "three frames and the ring frame";
  EXPECT_EQ(decoded[3], decoded[0]) << "the ring frame brings frame 1 back";

  // Each frame is the canvas that was shot, and stepping shows it again.
  const struct {
    const char* drawn;
    const char* stepped;
    int frame;
  } frames[] = {{"drawn1.png", "step1.png", 1},
                {"drawn1.png", "step1_again.png", 1},
                {"drawn2.png", "step2.png", 2},
                {"drawn3.png", "step3.png", 3}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.stepped);
    EXPECT_EQ(Shot(f.drawn).rgb, decoded[f.frame - 1]);
    EXPECT_EQ(Shot(f.stepped).rgb, decoded[f.frame - 1]);
  }
  EXPECT_NE(decoded[0], decoded[1]);
  EXPECT_NE(decoded[1], decoded[2]);
  EXPECT_TRUE(AllBlack(Shot("step_scratch.png")))
      << "the scratch frame after a shot is empty";
  // The exit question warns of unsaved work, and only then.
  EXPECT_NE(MessageArea(Shot("ask_unsaved.png")),
            MessageArea(Shot("ask_saved.png")));

  // ---- Second session: load it, play, stop, step on, quit. ----
  Script play;
  play.Welcome()
      .FlicPanelWithName("story")
      .Click(kFlicLoad)
      .Settle()
      .Key("Escape")
      .Key("Escape")
      .Move(5, 195)
      .Settle()
      .Shot("loaded.png")
      .Key("F4")
      .Wait(40)
      .Key("Space")
      .Settle()
      .Shot("stopped.png")
      .Key("Right")
      .Settle()
      .Shot("stepped_on.png")
      .Quit("ask_loaded.png");
  const auto second = Run(CELWRIGHT_PATH, play, "trace2.txt");
  ASSERT_EQ(second.exit_status, 0) << celtest::Describe(second);
  EXPECT_EQ(WorkFilesLeft(), std::vector<std::string>{});
  EXPECT_EQ(celtest::ReadFile(dir_.File("story.fli")), file)
      << "loading and playing leave the file alone";
  EXPECT_EQ(Shot("loaded.png").rgb, decoded[0]);
  EXPECT_EQ(MessageArea(Shot("ask_loaded.png")),
            MessageArea(Shot("ask_saved.png")))
      << "a flic just loaded and played has nothing unsaved";

  // Playback went round the frames in order, more than once.
  const std::vector<uint32_t> crcs = celtest::DecodedCrcs(file);
  ASSERT_EQ(crcs.size(), 4u);
  std::vector<int> shown;  // frame numbers as presented, repeats dropped
  for (const auto& e :
       celtest::Presents(celtest::ReadTrace(dir_.File("trace2.txt")))) {
    const auto it = std::find(crcs.begin(), crcs.begin() + 3, e.crc);
    if (it == crcs.begin() + 3) continue;
    const int k = static_cast<int>(it - crcs.begin()) + 1;
    if (shown.empty() || shown.back() != k) shown.push_back(k);
  }
  ASSERT_GE(shown.size(), 7u) << "two passes at least";
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], shown[i - 1] % 3 + 1) << "step " << i;

  // It stopped on a frame of the flic, and Right goes on from that frame.
  const PngImage stopped = Shot("stopped.png");
  const auto at = std::find(decoded.begin(), decoded.begin() + 3, stopped.rgb);
  ASSERT_NE(at, decoded.begin() + 3) << "playback stopped on a frame";
  const int k = static_cast<int>(at - decoded.begin()) + 1;
  if (k < 3)
    EXPECT_EQ(Shot("stepped_on.png").rgb, decoded[k]) << "after frame " << k;
  else
    EXPECT_TRUE(AllBlack(Shot("stepped_on.png"))) << "after the last frame";

  // ---- celview plays the same frames, then frame 1 again. ----
  Script watch;
  watch.Line("wait 100000");
  const auto viewed =
      Run(CELVIEW_PATH, watch, "trace3.txt", {"/d", "/r=1", "story.fli"});
  EXPECT_EQ(viewed.exit_status, 0) << celtest::Describe(viewed);
  std::vector<uint32_t> played;
  for (const auto& e :
       celtest::Presents(celtest::ReadTrace(dir_.File("trace3.txt"))))
    played.push_back(e.crc);
  EXPECT_EQ(played, crcs);
}

}  // namespace

// A flic made by celconv from PNG pictures loads in the editor and steps
// frame by frame as the file says.
TEST_F(Story, AFlicMadeByTheConverterLoadsInTheEditor) {
  fs::create_directory(dir_.File("pngs"));
  std::vector<Bytes> pictures;
  for (int f = 0; f < 3; ++f) {
    celtest::Picture p = celtest::PatternPicture(f + 4);
    // As PNG frames of the converter's own making, from a flic of them.
    pictures.push_back(p.pixels);
    std::vector<Bytes> frames = {celtest::Frame(
        {celtest::FullColorChunk(p.palette), celtest::CopyChunk(p.pixels)})};
    celtest::WriteFile(dir_.File("one.fli"), celtest::FlicFile(frames, 1, 5, 0));
    celtest::RunOptions convert;
    convert.program = CELCONV_PATH;
    convert.cwd = dir_.path;
    convert.args = {"one.fli", "one"};
    ASSERT_EQ(celtest::RunProgram(convert).exit_status, 0);
    fs::rename(dir_.File("one/frame0001.png"),
               dir_.File("pngs/p" + std::to_string(f) + ".png"));
  }
  celtest::RunOptions convert;
  convert.program = CELCONV_PATH;
  convert.cwd = dir_.path;
  convert.args = {"pngs", "conv.fli"};
  const auto made = celtest::RunProgram(convert);
  ASSERT_EQ(made.exit_status, 0) << celtest::Describe(made);
  const Bytes file = celtest::ReadFile(dir_.File("conv.fli"));
  const std::vector<Bytes> decoded = celtest::DecodedRgbPictures(file);
  ASSERT_EQ(decoded.size(), 4u);  // three frames and the ring frame

  Script load;
  load.Welcome()
      .FlicPanelWithName("conv")
      .Click(kFlicLoad)
      .Settle()
      .Key("Escape")
      .Key("Escape")
      .Move(5, 195)
      .Settle()
      .Shot("first.png")
      .Key("Right")
      .Settle()
      .Shot("second.png")
      .Key("Right")
      .Settle()
      .Shot("third.png")
      .Quit("ask.png");
  const auto run = Run(CELWRIGHT_PATH, load, "");
  ASSERT_EQ(run.exit_status, 0) << celtest::Describe(run);
  EXPECT_EQ(Shot("first.png").rgb, decoded[0]);
  EXPECT_EQ(Shot("second.png").rgb, decoded[1]);
  EXPECT_EQ(Shot("third.png").rgb, decoded[2]);
  EXPECT_NE(decoded[0], decoded[1]);
  EXPECT_EQ(celtest::ReadFile(dir_.File("conv.fli")), file);
}
