// Opening a file by name.
#include <fcntl.h>
#include <unistd.h>

#include "flic/flic.h"

// 0 is the failure value of every open, so a real descriptor 0 (standard
// input closed) is moved out of its way.
FileHandle dos_keep_off_zero(int fd) {
  if (fd != 0) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved < 0 ? 0 : moved;
}

FileHandle dos_open(const char* name, int access_mode) {
  int flags = O_RDWR;
  if (access_mode == 0) flags = O_RDONLY;
  if (access_mode == 1) flags = O_WRONLY;
  const int fd = open(name, flags | O_CLOEXEC);
  return fd < 0 ? 0 : dos_keep_off_zero(fd);
}
