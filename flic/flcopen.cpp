// Opening an FLC flic and checking its header.
#include <cerrno>
#include <cstring>

#include "flic/flc.h"

FlcPicture flc_new_picture(int width, int height) {
  FlcPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int i = 0; i < kPaletteBytes; ++i)
    picture.colors[i] = flc_widen(aa_default_colors[i]);
  return picture;
}

int flc_open(const char* name, FlcHeader& header) {
  FileHandle handle = dos_open(name, kAccessReadWrite);
  // Read-only files still play; only the burn-in would fail.
  if (handle == 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    handle = dos_open(name, 0);
  if (handle == 0) return kFliCantOpen;
  // result starts as the handle and turns negative at the first check that fails, so one close
  // serves all three failures.
  int result = handle;
  if (dos_rw(handle, &header, kFlicHeaderBytes, RwDirection::read) !=
          kFlicHeaderBytes ||
      header.magic != kFlcMagic)
    result = kFliNotFlic;
  else if (header.width > kFlcMaxWidth || header.height > kFlcMaxHeight)
    result = kFlcTooLarge;
  else if (header.width == 0 || header.height == 0 || header.depth != 8)
    result = kFlcBadHeader;
  if (result < 0) {
    dos_close(handle);
    return result;
  }
  // A failed seek gives a negative length, so no offset passes the check below and frame 1 is
  // taken to follow the header.
  const int64_t length = dos_seek(handle, 0, 2);
  if (dos_seek(handle, static_cast<int32_t>(flc_first_frame(header, length)),
               0) < 0) {
    dos_close(handle);
    return kFliSeekFailed;
  }
  return handle;
}

uint32_t flc_first_frame(const FlcHeader& header, int64_t file_length) {
  // Some writers leave the offset 0; frames then follow the header.
  if (header.frame1_offset >= kFlicHeaderBytes &&
      header.frame1_offset < file_length)
    return header.frame1_offset;
  return kFlicHeaderBytes;
}

// Three bytes per pixel plus 64 KiB: a 320 by 200 picture allows 192000 + 65536 = 257536 bytes.
uint32_t flc_max_body(int width, int height) {
  return 3 * static_cast<uint32_t>(width) * static_cast<uint32_t>(height) +
         65536;
}
