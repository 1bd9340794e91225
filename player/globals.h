#pragma once
// celview's state and routines. Kept in a namespace of their own so that the
// player's globals (outfile, GetKey, ...) never meet the editor's namesakes
// when both libraries are linked into one test program.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "flic/flc.h"
#include "flic/flic.h"
#include "platform/gxkit.h"

namespace celview {

// ---- Command line (args.cpp) ----------------------------------------------

constexpr int kFileNameMax = 127;

// Where the frames are held.
constexpr int16_t kMemAuto = 0;
constexpr int16_t kMemConventional = 1;
constexpr int16_t kMemExtended = 2;
constexpr int16_t kMemExpanded = 3;
constexpr int16_t kMemDisk = 4;

extern char filename[kFileNameMax + 1];
extern int32_t loop_count;      // -1: for ever
extern int16_t show_help;
extern int16_t mem_mode;
extern int16_t notify;
extern int16_t burnin;
extern int16_t playback_speed;  // -1: the file's own

// Puts every setting back to its default (a fresh program).
void ResetArgs();
// Reads the arguments (program name excluded); 0 at the first error.
int ParseArgs(std::span<const char* const> args);

void DisplayBanner();  // empty line, short banner, usage line
void DisplayHelp();

// "--help" or "--version" anywhere on the command line, the first one
// given; either is answered before anything else is looked at. A file of
// such a name is played as "./--help".
enum class LongOption { none, help, version };
LongOption FindLongOption(std::span<const char* const> args);
void DisplayLongHelp();
void DisplayVersion();

// ---- Start-up (celview.cpp) -------------------------------------------------

// What the directory search tells about the file.
struct FindBlock {
  int64_t ff_fsize = 0;
  // The file's path as found: the name given, its last part in the case
  // it has on disk.
  std::string ff_name;
};
extern FindBlock ffblk;
// 0 when a file (not a directory) of that name exists. Case is ignored in
// the last part of the name, as file names were found on the PC.
int findfirst(const char* name, FindBlock& block);

extern FileHandle outfile;
// One frame's body for the memory-resident reader. Sized for the largest
// body a frame header can describe to a 16-bit reader, which also covers
// the largest frame the coder writes.
constexpr uint32_t kWorkBufferBytes = 65535;
extern std::unique_ptr<uint8_t[]> work_buffer;

// The whole program after the command line is split; returns the status.
int CelView(std::span<const char* const> args);

// Text-mode output: printed at once, since a key may be awaited next.
void Say(std::string_view text);

// ---- Disk playback and keys (player.cpp) --------------------------------------

extern int32_t frame1off;

int Player(FileHandle handle);
int ProcessKey();
int GetKey();
int CheckLoop(int32_t passes);
// The delay between frames for the speed in force, in clock counts.
uint32_t FrameDelay();
// Waits until the delay in force has passed since mark, handling keys, and
// moves mark to that moment; false when the user ends playback. The wait
// is given to `meanwhile`, when there is one, a little at a time, for as
// long as it finds something to do (it returns true); the rest is slept.
bool AwaitFrame(uint32_t& mark, bool (*meanwhile)() = nullptr);

// ---- Memory-resident playback (xplayer.cpp) --------------------------------------

constexpr int kRowBytes = 320;
constexpr int kWindowRows = 200;
constexpr uint32_t kPageBytes = kRowBytes * kWindowRows;  // 64000

extern GXHEADER memptr;
extern GXHEADER localptr;
extern int32_t page;
extern uint32_t position;

int CreateVirtualBuffers();
// Reads the header; the frames come into memptr while playback waits
// (LoadAhead), and xread takes a page not yet there from the file.
void LoadFileX();
// Loads the next page of frame data, if any is left: false when none was.
bool LoadAhead();
uint32_t xread(uint8_t* destination, uint32_t count);
int xfli_read_display_frame(MemScreen& screen, bool to_display);
int xfli_next_frame();
int XPlayer();

// ---- FLC files (flcplay.cpp) ----------------------------------------------

// The open flic is an FLC: its header, read into fliheader as well (the
// fields the player uses lie at the same places, the speed's low half in
// `speed` and its high half after it), its speed in milliseconds.
extern bool flc_file;
// The arrow keys move an FLC's speed by this many milliseconds, up to the
// slowest (as an FLI's by one jiffy, up to 100).
constexpr uint32_t kFlcSpeedStep = 10;
constexpr uint32_t kFlcSlowest = 1000;
extern FlcHeader flcheader;

// Opens name as an FLC into flcheader and fliheader: a handle, or a result
// code of flc_open.
int OpenFlc(const char* name);
// The error line for an FLC that cannot be played, or "" when the file is
// no FLC at all.
std::string FlcRefusal(int result, const std::string& name);
// The largest frame body the memory-resident reader must take.
uint32_t WorkBufferBytes();
// Enters graphics mode at the flic's size; gxSUCCESS or an error.
int EnterGraphics();
// The speed in force, in the flic's own unit, and setting it.
uint32_t Speed();
void SetSpeed(uint32_t speed);
// The next frame onto the display, from the file or from memory.
int NextFrame(FileHandle handle);
int XNextFrame();
// Where frame 1 starts in the file.
uint32_t FirstFrameOffset();

}  // namespace celview
