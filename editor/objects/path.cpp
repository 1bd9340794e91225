// The path file: its records, written while the mouse draws and streamed
// back while frames are made.
#include "editor/objects/path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "editor/core/workfiles.h"

uint8_t pathdefined = 0;
int16_t path_type = 0;
uint16_t path_points_read = 0;

namespace {

using Record = std::array<uint8_t, kPathRecordBytes>;

// Low byte first, matching Get16; negative values go through uint16_t, so -1 is written as FF FF.
void Put16(uint8_t* at, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int16_t Get16(const uint8_t* at) {
  return static_cast<int16_t>(at[0] | at[1] << 8);
}

// The bytes are assembled unsigned and cast only at the end, so a set top bit reads back as a
// negative length.
int32_t Get32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// False when no path file is open or fewer than 8 bytes were written.
bool WriteRecord(const Record& record) {
  return PathFile != nullptr &&
         std::fwrite(record.data(), 1, record.size(), PathFile) ==
             record.size();
}

bool ReadRecord(Record& record) {
  return PathFile != nullptr &&
         std::fread(record.data(), 1, record.size(), PathFile) ==
             record.size();
}

}  // namespace

// For example, (0, 0) to (3, 4) gives 5, and (0, 0) to (1, 1) gives sqrt 2 ≈ 1.41, truncated to 1.
int16_t PathDistance(int x1, int y1, int x2, int y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return static_cast<int16_t>(std::sqrt(dx * dx + dy * dy));
}

// Seeking to offset 0 lets the header be written again after the points without moving them.
bool WritePathHeader(const PathHdr& header) {
  Record record{};
  Put16(&record[0], header.count);
  Put16(&record[2], header.zero);
  Put32(&record[4], header.length);
  // The flush makes a full disk show up now, not at the first point read.
  return PathFile != nullptr && std::fseek(PathFile, 0, SEEK_SET) == 0 &&
         WriteRecord(record) && std::fflush(PathFile) == 0;
}

bool WritePathPoint(const PathPoint& point) {
  Record record{};
  Put32(&record[0], point.length);
  Put16(&record[4], point.x);
  Put16(&record[6], point.y);
  return WriteRecord(record);
}

bool ReadPathHeader(PathHdr& header) {
  Record record{};
  if (PathFile == nullptr || std::fseek(PathFile, 0, SEEK_SET) != 0 ||
      !ReadRecord(record))
    return false;
  // The header is decoded into a local copy, so the caller's header is left unchanged when the
  // count is rejected.
  PathHdr read;
  read.count = Get16(&record[0]);
  read.zero = Get16(&record[2]);
  read.length = Get32(&record[4]);
  if (read.count < 1 || read.count > kMaxPathPoints) return false;
  header = read;
  return true;
}

// Seeks past the header record to point 0 and resets the count of points read.
bool StartPathRun() {
  path_points_read = 0;
  return PathFile != nullptr &&
         std::fseek(PathFile, kPathRecordBytes, SEEK_SET) == 0;
}

// Reading only moves forward, so calls in one run need a non-decreasing position. For example,
// with lengths 0, 5, 12, n 3 and position 6, points 0 and 1 are passed and point 2 is returned
// with 3 read. A later call with position 20 reads nothing, so point keeps whatever it already
// held.
int GetPathPoint(float position, int n, PathPoint& point) {
  while (path_points_read < n) {
    Record record{};
    if (!ReadRecord(record)) return 0;
    ++path_points_read;
    point.length = Get32(&record[0]);
    point.x = std::clamp<int16_t>(Get16(&record[4]), 0, 319);
    point.y = std::clamp<int16_t>(Get16(&record[6]), 0, 199);
    if (static_cast<float>(point.length) >= position) break;
  }
  return 1;
}
