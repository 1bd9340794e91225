// The work buffer files and the configuration file.
#include <algorithm>
#include <array>
#include <filesystem>

#include "editor/shell/command_panels.h"
#include "tests/editor/core/fixture.h"

namespace coretest {
namespace {

namespace fs = std::filesystem;

class WorkFiles : public CoreFixture {};

TEST_F(WorkFiles, CreatedEmptyButTheImageBufferAndDeletedAtTheEnd) {
  for (std::string_view name : kWorkFileNames)
    EXPECT_TRUE(fs::exists(std::string(name))) << name;
  // imgfile.001 is filled as soon as it is open.
  EXPECT_EQ(fs::file_size("imgfile.001"), kScreenImageBytes);
  EXPECT_EQ(fs::file_size("scrfile.001"), 0u);
  EXPECT_EQ(OrigObjFile, OrigObjFiles[0]);

  DeleteBufferFiles();
  for (std::string_view name : kWorkFileNames)
    EXPECT_FALSE(fs::exists(std::string(name))) << name;
}

TEST_F(WorkFiles, CreationStopsAtTheFirstFileThatCannotBeMade) {
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    DeleteBufferFiles();
    // A directory of the same name cannot be opened as a file.
    const std::string blocked(kWorkFileNames[k - 1]);
    fs::create_directory(blocked);
    EXPECT_EQ(CreateBufferFiles(), k);
    // The files before it were made.
    for (int j = 1; j < k; ++j)
      EXPECT_TRUE(fs::is_regular_file(std::string(kWorkFileNames[j - 1])));
    DeleteBufferFiles();
    fs::remove(blocked);
  }
  EXPECT_EQ(CreateBufferFiles(), 0);
}

TEST_F(WorkFiles, ImageAndHoldBuffersRoundTripAtOffsetZero) {
  const Bytes pattern = Pattern(3);
  std::copy(pattern.begin(), pattern.end(), image_buffer);
  image_buffer[64000] = 0xAB;
  image_buffer[64003] = 0xCD;
  ASSERT_EQ(WriteImageBuffer(), kWorkOk);
  ASSERT_EQ(WriteImageBuffer(), kWorkOk);  // rewritten, not appended
  EXPECT_EQ(fs::file_size("imgfile.001"), kScreenImageBytes);
  std::fill_n(image_buffer, kScreenImageBytes, 0);
  ASSERT_EQ(ReadImageBuffer(), kWorkOk);
  EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), image_buffer));
  EXPECT_EQ(image_buffer[64000], 0xAB);
  EXPECT_EQ(image_buffer[64003], 0xCD);

  Bytes block(kScreenImageBytes, 0x5A);
  ASSERT_EQ(WriteBuffer(block.data(), 0), kWorkOk);
  EXPECT_EQ(fs::file_size("hldfile.001"), 64000u);
  ASSERT_EQ(WriteBuffer(block.data(), 1), kWorkOk);
  EXPECT_EQ(fs::file_size("hldfile.001"), kScreenImageBytes);
  Bytes back(kScreenImageBytes, 0);
  ASSERT_EQ(ReadBuffer(back.data(), 1), kWorkOk);
  EXPECT_EQ(back, block);
}

