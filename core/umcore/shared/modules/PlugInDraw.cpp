/*
 * Each text or bitmap request becomes one drawing record, handed to the job's render module or its
 * output module. For text, a CPlugInFont selected into a screen DC supplies the metrics and
 * advances that fill a font record and one baseline position per character. For a bitmap, the
 * pixels are copied into a 24-bit section, turned in quarter steps and put in a bitmap object,
 * which leaves only the scaling to the module. The records borrow objects and buffers owned by the
 * two drawing functions, so they hold only until those return.
 */
#include "PlugInDraw.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "PlugInFont.h"
#include "draw_records.h"
#include "platform/basics.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/locale.h"
#include "platform/text.h"

namespace {

constexpr DWORD kPlatformWin9x = 3;

// Objects made with "keep" false belong to the caller.
template <typename T>
struct ObjDeleter {
  void operator()(T* p) const { delete p; }
};
template <typename T>
using Owned = std::unique_ptr<T, ObjDeleter<T>>;

// (int)(v + 0.5): truncation toward zero after adding a half.
LONG Half(double v) { return static_cast<LONG>(v + 0.5); }

// True for a default language of 040d or one whose last two digits are 01, such as 0401. The
// digits are hexadecimal and lowered first, so 040D matches as well; a failed query counts as
// false.
bool IsRightToLeftUser() {
  char lang[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, lang, sizeof(lang)) <= 0) return false;
  std::string s(lang);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s == "040d") return true;
  return s.size() >= 4 && s[2] == '0' && s[3] == '1';
}

// The screen DC set up to map screen units onto a memory DC's; the map mode is put back at the end.
class ScreenDC {
 public:
  ScreenDC() : dc_(GetDC(nullptr)) {
    if (dc_ == nullptr) return;
    // The map mode comes before the extents, since GDI ignores extents in a fixed mode such as
    // MM_TEXT. With 96 dots per inch on both DCs, one logical unit is one pixel.
    previousMode_ = SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, GetDeviceCaps(dc_, LOGPIXELSX), GetDeviceCaps(dc_, LOGPIXELSY), nullptr);
    if (HDC mem = CreateCompatibleDC(dc_)) {
      SetViewportExtEx(dc_, GetDeviceCaps(mem, LOGPIXELSX), GetDeviceCaps(mem, LOGPIXELSY), nullptr);
      DeleteDC(mem);
    }
  }
  ~ScreenDC() {
    if (dc_ == nullptr) return;
    if (previousMode_ != 0) SetMapMode(dc_, previousMode_);
    ReleaseDC(nullptr, dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  int previousMode_ = 0;
};

// The advance of one character in the font now selected in dc, or 0 when GDI gives none. The
// outline calls get no buffer, so they only fill in the metrics.
LONG Advance(HDC dc, WCHAR ch, const std::string& ansiChar, bool win9x, BYTE charSet) {
  if (win9x && (charSet == 128 || charSet == 2 || charSet == 136 || charSet == 134 || charSet == 129)) {
    SIZE size{};
    return GetTextExtentPoint32W(dc, &ch, 1, &size) ? size.cx : 0;
  }
  // A quarter turn back: the font itself is made at 270 degrees.
  MAT2 turn{};
  turn.eM12.value = 1;
  turn.eM21.value = -1;
  GLYPHMETRICS gm{};
  DWORD r;
  if (win9x) {
    UINT code = 0;
    // A double-byte character goes in as one code, lead byte high: 0x81 0x40 becomes 0x8140.
    for (unsigned char c : ansiChar) code = (code << 8) | c;
    r = GetGlyphOutlineA(dc, code, GGO_BITMAP, &gm, 0, nullptr, &turn);
  } else {
    r = GetGlyphOutlineW(dc, ch, GGO_BITMAP, &gm, 0, nullptr, &turn);
  }
  if (r == 0xFFFFFFFFu) return 0;
  // The turn brings the advance onto the x axis where GDI folds the font's escapement into the
  // metrics; where it does not, the advance lies on y, so its length is taken.
  if (gm.gmCellIncY == 0) return gm.gmCellIncX;
  return static_cast<LONG>(std::lround(std::hypot(static_cast<double>(gm.gmCellIncX), static_cast<double>(gm.gmCellIncY))));
}

// Null when the job makes no region; both callers then send a record with a null clip.
Owned<CApiObjRegion> WholeRegion(CApiPrintJob* job, LONG right, LONG bottom) {
  Owned<CApiObjRegion> region(job->NewRegion(false));
  if (region) {
    RECT r{0, 0, right, bottom};
    region->SetRects(&r, 0, nullptr);
  }
  return region;
}

}  // namespace

