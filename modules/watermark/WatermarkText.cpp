// Placement and text output: the angle, the place of the text and of its copies, and one text
// call per copy with its own font object, brush and clip region.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "CWatermark.h"
#include "fm/CWatermarkFont.h"
#include "fm/DrawHelpers.h"
#include "main_private_data.h"
#include "platform/basics.h"
#include "platform/locale.h"
#include "printer_setup.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr COLORREF kLockedGray = 0x4D4D4D;
constexpr UINT kRopBlend = 0x00A803A9;
constexpr UINT kRopCopy = 0x00CC0020;  // SRCCOPY
// Both bits have to be set before a colour is locked: 0x80 in lockFlags selects the lock and 0x1
// in guiLock switches it on. TextColor tests them together.
constexpr DWORD kBlackAndWhiteLock = 0x80;   // lock selection (setup offset 16)
constexpr DWORD kBlackAndWhiteLocked = 0x1;  // lock word (setup offset 1920)
// Byte offsets of two WORDs in the record that GetSourceMediaSize returns. DrawCopies copies them
// out with memcpy, so the record needs no particular alignment.
constexpr size_t kMediaWidth = 24, kMediaHeight = 26;

template <typename T>
struct Release {
  void operator()(T* p) const { delete p; }
};
template <typename T>
using Owned = std::unique_ptr<T, Release<T>>;

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Trunc below drops the fraction
// towards zero, so -2.7 gives -2.
LONG Nearest(double x) { return static_cast<LONG>(x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5)); }
LONG Trunc(double x) { return static_cast<LONG>(std::trunc(x)); }

// The screen context mapped onto the feature set's memory context, for one measurement.
class Measuring {
 public:
  // Keeps the earlier mode for the destructor, which hands it back with the context. Fonts
  // selected into this context have to be released before the object goes out of scope.
  explicit Measuring(HDC memoryDc) { mode_ = qv::fm::BeginDisplayMapping(memoryDc, &dc_); }
  ~Measuring() { qv::fm::EndDisplayMapping(&dc_, mode_); }
  Measuring(const Measuring&) = delete;
  Measuring& operator=(const Measuring&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  int mode_ = 0;
};

// The locale call returns the language identifier as hexadecimal digits. "040d" is Hebrew, and a
// low byte of 01 is Arabic in any country, such as "0401" or "0801". If the call fails, the user
// counts as left-to-right.
bool IsRightToLeftUser() {
  char lang[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, lang, sizeof lang) <= 0) return false;
  std::string s(lang);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s == "040d" || (s.size() >= 4 && s[2] == '0' && s[3] == '1');
}

// Stops at capacity, so a 40-character field that is full and has no terminating zero gives 40 and
// is not read past its end.
size_t TextLength(const WCHAR* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

}  // namespace

// Returns a pointer to a member that the next call fills again; the job's own DEVMODE is not
// altered. Quality codes are zero or negative, such as DMRES_HIGH (-4), and would be useless as a
// divisor or a font resolution.
const DEVMODEW* CWatermark::FontDevMode() {
  if (m_pDevMode == nullptr) return nullptr;
  m_fontDevMode = *m_pDevMode;
  if (m_fontDevMode.dmPrintQuality <= 0) {
    // A quality code: the resolution it stands for.
    const LONG dpi = m_pMain != nullptr && m_pMain->xResolution > 0 ? static_cast<LONG>(m_pMain->xResolution)
                                                                      : m_pDevMode->dmYResolution;
    // dmPrintQuality is a signed 16-bit field: without the clamp a resolution of 40000 would turn
    // negative, with it the field holds 32767.
    m_fontDevMode.dmPrintQuality = static_cast<SHORT>(std::clamp<LONG>(dpi, 0, 0x7FFF));
  }
  return &m_fontDevMode;
}

// Without a printer setup the answer is false, and SendText then uses the page description path.
bool CWatermark::IsRasterMode() const {
  const PRINTER_SETUP_BLOCK* s = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterSetup() : nullptr;
  return s != nullptr && (s->pdlFlags & SETUP_PDL_GDI_MODE) != 0;
}

