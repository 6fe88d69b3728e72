// The watermark the DEVMODE selects and the poster settings as ticket features and
// parameters. The watermark's own values come from the printer's watermark list.
#include <cmath>
#include <new>

#include "DM2PTWriters.h"
#include "WatermarkFont.h"
#include "platform/basics.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "wmark/CWMarkLinkFromToReg.h"

using namespace qv::dm2pt;

namespace {

// WMARK_SELECTION fields.
constexpr size_t kPageChoice = 16, kOnOff = 20, kName = 24, kPageList = 104, kOnCovers = 188, kSelected = 192;
constexpr size_t kPageListLength = kOnCovers - kPageList - 4;  // 80 bytes up to the temporary-list flag
// POSTER_SETTINGS fields.
constexpr size_t kOverlapEdges = 16, kLayout = 28, kPrintFormat = 32, kOverlapWidth = 296, kTileCount = 300;
constexpr DWORD kNoPoster = 0x00010001;
// This bit is in the flags of the main section, not in the poster section, so the poster tests
// need both sections.
constexpr DWORD kPosterOn = 1u << 28;

}  // namespace

// Fills the cached record that WriteWatermark, WriteWatermarkValue and WriteWatermarkOrigin read,
// so the list is loaded at most once per object. Without a watermark section nothing is marked,
// and a later call tries again.
void IQvDM2PT::LoadSelectedWatermark(DEVMODEW* pDevMode) {
  if (m_watermarkLoaded) return;
  BYTE* section = Section(pDevMode, PRIVATE_DATA_ID_WATERMARK);
  if (!section) return;
  // Set before the work is done, so a failed load is not repeated and the record simply stays
  // null.
  m_watermarkLoaded = true;
  std::unique_ptr<CWMarkLinkFromToReg> store(
      new (std::nothrow) CWMarkLinkFromToReg(m_pPrinterData, reinterpret_cast<BYTE*>(Main(pDevMode)), section));
  if (!store) return;
  // Saving is forbidden before the list is loaded, as this path just reads it.
  store->ForbidSave(true);
  store->LoadList();
  const DWORD selected = U32(section, kSelected);
  const WATERMARK_RECORD* found = nullptr;
  WATERMARK_RECORD builtIn{};
  // A selection below the predefined count is a position in the list; a higher one is resolved by
  // the name kept in the section.
  if (selected < WMARK_PREDEFINED_COUNT) {
    WMARK_NODE* node = store->GetAt(selected);
    if (node) {
      // A copy, so that putting in the text loaded for dwTextId leaves the list's own node as it
      // was.
      builtIn = node->record;
      WCHAR text[200] = {};
      m_pPrinterData->GetString(static_cast<WORD>(builtIn.dwTextId), text, 200, nullptr, false, 0);
      constexpr size_t room = sizeof builtIn.szText / sizeof(WCHAR);
      size_t i = 0;
      // Keeps one element for the terminator, cutting a longer text, and the second loop clears
      // what remained of the record's former text.
      for (; i + 1 < room && text[i]; ++i) builtIn.szText[i] = text[i];
      for (; i < room; ++i) builtIn.szText[i] = 0;
      found = &builtIn;
    }
  } else {
    // The name field is 80 bytes, from 24 up to the page list at 104. It may fill them all, so the
    // last character is forced to zero.
    WCHAR name[40] = {};
    std::memcpy(name, section + kName, sizeof name);
    name[39] = 0;
    found = store->FindByName(name);
  }
  // The store and builtIn end with this function, so the object keeps its own copy. A failed
  // allocation leaves null, which the writers treat as no watermark.
  if (found) m_pSelectedWatermark.reset(new (std::nothrow) WATERMARK_RECORD(*found));
}

void IQvDM2PT::SetSelectedWatermark(const WATERMARK_RECORD& record) {
  m_pSelectedWatermark.reset(new (std::nothrow) WATERMARK_RECORD(record));
  // Marks the record as loaded, so that a later LoadSelectedWatermark does not replace it with the
  // one the DEVMODE selects.
  m_watermarkLoaded = true;
}

namespace {

bool WatermarkOn(const BYTE* section) { return section && U32(section, kOnOff) == 1; }

}  // namespace

HRESULT IQvDM2PT::WriteWatermark(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* section = Section(a.dm, PRIVATE_DATA_ID_WATERMARK);
  if (!section) return S_FALSE;
  if (U32(section, kOnOff) != 0) LoadSelectedWatermark(a.dm);
  // A watermark that is switched on but cannot be found is reported as None.
  const bool on = U32(section, kOnOff) != 0 && m_pSelectedWatermark;
  return SelectPsk(a, on ? u"Text" : K(PTK_NONE));
}

HRESULT IQvDM2PT::WriteWatermarkLayering(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* section = Section(a.dm, PRIVATE_DATA_ID_WATERMARK);
  if (!section) return S_FALSE;
  if (!WatermarkOn(section)) return S_OK;
  return SelectPsk(a, u"Overlay");
}

