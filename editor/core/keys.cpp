#include "editor/core/keys.h"

#include "platform/machine.h"

int16_t GetKey() { return static_cast<int16_t>(pc::read_key()); }
