// Arbitrary bytes as an application DEVMODE through the merge, the copy-out and the conversion,
// and through the removal of the sections of modules that have no record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "devmode/DefaultMainSection.h"
#include "devmode/DevModeMerge.h"
#include "devmode/InstalledModules.h"

namespace {

const std::vector<BYTE>& DefaultDevMode() {
  static const std::vector<BYTE> def = [] {
    PRINTER_SETUP_BLOCK setup{};
    return qv::devmode::BuildDefaultDevMode({}, {}, setup, {},
                                            qv::devmode::DefaultModuleSections());
  }();
  return def;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the given bytes is caught by the sanitizer.
  std::vector<BYTE> in(data, data + size);
  qv::devmode::DevModeView view{in.empty() ? nullptr : in.data(), in.size()};
  qv::devmode::DevModeHooks hooks;
  hooks.createDefault = [] { return DefaultDevMode(); };
  hooks.vistaOrLater = size == 0 || (data[0] & 1) != 0;
  // The collections' carrying of sections reads the source only through its checked view.
  hooks.convertPrivateData = [](const qv::devmode::DevModeView& src, std::vector<BYTE>&) {
    return src.IsWellFormed();
  };
  hooks.fixDevMode = [](const qv::devmode::DevModeView& src, std::vector<BYTE>&) { return src.IsWellFormed(); };
  for (bool copyPrivate : {false, true}) {
    std::vector<BYTE> current = DefaultDevMode();
    std::vector<BYTE> out(current.size() / (copyPrivate ? 1 : 2));
    qv::devmode::ProcessDevModeW(current, &view, out.data(), out.size(),
                                 qv::devmode::DM_IN_BUFFER_FLAG | qv::devmode::DM_OUT_BUFFER_FLAG,
                                 copyPrivate, hooks);
  }
  std::vector<BYTE> current = DefaultDevMode();
  std::vector<BYTE> out = DefaultDevMode();
  DWORD needed = static_cast<DWORD>(out.size());
  qv::devmode::JwCDMConvertDevMode(current, &view, out.data(), &needed, hooks);

  std::vector<BYTE> chain(data, data + size);
  if (chain.size() >= sizeof(DEVMODEW)) {
    qv::devmode::DropSectionsWithoutModule(reinterpret_cast<DEVMODEW*>(chain.data()), chain.size(),
                                           {{PRIVATE_DATA_ID_MAIN, 0}, {PRIVATE_DATA_ID_POSTER, 0}});
  }
  return 0;
}
