/*
 * Converts between a 32-byte setup field and a password string. Reading tells the stored forms
 * apart by their bytes alone and tries plain text before the cipher. Storing writes either the
 * protected form or zeros, so a plain field becomes protected when its password is next stored.
 */
#include "PdfPasswordField.h"

#include <string.h>

#include <cstring>

#include "PasswordCipher.h"

namespace qv::printerdata {

bool ReadPdfPasswordField(const CHAR field[kPdfPasswordField], std::string& out) {
  out.clear();
  const auto* bytes = reinterpret_cast<const BYTE*>(field);
  if (!PasswordCipher::IsSet(bytes, kPdfPasswordField)) return true;
  std::size_t n = 0;
  while (n < kPdfPasswordField && bytes[n] >= 0x20 && bytes[n] < 0x7F) ++n;
  bool plain = n > 0 && n <= kPdfPasswordMax;
  // Zeros must fill the rest: "abc" and 29 zero bytes give n = 3 and pass, while one other byte
  // after the text sends the field to the cipher.
  for (std::size_t k = n; plain && k < kPdfPasswordField; ++k) plain = bytes[k] == 0;
  if (plain) {
    out.assign(field, n);
    return true;
  }
  char text[kPdfPasswordField];
  PasswordCipher cipher;
  const int length = cipher.Unprotect(text, bytes, kPdfPasswordField);
  const bool ok = length >= 0 && static_cast<std::size_t>(length) <= kPdfPasswordMax;
  if (ok) out.assign(text, static_cast<std::size_t>(length));
  explicit_bzero(text, sizeof text);
  return ok;
}

bool StorePdfPasswordField(CHAR field[kPdfPasswordField], const std::string& text) {
  if (text.size() > kPdfPasswordMax) return false;
  if (text.empty()) {
    std::memset(field, 0, kPdfPasswordField);
    return true;
  }
  PasswordCipher cipher;
  return cipher.Protect(reinterpret_cast<BYTE*>(field), text.c_str(), kPdfPasswordField) ==
         static_cast<int>(kPdfPasswordField);
}

}  // namespace qv::printerdata
