#pragma once
// The editor's shell set up in this process on the headless machine, in a
// fresh directory of its own, with the buffers and work files start-up
// would give it (but no title picture, panels or start-up message).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/palette/palette.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "editor/shell/globals.h"
#include "editor/shell/mouse.h"
#include "editor/shell/shell.h"
#include "editor/shell/workfiles.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace shelltest {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadWholeFile(const std::string& name) {
  Bytes out;
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

inline void WriteWholeFile(const std::string& name, const Bytes& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

// A screen of distinct-looking pixels, different for every seed.
inline Bytes Pattern(int seed) {
  Bytes p(pc::kScreenBytes);
  for (int i = 0; i < pc::kScreenBytes; ++i)
    p[i] = static_cast<uint8_t>((i / 7 + i / 320 * 3 + seed * 41) % 251);
  return p;
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/cel_shell_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);

    pc::headless::reset();
    ASSERT_TRUE(pc::set_video_mode(pc::kGraphicsMode));
    ASSERT_EQ(InitMouse(), 2);
    LoadSmallFont(0);
    work_frame = aa_alloc_mem_screen();
    image_buffer = work_frame->pixels;
    last_frame = aa_alloc_mem_screen();
    restore_buffer = std::make_unique<uint8_t[]>(kScreenImageAlloc);
    object_buffer = std::make_unique<uint8_t[]>(kScreenImageAlloc);
    std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
    std::memcpy(last_frame->colors, aa_default_colors, kPaletteBytes);
    aa_set_colors(0, 256, aa_colors);
    mouse_check = 0;
    ResetFiles(0);
    ResetVariables();
    ResetTools();
    // The text cursor of an earlier test in this process goes first.
    EraseCursor();
    ResetBuffers();
    ASSERT_EQ(MakeMessagePanel(), 1);
    frame_modified = fli_modified = 0;
  }

  void TearDown() override {
    DestroyMessagePanel();
    if (outfile > 0) dos_close(outfile);
    outfile = 0;
    if (backfp != nullptr) std::fclose(backfp);
    backfp = nullptr;
    DeleteBufferFiles();
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }

  static Bytes Screen() { return Bytes(pc::vram, pc::vram + pc::kScreenBytes); }
  static void PutScreen(const Bytes& pixels) {
    std::memcpy(pc::vram, pixels.data(), pc::kScreenBytes);
  }

  std::filesystem::path dir_, old_dir_;
};

}  // namespace shelltest
