// Creating (or truncating) a file.
#include <fcntl.h>

#include "flic/flic.h"

FileHandle dos_keep_off_zero(int fd);  // jopen

FileHandle dos_create(const char* name) {
  const int fd = open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? 0 : dos_keep_off_zero(fd);
}
