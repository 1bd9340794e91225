// Moving a large count between a file and memory.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "flic/flic.h"

// Pieces of at most 48K, as the file services of the time took them; the
// first piece that fails or comes short ends the transfer.
uint32_t dos_rw(FileHandle handle, void* buffer, uint32_t count,
                RwDirection direction) {
  auto* position = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  while (count > 0) {
    const uint32_t piece = std::min(count, kDosRwPiece);
    ssize_t moved;
    do {
      moved = direction == RwDirection::read ? read(handle, position, piece)
                                             : write(handle, position, piece);
    } while (moved < 0 && errno == EINTR);
    if (moved < 0) break;
    total += static_cast<uint32_t>(moved);
    count -= static_cast<uint32_t>(moved);
    if (static_cast<uint32_t>(moved) < piece) break;
    position += piece;
  }
  return total;
}
