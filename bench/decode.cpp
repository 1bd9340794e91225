// Decoding speed of a flic held in memory onto an off-screen raster,
// beside a plain copy of one picture for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/scenes.h"
#include "flic/flic.h"
#include "flic/lcline.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kFrames = 100;

void put16(Bytes& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void add_frame(Bytes& flic, uint16_t type, const Bytes& data) {
  put32(flic, static_cast<uint32_t>(16 + 6 + data.size()));
  put16(flic, kFrameMagic);
  put16(flic, 1);
  flic.resize(flic.size() + 8, 0);
  put32(flic, static_cast<uint32_t>(6 + data.size()));
  put16(flic, type);
  flic.insert(flic.end(), data.begin(), data.end());
}

// A busy picture: runs of 1 to 16 pixels of changing colours.
Bytes picture(int k) {
  Bytes p(kFlicPixels);
  uint32_t seed = 12345u + static_cast<uint32_t>(k) * 7919u;
  for (size_t i = 0; i < p.size();) {
    seed = seed * 1103515245u + 12345u;
    const size_t run = 1 + (seed >> 16) % 16;
    for (size_t j = 0; j < run && i < p.size(); ++j, ++i)
      p[i] = static_cast<uint8_t>((seed >> 8) + j * ((seed >> 28) & 1));
  }
  return p;
}

// Runs of three or more as runs, the rest as copies of up to 127.
Bytes byte_run(const Bytes& p) {
  Bytes out;
  for (int y = 0; y < kFlicHeight; ++y) {
    const uint8_t* row = &p[y * kFlicWidth];
    const size_t count_at = out.size();
    out.push_back(0);
    int packets = 0;
    for (int x = 0; x < kFlicWidth;) {
      int run = 1;
      while (x + run < kFlicWidth && run < 127 && row[x + run] == row[x]) ++run;
      if (run >= 3) {
        out.insert(out.end(), {static_cast<uint8_t>(run), row[x]});
        x += run;
      } else {
        int n = 0;
        while (x + n < kFlicWidth && n < 127 &&
               !(x + n + 2 < kFlicWidth && row[x + n] == row[x + n + 1] &&
                 row[x + n] == row[x + n + 2]))
          ++n;
        if (n == 0) n = 1;
        out.push_back(static_cast<uint8_t>(-n));
        out.insert(out.end(), row + x, row + x + n);
        x += n;
      }
      ++packets;
    }
    out[count_at] = static_cast<uint8_t>(packets);
  }
  return out;
}

// A 40 x 32 box moving right: each line clears where it was and draws
// where it is.
Bytes box_delta(int k) {
  Bytes out;
  put16(out, 60);
  put16(out, 32);
  for (int line = 0; line < 32; ++line) {
    out.insert(out.end(), {2, static_cast<uint8_t>(k * 2), 0xFE, 0,
                           0, static_cast<uint8_t>(-40 & 0xFF),
                           static_cast<uint8_t>(k + 1)});
  }
  return out;
}

Bytes make_flic(int kind) {
  Bytes flic;
  for (int k = 0; k < kFrames; ++k) {
    if (kind == kChunkByteRun) add_frame(flic, kChunkByteRun, byte_run(picture(k)));
    if (kind == kChunkCopy) add_frame(flic, kChunkCopy, picture(k));
    if (kind == kChunkLineDelta) add_frame(flic, kChunkLineDelta, box_delta(k));
  }
  return flic;
}

void decode_all(const Bytes& flic, MemScreen& screen) {
  size_t at = 0;
  while (at + kFrameHeaderBytes <= flic.size()) {
    FrameHeader frame;
    std::memcpy(&frame, &flic[at], kFrameHeaderBytes);
    fli_uncomp(screen, frame,
               std::span(&flic[at + kFrameHeaderBytes],
                         frame.size - kFrameHeaderBytes),
               false);
    at += frame.size;
  }
}

void run_decode(benchmark::State& state, int kind) {
  const Bytes flic = make_flic(kind);
  MemScreenPtr screen = aa_alloc_mem_screen();
  for (auto _ : state) {
    decode_all(flic, *screen);
    benchmark::DoNotOptimize(screen->pixels[0]);
  }
  // The hand-made coder above must agree with the decoder.
  if (kind != kChunkLineDelta &&
      std::memcmp(screen->pixels, picture(kFrames - 1).data(), kFlicPixels))
    state.SkipWithError("decoded picture differs");
  state.counters["time_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_frame"] =
      static_cast<double>(flic.size()) / kFrames;
}

void BM_DecodeByteRun(benchmark::State& state) { run_decode(state, kChunkByteRun); }
void BM_DecodeCopy(benchmark::State& state) { run_decode(state, kChunkCopy); }
void BM_DecodeLineDelta(benchmark::State& state) { run_decode(state, kChunkLineDelta); }

using LineDecoder = void (*)(std::span<const uint8_t>, MemScreen&);

// The line-delta chunk of a frame of a scene (its only chunk that changes
// pixels).
std::span<const uint8_t> line_delta_of(std::span<const uint8_t> frame) {
  size_t at = kFrameHeaderBytes;
  while (at + kChunkHeaderBytes <= frame.size()) {
    ChunkHeader chunk;
    std::memcpy(&chunk, frame.data() + at, kChunkHeaderBytes);
    if (chunk.type == kChunkLineDelta)
      return frame.subspan(at + kChunkHeaderBytes,
                           chunk.size - kChunkHeaderBytes);
    at += chunk.size;
  }
  return {};
}

// The delta frames of a scene (frame 1 excluded), from its first picture.
// With `one_frame`, its second frame as many times instead: the same work,
// but with the order of its packets learnt by the processor's branch
// predictor, which tells how much of the time that order costs. With a
// `line_decoder`, only the frames' line-delta chunks, by that decoder.
void run_scene(benchmark::State& state, scenes::Kind kind,
               bool one_frame = false, LineDecoder line_decoder = nullptr) {
  constexpr int kSceneFrames = 64;
  const scenes::Flic flic = scenes::make_flic(kind, kSceneFrames);
  MemScreenPtr screen = aa_alloc_mem_screen();
  std::vector<std::span<const uint8_t>> frames;
  for (int k = 1; k < kSceneFrames; ++k) {
    const int at = one_frame ? 1 : k;
    const size_t end =
        at + 1 < kSceneFrames ? flic.frame_at[at + 1] : flic.bytes.size();
    frames.emplace_back(flic.bytes.data() + flic.frame_at[at],
                        end - flic.frame_at[at]);
  }
  size_t bytes = 0;
  for (const auto& frame : frames) bytes += frame.size();
  for (auto _ : state) {
    std::memcpy(screen->pixels, flic.pictures[0].data(), kFlicPixels);
    for (const auto& bytes_of_frame : frames) {
      if (line_decoder) {
        line_decoder(line_delta_of(bytes_of_frame), *screen);
        continue;
      }
      FrameHeader frame;
      std::memcpy(&frame, bytes_of_frame.data(), kFrameHeaderBytes);
      fli_uncomp(*screen, frame, bytes_of_frame.subspan(kFrameHeaderBytes),
                 false);
    }
    benchmark::DoNotOptimize(screen->pixels[0]);
  }
  const Bytes& last = one_frame ? flic.pictures[1] : flic.pictures.back();
  if (std::memcmp(screen->pixels, last.data(), kFlicPixels))
    state.SkipWithError("decoded picture differs");
  const double count = static_cast<double>(frames.size());
  state.counters["time_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / count;
}

void BM_DecodeBusy(benchmark::State& state) { run_scene(state, scenes::kBusy); }
void BM_DecodeBusyOneFrame(benchmark::State& state) {
  run_scene(state, scenes::kBusy, true);
}
void BM_DecodeBroad(benchmark::State& state) { run_scene(state, scenes::kBroad); }
void BM_DecodeLight(benchmark::State& state) { run_scene(state, scenes::kLight); }
// The line-delta decoder that works packet by packet, as on a processor
// without AVX-512, beside the one fli_uncomp takes here.
void BM_DecodeBusyPlain(benchmark::State& state) {
  run_scene(state, scenes::kBusy, false, lc_line::unlccomp_plain);
}
void BM_DecodeBroadPlain(benchmark::State& state) {
  run_scene(state, scenes::kBroad, false, lc_line::unlccomp_plain);
}
void BM_DecodeLightPlain(benchmark::State& state) {
  run_scene(state, scenes::kLight, false, lc_line::unlccomp_plain);
}

void BM_Memcpy64000(benchmark::State& state) {
  const Bytes source = picture(0);
  Bytes target(kFlicPixels);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kFlicPixels);
    benchmark::ClobberMemory();
  }
  state.counters["time_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_DecodeBusy);
BENCHMARK(BM_DecodeBusyOneFrame);
BENCHMARK(BM_DecodeBroad);
BENCHMARK(BM_DecodeLight);
BENCHMARK(BM_DecodeBusyPlain);
BENCHMARK(BM_DecodeBroadPlain);
BENCHMARK(BM_DecodeLightPlain);
BENCHMARK(BM_DecodeByteRun);
BENCHMARK(BM_DecodeCopy);
BENCHMARK(BM_DecodeLineDelta);
BENCHMARK(BM_Memcpy64000);

}  // namespace

BENCHMARK_MAIN();
