// The program the test programs' shared precompiled header is made with.
int main() { return 0; }
