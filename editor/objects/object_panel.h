#pragma once
// The OBJECT panel (F3 and the main panel's OBJECTS): while it is open the
// screen shows the object view, the object at the top-left corner of an
// empty screen, and the canvas waits in "imgfile.001", shown only while
// GET takes a picture from it or PUT places the object on it. The upper
// half of the panel reshapes the object; the lower half captures, places,
// takes back, views and hooks it, sets the write mode, and shoots and
// steps frames.

#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* ObjectPanel;
extern Control* ShrinkSlider;
extern Control* ExpandSlider;
extern Control* RotateSlider;
// The write-mode radio buttons' states.
extern uint8_t obj_ovr, obj_und, obj_or, obj_xor, obj_and;

// 1 when the panel and the FILES panel were made, else 0.
int16_t MakeObjectPanel();
void DestroyObjectPanels();
void ObjectInitRoutine();

// OBJECTS and F3 (after the caller has kept a painted scratch frame).
void ObjectsRoutine();

// 1 when there is an object; else "OBJECT" / "NOT DEFINED" and 0.
int16_t ObjectLoadedVerify();
// The object view. With flag 0 the pointer and the panels are taken down
// first; either way they come back after.
void DisplayObject(int flag);
// "X 099  Y 010" at (2, 2) in `colour`.
void DisplayCoords(int x, int y, int colour);
// The screen under the coordinates, kept in numrestore and put back.
void KeepCoordsBox();
void PutCoordsBoxBack();

// The canvas the panel holds in "imgfile.001", put on the screen or kept
// from it (pointer hidden). False when the file cannot be read or written.
[[nodiscard]] bool ShowHeldCanvas();
[[nodiscard]] bool KeepHeldCanvas();

// The lower half.
void GetObjRoutine();
void PutObjRoutine();
void UndoObjRoutine();
void ViewObjRoutine();
void SetHookRoutine();
void ObjShootRoutine();
void ObjPrevRoutine();
void ObjNextRoutine();
void ObjSetRoutine();  // OVR
void ObjUndRoutine();
void ObjOrRoutine();
void ObjXorRoutine();
void ObjAndRoutine();

// The upper half.
void SqueezeObjRoutine();
void SquashObjRoutine();
void XStretchObjRoutine();
void YStretchObjRoutine();
void ShrinkObjRoutine();
void ExpandObjRoutine();
void HFlipObjRoutine();
void VFlipObjRoutine();
void RotateObjRoutine();
void RestoreObjRoutine();
void SetShrinkObjRoutine();
void SetExpandObjRoutine();
void SetRotateObjRoutine();

// Start-up and RESET ALL: no object, the sliders at 50, 50 and 0, OVR.
void ObjectReset();
