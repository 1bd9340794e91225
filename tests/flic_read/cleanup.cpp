// The library calls the program's clean-up on exhausted memory; the tests
// have nothing to clean.
#include "flic/flic.h"

void Cleanup() {}
