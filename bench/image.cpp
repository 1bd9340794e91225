// The heavy image transforms, per call: resizing a whole screen to half
// and to double size, turning a 160 x 100 picture by 45 degrees, and the
// ball map of a whole canvas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "editor/image/transforms.h"

namespace {

std::vector<uint8_t> Picture(size_t size) {
  std::mt19937 rng(1);
  std::vector<uint8_t> p(size);
  for (auto& b : p) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng() % 256);
  return p;
}

// SizeImage keeps its row pass in the source: each call starts from a
// fresh copy, outside the timing.
void Resize(benchmark::State& state, int sw, int sh, int dw, int dh) {
  const size_t block = static_cast<size_t>(std::max(sw, dw)) * std::max(sh, dh);
  const std::vector<uint8_t> original = Picture(block);
  std::vector<uint8_t> src(block), dst(block);
  for (auto _ : state) {
    state.PauseTiming();
    src = original;
    state.ResumeTiming();
    if (!SizeImage(src, dst, sw, sh, sw, dw, dh, dw)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * dw * dh);
}

void BM_SizeImageFullToHalf(benchmark::State& state) { Resize(state, 320, 200, 160, 100); }
BENCHMARK(BM_SizeImageFullToHalf)->Unit(benchmark::kMicrosecond);

void BM_SizeImageFullToDouble(benchmark::State& state) { Resize(state, 320, 200, 640, 400); }
BENCHMARK(BM_SizeImageFullToDouble)->Unit(benchmark::kMicrosecond);

// Double onto the whole screen: the largest an object grows to.
void BM_SizeImageHalfToFull(benchmark::State& state) { Resize(state, 160, 100, 320, 200); }
BENCHMARK(BM_SizeImageHalfToFull)->Unit(benchmark::kMicrosecond);

void BM_RotateImage160x100By45(benchmark::State& state) {
  const std::vector<uint8_t> src = Picture(160 * 100);
  std::vector<uint8_t> dst(kCanvasPixels);
  for (auto _ : state) {
    int16_t w = 160, h = 100;
    if (!RotateImage(src, dst, w, h, 45)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(dst.data());
  }
  // Items: pixels of the turned picture (183 x 185).
  state.SetItemsProcessed(state.iterations() * 183 * 185);
}
BENCHMARK(BM_RotateImage160x100By45)->Unit(benchmark::kMicrosecond);

void BM_BallMap(benchmark::State& state) {
  const std::vector<uint8_t> src = Picture(kCanvasPixels);
  std::vector<uint8_t> dst(kCanvasPixels);
  for (auto _ : state) {
    BallMap(ConstCanvasPixels(src.data(), kCanvasPixels), CanvasPixels(dst.data(), kCanvasPixels));
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kCanvasPixels);
}
BENCHMARK(BM_BallMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
