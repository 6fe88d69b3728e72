// Texts that go into PJL and BRAXOL commands from outside the driver (a DEVMODE, the setup
// block, a registry value, a document name) pass CommandText, so that no value can end its
// command early or start a new one. The removal works on bytes: every byte it removes is
// below 0x40, which no double-byte code page of the driver (932, 936, 949, 950) and no UTF-8
// sequence uses as a trail byte, so the characters around a removed byte stay whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::pdl {

enum class COMMAND_TEXT {
  // Between the double quotes of a PJL value: double quotes and control bytes (CR, LF, ESC,
  // which could start a Universal Exit Language, and the rest below 0x20) are removed;
  // horizontal tab, which PJL strings allow, stays.
  PjlQuoted,
  // A BRAXOL argument, quoted or bare: as PjlQuoted, and the semicolon that ends a command.
  BraxolArgument,
};

std::string CommandText(std::string_view text, COMMAND_TEXT kind);

// False when the text holds a byte from 1 to 31 or a double quote before its end.
bool IsPrintableText(const char* text);

// Values 0 to 9 become the digits "0" to "9", digits stay as they are, any other byte becomes
// 0 and ends the text. Writes at most `length` bytes to `destination` (no terminator added).
void ValuesToDigits(char* destination, const char* source, std::size_t length);

}  // namespace qv::pdl
