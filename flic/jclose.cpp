// Closing a file.
#include <unistd.h>

#include "flic/flic.h"

void dos_close(FileHandle handle) {
  if (handle > 0) close(handle);
}
