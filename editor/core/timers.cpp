/*
 * Keeps the start tick of two timers and tests them against the run-time tick clock. The flash
 * timer's interval is set by the caller; the cursor timer's is fixed at nine ticks.
 */
#include "editor/core/timers.h"

#include "platform/machine.h"

namespace {

constexpr int32_t kBlinkTicks = 9;

uint32_t flash_timer_start = 0;
int32_t flash_timer_interval = 0;
uint32_t cursor_timer_start = 0;

bool Passed(uint32_t start, int32_t interval) {
  // The difference is taken unsigned and read as signed, so a clock wrap still gives the right
  // elapsed count.
  return static_cast<int32_t>(pc::tick_clock() - start) >= interval;
}

}  // namespace

void SetTimer(int32_t ticks) {
  flash_timer_start = pc::tick_clock();
  flash_timer_interval = ticks;
}

int16_t TimeElapsed() {
  return Passed(flash_timer_start, flash_timer_interval) ? 1 : 0;
}

void SetCursorTimer() { cursor_timer_start = pc::tick_clock(); }

int16_t CursorTimeElapsed() {
  return Passed(cursor_timer_start, kBlinkTicks) ? 1 : 0;
}
