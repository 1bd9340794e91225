#pragma once
// The canvas after a shot: the after-shoot mode and the background laid
// into the canvas. The background itself lives in the work file
// "bckgrd.bbb" (backfp, opened with the working flic by the resets): 64000
// pixel indexes, no palette. The frame store calls UpdateBackground after
// every shot; the background panel sets the mode and captures the picture.

#include <cstdint>
#include <cstdio>

#include "editor/panels/panel.h"

// After-shoot modes (background_flag).
constexpr uint8_t kBackgroundPreload = 0;  // the stored background
constexpr uint8_t kBackgroundCarry = 1;    // the frame just shot stays
constexpr uint8_t kBackgroundNone = 2;     // an empty canvas
constexpr const char* kBackgroundFileName = "bckgrd.bbb";

extern uint8_t background_flag;  // the after-shoot mode
extern std::FILE* backfp;        // "bckgrd.bbb"
extern uint8_t background_stored;  // 1 once a background was captured
// Radio states of PRELOAD, CARRY and NONE; exactly one is 1.
extern uint8_t preload_state, carry_state, none_state;
// The background panel (BKGRND); null until it is made.
extern Panel* EffectsPanel;

// The stored background into or out of 64000 pixels: false when the file
// does not take or give all of them (a failed read may have filled part).
[[nodiscard]] bool ReadBackground(uint8_t* pixels);
[[nodiscard]] bool WriteBackground(const uint8_t* pixels);

// Prepares the canvas for the next frame after a shot; with keep_undo the
// shot frame becomes the undo image first. Always 0.
int16_t UpdateBackground(int keep_undo);
// No background, mode NONE.
void ResetEffects();
