#pragma once
// The FRAME panel (the main panel's FRAME button): the canvas effects, the
// two flips, frame insertion and deletion, the PCX panel and the pixel
// unit of PXLTE. Every command here keeps the canvas as the undo image
// first, so UNDO takes it back. Also the EDIT panel's ERASE.

#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* ImagePanel;
extern Control* PixelSlider;  // pixel unit - 1, 0-49

// 1 made (with the PCX panel), 0 at the first failure.
int16_t MakeImagePanel();
void DestroyImagePanel();
// Runs the FRAME panel.
void ImageRoutine();
void ImageInit();

void BMapRoutine();
void LMirrorRoutine();
void RMirrorRoutine();
void PixelateRoutine();
// Counts as a change of the frame even when the skew is cancelled.
void SkewRoutine();
void HFlipFrame();
void VFlipFrame();
// The slider: PixelBlock = value + 1, shown beside "PX UNIT".
void PixelBlockRoutine();
// Every pixel of the canvas to index 0.
void EraseRoutine();
