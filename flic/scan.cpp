// Masks of a line's unchanged and repeated bytes, for the coders' searches.
#include "flic/scan.h"

#include <cstring>

#if defined(__SSE2__) && !defined(CEL_PLAIN_SCANS)
#include <emmintrin.h>
#endif

namespace flic_scan {

namespace {

// Bits of a[i] == b[i] for i < n, gathered `kBlock` bytes at a time by
// `block` (bit k of its result for byte k). A last part block is taken as
// the whole block that ends at byte n, its bits for bytes already done
// shifted out.
template <int kBlock, typename Block>
void pairs_bits(const uint8_t* a, const uint8_t* b, int n, uint64_t* words,
                Block block) {
  int i = 0;
  for (; i + 64 <= n; i += 64) {
    uint64_t word = 0;
    for (int k = 0; k < 64; k += kBlock) word |= block(a + i + k, b + i + k) << k;
    words[i >> 6] = word;
  }
  int next = i >> 6;
  if (i < n) {
    uint64_t word = 0;
    int j = i;
    for (; j + kBlock <= n; j += kBlock) word |= block(a + j, b + j) << (j - i);
    if (j < n) {
      if (n >= kBlock) {
        const int from = n - kBlock;
        word |= (block(a + from, b + from) >> (j - from)) << (j - i);
      } else {
        for (; j < n; ++j) word |= static_cast<uint64_t>(a[j] == b[j]) << (j - i);
      }
    }
    words[next++] = word;
  }
  words[next] = 0;
  words[next + 1] = 0;
}

// Eight bytes: the top bit of each equal byte, gathered into the low eight
// bits in byte order.
inline uint64_t equal8(const uint8_t* a, const uint8_t* b) {
  uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  const uint64_t d = x ^ y;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t nonzero = ((d & kLow7) + kLow7) | d;
  const uint64_t tops = ~nonzero & 0x8080808080808080ull;
  return ((tops >> 7) * 0x0102040810204080ull) >> 56;
}

#if defined(__SSE2__) && !defined(CEL_PLAIN_SCANS)
inline uint64_t equal16(const uint8_t* a, const uint8_t* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}
#endif

}  // namespace

void equal_bits_plain(const uint8_t* a, const uint8_t* b, int n,
                      uint64_t* equal) {
  pairs_bits<8>(a, b, n, equal, [](auto p, auto q) { return equal8(p, q); });
}

void same_bits_plain(const uint8_t* a, int n, uint64_t* same) {
  // Byte i against byte i + 1: the last byte has no neighbour.
  pairs_bits<8>(a, a + 1, n > 0 ? n - 1 : 0, same,
                [](auto p, auto q) { return equal8(p, q); });
}

#if defined(__SSE2__) && !defined(CEL_PLAIN_SCANS)

void equal_bits(const uint8_t* a, const uint8_t* b, int n, uint64_t* equal) {
  pairs_bits<16>(a, b, n, equal, [](auto p, auto q) { return equal16(p, q); });
}
void same_bits(const uint8_t* a, int n, uint64_t* same) {
  pairs_bits<16>(a, a + 1, n > 0 ? n - 1 : 0, same,
                 [](auto p, auto q) { return equal16(p, q); });
}

#else

void equal_bits(const uint8_t* a, const uint8_t* b, int n, uint64_t* equal) {
  equal_bits_plain(a, b, n, equal);
}
void same_bits(const uint8_t* a, int n, uint64_t* same) {
  same_bits_plain(a, n, same);
}

#endif

}  // namespace flic_scan
