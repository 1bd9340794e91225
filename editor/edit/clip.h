#pragma once
// Cut, copy and paste through the paste buffer file (core/workfiles.h).
// CUT and COPY mark a rectangle with the shared selection
// (core/selection.h) and keep it in the file, CUT also clearing it to
// index 0; PASTE reads the file back and lets the clip float over the
// canvas, index 0 transparent, until a left click drops it.

#include <cstdint>
#include <span>

// 1 once a CUT or COPY has written the paste buffer; RESET ALL clears it.
extern uint8_t bufferloaded;
// Centre of the last clip cut or copied: PASTE starts there.
extern int16_t PasteXPos, PasteYPos;
// Handle of the clip being pasted: its centre pixel sits at the pointer.
extern int16_t XHandle, YHandle;

// The selection and the capture: 0 done or cancelled, 1 the paste buffer
// could not be written (the selection has ended in the ordinary way; a
// CUT has still cleared the rectangle and kept the undo image).
[[nodiscard]] int ClipIt(int cut);
// CUT and COPY: ClipIt, with "ERROR CREATING" / "PASTE BUFFER" on a 1.
void CutRoutine();
void CopyRoutine();
// PASTE's verify: bufferloaded, after "PASTE BUFFER" / "NOT DEFINED" when
// there is nothing to paste.
int16_t PastePresent();
void PasteRoutine();
// Lays a bitmap with its handle (XHandle, YHandle) at screen point (x, y)
// straight into display memory, index 0 transparent, cut off at the
// screen's edges.
void PutIt(int x, int y, std::span<const uint8_t> record);
// RESET ALL: nothing to paste (the file stays until exit).
void ResetPasteBuffer();
