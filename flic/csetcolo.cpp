// Colour chunks straight into the colour registers.
#include <cstring>

#include "flic/flic.h"
#include "platform/machine.h"

// Walk the chunk over a copy of the registers, then load them back: the
// entries the chunk names change, the others are written as they were.
void fii_reg_fcuncomp(std::span<const uint8_t> data) {
  uint8_t registers[kPaletteBytes];
  std::memcpy(registers, pc::dac_table(), kPaletteBytes);
  fii_mem_fcuncomp(data, registers);
  aa_set_colors(0, 256, registers);
}
