// Changing the display mode.
#include "flic/flic.h"
#include "platform/machine.h"

bool dos_set_vmode(int mode) { return pc::set_video_mode(mode); }
