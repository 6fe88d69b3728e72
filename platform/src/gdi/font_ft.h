// FreeType and text helpers shared by the font sources.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::platform::gdi {

// The process's FreeType library. Creating and freeing faces takes FtLibraryMutex();
// a face's own calls are serialised by its owner.
FT_Library FtLibrary();
std::mutex& FtLibraryMutex();

// An English (else any Windows-platform) name record of the face; empty when absent.
std::u16string SfntName(FT_Face face, FT_UShort nameId);

std::string Utf16ToUtf8(std::u16string_view s);
std::u16string Utf8ToUtf16(std::string_view s);
// ASCII case-insensitive comparison, as GDI compares face names.
bool FaceNameEquals(std::u16string_view a, std::u16string_view b);

// Big-endian readers over an untrusted table: 0 when out of range.
inline WORD ReadBE16(const BYTE* p, size_t size, size_t off) {
  return off + 2 <= size ? static_cast<WORD>((p[off] << 8) | p[off + 1]) : 0;
}
inline DWORD ReadBE32(const BYTE* p, size_t size, size_t off) {
  return off + 4 <= size ? (static_cast<DWORD>(p[off]) << 24) | (static_cast<DWORD>(p[off + 1]) << 16) |
                               (static_cast<DWORD>(p[off + 2]) << 8) | p[off + 3]
                         : 0;
}

}  // namespace qv::platform::gdi
