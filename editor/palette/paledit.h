#pragma once
// The palette editor: red, green and blue sliders for crnt_color, written
// to the colour registers and aa_colors at every step, link modes that
// move two or three components together, and the reference palette
// (default_map) that SYS PALETTE sets and the resets bring back.

#include <array>
#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* PalEditPanel;
extern Control* RedSlider;
extern Control* GreenSlider;
extern Control* BlueSlider;

// The components of crnt_color as the editor shows them, 0-63.
extern int16_t RedVal, GreenVal, BlueVal;

// Which components move together.
enum LinkMode : uint8_t {
  kLinkRG = 0,
  kLinkRB = 1,
  kLinkGB = 2,
  kLinkRGB = 3,
  kLinkInd = 4,
};
extern uint8_t link_mode;
// crnt_color's colour when it was last selected in the grid.
extern std::array<int16_t, 3> select_rgb;

// 1 made, 0 not.
int16_t MakePalEditPanel();
void DestroyPalEditPanel();

void PalEditInit();
void PalEditCheck();  // exit routine
void RedRoutine();
void GreenRoutine();
void BlueRoutine();
int16_t VerifySlidersRoutine();
void RGRoutine();
void RBRoutine();
void GBRoutine();
void RGBRoutine();
void IndRoutine();
void SystemColorRoutine();  // SYS PALETTE
void ResetColorRoutine();   // RESET COLOR
void ResetPaletteRoutine();  // RESET PALETTE

// RedVal, GreenVal, BlueVal and the sliders from crnt_color's register.
void LoadEditorValues();
