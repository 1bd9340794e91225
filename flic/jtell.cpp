// The current file position.
#include "flic/flic.h"

int32_t dos_tell(FileHandle handle) { return dos_seek(handle, 0, 1); }
