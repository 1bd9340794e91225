#pragma once
// The flic library: FLI records, the DOS-style file layer, screens and the
// display palette, the clock, frame decoding, frame compression and flic
// writing. Shared by celview (reading side) and celwright (all of it).

#include <bit>
#include <cstdint>
#include <memory>
#include <span>

static_assert(std::endian::native == std::endian::little,
              "flic records are read and written as little-endian memory");

// ---- Records -------------------------------------------------------------

constexpr uint16_t kFlicMagic = 0xAF11;
constexpr uint16_t kFrameMagic = 0xF1FA;
constexpr int kFlicHeaderBytes = 128;
constexpr int kFrameHeaderBytes = 16;
constexpr int kChunkHeaderBytes = 6;

struct FlicHeader {
  uint32_t size;
  uint16_t magic;
  uint16_t frame_count;
  uint16_t width;
  uint16_t height;
  uint16_t depth;
  uint16_t flags;
  uint16_t speed;
  uint8_t reserved1[10];
  uint32_t first_frame_offset;
  uint8_t reserved2[96];
};
static_assert(sizeof(FlicHeader) == kFlicHeaderBytes);
// The header's flags once a ring frame follows the last frame.
constexpr uint16_t kFlicRingFlags = 3;

struct FrameHeader {
  uint32_t size;
  uint16_t magic;
  uint16_t chunk_count;
  uint8_t reserved[8];
};
static_assert(sizeof(FrameHeader) == kFrameHeaderBytes);

// A frame's body lives in one block of a 16-bit length: a frame size below
// the header or a body past 65535 bytes is no frame the reader takes.
constexpr bool fli_frame_size_ok(uint32_t size) {
  return size >= kFrameHeaderBytes && size - kFrameHeaderBytes <= 0xFFFF;
}

struct [[gnu::packed]] ChunkHeader {
  uint32_t size;
  uint16_t type;
};
static_assert(sizeof(ChunkHeader) == kChunkHeaderBytes);

// Chunk types.
constexpr uint16_t kChunkColor = 11;
constexpr uint16_t kChunkLineDelta = 12;
constexpr uint16_t kChunkBlack = 13;
constexpr uint16_t kChunkByteRun = 15;
constexpr uint16_t kChunkCopy = 16;

// Frame types asked of the coder.
constexpr int kFrameFull = 15;
constexpr int kFrameDelta = 12;

constexpr int kFlicWidth = 320;
constexpr int kFlicHeight = 200;
constexpr int kFlicPixels = kFlicWidth * kFlicHeight;
constexpr int kPaletteBytes = 768;

// Largest frame the coder makes: header + full colour chunk + copy chunk.
constexpr uint32_t kMaxFrameBytes = 16 + 778 + 64006;  // 64800
// A compressed pixel chunk that reaches this gives way to a copy chunk.
constexpr uint32_t kCompressLimit = 60000;

// ---- Result codes --------------------------------------------------------

constexpr int kFliOk = 0;
constexpr int kFliRereadFailed = -1;
constexpr int kFliCantOpen = -3;
constexpr int kFliCantCreate = -4;
constexpr int kFliNotFlic = -5;
constexpr int kFliBadFrame = -6;
constexpr int kFliShortRead = -8;
constexpr int kFliShortWrite = -9;
constexpr int kFliSeekFailed = -10;

// ---- Screens and the display palette --------------------------------------

struct MemScreen {
  int16_t origin_x = 0;
  int16_t origin_y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t bytes_per_row = 0;
  uint8_t* pixels = nullptr;
  uint8_t* colors = nullptr;  // 768 bytes, components 0-63
  uint32_t pixel_bytes = 0;
  std::unique_ptr<uint8_t[]> owned_block;    // holds pixels (16-byte aligned)
  std::unique_ptr<uint8_t[]> owned_palette;  // holds colors
};
using MemScreenPtr = std::unique_ptr<MemScreen>;

extern uint8_t aa_colors[kPaletteBytes];  // the display's palette
extern MemScreen aa_screen;               // the display itself
// The built-in start-up palette both programs begin with.
extern const uint8_t (&aa_default_colors)[kPaletteBytes];

MemScreenPtr aa_alloc_mem_cel(int origin_x, int origin_y, int width,
                              int height);
MemScreenPtr aa_alloc_mem_screen();
void aa_free_mem_screen(MemScreenPtr& screen);
void aa_copy_screen(const MemScreen& source, MemScreen& destination);
void aa_clear_screen(MemScreen& screen);

// ---- Memory ----------------------------------------------------------------

