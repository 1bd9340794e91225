#pragma once
// The undo image (restore_buffer, core/canvas.h): the main loop snapshots
// the screen before every gesture and keeps the snapshot as the undo image
// once the gesture is done; typing a character and shooting a frame keep
// the screen before them the same way.

// The UNDO button (edit panel): puts the undo image on the screen and keeps
// the screen it replaced, so a second undo takes the first one back. With
// the text tool the pen goes back one character.
void UndoRoutine();
