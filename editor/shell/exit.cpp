// Leaving the editor.
#include <cstdlib>

#include "editor/core/program.h"
#include "editor/frames/framestore.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"

void ExitRoutine() {
  const int16_t answer = fli_modified ? MessagePanel("FLIC HAS NOT", "BEEN SAVED !")
                                      : MessagePanel("EXIT", "CELWRIGHT ?");
  if (answer != 1) return;
  // The work files live in the start-up directory.
  // If that fails Cleanup still removes what it can reach from here.
  GoToDefPath();
  Cleanup();
  std::exit(0);
}
