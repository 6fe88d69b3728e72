// The bytes a password is hashed as by the Standard security handler: PDFDocEncoding for RC4 and
// AES-128 (ISO 32000-1 7.6.3.3), the UTF-8 of the text after SASLprep (RFC 4013) for AES-256
// (ISO 32000-2 7.6.4.3.3). A reader given the same text makes the same bytes. The stored
// password is text of the dialog's ANSI code page.
#pragma once

#include <string>

#include "platform/types.h"

// The PDFDocEncoding bytes of text; false when a character has none (or is a control).
bool PdfDocEncodePassword(const std::u16string& text, std::string& out);

// SASLprep of text as a stored string (RFC 4013 with RFC 3454's tables: spaces mapped to U+0020,
// characters mapped to nothing removed), then UTF-8, at most 127 bytes (longer is cut at a
// character's end, as readers cut it). False when a character is prohibited, not stable under
// NFKC (or a combining mark, whose composition is left to NFKC), outside the BMP, or the
// right-to-left rule fails. Only the BMP characters of the ANSI code pages matter here.
bool SaslPrepPassword(const std::u16string& text, std::string& out);

// The bytes for an encryption level of the settings (PdfSettings::kLevel...); false when the
// level cannot encode the text.
bool EncodePdfPassword(WORD level, const std::u16string& text, std::string& out);