// Rounds to the nearest quarter: 44 gives 0, 45 gives 1, 315 gives 4 % 4 = 0. A negative angle is
// counted by its size and then mirrored, so -90 goes from 1 to 3. Widening before the sign change
// keeps the smallest LONG from overflowing.
int PlugInQuarterTurns(LONG nAngle) {
  const long long a = nAngle < 0 ? -static_cast<long long>(nAngle) : nAngle;
  int q = static_cast<int>(((a + 45) / 90) % 4);
  if (nAngle < 0) q = (4 - q) % 4;
  return q;
}

bool PlugInDrawText(CApiPrintJob* pJob, bool bRaster, const PLUGIN_TEXT* pText) {
  if (pJob == nullptr || pText == nullptr) return false;
  CApiPrinterData* pd = pJob->GetPrinterData();
  if (pd == nullptr) return false;
  const DEVMODEW* dm = pd->GetDevModeW();
  const bool win9x = pd->GetPlatform() == kPlatformWin9x;

  Owned<CApiObjFont> font(pJob->NewFont(false));
  FONT_RECORD* rec = font ? font->GetFontRecord() : nullptr;
  if (rec == nullptr) return false;
  if (IsRightToLeftUser()) rec->dwFontId |= 0x88000000u;

  // Declared before plugInFont, so that on the way out the font leaves the DC before the DC is
  // released.
  ScreenDC screen;
  HDC dc = screen.get();
  auto plugInFont = std::make_unique<CPlugInFont>(dm, pText->pszFace, pText->dPointSize, pText->nStyle);
  plugInFont->Select(dc, win9x);
  // A fresh LOGFONT with the requested weight and DEFAULT_CHARSET, not the one Select settled on;
  // the charset in use is read from the metrics.
  LOGFONTA lf{};
  plugInFont->MakeLogFont(&lf);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);

  const double a = pText->nAngle * 3.14159265358979323846 / 180.0;
  const double sinA = std::sin(a);
  const double cosA = std::cos(a);
  // Print quality can be a negative DMRES_ code instead of dots per inch. That and a missing
  // DEVMODE count as 0, which leaves the point size at 0.
  const int dpi = dm != nullptr && dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 0;

  // lfHeight is negative for an em height, so its sign is turned: 12 points at 600 dpi give -100
  // there and 100 here.
  rec->lUnitsPerEm = -lf.lfHeight;
  rec->lHeight = tm.tmHeight;
  rec->lWidth = tm.tmAveCharWidth;
  rec->dwReserved = static_cast<DWORD>(tm.tmAscent);
  rec->ePointSize = dpi != 0 ? static_cast<FLOAT>(MulDiv(-lf.lfHeight, 72, dpi)) : 0.0f;
  rec->lEscapement = pText->nAngle * 10;
  rec->lOrientation = pText->nAngle * 10;
  rec->lWeight = lf.lfWeight;
  rec->bCharSet = tm.tmCharSet;
  // The charset chosen here also steers Advance, which measures 136, 134 and 129 by text extent on
  // Win9x.
  if (win9x && tm.tmCharSet == ANSI_CHARSET) {
    const BYTE acpSet = CodePageToCharset(GetACP());
    if (acpSet == 136 || acpSet == 134 || acpSet == 129) rec->bCharSet = acpSet;
  }
  rec->bPitchAndFamily = tm.tmPitchAndFamily;
  rec->dwDeviceFace = 0;
  // The first row, (cos, -sin), is the direction in which the positions advance below: at 90
  // degrees (0, -1), toward smaller y.
  rec->eM11 = static_cast<FLOAT>(cosA);
  rec->eM12 = static_cast<FLOAT>(-sinA);
  rec->eM21 = static_cast<FLOAT>(sinA);
  rec->eM22 = static_cast<FLOAT>(cosA);
  rec->flFlags |= FONT_RECORD_CELL_HEIGHT;
  if (lf.lfWeight > 400) rec->flFlags |= FONT_RECORD_SIM_BOLD;
  if ((tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0) rec->flFlags |= FONT_RECORD_TRUETYPE;
  if (lf.lfItalic != 0) rec->flFlags |= FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC;
  if (lf.lfUnderline != 0) rec->flFlags |= FONT_RECORD_UNDERLINE;
  if (lf.lfStrikeOut != 0) rec->flFlags |= FONT_RECORD_STRIKEOUT;

  // Names: the face (as it stands in the LOGFONT) widened with the ANSI code page.
  std::u16string faceName = qv::U16FromCodePage(CP_ACP, lf.lfFaceName);
  std::u16string styleName;
  if (!win9x) {
    // Bit 4 is bold and bit 2 italic, but the names need an exact match; any other value ends as
    // Regular.
    const LONG style = pText->nStyle;
    if (style == 4) styleName = u"Bold";
    if (style == 2) styleName = u"Italic";
    if (style == 6) styleName = u"Bold Italic";
    const UINT cp = SystemCodePage();
    if (cp == 932 || cp == 936 || cp == 950) {
      if ((style & 4) != 0) rec->flFlags |= FONT_RECORD_SIM_BOLD;
      if ((style & 2) != 0) rec->flFlags |= FONT_RECORD_SIM_ITALIC;
    }
  }
  if (!styleName.empty()) {
    if (!IsFarEastCodePage()) faceName += u" " + styleName;
  } else {
    styleName = u"Regular";
  }
  // The record points into these strings, so neither may change from here on. The font object is
  // declared earlier and outlives them, which is why the pointers are cleared before the return.
  rec->pszFaceName = reinterpret_cast<WCHAR*>(faceName.data());
  rec->pszFamilyName = rec->pszFaceName;
  rec->pszUniqueName = rec->pszFaceName;
  rec->pszStyleName = reinterpret_cast<WCHAR*>(styleName.data());

  // Positions: one per character, each moved along the baseline by the previous advance.
  const std::string ansi = pText->pszText != nullptr ? pText->pszText : "";
  std::u16string text = qv::U16FromCodePage(CP_ACP, ansi);
  const LONG n = static_cast<LONG>(text.size());
  std::vector<POINT> positions(text.size());
  if (n > 0) {
    // The first baseline lies below the requested y by the ascent less the internal leading: at
    // angle 0 with y 200, ascent 100 and leading 20, it is at 280.
    const double h = tm.tmAscent - tm.tmInternalLeading;
    positions[0].x = pText->x - Half(sinA * h);
    positions[0].y = pText->y + Half(cosA * h);
    for (LONG i = 1; i < n; ++i) {
      const WCHAR prev = static_cast<WCHAR>(text[i - 1]);
      const std::string prevAnsi = win9x ? qv::CodePageFromU16(CP_ACP, std::u16string(1, text[i - 1])) : std::string();
      // Each step starts from the rounded position before it. An advance of 50 takes x from 100 to
      // 150 at angle 0, and y from 280 to 230 at 90 degrees.
      const double w = Advance(dc, prev, prevAnsi, win9x, rec->bCharSet);
      positions[i].x = positions[i - 1].x + Half(cosA * w);
      positions[i].y = positions[i - 1].y - Half(sinA * w);
    }
  }

  Owned<CApiObjBrush> brush(pJob->NewBrush(false));
  if (brush) {
    brush->SetColorInPalette(false);
    brush->SetPatternBitmap(pJob->GetCurrentBitmap());
    if (LOGBRUSH* lb = brush->GetLogBrush()) {
      lb->lbStyle = BS_SOLID;
      lb->lbColor = pText->crColor;
    }
  }
  Owned<CApiObjRegion> region = WholeRegion(pJob, 65535, 65535);

  LONG cx = 0;
  LONG cy = 0;
  pd->GetPrintableAreaSize(&cx, &cy, 0);
  DRAW_TEXTOUT draw{};
  draw.pBitmap = pJob->GetCurrentBitmap();
  draw.pFont = font.get();
  draw.pClip = region.get();
  draw.pForeBrush = brush.get();
  draw.pOpaqueBrush = nullptr;
  draw.rcBounds = RECT{0, 0, cx, cy};
  draw.pText = reinterpret_cast<const WCHAR*>(text.c_str());
  draw.cChars = n;
  draw.pPositions = positions.data();
  draw.cPositions = n;
  draw.pAdvances = nullptr;
  draw.dwReserved = 0;
  draw.prcOpaque = nullptr;
  draw.uTextAlign = DRAW_TEXT_ALIGN_BASELINE;
  draw.uForeMix = 0xA803A9;
  draw.uBackMix = 0;
  if (bRaster) {
    if (CApiRender* render = pJob->GetRender()) render->RenderTextOut(&draw);
  } else if (CApiPDL* pdl = pJob->GetPDL()) {
    pdl->EmitTextOut(1, &draw);
  }

  plugInFont->Release();
  // The names point at buffers of this function.
  rec->pszFaceName = nullptr;
  rec->pszFamilyName = nullptr;
  rec->pszStyleName = nullptr;
  rec->pszUniqueName = nullptr;
  return true;
}

