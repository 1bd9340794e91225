#pragma once
// Editing the working flic in place: the helpers the frame store, insertion
// and deletion and the FLIC panel share, and the one rule for a write that
// fails. Every change in the middle of the flic is a rebuild: the frames
// after it wait in the chop file, the flic is cut where the change starts,
// the new frames are written and the tail is joined back. Before it cuts,
// the rebuild keeps what it will write over (a Rollback); whatever write
// then fails, the flic is put back as it was, so it still reads, matches
// fliheader and holds every frame shot before. When the disk cannot even
// take that back, the flic is cut to the frames that are whole. A frame
// that cannot be written ends the editor, with the header on disk saying
// what the flic holds.
//
// Kept frames (keptframes.h): every helper here that writes to the working
// flic, or sets its length, first forgets the kept frames that end after
// the offset it writes at, and WriteFrame keeps the frames it writes as
// they will decode. Anything that changes frames through these helpers is
// safe from stale pictures without doing more. Writing to outfile in any
// other way (fli_write_next, dos_rw) is safe only past a cut made here
// (FileChopper, BeginRebuild, CutFlicHere), which has forgotten every kept
// frame past it; elsewhere call ForgetFramesFrom first.

#include <cstdint>
#include <vector>

#include "flic/flic.h"

// Pieces in which the tail of the flic moves to the chop file and back.
constexpr uint32_t kChopPiece = 64000;

// ---- Reading the file -------------------------------------------------------

// Length of an open file; its position is kept.
int32_t FileLength(FileHandle handle);
// Sets an open file's length (the working flic's forgets the kept frames
// past it).
[[nodiscard]] bool SetFileLength(FileHandle handle, int32_t length);
// Where the frame that starts at `at` ends, or -1 when no whole frame
// starts there: a frame magic, a size the reader takes, and every byte
// before `file_end`.
int32_t FrameEnd(FileHandle handle, int32_t at, int32_t file_end);
// Where the first `frames` frames from `first` end when all of them are
// whole, else -1. Only the frame headers are read.
int32_t FramesEnd(FileHandle handle, int32_t first, int frames);
// The bytes of the working flic from `from` to `to` (fewer at its end).
std::vector<uint8_t> ReadSpan(int32_t from, int32_t to);

// Forgets the kept frames that end after `offset` of the working flic.
void ForgetFramesFrom(int32_t offset);

// ---- The chop file ----------------------------------------------------------

// Moves everything after outfile's position into the chop file and cuts
// the flic there: 0, or 1 when the chop file cannot be written (the flic is
// then unchanged and its position kept).
[[nodiscard]] int FileChopper();
// Appends the chop file from its position at outfile's position: 0, or 1
// when the flic cannot be written.
[[nodiscard]] int AppendFile();
// Whether frames of the flic wait in the chop file: from a FileChopper
// until the AppendFile that joins them back (or a rollback that gives them
// up). The editor must not end in order meanwhile. A caller that leaves
// them there on purpose says so with DropChopTail.
bool TailInChopFile();
void DropChopTail();

// ---- Rebuilds and their failures --------------------------------------------

// What was known good before a rebuild wrote over the flic from `start`:
// fliheader and wrapped, the stored bytes from `start` to `end` (the end of
// the file then), and whether the rest waits in the chop file.
struct Rollback {
  FlicHeader header{};
  int16_t wrapped = 0;
  int32_t start = 0, end = 0;
  std::vector<uint8_t> overwritten;
  bool tail_in_chop = false;
  int frames_before = 0;  // frames that end before `start`
};
// Starts a rebuild at outfile's position, just after frame
// `frames_before`: keeps the bytes from there to the end of the file, then
// cuts the flic there (fliheader then counts `frames_before` frames). False
// when the bytes cannot be read or the flic cut: the flic is then as it
// was, but for a tail still in the chop file, which RollBack joins back.
[[nodiscard]] bool BeginRebuild(int frames_before, bool tail_in_chop,
                                Rollback& saved);
// For a flic whose tail the chop file has just taken, and nothing more:
// what RollBack needs to join it back. The flic stands after frame
// `frames_before`.
Rollback KeepTailInChop(int frames_before);
// Ends a rebuild by joining the tail back (when it is in the chop file):
// the flic then counts `frames` frames. A tail that cannot be joined rolls
// the whole rebuild back: false.
[[nodiscard]] bool EndRebuild(const Rollback& saved, int frames);
// Puts the flic back as it was, fliheader and wrapped included; when the
// disk refuses even that, cuts it to the frames that are whole and says so
// in fliheader. True when it is whole again. The file position is then not
// known: SetFrame(0, ...) finds a frame again.
bool RollBack(const Rollback& saved);
// Cuts the working flic at its position, and fliheader's size with it.
[[nodiscard]] bool CutFlicHere();
// Writes fliheader at offset 0 with the size of the file and flags 3 when
// a ring frame follows frame N (wrapped), else 0; the file then stands
// after the header.
[[nodiscard]] bool WriteFlicHeader();
// The same, keeping the file position. The header on disk says what the
// flic holds between operations (every frame written and every rebuild
// ended or rolled back keep it so), so that a flic left behind by an
// editor that was killed can be read back: see MendLeftFlic (recovery.h).
bool SyncFlicHeader();
// The same for a flic left behind for the next start: without a ring frame
// (wrapped 0) nothing may follow frame N, or it would pass for a frame; a
// failure may have left the old ring frame there.
bool SyncLeftFlic();
// Appends the next frame of a rebuild, and keeps its picture when it is
// one the kept frames want. One that cannot be written ends the editor: the
// flic is rolled back and its header written first.
void WriteFrame(const MemScreen& picture, const MemScreen& previous,
                const Rollback& saved);
