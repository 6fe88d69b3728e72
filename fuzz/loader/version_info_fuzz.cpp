// Bytes as a library file: GetFileVersionInfoSizeW/GetFileVersionInfoW/VerQueryValueW must
// answer or fail cleanly, never read outside the file or the block.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/version.h"

namespace {

// Runs its setup once per process, on the first call, and must be called before the version
// functions because it points the platform configuration at the temporary root. If mkdtemp fails,
// a fixed directory name is used instead.
const std::string& Root() {
  static const std::string root = [] {
    char tmpl[] = "/tmp/qv-fuzz-version-XXXXXX";
    std::string r = ::mkdtemp(tmpl) ? tmpl : "/tmp/qv-fuzz-version";
    std::filesystem::create_directories(r + "/c");
    qv::platform::Config().root = r;
    qv::platform::Config().driverDir = r + "/driver";
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = Root() + "/c/lib.so";
  {
    // The inner block closes the stream, so the bytes are on disk before the size query.
    // Truncation drops the tail of a longer earlier input.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  DWORD n = GetFileVersionInfoSizeW(u"C:\\LIB.DLL", nullptr);
  if (n == 0) return 0;
  // Sized to exactly the reported n, so a read beyond it leaves the heap allocation, where an
  // address sanitizer can catch it.
  std::vector<BYTE> block(n);
  if (!GetFileVersionInfoW(u"C:\\LIB.DLL", 0, n, block.data())) return 0;
  void* p = nullptr;
  UINT len = 0;
  for (const char16_t* q : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904b0\\FileVersion",
                            u"\\StringFileInfo\\040904b0\\OriginalFilename"}) {
    if (VerQueryValueW(block.data(), q, &p, &len) && len) {
      // The volatile target keeps the compiler from dropping this read, which is what shows that p
      // points at readable memory.
      volatile BYTE sink = static_cast<const BYTE*>(p)[0];
      (void)sink;
    }
  }
  return 0;
}
