// The fine clock: 256 counts per tick of the 18.2 Hz clock.
#include "flic/flic.h"
#include "platform/machine.h"

// The stand-in timer always counts at the fine rate; nothing to program.
void aa_goclock() {}

uint32_t aa_getclock() { return pc::fine_clock(); }
