// The flic library calls the program's clean-up before it gives up for lack
// of memory; these tests have nothing to put back.
void Cleanup() {}