TEST_F(WorkFiles, ShortReadsAndFailedWritesGiveTwo) {
  // The hold file holds 64000 bytes: a full read is short.
  Bytes block(kScreenImageBytes, 1);
  ASSERT_EQ(WriteBuffer(block.data(), 0), kWorkOk);
  EXPECT_EQ(ReadBuffer(block.data(), 1), kWorkFailed);
  // An empty image buffer file after it was emptied by someone else.
  fs::resize_file("imgfile.001", 10);
  EXPECT_EQ(ReadImageBuffer(), kWorkFailed);

  // A full disk: every write of every routine reports it.
  std::FILE* full = std::fopen("/dev/full", "w+");
  ASSERT_NE(full, nullptr);
  std::swap(full, ImageBufferFile);
  EXPECT_EQ(WriteImageBuffer(), kWorkFailed);
  std::swap(full, ImageBufferFile);
  std::swap(full, HoldBufferFile);
  EXPECT_EQ(WriteBuffer(block.data(), 1), kWorkFailed);
  std::swap(full, HoldBufferFile);
  std::swap(full, ScratchBufferFile);
  EXPECT_EQ(WriteScratchBuffer(), kWorkFailed);
  std::swap(full, ScratchBufferFile);
  const std::array<uint8_t, kObjectRecordBytes> record{};
  const uint8_t one_pixel[14] = {0, 0, 0, 0, 7};
  EXPECT_EQ(WriteObject(record, one_pixel, full), kWorkFailed);
  std::fclose(full);
}

TEST_F(WorkFiles, ScratchFrameRoundTripsPaletteAndPixels) {
  const Bytes pixels = Pattern(5);
  PutScreen(pixels);
  aa_colors[3 * 7] = 33;
  aa_set_colors(0, 256, aa_colors);
  const Bytes palette(aa_colors, aa_colors + kPaletteBytes);
  ASSERT_EQ(WriteScratchBuffer(), kWorkOk);
  EXPECT_EQ(fs::file_size("scrfile.001"), 768u + 64000u);

  std::memset(pc::vram, 0, pc::kScreenBytes);
  std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
  ASSERT_EQ(ReadScratchBuffer(), kWorkOk);
  EXPECT_EQ(Screen(), pixels);
  EXPECT_EQ(Bytes(aa_colors, aa_colors + kPaletteBytes), palette);
  EXPECT_EQ(pc::get_dac(7)[0], 33);  // the registers were loaded
}

TEST_F(WorkFiles, ScratchFrameNeverWrittenClearsTheScreenAndKeepsThePalette) {
  PutScreen(Pattern(1));
  aa_colors[0] = 50;
  const Bytes palette(aa_colors, aa_colors + kPaletteBytes);
  ASSERT_EQ(ReadScratchBuffer(), kWorkOk);
  EXPECT_EQ(Screen(), Bytes(pc::kScreenBytes, 0));
  EXPECT_EQ(Bytes(aa_colors, aa_colors + kPaletteBytes), palette);

  // A palette and only part of the pixels: a damaged file, reported.
  Bytes damaged(768 + 1000, 9);
  std::fclose(ScratchBufferFile);
  WriteWholeFile("scrfile.001", damaged);
  ScratchBufferFile = std::fopen("scrfile.001", "rb+");
  EXPECT_EQ(ReadScratchBuffer(), kWorkFailed);
}

TEST_F(WorkFiles, ObjectRecordsHaveTheSizeOfTheirBitmap) {
  struct Case {
    int width, height;
    uintmax_t file_bytes;
  };
  // Records are rewritten from offset 0 and never cut: growing sizes show
  // each one's length as the file's.
  for (const Case c : {Case{1, 1, 26}, Case{9, 3, 12 + 16 * 3 + 6},
                       Case{320, 200, 12 + 64006}}) {
    SCOPED_TRACE(c.width);
    Bytes bitmap(kScreenImageAlloc, 0);
    bitmap[0] = static_cast<uint8_t>((c.width - 1) & 0xFF);
    bitmap[1] = static_cast<uint8_t>((c.width - 1) >> 8);
    bitmap[2] = static_cast<uint8_t>(c.height - 1);
    for (int i = 0; i < c.width * c.height; ++i)
      bitmap[4 + i] = static_cast<uint8_t>(i * 13 + 1);
    std::array<uint8_t, kObjectRecordBytes> record;
    for (size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i + 100);

    ASSERT_EQ(WriteObjectBuffer(record, bitmap), kWorkOk);
    EXPECT_EQ(fs::file_size("objfile.001"), c.file_bytes);

    std::array<uint8_t, kObjectRecordBytes> record_back{};
    Bytes back(kScreenImageAlloc, 0xEE);
    ASSERT_EQ(ReadObjectBuffer(record_back, back), kWorkOk);
    EXPECT_EQ(record_back, record);
    const size_t used = 4 + c.width * c.height;
    EXPECT_TRUE(std::equal(bitmap.begin(), bitmap.begin() + used, back.begin()));
  }
}

