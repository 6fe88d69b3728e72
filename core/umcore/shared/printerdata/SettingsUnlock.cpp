#include "printerdata/SettingsUnlock.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/registry.h"
#include "printerdata/PasswordCipher.h"

namespace qv::printerdata {
namespace {

// The stored value's bytes, at most a little more than the field so that a longer value is seen.
std::vector<BYTE> StoredBytes(CApiPrinterData* pd, const char* valueName = kLockPasswordValue) {
  DWORD size = 0;
  pd->GetPrinterRegData(valueName, nullptr, &size);
  if (size == 0 || size > 4096) return {};
  std::vector<BYTE> bytes(size);
  if (!pd->GetPrinterRegData(valueName, bytes.data(), &size)) return {};
  bytes.resize(std::min<size_t>(size, bytes.size()));
  return bytes;
}

void Wipe(std::vector<BYTE>& bytes) {
  volatile BYTE* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

bool IsProtected(const std::vector<BYTE>& bytes) {
  return bytes.size() == kStoredPasswordBytes && PasswordCipher::IsSet(bytes.data(), kStoredPasswordBytes);
}

// The older plain form: a text of at most 32 bytes, ended by its terminator or the value's end.
bool PlainText(const std::vector<BYTE>& bytes, PasswordText* out) {
  out->Clear();
  if (bytes.empty() || IsProtected(bytes)) return false;
  const size_t n = static_cast<size_t>(std::find(bytes.begin(), bytes.end(), BYTE{0}) - bytes.begin());
  if (n == 0 || n > kStoredPasswordBytes) return false;
  std::memcpy(out->text, bytes.data(), n);
  return true;
}

}  // namespace

bool HasSettingsPassword(CApiPrinterData* pd) {
  if (pd == nullptr) return false;
  PasswordText text;
  DWORD size = 0;
  if (ReadStoredPassword(pd, kLockPasswordValue, &text, &size) && text.text[0] != 0) return true;
  std::vector<BYTE> bytes = StoredBytes(pd);
  const bool plain = PlainText(bytes, &text);
  Wipe(bytes);
  return plain;
}

UnlockResult CheckSettingsPassword(CApiPrinterData* pd, PasswordText* typed) {
  return CheckStoredPassword(pd, kLockPasswordValue, typed);
}

UnlockResult CheckStoredPassword(CApiPrinterData* pd, const char* valueName, PasswordText* typed) {
  if (pd == nullptr || typed == nullptr || valueName == nullptr) {
    if (typed != nullptr) typed->Clear();
    return UnlockResult::kNoPassword;
  }
  PasswordText stored;
  DWORD size = 0;
  ReadStoredPassword(pd, valueName, &stored, &size);
  bool legacy = false;
  if (stored.text[0] == 0) {
    std::vector<BYTE> bytes = StoredBytes(pd, valueName);
    legacy = PlainText(bytes, &stored);
    Wipe(bytes);
  }
  if (stored.text[0] == 0) {
    typed->Clear();
    return UnlockResult::kNoPassword;
  }
  const bool same = SamePassword(typed->text, stored.text);
  if (same && legacy) {
    // From now on only the protected form is stored.
    BYTE sealed[kStoredPasswordBytes] = {};
    PasswordCipher cipher;
    if (cipher.Protect(sealed, stored.text, static_cast<int>(kStoredPasswordBytes)) >= 0) {
      pd->SetPrinterRegData(valueName, REG_BINARY, sealed, kStoredPasswordBytes);
    }
    volatile BYTE* p = sealed;
    for (size_t i = 0; i < sizeof sealed; ++i) p[i] = 0;
  }
  typed->Clear();
  stored.Clear();
  return same ? UnlockResult::kUnlocked : UnlockResult::kWrong;
}

}  // namespace qv::printerdata
