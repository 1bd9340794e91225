#pragma once
// Reading back what the headless machine logged about the display
// (CEL_TRACE): "present T CRC" whenever a changed picture was shown,
// "mode M" on every mode change.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace celtest {

struct TraceEvent {
  enum class Kind { present, mode };
  Kind kind = Kind::present;
  uint32_t time = 0;  // present: the virtual fine clock
  uint32_t crc = 0;   // present: CRC-32 of the pixels then the registers
  int mode = 0;       // mode: the video mode entered
};

// Every event of the file in order; unknown lines are skipped.
std::vector<TraceEvent> ReadTrace(const std::string& path);
// The presentations only.
std::vector<TraceEvent> Presents(const std::vector<TraceEvent>& events);
// The modes entered, in order.
std::vector<int> Modes(const std::vector<TraceEvent>& events);

// CRC-32 with zlib's polynomial; chain calls by passing the previous value.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
// The CRC the trace gives a display that shows these pixels and colours.
uint32_t ScreenCrc(std::span<const uint8_t> pixels,
                   std::span<const uint8_t> palette);

}  // namespace celtest
