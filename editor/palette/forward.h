#pragma once
// The forward colours: palette indexes that stay in front of an object
// placed on the canvas. The list is kept in the order the colours were
// added, without repeats, at most kMaxForward long. The palette grid edits
// it; object placement asks IsForward.

#include <array>
#include <cstdint>

constexpr int kMaxForward = 100;

extern std::array<uint8_t, kMaxForward> forward_colors;
extern int16_t forward_count;

// 1 when the low byte of i is listed, else 0.
int16_t IsForward(int i);
// Place of the low byte of i in the list, or -1.
int ForwardPlace(int i);
// Appends the low byte of i; false (and nothing changes) when the list is
// full. The caller makes sure it is not listed yet.
[[nodiscard]] bool AddForward(int i);
// Takes out the entry at `place`; the later ones move down one place.
void RemoveForward(int place);