// Under the lock a coloured text such as RGB(255, 0, 0) becomes 0x4D4D4D, while black and other
// greys keep their value because their three channels are equal. The unlocked mark in the main
// section lifts the lock.
COLORREF CWatermark::TextColor() const {
  const COLORREF c = m_selected.crColor;
  const PRINTER_SETUP_BLOCK* s = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterSetup() : nullptr;
  // As every lock of the settings: chosen by the administrator and switched on in the lock word.
  const bool locked = s != nullptr && (s->lockFlags & kBlackAndWhiteLock) != 0 && (s->guiLock & kBlackAndWhiteLocked) != 0;
  const bool unlocked = m_pMain != nullptr && m_pMain->unlocked != 0;
  const bool gray = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
  return locked && !unlocked && !gray ? kLockedGray : c;
}

// Clears the results first, so a caller that gets no screen context works with zeros. The return
// value is the full cell height; the extent is reported separately.
LONG CWatermark::MeasureText(LONG* pInternalLeading, SIZE* pExtent) {
  if (pInternalLeading != nullptr) *pInternalLeading = 0;
  if (pExtent != nullptr) *pExtent = SIZE{0, 0};
  Measuring screen(m_hMemDC);
  if (screen.get() == nullptr) return 0;
  qv::fm::CWatermarkFont font(FontDevMode(), m_scale, &m_selected);
  // The metrics and the extent below describe whatever font is selected in the context, so this
  // has to come before them.
  font.CreateFont(screen.get());
  TEXTMETRICW tm{};
  GetTextMetricsW(screen.get(), &tm);
  SIZE extent{0, 0};
  const size_t n = TextLength(m_selected.szText, 40);
  GetTextExtentPointW(screen.get(), m_selected.szText, static_cast<int>(n), &extent);
  // Takes the internal leading off twice, so the box that DrawCopies centres is lower than the
  // font's cell: a height of 120 with a leading of 15 leaves 90.
  extent.cy -= 2 * tm.tmInternalLeading;
  font.ReleaseFont();
  if (pInternalLeading != nullptr) *pInternalLeading = tm.tmInternalLeading;
  if (pExtent != nullptr) *pExtent = extent;
  return tm.tmHeight;
}

