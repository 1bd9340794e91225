#pragma once
// The BACKGROUND panel (the main panel's BKGRND): CAPTURE keeps the canvas
// as the background in "bckgrd.bbb"; PUT, UNDERL and OVERL lay it back
// (instead of the canvas, behind it, in front of it), each undoable; the
// radio buttons choose what the canvas becomes after a shot (PRELOAD the
// background, CARRY the frame just shot, NONE empty). The state and
// UpdateBackground are core/background.h's.

#include <cstdint>

// 1 made, 0 at the first failure; the panel is EffectsPanel.
int16_t MakeEffectsPanel();
void EffectsInit();

void StoreRoutine();     // CAPTURE
void PutRoutine();       // PUT
void UnderlayRoutine();  // UNDERL
void OverlayRoutine();   // OVERL
// 1 when a background is stored; else "BACKGROUND" / "NOT DEFINED" and 0.
int16_t LoadVerifyRoutine();
void PreloadRoutine();
void CarryRoutine();
void NoneRoutine();
