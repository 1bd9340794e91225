// Leading differing bytes of two strings: the coder's changed stretches are
// short, so a plain byte loop is the right tool.
#include "flic/flic.h"

int i86_bcontrast(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  while (i < n && a[i] != b[i]) ++i;
  return i;
}
