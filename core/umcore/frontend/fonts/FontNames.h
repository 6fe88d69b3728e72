// Names under which fonts travel to the printer: the 8-bit download name of a font that is
// not a device font, and the Word-document test of the symbol-font rule.
#pragma once

#include <string>

#include "platform/ddi.h"

namespace qv::fonts {

// The download name of a font (all 8-bit, each UTF-16 unit narrowed to its low byte): the face
// name of a PostScript outline font that is not OpenType; otherwise family "." style with every
// byte outside 0-9, @, A-Z and a-z replaced by (byte mod 27) + 64, then ".Bold" or ".Reg",
// ".Italic" or ".Reg" and ".0.0". Empty for a font without metrics.
std::string DownloadFontName(FONTOBJ* pfo);
std::string DownloadFontName(const IFIMETRICS* pifi, FLONG flFontType);

// True when the part of the kept document name from its last "." on is ".do", ".DO", ".doc"
// or ".DOC" (the kept name lacks the given name's last character, so "x.doc" is kept as
// "x.do" and "x.docx" as "x.doc").
bool IsWordDocument(const WCHAR* pszKeptName);

}  // namespace qv::fonts
