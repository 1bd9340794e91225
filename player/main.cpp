// celview: plays a .FLI animation full screen.

#include <span>

#include "player/globals.h"

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv + 1,
                                          static_cast<size_t>(argc - 1));
  return celview::CelView(args);
}
