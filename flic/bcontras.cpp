// Leading differing bytes of two strings, eight at a time where it can.
#include <bit>
#include <cstring>

#include "flic/flic.h"

int i86_bcontrast(const uint8_t* a, const uint8_t* b, int n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    const uint64_t d = x ^ y;
    // Marks the zero bytes of d (equal bytes); the lowest mark is exact.
    const uint64_t zero = (d - kOnes) & ~d & kHighs;
    if (zero != 0) return i + std::countr_zero(zero) / 8;
  }
  while (i < n && a[i] != b[i]) ++i;
  return i;
}
