// The virtual buffers: copying, clipping and the memory they take.

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "platform/gxkit.h"

namespace {

// Every test starts from the kit's default machine. The four variables that describe memory are
// cleared and the kit is reset. TearDown does the same, so a value set by one test never reaches
// the next.
class GxKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"CEL_CONV_FREE", "CEL_XMS", "CEL_XMM", "CEL_EMS"})
      ::unsetenv(name);
    GXRESETKIT();
  }
  void TearDown() override { SetUp(); }
};

// A 4 x 3 buffer holding 0, 1, 2, ... and a 5 x 4 one full of 0xEE.
struct Pair {
  // Source and destination are made in different kinds, gxCMM and gxEMM, so each copy crosses from
  // one kind to the other.
  GXHEADER source;
  GXHEADER destination;
  Pair() {
    EXPECT_EQ(GXCREATEVIRTUAL(gxCMM, source, gxVGA_13, 4, 3), gxSUCCESS);
    EXPECT_EQ(GXCREATEVIRTUAL(gxEMM, destination, gxVGA_13, 5, 4), gxSUCCESS);
    std::iota(source.store.begin(), source.store.end(), 0);
    std::fill(destination.store.begin(), destination.store.end(), 0xEE);
  }
  // The destination is stored row-major with a width of 5.
  int At(int x, int y) const { return destination.store[y * 5 + x]; }
};

TEST_F(GxKitTest, CopiesRectanglesClipped) {
  // Corners are inclusive, so 0,0 to 3,2 covers all 4 x 3 source bytes. Each row string holds one
  // hex digit per source value. In "negative destination" the source is placed at -2,-1, so only
  // source columns 2-3 of rows 1-2 land, giving 6 7 and a b at the top left.
  struct {
    const char* what;
    int x1, y1, x2, y2, x, y;
    // Expected destination rows, E for untouched.
    const char* rows[4];
  } cases[] = {
      {"whole", 0, 0, 3, 2, 0, 0, {"0123E", "4567E", "89abE", "EEEEE"}},
      {"part", 1, 1, 2, 2, 3, 2, {"EEEEE", "EEEEE", "EEE56", "EEE9a"}},
      {"past the right and bottom", 0, 0, 3, 2, 3, 2,
       {"EEEEE", "EEEEE", "EEE01", "EEE45"}},
      {"source rectangle past its buffer", 2, 1, 9, 9, 0, 0,
       {"67EEE", "abEEE", "EEEEE", "EEEEE"}},
      {"negative destination", 0, 0, 3, 2, -2, -1,
       {"67EEE", "abEEE", "EEEEE", "EEEEE"}},
      {"wholly outside", 0, 0, 3, 2, 5, 0, {"EEEEE", "EEEEE", "EEEEE", "EEEEE"}},
  };
  for (const auto& c : cases) {
    Pair p;
    ASSERT_EQ(GXVIRTUALVIRTUAL(p.source, c.x1, c.y1, c.x2, c.y2, p.destination,
                               c.x, c.y, 0),
              gxSUCCESS);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const char want = c.rows[y][x];
        // E stands for the 0xEE fill; the letters a to f are hex digits giving 10 to 15.
        const int expected = want == 'E' ? 0xEE
                             : want <= '9' ? want - '0'
                                           : want - 'a' + 10;
        EXPECT_EQ(p.At(x, y), expected) << c.what << " at " << x << "," << y;
      }
  }
}

