// Line-delta chunks with AVX-512: a line's packets found all at once, so
// that no branch depends on whether a packet is a fill or a copy.
//
// A line whose input fits in a 128-byte window is read into two vector
// registers. Each byte position gets the position of the packet that would
// follow a packet starting there; composing that map with itself five
// times gives, in lane i, where packet i starts (pointer doubling). The
// packets' skips, sizes and values are then picked from the window, their
// start columns summed up in 16-bit lanes, and one entry per packet (where
// it lands, where its bytes come from, how many) queued. The entries are
// written with masked stores, fills from a table of repeated bytes and
// copies from the window kept aside, in an order of their own: packets
// never overlap, so the order does not matter.
//
// Lines it does not suit (fewer than 20 packets or more than 63, a longer
// input, a packet of no bytes, packets past the right edge, the end of the
// data or of the raster near) take the packet-by-packet decoder, with the
// same result.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "flic/flic.h"
#include "flic/lcline.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(CEL_PLAIN_SCANS)

// GCC's AVX-512 headers start some results from a deliberately undefined
// vector, which its own flow analysis then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#define WIDE_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2")))

namespace {

constexpr unsigned kWindow = 128;
// Lines whose entries are queued before they are all written.
constexpr unsigned kBatchLines = 32;
// An entry writes up to 16 bytes: a packet of 128 takes eight.
constexpr unsigned kMostEntriesPerLine = 63 * 8;
constexpr unsigned kEntryRoom = kBatchLines * 64;
constexpr unsigned kEntries = kEntryRoom + kMostEntriesPerLine + 64;

// Every byte value 64 times: the source of the fills. The windows follow,
// so that one 16-bit offset reaches either.
constexpr uint32_t kRepeatBytes = 256 * 64;

struct alignas(64) WideScratch {
  uint8_t repeats[kRepeatBytes];
  // With room past the last window for the reads of the lanes past a
  // line's packets.
  uint8_t windows[kBatchLines * kWindow + 256];
  // Per entry: where it lands, where its bytes come from, which of its 16
  // bytes it writes.
  uint16_t columns[kEntries];
  uint16_t sources[kEntries];
  uint16_t masks[kEntries];
};
static_assert(offsetof(WideScratch, windows) == kRepeatBytes);
static_assert(kRepeatBytes + sizeof WideScratch::windows <= 65536);

// One per thread; its repeated bytes are filled on first use.
thread_local WideScratch scratch;

WIDE_TARGET void put_all(const WideScratch& s, uint32_t count,
                         uint8_t* pixels) {
  for (uint32_t i = 0; i < count; ++i) {
    const __m128i bytes = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(s.repeats + s.sources[i]));
    _mm_mask_storeu_epi8(pixels + s.columns[i], _cvtu32_mask16(s.masks[i]),
                         bytes);
  }
}

// Lane patterns, worked out by the compiler.
struct LanePatterns {
  // Byte lane p: p + 2, at most 127 (in the upper half of the window).
  alignas(64) uint8_t starts[2][64];
  // Word lane j: j - 2^k (lanes below 2^k are masked).
  alignas(64) uint16_t shifts[5][32];
  constexpr LanePatterns() : starts{}, shifts{} {
    for (int p = 0; p < 64; ++p) {
      starts[0][p] = static_cast<uint8_t>(p + 2);
      starts[1][p] = static_cast<uint8_t>(std::min(p + 66, 127));
    }
    for (int k = 0; k < 5; ++k)
      for (int j = 0; j < 32; ++j)
        shifts[k][j] = static_cast<uint16_t>(j >= (1 << k) ? j - (1 << k) : 0);
  }
};
constexpr LanePatterns kPatterns;

// Lane constants, loaded once per chunk.
struct Lanes {
  __m512i start_lo, start_hi;
  __m512i one, sixteen;
  __m512i shift[5];
  __m512i last_word, one_word, width;

  WIDE_TARGET Lanes()
      : start_lo(_mm512_load_si512(kPatterns.starts[0])),
        start_hi(_mm512_load_si512(kPatterns.starts[1])),
        one(_mm512_set1_epi8(1)),
        sixteen(_mm512_set1_epi8(16)),
        shift{_mm512_load_si512(kPatterns.shifts[0]),
              _mm512_load_si512(kPatterns.shifts[1]),
              _mm512_load_si512(kPatterns.shifts[2]),
              _mm512_load_si512(kPatterns.shifts[3]),
              _mm512_load_si512(kPatterns.shifts[4])},
        last_word(_mm512_set1_epi16(31)),
        one_word(_mm512_set1_epi16(1)),
        width(_mm512_set1_epi16(kFlicWidth)) {}
};

