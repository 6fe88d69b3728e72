// CWatermarkFont: the GDI font in which a feature module measures or draws watermark text in a
// device context: the entry's face, size and style at the device's resolution, turned 270
// degrees, in the character set that the face's own character map names.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"

namespace qv::fm {

// What the font is made of: the fields of a watermark list entry that name its font.
struct WATERMARK_FONT_ENTRY {
  CHAR szFaceName[40];  // ANSI, terminated; LOGFONT takes 31 characters of it
  DWORD dwSize;         // points
  DWORD dwStyle;        // WATERMARK_STYLE_* bits
};
inline constexpr DWORD WATERMARK_STYLE_ITALIC = 2;
inline constexpr DWORD WATERMARK_STYLE_BOLD = 4;

// The GDI character set of a code page (DEFAULT_CHARSET for 0 and every code page not listed).
BYTE CharsetFromCodePage(UINT codePage);

// The code page a 'cmap' table names: its first Windows-platform (3) encoding record, when it
// leads to a format-4 subtable, by its encoding id (2 932, 3 936, 4 950, 5 949, 6 1361); 0 for
// any other encoding, another format, no such record, or a table too short for what it says.
UINT CodePageFromCmap(const BYTE* table, size_t size);

class CWatermarkFont {
 public:
  // Nothing is owned but the font made between CreateFont and ReleaseFont; the DEVMODE (its
  // dmPrintQuality is the resolution) may be null, which builds a font of height 0.
  CWatermarkFont(const DEVMODEW* pDevMode, double scale, const WATERMARK_FONT_ENTRY& entry);
  // Any list record with the fields szFaceName, dwSize and dwStyle (SECURITY_WMARK_RECORD).
  template <class Record>
  CWatermarkFont(const DEVMODEW* pDevMode, double scale, const Record* pRecord)
      : CWatermarkFont(pDevMode, scale, EntryOf(pRecord)) {}
  // Forgets both font handles without deleting them: call ReleaseFont first.
  virtual ~CWatermarkFont() = default;
  CWatermarkFont(const CWatermarkFont&) = delete;
  CWatermarkFont& operator=(const CWatermarkFont&) = delete;

  // lfHeight -MulDiv(trunc(size * scale), dpi, 72); weight 700 with the bold bit, else 400;
  // italic with the italic bit; escapement and orientation 2700; DEFAULT_CHARSET;
  // OUT_TT_ONLY_PRECIS. Always true.
  bool BuildLogFont(LOGFONTA* pLogFont) const;
  // Makes the font, with the character set of the face's character map on the NT platform
  // (of the text metrics elsewhere), and selects it into hdc, keeping the font it replaces.
  void CreateFont(HDC hdc);
  // Selects the previous font back and deletes the one made.
  void ReleaseFont();

  // The LOGFONT the font was made from (after CreateFont).
  const LOGFONTA& GetLogFont() const { return m_logFont; }
  HFONT GetFont() const { return m_hFont; }

 private:
  template <class Record>
  static WATERMARK_FONT_ENTRY EntryOf(const Record* pRecord) {
    WATERMARK_FONT_ENTRY e{};
    if (pRecord != nullptr) {
      static_assert(sizeof(pRecord->szFaceName) == sizeof(e.szFaceName));
      std::memcpy(e.szFaceName, pRecord->szFaceName, sizeof e.szFaceName);
      e.szFaceName[sizeof e.szFaceName - 1] = 0;
      e.dwSize = pRecord->dwSize;
      e.dwStyle = pRecord->dwStyle;
    }
    return e;
  }

  HDC m_hdc = nullptr;
  HGDIOBJ m_hPreviousFont = nullptr;
  HFONT m_hFont = nullptr;
  WATERMARK_FONT_ENTRY m_entry;
  const DEVMODEW* m_pDevMode;
  double m_scale;
  LOGFONTA m_logFont{};
};

}  // namespace qv::fm
