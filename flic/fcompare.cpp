// Leading equal 16-bit words of two strings: finds the first changed line of
// a picture without looking at single bytes.
#include <cstring>

#include "flic/flic.h"

int i86_wcompare(const uint8_t* a, const uint8_t* b, int n) {
  if (n <= 0) return 0;
  const size_t bytes = static_cast<size_t>(n) * 2;
  // Equal strings are the common case (unchanged pictures): one memcmp.
  if (std::memcmp(a, b, bytes) == 0) return n;
  return i86_bcompare(a, b, static_cast<int>(bytes)) / 2;
}
