// A library with resources for the resource reader's tests. Its constructor writes a line to
// the file QV_RESTEST_LOG names, so a test can show whether anything ran its code.
#include <cstdio>
#include <cstdlib>

namespace {
[[gnu::constructor]] void Attach() {
  if (const char* log = std::getenv("QV_RESTEST_LOG")) {
    if (std::FILE* f = std::fopen(log, "a")) {
      std::fputs("qvrestest constructor ran\n", f);
      std::fclose(f);
    }
  }
}
}  // namespace

extern "C" [[gnu::visibility("default")]] int QvResTestAnswer() { return 42; }
