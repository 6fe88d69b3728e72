/*
 * Builds the 8-bit download name of a font from the strings and style bits of its IFIMETRICS
 * block, and tests the extension of a kept document name. The FONTOBJ overload only fetches the
 * metrics and passes them on, so a null block gives an empty name in one place. Each string read
 * is bounded by the block's own cjThis.
 */
#include "fonts/FontNames.h"

#include <cstring>

namespace qv::fonts {
namespace {

// A name of the IFIMETRICS block, narrowed; the read stops at the block's end.
std::string NameOf(const IFIMETRICS* pifi, PTRDIFF dp) {
  std::string name;
  if (dp <= 0 || static_cast<ULONG>(dp) >= pifi->cjThis) return name;
  const auto* base = reinterpret_cast<const BYTE*>(pifi);
  for (ULONG at = static_cast<ULONG>(dp); at + 2 <= pifi->cjThis; at += 2) {
    WCHAR unit = 0;
    std::memcpy(&unit, base + at, sizeof unit);
    if (unit == 0) break;
    name.push_back(static_cast<char>(unit & 0xFF));
  }
  return name;
}

bool KeepsByte(BYTE b) { return (b >= 0x30 && b <= 0x39) || (b >= 0x40 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A); }

}  // namespace

std::string DownloadFontName(const IFIMETRICS* pifi, FLONG flFontType) {
  if (!pifi) return {};
  if ((flFontType & FO_POSTSCRIPT) && !(flFontType & FO_TYPE_OPENTYPE)) return NameOf(pifi, pifi->dpwszFaceName);
  std::string name = NameOf(pifi, pifi->dpwszFamilyName) + "." + NameOf(pifi, pifi->dpwszStyleName);
  for (char& c : name) {
    const BYTE b = static_cast<BYTE>(c);
    // The result lies between 64 and 90, '@' to 'Z': a space (32) gives 5 + 64 = 69, 'E'. The
    // joining "." (46) is mapped too and becomes 'S'.
    if (!KeepsByte(b)) c = static_cast<char>(b % 27 + 64);
  }
  name += (flFontType & FO_SIM_BOLD) || pifi->usWinWeight > 400 ? ".Bold" : ".Reg";
  name += (flFontType & FO_SIM_ITALIC) || (pifi->fsSelection & FM_SEL_ITALIC) ? ".Italic" : ".Reg";
  name += ".0.0";
  return name;
}

std::string DownloadFontName(FONTOBJ* pfo) {
  if (!pfo) return {};
  return DownloadFontName(FONTOBJ_pifi(pfo), pfo->flFontType);
}

bool IsWordDocument(const WCHAR* pszKeptName) {
  if (!pszKeptName) return false;
  std::u16string name(pszKeptName);
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  const std::u16string ext = name.substr(dot);
  return ext == u".do" || ext == u".DO" || ext == u".doc" || ext == u".DOC";
}

}  // namespace qv::fonts
