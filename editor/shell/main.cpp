// celwright: the frame-by-frame flic editor.
#include <span>

#include "editor/frames/flicfiles.h"
#include "editor/shell/args.h"
#include "editor/shell/shell.h"

// argv[0] is left out of what ReadCommandLine sees. Help, version and a wrong command line return
// their exit status before Startup runs.
int main(int argc, char** argv) {
  const CommandLine line = ReadCommandLine(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
  switch (line.action) {
    case CommandLine::Action::help: return ShowHelp();
    case CommandLine::Action::version: return ShowVersion();
    case CommandLine::Action::wrong: return ShowWrongCommandLine(line);
    case CommandLine::Action::run: break;
  }
  Startup();
  // A file is opened only when one was named, and only after Startup.
  if (!line.file.empty()) AnimOpenFile(line.file);
  // MainLoop never returns; the program ends through std::exit.
  MainLoop();
}
