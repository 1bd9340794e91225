#pragma once
// The editor's start-up, main loop and shutdown, and the small services of
// the shell: keys, the undo image, the text tool, the flash frame, the two
// timers and the resets.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// ---- Start-up and shutdown ----------------------------------------------------

// Start-up in its fixed order; a failing step ends the program.
void Startup();
// Ends the program after a start-up failure: graphics closed, display mode
// back to ivmode, the message on the text screen (stdout), exit status code.
[[noreturn]] void StartupStop(std::string_view message, int code);
// Where an interface picture is: the current directory, then beside the
// program, then the installed data folder. Empty when it is nowhere.
std::string FindDataFile(std::string_view name);

// Allocation that never fails: on exhausted memory Cleanup runs,
// "ERROR - Insufficient memory\n" is printed and the program ends (3).
std::unique_ptr<uint8_t[]> amalloc(uint32_t size);

void ExitRoutine();  // the EXIT button and Escape: asks, then ends
// Releases everything and deletes the work files; start-up makes it the
// flic library's memory handler, so exhausted memory runs it too.
void Cleanup();

// ---- Main loop ---------------------------------------------------------------

[[noreturn]] void MainLoop();
// One pass: mouse, flash frame, text cursor, at most one key, the buttons.
void MainLoopPass();
// Hides the pointer and the text cursor and keeps a painted scratch frame
// before a panel goes up.
void PrepareForPanel();

// ---- Keys ----------------------------------------------------------------------

// Waits for a key: its character, or 256 + scan code for an extended key.
int16_t GetKey();
// Acts on a key read in the main loop (the key table, or the text tool).
void ProcessKey(int16_t key);

// ---- Undo ------------------------------------------------------------------------

void UndoRoutine();

// ---- Text tool -------------------------------------------------------------------

int16_t TextToolCharWidth();
int16_t TextToolCharHeight();
// Left button with the text tool: x in driver units.
void TextToolPlace(int x, int y);
// A key of 32-126 with the text tool selected.
void TextToolType(int16_t key);
void PutCursor();
void EraseCursor();
void TextCursor();  // the blink
bool TextCursorShown();

// ---- Timers and the flash frame ----------------------------------------------

void SetTimer(int32_t ticks);
int16_t TimeElapsed();
void SetCursorTimer();
int16_t CursorTimeElapsed();
void FlashFrame();
void ZapFrame();

// ---- Resets ------------------------------------------------------------------------

void ResetBuffers();
void ResetFiles(int flag);
void ResetVariables();
void ResetTools();
void ResetOptions();
void ResetPalette();
void ResetAllRoutine();
