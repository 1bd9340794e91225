// The working flic edited in place: reading frames back, the chop file, and
// putting the flic back after a failed write.
#include "editor/frames/flicedit.h"

#include <algorithm>

#include "editor/core/canvas.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/frames/framestore.h"
#include "editor/frames/keptframes.h"
#include "platform/files.h"

namespace {

bool tail_in_chop = false;

// The copy buffer of the chop and append: the undo image, parked in the
// hold file meanwhile. When the hold file will not take it, a block of our
// own serves, so the undo image is never lost to a copy.
class CopyBuffer {
 public:
  CopyBuffer() {
    if (restore_buffer && WriteBuffer(restore_buffer.get(), 1) == kWorkOk) {
      data_ = restore_buffer.get();
    } else {
      spare_.resize(kChopPiece);
      data_ = spare_.data();
    }
  }
  ~CopyBuffer() {
    if (spare_.empty() && ReadBuffer(restore_buffer.get(), 1) != kWorkOk) {
      // The hold file lost it: an empty undo image beats a half-copied one.
      std::fill_n(restore_buffer.get(), kScreenImageBytes, 0);
    }
  }
  CopyBuffer(const CopyBuffer&) = delete;
  CopyBuffer& operator=(const CopyBuffer&) = delete;
  uint8_t* data() { return data_; }

 private:
  uint8_t* data_ = nullptr;
  std::vector<uint8_t> spare_;
};

// Copies `from` from its position to its end onto `to` at its position:
// the bytes copied, or -1 when a piece could not be written.
int64_t CopyTail(FileHandle from, FileHandle to) {
  CopyBuffer buffer;
  int64_t copied = 0;
  for (;;) {
    const uint32_t got =
        dos_rw(from, buffer.data(), kChopPiece, RwDirection::read);
    if (got == 0) return copied;
    if (dos_rw(to, buffer.data(), got, RwDirection::write) != got) return -1;
    copied += got;
  }
}

// After a restore the disk would not take whole: the flic keeps the frames
// that are whole from the start of the change up to `restored` (the bytes
// put back there are the old ones, in order), no more than it had.
void KeepWholeFrames(const Rollback& saved, int32_t restored) {
  const int most = saved.header.frame_count - saved.frames_before;
  const int32_t limit = std::min(restored, FileLength(outfile));
  int32_t at = saved.start;
  int found = 0;
  for (int32_t next; found < most &&
                     (next = FrameEnd(outfile, at, limit)) >= 0;
       ++found)
    at = next;
  static_cast<void>(SetFileLength(outfile, at));
  dos_seek(outfile, at, 0);
  tail_in_chop = false;
  fliheader.frame_count = static_cast<uint16_t>(saved.frames_before + found);
  fliheader.size = static_cast<uint32_t>(at);
  wrapped = 0;
}

// Writes fliheader at offset 0 as the file now is, with these flags; the
// file position is kept.
bool WriteHeaderOnDisk(uint16_t flags) {
  const int32_t here = dos_tell(outfile);
  const int32_t length = FileLength(outfile);
  if (here < 0 || length < kFlicHeaderBytes) return false;
  FlicHeader header = fliheader;
  header.size = static_cast<uint32_t>(length);
  header.flags = flags;
  const bool written =
      dos_seek(outfile, 0, 0) == 0 &&
      dos_rw(outfile, &header, kFlicHeaderBytes, RwDirection::write) ==
          kFlicHeaderBytes;
  dos_seek(outfile, here, 0);
  return written;
}

uint16_t FlagsNow() { return wrapped != 0 ? kFlicRingFlags : 0; }

}  // namespace

int32_t FileLength(FileHandle handle) {
  const int32_t here = dos_tell(handle);
  const int32_t end = dos_seek(handle, 0, 2);
  dos_seek(handle, here, 0);
  return end;
}

void ForgetFramesFrom(int32_t offset) { kept_frames.ForgetFrom(offset); }

