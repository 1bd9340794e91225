// Opening a flic and checking its header.
#include "flic/flic.h"

int fli_open(const char* name, FlicHeader& header) {
  const FileHandle handle = dos_open(name, kAccessReadWrite);
  if (handle == 0) return kFliCantOpen;
  if (dos_rw(handle, &header, kFlicHeaderBytes, RwDirection::read) !=
          kFlicHeaderBytes ||
      header.magic != kFlicMagic) {
    dos_close(handle);
    return kFliNotFlic;
  }
  return handle;
}
