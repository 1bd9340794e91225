// The current display mode.
#include "flic/flic.h"
#include "platform/machine.h"

int dos_get_vmode() { return pc::video_mode(); }
