#include "crypto/libcrypto.h"

#include <dlfcn.h>

#include <mutex>

namespace qv::platform::crypto {

const LibCrypto* Crypto() {
  static LibCrypto functions;
  static const LibCrypto* answer = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept open for the life of the process, as a linked library would be.
    void* library = dlopen(QV_LIBCRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    bool complete = true;
#define QV_LIBCRYPTO_FIND(name)                                                          \
  functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));           \
  complete = complete && functions.name != nullptr;
    QV_LIBCRYPTO_FUNCTIONS(QV_LIBCRYPTO_FIND)
#undef QV_LIBCRYPTO_FIND
    if (complete) answer = &functions;
  });
  return answer;
}

}  // namespace qv::platform::crypto
