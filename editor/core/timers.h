#pragma once
// The editor's two timers, counted in ticks of the run-time clock (18.2 a
// second): the flash timer, which paces the flash frame, and the cursor
// timer, which blinks the text cursor.

#include <cstdint>

// Flash timer: start = now, interval = ticks.
void SetTimer(int32_t ticks);
// 1 once the interval has passed since SetTimer (signed 32-bit), else 0.
int16_t TimeElapsed();
// Cursor timer: start = now; elapsed once 9 ticks have passed.
void SetCursorTimer();
int16_t CursorTimeElapsed();
