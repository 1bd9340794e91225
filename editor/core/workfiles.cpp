// Work buffer files and the configuration file.
#include "editor/core/workfiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "platform/files.h"
#include "platform/machine.h"

std::FILE* ImageFile = nullptr;
std::FILE* ImageBufferFile = nullptr;
std::FILE* ObjectBufferFile = nullptr;
std::FILE* HoldBufferFile = nullptr;
std::FILE* ScratchBufferFile = nullptr;
FileHandle ChopFile = 0;
std::FILE* PathFile = nullptr;
std::FILE* ListFile = nullptr;
std::array<std::FILE*, 2> OrigObjFiles = {nullptr, nullptr};
std::FILE* OrigObjFile = nullptr;
int16_t orig_obj_index = 0;

namespace {

// One byte a pixel: a whole screen of pixels, without the getimage header.
constexpr uint32_t kScreenPixels = pc::kScreenBytes;

// Writes at offset 0; the flush makes a full disk show up here rather
// than at some later read.
int WriteAtStart(std::FILE* file, std::span<const uint8_t> first,
                 std::span<const uint8_t> second = {}) {
  // A never-created file or a failed seek gives kWorkFailed without writing anything.
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return kWorkFailed;
  if (std::fwrite(first.data(), 1, first.size(), file) != first.size())
    return kWorkFailed;
  if (!second.empty() &&
      std::fwrite(second.data(), 1, second.size(), file) != second.size())
    return kWorkFailed;
  return std::fflush(file) == 0 ? kWorkOk : kWorkFailed;
}

// Only a full block counts as success; on a short read, the bytes read before it stay in the
// block.
int ReadAtStart(std::FILE* file, std::span<uint8_t> block) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return kWorkFailed;
  return std::fread(block.data(), 1, block.size(), file) == block.size()
             ? kWorkOk
             : kWorkFailed;
}

// The pointer is nulled, so a never-opened file or a second call does nothing.
void CloseAndDelete(std::FILE*& file, std::string_view name) {
  if (file == nullptr) return;
  std::fclose(file);
  file = nullptr;
  pc::remove_file(std::string(name));
}

}  // namespace

// The files are created in table order, stopping at the first failure and returning its position.
// Files already opened stay open, so DeleteBufferFiles can remove them; "wb+" empties each file
// and allows reading back.
int CreateBufferFiles() {
  auto open = [](std::string_view name) {
    return pc::open_file(std::string(name), "wb+");
  };
  if ((ImageBufferFile = open(kWorkFileNames[0])) == nullptr) return 1;
  // Only a start: the image buffer is written again before it is read.
  static_cast<void>(WriteImageBuffer());
  if ((ObjectBufferFile = open(kWorkFileNames[1])) == nullptr) return 2;
  if ((HoldBufferFile = open(kWorkFileNames[2])) == nullptr) return 3;
  if ((ScratchBufferFile = open(kWorkFileNames[3])) == nullptr) return 4;
  // The chop file is a DOS handle, not a stream; a handle of 0 or below is a failure and is stored
  // as 0, so DeleteBufferFiles skips it.
  if ((ChopFile = dos_create(std::string(kWorkFileNames[4]).c_str())) <= 0) {
    ChopFile = 0;
    return 5;
  }
  if ((PathFile = open(kWorkFileNames[5])) == nullptr) return 6;
  if ((ListFile = open(kWorkFileNames[6])) == nullptr) return 7;
  if ((OrigObjFiles[0] = open(kWorkFileNames[7])) == nullptr) return 8;
  if ((OrigObjFiles[1] = open(kWorkFileNames[8])) == nullptr) return 9;
  // The first of the two original-object files starts as the current one.
  orig_obj_index = 0;
  OrigObjFile = OrigObjFiles[0];
  return 0;
}

void DeleteBufferFiles() {
  // Only files this run created are deleted: a failed start-up leaves the
  // directory's other files alone.
  CloseAndDelete(ImageBufferFile, kWorkFileNames[0]);
  CloseAndDelete(ObjectBufferFile, kWorkFileNames[1]);
  CloseAndDelete(ScratchBufferFile, kWorkFileNames[3]);
  CloseAndDelete(HoldBufferFile, kWorkFileNames[2]);
  if (ChopFile > 0) {
    dos_close(ChopFile);
    ChopFile = 0;
    pc::remove_file(std::string(kWorkFileNames[4]));
  }
  CloseAndDelete(PathFile, kWorkFileNames[5]);
  CloseAndDelete(ListFile, kWorkFileNames[6]);
  CloseAndDelete(OrigObjFiles[0], kWorkFileNames[7]);
  CloseAndDelete(OrigObjFiles[1], kWorkFileNames[8]);
  // OrigObjFile pointed into the pair just closed, so it is cleared as well.
  OrigObjFile = nullptr;
}

