// celconv: converts flics to and from animated GIF and PNG pictures.
#include <span>

#include "convert/convert.h"

// The flic library calls this before it ends the program for lack of
// memory: nothing half written is left behind.
void Cleanup() { celconv::RemovePartialOutput(); }

int main(int argc, char** argv) {
  return celconv::CelConv(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
}
