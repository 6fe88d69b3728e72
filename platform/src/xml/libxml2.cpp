#include "xml/libxml2.h"

#include <dlfcn.h>

#include <mutex>

namespace qv::platform::xml {

const LibXml2* Xml2() {
  static LibXml2 functions;
  static const LibXml2* answer = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept open for the life of the process, as a linked library would be.
    void* library = dlopen(QV_LIBXML2_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    bool complete = true;
#define QV_LIBXML2_FIND(name)                                                            \
  functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));           \
  complete = complete && functions.name != nullptr;
    QV_LIBXML2_FUNCTIONS(QV_LIBXML2_FIND)
#undef QV_LIBXML2_FIND
#ifdef LIBXML_THREAD_ALLOC_ENABLED
    // Per-thread hooks: the variable is reached through the library's accessor.
    auto hooks = reinterpret_cast<xmlMallocFunc* (*)()>(dlsym(library, "__xmlMalloc"));
    functions.malloc = hooks != nullptr ? hooks() : nullptr;
#else
    functions.malloc = static_cast<xmlMallocFunc*>(dlsym(library, "xmlMalloc"));
#endif
    complete = complete && functions.malloc != nullptr;
    // Once, before the first parse, as the library asks of a threaded program.
    if (complete) {
      functions.xmlInitParser();
      answer = &functions;
    }
  });
  return answer;
}

}  // namespace qv::platform::xml
