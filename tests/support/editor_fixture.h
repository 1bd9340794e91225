#pragma once
// The editor set up in this test process on the headless machine, in a
// fresh directory of its own, with the canvas buffers (made by the editor's
// own SetUpCanvas), work files and message panel that start-up would give
// it. Header-only: the support library does not link the editor.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/core/workfiles.h"
#include "editor/frames/framestore.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tests/support/flic_builder.h"

namespace editortest {

using Bytes = std::vector<uint8_t>;

// A missing file reads as empty.
inline Bytes ReadWholeFile(const std::string& name) {
  return celtest::ReadFile(name);
}

inline void WriteWholeFile(const std::string& name, const Bytes& bytes) {
  celtest::WriteFile(name, bytes);
}

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.emplace();
    dir_ = temp_->path;
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);

    pc::headless::reset();
    PrepareInput();
    if (HasFatalFailure()) return;
    // The test's folder is the editor's work directory (and its start-up
    // directory: documents are looked for in the current directory).
    defpath = dir_.string();
    docpath.clear();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    ASSERT_EQ(InitMouse(), 2);
    LoadSmallFont(0);
    std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
    SetUpCanvas();
    ResetFiles(0);
    ResetVariables();
    ResetModules();
    ResetBuffers();
    ASSERT_EQ(MakeMessagePanel(HandCursor), 1);
    frame_modified = fli_modified = 0;
  }

  void TearDown() override {
    DestroyMessagePanel();
    if (outfile > 0) dos_close(outfile);
    outfile = 0;
    if (backfp != nullptr) std::fclose(backfp);
    backfp = nullptr;
    DeleteBufferFiles();
    defpath.clear();
    std::filesystem::current_path(old_dir_);
    temp_.reset();
  }

  // Right after the machine's reset, before the screen opens.
  virtual void PrepareInput() {}
  // After the files and variables are reset, before the buffers are.
  virtual void ResetModules() {}

  // A new one at every set-up: a test that starts over starts empty.
  std::optional<celtest::TempDir> temp_;
  std::filesystem::path dir_, old_dir_;
};

}  // namespace editortest
