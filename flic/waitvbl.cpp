// Waiting for the vertical retrace.
#include "flic/flic.h"
#include "platform/machine.h"

void aa_wait_vblank() { pc::wait_retrace(); }
