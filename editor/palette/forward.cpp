// The forward colour list.
#include "editor/palette/forward.h"

#include <algorithm>

std::array<uint8_t, kMaxForward> forward_colors{};
int16_t forward_count = 0;

// Only the low byte of i is compared, so 256 finds the same entry as 0. The search is linear over
// the first forward_count entries and stops at the first match.
int ForwardPlace(int i) {
  const uint8_t index = static_cast<uint8_t>(i & 0xFF);
  for (int k = 0; k < forward_count; ++k)
    if (forward_colors[k] == index) return k;
  return -1;
}

int16_t IsForward(int i) { return ForwardPlace(i) >= 0 ? 1 : 0; }

bool AddForward(int i) {
  if (forward_count >= kMaxForward) return false;
  forward_colors[forward_count++] = static_cast<uint8_t>(i & 0xFF);
  return true;
}

// A place outside the list does nothing. The order of the rest is kept: taking place 1 out of [5,
// 9, 7] leaves [5, 7] with a count of 2.
void RemoveForward(int place) {
  if (place < 0 || place >= forward_count) return;
  std::copy(forward_colors.begin() + place + 1,
            forward_colors.begin() + forward_count,
            forward_colors.begin() + place);
  --forward_count;
}
