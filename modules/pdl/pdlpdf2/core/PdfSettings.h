// The PDF fields of the printer setup block under their own names, and the reading of the two
// stored passwords. The block keeps its fixed layout; these accessors only name its fields.
#pragma once

#include <cstddef>
#include <string>

#include "printer_setup.h"

struct PdfSettings {
  // PdfOptionFlags bits.
  static constexpr WORD kEmbedFonts = 1u << 0;
  static constexpr WORD kSecurity = 1u << 1;
  static constexpr WORD kCompress = 1u << 2;
  // PdfOutputFlags, PdfSecurityFlags and PdfFileFixed bits.
  static constexpr WORD kPrintAndSave = 1u << 0;
  static constexpr WORD kOpenPassword = 1u << 0;
  static constexpr WORD kChangePassword = 1u << 1;
  static constexpr WORD kFileFixed = 1u << 0;
  // Security levels.
  static constexpr WORD kLevelRc4_40 = 1;
  static constexpr WORD kLevelRc4_128 = 2;
  static constexpr WORD kLevelAes128 = 3;
  static constexpr WORD kLevelAes256 = 5;
  static constexpr std::size_t kPasswordField = 32;  // as printerdata/PdfPasswordField.h
  static constexpr std::size_t kPasswordMax = 16;

  static WORD& PdfOptionFlags(PRINTER_SETUP_BLOCK& s) { return s.pdfOptions; }
  static WORD& PdfCompression(PRINTER_SETUP_BLOCK& s) { return s.pdfOption414; }
  static WORD& PdfOutputFlags(PRINTER_SETUP_BLOCK& s) { return s.pdfOption416; }
  static WORD& PdfEncryptionLevel(PRINTER_SETUP_BLOCK& s) { return s.pdfSecurityKind; }
  static WORD& PdfSecurityFlags(PRINTER_SETUP_BLOCK& s) { return s.pdfPasswordFlags; }
  static CHAR* PdfOwnerPassword(PRINTER_SETUP_BLOCK& s) { return s.pdfPassword1; }
  static CHAR* PdfUserPassword(PRINTER_SETUP_BLOCK& s) { return s.pdfPassword2; }
  static LONG PdfPermissions(const PRINTER_SETUP_BLOCK& s) { return static_cast<LONG>(s.dword488); }
  static void SetPdfPermissions(PRINTER_SETUP_BLOCK& s, LONG p) { s.dword488 = static_cast<DWORD>(p); }
  // The permissions a document gets: those the owner password asks for when one is asked for,
  // else every right (printer_setup.h). Taken from the security flags rather than the stored
  // field, which blocks written before held as 0 or as a value that forbade printing.
  static LONG DocumentPermissions(const PRINTER_SETUP_BLOCK& s) {
    return (s.pdfPasswordFlags & kChangePassword) != 0 ? PDF_PERMISSIONS_OWNER : PDF_PERMISSIONS_ALL;
  }
  static DWORD& PdfSaveOptions(PRINTER_SETUP_BLOCK& s) { return s.pdfOptions2; }
  static WCHAR* PdfDefaultFolder(PRINTER_SETUP_BLOCK& s) { return reinterpret_cast<WCHAR*>(s.pdfOptionText); }
  static WCHAR* PdfTargetFile(PRINTER_SETUP_BLOCK& s) { return s.text1396; }
  static WORD& PdfFileFixed(PRINTER_SETUP_BLOCK& s) { return s.pdfFileState; }

  // The defaults of a new block: embed fonts and compress on, compression 1, RC4 40-bit,
  // naming with date and time; everything else zero.
  static void SetDefaults(PRINTER_SETUP_BLOCK& s);

  // The password of a field: the protected form, or plain text as an earlier version stored
  // it (printable text followed only by zero bytes). False (out empty) for a field that is
  // neither; an all-zero field is the empty password.
  static bool ReadPassword(const CHAR field[kPasswordField], std::string& out);
  // Stores text (at most 16 characters) protected; false (field unchanged) when longer.
  static bool StorePassword(CHAR field[kPasswordField], const std::string& text);
};

// The offsets are pinned beside the block; the folder field must hold 260 UTF-16 units.
static_assert(sizeof(PRINTER_SETUP_BLOCK::pdfOptionText) == 260 * sizeof(WCHAR));
