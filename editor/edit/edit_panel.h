#pragma once
// The EDIT panel (the main panel's EDIT button, and F7): UNDO, ERASE, CUT,
// COPY and PASTE.

#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* EditPanel;

// 1 made, 0 at the first failure.
int16_t MakeEditPanel();
void DestroyEditPanel();
void EditInit();
// Runs the EDIT panel.
void EditRoutine();
