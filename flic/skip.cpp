// The two searches of the line-delta coder: where a changed stretch ends and
// where a run worth its own packet starts.
#include "flic/flic.h"
#include "flic/scan.h"

int fii_tnskip(const uint8_t* old_pixels, const uint8_t* new_pixels, int n,
               int m) {
  if (n <= 0) return n;
  flic_scan::MaskStore equal(n);
  flic_scan::equal_bits(old_pixels, new_pixels, n, equal.words());
  return flic_scan::skip_to_unchanged({equal.words()}, 0, n, m);
}

int fii_tnsame(const uint8_t* new_pixels, int n, int m) {
  flic_scan::MaskStore same(n);
  if (n > 0) flic_scan::same_bits(new_pixels, n, same.words());
  return flic_scan::first_long_run({same.words()}, 0, n, m);
}
