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
  if (n < m) return n;
  if (m <= 1) return 0;
  // The first m equal bytes in a row start the first long run: a run that
  // began earlier would have been found earlier. One pass, no calls, as
  // changed stretches are mostly short runs.
  int run = 1;
  for (int i = 1; i < n; ++i) {
    run = new_pixels[i] == new_pixels[i - 1] ? run + 1 : 1;
    if (run == m) return i - m + 1;
  }
  return n;
}
