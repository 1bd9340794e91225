// The path animation on long flics: GENERATE of 100 frames in the middle
// of a 1000-frame flic (the tail to the chop file and back, old frames read
// from it), and REBOUND of a 500-frame flic (498 frames appended backwards).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bench/studio.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/workfiles.h"
#include "editor/frames/flicedit.h"
#include "editor/frames/framestore.h"
#include "editor/objects/multi_frames.h"
#include "editor/objects/object.h"
#include "editor/objects/path.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

// A 1000-frame drawn flic, a 40 x 30 object and a path across the screen.
struct Studio : benchstudio::Studio {
  explicit Studio(int frames) : benchstudio::Studio(benchstudio::kFigure, frames) {
    ResetObjectState();
    benchstudio::PaintFrame(benchstudio::kFigure, 7);
    getimage(100, 60, 139, 89, object_buffer.get());
    static_cast<void>(TakeNewObject(100, 60));
    static_cast<void>(WritePathHeader({1, 0, 0}));
    int32_t length = 0;
    for (int k = 0; k < 300; ++k) {
      if (k > 0) length += PathDistance(k - 1, (k - 1) / 2, k, k / 2);
      static_cast<void>(WritePathPoint({length, static_cast<int16_t>(k),
                                        static_cast<int16_t>(k / 2)}));
    }
    static_cast<void>(WritePathHeader({300, 0, length}));
    path_length = length;
  }
  int32_t path_length = 0;
};

void BM_GenerateInTheMiddle(benchmark::State& state) {
  constexpr int kFrames = 1000, kCount = 100;
  Studio studio(kFrames);
  for (auto _ : state) {
    const PathMessage message = RunPath(false, 451, kCount, 300, studio.path_length);
    if (!message.empty()) state.SkipWithError(message.line2.c_str());
  }
  if (fliheader.frame_count != kFrames) state.SkipWithError("frames lost");
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["ms_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kCount),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GenerateInTheMiddle)->Unit(benchmark::kMillisecond);

void BM_Rebound(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  Studio studio(frames);
  for (auto _ : state) {
    const PathMessage message = ReboundFrames();
    if (!message.empty()) state.SkipWithError(message.line2.c_str());
    if (fliheader.frame_count != 2 * frames - 2) state.SkipWithError("wrong count");
    // Back to the flic as it was, untimed.
    state.PauseTiming();
    RereadFrame(frames, 0);
    if (!CutFlicHere()) state.SkipWithError("cannot cut");
    fliheader.frame_count = static_cast<uint16_t>(frames);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (frames - 2));
  state.counters["ms_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations() * (frames - 2)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Rebound)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
