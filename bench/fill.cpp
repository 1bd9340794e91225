// FILL over the whole empty canvas and over a canvas-sized one-pixel maze,
// the longest and most winding region a canvas can hold.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/tools/tools.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/editor/tools/maze.h"

namespace {

void OpenMachine() {
  pc::headless::reset();
  pc::set_video_mode(pc::kGraphicsMode);
  InitMouse();
  crnt_color = 60;
}

void FillFrom(benchmark::State& state, const std::vector<uint8_t>& canvas,
              int x, int y) {
  OpenMachine();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(pc::vram, canvas.data(), pc::kScreenBytes);
    state.ResumeTiming();
    FillSurface1(x, y);
    benchmark::DoNotOptimize(pc::vram[0]);
  }
  // Items are the pixels painted: the whole colour class is one region.
  int64_t region = 0;
  for (uint8_t p : canvas) region += p == canvas[y * pc::kScreenWidth + x];
  state.SetItemsProcessed(state.iterations() * region);
}

void BM_FillEmptyCanvas(benchmark::State& state) {
  FillFrom(state, std::vector<uint8_t>(pc::kScreenBytes, 0), 160, 100);
}
BENCHMARK(BM_FillEmptyCanvas)->Unit(benchmark::kMicrosecond);

void BM_FillMaze(benchmark::State& state) {
  FillFrom(state, toolstest::MakeMaze(1, 0), 1, 1);
}
BENCHMARK(BM_FillMaze)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