// Works out the angle, the start point and the spacing once, then calls WMarkTextOut2 for each
// copy. The printable size and the final angle are passed to it through members, so they have to
// be set before the first copy is drawn.
int CWatermark::DrawCopies() {
  if (!m_hasSelected || m_pPrinterData == nullptr) return 1;
  LONG cx = 0, cy = 0;
  m_pPrinterData->GetPrintableAreaSize(&cx, &cy, 0);
  m_printableWidth = cx;
  m_printableHeight = cy;
  LONG leading = 0;
  SIZE box{0, 0};
  MeasureText(&leading, &box);
  const double w = box.cx, h = box.cy;
  const bool portrait = m_pDevMode != nullptr && m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;

  LONG a = static_cast<LONG>(m_selected.dwAngle);
  if (m_selected.bDiagonal != 0) {
    const BYTE* media = m_pPrinterData->GetSourceMediaSize();
    WORD pw = 0, ph = 0;
    if (media != nullptr) {
      std::memcpy(&pw, media + kMediaWidth, sizeof pw);
      std::memcpy(&ph, media + kMediaHeight, sizeof ph);
    }
    // Without a paper size there is no diagonal to follow.
    if (pw == 0 || ph == 0) return 1;
    // The slope follows the sheet's diagonal as it is read. For 210 by 297 paper, portrait gives
    // atan(297/210), rounded to 55 degrees, and landscape gives atan(210/297), rounded to 35.
    const double q = portrait ? static_cast<double>(ph) / pw : static_cast<double>(pw) / ph;
    a = Nearest(std::atan(q) * 360 / 2 / kPi);
  }
  const RECT& r = m_page;
  LONG W, H, baseX, baseY;
  const PAGE_TRANSFORM* t = m_pJob != nullptr ? m_pJob->GetPageTransform() : nullptr;
  const bool turned = t != nullptr && (t->fl & PAGE_TRANSFORM_TURN) != 0;
  // On a turned page the width and height change places, and the start corner moves to the one
  // where the turned page begins. The angle turns too: 55 in portrait becomes -35 and so 325, and
  // 35 in landscape becomes 125.
  if (turned) {
    std::swap(m_printableWidth, m_printableHeight);
    W = r.bottom - r.top;
    H = r.right - r.left;
    if (portrait) {
      a -= 90;
      if (a < 0) a += 360;
      baseX = r.right, baseY = r.top;
    } else {
      a += 90;
      if (a > 360) a -= 360;
      baseX = r.left, baseY = r.bottom;
    }
  } else {
    W = r.right - r.left;
    H = r.bottom - r.top;
    baseX = r.left, baseY = r.top;
  }
  // WMarkTextOut2 reads the angle from the selection, so the computed value has to be stored
  // before any copy is drawn.
  m_selected.dwAngle = static_cast<DWORD>(a);

  // The text's centre on the page, turned with the page onto the sheet; the step from the
  // centre to the start point is taken at the angle the text is drawn at on the sheet, so it is
  // added after the turn (turning it with the centre would turn it twice).
  LONG px = Nearest((m_selected.nPosX + 50.0) * W / 100);
  // Positions are percentages counted from the middle of the page: with H = 6000, nPosY 0 gives
  // 3000, and -50 gives 0, the top edge.
  LONG py = Nearest((m_selected.nPosY + 50.0) * H / 100);
  if (turned) {
    // In portrait a centre at (1000, 200) becomes (-200, 1000), that is 200 left of the right edge
    // and 1000 below the top. In landscape it becomes (200, -1000), counted from the left and
    // bottom edges.
    std::swap(px, py);
    if (portrait) {
      px = -px;
    } else {
      py = -py;
    }
  }
  const double rad = a * kPi / 180;
  // Moves from the centre of the text to the start of its baseline. At 0 degrees that is half the
  // width to the left and half the height down.
  px += Trunc(std::sin(rad) * h / 2 - std::cos(rad) * w / 2);
  py += Trunc(std::cos(rad) * h / 2 + std::sin(rad) * w / 2);
  const double yRes = m_pDevMode != nullptr ? m_pDevMode->dmYResolution : 0;
  // The spacing is in millimetres: 50 at 600 dpi gives 1181 device units. A scale of 0 leaves this
  // value as it is.
  LONG s = Trunc(static_cast<LONG>(m_selected.dwSpacing) * yRes / 25.4);
  if (m_scale != 0) s = Trunc(s * static_cast<double>(m_scale));

  LONG count;
  std::memcpy(&count, &m_selected.dwCount, sizeof count);
  // An odd count has a middle copy at p and the others a full step apart; an even count leaves p
  // empty and starts half a step to each side. Three copies lie at -s, 0 and s, four at -1.5s,
  // -0.5s, 0.5s and 1.5s, before truncation. A count of 0 draws nothing.
  const LONG k = count / 2, rest = count % 2;
  const POINT p{baseX + px, baseY + py};
  if (rest != 0) WMarkTextOut2(p.x, p.y);
  // Text that runs nearly level is repeated up and down the page, other text from side to side, so
  // the copies are not strung out along their own line.
  const bool stepY = qv::fm::IsNearHorizontalAngle(a);
  for (int sign : {-1, 1}) {
    double x = p.x, y = p.y;
    for (LONG i = 1; i <= k; ++i) {
      const double d = (i == 1 && rest == 0) ? s / 2.0 : s;
      double& c = stepY ? y : x;
      c = std::trunc(c + sign * d);
      WMarkTextOut2(static_cast<LONG>(x), static_cast<LONG>(y));
    }
  }
  return 1;
}

LONG CWatermark::GlyphAdvance(HDC hdc, WCHAR ch) {
  // The quarter turn that undoes the font's 2700 escapement.
  MAT2 m{};
  qv::fm::MakeRotationMatrix(&m, 90);
  GLYPHMETRICS gm{};
  // With no buffer the call still fills in the metrics and returns the size a bitmap would need.
  // On failure the advance is 0, and the next character lands on the same point.
  if (GetGlyphOutlineW(hdc, ch, GGO_BITMAP, &gm, 0, nullptr, &m) == GDI_ERROR) return 0;
  // The turned-back cell increment lies along x; taken as a length, it does not depend on
  // whether the font layer applies the escapement before the matrix.
  return static_cast<LONG>(std::lround(std::hypot(gm.gmCellIncX, gm.gmCellIncY)));
}

