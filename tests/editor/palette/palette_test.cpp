// Interface colours picked from the palette, and the palette reset.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "editor/palette/palette.h"
#include "editor/panels/colors.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

using Slots = std::array<int16_t, kInterfaceSlots>;

// Before each test, aa_colors is reset to the built-in palette and the slots to 251 through 255,
// and SetComponents runs, so no test sees another test's edits.
class InterfaceColourPicking : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
    InterfaceColors = {251, 252, 253, 254, 255};
    SetComponents();
  }
  // Writes entry i's red, green and blue at bytes 3i, 3i+1 and 3i+2; each value is cut to uint8_t
  // with no range check.
  static void SetEntry(int i, int r, int g, int b) {
    aa_colors[i * 3] = static_cast<uint8_t>(r);
    aa_colors[i * 3 + 1] = static_cast<uint8_t>(g);
    aa_colors[i * 3 + 2] = static_cast<uint8_t>(b);
  }
};

TEST_F(InterfaceColourPicking, TargetsComeFromTheBuiltInInterfaceEntries) {
  const std::array<std::array<int16_t, 3>, kInterfaceSlots> expected = {{
      {42, 0, 0}, {20, 20, 20}, {25, 25, 25}, {27, 27, 27}, {35, 35, 35}}};
  EXPECT_EQ(InterfaceRGB, expected);
}

TEST_F(InterfaceColourPicking, ExactGreysEarlierInThePaletteWin) {
  SetInterfaceColors();
  EXPECT_EQ(InterfaceColors, (Slots{251, 10, 253, 244, 17}));
  // Each slot feeds its entries of the toolkit's colour sets.
  EXPECT_EQ(SliderColors, (std::array<int16_t, 4>{17, 244, 10, 251}));
  // Read off the values: SliderColors take slots 4, 3, 1 and 0, PanelColors take 4, 2 and 1,
  // ButtonColors take 4, 3 and 1, and TextColors take 1 and 4.
  EXPECT_EQ(PanelColors, (std::array<int16_t, 3>{17, 253, 10}));
  EXPECT_EQ(ButtonColors, (std::array<int16_t, 3>{17, 244, 10}));
  EXPECT_EQ(TextColors, (std::array<int16_t, 2>{10, 17}));
}

TEST_F(InterfaceColourPicking, WithoutExactMatchesEachSlotTakesTheLatestFreeNearest) {
  struct Case {
    const char* name;
    void (*paint)();
    Slots expected;
  };
  const Case cases[] = {
      {"all black", [] { std::memset(aa_colors, 0, kPaletteBytes); },
       {255, 254, 253, 252, 251}},
      {"one exact grey shared by two slots",
       [] {
         // Slot 3's nearest entry, 5, is already held by slots 1 and 2, so slot 3 takes the latest
         // free black entry, 254.
         std::memset(aa_colors, 0, kPaletteBytes);
         // (25, 25, 25) is exact for slot 2 even though slot 1, which has
         // no exact match, took the same entry as its nearest.
         SetEntry(5, 25, 25, 25);
       },
       {255, 5, 5, 254, 253}},
      {"nearest wins over later but farther",
       [] {
         // Slot 1's (20, 20, 20) is 60 from black and 60 from entry 200, so the tie goes to the
         // later 255; slot 2 takes 200 at 65; slot 3 finds 200 taken and falls back to black at
         // 254.
         std::memset(aa_colors, 0, kPaletteBytes);
         SetEntry(3, 41, 0, 0);   // 1 from slot 0
         SetEntry(200, 40, 0, 0); // 2 from slot 0
       },
       {3, 255, 200, 254, 253}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.paint();
    SetInterfaceColors();
    EXPECT_EQ(InterfaceColors, c.expected);
  }
}

// IndexUsed(n, c) gives one more than the position of c among the first n slots, or 0 when c is
// not there: 7 at position 0 gives 1, and 3 at position 3 gives 4 only when n exceeds 3.
TEST_F(InterfaceColourPicking, IndexUsedLooksOnlyAtTheFirstSlots) {
  InterfaceColors = {7, 9, 7, 3, 1};
  EXPECT_EQ(IndexUsed(5, 7), 1);
  EXPECT_EQ(IndexUsed(5, 3), 4);
  EXPECT_EQ(IndexUsed(3, 3), 0);
  EXPECT_EQ(IndexUsed(0, 7), 0);
  EXPECT_EQ(IndexUsed(5, 2), 0);
}

TEST_F(InterfaceColourPicking, PaletteResetPutsTheReferencePaletteBack) {
  // The headless machine is reset first, so the register read below can only show what
  // PaletteReset wrote.
  pc::headless::reset();
  std::memcpy(default_map, aa_default_colors, kPaletteBytes);
  SetEntry(252, 0, 0, 0);  // an interface colour edited away
  SetEntry(40, 1, 2, 3);
  PaletteReset();
  EXPECT_EQ(0, std::memcmp(aa_colors, default_map, kPaletteBytes));
  EXPECT_EQ(pc::get_dac(40), (std::array<uint8_t, 3>{63, 63, 39}));
  EXPECT_EQ(InterfaceColors, (Slots{251, 10, 253, 244, 17}));
}

}  // namespace
