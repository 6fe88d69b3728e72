#include "PasswordCipher.h"

#include <cstring>
#include <utility>

namespace {

// Mixed into the text before enciphering so that the terminator and filling are not plain
// zeros under the keystream.
constexpr BYTE kMask[32] = {0x5A, 0xC3, 0x17, 0x9E, 0x41, 0xB8, 0x2D, 0xF6, 0x63, 0x0C, 0xD9,
                            0x74, 0xA5, 0x38, 0xEF, 0x12, 0x8B, 0x56, 0xC1, 0x2A, 0x9F, 0x64,
                            0x03, 0xDE, 0x79, 0xB2, 0x45, 0xE8, 0x1D, 0xA0, 0x6B, 0x37};

}  // namespace

std::string& PasswordCipher::KeySetting() {
  static std::string key = kDefaultKey;
  return key;
}

void PasswordCipher::SetKey(const BYTE* key, int length) {
  for (int n = 0; n < 256; ++n) s_[n] = static_cast<BYTE>(n);
  BYTE j = 0;
  for (int n = 0; n < 256; ++n) {
    const BYTE k = (key != nullptr && length > 0) ? key[n % length] : 0;
    j = static_cast<BYTE>(j + s_[n] + k);
    std::swap(s_[n], s_[j]);
  }
  i_ = 0;
  j_ = 0;
}

void PasswordCipher::Crypt(BYTE* buffer, int length) {
  for (int p = 0; p < length; ++p) {
    i_ = static_cast<BYTE>(i_ + 1);
    j_ = static_cast<BYTE>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    buffer[p] ^= s_[static_cast<BYTE>(s_[i_] + s_[j_])];
  }
}

void PasswordCipher::SetConfiguredKey() {
  const std::string& key = KeySetting();
  SetKey(reinterpret_cast<const BYTE*>(key.data()), static_cast<int>(key.size()));
}

int PasswordCipher::Protect(BYTE* out, const char* text, int n) {
  if (out == nullptr || text == nullptr || n <= 0) return -1;
  const size_t len = strnlen(text, static_cast<size_t>(n) + 1);
  if (len > static_cast<size_t>(n)) return -1;
  SetConfiguredKey();
  for (int p = 0; p < n; ++p) {
    const BYTE c = static_cast<size_t>(p) < len ? static_cast<BYTE>(text[p]) : 0;
    out[p] = static_cast<BYTE>(c ^ kMask[p % 32]);
  }
  Crypt(out, n);
  return n;
}

int PasswordCipher::Unprotect(char* out, const BYTE* stored, int n) {
  if (out == nullptr || stored == nullptr || n <= 0) return -1;
  auto* bytes = reinterpret_cast<BYTE*>(out);
  std::memcpy(bytes, stored, static_cast<size_t>(n));
  SetConfiguredKey();
  Crypt(bytes, n);
  bool terminated = false;
  for (int p = 0; p < n; ++p) {
    if (bytes[p] == kMask[p % 32]) {
      bytes[p] = 0;
      terminated = true;
    } else {
      bytes[p] ^= kMask[p % 32];
    }
  }
  if (!terminated) {
    std::memset(bytes, 0, static_cast<size_t>(n));
    return -1;
  }
  return static_cast<int>(strnlen(out, static_cast<size_t>(n)));
}

bool PasswordCipher::IsSet(const BYTE* bytes, int length) {
  if (bytes == nullptr) return false;
  for (int p = 0; p < length; ++p) {
    if (bytes[p] != 0) return true;
  }
  return false;
}
