#pragma once
// The flash frame: while the scratch frame is painted, the last frame shot
// is flashed over the canvas now and then (the options panel's FLASH FRAME).
// The main loop and every drawing tool's own loop call FlashFrame.

#include <cstdint>

extern int16_t flashit;  // 1 while the option is on
// Period and duration of a flash, in clock ticks.
extern int16_t flash_interval, flash_pers;

// Flashes when the option is on, the working flic has a frame, the canvas
// is the scratch frame and the flash timer has run; then restarts it.
void FlashFrame();
// One flash: last_frame on the display for flash_pers ticks, the colour
// registers untouched.
void ZapFrame();
