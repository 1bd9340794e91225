// Moving the file position.
#include <unistd.h>

#include <cstdint>

#include "flic/flic.h"

int32_t dos_seek(FileHandle handle, int32_t offset, int origin) {
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return -1;
  }
  const off_t position = lseek(handle, offset, whence);
  // Positions are 32-bit signed here; a file grown past that cannot be
  // addressed and counts as a failed seek.
  if (position < 0 || position > INT32_MAX) return -1;
  return static_cast<int32_t>(position);
}