// Builds the font record, the character positions, the brush and the clip region for one copy and
// passes them on through SendText. The result is 1 even when nothing could be drawn.
int CWatermark::WMarkTextOut2(LONG x, LONG y) {
  if (m_pJob == nullptr || m_pPrinterData == nullptr) return 1;
  WCHAR text[40] = {};
  CopyText(text, m_selected.szText);
  Owned<CApiObjFont> font(m_pJob->NewFont(false));
  FONT_RECORD* rec = font ? font->GetFontRecord() : nullptr;
  if (rec == nullptr) return 1;
  if (IsRightToLeftUser()) rec->dwFontId |= 0x88000000u;

  Measuring screen(m_hMemDC);
  if (screen.get() == nullptr) return 1;
  const DEVMODEW* dm = FontDevMode();
  qv::fm::CWatermarkFont wmFont(dm, m_scale, &m_selected);
  wmFont.CreateFont(screen.get());
  LOGFONTA lf{};
  wmFont.BuildLogFont(&lf);
  // A font height of 0 means there is no usable font: the record is still filled, but no text is
  // sent.
  const bool send = lf.lfHeight != 0;
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.get(), &tm);

  const LONG a = static_cast<LONG>(m_selected.dwAngle);
  const double rad = a * kPi / 180;
  const double cosA = std::cos(rad), sinA = std::sin(rad);
  const int dpi = dm != nullptr ? dm->dmPrintQuality : 0;
  rec->dwDeviceFace = 0;
  rec->lUnitsPerEm = -lf.lfHeight;
  // lfHeight is negative when it gives the em height, hence the sign change: -600 at 600 dpi gives
  // 72 points. A resolution of 0 is kept away from MulDiv, whose -1 would become a huge unsigned
  // size.
  rec->ePointSize = dpi > 0 ? static_cast<FLOAT>(static_cast<UINT>(MulDiv(-lf.lfHeight, 72, dpi))) : 0.0f;
  rec->lWidth = tm.tmAveCharWidth;
  rec->flFlags |= FONT_RECORD_CELL_HEIGHT;
  rec->lHeight = tm.tmHeight;
  rec->dwReserved = static_cast<DWORD>(tm.tmAscent);
  // The record takes tenths of a degree, so 55 becomes 550.
  rec->lEscapement = a * 10;
  rec->lOrientation = a * 10;
  rec->lWeight = lf.lfWeight;
  if (lf.lfWeight > FW_NORMAL) rec->flFlags |= FONT_RECORD_SIM_BOLD;
  rec->bCharSet = tm.tmCharSet;
  rec->bPitchAndFamily = tm.tmPitchAndFamily;
  std::u16string face;
  for (size_t i = 0; i < sizeof m_selected.szFaceName && m_selected.szFaceName[i] != 0; ++i) {
    // The cast through BYTE stops sign extension: byte 0xE9 becomes 0x00E9 and not 0xFFE9.
    face.push_back(static_cast<char16_t>(static_cast<BYTE>(m_selected.szFaceName[i])));
  }
  // These point into local strings that are destroyed before the font object, which was declared
  // earlier. That is why the pointers are cleared before the return.
  rec->pszFaceName = reinterpret_cast<WCHAR*>(face.data());
  rec->pszFamilyName = rec->pszFaceName;
  rec->pszUniqueName = rec->pszFaceName;
  std::u16string style = u"Regular";
  // On a double-byte code page a style other than Regular is named only if the DEVMODE asks for
  // font substitution. Weight and italics reach the record through its other fields in any case.
  const bool styleNamed = (m_pDevMode != nullptr && m_pDevMode->dmTTOption == DMTT_SUBDEV) || !IsDbcsCodePage();
  if (m_pPrinterData->GetPlatform() != PLATFORM_WIN9X && styleNamed) {
    switch (m_selected.dwStyle) {
      case 4: style = u"Bold"; break;
      case 2: style = u"Italic"; break;
      case 6: style = u"Bold Italic"; break;
      default: break;
    }
  }
  rec->pszStyleName = reinterpret_cast<WCHAR*>(style.data());
  if ((tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0) rec->flFlags |= FONT_RECORD_TRUETYPE;
  if (lf.lfItalic != 0) rec->flFlags |= FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC;
  if (lf.lfUnderline != 0) rec->flFlags |= FONT_RECORD_UNDERLINE;
  if (lf.lfStrikeOut != 0) rec->flFlags |= FONT_RECORD_STRIKEOUT;
  rec->eM11 = static_cast<FLOAT>(cosA);
  rec->eM12 = static_cast<FLOAT>(-sinA);
  rec->eM21 = static_cast<FLOAT>(sinA);
  rec->eM22 = static_cast<FLOAT>(cosA);

  const size_t n = TextLength(text, 40);
  // One point for each character. The advance of the last character is not needed, as nothing
  // follows it.
  std::vector<POINT> positions(n);
  if (n > 0) {
    positions[0] = POINT{x, y};
    for (size_t i = 0; i + 1 < n; ++i) {
      // Advances depend on the face, height and style only: measured once per job.
      const auto key = std::make_tuple(std::string(lf.lfFaceName), lf.lfHeight, lf.lfWeight, lf.lfItalic, text[i]);
      auto found = m_advances.find(key);
      const LONG adv = found != m_advances.end() ? found->second
                                                  : (m_advances[key] = GlyphAdvance(screen.get(), text[i]));
      // Subtracts in y because y grows downwards while the angle turns anticlockwise. From (1000,
      // 3000) at 60 degrees, an advance of 100 leads to (1050, 2913).
      positions[i + 1] = POINT{Trunc(positions[i].x + cosA * adv), Trunc(positions[i].y - sinA * adv)};
    }
  }

  Owned<CApiObjBrush> brush(m_pJob->NewBrush(false));
  CApiObjBitmap* target = m_pJob->GetCurrentBitmap();
  if (brush) {
    brush->SetColorInPalette(false);
    brush->SetPatternBitmap(target);
    if (LOGBRUSH* lb = brush->GetLogBrush()) {
      lb->lbStyle = BS_SOLID;
      lb->lbColor = TextColor();
    }
  }
  Owned<CApiObjRegion> region(m_pJob->NewRegion(false));
  if (region) region->SetRects(&m_page, 0, nullptr);

  if (send && n > 0) {
    DRAW_TEXTOUT draw{};
    draw.pBitmap = target;
    // The draw structure borrows these pointers. The objects stay owned by this method and are
    // deleted when it returns, after SendText.
    draw.pFont = font.get();
    draw.pClip = region.get();
    draw.pForeBrush = brush.get();
    draw.pOpaqueBrush = nullptr;
    draw.rcBounds = RECT{0, 0, m_printableWidth, m_printableHeight};
    draw.pText = text;
    draw.cChars = static_cast<LONG>(n);
    draw.pPositions = positions.data();
    draw.cPositions = static_cast<LONG>(n);
    draw.pAdvances = nullptr;
    draw.dwReserved = 0;
    draw.prcOpaque = nullptr;
    draw.uTextAlign = DRAW_TEXT_ALIGN_BASELINE;
    // Layer 0 mixes the text with what is on the page; other layers copy it over the page.
    draw.uForeMix = m_selected.wLayer == 0 ? kRopBlend : kRopCopy;
    draw.uBackMix = 0;
    SendText(&draw);
  }

  // The font has to leave the context before the Measuring object gives that context back.
  wmFont.ReleaseFont();
  // The names point at this call's buffers.
  rec->pszFaceName = nullptr;
  rec->pszFamilyName = nullptr;
  rec->pszStyleName = nullptr;
  rec->pszUniqueName = nullptr;
  return 1;
}

// Relies on the caller having checked m_pJob. In raster mode a missing renderer means no output,
// with no fallback to the page description path; otherwise the feature set's own PDL object goes
// before the job's.
void CWatermark::SendText(DRAW_TEXTOUT* pText) {
  if (IsRasterMode()) {
    if (CApiRender* render = m_pJob->GetRender()) render->RenderTextOut(pText);
    return;
  }
  CApiPDL* pdl = m_pPdl != nullptr ? m_pPdl : m_pJob->GetPDL();
  if (pdl != nullptr) pdl->EmitTextOut(1, pText);
}
