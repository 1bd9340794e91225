// The frame store on long flics: stepping back one frame from deep in the
// flic, a run of steps back, jumps to any frame, and shooting a frame in the
// middle (two frames rewritten, the tail copied to the chop file and back).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/studio.h"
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

using benchstudio::kFigure;
using benchstudio::kFullFrames;
using benchstudio::PaintFrame;

constexpr int kShootFrames = 1000;  // the flic a middle frame is shot in
constexpr int kStepFrames = 5000;   // the flic stepped through
constexpr int kRunSteps = 32;

// One editor with a working flic of `frames` frames.
struct Studio : benchstudio::Studio {
  using benchstudio::Studio::Studio;
  static int64_t FlicBytes() {
    return static_cast<int64_t>(std::filesystem::file_size(kWorkingFlicName));
  }
  // Frame k on the canvas, from a fresh read of the flic.
  static void Go(int k) {
    RereadFrame(k, 1);
  }
};

// The editor's state is global: one studio at a time.
Studio& TheStudio(int kind, int frames) {
  static std::unique_ptr<Studio> studio;
  if (!studio || studio->kind != kind || studio->frames != frames) {
    studio.reset();
    studio = std::make_unique<Studio>(kind, frames);
  }
  return *studio;
}

void Describe(benchmark::State& state) {
  state.counters["flic_bytes"] = static_cast<double>(Studio::FlicBytes());
  state.counters["frames"] = fliheader.frame_count;
}

void BM_ShootMiddleFrame(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  TheStudio(kind, kShootFrames);
  Studio::Go(kShootFrames / 2);
  int n = 0;
  for (auto _ : state) {
    PaintFrame(kind, kShootFrames / 2 + (n++ % 2) * 7);
    frame_modified = 1;
    ShootIt();
  }
  if (crnt_frame != kShootFrames / 2 || fliheader.frame_count != kShootFrames)
    state.SkipWithError("the shot moved the frame store");
  Describe(state);
}
BENCHMARK(BM_ShootMiddleFrame)
    ->ArgName("full_frames")
    ->Arg(kFigure)
    ->Arg(kFullFrames)
    ->Unit(benchmark::kMillisecond);

// One step back from frame `from`, again and again: each step back is
// followed, untimed, by the step forward that returns to `from`.
void BM_StepBack(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int from = static_cast<int>(state.range(1));
  TheStudio(kind, kStepFrames);
  Studio::Go(from);
  for (auto _ : state) {
    PreviousFrame();
    state.PauseTiming();
    NextFrame();  // one frame forward, read on from where the file stands
    state.ResumeTiming();
  }
  if (crnt_frame != from) state.SkipWithError("stepping lost its place");
  Describe(state);
}
BENCHMARK(BM_StepBack)
    ->ArgNames({"full_frames", "from"})
    ->ArgsProduct({{kFigure, kFullFrames}, {1000, kStepFrames}})
    ->Unit(benchmark::kMillisecond);

// Steps back one frame at a time from frame `from`, kRunSteps of them, as a
// user looking back through an animation does; the time is per step. The
// run starts each time from a fresh read of frame `from` (untimed).
void BM_StepBackRun(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int from = static_cast<int>(state.range(1));
  TheStudio(kind, kStepFrames);
  for (auto _ : state) {
    state.PauseTiming();
    Studio::Go(from);
    state.ResumeTiming();
    for (int i = 0; i < kRunSteps; ++i) PreviousFrame();
  }
  if (crnt_frame != from - kRunSteps)
    state.SkipWithError("stepping lost its place");
  state.SetItemsProcessed(state.iterations() * kRunSteps);
  Describe(state);
}
BENCHMARK(BM_StepBackRun)
    ->ArgNames({"full_frames", "from"})
    ->ArgsProduct({{kFigure, kFullFrames}, {kStepFrames}})
    ->Unit(benchmark::kMillisecond);

// Jumps to frames all over the flic (as the frame field does), each from a
// fresh read: the time is per jump.
void BM_JumpToAnyFrame(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  TheStudio(kind, kStepFrames);
  uint32_t seed = 1;
  int k = 0;
  for (auto _ : state) {
    seed = seed * 1103515245u + 12345u;
    k = static_cast<int>((seed >> 8) % kStepFrames) + 1;
    Studio::Go(k);
  }
  if (crnt_frame != k) state.SkipWithError("lost its place");
  Describe(state);
}
BENCHMARK(BM_JumpToAnyFrame)
    ->ArgName("full_frames")
    ->Arg(kFigure)
    ->Arg(kFullFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
