// Any stored "IDTPassword" against any typed password: the first byte says how much of the rest
// is the stored value, the next up to 32 bytes are what was typed. The check never reads past
// either, always wipes the typed text, and a plain password it accepts is stored again in the
// 32-byte protected form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SettingsUnlock.h"
#include "platform/registry.h"
#include "printerdata/PasswordCipher.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t storedBytes = data[0] < size - 1 ? data[0] : size - 1;
  ++data, --size;
  qv::testing::FakePrinterData pd;
  if (storedBytes > 0) pd.values()["IDTPassword"] = {REG_BINARY, std::vector<BYTE>(data, data + storedBytes)};
  data += storedBytes, size -= storedBytes;
  fsmain::PasswordText typed;
  std::memcpy(typed.text, data, size < 32 ? size : 32);
  const bool had = fsmain::HasSettingsPassword(&pd);
  const fsmain::UnlockResult r = fsmain::CheckSettingsPassword(&pd, &typed);
  for (char c : typed.text) {
    if (c != 0) std::abort();
  }
  if ((r == fsmain::UnlockResult::kNoPassword) == had) std::abort();
  if (r == fsmain::UnlockResult::kUnlocked) {
    const std::vector<BYTE>& now = pd.values()["IDTPassword"].data;
    if (now.size() != 32 || !PasswordCipher::IsSet(now.data(), 32)) std::abort();
  }
  return 0;
}
