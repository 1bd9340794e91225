// Memory blocks that never come back empty.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "flic/flic.h"

namespace {
MemoryHandler memory_handler = nullptr;
}  // namespace

void aa_set_memory_handler(MemoryHandler handler) { memory_handler = handler; }

// Exhausted memory ends the program: the caller has nothing to fall back on.
[[noreturn]] void aa_out_of_memory() {
  if (memory_handler != nullptr) memory_handler();
  std::fputs("ERROR - Insufficient memory\n", stdout);
  std::fflush(stdout);
  std::fputs("Abnormal program termination\n", stderr);
  std::exit(3);
}

std::unique_ptr<uint8_t[]> aa_malloc(uint32_t size) {
  try {
    return std::make_unique_for_overwrite<uint8_t[]>(size);
  } catch (const std::bad_alloc&) {
    aa_out_of_memory();
  }
}

void aa_free(std::unique_ptr<uint8_t[]>& block) { block.reset(); }
