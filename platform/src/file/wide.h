// Name conversions of the file layer: Linux names are UTF-8 bytes, the driver's are UTF-16.
// Invalid sequences become U+FFFD so a strange name on disk never stops a listing.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform::detail {

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// Narrow (ANSI) names of the A entry points, in the ANSI code page (Config().ansiCodePage).
std::u16string AnsiToUtf16(const char* s);
std::string Utf16ToAnsi(std::u16string_view s);

// Case folding used for Windows name comparison: ASCII and Latin-1 letters.
char16_t FoldCase(char16_t c);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

// Length of a NUL-terminated UTF-16 string.
std::size_t WideLength(const char16_t* s);

// Copies s plus NUL into buf of size chars. Returns the length without NUL on success, or the
// needed size with NUL when buf is too small (the Windows convention of GetTempPath and kin).
unsigned CopyOut(std::u16string_view s, char16_t* buf, unsigned size);

}  // namespace qv::platform::detail