HRESULT IQvDM2PT::WriteWatermarkOnCovers(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* section = Section(a.dm, PRIVATE_DATA_ID_WATERMARK);
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!section || !m) return S_FALSE;
  // The question arises just for a job with covers, so without the cover bit no option is chosen.
  if (!WatermarkOn(section) || !(m->coverFlags & 1u)) return S_OK;
  return SelectOnOff(a, U32(section, kOnCovers) != 0);
}

HRESULT IQvDM2PT::WriteWatermarkPageSelection(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* section = Section(a.dm, PRIVATE_DATA_ID_WATERMARK);
  if (!section) return S_FALSE;
  static const WCHAR* const kChoices[] = {u"AllPages", u"FirstPageOnly", u"ExceptFirstPage", u"OnlyOnSpecifiedPages"};
  const DWORD choice = U32(section, kPageChoice);
  // Choices above 3 are caught before they index the four names. None is a standard name, while
  // the four choices are looked up in the private namespace.
  if (!WatermarkOn(section) || choice > 3) return SelectPsk(a, K(PTK_NONE));
  return SelectOwn(a, kChoices[choice]);
}

HRESULT IQvDM2PT::WriteWatermarkValue(const DM2PT_ARGS& a) {
  const BYTE* section = Section(a.dm, PRIVATE_DATA_ID_WATERMARK);
  if (!section) return S_FALSE;
  // Loading comes before the pointer is taken, because the load may replace the record.
  LoadSelectedWatermark(a.dm);
  const WATERMARK_RECORD* w = m_pSelectedWatermark.get();
  if (!WatermarkOn(section) || !w) return S_OK;
  switch (static_cast<WATERMARK_VALUE>(a.arg)) {
    case WV_COLOR: {
      char text[16];
      // A COLORREF keeps red in its low byte and the ticket wants alpha, red, green, blue, so the
      // bytes are reversed behind an opaque FF: 0x000080FF gives "#FFFF8000".
      std::snprintf(text, sizeof text, "#FF%02X%02X%02X", static_cast<unsigned>(w->crColor & 0xFF),
                    static_cast<unsigned>((w->crColor >> 8) & 0xFF), static_cast<unsigned>((w->crColor >> 16) & 0xFF));
      return WriteText(a, Widen(text));
    }
    case WV_FONT_SIZE:
      return WriteInteger(a, static_cast<LONG>(w->dwSize));
    case WV_TEXT: {
      std::u16string text;
      for (size_t i = 0; i < sizeof w->szText / sizeof(WCHAR) && w->szText[i]; ++i) text.push_back(w->szText[i]);
      return WriteText(a, text);
    }
    case WV_TRANSPARENCY:
      // The transparency is fixed; the record is not asked for it.
      return WriteInteger(a, 50);
    case WV_ANGLE:
      return WriteInteger(a, static_cast<LONG>(w->dwAngle));
    case WV_FONT_NAME: {
      char face[32] = {};
      // Copies 31 bytes into a zeroed array of 32, so a face name without a terminator still ends.
      std::memcpy(face, w->szFaceName, 31);
      WCHAR wide[PT_WIDE_BUFFER] = {};
      m_pSupport->ToWide(wide, face, true, -1);
      return WriteText(a, wide);
    }
    case WV_FONT_STYLE: {
      const LONG style = static_cast<LONG>(w->dwStyle);
      // The style adds 2 for italic and 4 for bold, hence 6 for both; other values are Regular.
      return WriteText(a, style == 2 ? u"Italic" : style == 4 ? u"Bold" : style == 6 ? u"BoldItalic" : u"Regular");
    }
    case WV_COUNT:
      return WriteInteger(a, static_cast<LONG>(w->dwCount));
    case WV_COUNT_SIZE:
      return WriteInteger(a, static_cast<LONG>(w->dwSpacing));
  }
  return S_OK;
}

HRESULT IQvDM2PT::WriteWatermarkPageRange(const DM2PT_ARGS& a) {
  const BYTE* section = Section(a.dm, PRIVATE_DATA_ID_WATERMARK);
  if (!section) return S_FALSE;
  // The page list has meaning for choice 3, OnlyOnSpecifiedPages, and is left out for the others.
  if (!WatermarkOn(section) || U32(section, kPageChoice) != 3) return S_OK;
  std::string list(reinterpret_cast<const char*>(section + kPageList), kPageListLength);
  // The string first takes the whole 80-byte field and is then cut at its first zero, so an
  // unterminated list stays within the field.
  list.resize(strnlen(list.data(), list.size()));
  return WriteText(a, Widen(list));
}

LONG IQvDM2PT::WatermarkOrigin(LONG printable, LONG positionPercent, LONG textExtent) {
  // The position is a percentage of the printable length, counted from its centre; 64-bit
  // arithmetic keeps the product from overflowing. With 200000, 10 percent and an extent of 1000,
  // the result is 100000 + 20000 - 13229.167, rounded to 106771.
  const long long moved = static_cast<long long>(printable) * positionPercent / 100;
  const float v = static_cast<float>(printable / 2 + moved) - static_cast<float>(textExtent) * 26.458334f / 2.0f;
  const float r = std::round(v);
  // Converting a float outside the range of LONG is undefined, so such a value gives 0.
  return (r > -2147483648.0f && r < 2147483647.0f) ? static_cast<LONG>(r) : 0;
}

