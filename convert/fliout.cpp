// Writing an FLI with the flic library's own writer.
#include <cstring>

#include "convert/convert.h"
#include "flic/flc.h"
#include "flic/flic.h"
#include "platform/files.h"

namespace celconv {

bool WriteFli(const std::string& path, const std::vector<Frame>& frames,
              int speed, Failure& failure, const Progress& progress) {
  const std::string temporary = pc::temporary_beside(path);
  SetPartialOutput(temporary);
  FlicHeader header{};
  const int handle = fli_create(temporary.c_str(), header, speed);
  if (handle <= 0) {
    failure.message = path + ": cannot be written";
    RemovePartialOutput();
    return false;
  }
  // Files the editor finishes say where frame 1 is; so do these.
  header.first_frame_offset = kFlicHeaderBytes;
  MemScreenPtr picture = aa_alloc_mem_screen();
  MemScreenPtr previous = aa_alloc_mem_screen();
  int result = kFliOk;
  for (size_t f = 0; f < frames.size() && result == kFliOk; ++f) {
    std::memcpy(picture->pixels, frames[f].pixels.data(), kFlicPixels);
    for (int i = 0; i < kPaletteBytes; ++i)
      picture->colors[i] = flc_narrow(frames[f].palette[i]);
    result = fli_write_next(handle, header, *picture, *previous);
    aa_copy_screen(*picture, *previous);
    if (progress) progress(static_cast<int>(f) + 1, static_cast<int>(frames.size()));
  }
  if (result == kFliOk) result = fli_end(handle, header, *previous, *picture);
  dos_close(handle);
  if (result != kFliOk || !pc::rename_file(temporary, path)) {
    failure.message = path + ": cannot be written";
    RemovePartialOutput();
    return false;
  }
  SetPartialOutput("");
  return true;
}

}  // namespace celconv
