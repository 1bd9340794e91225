// The palette editor: slider drags with their link modes and refusals, the
// reference palette and its resets, and the interface colours re-picked on
// closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/editor/palette/fixture.h"

namespace palettetest {
namespace {

using Editor = PaletteFixture;
using Rgb16 = std::array<int16_t, 3>;

Rgb16 EditorValues() { return {RedVal, GreenVal, BlueVal}; }
Rgb Register(int i) {
  const auto dac = pc::get_dac(i);
  return {dac[0], dac[1], dac[2]};
}

Control* SliderOf(char c) {
  return c == 'r' ? RedSlider : c == 'g' ? GreenSlider : BlueSlider;
}

TEST_F(Editor, LinkedComponentsMoveTogetherAndAStepThatWouldPushOneOutIsRefused) {
  struct Case {
    const char* name;
    const char* mode;  // the radio button pressed first
    Rgb start;
    char slider;
    int dx;
    Rgb end;
    int modified = 1;  // frame_modified afterwards
  };
  const Case cases[] = {
      {"RG refuses +4 as a whole", "RG", {10, 60, 5}, 'r', 4, {10, 60, 5}},
      {"RG takes +3", "RG", {10, 60, 5}, 'r', 3, {13, 63, 5}},
      {"RG moves red with green", "RG", {10, 50, 5}, 'g', -4, {6, 46, 5}},
      {"RG leaves blue alone", "RG", {10, 60, 5}, 'b', 9, {10, 60, 14}},
      {"RB", "RB", {10, 60, 5}, 'b', -5, {5, 60, 0}},
      {"GB refuses", "GB", {10, 60, 5}, 'b', 4, {10, 60, 5}},
      {"RGB red up", "RGB", {0, 30, 63}, 'r', 1, {0, 30, 63}},
      {"RGB green up", "RGB", {0, 30, 63}, 'g', 1, {0, 30, 63}},
      {"RGB green down", "RGB", {0, 30, 63}, 'g', -1, {0, 30, 63}},
      {"RGB blue down", "RGB", {0, 30, 63}, 'b', -1, {0, 30, 63}},
      {"RGB red down stays at 0", "RGB", {0, 30, 63}, 'r', -3, {0, 30, 63}, 0},
      {"RGB all three", "RGB", {10, 30, 50}, 'g', 7, {17, 37, 57}},
      {"IND over the whole range", "IND", {0, 30, 63}, 'r', 70, {63, 30, 63}},
      {"IND down to 0", "IND", {0, 30, 63}, 'b', -70, {0, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crnt_color = 60;
    SetEntry(60, c.start);
    const Rgb other = Entry(aa_colors, 61);
    LoadEditorValues();
    frame_modified = 0;
    OpenEditor(Join({Press(PalEditPanel, c.mode), Drag(SliderOf(c.slider), c.dx),
                 {ShotLine("after.png")}}));
    EXPECT_EQ(Entry(aa_colors, 60), c.end);
    EXPECT_EQ(Register(60), c.end);
    EXPECT_EQ(EditorValues(), (Rgb16{c.end[0], c.end[1], c.end[2]}));
    EXPECT_EQ((Rgb16{RedSlider->value, GreenSlider->value, BlueSlider->value}),
              (Rgb16{c.end[0], c.end[1], c.end[2]}));
    EXPECT_EQ(Entry(aa_colors, 61), other);
    // Any move of a knob counts as a change, refused or not; a knob held
    // at its end does not move.
    EXPECT_EQ(frame_modified, c.modified);
  }
  // The mode stays as the last button left it.
  EXPECT_EQ(link_mode, kLinkInd);
}

TEST_F(Editor, TheSwatchAndTheValuesFollowTheDrag) {
  crnt_color = 60;
  SetEntry(60, {10, 20, 30});
  LoadEditorValues();
  OpenEditor(Join({Drag(GreenSlider, 12), {ShotLine("after.png")}}));
  const celtest::PngImage shot = Shot("after.png");
  const uint8_t now[3] = {10, 32, 30};
  EXPECT_EQ(shot.At(20, 90), celtest::ShownColour(now, 0));
  EXPECT_EQ(Entry(aa_colors, 60), (Rgb{10, 32, 30}));
}

TEST_F(Editor, SysPaletteThenResetColourAndResetPalette) {
  crnt_color = 60;
  // Edits before SYS PALETTE become part of the reference palette.
  SetEntry(100, {1, 2, 3});
  SetEntry(60, {40, 40, 40});
  LoadEditorValues();
  // CANCEL at the question changes nothing.
  OpenEditor(Join({Press(PalEditPanel, "SYS PALETTE"), {"key Escape"}}));
  EXPECT_EQ(MsgString1, "REPLACE CURRENT");
  EXPECT_EQ(MsgString2, "SYSTEM PALETTE ?");
  EXPECT_EQ(Entry(default_map, 100), Entry(aa_default_colors, 100));
  OpenEditor(Join({Press(PalEditPanel, "SYS PALETTE"), {"key Enter"}}));
  EXPECT_EQ(Entry(default_map, 100), (Rgb{1, 2, 3}));
  const Bytes reference(default_map, default_map + kPaletteBytes);

  // Later edits: 60 through the sliders, 100 and 200 otherwise.
  SetEntry(100, {9, 9, 9});
  SetEntry(200, {7, 7, 7});
  LoadEditorValues();
  OpenEditor(Drag(RedSlider, -15));
  ASSERT_EQ(Entry(aa_colors, 60), (Rgb{25, 40, 40}));

  // RESET COLOR brings back entry 60 alone.
  frame_modified = 0;
  OpenEditor(Press(PalEditPanel, "RESET COLOR"));
  EXPECT_EQ(Entry(aa_colors, 60), (Rgb{40, 40, 40}));
  EXPECT_EQ(Register(60), (Rgb{40, 40, 40}));
  EXPECT_EQ(EditorValues(), (Rgb16{40, 40, 40}));
  EXPECT_EQ(Entry(aa_colors, 100), (Rgb{9, 9, 9}));
  EXPECT_EQ(Entry(aa_colors, 200), (Rgb{7, 7, 7}));
  EXPECT_EQ(frame_modified, 1);

  // RESET PALETTE brings back the palette as it was at SYS PALETTE, and
  // empties the forward colours.
  ASSERT_TRUE(AddForward(5));
  OpenEditor(Press(PalEditPanel, "RESET PALETTE"));
  EXPECT_EQ(Bytes(aa_colors, aa_colors + kPaletteBytes), reference);
  EXPECT_EQ(Register(200), Entry(default_map, 200));
  EXPECT_EQ(forward_count, 0);
}

TEST_F(Editor, ResetsOverTheGridRedrawOnlyTheEditor) {
  crnt_color = 60;
  SetEntry(60, {0, 0, 0});
  // Enter opens the editor over the grid; RESET COLOR; the grid is still
  // there afterwards.
  OpenGrid(Join({{"key Enter"}, Press(PalEditPanel, "RESET COLOR"),
                 {ShotLine("reset.png"), "key Escape"}}));
  EXPECT_EQ(Entry(aa_colors, 60), Entry(aa_default_colors, 60));
  const celtest::PngImage shot = Shot("reset.png");
  EXPECT_TRUE(ShotOutlineIs(shot, 60, SliderColors[0]));
  EXPECT_TRUE(ShotInsideIs(shot, 61, 61));
}

TEST_F(Editor, ClosingAfterChangingAnInterfaceColourRepicksTheInterface) {
  SetInterfaceColors();
  ASSERT_EQ(InterfaceColors,
            (std::array<int16_t, kInterfaceSlots>{251, 10, 253, 244, 17}));
  // An ordinary colour: nothing is re-picked.
  crnt_color = 60;
  LoadEditorValues();
  OpenEditor(Drag(RedSlider, -20));
  EXPECT_EQ(InterfaceColors,
            (std::array<int16_t, kInterfaceSlots>{251, 10, 253, 244, 17}));
  // The panels' face, 253, turned bright: they move to another grey.
  crnt_color = 253;
  LoadEditorValues();
  OpenEditor(Join({Press(PalEditPanel, "RGB"), Drag(GreenSlider, 30)}));
  ASSERT_EQ(Entry(aa_colors, 253), (Rgb{55, 55, 55}));
  EXPECT_NE(InterfaceColors[2], 253);
  EXPECT_EQ(PanelColors[1], InterfaceColors[2]);
  // The nearest entry to the face's (25, 25, 25) that the slots before
  // it left free.
  auto distance = [](int i) {
    const Rgb e = Entry(aa_colors, i);
    return std::abs(e[0] - 25) + std::abs(e[1] - 25) + std::abs(e[2] - 25);
  };
  int nearest = 189;
  for (int i = 0; i < 256; ++i)
    if (i != InterfaceColors[0] && i != InterfaceColors[1])
      nearest = std::min(nearest, distance(i));
  EXPECT_EQ(distance(InterfaceColors[2]), nearest);
}

TEST_F(Editor, PaletteResetGivesBackTheReferencePaletteAndEmptiesTheList) {
  std::memset(default_map, 0, kPaletteBytes);
  ASSERT_TRUE(AddForward(3));
  crnt_color = 60;
  PaletteReset();
  EXPECT_EQ(forward_count, 0);
  EXPECT_EQ(Bytes(aa_colors, aa_colors + kPaletteBytes), Bytes(kPaletteBytes));
  EXPECT_EQ(Register(60), (Rgb{0, 0, 0}));
  EXPECT_EQ(EditorValues(), (Rgb16{0, 0, 0}));
  EXPECT_EQ(RedSlider->value, 0);
  // An all-black palette: every slot takes the latest entry no lower slot
  // took.
  EXPECT_EQ(InterfaceColors,
            (std::array<int16_t, kInterfaceSlots>{255, 254, 253, 252, 251}));
}

}  // namespace
}  // namespace palettetest
