// The game binary's entry point (replaced by the runner once the engine lands).
int main() { return 0; }
