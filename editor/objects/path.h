#pragma once
// The recorded path of the MULTI-FRAME panel, kept in the work file
// "pathfile.001" (PathFile, core/workfiles.h), little-endian:
//   0       16-bit point count n (1-32000), a 16-bit 0, and the 32-bit
//           total length L in whole pixels;
//   8 + 8k  point k: 32-bit length from point 0 to it (non-decreasing, 0
//           for point 0), 16-bit x (0-319) and y (0-199).
// Points are written one by one while the mouse draws and read back one by
// one in order while frames are made: a path is never held in memory.

#include <cstdint>

// Recording stops at this many points or at this length.
constexpr int kMaxPathPoints = 32000;
constexpr int32_t kMaxPathLength = 640000;
constexpr int kPathRecordBytes = 8;

struct PathHdr {
  int16_t count = 0;
  int16_t zero = 0;
  int32_t length = 0;
};

struct PathPoint {
  int32_t length = 0;
  int16_t x = 0, y = 0;
};

extern uint8_t pathdefined;  // the path file holds a path
extern int16_t path_type;    // always 0: a path drawn with the mouse
// Points read so far in the current run.
extern uint16_t path_points_read;

// Length of the segment, truncated.
int16_t PathDistance(int x1, int y1, int x2, int y2);

// Writing: the header at the start (the file then stands after it), a
// point where the file stands. False when the file would not take it.
[[nodiscard]] bool WritePathHeader(const PathHdr& header);
[[nodiscard]] bool WritePathPoint(const PathPoint& point);
// Reads the header and leaves the file at point 0. False when it cannot be
// read or does not describe a path (a count outside 1-32000).
[[nodiscard]] bool ReadPathHeader(PathHdr& header);
// A run over the path: the file at point 0 and nothing read yet.
[[nodiscard]] bool StartPathRun();
// Reads points on while fewer than n are read, stopping at the first whose
// length reaches `position`; once all n are read `point` keeps the last.
// Points outside the screen are held to its edges. 0 when a read fails.
int GetPathPoint(float position, int n, PathPoint& point);
