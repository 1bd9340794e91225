#pragma once
// Taking up the working flic that an editor left behind when it ended
// without its shutdown (killed, a full disk, the machine going down). Its
// header on disk is kept up to date as frames are written (flicedit.h);
// what counts is the frames that are whole: every frame from the first on
// that is there in full and reads, with the ring frame after them when the
// header says one follows.

#include <string>

// Brings the flic at `path` up to date: cut after its whole frames (and
// ring frame), its header saying what it holds. The number of frames it
// then holds; 0 when it holds none (or not even a header), -1 when it
// cannot be read or written (it is then left as it was, for a later try).
int MendLeftFlic(const std::string& path);

// Makes the mended flic at `path` this editor's working flic in place of
// the one it has (which must be empty): moved into the work directory,
// frame 1 on the canvas, its palette the one RESET PALETTE gives back. Not
// saved by this editor, so fli_modified is set. False when it cannot be
// moved or opened: the editor's own flic then stays, and `path` too.
[[nodiscard]] bool TakeUpLeftFlic(const std::string& path);