HRESULT IQvDM2PT::WriteWatermarkOrigin(const DM2PT_ARGS& a) {
  const BYTE* section = Section(a.dm, PRIVATE_DATA_ID_WATERMARK);
  if (!section) return S_FALSE;
  LoadSelectedWatermark(a.dm);
  const WATERMARK_RECORD* w = m_pSelectedWatermark.get();
  if (!WatermarkOn(section) || !w) return S_OK;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  // The extents stored in the DEVMODE stand unless the text can be measured below; they also serve
  // when m_cachedExtentOnly is set or a GDI call fails.
  LONG textWidth = static_cast<LONG>(m->dword944), textHeight = static_cast<LONG>(m->dword948);
  HDC dc = m_cachedExtentOnly ? nullptr : CreateCompatibleDC(nullptr);
  if (dc) {
    const LOGFONTA lf = WatermarkLogFont(*w);
    HFONT font = CreateFontIndirectA(&lf);
    if (font) {
      HGDIOBJ old = SelectObject(dc, font);
      int length = 0;
      while (length < 40 && w->szText[length]) ++length;
      SIZE extent{};
      if (GetTextExtentPoint32W(dc, w->szText, length, &extent)) {
        textWidth = extent.cx;
        textHeight = extent.cy;
      }
      // The old font goes back first, because GDI does not delete a font that is still selected
      // into a device context.
      SelectObject(dc, old);
      DeleteObject(font);
    }
  }
  LONG width = 0, height = 0;
  const LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE);
  // Paper size 256 is the user-defined size; an index past the model's table is treated the same
  // way, so the table is not read out of range.
  if (a.dm->dmPaperSize == 256 || m->printSizeIndex >= n) {
    width = CustomMicronsTruncated(m->customWidth, m->customUnit) - 8400;
    height = CustomMicronsTruncated(m->customLength, m->customUnit) - 8400;
  } else if (const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(
                 m_pPrinterData->GetModelRecord(MDT_MEDIA_SIZE, m->printSizeIndex))) {
    // Sizes are in units of 100 microns, and the offset is taken off both sides: a size of 2100
    // with an offset of 42 gives 210000 - 8400 = 201600.
    width = r->PageSize[0] * 100 - r->PageOffsetPort[0] * 200;
    height = r->PageSize[1] * 100 - r->PageOffsetPort[1] * 200;
  }
  // The sizes above are for portrait, so landscape exchanges them before the origin is worked out.
  if (a.dm->dmOrientation == 2) std::swap(width, height);
  if (dc) DeleteDC(dc);
  const LONG value = a.arg == 0 ? WatermarkOrigin(width, w->nPosX, textWidth) : WatermarkOrigin(height, w->nPosY, textHeight);
  return WriteInteger(a, value);
}

HRESULT IQvDM2PT::WritePoster(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  const BYTE* poster = Section(a.dm, PRIVATE_DATA_ID_POSTER);
  DWORD sheets = 1;
  // Unless the poster is switched on and has a layout, the sheet count stays 1, and the option for
  // one sheet per page is looked up.
  if (poster && (m->flags & kPosterOn) && U32(poster, kLayout) != kNoPoster) sheets = U32(poster, kTileCount);
  return a.C->FindOptionByScoredValue(a.element, Psk(), K(PTK_SHEETSPERPAGE), static_cast<WORD>(sheets), a.out);
}

HRESULT IQvDM2PT::WritePosterPrintFormat(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* poster = Section(a.dm, PRIVATE_DATA_ID_POSTER);
  if (!poster) return S_FALSE;
  const WORD format = U16(poster, kPrintFormat);
  return SelectOwn(a, format == 1 ? u"ProofSheet" : format == 2 ? u"PosterAndProof" : u"PosterPages");
}

HRESULT IQvDM2PT::WritePosterFlag(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* poster = Section(a.dm, PRIVATE_DATA_ID_POSTER);
  if (!poster) return S_FALSE;
  // a.arg picks one of the three DWORD flags at 16, 20 and 24, so it must stay within 0 to 2; 3
  // would read the layout at 28.
  return SelectOnOff(a, U32(poster, kOverlapEdges + 4 * static_cast<size_t>(a.arg)) != 0);
}

HRESULT IQvDM2PT::WritePosterOverlapSize(const DM2PT_ARGS& a) {
  const BYTE* poster = Section(a.dm, PRIVATE_DATA_ID_POSTER);
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!poster || !m) return S_FALSE;
  // The width matters when the poster is on and the first flag, the one WritePosterFlag reads for
  // argument 0, is set.
  if (!(m->flags & kPosterOn) || U32(poster, kOverlapEdges) == 0) return S_OK;
  return WriteInteger(a, U32(poster, kOverlapWidth));
}
