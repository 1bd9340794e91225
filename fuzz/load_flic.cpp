// Arbitrary bytes as a user's flic, loaded with the FLIC panel's LOAD in an
// editor set up in this process on the headless machine, then stepped
// through, played and saved as the user would.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/browse/browse.h"
#include "editor/core/background.h"
#include "editor/core/canvas.h"
#include "editor/core/mouse.h"
#include "editor/core/program.h"
#include "editor/frames/flicfiles.h"
#include "editor/frames/framestore.h"
#include "editor/frames/insdel.h"
#include "editor/panels/fonts.h"
#include "editor/panels/message.h"
#include "editor/shell/command_panels.h"
#include "editor/shell/shell.h"
#include "flic/flic.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace {

constexpr const char* kName = "LOADME";

// Questions and error messages wait for a key: enough answers (Enter, OK)
// for whatever one step may ask, and none left over for the next.
void Answers() {
  for (int i = 0; i < 16; ++i) pc::headless::push_key(pc::kKeyEnter);
}
void NoAnswersLeft() {
  while (pc::key_waiting()) pc::read_key();
}

void Step(void (*routine)()) {
  Answers();
  routine();
  NoAnswersLeft();
}

bool WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  const bool whole = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && whole;
}

// A script that never runs out: its end would count as a closed window.
void EndlessScript() {
  std::string error;
  if (!pc::headless::set_script("wait 8000000\n", error)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::headless::reset();
  EndlessScript();
  // The work files and the flics go into a private directory. Relative
  // paths given to libFuzzer (artifacts, logs of -jobs) land there too:
  // give it absolute ones.
  char folder[] = "/tmp/fuzz_load_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  std::filesystem::current_path(folder);
  defpath = folder;
  sourcepath.clear();

  pc::set_video_mode(pc::kGraphicsMode);
  InitMouse();
  LoadSmallFont(0);
  std::memcpy(aa_colors, aa_default_colors, kPaletteBytes);
  SetUpCanvas();
  ResetFiles(0);
  ResetVariables();
  ResetEffects();
  ResetBuffers();
  if (MakeMessagePanel(HandCursor) != 1 || MakeNoticePanel(HandCursor) != 1 ||
      MakeMainPanel() != 1 || MakeOptionsPanel() != 1 ||
      MakeFilesPanel(ResetAllRoutine) != 1 || MakeBrowsePanel() != 1)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFile("LOADME.fli", data, size)) return 0;
  EndlessScript();
  // Each input starts from an empty animation.
  Step(ResetFlicRoutine);
  SetNameField(kName);
  Step(AnimOpenRoutine);
  if (filebuff == kName) {
    // Loaded: walk the frames both ways, change some, play, save a copy.
    for (int i = 0; i < 3; ++i) Step(NextRoutine);
    Step(PrevRoutine);
    Step(PrevRoutine);
    Step(ShootRoutine);
    Step(InsertFrame);
    Step(DeleteFrame);
    Step(PlayRoutine);
    SetNameField("SAVED");
    Step(AnimSaveRoutine);
  }
  std::remove("LOADME.fli");
  std::remove("SAVED.fli");
  return 0;
}
