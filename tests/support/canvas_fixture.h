#pragma once
// Commands that work on the whole canvas, on the headless machine in a
// directory of their own: the canvas buffers, work files and message panel
// start-up gives them, a patterned canvas seen through colour registers
// that are all distinct, and input scripts that the commands' own polling
// loops read. Header-only: the support library does not link the editor.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/core/canvas.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/png_reader.h"

namespace editortest {

inline Bytes Screen() { return Bytes(pc::vram, pc::vram + pc::kScreenBytes); }
inline void PutScreen(const Bytes& c) {
  std::memcpy(pc::vram, c.data(), pc::kScreenBytes);
}

// Neighbours differ, and one pixel in eleven is 0 (transparent when
// pasted).
inline Bytes Pattern() {
  Bytes p(pc::kScreenBytes);
  for (int i = 0; i < pc::kScreenBytes; ++i)
    p[i] = i % 11 == 0 ? 0 : static_cast<uint8_t>(1 + (i * 7 + i / 320 * 13) % 250);
  return p;
}

// A whole-screen bitmap of `pixels`, as getimage makes it.
inline Bytes ScreenRecord(const Bytes& pixels) {
  Bytes r(kScreenImageBytes);
  r[0] = 319 & 0xFF;
  r[1] = 319 >> 8;
  r[2] = 199;
  r[3] = 0;
  std::memcpy(r.data() + 4, pixels.data(), pc::kScreenBytes);
  return r;
}

inline Bytes UndoImage() {
  return Bytes(restore_buffer.get(), restore_buffer.get() + kScreenImageBytes);
}

// The screen as a screenshot of `pixels` shows it.
inline Bytes Shown(const Bytes& pixels) {
  const Bytes keep = Screen();
  PutScreen(pixels);
  Bytes rgb(pc::kScreenBytes * 3);
  pc::render_rgb(rgb.data(), false);
  PutScreen(keep);
  return rgb;
}

// The script line moving the pointer to screen pixel (x, y).
inline std::string Move(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y);
}

class CanvasFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 256; ++i)
      pc::set_dac(i, static_cast<uint8_t>(i & 63), static_cast<uint8_t>(i >> 2), 0);
    PutScreen(Pattern());
    // An undo image of its own, to see whether a command replaces it.
    std::memset(restore_buffer.get(), 0x5A, kScreenImageBytes);
  }

  // Queues the input lines, a short wait before each so that two button
  // changes never land in one pass of a loop.
  static void Script(const std::vector<std::string>& lines) {
    // Keys left from before (the closed window of an ended script) go.
    while (pc::key_waiting()) pc::read_key();
    std::string text;
    for (const std::string& line : lines) text += "waitcounts 2\n" + line + "\n";
    std::string error;
    ASSERT_TRUE(pc::headless::set_script(text, error)) << error;
  }

  std::string File(const std::string& name) const {
    return (dir_ / name).string();
  }
};

}  // namespace editortest
