// Bytes as a dialog template: the parser refuses or describes them, and a description it
// gives writes back into a template it reads as the same description.
#include <cstdint>
#include <cstdlib>

#include "platform/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::platform::DialogTemplate d;
  if (!qv::platform::ParseDialogTemplate(data, size, d)) return 0;
  const std::vector<BYTE> written = qv::platform::WriteDialogTemplate(d);
  qv::platform::DialogTemplate again;
  if (!qv::platform::ParseDialogTemplate(written.data(), written.size(), again)) std::abort();
  if (!(again == d)) std::abort();
  return 0;
}
