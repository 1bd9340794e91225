#pragma once
// The editor's command panels: the main panel (right button or F1 on the
// canvas), the tool panel, the spray setup and the options panel. Their
// state variables and sliders are editor-wide globals
// (editor/shell/globals.h); the panels are made once at start-up.

#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* MainPanel;
extern Panel* ToolPanel;
extern Panel* SetupPanel;
extern Panel* OptionsPanel;
// The main panel's frame field: the current frame, or "SCR".
constexpr int kFrameFieldChars = 5;
extern char crnt_framebuff[kFrameFieldChars + 1];

// 1 made, 0 at the first failure.
int16_t MakeMainPanel();
int16_t MakeToolPanel();
int16_t MakeSetupPanel();
int16_t MakeOptionsPanel();
void DestroyCommandPanels();

// Run the panels.
void ToolsRoutine();
void OptionsRoutine();
void SetupRoutine();
void EffectsRoutine();

void MainInit();
void ToolInit();
void SetupInit();
void OptionsInit();

// Tool radio buttons: draw_tool 2, 3, 5, 6, 8, 1, 4, 0, 7.
void BrushRoutine();
void LineRoutine();
void PaintRoutine();
void FillToolRoutine();
void TextToolRoutine();
void CircleRoutine();
void EllipseRoutine();
void RectRoutine();
void SprayRoutine();
void FontSmall();
void FontLarge();
void FilledRoutine();
void ConfettiRoutine();
int16_t SprayVerify();
void CountRoutine();
void RadiusRoutine();
void SetSpeedRoutine();
void SetIntervalRoutine();
void SetPersistenceRoutine();
void FlashOnRoutine();
void FlashOffRoutine();
int16_t FlashVerifyRoutine();
