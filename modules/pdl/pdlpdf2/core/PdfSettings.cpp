/*
 * Fills the PDF fields of a printer setup block with their defaults, and passes the reading and
 * storing of passwords on to the printerdata field functions.
 */
#include "PdfSettings.h"

#include <cstring>

#include "printerdata/PdfPasswordField.h"

void PdfSettings::SetDefaults(PRINTER_SETUP_BLOCK& s) {
  PdfOptionFlags(s) = kEmbedFonts | kCompress;
  PdfCompression(s) = 1;
  PdfOutputFlags(s) = 0;
  PdfEncryptionLevel(s) = kLevelRc4_40;
  PdfSecurityFlags(s) = 0;
  std::memset(s.pdfPassword1, 0, sizeof s.pdfPassword1);
  std::memset(s.pdfPassword2, 0, sizeof s.pdfPassword2);
  // The stored 0 forbids nothing: DocumentPermissions goes by the security flags, and with those
  // cleared it gives PDF_PERMISSIONS_ALL.
  SetPdfPermissions(s, 0);
  PdfSaveOptions(s) = 0x0100;
  std::memset(s.pdfOptionText, 0, sizeof s.pdfOptionText);
  std::memset(s.text1396, 0, sizeof s.text1396);
  PdfFileFixed(s) = 0;
}

bool PdfSettings::ReadPassword(const CHAR field[kPasswordField], std::string& out) {
  return qv::printerdata::ReadPdfPasswordField(field, out);
}

bool PdfSettings::StorePassword(CHAR field[kPasswordField], const std::string& text) {
  return qv::printerdata::StorePdfPasswordField(field, text);
}