// Never returns empty: on exhausted memory runs the program's memory
// handler, prints "ERROR - Insufficient memory\n" and ends the program
// (status 3).
std::unique_ptr<uint8_t[]> aa_malloc(uint32_t size);
void aa_free(std::unique_ptr<uint8_t[]>& block);
// What exhausted memory runs before the program ends: a program that holds
// files or the display registers its clean-up here. Null (the start) runs
// nothing.
using MemoryHandler = void (*)();
void aa_set_memory_handler(MemoryHandler handler);
// The end of a program out of memory, for allocators of its own.
[[noreturn]] void aa_out_of_memory();

// ---- Display and clock ----------------------------------------------------

int dos_get_vmode();
// Returns false when the mode cannot be entered (no display).
bool dos_set_vmode(int mode);
void aa_set_colors(int first, int count, const uint8_t* components);
void aa_wait_vblank();
void aa_goclock();
uint32_t aa_getclock();
constexpr uint32_t kClockCountsPerJiffy = 65;

// ---- Files -----------------------------------------------------------------

using FileHandle = int;  // 0 when an open or create failed
constexpr int kAccessReadWrite = 2;
enum class RwDirection { read, write };
constexpr uint32_t kDosRwPiece = 49152;

FileHandle dos_open(const char* name, int access_mode);
FileHandle dos_create(const char* name);
void dos_close(FileHandle handle);
uint32_t dos_rw(FileHandle handle, void* buffer, uint32_t count,
                RwDirection direction);
int32_t dos_seek(FileHandle handle, int32_t offset, int origin);
int32_t dos_tell(FileHandle handle);
// Handle (> 0) positioned at frame 1, or kFliCantOpen / kFliNotFlic.
int fli_open(const char* name, FlicHeader& header);

// ---- Decoding --------------------------------------------------------------

// The global header and frame number of the program (editor and player).
extern FlicHeader fliheader;
extern int crnt_frame;

void fii_mem_fcuncomp(std::span<const uint8_t> data, uint8_t* palette);
void fii_reg_fcuncomp(std::span<const uint8_t> data);
void fii_unlccomp(std::span<const uint8_t> data, MemScreen& screen);
void fii_unbrun(std::span<const uint8_t> data, MemScreen& screen);
// Applies the chunks of a frame already in memory (body = the bytes after
// the frame header).
void fli_uncomp(MemScreen& screen, const FrameHeader& frame,
                std::span<const uint8_t> body, bool to_display);
int fli_read_display_frame(FileHandle handle, MemScreen& screen,
                           bool to_display);
int fli_next_frame(FileHandle handle);

// until(frame on display, frame count, 0): 0 stops, n >= 1 goes on with a
// delay of n - 1 jiffies.
using PlayUntil = int (*)(int frame, int frame_count, int reserved);
int playit(FileHandle handle, int speed, int first_frame, PlayUntil until);

// ---- Compression -----------------------------------------------------------

int i86_bcompare(const uint8_t* a, const uint8_t* b, int n);
int i86_bcontrast(const uint8_t* a, const uint8_t* b, int n);
int i86_wcompare(const uint8_t* a, const uint8_t* b, int n);
int i86_bsame(const uint8_t* a, int n);
int fii_tnskip(const uint8_t* old_pixels, const uint8_t* new_pixels, int n,
               int m);
int fii_tnsame(const uint8_t* new_pixels, int n, int m);

// Each returns the end of the data written from `output` (after the chunk
// header); lccomp and brun return nullptr when the 60000-byte limit is hit.
uint8_t* fii_fccomp(const uint8_t* previous_palette, const uint8_t* palette,
                    uint8_t* output, int entry_count);
uint8_t* fii_lccomp(const uint8_t* previous_pixels, const uint8_t* pixels,
                    uint8_t* output, int bytes_per_row, int rows);
uint8_t* fii_brun(const uint8_t* pixels, const uint8_t* unused,
                  uint8_t* output, int bytes_per_row, int rows);
// Builds one frame at `buffer` (kMaxFrameBytes); returns its length.
uint32_t fli_comp_frame(uint8_t* buffer, const uint8_t* previous_pixels,
                        const uint8_t* previous_palette,
                        const uint8_t* pixels, const uint8_t* palette,
                        int type);

// ---- Writing ---------------------------------------------------------------

int fli_create(const char* name, FlicHeader& header, int speed);
int fli_write_next(FileHandle handle, FlicHeader& header,
                   const MemScreen& picture, const MemScreen& previous);
int fli_end(FileHandle handle, FlicHeader& header, const MemScreen& last,
            MemScreen& scratch);
