/*
 * Parses the headless machine's trace log into events and computes the CRC that a presentation
 * line carries, so a test can match screens it builds against the log. ReadTrace keeps only
 * well-formed present and mode lines, and Presents and Modes filter its result. ScreenCrc chains
 * Crc32 over the pixels, then the palette.
 */
#include "tests/support/trace.h"

#include <array>
#include <fstream>
#include <sstream>

namespace celtest {

std::vector<TraceEvent> ReadTrace(const std::string& path) {
  std::vector<TraceEvent> events;
  // A file that cannot be opened reads as no lines and gives an empty list.
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    TraceEvent event;
    // kind already defaults to present, so only mode lines set it.
    if (kind == "present") {
      std::string crc;
      words >> event.time >> crc;
      // A present line missing its time or its CRC word is dropped.
      if (!words || crc.empty()) continue;
      event.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
    } else if (kind == "mode") {
      event.kind = TraceEvent::Kind::mode;
      words >> event.mode;
      if (!words) continue;
    } else {
      continue;
    }
    events.push_back(event);
  }
  return events;
}

std::vector<TraceEvent> Presents(const std::vector<TraceEvent>& events) {
  std::vector<TraceEvent> presents;
  for (const auto& event : events)
    if (event.kind == TraceEvent::Kind::present) presents.push_back(event);
  return presents;
}

std::vector<int> Modes(const std::vector<TraceEvent>& events) {
  std::vector<int> modes;
  for (const auto& event : events)
    if (event.kind == TraceEvent::Kind::mode) modes.push_back(event.mode);
  return modes;
}

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  // Built once, on the first call: each byte value's entry is that byte put through eight
  // shift-and-xor steps with the polynomial constant.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and exit lets a result be passed back in to continue. Crc32(b1 followed by
  // b2) equals Crc32(b2, Crc32(b1)).
  crc = ~crc;
  for (uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t ScreenCrc(std::span<const uint8_t> pixels,
                   std::span<const uint8_t> palette) {
  // Pixels first, then palette, in the same order the trace computes it.
  return Crc32(palette, Crc32(pixels));
}

}  // namespace celtest