bool SetFileLength(FileHandle handle, int32_t length) {
  if (handle <= 0) return false;
  if (handle == outfile) ForgetFramesFrom(length);
  return pc::set_file_length(handle, length);
}

int32_t FrameEnd(FileHandle handle, int32_t at, int32_t file_end) {
  FrameHeader frame{};
  if (at < 0 || dos_seek(handle, at, 0) != at ||
      dos_rw(handle, &frame, sizeof frame, RwDirection::read) !=
          sizeof frame ||
      frame.magic != kFrameMagic || !fli_frame_size_ok(frame.size))
    return -1;
  const int64_t end = int64_t{at} + frame.size;
  return end <= file_end ? static_cast<int32_t>(end) : -1;
}

int32_t FramesEnd(FileHandle handle, int32_t first, int frames) {
  const int32_t file_end = FileLength(handle);
  int32_t at = first;
  for (int i = 0; i < frames && at >= 0; ++i)
    at = FrameEnd(handle, at, file_end);
  return at;
}

std::vector<uint8_t> ReadSpan(int32_t from, int32_t to) {
  std::vector<uint8_t> bytes;
  if (to > from && dos_seek(outfile, from, 0) == from) {
    bytes.resize(static_cast<size_t>(to - from));
    bytes.resize(dos_rw(outfile, bytes.data(), static_cast<uint32_t>(to - from),
                        RwDirection::read));
  }
  dos_seek(outfile, from, 0);
  return bytes;
}

int FileChopper() {
  if (ChopFile <= 0) return 1;
  const int32_t start = dos_tell(outfile);
  const int32_t end = FileLength(outfile);
  const bool copied = dos_seek(ChopFile, 0, 0) == 0 &&
                      SetFileLength(ChopFile, 0) &&
                      CopyTail(outfile, ChopFile) == end - start;
  // Only a flic whose tail is safe in the chop file is cut.
  const bool cut = copied && SetFileLength(outfile, start);
  dos_seek(ChopFile, 0, 0);
  dos_seek(outfile, start, 0);
  if (cut) tail_in_chop = true;
  return cut ? 0 : 1;
}

int AppendFile() {
  if (ChopFile <= 0) return 1;
  ForgetFramesFrom(dos_tell(outfile));
  if (CopyTail(ChopFile, outfile) < 0) return 1;
  tail_in_chop = false;
  return 0;
}

bool TailInChopFile() { return tail_in_chop; }
void DropChopTail() { tail_in_chop = false; }

bool BeginRebuild(int frames_before, bool tail_in_chop, Rollback& saved) {
  saved = Rollback{};
  saved.header = fliheader;
  saved.wrapped = wrapped;
  saved.start = dos_tell(outfile);
  saved.end = FileLength(outfile);
  saved.overwritten = ReadSpan(saved.start, saved.end);
  saved.tail_in_chop = tail_in_chop;
  saved.frames_before = frames_before;
  if (saved.start < 0 ||
      saved.overwritten.size() != static_cast<size_t>(saved.end - saved.start))
    return false;
  if (!CutFlicHere()) return false;
  fliheader.frame_count = static_cast<uint16_t>(frames_before);
  // From here to the end of the rebuild the flic has no ring frame.
  WriteHeaderOnDisk(0);
  return true;
}

Rollback KeepTailInChop(int frames_before) {
  Rollback saved;
  saved.header = fliheader;
  saved.wrapped = wrapped;
  saved.start = saved.end = dos_tell(outfile);
  saved.tail_in_chop = true;
  saved.frames_before = frames_before;
  return saved;
}

bool EndRebuild(const Rollback& saved, int frames) {
  if (saved.tail_in_chop && AppendFile() != 0) {
    RollBack(saved);
    return false;
  }
  fliheader.frame_count = static_cast<uint16_t>(frames);
  if (wrapped == 0) {
    // A ring frame in the tail no longer matches: it goes, so that nothing
    // after the frames could pass for one of them.
    // The frames before the change end where the rebuild began.
    const int32_t here = dos_tell(outfile);
    const int32_t end =
        FramesEnd(outfile, saved.start, frames - saved.frames_before);
    if (end > 0) static_cast<void>(SetFileLength(outfile, end));
    dos_seek(outfile, std::min(here, FileLength(outfile)), 0);
  }
  fliheader.size = static_cast<uint32_t>(FileLength(outfile));
  // A tail that held a ring frame that still matches holds it still.
  WriteHeaderOnDisk(FlagsNow());
  return true;
}

