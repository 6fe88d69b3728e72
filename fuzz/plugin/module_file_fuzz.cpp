// Bytes as a chosen plug-in file: the check answers without loading it, and a file it accepts
// is copied whole; a refused one leaves the target as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/config.h"
#include "platform/module_file.h"

namespace {

const std::string& Root() {
  static const std::string root = [] {
    char tmpl[] = "/tmp/qv-fuzz-plugin-XXXXXX";
    std::string r = ::mkdtemp(tmpl) ? tmpl : "/tmp/qv-fuzz-plugin";
    std::filesystem::create_directories(r + "/c/drv");
    qv::platform::Config().root = r;
    qv::platform::Config().driverDir = r + "/driver";
    return r;
  }();
  return root;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string chosen = Root() + "/c/chosen.so";
  const std::string target = Root() + "/c/drv/chosen.so";
  {
    // The inner block closes the stream, so the bytes are in the file before the check reads it.
    std::ofstream out(chosen, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    // Rewritten on every run, so a refused copy can be told by this text still being there.
    out << "previous";
  }
  const bool module = qv::platform::CheckModuleFile(u"C:\\chosen.dll") == qv::platform::ModuleFileCheck::kModule;
  const DWORD copied = qv::platform::CopyModuleFile(u"C:\\chosen.so", u"C:\\drv\\chosen.so");
  const std::string now = Slurp(target);
  // CopyModuleFile returns 0 on success, so a file must pass the check exactly when it is copied.
  // The check names it .dll and the copy .so, which means both names have to reach chosen.so.
  if (module != (copied == 0)) std::abort();
  if (copied == 0 && now != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  if (copied != 0 && now != "previous") std::abort();
  return 0;
}
