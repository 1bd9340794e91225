#pragma once
// The top of the editor: start-up, the main loop and its keys, the resets,
// and the ways out. Everything here may use every folder below it; nothing
// below includes this.

#include <cstdint>
#include <string>
#include <string_view>

// ---- Start-up and shutdown ----------------------------------------------------

// Start-up in its fixed order; a failing step ends the program.
void Startup();
// Where an interface picture is: the current directory, then beside the
// program, then the installed data folder. Empty when it is nowhere.
std::string FindDataFile(std::string_view name);

void ExitRoutine();  // the EXIT button and Escape: asks, then ends
// Releases everything and deletes the work files and the work directory.
void Cleanup();
// The same for an editor that ends without the user's word (exhausted
// memory, a signal to end): the working flic stays in the work directory,
// its header up to date, when it holds frames, for the next start to offer
// (true then).
bool CleanupKeepingWork();
// Offers, one after the other, the animations that editors ended without
// their shutdown left behind: recovered as the current animation, or kept
// as a file RECOVERn.fli in the start-up directory.
void OfferRecovery();

// ---- Main loop ---------------------------------------------------------------

[[noreturn]] void MainLoop();
// One pass: mouse, flash frame, text cursor, at most one key, the buttons.
void MainLoopPass();
// Hides the pointer and the text cursor and keeps a painted scratch frame
// before a panel goes up.
void PrepareForPanel();
// Acts on a key read in the main loop (the key table, or the text tool).
void ProcessKey(int16_t key);

// ---- Resets ------------------------------------------------------------------------

void ResetBuffers();
void ResetFiles(int flag);
void ResetVariables();
void ResetTools();
void ResetOptions();
void ResetPalette();
void ResetAllRoutine();
