// The frame store on a long flic: shooting a frame in the middle (two frames
// rewritten, the tail copied to the chop file and back) and stepping back one
// frame from the end (the flic read again from frame 1).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <memory>
#include <filesystem>
#include <string>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/workfiles.h"
#include "editor/frames/framestore.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

constexpr int kFrames = 1000;

// Two kinds of flic: a figure moving over a still gradient (a few hundred
// bytes a frame, as a drawn animation has), and pictures that change in
// every pixel (each frame a 64000-byte copy chunk, the largest flic).
enum Kind { kFigure = 0, kFullFrames = 1 };

void PaintFrame(int kind, int n) {
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x)
      pc::vram[y * kFlicWidth + x] =
          kind == kFigure ? static_cast<uint8_t>((x + y) / 8 + 40)
                          : static_cast<uint8_t>(x * y + n * 13 + (x >> 3));
  if (kind != kFigure) return;
  const int bx = (n * 3) % 270, by = (n * 2) % 160;
  for (int y = by; y < by + 40; ++y)
    std::memset(pc::vram + y * kFlicWidth + bx, n % 200 + 30, 50);
}

// One editor with a working flic of kFrames frames, made once.
struct Studio {
  std::filesystem::path dir;
  int kind;
  explicit Studio(int flic_kind) : kind(flic_kind) {
    char dir_template[] = "/tmp/cel_bench_XXXXXX";
    dir = mkdtemp(dir_template);
    std::filesystem::current_path(dir);
    pc::headless::reset();
    std::string error;
    pc::headless::set_script("wait 8000000\n", error);
    pc::set_video_mode(pc::kGraphicsMode);
    InitMouse();
    SetUpCanvas();
    ResetFiles(0);
    ResetVariables();
    ResetEffects();
    ResetBuffers();
    MakeMessagePanel(HandCursor);
    for (int n = 1; n <= kFrames; ++n) {
      PaintFrame(kind, n);
      frame_modified = 1;
      ShootIt();
    }
  }
  ~Studio() {
    dos_close(outfile);
    std::fclose(backfp);
    DeleteBufferFiles();
    std::filesystem::remove_all(dir);
  }
  static int64_t FlicBytes() {
    return static_cast<int64_t>(std::filesystem::file_size(kWorkingFlicName));
  }
  static void Go(int k) {
    crnt_frame = SetFrame(0, 0);
    crnt_frame = SetFrame(k, 1);
  }
};

// The editor's state is global: one studio at a time.
Studio& TheStudio(int kind) {
  static std::unique_ptr<Studio> studio;
  if (!studio || studio->kind != kind) {
    studio.reset();
    studio = std::make_unique<Studio>(kind);
  }
  return *studio;
}

void BM_ShootMiddleFrame(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  TheStudio(kind);
  Studio::Go(kFrames / 2);
  int n = 0;
  for (auto _ : state) {
    PaintFrame(kind, kFrames / 2 + (n++ % 2) * 7);
    frame_modified = 1;
    ShootIt();
  }
  if (crnt_frame != kFrames / 2 || fliheader.frame_count != kFrames)
    state.SkipWithError("the shot moved the frame store");
  state.counters["flic_bytes"] = static_cast<double>(Studio::FlicBytes());
  state.counters["frames"] = fliheader.frame_count;
}
BENCHMARK(BM_ShootMiddleFrame)
    ->ArgName("full_frames")
    ->Arg(kFigure)
    ->Arg(kFullFrames)
    ->Unit(benchmark::kMillisecond);

void BM_StepBackFromLastFrame(benchmark::State& state) {
  TheStudio(static_cast<int>(state.range(0)));
  Studio::Go(kFrames);
  for (auto _ : state) {
    PreviousFrame();
    state.PauseTiming();
    NextFrame();  // one frame forward, read on from where the file stands
    state.ResumeTiming();
  }
  if (crnt_frame != kFrames) state.SkipWithError("stepping lost its place");
  state.counters["flic_bytes"] = static_cast<double>(Studio::FlicBytes());
  state.counters["frames"] = fliheader.frame_count;
}
BENCHMARK(BM_StepBackFromLastFrame)
    ->ArgName("full_frames")
    ->Arg(kFigure)
    ->Arg(kFullFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