namespace {

// Rows of a 24-bit DIB are padded to 4 bytes: 5 pixels are 15 bytes and take 16.
std::size_t Stride24(LONG width) { return ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4; }

// The positive height makes the section bottom-up, so row 0 is the lowest; the turning loops count
// on it. The memory behind *bits belongs to the section and goes with it.
HBITMAP MakeSection24(HDC dc, LONG width, LONG height, BITMAPINFO* info, BYTE** bits) {
  std::memset(info, 0, sizeof(BITMAPINFOHEADER));
  info->bmiHeader.biSize = 40;
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 24;
  info->bmiHeader.biCompression = BI_RGB;
  info->bmiHeader.biXPelsPerMeter = 2834;
  info->bmiHeader.biYPelsPerMeter = 2834;
  void* p = nullptr;
  HBITMAP section = CreateDIBSection(dc, info, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<BYTE*>(p);
  // A section without pixel memory counts as a failure, so callers need to test the handle alone.
  if (section != nullptr && p == nullptr) {
    DeleteObject(section);
    return nullptr;
  }
  return section;
}

struct SectionDeleter {
  void operator()(HBITMAP h) const {
    if (h != nullptr) DeleteObject(h);
  }
};
using OwnedSection = std::unique_ptr<std::remove_pointer_t<HBITMAP>, SectionDeleter>;

void CopyPixel(BYTE* dst, const BYTE* src) {
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
}

}  // namespace

// False comes back also for a handle GetObjectA cannot read, an empty bitmap, or a section or
// bitmap object that cannot be made. Angles count in quarter turns only: 30 degrees draws
// unturned.
bool PlugInDrawBitmap(CApiPrintJob* pJob, CApiPlugInUtil_110* pUtil, bool bRaster, const PLUGIN_PLACEMENT* pPlacement) {
  if (pJob == nullptr || pPlacement == nullptr) return false;
  const int q = PlugInQuarterTurns(pPlacement->nAngle);

  BITMAP bm{};
  if (pPlacement->hBitmap == nullptr || GetObjectA(pPlacement->hBitmap, sizeof(bm), &bm) == 0) return false;
  const LONG W = bm.bmWidth;
  const LONG H = std::abs(bm.bmHeight);
  if (W <= 0 || H <= 0) return false;

  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[1];
  } srcInfo{}, dstInfo{};
  BYTE* srcBits = nullptr;
  OwnedSection source;
  {
    HDC screen = GetDC(nullptr);
    source.reset(MakeSection24(screen, W, H, reinterpret_cast<BITMAPINFO*>(&srcInfo), &srcBits));
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    if (source && from != nullptr && to != nullptr) {
      HGDIOBJ oldFrom = SelectObject(from, pPlacement->hBitmap);
      HGDIOBJ oldTo = SelectObject(to, source.get());
      // The blit converts a source of another depth to 24 bits, so the loops below deal with one
      // pixel format.
      BitBlt(to, 0, 0, W, H, from, 0, 0, SRCCOPY);
      // Both bitmaps leave their DCs here, because GDI does not delete a bitmap that is still
      // selected.
      SelectObject(from, oldFrom);
      SelectObject(to, oldTo);
    }
    if (from != nullptr) DeleteDC(from);
    if (to != nullptr) DeleteDC(to);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
  }
  if (!source) return false;

