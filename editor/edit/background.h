#pragma once
// The background laid into the canvas after every shot, and the after-shoot
// modes. The background itself lives in "bckgrd.bbb" (backfp, opened by the
// shell): 64000 pixel indexes, no palette. background_flag, the mode, is
// one of the editor-wide globals.

#include <cstdint>

#include "editor/panels/panel.h"

// After-shoot modes (background_flag).
constexpr uint8_t kBackgroundPreload = 0;  // the stored background
constexpr uint8_t kBackgroundCarry = 1;    // the frame just shot stays
constexpr uint8_t kBackgroundNone = 2;     // an empty canvas
constexpr const char* kBackgroundFileName = "bckgrd.bbb";

extern uint8_t background_stored;  // 1 once a background was captured
// Radio states of PRELOAD, CARRY and NONE; exactly one is 1.
extern uint8_t preload_state, carry_state, none_state;
// The BACKGROUND panel; null until it is made.
extern Panel* EffectsPanel;

// Prepares the canvas for the next frame after a shot; with keep_undo the
// shot frame becomes the undo image first. Always 0.
int16_t UpdateBackground(int keep_undo);
// No background, mode NONE.
void ResetEffects();
