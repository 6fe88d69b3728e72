// The library's process entry: the module-library cache lives from load to unload, and the
// printer caches of every thread are freed at unload.
#include "PrinterCache.h"
#include "modules/ModuleLibraryCache.h"

namespace {

struct LibraryLifetime {
  LibraryLifetime() { ModuleLibraryCache::InitLock(); }
  // The cached printer-data objects may hold objects of module libraries: they go first.
  ~LibraryLifetime() {
    FreeAllPrinterCaches();
    ModuleLibraryCache::ReleaseAtUnload();
  }
};
LibraryLifetime g_lifetime;

}  // namespace
