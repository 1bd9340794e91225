#pragma once
// The command line: "celwright [FILE]", "--help", "--version".

#include <span>
#include <string>

struct CommandLine {
  enum class Action { run, help, version, wrong };
  Action action = Action::run;
  std::string file;  // the animation to open at start-up ("" for none)
  std::string why;   // for Action::wrong: what was wrong
};

[[nodiscard]] CommandLine ReadCommandLine(std::span<const char* const> args);

// Standard output for --help and --version; standard error for a wrong
// command line. Each gives the exit status.
[[nodiscard]] int ShowHelp();
[[nodiscard]] int ShowVersion();
[[nodiscard]] int ShowWrongCommandLine(const CommandLine& line);
