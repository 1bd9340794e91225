// celwright: the frame-by-frame flic editor. It takes no arguments.
#include "editor/shell/shell.h"

int main() {
  Startup();
  MainLoop();
}
