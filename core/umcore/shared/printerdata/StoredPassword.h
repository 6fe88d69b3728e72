// The settings-lock password as the printer data keeps it: the value "IDTPassword", 32 bytes of
// PasswordCipher's protected form. The tabs and the password dialogs read it here, so that
// all of them agree on when a password is set.
#pragma once

#include "CApiPrinterData.h"
#include "platform/types.h"

namespace qv::printerdata {

inline constexpr char kLockPasswordValue[] = "IDTPassword";
inline constexpr DWORD kStoredPasswordBytes = 32;

// A password's text, wiped when it goes.
struct PasswordText {
  PasswordText() = default;
  PasswordText(const PasswordText&) = delete;
  PasswordText& operator=(const PasswordText&) = delete;
  ~PasswordText();
  void Clear();
  char text[kStoredPasswordBytes + 1] = {};
};

// The stored password's text into *pText, and the stored value's size (0 when the value is
// missing). The text is empty when no value is stored, when it is all zeros, when it is not
// exactly the 32-byte protected form, or when it does not unprotect to a terminated text.
// False only when there is no printer data or no output.
bool ReadStoredPassword(CApiPrinterData* pd, const char* valueName, PasswordText* pText, DWORD* pStoredSize);

// Two passwords compared whole over their fields, in time independent of where they differ.
bool SamePassword(const char* a, const char* b);

}  // namespace qv::printerdata
