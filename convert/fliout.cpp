// Writing an FLI with the flic library's own writer.
#include <algorithm>
#include <cstring>

#include "convert/convert.h"
#include "flic/flc.h"
#include "flic/flic.h"
#include "platform/files.h"

namespace celconv {
namespace {

// Writes frames to a temporary FLI beside path, creating it on the first accepted Add and encoding
// each frame against the one before; Finish writes the header and passes the file to PutInPlace.
class FliStream final : public FrameWriter {
 public:
  // A negative speed means Finish derives it from the frames' durations.
  FliStream(std::string path, int speed)
      : path_(std::move(path)),
        speed_(speed) {}

  // A handle still open means Finish never closed the file, so the temporary is closed and
  // removed.
  ~FliStream() override {
    if (handle_ > 0) {
      dos_close(handle_);
      RemovePartialOutput();
    }
  }

  bool Add(const Frame& frame, Failure& failure) override {
    if (frame.width != kFlicWidth || frame.height != kFlicHeight ||
        !frame.indexed) {
      failure.message = path_ + ": an FLI takes 320 x 200 pictures with a palette";
      return false;
    }
    if (header_.frame_count == 0xFFFF) {
      failure.message = path_ + ": more frames than an FLI holds (65535)";
      return false;
    }
    // The file is created only on the first accepted frame, so rejected frames leave nothing on
    // disk.
    if (handle_ <= 0 && !Open(failure)) return false;
    std::memcpy(picture_->pixels, frame.pixels.data(), kFlicPixels);
    for (int i = 0; i < kPaletteBytes; ++i)
      picture_->colors[i] = flc_narrow(frame.palette[i]);
    // fli_write_next gets the new picture and the one before it; afterwards the new one is copied
    // into previous_ for the next frame.
    if (fli_write_next(handle_, header_, *picture_, *previous_) != kFliOk)
      return Fail(failure);
    aa_copy_screen(*picture_, *previous_);
    // Summed for the mean duration in Finish.
    total_ += frame.duration;
    return true;
  }

  bool Finish(Failure& failure) override {
    if (handle_ <= 0) {
      failure.message = path_ + ": no frames to write";
      return false;
    }
    // The speed goes into the header fli_end writes: the frames' own
    // pace, their mean duration in jiffies, unless one was asked for.
    const uint64_t mean = total_ / header_.frame_count;
    // Durations totalling 16 jiffies over 3 frames give a mean of 5.33 jiffies, rounded to 5; a
    // mean above kMaxFliSpeed is capped there.
    header_.speed = static_cast<uint16_t>(
        speed_ >= 0 ? speed_
                    : std::min<uint64_t>((mean + kUnitsPerJiffy / 2) / kUnitsPerJiffy,
                                         kMaxFliSpeed));
    const int result = fli_end(handle_, header_, *previous_, *picture_);
    dos_close(handle_);
    // Zeroed so the destructor neither closes nor removes the finished file.
    handle_ = 0;
    return PutInPlace(result == kFliOk, temporary_, path_, failure);
  }

 private:
  bool Open(Failure& failure) {
    // The temporary is registered with SetPartialOutput, so it can be removed if the program runs
    // out of memory before it is put in place.
    temporary_ = pc::make_temporary_beside(path_);
    SetPartialOutput(temporary_);
    handle_ = temporary_.empty()
                  ? 0
                  : fli_create(temporary_.c_str(), header_, std::max(speed_, 0));
    if (handle_ <= 0) {
      handle_ = 0;
      RemovePartialOutput();
      failure.message = path_ + ": cannot be written";
      return false;
    }
    // Files the editor finishes say where frame 1 is; so do these.
    header_.first_frame_offset = kFlicHeaderBytes;
    // Both screens are allocated only once the file is open.
    picture_ = aa_alloc_mem_screen();
    previous_ = aa_alloc_mem_screen();
    return true;
  }

  bool Fail(Failure& failure) {
    failure.message = path_ + ": cannot be written";
    return false;
  }

  std::string path_;
  std::string temporary_;
  int speed_;
  // 0 means no file is open.
  FileHandle handle_ = 0;
  FlicHeader header_{};
  MemScreenPtr picture_;
  MemScreenPtr previous_;
  uint64_t total_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> FliWriter(const std::string& path, int speed) {
  return std::make_unique<FliStream>(path, speed);
}

// Hands each frame to writer, reporting progress after each, then finishes; an empty list goes
// straight to Finish, which refuses it.
bool WriteAll(FrameWriter& writer, const std::vector<Frame>& frames,
              Failure& failure, const Progress& progress) {
  for (size_t f = 0; f < frames.size(); ++f) {
    if (!writer.Add(frames[f], failure)) return false;
    if (progress) progress(static_cast<int>(f) + 1, static_cast<int>(frames.size()));
  }
  return writer.Finish(failure);
}

}  // namespace celconv
