// A library for the loader tests: one export, and an attach count kept by its constructor and
// destructor (the stand-ins for DllMain's process attach and detach).
#include <cstdio>
#include <cstdlib>

namespace {
int g_attached = 0;

[[gnu::constructor]] void Attach() { ++g_attached; }
[[gnu::destructor]] void Detach() {
  // The test asks for a marker to show the destructor ran on the last FreeLibrary.
  if (const char* marker = std::getenv("QV_TESTLIB_DETACH_MARKER")) {
    if (std::FILE* f = std::fopen(marker, "w")) std::fclose(f);
  }
}
}  // namespace

extern "C" [[gnu::visibility("default")]] int QvTestAdd(int a, int b) { return a + b; }
extern "C" [[gnu::visibility("default")]] int QvTestAttachCount() { return g_attached; }

// The loader's ordinal table, spelled out so that the library needs no platform header.
struct QV_EXPORT_ORDINAL {
  unsigned short ordinal;
  const char* name;
};

// Ordinal 7 names QvTestAdd; ordinal 8 names an export the library lacks.
extern "C" [[gnu::visibility("default")]] const QV_EXPORT_ORDINAL QvExportOrdinals[] = {
    {7, "QvTestAdd"}, {8, "QvTestMissing"}, {0, nullptr}};