TEST_F(WorkFiles, DamagedObjectRecordsAreRefusedWithoutOverrun) {
  std::array<uint8_t, kObjectRecordBytes> record{};
  // A record claiming 320 x 200 read into a 100-byte bitmap.
  Bytes stored(12 + 64006, 0);
  stored[12] = 0x3F;
  stored[13] = 0x01;
  stored[14] = 199;
  WriteWholeFile("orgobj.001", stored);
  std::FILE* file = std::fopen("orgobj.001", "rb");
  Bytes small(100 + 16, 0x77);
  EXPECT_EQ(ReadObject(record, std::span(small).first(100), file), kWorkFailed);
  EXPECT_TRUE(std::all_of(small.begin() + 100, small.end(),
                          [](uint8_t b) { return b == 0x77; }));
  std::fclose(file);

  // Cut short inside the pixels, and inside the record.
  for (size_t length : {size_t{12 + 4 + 100}, size_t{7}}) {
    stored.resize(length);
    WriteWholeFile("orgobj.001", stored);
    file = std::fopen("orgobj.001", "rb");
    Bytes bitmap(kScreenImageAlloc);
    EXPECT_EQ(ReadObject(record, bitmap, file), kWorkFailed) << length;
    std::fclose(file);
  }
}

TEST_F(WorkFiles, SwappingAlternatesTheTwoOriginalObjectFiles) {
  EXPECT_EQ(OrigObjFile, OrigObjFiles[0]);
  SwapObjFileBuffers();
  EXPECT_EQ(OrigObjFile, OrigObjFiles[1]);
  SwapObjFileBuffers();
  EXPECT_EQ(OrigObjFile, OrigObjFiles[0]);
}

// ---- cwr.cfg ------------------------------------------------------------------

class ConfigFile : public CoreFixture {};

TEST_F(ConfigFile, StartUpReadsTheSetting) {
  struct Case {
    Bytes file;  // empty vector with missing = true: no file at all
    bool missing;
    int expected;
    bool reported;
  };
  const Case cases[] = {
      {{}, true, 0, false},
      {{1, 0}, false, 1, false},
      {{0, 0}, false, 0, false},
      {{1}, false, 0, true},  // short: reported, setting off
      {{}, false, 0, true},   // empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.file.size()
                                      << (c.missing ? " missing" : ""));
    fs::remove(kConfigFileName);
    if (!c.missing) WriteWholeFile(kConfigFileName, c.file);
    mouse_check = 0;
    ::testing::internal::CaptureStderr();
    GetConfigOptions();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(mouse_check, c.expected);
    EXPECT_EQ(err, c.reported ? "ERROR ACCESSING CONFIG FILE\n" : "");
  }
}

TEST_F(ConfigFile, ToggleWritesOneThenZero) {
  // An empty file is rewritten with the two bytes.
  WriteWholeFile(kConfigFileName, {});
  SetMousecheckRoutine();
  EXPECT_EQ(mouse_check, 1);
  EXPECT_EQ(ReadWholeFile(kConfigFileName), (Bytes{1, 0}));
  SetMousecheckRoutine();
  EXPECT_EQ(mouse_check, 0);
  EXPECT_EQ(ReadWholeFile(kConfigFileName), (Bytes{0, 0}));
  // The hot-spot divisor follows the setting (this machine is a 486).
  EXPECT_EQ(mickeys, 2);
}

}  // namespace
}  // namespace coretest
