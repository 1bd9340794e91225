// Length of the run of the first byte, eight bytes at a time where it can.
#include <bit>
#include <cstring>

#include "flic/flic.h"

int i86_bsame(const uint8_t* a, int n) {
  if (n <= 0) return 0;
  const uint64_t fill = 0x0101010101010101ull * a[0];
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, a + i, 8);
    if (x != fill) return i + std::countr_zero(x ^ fill) / 8;
  }
  while (i < n && a[i] == a[0]) ++i;
  return i;
}
