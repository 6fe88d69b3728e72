// The two PDF password fields of the printer setup block (32 bytes each, at 422 and 454): the
// password text of the dialogs' code page, at most 16 bytes, in PasswordCipher's protected form.
// The PDF module's dialogs and job and the settings API read and write them through these, so
// that a password stored by one is read by all.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"

namespace qv::printerdata {

inline constexpr std::size_t kPdfPasswordField = 32;
inline constexpr std::size_t kPdfPasswordMax = 16;

// The password of a field: the protected form, or plain text as an earlier version stored it
// (printable text followed only by zero bytes). False (out empty) for a field that is neither;
// an all-zero field is the empty password.
bool ReadPdfPasswordField(const CHAR field[kPdfPasswordField], std::string& out);
// Stores text (at most 16 bytes) protected, the empty text as an all-zero field; false (field
// unchanged) when longer.
bool StorePdfPasswordField(CHAR field[kPdfPasswordField], const std::string& text);

}  // namespace qv::printerdata
