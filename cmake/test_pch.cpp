// The program or library a shared precompiled header is made with (cmake/QvTargets.cmake).
int main() { return 0; }
