#include "PdfSettings.h"

#include <cstring>

#include "printerdata/PasswordCipher.h"
#include "PdfHash.h"

void PdfSettings::SetDefaults(PRINTER_SETUP_BLOCK& s) {
  PdfOptionFlags(s) = kEmbedFonts | kCompress;
  PdfCompression(s) = 1;
  PdfOutputFlags(s) = 0;
  PdfEncryptionLevel(s) = kLevelRc4_40;
  PdfSecurityFlags(s) = 0;
  std::memset(s.pdfPassword1, 0, sizeof s.pdfPassword1);
  std::memset(s.pdfPassword2, 0, sizeof s.pdfPassword2);
  SetPdfPermissions(s, 0);
  PdfSaveOptions(s) = 0x0100;
  std::memset(s.pdfOptionText, 0, sizeof s.pdfOptionText);
  std::memset(s.text1396, 0, sizeof s.text1396);
  PdfFileFixed(s) = 0;
}

bool PdfSettings::ReadPassword(const CHAR field[kPasswordField], std::string& out) {
  out.clear();
  const auto* bytes = reinterpret_cast<const BYTE*>(field);
  if (!PasswordCipher::IsSet(bytes, kPasswordField)) return true;
  std::size_t n = 0;
  while (n < kPasswordField && bytes[n] >= 0x20 && bytes[n] < 0x7F) ++n;
  bool plain = n > 0 && n <= kPasswordMax;
  for (std::size_t k = n; plain && k < kPasswordField; ++k) plain = bytes[k] == 0;
  if (plain) {
    out.assign(field, n);
    return true;
  }
  char text[kPasswordField];
  PasswordCipher cipher;
  const int length = cipher.Unprotect(text, bytes, kPasswordField);
  if (length < 0 || static_cast<std::size_t>(length) > kPasswordMax) {
    PdfSecureWipe(text, sizeof text);
    return false;
  }
  out.assign(text, static_cast<std::size_t>(length));
  PdfSecureWipe(text, sizeof text);
  return true;
}

bool PdfSettings::StorePassword(CHAR field[kPasswordField], const std::string& text) {
  if (text.size() > kPasswordMax) return false;
  if (text.empty()) {
    std::memset(field, 0, kPasswordField);
    return true;
  }
  PasswordCipher cipher;
  return cipher.Protect(reinterpret_cast<BYTE*>(field), text.c_str(), kPasswordField) == static_cast<int>(kPasswordField);
}
