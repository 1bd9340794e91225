// Loading the colour registers from a palette.
#include "flic/flic.h"
#include "platform/machine.h"

void aa_set_colors(int first, int count, const uint8_t* components) {
  for (int i = 0; i < count; ++i) {
    const int entry = first + i;
    if (entry < 0 || entry > 255) continue;
    const uint8_t* rgb = components + 3 * i;
    // The registers hold six bits, as on the card.
    pc::set_dac(entry, rgb[0] & 0x3F, rgb[1] & 0x3F, rgb[2] & 0x3F);
  }
}
