/*
 * Reads a protected password into a text that wipes itself, and compares two passwords. A missing
 * or unreadable value is no failure: ReadStoredPassword returns true with an empty text, and false
 * only for a null argument.
 */
#include "printerdata/StoredPassword.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "printerdata/PasswordCipher.h"
#include "settings/SettingsBlock.h"

namespace qv::printerdata {

// A PasswordText on the stack is wiped on every return path of its function.
PasswordText::~PasswordText() { Clear(); }

void PasswordText::Clear() {
  volatile char* p = text;
  for (size_t i = 0; i < sizeof text; ++i) p[i] = 0;
}

bool ReadStoredPassword(CApiPrinterData* pd, const char* valueName, PasswordText* pText, DWORD* pStoredSize) {
  if (pText != nullptr) pText->Clear();
  if (pStoredSize != nullptr) *pStoredSize = 0;
  if (pd == nullptr || valueName == nullptr || pText == nullptr || pStoredSize == nullptr) return false;
  DWORD size = 0;
  pd->GetPrinterRegData(valueName, nullptr, &size);
  if (size == 0) return true;
  std::vector<BYTE> stored(size);
  if (!pd->GetPrinterRegData(valueName, stored.data(), &size)) return true;
  stored.resize(std::min<size_t>(size, stored.size()));
  *pStoredSize = static_cast<DWORD>(stored.size());
  // Only the whole protected form is a password; any other value is read as none.
  if (stored.size() == kStoredPasswordBytes && PasswordCipher::IsSet(stored.data(), kStoredPasswordBytes)) {
    PasswordCipher cipher;
    cipher.Unprotect(pText->text, stored.data(), kStoredPasswordBytes);
    // The cipher may fill all 32 bytes, so the byte behind them is set to end the text.
    pText->text[kStoredPasswordBytes] = 0;
  }
  std::fill(stored.begin(), stored.end(), BYTE{0});
  return true;
}

bool SamePassword(const char* a, const char* b) {
  char x[kStoredPasswordBytes + 1] = {};
  char y[kStoredPasswordBytes + 1] = {};
  // At most 32 characters are copied, so the last byte stays zero. strncpy also pads a short text
  // with zeros, which lets the whole arrays be compared.
  if (a != nullptr) std::strncpy(x, a, kStoredPasswordBytes);
  if (b != nullptr) std::strncpy(y, b, kStoredPasswordBytes);
  // A text longer than the field never equals a stored one.
  const bool fits = (a == nullptr || strnlen(a, kStoredPasswordBytes + 1) <= kStoredPasswordBytes) &&
                    (b == nullptr || strnlen(b, kStoredPasswordBytes + 1) <= kStoredPasswordBytes);
  const bool equal = qv::settings::EqualFixed(x, y, sizeof x);
  std::fill(std::begin(x), std::end(x), '\0');
  std::fill(std::begin(y), std::end(y), '\0');
  // A 33-character text whose first 32 match gives equal buffers; only fits turns it down.
  return fits && equal;
}

}  // namespace qv::printerdata
