// Time to encode one frame against the one before, next to the time of a
// plain memcmp of the same two pictures (the floor for finding changes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/scenes.h"
#include "flic/flic.h"

namespace {

struct Pair {
  std::vector<uint8_t> before = std::vector<uint8_t>(kFlicPixels);
  std::vector<uint8_t> after = std::vector<uint8_t>(kFlicPixels);
  std::vector<uint8_t> palette = std::vector<uint8_t>(kPaletteBytes, 0);
};

// A scene of bands with some detail, as painted frames tend to be.
void paint_scene(std::vector<uint8_t>& pixels, int shift) {
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x)
      pixels[y * kFlicWidth + x] = static_cast<uint8_t>(((x + shift) / 9 + y / 7) % 64);
}

enum Case { kUnchanged, kSmall, kHalf, kNoise, kBusy, kBroad, kLight };

Pair make_pair(Case which) {
  Pair pair;
  paint_scene(pair.before, 0);
  pair.after = pair.before;
  switch (which) {
    case kUnchanged:
      break;
    case kSmall:  // a 16 x 16 sprite moved by a few pixels
      for (int y = 90; y < 106; ++y) {
        std::memset(&pair.after[y * kFlicWidth + 150], 200, 16);
        std::memset(&pair.before[y * kFlicWidth + 146], 200, 16);
      }
      break;
    case kHalf: {  // the lower half scrolled
      std::vector<uint8_t> scrolled(kFlicPixels);
      paint_scene(scrolled, 5);
      std::memcpy(&pair.after[kFlicPixels / 2], &scrolled[kFlicPixels / 2], kFlicPixels / 2);
      break;
    }
    case kNoise: {
      std::mt19937 random(7);
      for (auto& b : pair.before) b = static_cast<uint8_t>(random());
      for (auto& b : pair.after) b = static_cast<uint8_t>(random());
      break;
    }
    case kBusy:   // every line changes in many short stretches
    case kBroad:  // every line changes in fewer, longer ones
    case kLight: {  // a few sprites move
      static const scenes::Scene scene;
      const bool broad = which == kBroad;
      pair.before = which == kLight ? scene.light(20) : scene.busy(20, broad);
      pair.after = which == kLight ? scene.light(21) : scene.busy(21, broad);
      break;
    }
  }
  return pair;
}

void BM_Encode(benchmark::State& state, Case which) {
  const Pair pair = make_pair(which);
  std::vector<uint8_t> buffer(kMaxFrameBytes);
  uint32_t length = 0;
  for (auto _ : state) {
    length = fli_comp_frame(buffer.data(), pair.before.data(), pair.palette.data(),
                            pair.after.data(), pair.palette.data(), kFrameDelta);
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  state.counters["frame_bytes"] = length;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFlicPixels);
}

void BM_Memcmp(benchmark::State& state, Case which) {
  // memcmp stops at the first difference; the unchanged case shows the
  // cost of reading both pictures whole.
  const Pair pair = make_pair(which);
  for (auto _ : state) {
    int result = std::memcmp(pair.before.data(), pair.after.data(), kFlicPixels);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFlicPixels);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Encode, unchanged, kUnchanged);
BENCHMARK_CAPTURE(BM_Encode, small, kSmall);
BENCHMARK_CAPTURE(BM_Encode, half, kHalf);
BENCHMARK_CAPTURE(BM_Encode, noise, kNoise);
BENCHMARK_CAPTURE(BM_Encode, busy, kBusy);
BENCHMARK_CAPTURE(BM_Encode, broad, kBroad);
BENCHMARK_CAPTURE(BM_Encode, light, kLight);
BENCHMARK_CAPTURE(BM_Memcmp, unchanged, kUnchanged);
BENCHMARK_CAPTURE(BM_Memcmp, busy, kBusy);

BENCHMARK_MAIN();
