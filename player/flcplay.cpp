// FLC files in the player: opening, the display of the flic's size, the
// speed in milliseconds, and the frame readers from disk and from memory.
// The playback loops, keys and passes are the FLI ones.

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine.h"
#include "player/globals.h"

namespace celview {

bool flc_file = false;
FlcHeader flcheader{};

namespace {

// The display's palette with 8-bit components, as the FLC gives them.
std::array<uint8_t, kPaletteBytes> display_colors{};

FlcScreen Display() {
  return {pc::screen_width(), pc::screen_height(), pc::screen_memory(),
          display_colors.data()};
}

// Steps over n bytes of the stored frame data; false when they run out.
bool XSkip(uint32_t n) {
  while (n > 0) {
    const uint32_t piece = std::min(n, WorkBufferBytes());
    if (xread(work_buffer.get(), piece) != piece) return false;
    n -= piece;
  }
  return true;
}

}  // namespace

int OpenFlc(const char* name) {
  const int handle = flc_open(name, flcheader);
  if (handle <= 0) return handle;
  flc_file = true;
  std::memcpy(&fliheader, &flcheader, kFlicHeaderBytes);
  return handle;
}

std::string FlcRefusal(int result, const std::string& name) {
  if (result == kFlcTooLarge)
    return "ERROR - '" + name + "' is larger than " +
           std::to_string(kFlcMaxWidth) + " x " +
           std::to_string(kFlcMaxHeight) + "\n";
  if (result == kFlcBadHeader)
    return "ERROR - '" + name + "' is not a valid .FLC file\n";
  return "";
}

uint32_t WorkBufferBytes() {
  if (!flc_file) return kWorkBufferBytes;
  return std::max(kWorkBufferBytes,
                  flc_max_body(flcheader.width, flcheader.height));
}

int EnterGraphics() {
  if (!flc_file) return GXSETMODE(gxGRAPHICS);
  const int result = GXSETMODESIZE(flcheader.width, flcheader.height);
  // The registers start as the start-up palette: so do the colours.
  for (int i = 0; i < kPaletteBytes; ++i)
    display_colors[i] = flc_widen(pc::dac_table()[i]);
  return result;
}

uint32_t Speed() {
  if (!flc_file) return fliheader.speed;
  return fliheader.speed | uint32_t{fliheader.reserved1[0]} << 16 |
         uint32_t{fliheader.reserved1[1]} << 24;
}

void SetSpeed(uint32_t speed) {
  fliheader.speed = static_cast<uint16_t>(flc_file ? speed & 0xFFFF
                                                   : std::min(speed, 0xFFFFu));
  if (!flc_file) return;
  fliheader.reserved1[0] = static_cast<uint8_t>(speed >> 16);
  fliheader.reserved1[1] = static_cast<uint8_t>(speed >> 24);
}

uint32_t FirstFrameOffset() {
  return flc_file ? flc_first_frame(flcheader, ffblk.ff_fsize)
                  : kFlicHeaderBytes;
}

int NextFrame(FileHandle handle) {
  if (!flc_file) return fli_next_frame(handle);
  FlcScreen display = Display();
  return flc_read_frame(handle, display, true);
}

int XNextFrame() {
  if (!flc_file) return xfli_next_frame();
  // A pass starts at the first stored byte, which may lie before frame 1.
  if (page == 0 && position == 0 &&
      !XSkip(FirstFrameOffset() - kFlicHeaderBytes))
    return kFliShortRead;
  for (;;) {
    FrameHeader frame{};
    if (xread(reinterpret_cast<uint8_t*>(&frame), kFrameHeaderBytes) !=
        kFrameHeaderBytes)
      return kFliShortRead;
    if (frame.magic != kFrameMagic && frame.magic != kPrefixMagic)
      return kFliBadFrame;
    if (frame.size < kFrameHeaderBytes) return kFliShortRead;
    const uint32_t body = frame.size - kFrameHeaderBytes;
    if (frame.magic == kPrefixMagic) {
      if (!XSkip(body)) return kFliShortRead;
      continue;
    }
    if (body == 0) return kFliOk;
    if (body > WorkBufferBytes() || xread(work_buffer.get(), body) != body)
      return kFliShortRead;
    FlcScreen display = Display();
    flc_uncomp(display, frame, {work_buffer.get(), body}, true);
    return kFliOk;
  }
}

}  // namespace celview