TEST_F(GxKitTest, BuffersTakeAndGiveBackMemory) {
  ::setenv("CEL_CONV_FREE", "100000", 1);
  // With conventional memory set to 100000 bytes, a 320 x 200 buffer takes 64000 and leaves 36000.
  // A 320 x 113 buffer needs 36160 and is refused; 320 x 112 takes 35840 and leaves 160.
  GXRESETKIT();
  GXHEADER window, big;
  EXPECT_EQ(GXVIRTUALFREE(gxCMM), 100000);
  ASSERT_EQ(GXCREATEVIRTUAL(gxCMM, window, gxVGA_13, 320, 200), gxSUCCESS);
  EXPECT_EQ(GXVIRTUALFREE(gxCMM), 36000);
  ASSERT_NE(window.vptr, nullptr);
  EXPECT_NE(GXCREATEVIRTUAL(gxCMM, big, gxVGA_13, 320, 113), gxSUCCESS);
  EXPECT_EQ(GXCREATEVIRTUAL(gxCMM, big, gxVGA_13, 320, 112), gxSUCCESS);
  EXPECT_EQ(GXVIRTUALFREE(gxCMM), 160);
  GXDESTROYVIRTUAL(big);
  GXDESTROYVIRTUAL(window);
  GXDESTROYVIRTUAL(window);  // a second time gives nothing back
  EXPECT_EQ(GXVIRTUALFREE(gxCMM), 100000);
  // The size is width times height: 320 x 469 is 150080 bytes, the figure the player prints as
  // required for its big file.
  EXPECT_EQ(GXVIRTUALSIZE(gxVGA_13, 320, 469), 150080);
}

TEST_F(GxKitTest, ExtendedMemoryNeedsTheKitsSupport) {
  GXHEADER buffer;
  EXPECT_EQ(GXXMSINSTALLED(), 0);
  EXPECT_EQ(GXVIRTUALFREE(gxXMM), 0);
  EXPECT_NE(GXCREATEVIRTUAL(gxXMM, buffer, gxVGA_13, 320, 10), gxSUCCESS);
  // Extended buffers are refused until GXINSTALLXMM returns 0. After that the pool reports 64 <<
  // 20 bytes, and a buffer made there has a null vptr.
  ASSERT_EQ(GXINSTALLXMM(0), 0);
  EXPECT_NE(GXXMMINSTALLED(), 0);
  EXPECT_EQ(GXVIRTUALFREE(gxXMM), 64 << 20);
  EXPECT_EQ(GXCREATEVIRTUAL(gxXMM, buffer, gxVGA_13, 320, 10), gxSUCCESS);
  EXPECT_EQ(buffer.vptr, nullptr);  // only conventional bytes are addressable
  GXREMOVEXMM();
  EXPECT_EQ(GXXMMINSTALLED(), 0);
}

TEST_F(GxKitTest, EnvironmentDescribesTheMachine) {
  struct {
    const char* variable;
    const char* value;
    int xms, xmm, ems;  // 0 present / started
    int32_t xms_free, ems_free;
  } cases[] = {
      {"CEL_XMS", "absent", 1, 1, 0, 0, 64 << 20},
      {"CEL_XMS", "4096", 0, 0, 0, 4096, 64 << 20},
      {"CEL_XMM", "fail", 0, 1, 0, 0, 64 << 20},
      {"CEL_EMS", "absent", 0, 0, 1, 64 << 20, 0},
      {"CEL_EMS", "1000", 0, 0, 0, 64 << 20, 1000},
  };
  for (const auto& c : cases) {
    // Calling SetUp here clears the previous case's variable, so each row sees only its own
    // variable.
    SetUp();
    ::setenv(c.variable, c.value, 1);
    GXRESETKIT();
    EXPECT_EQ(GXXMSINSTALLED() != 0, c.xms != 0) << c.variable << c.value;
    // GXINSTALLXMM is tried before the extended pool is read. That is why, with CEL_XMM=fail, the
    // pool stays at 0 although CEL_XMS does not say the memory is absent.
    EXPECT_EQ(GXINSTALLXMM(0) != 0, c.xmm != 0) << c.variable << c.value;
    EXPECT_EQ(GXVIRTUALFREE(gxXMM), c.xms_free) << c.variable << c.value;
    EXPECT_EQ(GXEMSINSTALLED() != 0, c.ems != 0) << c.variable << c.value;
    EXPECT_EQ(GXVIRTUALFREE(gxEMM), c.ems_free) << c.variable << c.value;
  }
}

}  // namespace
