// Arbitrary bytes as a PCX picture: decoded as start-up shows the title
// picture (header skipped, 320 x 200, palette from the last 768 bytes) onto
// a block of exactly the screen's size, then loaded with the PCX panel's
// LOAD PCX in an editor set up in this process on the headless machine,
// every question answered yes. A file LOAD refuses leaves the canvas and
// the palette as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/panels/message.h"
#include "editor/pcx/pcx.h"
#include "editor/pcx/pcx_panel.h"
#include "flic/flic.h"
#include "fuzz/editor_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

void AsTitlePicture(const uint8_t* data, size_t size) {
  // Exact size, so the sanitizer sees the first byte past the end.
  static std::vector<uint8_t> destination(kFlicPixels);
  std::FILE* file = fuzzing::OpenBytes("pcx", data, size);
  if (file == nullptr) return;
  UnpackTitlePicture(file, destination);
  std::fclose(file);
}

void WithLoadPcx(const uint8_t* data, size_t size) {
  if (!fuzzing::WriteFile("LOADME.PCX", data, size)) return;
  fuzzing::EndlessScript();
  std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
  aa_set_colors(0, 256, aa_colors);
  std::memset(pc::vram, 0x5A, pc::kScreenBytes);
  const std::vector<uint8_t> screen(pc::vram, pc::vram + pc::kScreenBytes);
  frame_modified = 0;
  std::strcpy(PCXfilebuff, "LOADME");
  // The reduce question, or the message of a refusal.
  for (int i = 0; i < 4; ++i) pc::headless::push_key(pc::kKeyEnter);
  LoadPCXFile();
  while (pc::key_waiting()) pc::read_key();
  if (frame_modified == 0 &&
      (std::memcmp(pc::vram, screen.data(), screen.size()) != 0 ||
       std::memcmp(aa_colors, aa_default_colors, kPaletteBytes) != 0))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The work files and the picture go into the private directory.
  fuzzing::EditorInPrivateFolder("fuzz_pcx");
  if (MakeMessagePanel(HandCursor) != 1 || MakePCXPanel() != 1) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AsTitlePicture(data, size);
  WithLoadPcx(data, size);
  return 0;
}
