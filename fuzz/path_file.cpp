// Arbitrary bytes as the path file "pathfile.001": the header read as a
// run reads it, then the points streamed for a run of frames as GENERATE
// streams them, each one placing the object. Every point handed out must
// lie on the screen, and no run may read more points than the header
// gives.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/workfiles.h"
#include "editor/objects/object.h"
#include "editor/objects/path.h"
#include "fuzz/editor_support.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EditorInPrivateFolder("fuzz_path");
  if (CreateBufferFiles() != 0) std::abort();
  // A 9 x 7 object cut from a patterned screen.
  for (int i = 0; i < pc::kScreenBytes; ++i) pc::vram[i] = static_cast<uint8_t>(i * 7);
  getimage(20, 20, 28, 26, object_buffer.get());
  if (!TakeNewObject(20, 20)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (std::fseek(PathFile, 0, SEEK_SET) != 0 ||
      (size > 0 && std::fwrite(data, 1, size, PathFile) != size) ||
      std::fflush(PathFile) != 0 ||
      !pc::set_file_length(fileno(PathFile), static_cast<int64_t>(size)))
    std::abort();
  PathHdr header;
  if (!ReadPathHeader(header)) return 0;
  if (header.count < 1 || header.count > kMaxPathPoints) std::abort();
  // The frame count comes from the input too; runs stay short.
  const int count = size > 0 ? 1 + data[size - 1] % 40 : 1;
  const float step = static_cast<float>(header.length) /
                     static_cast<float>(count > 1 ? count - 1 : 1);
  if (!StartPathRun()) std::abort();
  float position = 0.0f;
  PathPoint point;
  for (int i = 0; i < count; ++i) {
    if (GetPathPoint(position, header.count, point) != 0) {
      if (point.x < 0 || point.x > 319 || point.y < 0 || point.y > 199) std::abort();
      putimg(point.x, point.y, ObjectPicture());
    }
    if (path_points_read > header.count) std::abort();
    position += step;
  }
  return 0;
}