  OwnedSection turned;
  BYTE* dstBits = nullptr;
  const BITMAPINFOHEADER* used = &srcInfo.header;
  const BYTE* usedBits = srcBits;
  if (q != 0) {
    // An odd number of quarter turns swaps the sides: 4 x 3 becomes 3 x 4.
    const LONG dw = (q % 2) != 0 ? H : W;
    const LONG dh = (q % 2) != 0 ? W : H;
    HDC screen = GetDC(nullptr);
    turned.reset(MakeSection24(screen, dw, dh, reinterpret_cast<BITMAPINFO*>(&dstInfo), &dstBits));
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    if (!turned) return false;
    const std::size_t srcStride = Stride24(W);
    const std::size_t dstStride = Stride24(dw);
    // For a quarter turn i is the source column and j the row; for a half turn it is the other way
    // round. In a 4 x 3 source the bottom left pixel (0, 0) goes to row 0, column 2 for q = 1, the
    // bottom right, which is counter-clockwise. For q = 3 it goes to row 3, column 0, the top
    // left, which is clockwise. A half turn reverses both coordinates.
    for (LONG i = 0; i < (q == 2 ? H : W); ++i) {
      for (LONG j = 0; j < (q == 2 ? W : H); ++j) {
        if (q == 3) {
          CopyPixel(dstBits + (W - 1 - i) * dstStride + j * 3, srcBits + j * srcStride + i * 3);
        } else if (q == 1) {
          CopyPixel(dstBits + i * dstStride + (H - 1 - j) * 3, srcBits + j * srcStride + i * 3);
        } else {
          CopyPixel(dstBits + (H - 1 - i) * dstStride + (W - 1 - j) * 3, srcBits + i * srcStride + j * 3);
        }
      }
    }
    used = &dstInfo.header;
    usedBits = dstBits;
  }

