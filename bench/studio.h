#pragma once
// What the benchmarks of whole editor operations share: one editor set up
// in this process on the headless machine with the real canvas and
// work-file set-up, in a new folder under /tmp, and a working flic shot
// frame by frame from painted pictures.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/workfiles.h"
#include "editor/frames/framestore.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace benchstudio {

// Two kinds of flic: a figure moving over a still gradient (a few hundred
// bytes a frame, as a drawn animation has), and pictures that change in
// every pixel (each frame a 64000-byte copy chunk, the largest flic).
enum Kind { kFigure = 0, kFullFrames = 1 };

inline void PaintFrame(int kind, int n) {
  for (int y = 0; y < kFlicHeight; ++y)
    for (int x = 0; x < kFlicWidth; ++x)
      pc::vram[y * kFlicWidth + x] =
          kind == kFigure ? static_cast<uint8_t>((x + y) / 8 + 40)
                          : static_cast<uint8_t>(x * y + n * 13 + (x >> 3));
  if (kind != kFigure) return;
  const int bx = (n * 3) % 270, by = (n * 2) % 160;
  for (int y = by; y < by + 40; ++y)
    std::memset(pc::vram + y * kFlicWidth + bx, n % 200 + 30, 50);
}

// The editor's state is global: one studio at a time.
struct Studio {
  std::filesystem::path dir;
  int kind, frames;
  Studio(int flic_kind, int frame_count) : kind(flic_kind), frames(frame_count) {
    char dir_template[] = "/tmp/cel_bench_XXXXXX";
    dir = mkdtemp(dir_template);
    std::filesystem::current_path(dir);
    pc::headless::reset();
    std::string error;
    pc::headless::set_script("wait 8000000\n", error);
    pc::set_video_mode(pc::kGraphicsMode);
    InitMouse();
    SetUpCanvas();
    ResetFiles(0);
    ResetVariables();
    ResetEffects();
    ResetBuffers();
    MakeMessagePanel(HandCursor);
    for (int n = 1; n <= frames; ++n) {
      PaintFrame(kind, n);
      frame_modified = 1;
      ShootIt();
    }
  }
  ~Studio() {
    dos_close(outfile);
    std::fclose(backfp);
    DeleteBufferFiles();
    std::filesystem::remove_all(dir);
  }
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;
};

}  // namespace benchstudio
