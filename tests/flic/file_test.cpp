// The file layer and opening a flic.
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/flic/builder.h"
#include "flic/flic.h"

namespace {

// Counts every entry of /proc/self/fd, including . and .. and the descriptor opendir holds;
// callers only compare two counts, so those extras cancel.
int open_descriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

// The i / 251 term keeps the pattern from repeating every 256 bytes, as i * 7 alone would, so a
// misplaced piece of data shows.
fb::Bytes pattern(size_t n) {
  fb::Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return out;
}

TEST(FlicFileAccess, LargeWriteAndReadBackInPieces) {
  fb::TempFile file;
  // 70000 is above 65535, so the byte count does not fit in 16 bits.
  const fb::Bytes data = pattern(70000);
  FileHandle h = dos_create(file.path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(dos_rw(h, const_cast<uint8_t*>(data.data()), 70000,
                   RwDirection::write),
            70000u);
  // A zero-length write returns 0 and leaves the position at 70000.
  EXPECT_EQ(dos_rw(h, nullptr, 0, RwDirection::write), 0u);
  EXPECT_EQ(dos_tell(h), 70000);
  dos_close(h);
  EXPECT_EQ(file.read(), data);

  h = dos_open(file.path.c_str(), kAccessReadWrite);
  ASSERT_GT(h, 0);
  // The buffer is prefilled with 0xEE, so byte 70000 shows whether the read wrote past the count
  // it reported.
  fb::Bytes back(80000, 0xEE);
  // Asking past the end stops at the short piece and says how much came.
  EXPECT_EQ(dos_rw(h, back.data(), 80000, RwDirection::read), 70000u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  EXPECT_EQ(back[70000], 0xEE);
  dos_close(h);
}

// A disk that fills part way through the second piece.
TEST(FlicFileAccess, WriteToFullDiskReturnsWhatWasWritten) {
  fb::TempFile file;
  rlimit old{};
  // Saves the file size limit and the SIGXFSZ handler. Ignoring the signal makes a write past the
  // limit come back short instead of ending the process.
  getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  // Only the soft limit drops, to 60000, which is below the 70000 bytes being written.
  limited.rlim_cur = 60000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const fb::Bytes data = pattern(70000);
  FileHandle h = dos_create(file.path.c_str());
  const uint32_t written = dos_rw(h, const_cast<uint8_t*>(data.data()),
                                  70000, RwDirection::write);
  dos_close(h);
  // Limit and handler are restored before any check, so later tests write without them.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  // Exactly the 60000 bytes the limit allows are reported and on disk.
  EXPECT_EQ(written, 60000u);
  EXPECT_EQ(file.read(), fb::Bytes(data.begin(), data.begin() + 60000));
}

TEST(FlicFileAccess, OpenCreateSeekAndTell) {
  fb::TempFile file(pattern(1000));
  // A missing file or a missing directory gives handle 0, the failure value here.
  EXPECT_EQ(dos_open((file.dir + "/missing").c_str(), kAccessReadWrite), 0);
  EXPECT_EQ(dos_create((file.dir + "/no/such/dir").c_str()), 0);

  FileHandle h = dos_open(file.path.c_str(), kAccessReadWrite);
  ASSERT_GT(h, 0);
  struct Case {
    int32_t offset;
    int origin;
    int32_t expected;
  };
  // Origin 0 counts from the start, 1 from the current position, and 2 from the end. So 100, then
  // +50 gives 150, -10 gives 140, end - 1 gives 999, and end gives 1000; seeks before byte 0 give
  // -1.
  for (const Case& c : {Case{100, 0, 100}, Case{50, 1, 150}, Case{-10, 1, 140},
                        Case{-1, 2, 999}, Case{0, 2, 1000}, Case{-5, 0, -1},
                        Case{-2000, 2, -1}}) {
    EXPECT_EQ(dos_seek(h, c.offset, c.origin), c.expected)
        << c.offset << " from " << c.origin;
  }
  EXPECT_EQ(dos_tell(h), 1000);  // failed seeks leave the position
  dos_close(h);

  // Creating over an existing file empties it.
  h = dos_create(file.path.c_str());
  ASSERT_GT(h, 0);
  // Seeking to the end finds length 0.
  EXPECT_EQ(dos_seek(h, 0, 2), 0);
  dos_close(h);
}

// With standard input closed the system hands out descriptor 0, which
// would read as a failed open.
TEST(FlicFileAccess, HandleIsNeverZero) {
  fb::TempFile file(pattern(10));
  // Keeps standard input on another descriptor so dup2 can put it back.
  const int saved = dup(0);
  // With 0 closed, the next open or create is given descriptor 0.
  close(0);
  const FileHandle opened = dos_open(file.path.c_str(), kAccessReadWrite);
  const FileHandle created = dos_create((file.dir + "/new").c_str());
  uint8_t byte = 0;
  // Reads one byte only through a positive handle, to show the handle names the file.
  const uint32_t got = opened > 0 ? dos_rw(opened, &byte, 1, RwDirection::read) : 0;
  dos_close(opened);
  dos_close(created);
  unlink((file.dir + "/new").c_str());
  // Standard input is restored before any check, so a failure does not leave it closed.
  dup2(saved, 0);
  close(saved);
  EXPECT_GT(opened, 0);
  EXPECT_GT(created, 0);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(byte, pattern(1)[0]);
}

TEST(FlicOpen, AcceptsOnlyAWholeHeaderWithTheMagic) {
  struct Case {
    const char* name;
    fb::Bytes contents;
    int expected;  // 1: a handle
  };
  // Cuts a header to 100 bytes; after a good open the position is 128.
  fb::Bytes short_file = fb::header(0);
  short_file.resize(100);
  const Case cases[] = {
      {"exactly a header", fb::header(0), 1},
      {"640 x 480 still opens", fb::header(3, 5, kFlicMagic, 640, 480), 1},
      {"header and a frame", fb::cat({fb::header(1), fb::frame({})}), 1},
      {"100 bytes", short_file, kFliNotFlic},
      {"empty", {}, kFliNotFlic},
      {"magic AF12", fb::header(0, 5, 0xAF12), kFliNotFlic},
  };
  for (const Case& c : cases) {
    fb::TempFile file(c.contents);
    // A failed open must release any descriptor it took, which the before and after counts show.
    const int before = open_descriptors();
    FlicHeader header{};
    const int result = fli_open(file.path.c_str(), header);
    if (c.expected == 1) {
      EXPECT_GT(result, 0) << c.name;
      EXPECT_EQ(header.magic, kFlicMagic) << c.name;
      // Opening leaves the file positioned just past the 128-byte header.
      EXPECT_EQ(dos_tell(result), 128) << c.name;
      dos_close(result);
    } else {
      EXPECT_EQ(result, c.expected) << c.name;
      EXPECT_EQ(open_descriptors(), before) << c.name << ": left open";
    }
  }
  FlicHeader header{};
  EXPECT_EQ(fli_open("/nonexistent/x.fli", header), kFliCantOpen);
}

// Root opens any file for writing; take that power away for a while so
// file permissions count as they do for a user.
class WithoutFileOverride {
 public:
  WithoutFileOverride() {
    // Only root holds these overrides; for anyone else there is nothing to drop, and ok is true.
    if (geteuid() != 0) return;
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    // Clears both file-access overrides from the effective set. Both are numbered below 32, so
    // they sit in the first data word.
    dropped[0].effective &=
        ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    // Records success so the destructor restores the saved sets only when they were changed.
    changed_ = syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~WithoutFileOverride() {
    if (changed_) syscall(SYS_capset, &header_, saved_);
  }
  // Copying is deleted so the saved sets are restored once.
  WithoutFileOverride(const WithoutFileOverride&) = delete;
  WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;
  bool ok() const { return geteuid() != 0 || changed_; }

 private:
  // Version 3 of the capability interface uses two data words, hence the two-element arrays.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

// An installed, read-only flic still opens for playing; other callers of
// dos_open keep the plain answer.
TEST(FlicOpen, FallsBackToReadingWhenWritingIsRefused) {
  struct Case {
    const char* name;
    mode_t mode;
    bool opens;
  };
  const Case cases[] = {
      {"read and write", 0644, true},
      {"read only", 0444, true},
      {"no access", 0000, false},
  };
  for (const Case& c : cases) {
    fb::TempFile file(fb::cat({fb::header(1, 7), fb::frame({})}));
    ASSERT_EQ(chmod(file.path.c_str(), c.mode), 0);
    // Lives for one iteration and is declared after the temporary file, so it is destroyed first
    // and the override is back before the file goes.
    WithoutFileOverride limited;
    ASSERT_TRUE(limited.ok()) << "cannot drop the file-access override";
    const int before = open_descriptors();
    FlicHeader header{};
    const int h = fli_open(file.path.c_str(), header);
    if (!c.opens) {
      EXPECT_EQ(h, kFliCantOpen) << c.name;
      EXPECT_EQ(open_descriptors(), before) << c.name;
      continue;
    }
    ASSERT_GT(h, 0) << c.name;
    EXPECT_EQ(header.speed, 7) << c.name;
    EXPECT_EQ(dos_tell(h), 128) << c.name;
    MemScreenPtr screen = aa_alloc_mem_screen();
    // A handle opened on a read-only file still reads the first frame.
    EXPECT_EQ(fli_read_display_frame(h, *screen, false), kFliOk) << c.name;
    // Writing the header back works only where the file allows it.
    EXPECT_EQ(dos_seek(h, 0, 0), 0);
    // The same handle refuses writes when the file is read-only.
    EXPECT_EQ(dos_rw(h, &header, 128, RwDirection::write),
              c.mode == 0444 ? 0u : 128u)
        << c.name;
    dos_close(h);
    // A plain read-write dos_open still fails on the read-only file; only fli_open falls back to
    // reading.
    const FileHandle direct = dos_open(file.path.c_str(), kAccessReadWrite);
    EXPECT_EQ(direct > 0, c.mode == 0644) << c.name;
    dos_close(direct);
  }
}

// A flic that is only its header opens, and has no first frame to read.
TEST(FlicOpen, HeaderOnlyFileHasNoFrame) {
  fb::TempFile file(fb::header(1));
  FlicHeader header{};
  const int h = fli_open(file.path.c_str(), header);
  ASSERT_GT(h, 0);
  MemScreenPtr screen = aa_alloc_mem_screen();
  // header(1) claims one frame, but no frame follows, so reading it ends short.
  EXPECT_EQ(fli_read_display_frame(h, *screen, false), kFliShortRead);
  dos_close(h);
}

}  // namespace
