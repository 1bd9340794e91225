// celview's two ways of playing a 64 MB flic of busy frames: the time to the
// first picture and to the end of one pass, from disk and from memory (the
// load included), and a pass from memory once the flic is in.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/scenes.h"
#include "flic/flic.h"
#include "platform/gxkit.h"
#include "player/globals.h"

namespace {

constexpr int64_t kFlicBytes = 64'000'000;

// One flic file of busy frames, made once: frame 1 full, then deltas until
// the file holds 64 MB.
struct BigFlic {
  std::filesystem::path dir;
  std::string path;
  int frames = 0;
  BigFlic() {
    char dir_template[] = "/tmp/cel_bench_XXXXXX";
    dir = mkdtemp(dir_template);
    path = (dir / "big.fli").string();
    FlicHeader header;
    const FileHandle handle = fli_create(path.c_str(), header, 0);
    MemScreenPtr previous = aa_alloc_mem_screen();
    MemScreenPtr picture = aa_alloc_mem_screen();
    const scenes::Scene scene;
    for (int i = 0; i < kPaletteBytes; ++i)
      picture->colors[i] = static_cast<uint8_t>(i * 5 % 64);
    while (dos_tell(handle) < kFlicBytes) {
      const scenes::Bytes pixels = scene.busy(frames);
      std::memcpy(picture->pixels, pixels.data(), kFlicPixels);
      if (fli_write_next(handle, header, *picture, *previous) != kFliOk) break;
      aa_copy_screen(*picture, *previous);
      ++frames;
    }
    fli_end(handle, header, *picture, *previous);
    dos_close(handle);
  }
  ~BigFlic() { std::filesystem::remove_all(dir); }
};

const BigFlic& Flic() {
  static const BigFlic flic;
  return flic;
}

// Opens the flic as celview does before it chooses where to play from.
void OpenAsPlayer(int16_t mode) {
  celview::ResetArgs();
  celview::mem_mode = mode;
  GXRESETKIT();
  if (celview::findfirst(Flic().path.c_str(), celview::ffblk) != 0 ||
      (celview::outfile = fli_open(celview::ffblk.ff_name.c_str(),
                                   fliheader)) <= 0)
    std::abort();
  if (!celview::work_buffer)
    celview::work_buffer = aa_malloc(celview::kWorkBufferBytes);
}

void Close() {
  GXDESTROYVIRTUAL(celview::memptr);
  GXDESTROYVIRTUAL(celview::localptr);
  dos_close(celview::outfile);
  celview::outfile = 0;
}

// Start-up to the first picture, or to the end of the pass (the clean-up
// after it not timed).
void Play(benchmark::State& state, bool from_memory, bool whole_pass) {
  Flic();
  MemScreenPtr screen = aa_alloc_mem_screen();
  int shown = 0;
  for (auto _ : state) {
    OpenAsPlayer(from_memory ? celview::kMemAuto : celview::kMemDisk);
    if (from_memory && (celview::CreateVirtualBuffers() != 1 ||
                        celview::mem_mode != celview::kMemConventional))
      state.SkipWithError("the flic did not go into memory");
    celview::page = 0;
    celview::position = 0;
    const int frames = whole_pass ? fliheader.frame_count : 1;
    for (shown = 0; shown < frames; ++shown) {
      const int result =
          from_memory ? celview::xfli_read_display_frame(*screen, false)
                      : fli_read_display_frame(celview::outfile, *screen, false);
      if (result != kFliOk) break;
    }
    benchmark::DoNotOptimize(screen->pixels[0]);
    // Giving the buffers back is not on the way to the picture.
    state.PauseTiming();
    Close();
    state.ResumeTiming();
  }
  if (shown != (whole_pass ? fliheader.frame_count : 1))
    state.SkipWithError("a frame could not be read");
  state.counters["frames"] = fliheader.frame_count;
}

void BM_FirstPicture(benchmark::State& state, bool from_memory) {
  Play(state, from_memory, false);
}
void BM_OnePass(benchmark::State& state, bool from_memory) {
  Play(state, from_memory, true);
}

// Passes after the first, the flic already in memory.
void BM_MemoryPassLoaded(benchmark::State& state) {
  Flic();
  MemScreenPtr screen = aa_alloc_mem_screen();
  OpenAsPlayer(celview::kMemAuto);
  if (celview::CreateVirtualBuffers() != 1) state.SkipWithError("no memory");
  bool failed = false;
  // Every frame into memory first, as while playback waits.
  while (celview::LoadAhead()) {
  }
  for (auto _ : state) {
    celview::page = 0;
    celview::position = 0;
    for (int i = 0; i < fliheader.frame_count; ++i)
      failed |= celview::xfli_read_display_frame(*screen, false) != kFliOk;
  }
  if (failed) state.SkipWithError("a frame could not be read");
  Close();
}

}  // namespace

BENCHMARK_CAPTURE(BM_FirstPicture, disk, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPicture, memory, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OnePass, disk, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OnePass, memory, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPassLoaded)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