bool RollBack(const Rollback& saved) {
  fliheader = saved.header;
  wrapped = saved.wrapped;
  // Bytes that could not be kept were never cut away: only the tail is
  // missing, after them.
  if (saved.overwritten.size() !=
      static_cast<size_t>(saved.end - saved.start)) {
    const bool joined = !saved.tail_in_chop ||
                        (dos_seek(outfile, saved.end, 0) == saved.end &&
                         dos_seek(ChopFile, 0, 0) == 0 && AppendFile() == 0);
    if (!joined) KeepWholeFrames(saved, dos_tell(outfile));
    SyncFlicHeader();
    return joined;
  }
  // The old bytes go back in place, then the tail after them: the flic
  // never needs more room than it had.
  bool whole = dos_seek(outfile, saved.start, 0) == saved.start;
  ForgetFramesFrom(saved.start);
  if (whole && !saved.overwritten.empty()) {
    const auto count = static_cast<uint32_t>(saved.overwritten.size());
    whole = dos_rw(outfile, const_cast<uint8_t*>(saved.overwritten.data()),
                   count, RwDirection::write) == count;
  }
  if (whole && saved.tail_in_chop)
    whole = dos_seek(ChopFile, 0, 0) == 0 && AppendFile() == 0;
  const int32_t restored = dos_tell(outfile);
  // What the failed frames left beyond the old end goes.
  if (whole) whole = SetFileLength(outfile, restored);
  if (!whole) KeepWholeFrames(saved, restored);
  SyncFlicHeader();
  return whole;
}

bool CutFlicHere() {
  const int32_t here = dos_tell(outfile);
  if (here < 0 || !SetFileLength(outfile, here)) return false;
  fliheader.size = static_cast<uint32_t>(here);
  return true;
}

bool WriteFlicHeader() {
  const int32_t length = FileLength(outfile);
  if (length < kFlicHeaderBytes) return false;
  fliheader.size = static_cast<uint32_t>(length);
  fliheader.flags = FlagsNow();
  return dos_seek(outfile, 0, 0) == 0 &&
         dos_rw(outfile, &fliheader, kFlicHeaderBytes, RwDirection::write) ==
             kFlicHeaderBytes;
}

bool SyncFlicHeader() {
  fliheader.flags = FlagsNow();
  return outfile > 0 && WriteHeaderOnDisk(fliheader.flags);
}

bool SyncLeftFlic() {
  if (outfile <= 0) return false;
  if (wrapped == 0) {
    const int32_t end = FramesEnd(outfile, kFlicHeaderBytes, fliheader.frame_count);
    if (end > 0 && end < FileLength(outfile))
      static_cast<void>(SetFileLength(outfile, end));
  }
  return SyncFlicHeader();
}

void WriteFrame(const MemScreen& picture, const MemScreen& previous,
                const Rollback& saved) {
  ForgetFramesFrom(dos_tell(outfile));
  if (fli_write_next(outfile, fliheader, picture, previous) >= 0) {
    // Written against the picture before it, the frame decodes to exactly
    // `picture`.
    const int number = fliheader.frame_count;
    const int frames = std::max<int>(number, saved.header.frame_count);
    if (kept_frames.Wants(number, number, frames))
      kept_frames.Keep(number, dos_tell(outfile), picture, number, frames);
    // Counted on disk at once: a flic left by a killed editor keeps it.
    WriteHeaderOnDisk(0);
    return;
  }
  RollBack(saved);
  static_cast<void>(WriteFlicHeader());
  FatalStop("ERROR - did not terminate correctly\n" + WorkKeptNote(), 1);
}
