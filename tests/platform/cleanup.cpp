// The flic library calls the program's clean-up when memory runs out;
// these tests have nothing to clean.
void Cleanup() {}