  const LONG bw = used->biWidth;
  const LONG bh = used->biHeight;
  Owned<CApiObjBitmap> bitmap(pJob->NewBitmap(false));
  if (!bitmap) return false;
  if (BITMAPINFO* info = bitmap->GetBitmapInfo()) std::memcpy(&info->bmiHeader, used, sizeof(BITMAPINFOHEADER));
  bitmap->SetBits(usedBits, static_cast<DWORD>(Stride24(bw) * static_cast<std::size_t>(bh)), 0);
  // usedBits points into one of these sections and must not be read after this.
  turned.reset();
  source.reset();

  // Right and bottom of the clip, from the first two values of the printable area; without pUtil
  // or an area both stay 0.
  LONG e = 0;
  LONG f = 0;
  if (pUtil != nullptr) {
    if (PLUGIN_PAGE_AREA* area = pUtil->GetPrintableArea()) {
      e = area->s[0];
      f = area->s[1];
    }
  }
  Owned<CApiObjRegion> region = WholeRegion(pJob, e, f);

  DRAW_STRETCHBLT draw{};
  draw.pSource = bitmap.get();
  draw.pBitmap = pJob->GetCurrentBitmap();
  draw.pClip = region.get();
  draw.cxSrc = bw;
  draw.cySrc = bh;
  // The target box is passed on unswapped, so for a quarter turn cx and cy are the sides of the
  // turned picture.
  draw.xDst = pPlacement->x;
  draw.yDst = pPlacement->y;
  draw.cxDst = pPlacement->cx;
  draw.cyDst = pPlacement->cy;
  draw.iMode = 0;
  draw.dwRop = pPlacement->dwRop;
  draw.dwRopBack = pPlacement->dwRop;
  if (bRaster) {
    if (CApiRender* render = pJob->GetRender()) render->RenderStretchBlt(&draw, 0);
  } else if (CApiPDL* pdl = pJob->GetPDL()) {
    pdl->EmitStretchBlt(1, &draw);
  }
  return true;
}
