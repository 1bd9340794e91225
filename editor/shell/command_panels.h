#pragma once
// The editor's command panels: the main panel (right button or F1 on the
// canvas), the tool panel, the spray setup and the options panel, with the
// states of their buttons and their sliders. The panels are made once at
// start-up.

#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* MainPanel;
extern Panel* ToolPanel;
extern Panel* SetupPanel;
extern Panel* OptionsPanel;

// States of the tool panel's buttons.
extern uint8_t brush_tool, line_tool, wipe_tool, fill_tool, text_tool,
    circle_tool, rectangle_tool, ellipse_tool, spray_tool;
extern uint8_t fnt_small, fnt_large, fill_state;
// The spray setup's CONFETTI toggle.
extern uint8_t spray_type;
// The options panel's flash radio buttons.
extern uint8_t flash_on, flash_off;

// The sliders, kept so that the resets can set their values; null until
// their panels are made.
extern Control* CountSlider;
extern Control* RadiusSlider;
extern Control* SpeedSlider;
extern Control* IntervalSlider;
extern Control* PersistenceSlider;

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
// The options panel's MOUSE CHECK toggle: flips the setting, keeps it in
// "cwr.cfg" and resets the mouse with it.
void SetMousecheckRoutine();
// The action of the main panel's frame field (crnt_framebuff): goes to the
// frame typed, or to the scratch frame for "S" ... "SCRAT".
void PositionFrameRoutine();
