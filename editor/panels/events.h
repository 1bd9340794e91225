#pragma once
// How panels and controls react to the mouse and the keyboard. Pop-up
// panels run modally in PanelHandler; each control type follows the
// button with a small tracking loop of its own. Static panels inside a
// pop-up panel are served by MouseHandler from its process routine.

#include <cstdint>

#include "editor/panels/panel.h"

// 0 normal end; 1 the panel was not shown (static); 2 it was not removed.
int16_t PanelHandler(Panel* panel);
// Hands a left click at screen (x, y) to the first control containing it.
void ClickPanel(Panel* panel, int x, int y);
int16_t PointInControl(const Panel* panel, const Control* control, int x,
                       int y);
// Follows a push button until release. Mode 1 runs verify and action on a
// release inside; mode 0 answers 1 for "OK", 0 for "CANCEL". 255 otherwise.
int16_t TrackButton(Panel* panel, Control* control, int mode);
// Button state, or -1 when a static panel took the click; x comes back
// halved (screen pixels).
int16_t MouseHandler(int& x, int& y);
void TrackPointer(int x, int y);
// 1 and the current control's value, or 0 without a current control.
int16_t ActiveSliderValue(int16_t& value);
int16_t ActiveSliderValue(int& value);
Control* GetCurrentControl();
Panel* GetCurrentPanel();
int16_t ButtonState(const Control* control);

// Text fields: edit cursor at character position p, and deleting the
// selection p ... e - 1.
void SetEditCursor(int p, const Panel* panel, const Control* control);
void ClearEditCursor(int p, const Panel* panel, const Control* control);
void ZapHilitedRegion(int p, int e, Control* control);
int16_t isvalid(int key);
// A key a file name may hold (text fields of group kNameField): every
// printable character but "/".
int16_t isnamechar(int key);

// ---- Closing the window ------------------------------------------------------
// Closing the window ends every panel at once: each panel loop takes it as
// Escape and ends, every question is answered no (CANCEL), and the main
// loop then asks the exit question, once.
void NoteWindowClose();
bool WindowClosing();
void ClearWindowClose();
// A key for a panel loop: waits for it; the window's close is noted and
// comes as Escape.
int ReadPanelKey();
