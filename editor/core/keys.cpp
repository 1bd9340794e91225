/*
 * GetKey hands on the panel key reader's code, narrowed to 16 bits.
 */
#include "editor/core/keys.h"

#include "editor/panels/events.h"

int16_t GetKey() { return static_cast<int16_t>(ReadPanelKey()); }
