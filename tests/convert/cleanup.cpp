// The converter's tests run without the editor: a Cleanup of their own.
void Cleanup() {}
