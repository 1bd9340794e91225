#pragma once
// The editor in this process with the colour panels made as start-up makes
// them, the built-in palette, the grid picture of the build open, and the
// interface colours of start-up; panels run on scripted input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/core/drawing.h"
#include "editor/core/workfiles.h"
#include "editor/palette/colorpanel.h"
#include "editor/palette/forward.h"
#include "editor/palette/paledit.h"
#include "editor/palette/palette.h"
#include "editor/palette/palfiles.h"
#include "editor/panels/colors.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "flic/flic.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/png_reader.h"

namespace palettetest {

using editortest::Bytes;
using Rgb = std::array<uint8_t, 3>;

// The grid picture as the build made it, beside celwright.
inline std::string BuiltGridPicture() {
  const std::string program = CELWRIGHT_PATH;
  return program.substr(0, program.rfind('/')) + "/imgs1.fil";
}

inline Rgb Entry(const uint8_t* palette, int i) {
  return {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
}

inline void SetEntry(int i, Rgb rgb) {
  std::memcpy(&aa_colors[i * 3], rgb.data(), 3);
  SetPaletteColor(i, rgb[0], rgb[1], rgb[2]);
}

inline uint8_t Pixel(int x, int y) { return pc::vram[y * pc::kScreenWidth + x]; }

// Screen corners of cell i of the grid: its outline square.
struct CellBox {
  int x1, y1, x2, y2;
};
inline CellBox CellOf(int i) {
  const int x = (i % 32) * 10, y = 120 + (i / 32) * 10;
  return {x, y, x + 9, y + 9};
}

// Every pixel of cell i's outline, or of its inside, has this colour.
inline bool OutlineIs(int i, int colour) {
  const CellBox c = CellOf(i);
  for (int y = c.y1; y <= c.y2; ++y)
    for (int x = c.x1; x <= c.x2; ++x)
      if ((x == c.x1 || x == c.x2 || y == c.y1 || y == c.y2) &&
          Pixel(x, y) != colour)
        return false;
  return true;
}
inline bool InsideIs(int i, int colour) {
  const CellBox c = CellOf(i);
  for (int y = c.y1 + 1; y < c.y2; ++y)
    for (int x = c.x1 + 1; x < c.x2; ++x)
      if (Pixel(x, y) != colour) return false;
  return true;
}

class PaletteFixture : public editortest::EditorFixture {
 protected:
  void SetUp() override {
    // A question nobody answers would wait for ever: end the run instead.
    alarm(120);
    EditorFixture::SetUp();
    if (HasFatalFailure()) return;
    std::memcpy(system_map, aa_default_colors, kPaletteBytes);
    std::memcpy(default_map, aa_default_colors, kPaletteBytes);
    aa_set_colors(0, 256, aa_colors);
    InterfaceColors = {251, 252, 253, 254, 255};
    PanelColors = {255, 253, 252};
    ButtonColors = {255, 254, 252};
    SliderColors = {255, 254, 252, 251};
    TextColors = {252, 255};
    SetComponents();
    forward_count = 0;
    palette_shown = 0;
    link_mode = kLinkInd;
    std::strcpy(palfilebuff, "DEFAULT");
    ImageFile = pc::open_file(BuiltGridPicture(), "rb");
    ASSERT_NE(ImageFile, nullptr) << BuiltGridPicture();
    ASSERT_EQ(MakeColorPanel(), 1);
    ASSERT_EQ(MakePalettePanel(), 1);
    ASSERT_EQ(MakePalEditPanel(), 1);
    MsgString1.clear();
    MsgString2.clear();
  }

  void TearDown() override {
    DestroyColorPanels();
    DestroyPalEditPanel();
    if (ImageFile != nullptr) std::fclose(ImageFile);
    ImageFile = nullptr;
    EditorFixture::TearDown();
    alarm(0);
  }

  void PrepareInput() override { Input({}); }

  // The input from now on: `lines`, a tick apart, then a wait that never
  // ends (the end of a script counts as a closed window).
  static void Input(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "wait 1\n" + line + "\n";
    text += "wait 8000000\n";
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
  }

  // The grid as F2 opens it, on `lines`; Escape closes it.
  static void OpenGrid(std::vector<std::string> lines) {
    lines.push_back("key Escape");
    Input(lines);
    PaletteRoutine();
  }

  // The palette editor as MIX opens it over the COLORS panel.
  static void OpenEditor(std::vector<std::string> lines) {
    lines.push_back("key Escape");
    Input(lines);
    LoadEditorValues();
    PanelHandler(PalEditPanel);
  }

  static std::string Move(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y);
  }

  // Clicks on a labelled control of `panel`.
  static std::vector<std::string> Press(Panel* panel, std::string_view label) {
    for (Control* c = panel->controls.get(); c; c = c->next.get())
      if (c->label != nullptr && label == c->label)
        return {Move(panel->x + c->x + c->width / 2,
                     panel->y + c->y + c->height / 2),
                "click left"};
    ADD_FAILURE() << "no control " << label;
    return {};
  }

  // One drag of a slider's knob by dx pixels in a single step.
  static std::vector<std::string> Drag(const Control* slider, int dx) {
    const int r = slider->height / 2;
    const int k = slider->width * slider->value / (slider->max - slider->min);
    const int x = PalEditPanel->x + slider->x + r + k;
    const int y = PalEditPanel->y + slider->y + r;
    return {Move(x, y), "press left", Move(x + dx, y), "release left"};
  }

  // A look at the screen while a panel is up: "screenshot" in the script,
  // read back after the run.
  std::string ShotLine(const std::string& name) const {
    return "screenshot " + (dir_ / name).string();
  }
  celtest::PngImage Shot(const std::string& name) const {
    celtest::PngImage image;
    EXPECT_TRUE(celtest::ReadPng((dir_ / name).string(), image)) << name;
    return image;
  }
  // Every pixel of cell i's outline (or inside) shows palette entry
  // `index` in the screenshot.
  static bool ShotOutlineIs(const celtest::PngImage& image, int i, int index) {
    return CellPixelsAre(image, i, index, true);
  }
  static bool ShotInsideIs(const celtest::PngImage& image, int i, int index) {
    return CellPixelsAre(image, i, index, false);
  }
  static bool CellPixelsAre(const celtest::PngImage& image, int i, int index,
                            bool outline) {
    if (image.width != 320) return false;
    const uint32_t want = celtest::ShownColour(aa_colors, index);
    const CellBox c = CellOf(i);
    for (int y = c.y1; y <= c.y2; ++y)
      for (int x = c.x1; x <= c.x2; ++x) {
        const bool edge = x == c.x1 || x == c.x2 || y == c.y1 || y == c.y2;
        if (edge == outline && image.At(x, y) != want) return false;
      }
    return true;
  }

  static std::vector<std::string> Join(
      std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

}  // namespace palettetest
