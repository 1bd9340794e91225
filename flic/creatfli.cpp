// Writing a flic: create it, append frames, finish it with the ring frame
// and the final header.
#include <cstring>

#include "flic/flic.h"

namespace {

// Compresses picture against previous, appends it at the file position and
// counts it in the header (even when the write fell short, so the header
// still says where the file should end).
int write_frame(FileHandle handle, FlicHeader& header, const MemScreen& picture,
                const MemScreen& previous, int type, int count_increment) {
  auto buffer = aa_malloc(kMaxFrameBytes);
  const uint32_t length =
      fli_comp_frame(buffer.get(), previous.pixels, previous.colors,
                     picture.pixels, picture.colors, type);
  const uint32_t written =
      dos_rw(handle, buffer.get(), length, RwDirection::write);
  aa_free(buffer);
  header.size += length;
  header.frame_count = static_cast<uint16_t>(header.frame_count + count_increment);
  return written < length ? kFliShortWrite : kFliOk;
}

}  // namespace

int fli_create(const char* name, FlicHeader& header, int speed) {
  const FileHandle handle = dos_create(name);
  if (handle == 0) return kFliCantCreate;
  std::memset(&header, 0, sizeof header);
  header.size = kFlicHeaderBytes;
  header.magic = kFlicMagic;
  header.width = kFlicWidth;
  header.height = kFlicHeight;
  header.depth = 8;
  header.speed = static_cast<uint16_t>(speed);
  if (dos_rw(handle, &header, kFlicHeaderBytes, RwDirection::write) !=
      kFlicHeaderBytes) {
    dos_close(handle);
    return kFliShortWrite;
  }
  return handle;
}

int fli_write_next(FileHandle handle, FlicHeader& header,
                   const MemScreen& picture, const MemScreen& previous) {
  const int type = header.frame_count == 0 ? kFrameFull : kFrameDelta;
  return write_frame(handle, header, picture, previous, type, 1);
}

int fli_end(FileHandle handle, FlicHeader& header, const MemScreen& last,
            MemScreen& scratch) {
  const int32_t end = dos_tell(handle);
  if (end < 0 || dos_seek(handle, kFlicHeaderBytes, 0) < 0)
    return kFliSeekFailed;
  // Frame 1 sets every pixel and palette entry, so scratch becomes frame 1.
  if (const int status = fli_read_display_frame(handle, scratch, false);
      status < 0)
    return status;
  if (dos_seek(handle, end, 0) < 0) return kFliSeekFailed;
  // The ring frame turns the last picture back into frame 1; it is not
  // counted as a frame.
  if (const int status =
          write_frame(handle, header, scratch, last, kFrameDelta, 0);
      status < 0)
    return status;
  if (dos_seek(handle, 0, 0) < 0) return kFliSeekFailed;
  header.flags = kFlicRingFlags;
  if (dos_rw(handle, &header, kFlicHeaderBytes, RwDirection::write) !=
      kFlicHeaderBytes)
    return kFliShortWrite;
  return kFliOk;
}
