// Leaving the editor.
#include <cstdlib>

#include "editor/core/program.h"
#include "editor/frames/framestore.h"
#include "editor/panels/events.h"
#include "editor/panels/message.h"
#include "editor/shell/shell.h"

void ExitRoutine() {
  const int16_t answer = fli_modified ? MessagePanel("FLIC HAS NOT", "BEEN SAVED !")
                                      : MessagePanel("EXIT", "CELWRIGHT ?");
  // Closing the window while the question is up answers it (no); it does
  // not ask again.
  ClearWindowClose();
  if (answer != 1) return;
  GoToDefPath();
  Cleanup();
  std::exit(0);
}
