#pragma once
// The coders' searches on bit masks. A line is compared once, 16 or 8 bytes
// at a time, into two masks (which bytes are unchanged, which bytes equal
// the next); every skip, run and stretch the coders look for is then found
// by counting bits, a word at a time.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace flic_scan {

// Room for a mask: bit i of word i / 64 stands for byte i. Masks are zero
// past their bytes and carry two spare words, so a 64-bit window may start
// at any byte.
class MaskStore {
 public:
  explicit MaskStore(int bytes)
      : words_((static_cast<size_t>(std::max(bytes, 0)) + 63) / 64 + 2) {}
  uint64_t* words() { return words_.data(); }

 private:
  std::vector<uint64_t> words_;
};

// A finished mask, read only. Held by value: a copy of the pointer lets the
// compiler keep it in a register while the coder writes its output bytes.
struct Mask {
  const uint64_t* words;

  // The 64 bits from bit `at` on.
  uint64_t window(int at) const {
    const int w = at >> 6, b = at & 63;
    // Two shifts for the high word, so that b = 0 shifts by 64 in all.
    return (words[w] >> b) | ((words[w + 1] << 1) << (63 - b));
  }
  // How many bits from `at` on are set (or clear), counting at most limit.
  int ones_from(int at, int limit) const { return run_from(at, limit, 0); }
  int zeros_from(int at, int limit) const { return run_from(at, limit, ~0ull); }

  int run_from(int at, int limit, uint64_t flip) const {
    int count = 0;
    while (count < limit) {
      const int c = std::countr_one(window(at + count) ^ flip);
      count += c;
      if (c < 64) break;
    }
    return std::min(count, limit);
  }
};

// equal: bit i set when a[i] == b[i], for i < n.
// same:  bit i set when a[i] == a[i + 1], for i < n - 1.
// Each writes the whole mask, spare words included, into room made for n
// bytes or more.
void equal_bits(const uint8_t* a, const uint8_t* b, int n, uint64_t* equal);
void same_bits(const uint8_t* a, int n, uint64_t* same);
// The same, eight bytes at a time in plain words: the fallback where no
// vector instructions are known, and the yardstick of the tests.
void equal_bits_plain(const uint8_t* a, const uint8_t* b, int n,
                      uint64_t* equal);
void same_bits_plain(const uint8_t* a, int n, uint64_t* same);

namespace detail {

// A mask of the `count` lowest bits, count below 64.
inline uint64_t low_bits(int count) { return (1ull << count) - 1; }

// Bits j of w such that bits j to j + k - 1 are all set, k from 1 to 64.
inline uint64_t run_starts(uint64_t w, int k) {
  uint64_t starts = w;
  for (int i = 1; i < k; ++i) starts &= w >> i;
  return starts;
}

// The first j, 0 <= j <= n - k, with bits at + j to at + j + k - 1 all set;
// -1 when there is none. k from 1 to 64.
inline int first_run(Mask bits, int at, int n, int k) {
  // Each window of 64 bits settles the runs that start in its first
  // 65 - k bits; the next one starts where those end.
  for (int off = 0; off + k <= n; off += 65 - k) {
    uint64_t w = bits.window(at + off);
    if (n - off < 64) w &= low_bits(n - off);
    if (const uint64_t starts = run_starts(w, k)) return off + std::countr_zero(starts);
  }
  return -1;
}

}  // namespace detail

// fii_tnskip on a window of n bytes, n below 64, whose unchanged bytes are
// the low bits of w; m from 2 to 64.
inline int skip_to_unchanged_bits(uint64_t w, int n, int m) {
  w &= detail::low_bits(n);
  // An unchanged stretch of m with room for all of it in the window ends
  // the changed one where it starts (an earlier start would be found
  // first).
  if (const uint64_t starts = detail::run_starts(w, m))
    return std::countr_zero(starts);
  // Otherwise only the first unchanged stretch starting in the last m - 1
  // bytes can end it, and only if it reaches the end.
  const int tail = std::max(0, n - m + 1);
  const uint64_t before = tail > 0 ? (w >> (tail - 1)) & 1 : 0;
  const uint64_t rest = w >> tail;
  const uint64_t stretches = rest & ~((rest << 1) | before);
  if (stretches == 0) return n;
  const int s = std::countr_zero(stretches);
  return (rest >> s) == detail::low_bits(n - tail - s) ? tail + s : n;
}

// fii_tnskip over the window of n bytes from byte `at` of the line whose
// unchanged bytes are `equal`.
inline int skip_to_unchanged(Mask equal, int at, int n, int m) {
  if (n <= 0) return n;
  if (m <= 1) return equal.zeros_from(at, n);  // any unchanged byte ends it
  if (m <= 64) {
    if (n < 64) return skip_to_unchanged_bits(equal.window(at), n, m);
    if (const int p = detail::first_run(equal, at, n, m); p >= 0) return p;
    const int tail = n - m + 1;
    const uint64_t w = equal.window(at + tail) & detail::low_bits(m - 1);
    const uint64_t before = equal.window(at + tail - 1) & 1;
    const uint64_t stretches = w & ~((w << 1) | before);
    if (stretches == 0) return n;
    const int s = std::countr_zero(stretches);
    return (w >> s) == detail::low_bits(m - 1 - s) ? tail + s : n;
  }
  // Longer stretches than any coder asks for: walk them one by one.
  int i = 0;
  for (;;) {
    i += equal.zeros_from(at + i, n - i);
    if (i >= n) return n;
    const int remaining = n - i;
    const int run = equal.ones_from(at + i, remaining);
    if (remaining < m) return run == remaining ? i : n;
    if (run >= m) return i;
    i += run;
  }
}

// fii_tnsame on a window of n bytes, n up to 64, whose neighbouring equal
// bytes are the low bits of s; m from 2 to 64.
inline int first_long_run_bits(uint64_t s, int n, int m) {
  if (n < m) return n;
  // A run of m equal bytes is m - 1 neighbouring pairs, all inside the
  // window's n - 1 pairs.
  const uint64_t starts = detail::run_starts(s & detail::low_bits(n - 1), m - 1);
  return starts != 0 ? std::countr_zero(starts) : n;
}

// fii_tnsame over the window of n bytes from byte `at` of the line whose
// neighbouring equal bytes are `same`.
inline int first_long_run(Mask same, int at, int n, int m) {
  if (n < m) return n;
  if (m <= 1) return 0;
  if (m <= 65) {
    if (n <= 64) return first_long_run_bits(same.window(at), n, m);
    const int j = detail::first_run(same, at, n - 1, m - 1);
    return j >= 0 ? j : n;
  }
  const int pairs = n - 1;
  int j = 0;
  for (;;) {
    j += same.zeros_from(at + j, pairs - j);
    if (j + m - 1 > pairs) return n;
    const int run = same.ones_from(at + j, pairs - j);
    if (run >= m - 1) return j;
    j += run;
  }
}

}  // namespace flic_scan
