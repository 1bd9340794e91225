// Work-file records whose bytes were damaged on disk.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/workfiles.h"
#include "editor/shell/command_panels.h"
#include "tests/editor/core/fixture.h"

namespace {

// A bitmap header whose padded size is a multiple of 65536 plus a little:
// counted in 16 bits it passed for a bitmap of a few bytes, and whatever
// laid it down then read far past the block it was read into.
TEST(DamagedObjectRecord, HeadersOfHugeBitmapsAreNotTakenForSmallOnes) {
  struct Case {
    uint16_t width_less_1, height_less_1;
    uint64_t bytes;  // 8 * ceil(width / 8) * height + 6
  };
  const Case cases[] = {
      {4, 0xFFFF, 8 * 65536 + 6},     // 5 x 65536
      {7, 8191, 65536 + 6},           // 8 x 8192
      {0xFFFF, 0xFFFF, UINT32_MAX},   // past 32 bits: as large as can be
      {319, 199, 64006},              // the whole screen, as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width_less_1 << " x "
                                      << c.height_less_1);
    std::vector<uint8_t> stored(kObjectRecordBytes + 64006, 0x21);
    stored[12] = static_cast<uint8_t>(c.width_less_1);
    stored[13] = static_cast<uint8_t>(c.width_less_1 >> 8);
    stored[14] = static_cast<uint8_t>(c.height_less_1);
    stored[15] = static_cast<uint8_t>(c.height_less_1 >> 8);
    EXPECT_EQ(BitmapBytes(std::span(stored).subspan(12)), c.bytes);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(stored.data(), 1, stored.size(), file),
              stored.size());
    std::array<uint8_t, kObjectRecordBytes> record{};
    std::vector<uint8_t> bitmap(kScreenImageAlloc, 0);
    const bool fits = c.bytes <= kScreenImageAlloc;
    EXPECT_EQ(ReadObject(record, bitmap, file), fits ? kWorkOk : kWorkFailed);
    // A refused record leaves the block as it was.
    if (!fits) {
      EXPECT_EQ(bitmap, std::vector<uint8_t>(kScreenImageAlloc, 0));
    }
    std::fclose(file);
  }
}

// A setting other than 0 or 1 is damage: it reads as on, and the first
// toggle turns it off and writes a clean 0.
class DamagedConfig : public coretest::CoreFixture {};

TEST_F(DamagedConfig, AnyNonZeroSettingReadsAsOnAndTogglesOff) {
  for (const coretest::Bytes& stored :
       {coretest::Bytes{2, 0}, coretest::Bytes{0, 1},
        coretest::Bytes{0xFF, 0xFF}, coretest::Bytes{0xFE, 0xFF}}) {
    SCOPED_TRACE(::testing::Message()
                 << int{stored[0]} << " " << int{stored[1]});
    coretest::WriteWholeFile(kConfigFileName, stored);
    mouse_check = 0;
    GetConfigOptions();
    EXPECT_EQ(mouse_check, 1);
    SetMousecheckRoutine();
    EXPECT_EQ(mouse_check, 0);
    EXPECT_EQ(coretest::ReadWholeFile(kConfigFileName),
              (coretest::Bytes{0, 0}));
  }
}

}  // namespace
