// Opening a flic and checking its header.
#include <cerrno>

#include "flic/flic.h"

namespace {

// Opening for writing was refused, but reading may still be allowed.
bool write_refused(int error) {
  return error == EACCES || error == EROFS || error == EPERM;
}

}  // namespace

int fli_open(const char* name, FlicHeader& header) {
  FileHandle handle = dos_open(name, kAccessReadWrite);
  // A flic on a read-only disk or without write permission still plays;
  // only a later write to it (the player's burn-in) fails.
  if (handle == 0 && write_refused(errno)) handle = dos_open(name, 0);
  if (handle == 0) return kFliCantOpen;
  if (dos_rw(handle, &header, kFlicHeaderBytes, RwDirection::read) !=
          kFlicHeaderBytes ||
      header.magic != kFlicMagic) {
    dos_close(handle);
    return kFliNotFlic;
  }
  return handle;
}
