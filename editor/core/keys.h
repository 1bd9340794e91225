#pragma once
// The keyboard as the editor reads it.

#include <cstdint>

// Waits for a key: its character, or 256 + scan code for an extended key
// (F1 315 ... F10 324, Up 328, Left 331, Right 333, Down 336, Delete 339).
// Closing the window comes as Escape, and WindowClosing (panels/events.h)
// then tells it from the key.
int16_t GetKey();
