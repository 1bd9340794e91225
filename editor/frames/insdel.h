#pragma once
// Inserting a frame before the current one, deleting the current frame, and
// starting a new animation. Each rebuilds the working flic around the change
// as a shot in the middle does: the frames before it stay, at most two frames
// are written anew, and the tail waits in the chop file meanwhile.

// Inserts a frame before the current frame and makes it current: the canvas
// as the after-shoot mode leaves it (background, the old frame, or black).
// On the scratch frame this is a shot onto the end. Asks nothing.
void InsertFrame();
// Asks "DELETE FRAME" / "<k> ?", then removes the current frame; the next
// frame (or the one before, for the last) becomes current.
void DeleteFrame();
// RESET FLIC: asks "CURRENT FLIC" / "WILL BE LOST", then empties the working
// flic and starts a new untitled animation at speed 5. The palette, the
// scratch frame and the background stay.
void ResetFlicRoutine();
// RESET FLIC without the question.
void StartEmptyFlic();
