// Arbitrary bytes as a user's flic, loaded with the FLIC panel's LOAD in an
// editor set up in this process on the headless machine, then stepped
// through, played and saved as the user would.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "fuzz/editor_support.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The work files and the flics go into the private directory.
  fuzzing::EditorInPrivateFolder("fuzz_load");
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
  if (!fuzzing::WriteFile("LOADME.fli", data, size)) return 0;
  fuzzing::EndlessScript();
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
