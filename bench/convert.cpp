// celconv's costs per frame: reading a flic (decoding every frame into a
// whole picture) beside writing the frames as an animated GIF and as PNG
// pictures, for a 320 x 200 FLI and a 640 x 480 FLC.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "flic/flc.h"
#include "flic/flic.h"

namespace {

// Every animation has this many frames; BM_ReadFlic checks that a read yields exactly this many,
// and PerFrame multiplies iterations by it.
constexpr int kFrames = 40;
namespace fs = std::filesystem;

// A busy background with a box moving over it, the way animations change.
std::vector<celconv::Frame> Animation(int width, int height) {
  std::vector<celconv::Frame> frames;
  for (int f = 0; f < kFrames; ++f) {
    celconv::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The box moves 4 pixels right per frame. For 320 x 200 it spans x from 4f to 4f + 39 and
        // rows 66 to 98, so frame 39 covers x 156 to 195.
        const bool box = x >= f * 4 && x < f * 4 + width / 8 && y >= height / 3 &&
                         y < height / 3 + height / 6;
        // The background value wraps modulo 256 in the cast. Colour 250 marks the box.
        frame.pixels[static_cast<size_t>(y) * width + x] =
            static_cast<uint8_t>(box ? 250 : (x / 5 + y / 3) * 7 + (x * y) % 5);
      }
    // The 768 bytes are 256 colours of three components each. Every component starts in 0..63
    // before flc_widen.
    for (int i = 0; i < 768; ++i)
      frame.palette[i] = flc_widen(static_cast<uint8_t>((i * 11) % 64));
    frame.duration = 5 * celconv::kUnitsPerJiffy;
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::string Scratch(const char* name) {
  // Each name maps to one fixed path in the temp directory, so later runs overwrite the same file.
  return (fs::temp_directory_path() / (std::string("celconv_bench_") + name)).string();
}

// An FLC of copy chunks, the colours in frame 1.
std::string WriteFlc(const std::vector<celconv::Frame>& frames) {
  const std::string path = Scratch("anim.flc");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FlcHeader header{};
  header.magic = kFlcMagic;
  header.frame_count = static_cast<uint16_t>(frames.size());
  header.width = static_cast<uint16_t>(frames[0].width);
  header.height = static_cast<uint16_t>(frames[0].height);
  header.depth = 8;
  header.speed = 70;
  // The header struct's bytes go out exactly as they lie in memory.
  std::fwrite(&header, sizeof header, 1, file);
  for (size_t f = 0; f < frames.size(); ++f) {
    std::vector<uint8_t> body;
    auto put = [&](const void* p, size_t n) {
      body.insert(body.end(), static_cast<const uint8_t*>(p),
                  static_cast<const uint8_t*>(p) + n);
    };
    // This count covers the copy chunk; frame 0 also carries a colour chunk, giving 2.
    uint16_t chunks = 1;
    if (f == 0) {
      // The size is 778: a 6-byte chunk header, a 2-byte packet count, the packet's skip and count
      // bytes, and 768 palette bytes. The packet {1, 0, 0, 0} is one packet with skip 0 and count
      // 0, which FLC reads as all 256 colours.
      ChunkHeader colours{6 + 2 + 2 + 768, kChunkColor256};
      put(&colours, 6);
      const uint8_t packet[4] = {1, 0, 0, 0};
      put(packet, 4);
      put(frames[f].palette.data(), 768);
      ++chunks;
    }
    ChunkHeader copy{static_cast<uint32_t>(6 + frames[f].pixels.size()), kChunkCopy};
    put(&copy, 6);
    put(frames[f].pixels.data(), frames[f].pixels.size());
    // For frame 0 at 640 x 480, the body is 778 + 307206 = 307984 bytes, so the frame size is
    // 308000.
    FrameHeader frame{static_cast<uint32_t>(16 + body.size()), kFrameMagic, chunks, {}};
    std::fwrite(&frame, 16, 1, file);
    std::fwrite(body.data(), 1, body.size(), file);
  }
  std::fclose(file);
  return path;
}

// Results are cached in function statics, so each file is written once per process. Width 320 gets
// an FLI from celconv's FliWriter; any other width gets the 640 x 480 FLC.
std::string FlicOf(int width) {
  static std::string fli, flc;
  if (width == 320) {
    if (fli.empty()) {
      fli = Scratch("anim.fli");
      celconv::Failure failure;
      auto writer = celconv::FliWriter(fli, 5);
      // On failure the path is cleared, so the next call writes it again, and reading the empty
      // path makes BM_ReadFlic skip with an error.
      if (!celconv::WriteAll(*writer, Animation(320, 200), failure, {})) fli.clear();
    }
    return fli;
  }
  if (flc.empty()) flc = WriteFlc(Animation(640, 480));
  return flc;
}

void PerFrame(benchmark::State& state) {
  // kIsRate divides by elapsed time, turning iterations × 40 into frames per second.
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames,
      benchmark::Counter::kIsRate);
}

void BM_ReadFlic(benchmark::State& state) {
  const std::string path = FlicOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int frames = 0;
    celconv::Failure failure;
    const bool ok = celconv::ReadFlic(
        path,
        [&](celconv::Frame& frame) {
          benchmark::DoNotOptimize(frame.pixels.data());
          // The callback always returns true, so every frame is read and counted.
          return ++frames > 0;
        },
        failure, {});
    if (!ok || frames != kFrames) state.SkipWithError("read failed");
  }
  PerFrame(state);
}

void BM_WriteGif(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const auto frames = Animation(width, width == 320 ? 200 : 480);
  const std::string path = Scratch("out.gif");
  for (auto _ : state) {
    celconv::Failure failure;
    // Each iteration makes a new writer on the same path, so the size measured afterwards is that
    // of the last pass.
    auto writer = celconv::GifWriter(path, {});
    if (!celconv::WriteAll(*writer, frames, failure, {}))
      state.SkipWithError("write failed");
  }
  PerFrame(state);
  state.counters["bytes_per_frame"] =
      static_cast<double>(fs::file_size(path)) / kFrames;
  fs::remove(path);
}

void BM_WritePngFrames(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const auto frames = Animation(width, width == 320 ? 200 : 480);
  const std::string folder = Scratch("pngs");
  for (auto _ : state) {
    celconv::Failure failure;
    // The folder is removed only after all iterations.
    auto writer = celconv::PngWriter(folder, kFrames);
    if (!celconv::WriteAll(*writer, frames, failure, {}))
      state.SkipWithError("write failed");
  }
  PerFrame(state);
  fs::remove_all(folder);
}

// The argument is the width; the height follows from it as 200 or 480.
BENCHMARK(BM_ReadFlic)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGif)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePngFrames)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
