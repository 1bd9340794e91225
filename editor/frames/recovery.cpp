// The working flic of an editor that was killed, mended and taken up.
#include "editor/frames/recovery.h"

#include <algorithm>
#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/workfiles.h"
#include "editor/frames/flicedit.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/frames/keptframes.h"
#include "editor/palette/palette.h"
#include "flic/flic.h"
#include "platform/files.h"

namespace {

constexpr int kDefaultSpeed = 5;

// Closes a handle of the flic library on every way out.
struct OpenFlic {
  FileHandle handle;
  ~OpenFlic() {
    if (handle > 0) dos_close(handle);
  }
};

}  // namespace

int MendLeftFlic(const std::string& path) {
  OpenFlic file{dos_open(path.c_str(), kAccessReadWrite)};
  if (file.handle <= 0) return -1;
  const FileHandle h = file.handle;
  FlicHeader stored{};
  const int32_t length = FileLength(h);
  // Not even its header was written: nothing was shot.
  if (length >= 0 && length < kFlicHeaderBytes) return 0;
  if (length < 0 || dos_seek(h, 0, 0) != 0 ||
      dos_rw(h, &stored, kFlicHeaderBytes, RwDirection::read) !=
          kFlicHeaderBytes)
    return -1;
  // The header is the editor's own unless the disk lost it too.
  const bool known = stored.magic == kFlicMagic;

  // Every frame from the first that is there whole and reads; the last one
  // may be a ring frame.
  MemScreenPtr picture = aa_alloc_mem_screen();
  aa_clear_screen(*picture);
  std::vector<int32_t> ends;
  for (int32_t at = kFlicHeaderBytes;
       ends.size() <= static_cast<size_t>(kMaxFlicFrames);) {
    const int32_t end = FrameEnd(h, at, length);
    if (end < 0 || dos_seek(h, at, 0) != at ||
        fli_read_display_frame(h, *picture, false) < 0 || dos_tell(h) != end)
      break;
    ends.push_back(end);
    at = end;
  }
  int frames = static_cast<int>(ends.size());
  // A ring frame follows the frames the header counts only when the
  // header says so; anything else whole is a frame shot after the header
  // was last written.
  const bool ring = known && (stored.flags & kFlicRingFlags) == kFlicRingFlags &&
                    frames == stored.frame_count + 1 && frames >= 2;
  if (ring) --frames;
  frames = std::min(frames, kMaxFlicFrames);
  const int32_t end = frames == 0 ? kFlicHeaderBytes
                                  : ends[static_cast<size_t>(frames - (ring ? 0 : 1))];

  FlicHeader header = stored;
  if (!known) {
    std::memset(&header, 0, sizeof header);
    header.speed = kDefaultSpeed;
  }
  header.magic = kFlicMagic;
  header.width = kFlicWidth;
  header.height = kFlicHeight;
  header.depth = 8;
  header.frame_count = static_cast<uint16_t>(frames);
  header.flags = ring ? kFlicRingFlags : 0;
  header.first_frame_offset = kFlicHeaderBytes;
  header.size = static_cast<uint32_t>(end);
  if (header.speed > kMaxSpeed) header.speed = kMaxSpeed;
  // Bytes past the whole frames are half a frame at most: they go.
  if (!pc::set_file_length(h, end) || dos_seek(h, 0, 0) != 0 ||
      dos_rw(h, &header, kFlicHeaderBytes, RwDirection::write) !=
          kFlicHeaderBytes)
    return -1;
  return frames;
}

bool TakeUpLeftFlic(const std::string& path) {
  const std::string own = WorkFilePath(kWorkingFlicName);
  FlicHeader header{};
  const int handle = fli_open(path.c_str(), header);
  if (handle <= 0) return false;
  if (!pc::rename_file(path, own)) {
    dos_close(handle);
    return false;
  }
  // The open handle follows the file to its new name.
  if (outfile > 0) dos_close(outfile);
  outfile = handle;
  kept_frames.ForgetAll();
  fliheader = header;
  fliheader.first_frame_offset = static_cast<uint32_t>(dos_tell(outfile));
  wrapped = header.flags == kFlicRingFlags ? 1 : 0;
  aa_clear_screen(*last_frame);
  aa_clear_screen(*work_frame);
  crnt_frame = 0;
  crnt_frame = SetFrame(1, 1);
  std::memcpy(default_map, aa_colors, kPaletteBytes);
  SetInterfaceColors();
  SetFlicSpeed(fliheader.speed);
  frame_modified = 0;
  fli_modified = 1;
  return true;
}
