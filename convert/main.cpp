// celconv: converts flics to and from animated GIF and PNG pictures.
#include <csignal>
#include <span>

#include "convert/convert.h"
#include "flic/flic.h"

int main(int argc, char** argv) {
  // Out of memory, nothing half written is left behind.
  aa_set_memory_handler(celconv::RemovePartialOutput);
  // A file-size limit makes a write fail, which is then told, instead of
  // ending the program with its output half written.
  std::signal(SIGXFSZ, SIG_IGN);
  return celconv::CelConv(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
}