// The line whose input starts at `in` queued as entries, if the window
// suits it; returns where its input ends, or null to leave it to the plain
// decoder. Needs 130 bytes of data from `in`.
WIDE_TARGET inline const uint8_t* queue_line(const Lanes& c, WideScratch& s,
                                             const uint8_t* in,
                                             uint32_t row_start,
                                             unsigned staged,
                                             uint32_t& count) {
  const unsigned n = in[0];
  if (n < lc_line::kFewestWidePackets || n > 63) return nullptr;
  const uint8_t* const w = in + 1;
  const __m512i lo = _mm512_loadu_si512(w);
  const __m512i hi = _mm512_loadu_si512(w + 64);
  // Each position's next byte: the size if a packet starts there.
  const __m512i next_lo = _mm512_loadu_si512(w + 1);
  const __m512i next_hi = _mm512_loadu_si512(w + 65);
  // Where the next packet would start: past the skip and size bytes and a
  // fill's one byte or a copy's bytes, held at 127. (A size of none would
  // count as one byte: such lines are left to the plain decoder.)
  __m512i t_lo = _mm512_adds_epi8(c.start_lo, _mm512_max_epi8(next_lo, c.one));
  __m512i t_hi = _mm512_adds_epi8(c.start_hi, _mm512_max_epi8(next_hi, c.one));
  // Lane i: where packet i starts, each lane composing the map by the
  // bits of i.
  static constexpr uint64_t kBit[6] = {
      0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
      0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
  __m512i at = _mm512_mask2_permutex2var_epi8(t_lo, _mm512_setzero_si512(),
                                              kBit[0], t_hi);
#pragma GCC unroll 5
  for (int k = 1; k < 6; ++k) {
    const __m512i twice_lo = _mm512_permutex2var_epi8(t_lo, t_lo, t_hi);
    const __m512i twice_hi = _mm512_permutex2var_epi8(t_lo, t_hi, t_hi);
    t_lo = twice_lo;
    t_hi = twice_hi;
    at = _mm512_mask2_permutex2var_epi8(t_lo, at, kBit[k], t_hi);
  }
  const unsigned line_end = static_cast<uint8_t>(_mm_cvtsi128_si32(
      _mm512_castsi512_si128(_mm512_permutexvar_epi8(
          _mm512_set1_epi8(static_cast<char>(n)), at))));
  // At 127 the window may have run out.
  if (line_end >= kWindow - 1) return nullptr;

  const __mmask64 packets = _bzhi_u64(~uint64_t{0}, n);
  const __m512i size = _mm512_permutex2var_epi8(next_lo, at, next_hi);
  if (_mm512_mask_cmpeq_epi8_mask(packets, size, _mm512_setzero_si512()))
    return nullptr;
  const __mmask64 fills = _mm512_movepi8_mask(size);
  const __m512i length = _mm512_maskz_abs_epi8(packets, size);
  const __m512i skip = _mm512_maskz_permutex2var_epi8(packets, lo, at, hi);
  const __m512i data_at = _mm512_add_epi8(at, _mm512_set1_epi8(2));
  const __m512i value = _mm512_permutex2var_epi8(lo, data_at, hi);
  // A fill's value picks its row of repeated bytes; a copy's bytes are in
  // the window.
  const __m512i source = _mm512_mask_mov_epi8(data_at, fills, value);

  // Columns: the running sum of skips and lengths, in 16-bit lanes.
  const __m512i length0 = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(length));
  const __m512i length1 =
      _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(length, 1));
  __m512i end0 = _mm512_add_epi16(
      length0, _mm512_cvtepu8_epi16(_mm512_castsi512_si256(skip)));
  __m512i end1 = _mm512_add_epi16(
      length1, _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(skip, 1)));
