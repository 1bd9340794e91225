// The flic library calls back into the editor's Cleanup, which lives in
// editor_core, linked before the library's second appearance on the link
// line; naming it here makes the linker take it from editor_core.
#include "flic/flic.h"

void (*keep_editor_cleanup)() = &Cleanup;
