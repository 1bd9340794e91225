#pragma once
// The editor's state and services set up in this process on the headless
// machine, in a fresh directory of its own, with the canvas buffers and work
// files start-up would give it (but no title picture, panels other than the
// message panel, or start-up message).

#include <cstring>

#include "editor/core/canvas.h"
#include "editor/core/drawing.h"
#include "editor/core/mouse.h"
#include "editor/core/text_cursor.h"
#include "editor/palette/palette.h"
#include "editor/shell/shell.h"
#include "platform/machine.h"
#include "tests/support/editor_fixture.h"

namespace coretest {

using editortest::Bytes;
using editortest::ReadWholeFile;
using editortest::WriteWholeFile;

// A screen of distinct-looking pixels, different for every seed.
inline Bytes Pattern(int seed) {
  Bytes p(pc::kScreenBytes);
  for (int i = 0; i < pc::kScreenBytes; ++i)
    p[i] = static_cast<uint8_t>((i / 7 + i / 320 * 3 + seed * 41) % 251);
  return p;
}

class CoreFixture : public editortest::EditorFixture {
 protected:
  void ResetModules() override {
    std::memcpy(last_frame->colors, aa_default_colors, kPaletteBytes);
    aa_set_colors(0, 256, aa_colors);
    mouse_check = 0;
    ResetTools();
    // The text cursor of an earlier test in this process goes first.
    EraseCursor();
  }

  static Bytes Screen() { return Bytes(pc::vram, pc::vram + pc::kScreenBytes); }
  static void PutScreen(const Bytes& pixels) {
    std::memcpy(pc::vram, pixels.data(), pc::kScreenBytes);
  }
};

}  // namespace coretest
