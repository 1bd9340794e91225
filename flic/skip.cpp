// The two searches of the line-delta coder: where a changed stretch ends and
// where a run worth its own packet starts.
#include "flic/flic.h"

int fii_tnskip(const uint8_t* old_pixels, const uint8_t* new_pixels, int n,
               int m) {
  int i = 0;
  for (;;) {
    i += i86_bcontrast(old_pixels + i, new_pixels + i, n - i);
    if (i >= n) return n;
    const int remaining = n - i;
    const int equal = i86_bcompare(old_pixels + i, new_pixels + i, remaining);
    // Near the end of the window a shorter unchanged tail still ends it, but
    // only when it reaches the end.
    if (remaining < m) return equal == remaining ? i : n;
    if (equal >= m) return i;
    i += equal;
  }
}

int fii_tnsame(const uint8_t* new_pixels, int n, int m) {
  int i = 0;
  while (n - i >= m) {
    const int run = i86_bsame(new_pixels + i, n - i);
    if (run >= m) return i;
    i += run;
  }
  return n;
}