#pragma GCC unroll 5
  for (int k = 0; k < 5; ++k) {
    const __mmask32 later = static_cast<__mmask32>(~0u << (1 << k));
    end0 = _mm512_add_epi16(end0,
                            _mm512_maskz_permutexvar_epi16(later, c.shift[k], end0));
    end1 = _mm512_add_epi16(end1,
                            _mm512_maskz_permutexvar_epi16(later, c.shift[k], end1));
  }
  end1 = _mm512_add_epi16(end1, _mm512_permutexvar_epi16(c.last_word, end0));
  // The last lane holds where the last packet ends.
  if (_mm512_cmpgt_epu16_mask(end1, c.width)) return nullptr;

  const __m512i row = _mm512_set1_epi16(static_cast<short>(row_start));
  const __m512i column0 = _mm512_add_epi16(_mm512_sub_epi16(end0, length0), row);
  const __m512i column1 = _mm512_add_epi16(_mm512_sub_epi16(end1, length1), row);
  const __m512i window = _mm512_set1_epi16(
      static_cast<short>(kRepeatBytes + staged * kWindow));
  const __m512i source0 =
      _mm512_cvtepu8_epi16(_mm512_castsi512_si256(source));
  const __m512i source1 =
      _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(source, 1));
  const __m512i from0 = _mm512_mask_mov_epi16(
      _mm512_add_epi16(source0, window), static_cast<__mmask32>(fills),
      _mm512_slli_epi16(source0, 6));
  const __m512i from1 = _mm512_mask_mov_epi16(
      _mm512_add_epi16(source1, window), static_cast<__mmask32>(fills >> 32),
      _mm512_slli_epi16(source1, 6));
  _mm512_storeu_si512(s.columns + count, column0);
  _mm512_storeu_si512(s.columns + count + 32, column1);
  _mm512_storeu_si512(s.sources + count, from0);
  _mm512_storeu_si512(s.sources + count + 32, from1);
  _mm512_storeu_si512(s.masks + count,
                      _mm512_sub_epi16(_mm512_sllv_epi16(c.one_word, length0),
                                       c.one_word));
  _mm512_storeu_si512(s.masks + count + 32,
                      _mm512_sub_epi16(_mm512_sllv_epi16(c.one_word, length1),
                                       c.one_word));
  _mm512_storeu_si512(s.windows + staged * kWindow, lo);
  _mm512_storeu_si512(s.windows + staged * kWindow + 64, hi);
  const uint32_t first = count;
  count += n;
  // Packets longer than one entry go on in further entries, 16 columns
  // (and, for a copy, 16 source bytes) on.
  const __mmask64 longer = _mm512_cmpgt_epu8_mask(length, c.sixteen);
  if (longer) [[unlikely]] {
    alignas(64) uint8_t lengths[64];
    _mm512_store_si512(lengths, length);
    for (uint64_t left = longer; left != 0; left &= left - 1) {
      const unsigned lane = static_cast<unsigned>(__builtin_ctzll(left));
      const unsigned column = s.columns[first + lane];
      const unsigned source = s.sources[first + lane];
      const unsigned bytes = lengths[lane];
      const unsigned source_step = (fills >> lane) & 1 ? 0 : 1;
      for (unsigned on = 16; on < bytes; on += 16) {
        s.columns[count] = static_cast<uint16_t>(column + on);
        s.sources[count] = static_cast<uint16_t>(source + on * source_step);
        s.masks[count] = static_cast<uint16_t>(
            bytes - on >= 16 ? 0xFFFF : (1u << (bytes - on)) - 1);
        ++count;
      }
    }
  }
  return w + line_end;
}

}  // namespace

bool lc_line::wide_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("bmi2");
}

WIDE_TARGET void lc_line::unlccomp_wide(std::span<const uint8_t> data,
                                        MemScreen& screen) {
  if (data.size() < 4) return;
  WideScratch& s = scratch;
  if (s.repeats[64] != 1)
    for (unsigned v = 0; v < 256; ++v) std::memset(s.repeats + v * 64, v, 64);
  const Lanes lanes;
  const uint8_t* in = data.data() + 4;
  const uint8_t* const end = data.data() + data.size();
  const uint8_t* const last_whole = last_whole_packet(data);
  uint32_t row = data[0] | data[1] << 8;
  unsigned lines = data[2] | data[3] << 8;
  // Lines starting below this have every pixel in the raster, at a 16-bit
  // offset.
  const uint32_t raster = std::min<uint32_t>(screen.pixel_bytes, 65536);
  const uint32_t wide_rows_end =
      raster >= kFlicWidth ? raster - kFlicWidth + 1 : 0;
  uint32_t count = 0;
  unsigned staged = 0;
  for (; lines > 0; --lines, ++row) {
    const uint32_t row_start = row * kFlicWidth;
    if (row_start >= screen.pixel_bytes || in == end) break;
    if (row_start < wide_rows_end && end - in >= 130) {
      const uint8_t* const next =
          queue_line(lanes, s, in, row_start, staged, count);
      if (next) {
        in = next;
        if (++staged == kBatchLines || count > kEntryRoom) {
          put_all(s, count, screen.pixels);
          count = staged = 0;
        }
        continue;
      }
    }
    const uint32_t room = screen.pixel_bytes - row_start;
    in = lc_line::decode(in, end, last_whole, screen.pixels + row_start,
                         std::min<uint32_t>(kFlicWidth, room),
                         room >= kFlicWidth + lc_line::kPieceSlack);
    if (!in) break;
  }
  put_all(s, count, screen.pixels);
}

#else

bool lc_line::wide_supported() { return false; }
void lc_line::unlccomp_wide(std::span<const uint8_t> data, MemScreen& screen) {
  unlccomp_plain(data, screen);
}

#endif
