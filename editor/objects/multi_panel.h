#pragma once
// The MULTI-FRAME panel (the OBJECT panel's MULTI): how the object changes
// from frame to frame, the path drawn with the mouse (SET PATH), the start
// frame and number of frames, PREVIEW, GENERATE and REBOUND.

#include <cstdint>

#include "editor/panels/panel.h"

extern Panel* MultiPanel;
// The START FRAME and FRAME COUNT fields: up to 5 digits.
constexpr int kMultiFieldChars = 5;
extern char framestartbuff[kMultiFieldChars + 1];
extern char framecountbuff[kMultiFieldChars + 1];
// Radio states of the change per frame, and ROTATE.
extern uint8_t m_squeeze, m_squash, m_xstr, m_ystr, m_shrink, m_expand,
    m_normal, m_rotate;

// 1 made, 0 not.
int16_t MakeMultiPanel();
void DestroyMultiPanel();
void MultiInitRoutine();
// MULTI: the panel, run over the object view.
void MultiFrameRoutine();

void PSqueeze();
void PSquash();
void PXStretch();
void PYStretch();
void PShrink();
void PExpand();
void PNormal();
void PRotate();

// SET PATH: the canvas is shown and the path drawn on it with the left
// button held is recorded point by point.
void SetPathRoutine();
void SetSamplePath();
// The fields' actions: outside 0 - 32000 the field goes back to "0".
void VerifyFrameStartValue();
void VerifyFrameCountValue();
void PreviewPathRoutine();
void ApplyPathRoutine();
void ReboundRoutine();
// PREVIEW (1) and GENERATE (0) with their checks.
void DoPath(int preview);

// Start-up and RESET ALL (from ObjectReset): NORMAL, no rotation, no path,
// both fields "0".
void MultiReset();
