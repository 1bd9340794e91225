#pragma once
// The editor's mouse routines: polling the driver, hiding the pointer
// around drawings, confining it to panels and choosing its shape.
// Positions are driver units (x 0-639, halved for the screen; y 0-199).
// Every drawing on the screen is done between MouseOff and MouseOn.

#include <cstdint>

#include "platform/mouse_driver.h"

// Button states as MouseStat gives them (the whole value is compared).
using mousedrv::kLeftButton;
using mousedrv::kNoButton;
using mousedrv::kRightButton;

// Mouse-check setting (0 off, 1 on): flips the hot-spot divisor.
extern int mouse_check;
// Divisor of every cursor shape's horizontal hot spot, 1 or 2.
extern int16_t mickeys;
// The processor class: this machine counts as an 80486 or later.
extern bool cpu_486_or_later;

// Chooses mickeys, resets the driver; the number of buttons, 0 without one.
int InitMouse();
void MouseOn();
void MouseOff();
// Button state (kLeftButton, kRightButton, kNoButton, or both) and
// position.
int MouseStat(int& x, int& y);
void GetMouseLoc(int& x, int& y);
void SetMouseLoc(int x, int y);
void SetMouseWindow(int x1, int y1, int x2, int y2);
// Returns 0 once no button is down.
int FlushMouse();

void HandCursor();
void CrosshairCursor();
void FourWayCursor();
void DropperCursor();
