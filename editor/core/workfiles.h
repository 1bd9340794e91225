#pragma once
// The nine work files in the start-up directory, where the editor keeps its
// larger temporary pictures; the configuration file "cwr.cfg"; and the
// interface picture "imgs1.fil", open until exit. Every record sits at
// offset 0 of its file. Read and write routines give 0 on success and 2 on
// a short transfer (which changes nothing else).

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "flic/flic.h"

constexpr int kWorkOk = 0;
constexpr int kWorkFailed = 2;

// Size of the record in front of an object's bitmap.
constexpr uint32_t kObjectRecordBytes = 12;

// The nine files in the order they are created; CreateBufferFiles reports
// a failure by the position (1-9) in this table.
constexpr std::array<std::string_view, 9> kWorkFileNames = {
    "imgfile.001", "objfile.001", "hldfile.001",  "scrfile.001",
    "chopfile.001", "pathfile.001", "listfile.001", "orgobj.001",
    "orgobj.002"};
constexpr const char* kConfigFileName = "cwr.cfg";

// "imgs1.fil": the palette grid's picture (two 16-bit words, then 320 x 80
// pixels), opened at start-up.
extern std::FILE* ImageFile;

extern std::FILE* ImageBufferFile;
extern std::FILE* ObjectBufferFile;
extern std::FILE* HoldBufferFile;
extern std::FILE* ScratchBufferFile;
extern FileHandle ChopFile;
extern std::FILE* PathFile;
extern std::FILE* ListFile;
extern std::array<std::FILE*, 2> OrigObjFiles;
extern std::FILE* OrigObjFile;  // one of OrigObjFiles
extern int16_t orig_obj_index;  // which one

// 0, or the number (1-9) of the first file that could not be created.
[[nodiscard]] int CreateBufferFiles();
void DeleteBufferFiles();

[[nodiscard]] int WriteImageBuffer();
[[nodiscard]] int ReadImageBuffer();
// 64004 bytes when full, else 64000.
[[nodiscard]] int WriteBuffer(const uint8_t* block, int full);
[[nodiscard]] int ReadBuffer(uint8_t* block, int full);
// The palette and display memory; read back onto the display.
[[nodiscard]] int WriteScratchBuffer();
[[nodiscard]] int ReadScratchBuffer();

// Bytes of a bitmap (4-byte header included) as its header gives them,
// rows padded as imagesize pads them; never wrapped to 16 bits.
uint32_t BitmapBytes(std::span<const uint8_t> bitmap);
// A 12-byte record followed by a bitmap whose length comes from its own
// header. Reading refuses (2) a stored bitmap larger than `bitmap`.
[[nodiscard]] int WriteObject(
    std::span<const uint8_t, kObjectRecordBytes> record,
    std::span<const uint8_t> bitmap, std::FILE* file);
[[nodiscard]] int ReadObject(std::span<uint8_t, kObjectRecordBytes> record,
                             std::span<uint8_t> bitmap, std::FILE* file);
[[nodiscard]] int WriteObjectBuffer(
    std::span<const uint8_t, kObjectRecordBytes> record,
    std::span<const uint8_t> bitmap);
[[nodiscard]] int ReadObjectBuffer(
    std::span<uint8_t, kObjectRecordBytes> record, std::span<uint8_t> bitmap);
void SwapObjFileBuffers();

// ---- The paste buffer ----------------------------------------------------------
// "paste.001" beside the other work files: the last clip of CUT or COPY as
// a getimage bitmap at its imagesize length (header, pixels, zero filler).
// It is replaced whole or not at all, so a failed write keeps the clip
// before it; it stays until exit.

constexpr const char* kPasteFileName = "paste.001";
constexpr int kPasteWidthMax = 320, kPasteHeightMax = 200;

// 0, or 1 when the file could not be written whole (the old one stays).
[[nodiscard]] int WritePasteBuffer(std::span<const uint8_t> bitmap);
// Reads the clip into `bitmap`: 0; 1 no file; 2, 3 a header word missing;
// 4 pixels missing; 5 a header larger than the screen or than `bitmap`.
[[nodiscard]] int ReadPasteBuffer(std::span<uint8_t> bitmap);
void DeletePasteBuffer();

// The mouse-check setting is kept in mouse_check (editor/core/mouse.h).
// At start-up no message panel exists yet, so a short file is reported on
// standard error and the setting stays off.
void GetConfigOptions();
// Writes mouse_check into "cwr.cfg": true when written, or when the file
// cannot be opened at all (the setting then lasts until the program ends);
// false when the write failed.
[[nodiscard]] bool WriteConfigOptions();