int WriteImageBuffer() {
  if (image_buffer == nullptr) return kWorkFailed;
  return WriteAtStart(ImageBufferFile, {image_buffer, kScreenImageBytes});
}

int ReadImageBuffer() {
  if (image_buffer == nullptr) return kWorkFailed;
  return ReadAtStart(ImageBufferFile, {image_buffer, kScreenImageBytes});
}

// full picks the getimage bitmap length (header included) rather than the bare pixels.
int WriteBuffer(const uint8_t* block, int full) {
  return WriteAtStart(HoldBufferFile,
                      {block, full ? kScreenImageBytes : kScreenPixels});
}

int ReadBuffer(uint8_t* block, int full) {
  return ReadAtStart(HoldBufferFile,
                     {block, full ? kScreenImageBytes : kScreenPixels});
}

// The file holds the palette, then the screen's pixels; ReadScratchBuffer reads them back in that
// order.
int WriteScratchBuffer() {
  return WriteAtStart(ScratchBufferFile, {aa_colors, kPaletteBytes},
                      {pc::vram, kScreenPixels});
}

int ReadScratchBuffer() {
  std::FILE* file = ScratchBufferFile;
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return kWorkFailed;
  // Read into a copy first: a short palette must leave aa_colors alone.
  uint8_t palette[kPaletteBytes];
  if (std::fread(palette, 1, kPaletteBytes, file) != kPaletteBytes) {
    // Never written yet: an empty canvas in the current colours.
    std::memset(pc::vram, 0, kScreenPixels);
    return kWorkOk;
  }
  std::memcpy(aa_colors, palette, kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
  // Once a palette has been read, missing pixels are a failure, though the new palette is already
  // in effect.
  if (image_buffer == nullptr ||
      std::fread(image_buffer, 1, kScreenPixels, file) != kScreenPixels)
    return kWorkFailed;
  // The pixels pass through image_buffer, so display memory changes only when all of them arrived.
  std::memcpy(pc::vram, image_buffer, kScreenPixels);
  return kWorkOk;
}

// Width and height are stored minus one, low byte first. Example: header bytes 9,0,4,0 give 10 x
// 5, rows padded to 16, so 16*5+6 = 86 bytes.
uint32_t BitmapBytes(std::span<const uint8_t> bitmap) {
  // Without a whole header the result is 0, which both WriteObject and WritePasteBuffer refuse.
  if (bitmap.size() < 4) return 0;
  const uint64_t width = (bitmap[0] | bitmap[1] << 8) + 1u;
  const uint64_t height = (bitmap[2] | bitmap[3] << 8) + 1u;
  // imagesize's count (header and rows padded to 8), but not cut to 16
  // bits: a damaged header of 8 x 8192 must not pass for a 6-byte bitmap.
  const uint64_t bytes = 8 * ((width + 7) / 8) * height + 6;
  // Clamping keeps a huge damaged header from wrapping into a small length.
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

int WriteObject(std::span<const uint8_t, kObjectRecordBytes> record,
                std::span<const uint8_t> bitmap, std::FILE* file) {
  const uint32_t length = BitmapBytes(bitmap);
  // A length past the given block is refused before anything is written.
  if (length == 0 || length > bitmap.size()) return kWorkFailed;
  return WriteAtStart(file, record, bitmap.first(length));
}

int ReadObject(std::span<uint8_t, kObjectRecordBytes> record,
               std::span<uint8_t> bitmap, std::FILE* file) {
  if (file == nullptr || bitmap.size() < 4 ||
      std::fseek(file, 0, SEEK_SET) != 0)
    return kWorkFailed;
  // The record and the bitmap's 4-byte header are read together, so the length is checked before
  // any of the caller's bytes change.
  uint8_t stored[kObjectRecordBytes + 4];
  if (std::fread(stored, 1, sizeof stored, file) != sizeof stored)
    return kWorkFailed;
  const uint32_t length =
      BitmapBytes(std::span<const uint8_t>(stored + kObjectRecordBytes, 4));
  // A damaged file must not write past the caller's bitmap.
  if (length > bitmap.size()) return kWorkFailed;
  std::copy_n(stored, kObjectRecordBytes, record.begin());
  std::copy_n(stored + kObjectRecordBytes, 4, bitmap.begin());
  // Any header gives at least 14 bytes (1 x 1 gives 8+6), so rest never underflows.
  const size_t rest = length - 4;
  return std::fread(bitmap.data() + 4, 1, rest, file) == rest ? kWorkOk
                                                               : kWorkFailed;
}

int WriteObjectBuffer(std::span<const uint8_t, kObjectRecordBytes> record,
                      std::span<const uint8_t> bitmap) {
  return WriteObject(record, bitmap, ObjectBufferFile);
}

int ReadObjectBuffer(std::span<uint8_t, kObjectRecordBytes> record,
                     std::span<uint8_t> bitmap) {
  return ReadObject(record, bitmap, ObjectBufferFile);
}

void SwapObjFileBuffers() {
  // Alternates the index 0, 1, 0, ...
  orig_obj_index = static_cast<int16_t>((orig_obj_index + 1) % 2);
  OrigObjFile = OrigObjFiles[orig_obj_index];
}

namespace {

// Where the work files live, whatever directory a file panel stands in.
std::string PastePath() {
  // With no work directory the bare name is used, relative to the current directory; a defpath
  // that already ends in '/' gets no second one.
  if (defpath.empty()) return kPasteFileName;
  return defpath + (defpath.back() == '/' ? "" : "/") + kPasteFileName;
}

}  // namespace

int WritePasteBuffer(std::span<const uint8_t> bitmap) {
  const uint32_t length = BitmapBytes(bitmap);
  if (length == 0) return 1;
  // The pixel count has no row padding: 10 x 5 gives 50, so 54 bytes are copied and the other 32
  // of the 86 stay zero.
  const size_t pixels = static_cast<size_t>((bitmap[0] | bitmap[1] << 8) + 1) *
                        static_cast<size_t>((bitmap[2] | bitmap[3] << 8) + 1);
  // The block must hold at least the header and the unpadded pixels.
  if (4 + pixels > bitmap.size()) return 1;
  // The filler after the pixels is zeros, not whatever the block held.
  std::vector<uint8_t> bytes(length, 0);
  std::copy_n(bitmap.begin(), 4 + pixels, bytes.begin());
  return pc::save_file(PastePath(), bytes) ? 0 : 1;
}

int ReadPasteBuffer(std::span<uint8_t> bitmap) {
  std::FILE* file = pc::open_file(PastePath(), "rb");
  if (file == nullptr) return 1;
  uint8_t header[4];
  int result = 0;
  // The two header words are read separately, so a file that stops inside either one gets its own
  // code, 2 or 3.
  if (std::fread(header, 1, 2, file) != 2) {
    result = 2;
  } else if (std::fread(header + 2, 1, 2, file) != 2) {
    result = 3;
  } else {
    const int width = (header[0] | header[1] << 8) + 1;
    const int height = (header[2] | header[3] << 8) + 1;
    const uint32_t length = BitmapBytes(header);
    // Both dimensions are limited to the screen, and the length to the caller's block, before
    // anything is copied into it.
    if (width > kPasteWidthMax || height > kPasteHeightMax ||
        length > bitmap.size()) {
      result = 5;
    } else {
      std::copy_n(header, 4, bitmap.begin());
      const size_t rest = length - 4;
      if (std::fread(bitmap.data() + 4, 1, rest, file) != rest) result = 4;
    }
  }
  // The file is closed on every path, failures included.
  std::fclose(file);
  return result;
}

void DeletePasteBuffer() { pc::remove_file(PastePath()); }

void GetConfigOptions() {
  std::FILE* file = pc::open_file(kConfigFileName, "rb");
  // A missing file leaves mouse_check as it was.
  if (file == nullptr) return;
  uint8_t bytes[2];
  if (std::fread(bytes, 1, 2, file) == 2) {
    // Anything but 0 counts as on: a damaged value would otherwise stay on
    // at the first toggle, or be written back as it came.
    mouse_check = (bytes[0] | bytes[1]) != 0 ? 1 : 0;
  } else {
    std::fputs("ERROR ACCESSING CONFIG FILE\n", stderr);
    mouse_check = 0;
  }
  std::fclose(file);
}

bool WriteConfigOptions() {
  std::FILE* file = pc::open_file(kConfigFileName, "wb");
  // A file that cannot be opened returns true, so the caller has nothing to report.
  if (file == nullptr) return true;
  // Low byte first, matching the two bytes GetConfigOptions reads.
  const uint8_t bytes[2] = {static_cast<uint8_t>(mouse_check & 0xFF),
                            static_cast<uint8_t>((mouse_check >> 8) & 0xFF)};
  const bool written = std::fwrite(bytes, 1, 2, file) == 2;
  // Closing flushes: a full disk shows up there.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}
