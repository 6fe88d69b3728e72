// PasswordCipher: the fixed-size protected form of the stored settings-lock and administrator
// passwords ("IDTPassword", "Password"). Every component that sets, checks or clears them uses
// this class so that a value protected by one is read by all. One object per operation.
#pragma once

#include <string>

#include "platform/types.h"

class PasswordCipher {
 public:
  // Key used when no other key has been configured. Changing the key makes every stored value
  // protected under the old one unreadable.
  static constexpr char kDefaultKey[] = "PlumWrenGate07";

  // The key shared by all components: a process-wide setting, the default above until changed.
  static std::string& KeySetting();

  void SetKey(const BYTE* key, int length);
  void Crypt(BYTE* buffer, int length);

  // n protected bytes of text; -1 for null arguments, n <= 0 or a text longer than n.
  int Protect(BYTE* out, const char* text, int n);
  // Text length, or -1 (output cleared) when arguments are bad or no terminator is found.
  int Unprotect(char* out, const BYTE* stored, int n);
  static bool IsSet(const BYTE* bytes, int length);

 private:
  void SetConfiguredKey();

  BYTE s_[256] = {};
  BYTE i_ = 0;
  BYTE j_ = 0;
};
