/*
 * Measures and renders the glyphs of one attached font through the DC its owner lends. Attach sets
 * the font and must come first; after that nearly all GDI work begins with Dc(), which selects the
 * font and yields null when there is no usable handle, and the methods then return their failure
 * value. Glyph data takes one of three paths: GDI's outline call, raw TrueType tables, or a bitmap
 * drawn with text output, cropped and inverted. The font record's flags and the owner's platform
 * number choose between them, and between the W and A forms of the GDI calls.
 */
#include "fonts/FontManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fonts/FontDC.h"
#include "fonts/TrueTypeTables.h"
#include "platform/locale.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace {

// FIXED holds the fraction first and the whole part second, so {0, 1} is 1.0 and the matrix leaves
// glyphs unscaled and unrotated.
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The font's tables through GetFontData on the DC it is selected into.
class CDcTableSource final : public qv::fonts::CTableSource {
 public:
  explicit CDcTableSource(HDC dc) : dc_(dc) {}
  DWORD Read(DWORD tag, DWORD offset, void* buffer, DWORD cb) override {
    // A null buffer goes with a length of 0, which makes GDI answer the size of the data instead
    // of copying it.
    return ::GetFontData(dc_, tag, offset, buffer, buffer ? cb : 0);
  }

 private:
  HDC dc_;
};

}  // namespace

CFontManager::CFontManager(CFontDC* pOwner) : owner_(pOwner) {}
CFontManager::~CFontManager() = default;

// A device font leaves handle_ null, so Dc() refuses it and the methods that need a DC fail
// quietly, while the record stays readable through font_.
void CFontManager::Attach(CApiObjFont* pFont) {
  font_ = pFont;
  handle_ = nullptr;
  if (pFont && !(pFont->GetFontRecord()->flFlags & FONT_RECORD_DEVICE)) {
    handle_ = pFont->GetHandle();
  }
}

const FONT_RECORD* CFontManager::Record() const {
  return font_ ? font_->GetFontRecord() : nullptr;
}
bool CFontManager::IsTrueType() const {
  return Record() && (Record()->flFlags & FONT_RECORD_TRUETYPE);
}
bool CFontManager::IsGlyphIndexText() const {
  return Record() && (Record()->flFlags & FONT_RECORD_GLYPH_INDICES);
}

// Called anew by each method instead of keeping the HDC, because another user of the same owner
// may have selected a different font meanwhile. Selecting the font that is already current costs
// next to nothing.
HDC CFontManager::Dc() {
  if (!handle_ || !owner_) return nullptr;
  return owner_->SelectFont(handle_, false);
}

void CFontManager::Reset() {
  collected_.clear();
  seen_.reset();
}

// Compacts the caller's text in place, despite the const, to the characters not met since the last
// Reset, so the buffer must be writable. After a Reset "abca" becomes "abc", and a following "cad"
// becomes "d"; text with nothing new becomes empty. The write position never passes the read
// position, so no unread character is overwritten.
const WCHAR* CFontManager::CollectChars(const WCHAR* pText, CApiObjFont* /*pFont*/) {
  if (!pText) return pText;
  auto* text = const_cast<WCHAR*>(pText);
  size_t kept = 0;
  for (size_t i = 0; text[i]; ++i) {
    const WCHAR ch = text[i];
    if (seen_.test(ch)) continue;
    seen_.set(ch);
    collected_.push_back(ch);
    text[kept++] = ch;
  }
  text[kept] = 0;
  return pText;
}

// Answers a buffer size that suits the largest of the given characters, with 100 bytes to spare,
// or 0 when nothing could be measured. Characters GDI cannot measure are passed over and do not
// fail the call.
DWORD CFontManager::GetGlyphOutlines(const WCHAR* pChars, DWORD count, UINT format) {
  HDC dc = Dc();
  if (!dc || count == 0 || !pChars) return 0;
  DWORD result = 0;
  // These are cases that GetGlyphData draws through TextToBitmap, so GDI's outline size would not
  // fit them; the size is estimated from the widest character and the cell height instead.
  if (!IsTrueType() || (format == GGO_BITMAP && IsSimulatedBold())) {
    LONG w = 0;
    for (DWORD i = 0; i < count; ++i) {
      LONG width = 0;
      if (GetCharWidth(pChars[i], pChars[i], &width)) w = std::max(w, width);
    }
    LONG h = 0;
    if (TEXTMETRICW* tm = GetTextMetricW()) {
      h = tm->tmAscent + tm->tmDescent;
    } else if (TEXTMETRICA* tma = GetTextMetricA()) {
      h = tma->tmAscent + tma->tmDescent;
    }
    POINT v[2] = {{0, 0}, {w, h}};
    // Converting two points and taking their difference cancels the viewport origin, and the
    // absolute value allows for a flipped axis.
    LPtoDP(dc, v, 2);
    const int64_t dx = std::llabs(v[1].x - v[0].x), dy = std::llabs(v[1].y - v[0].y);
    // Rows are padded to 4 bytes and the total is doubled for margins. A cell of 20 by 30 pixels
    // gives 30 * 4 * 2 = 240 bytes; simulated bold makes it 720, and rotated simulated bold 2400,
    // before the 100 are added.
    int64_t size = dy * (((dx + 31) / 32) * 4) * 2;
    if (IsSimulatedBoldRotated()) {
      size *= 10;
    } else if (IsSimulatedBold()) {
      size *= 3;
    }
    // The limit leaves room for the 100 bytes added below, so the sum cannot wrap around a DWORD.
    result = size > 0xFFFFFF00 ? 0 : static_cast<DWORD>(size);
  } else {
    const UINT fmt = format | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
    for (DWORD i = 0; i < count; ++i) {
      GLYPHMETRICS gm{};
      const DWORD r = GetGlyphOutlineW(dc, pChars[i], fmt, &gm, 0, nullptr, &kIdentity);
      if (r != GDI_ERROR) result = std::max(result, r);
    }
  }
  if (result == 0 || result == GDI_ERROR) return 0;
  return result + 100;
}

// Like GetGlyphOutlines, but for a zero-terminated text and a caller's matrix, and without the
// spare bytes or the allowances for bold.
DWORD CFontManager::GetGlyphOutline(const WCHAR* pText, const MAT2* pMatrix, UINT format) {
  HDC dc = Dc();
  if (!dc || !pText) return 0;
  static const WCHAR kZero[2] = {0, 0};
  size_t n = 0;
  while (pText[n]) ++n;
  // Glyph index 0 looks like the terminator, so an empty glyph-index text is measured as the
  // single glyph 0.
  if (n == 0 && IsGlyphIndexText()) {
    pText = kZero;
    n = 1;
  }
  DWORD result = 0;
  if (IsTrueType()) {
    const UINT fmt = format | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
    for (size_t i = 0; i < n; ++i) {
      GLYPHMETRICS gm{};
      const DWORD r = GetGlyphOutlineW(dc, pText[i], fmt, &gm, 0, nullptr, pMatrix);
      if (r != GDI_ERROR) result = std::max(result, r);
    }
  } else {
    LONG w = 0;
    for (size_t i = 0; i < n; ++i) {
      LONG width = 0;
      if (GetCharWidth(pText[i], pText[i], &width)) w = std::max(w, width);
    }
    TEXTMETRICW* tm = GetTextMetricW();
    const LONG h = tm ? tm->tmAscent + tm->tmDescent : 0;
    POINT v[2] = {{0, 0}, {w, h}};
    LPtoDP(dc, v, 2);
    const int64_t dx = std::llabs(v[1].x - v[0].x), dy = std::llabs(v[1].y - v[0].y);
    const int64_t size = ((dx + 31) / 32 * 4) * dy;
    result = size > 0xFFFFFF00 ? 0 : static_cast<DWORD>(size);
  }
  return result == GDI_ERROR ? 0 : result;
}

// The list ends at the first 0, so glyph 0 cannot be measured this way; GetTrueTypeGlyphByIndex
// takes it directly.
DWORD CFontManager::GetGlyphDataSizeByIndex(const WCHAR* pGlyphs, CApiObjFont* /*pFont*/) {
  if (!IsTrueType() || !pGlyphs) return 0;
  DWORD largest = 0;
  for (size_t i = 0; pGlyphs[i]; ++i) {
    largest = std::max(largest, GetTrueTypeGlyphByIndex(pGlyphs[i], nullptr));
  }
  return largest;
}

DWORD CFontManager::GetGlyphDataSize(const WCHAR* pChars, DWORD count, bool bVertical) {
  if (!IsTrueType() || !pChars) return 0;
  DWORD largest = 0;
  for (DWORD i = 0; i < count; ++i) {
    largest = std::max(largest, GetTrueTypeGlyph(pChars[i], bVertical, nullptr));
  }
  return largest;
}

namespace {
// Brings the reported width into line with the byte count GDI returned. With a box of 33 by 10 the
// rows should take 8 bytes, 80 in all; if GDI returned 40, the rows hold 4 bytes and the width
// becomes 32. Only widths one above a multiple of 32 can be affected.
void CorrectBlackBox(DWORD r, GLYPHMETRICS* gm) {
  if (!gm || r == 0 || r == GDI_ERROR) return;
  const uint64_t wide = static_cast<uint64_t>((gm->gmBlackBoxX + 31) / 32 * 4) * gm->gmBlackBoxY;
  const uint64_t narrow = static_cast<uint64_t>((gm->gmBlackBoxX + 30) / 32 * 4) * gm->gmBlackBoxY;
  if (wide != r && narrow == r && gm->gmBlackBoxX > 0) gm->gmBlackBoxX -= 1;
}
}  // namespace

// Tries GDI's outline call first and falls back to drawing the character. The drawn path answers 0
// for a null buffer, so a caller cannot rely on a size query here and should take the size from
// GetGlyphOutlines.
DWORD CFontManager::GetGlyphData(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics,
                                 UINT format) {
  HDC dc = Dc();
  if (!dc) return 0;
  if (!IsTrueType() || IsSimulatedBold()) return TextToBitmap(ch, pBuffer, cb, pMetrics);
  GLYPHMETRICS local{};
  GLYPHMETRICS* gm = pMetrics ? pMetrics : &local;
  const UINT fmt = format | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
  DWORD r = GetGlyphOutlineW(dc, ch, fmt, gm, cb, pBuffer, &kIdentity);
  // On a system with code page 950, private-use characters are drawn as text even if the outline
  // call succeeded; symbol fonts are exempt because their characters commonly sit in that same
  // range.
  if (GetACP() == 950 && Record()->bCharSet != SYMBOL_CHARSET && ch >= 0xE000 && ch <= 0xF8FF) {
    r = GDI_ERROR;
  }
  if (r != 0 && r != GDI_ERROR) {
    CorrectBlackBox(r, gm);
    return r;
  }
  // An empty result is normal for a blank, so codes 32 and 3 hand back GDI's own answer, which may
  // be 0 or GDI_ERROR, instead of being drawn.
  if (ch != 32 && ch != 3) return TextToBitmap(ch, pBuffer, cb, pMetrics);
  return r;
}

// Unlike GetGlyphData, this passes GDI_ERROR on to the caller for a TrueType font instead of
// drawing the character. For other fonts the matrix and format have no effect.
DWORD CFontManager::GetGlyphDataXform(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics,
                                      const MAT2* pMatrix, UINT format) {
  HDC dc = Dc();
  if (!dc) return 0;
  if (!IsTrueType()) return TextToBitmap(ch, pBuffer, cb, pMetrics);
  GLYPHMETRICS local{};
  GLYPHMETRICS* gm = pMetrics ? pMetrics : &local;
  const UINT fmt = format | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
  const DWORD r = GetGlyphOutlineW(dc, ch, fmt, gm, cb, pBuffer, pMatrix ? pMatrix : &kIdentity);
  if (r == GDI_ERROR) return r;
  CorrectBlackBox(r, gm);
  return r;
}

// Works on paper bits of 1 and ink bits of 0, so it must run before RenderBitmap inverts the
// result. It cuts whole bytes, not single pixels, and moves the glyph origin by what was cut. With
// 8-byte rows and ink in bytes 2 to 6 of rows 3 to 10, the box becomes 40 by 8, x grows by 16 and
// y drops by 3.
DWORD CFontManager::CropGlyphBitmap(BYTE* pBits, DWORD bytesPerRow, DWORD rows,
                                    GLYPHMETRICS* pMetrics) {
  int64_t firstRow = -1, lastRow = -1, firstByte = -1, lastByte = -1;
  for (DWORD r = 0; r < rows; ++r) {
    const BYTE* row = pBits + static_cast<size_t>(r) * bytesPerRow;
    for (DWORD b = 0; b < bytesPerRow; ++b) {
      if (row[b] == 0xFF) continue;
      if (firstRow < 0) firstRow = r;
      lastRow = r;
      if (firstByte < 0 || b < firstByte) firstByte = b;
      if (lastByte < 0 || b > lastByte) lastByte = b;
    }
  }
  // A blank bitmap still yields one row of 4 paper bytes, so the caller gets a valid bitmap and
  // not a size of 0.
  if (firstRow < 0) {
    std::memset(pBits, 0xFF, std::min<DWORD>(4, bytesPerRow * rows));
    if (pMetrics) {
      pMetrics->gmBlackBoxX = 32;
      pMetrics->gmBlackBoxY = 1;
    }
    return 4;
  }
  // Rounds the ink's byte count up to a multiple of 4: 5 bytes of ink give rows of 8.
  const DWORD length = static_cast<DWORD>((lastByte - firstByte + 4) & ~3);
  const DWORD inkRows = static_cast<DWORD>(lastRow - firstRow + 1);
  std::vector<BYTE> out(static_cast<size_t>(length) * inkRows, 0xFF);
  for (DWORD r = 0; r < inkRows; ++r) {
    const BYTE* src = pBits + static_cast<size_t>(firstRow + r) * bytesPerRow + firstByte;
    // The rounded length may reach past the end of the source row; the copy stops there, and the
    // 0xFF fill supplies the rest as paper.
    const DWORD n = std::min<DWORD>(length, bytesPerRow - static_cast<DWORD>(firstByte));
    std::memcpy(out.data() + static_cast<size_t>(r) * length, src, n);
  }
  std::memcpy(pBits, out.data(), out.size());
  if (pMetrics) {
    pMetrics->gmBlackBoxX = static_cast<UINT>((lastByte - firstByte) * 8 + 8);
    pMetrics->gmBlackBoxY = inkRows;
    pMetrics->gmptGlyphOrigin.x += static_cast<LONG>(8 * firstByte);
    pMetrics->gmptGlyphOrigin.y -= static_cast<LONG>(firstRow);
  }
  return static_cast<DWORD>(out.size());
}

// Draws one character, or a whole run, in black on white into a 1-bit section, copies it to the
// caller's buffer, crops it there and inverts it. A return of 0 means failure. For a run the size
// comes from the text extent, so missing text metrics are tolerated; a single character needs
// them.
DWORD CFontManager::RenderBitmap(const WCHAR* text, UINT count, bool run, void* pBuffer, DWORD cb,
                                 GLYPHMETRICS* pMetrics) {
  HDC fontDc = Dc();
  if (!fontDc || !text || count == 0) return 0;
  // The W metrics where the platform has them, else the A ones (Windows 9x).
  TEXTMETRICW* tmW = GetTextMetricW();
  TEXTMETRICA* tmA = tmW ? nullptr : GetTextMetricA();
  if (!tmW && !tmA && !run) return 0;
  const FONT_RECORD* rec = Record();
  const bool platform3 = owner_->GetPlatform() == 3;
  LONG adv = 0, mw = 0, h = 0;
  const LONG asc = tmW ? tmW->tmAscent : tmA ? tmA->tmAscent : 0;
  if (run) {
    SIZE extent{};
    if (!GetTextExtentPointW(fontDc, text, static_cast<int>(count), &extent)) return 0;
    adv = extent.cx;
    mw = extent.cx;
    h = extent.cy;
  } else {
    GetCharWidth(text[0], text[0], &adv);
    mw = tmW ? tmW->tmMaxCharWidth : tmA->tmMaxCharWidth;
    h = tmW ? tmW->tmAscent + tmW->tmDescent : tmA->tmAscent + tmA->tmDescent;
  }
  // The margin on both sides catches strokes that overhang the cell. A width of 40 gives a margin
  // of 11 and a box 62 wide, and the origin moves left by the same 11.
  const LONG m = mw / 4 + 1;
  int64_t boxW = mw + 2 * m, boxH = h;
  POINT at{m, 0};
  POINT origin{-m, asc};
  // A rotated cell is centred in a square wide enough for its diagonal. Orientation is in tenths
  // of a degree, and 900 is added because theta is the direction from baseline to cell top. A cell
  // of 30 by 40 has a half diagonal of 25, so the radius is 25 * 1.2 + 10 = 40 and the square 81
  // pixels wide.
  if (rec->lOrientation != 0 && h != 0) {
    const double theta = (rec->lOrientation + 900) * M_PI / 1800;
    const double phi = std::atan(static_cast<double>(mw) / h);
    const double psi = phi + theta;
    const double radius = (std::sqrt(static_cast<double>(mw) * mw + static_cast<double>(h) * h) / 2) *
                              (run ? 1.05 : 1.2) + 10;
    boxW = boxH = static_cast<int64_t>(2 * radius + 1);
    // psi points from the centre to the cell's top left corner, where TA_TOP | TA_LEFT anchors the
    // text. The sine is subtracted because device y grows downwards.
    at = {static_cast<LONG>(radius * (std::cos(psi) + 1)),
          static_cast<LONG>(radius * (1 - std::sin(psi)))};
    // The origin is the box's top left corner seen from the baseline point, with y upwards as in
    // GLYPHMETRICS; the baseline lies one ascent away from the anchor.
    origin = {static_cast<LONG>(asc * std::cos(theta) - at.x),
              static_cast<LONG>(at.y + asc * std::sin(theta))};
  }
  // With both sides at most 32768 the bitmap takes at most 4096 * 32768 bytes, so the size fits a
  // DWORD.
  if (boxW <= 0 || boxH <= 0 || boxW > 0x8000 || boxH > 0x8000) return 0;
  int64_t stride = ((boxW + 31) / 32) * 4;
  // For a run this is the size before cropping, which the final result never exceeds.
  if (!pBuffer) return run ? static_cast<DWORD>(stride * boxH) : 0;
  if (stride * boxH > cb) {
    // Narrowed by whole 4-byte columns to fit the caller's buffer.
    stride = (cb / boxH) & ~3LL;
    boxW = 8 * stride;
    if (stride == 0) return 0;
  }
  if (pMetrics) {
    pMetrics->gmBlackBoxX = static_cast<UINT>(boxW);
    pMetrics->gmBlackBoxY = static_cast<UINT>(boxH);
    pMetrics->gmptGlyphOrigin = origin;
    // Escapement is the angle of the baseline in tenths of a degree, so the advance is split into
    // x and y: 100 units at 900 become 0 and 100.
    if (rec->lEscapement != 0) {
      const double eps = rec->lEscapement * M_PI / 1800;
      pMetrics->gmCellIncX = static_cast<short>(adv * std::cos(eps));
      pMetrics->gmCellIncY = static_cast<short>(adv * std::sin(eps));
    } else {
      pMetrics->gmCellIncX = static_cast<short>(adv);
      pMetrics->gmCellIncY = 0;
    }
  }
  const size_t bytes = static_cast<size_t>(stride * boxH);
  std::memset(pBuffer, 0xFF, bytes);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{};
  // The negative height makes row 0 the top one, as cropping expects, and the width of stride * 8
  // makes the section's rows as long as the buffer's, so one memcpy can move them all.
  info.header = {40, static_cast<LONG>(stride * 8), -static_cast<LONG>(boxH), 1, 1, BI_RGB, 0, 0, 0, 2, 0};
  info.colors[0] = {0, 0, 0, 0};
  info.colors[1] = {255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(fontDc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return 0;
  }
  std::memset(bits, 0xFF, bytes);
  // Windows 9x draws an underline into the cell: an underlined font is replaced by a copy
  // without underline and strikeout for the glyph.
  HFONT substitute = nullptr;
  if (!run && platform3 && (rec->flFlags & FONT_RECORD_UNDERLINE)) {
    char face[LF_FACESIZE] = {};
    for (int i = 0; rec->pszFaceName && i < LF_FACESIZE - 1 && rec->pszFaceName[i]; ++i) {
      face[i] = static_cast<char>(rec->pszFaceName[i] & 0xFF);
    }
    // CreateFont reads a positive height as cell height and a negative one as character height,
    // hence the sign chosen by the flag.
    const int height = (rec->flFlags & FONT_RECORD_CELL_HEIGHT) ? rec->lHeight : -rec->lHeight;
    substitute = CreateFontA(height, rec->lWidth, rec->lEscapement, rec->lOrientation, rec->lWeight,
                             (rec->flFlags & FONT_RECORD_ITALIC) ? 1 : 0, 0, 0, rec->bCharSet, OUT_TT_PRECIS,
                             CLIP_EMBEDDED, PROOF_QUALITY, rec->bPitchAndFamily, face);
  }
  HDC dc = CreateCompatibleDC(fontDc);
  HGDIOBJ oldBitmap = SelectObject(dc, section);
  HGDIOBJ oldFont = SelectObject(dc, substitute ? substitute : handle_);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextAlign(dc, TA_TOP | TA_LEFT);
  if (run) {
    ExtTextOutW(dc, at.x, at.y, ETO_RTLREADING, nullptr, text, count, nullptr);
  } else {
    const UINT options = IsGlyphIndexText() ? ETO_GLYPH_INDEX : 0;
    // On platform 3 the A form serves all fonts while the minor version is below 2. After that it
    // serves glyph indices unless the charset is Shift-JIS, and characters only when the charset
    // is symbol.
    const bool ansi = platform3 && (MinorVersion() < 2 ||
                                    (IsGlyphIndexText() ? rec->bCharSet != SHIFTJIS_CHARSET
                                                        : rec->bCharSet == SYMBOL_CHARSET));
    auto draw = [&](int x, int y) {
      if (ansi) {
        DrawBoldTextA(dc, x, y, options, nullptr, text, 1, nullptr);
      } else {
        DrawBoldTextW(dc, x, y, options, nullptr, text, 1, nullptr);
      }
    };
    draw(at.x, at.y);
    // Above 1000 dpi a one-pixel stroke is too thin: the glyph is thickened by a pixel down
    // and right (simulated bold thickens it already).
    if (owner_->GetYResolution() > 1000 && !IsSimulatedBold()) {
      // With an opaque background the shifted copies would paint white over strokes already drawn.
      SetBkMode(dc, TRANSPARENT);
      draw(at.x, at.y + 1);
      draw(at.x + 1, at.y);
      draw(at.x + 1, at.y + 1);
    }
  }
  // GDI may batch drawing calls, so they must be completed before the section's memory is read
  // directly.
  GdiFlush();
  // The substitute has to leave the DC before it is deleted, and likewise the section below; bits
  // is valid only while the section exists, so the copy comes first.
  SelectObject(dc, oldFont);
  if (substitute) DeleteObject(substitute);
  std::memcpy(pBuffer, bits, bytes);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(section);
  const DWORD size = CropGlyphBitmap(static_cast<BYTE*>(pBuffer), static_cast<DWORD>(stride),
                                     static_cast<DWORD>(boxH), pMetrics);
  auto* words = static_cast<BYTE*>(pBuffer);
  // Turns ink into 1 bits, the form in which GetGlyphOutline delivers GGO_BITMAP, so callers see
  // one convention on both paths.
  for (DWORD i = 0; i < size; ++i) words[i] = static_cast<BYTE>(~words[i]);
  return size;
}

DWORD CFontManager::TextToBitmap(WCHAR ch, void* pBuffer, DWORD cb, GLYPHMETRICS* pMetrics) {
  return RenderBitmap(&ch, 1, false, pBuffer, cb, pMetrics);
}

DWORD CFontManager::TextRunToBitmap(const WCHAR* pText, DWORD count, void* pBuffer, DWORD cb,
                                    GLYPHMETRICS* pMetrics) {
  return RenderBitmap(pText, count, true, pBuffer, cb, pMetrics);
}

// Emboldens by drawing the text again at small offsets around the first position. The return value
// is that of the first draw only, and the background mode stays TRANSPARENT after the extra
// passes.
BOOL CFontManager::DrawBoldTextW(HDC hdc, int x, int y, UINT options, const RECT* pRect,
                                 const WCHAR* pText, UINT count, const INT* pSpacing) {
  if (!IsSimulatedBold()) return ExtTextOutW(hdc, x, y, options, pRect, pText, count, pSpacing);
  const LONG h = Record()->lHeight;
  BOOL ok = ExtTextOutW(hdc, x, y, options, pRect, pText, count, pSpacing);
  // An opaque rectangle on a later pass would wipe out the earlier ones.
  options &= ~ETO_OPAQUE;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  // One draw is enough for Shift-JIS fonts on platform 3, and on other platforms from version 5.1
  // on, which is 5 * 256 + 1 = 0x501.
  if (owner_ && owner_->GetPlatform() == 3) {
    if (Record()->bCharSet == SHIFTJIS_CHARSET) return ok;
  } else if (version.dwMajorVersion * 256 + version.dwMinorVersion >= 0x501) {
    return ok;
  }
  SetBkMode(hdc, TRANSPARENT);
  auto draw = [&](int px, int py) { ExtTextOutW(hdc, px, py, options, pRect, pText, count, pSpacing); };
  draw(x + 1, y);
  // The stroke radius grows with the font height: 300 gives 2, and 1000 gives 1000 / 224 + 1 = 5.
  // The one-pixel passes beside this line are made at every size, so larger offsets do not leave a
  // gap next to the stem.
  const int r = h < 112 ? 1 : h < 336 ? 2 : h < 672 ? 3 : static_cast<int>(h / 224 + 1);
  draw(x - 1, y);
  if (r >= 2) {
    draw(x + r, y);
    draw(x - r, y);
    if (h >= 168) {
      draw(x, y + r);
      draw(x, y - r);
    }
  }
  if (r >= 4) {
    // 0.707 is the cosine of 45 degrees, which puts the diagonal copies on the same circle: a
    // radius of 5 gives offsets of 4.
    const int b = static_cast<int>(0.707 * r + 0.5);
    draw(x + b, y + b), draw(x + b, y - b), draw(x - b, y + b), draw(x - b, y - b);
  }
  if (r >= 7) {
    // Fills in the directions 22.5 degrees off the axes; a radius of 7 gives offsets of 6 and 3.
    const int b = static_cast<int>(0.923 * r + 0.5), d = static_cast<int>(0.382 * r + 0.5);
    draw(x + b, y + d), draw(x + d, y + b), draw(x + b, y - d), draw(x + d, y - b);
    draw(x - b, y + d), draw(x - d, y + b), draw(x - b, y - d), draw(x - d, y - b);
  }
  if (r > 20) {
    // The larger the radius, the finer the angle. A radius of 21 gives steps of 8 degrees, 12
    // angles with four mirrored draws for each. Beyond 180 the division yields 0, and without the
    // correction to 1 the loop would not end.
    int step = 180 / r;
    if (step == 0) step = 1;
    if (step > 45) step = 45;
    for (int a = 0; a < 90; a += step) {
      const double c = r * std::cos(a * M_PI / 180), s = r * std::sin(a * M_PI / 180);
      draw(static_cast<int>(x + c), static_cast<int>(y + s));
      draw(static_cast<int>(x + c), static_cast<int>(y - s));
      draw(static_cast<int>(x - c), static_cast<int>(y + s));
      draw(static_cast<int>(x - c), static_cast<int>(y - s));
    }
  }
  return ok;
}

DWORD CFontManager::MinorVersion() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  return version.dwMinorVersion;
}

// Writes one or two bytes, lead byte first, and returns how many. A character the code page cannot
// convert falls back to its low byte, so at least one byte is always written.
int CFontManager::AnsiCode(WCHAR ch, char out[2]) {
  const UINT cp = GetCodePage();
  if (cp == 42) {
    out[0] = static_cast<char>(ch & 0xFF);
    return 1;
  }
  const BYTE high = static_cast<BYTE>(ch >> 8);
  // Characters U+1A00 to U+1CFF stand for Shift-JIS codes here; U+1A05 becomes 0xEC45, written as
  // EC and then 45.
  if (MinorVersion() < 2 && cp == 932 && high >= 26 && high <= 28) {
    const WORD code = MapSpecialCharCode(high, static_cast<BYTE>(ch));
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
  }
  char bytes[2] = {};
  const int n = WideCharToMultiByte(cp, 0, &ch, 1, bytes, 2, nullptr, nullptr);
  if (n == 1 || n == 2) {
    out[0] = bytes[0];
    out[1] = bytes[1];
    return n;
  }
  out[0] = static_cast<char>(ch & 0xFF);
  return 1;
}

BOOL CFontManager::DrawBoldTextA(HDC hdc, int x, int y, UINT options, const RECT* pRect, const WCHAR* pText,
                                 UINT count, const INT* pSpacing) {
  // The A form takes bytes: glyph indices as they lie in memory (two bytes each, low first);
  // characters as their code-page codes on the first Windows 9x (minor version below 2) and
  // as their low bytes after it.
  std::vector<char> bytes;
  UINT n = count;
  if (IsGlyphIndexText()) {
    bytes.resize(static_cast<size_t>(count) * 2);
    std::memcpy(bytes.data(), pText, bytes.size());
  } else if (MinorVersion() < 2) {
    for (UINT i = 0; i < count; ++i) {
      char code[2] = {};
      const int k = AnsiCode(pText[i], code);
      bytes.insert(bytes.end(), code, code + k);
    }
    // A double-byte character adds two bytes, so this branch passes the byte count; for glyph
    // indices n stays the number of glyphs.
    n = static_cast<UINT>(bytes.size());
  } else {
    for (UINT i = 0; i < count; ++i) bytes.push_back(static_cast<char>(pText[i] & 0xFF));
  }
  auto draw = [&](int px, int py, UINT opts) { return ExtTextOutA(hdc, px, py, opts, pRect, bytes.data(), n, pSpacing); };
  if (!IsSimulatedBold()) return draw(x, y, options);
  const LONG h = Record()->lHeight;
  const BOOL ok = draw(x, y, options);
  options &= ~ETO_OPAQUE;
  // This form has no version test: apart from Shift-JIS on platform 3, simulated bold gets the
  // extra passes.
  if (owner_ && owner_->GetPlatform() == 3 && Record()->bCharSet == SHIFTJIS_CHARSET) return ok;
  SetBkMode(hdc, TRANSPARENT);
  draw(x + 1, y, options);
  const int r = h < 112 ? 1 : h < 336 ? 2 : h < 672 ? 3 : static_cast<int>(h / 224 + 1);
  draw(x - 1, y, options);
  if (r >= 2) {
    draw(x + r, y, options);
    draw(x - r, y, options);
    if (h >= 144) {
      draw(x, y + r, options);
      draw(x, y - r, options);
    }
  }
  if (r >= 4) {
    const int b = static_cast<int>(0.707 * r + 0.5);
    draw(x + b, y + b, options), draw(x + b, y - b, options), draw(x - b, y + b, options), draw(x - b, y - b, options);
  }
  if (r >= 7) {
    const int b = static_cast<int>(0.923 * r + 0.5), d = static_cast<int>(0.382 * r + 0.5);
    draw(x + b, y + d, options), draw(x + d, y + b, options), draw(x + b, y - d, options), draw(x + d, y - b, options);
    draw(x - b, y + d, options), draw(x - d, y + b, options), draw(x - b, y - d, options), draw(x - d, y - b, options);
  }
  if (r > 20) {
    int step = 180 / r;
    if (step == 0) step = 1;
    if (step > 45) step = 45;
    for (int a = 0; a < 90; a += step) {
      const double c = r * std::cos(a * M_PI / 180), s = r * std::sin(a * M_PI / 180);
      draw(static_cast<int>(x + c), static_cast<int>(y + s), options);
      draw(static_cast<int>(x + c), static_cast<int>(y - s), options);
      draw(static_cast<int>(x - c), static_cast<int>(y + s), options);
      draw(static_cast<int>(x - c), static_cast<int>(y - s), options);
    }
  }
  return ok;
}

// The vertical form is looked up by glyph index, so the character must be mapped first.
// GetGlyphDataSize passes a null buffer and takes the answer as a size.
DWORD CFontManager::GetTrueTypeGlyph(WCHAR ch, bool bVertical, void* pBuffer) {
  HDC dc = Dc();
  if (!dc || !IsTrueType()) return 0;
  WORD g = GetGlyphIndex(ch);
  if (bVertical) g = GetVerticalGlyph(g);
  if (owner_->GetPlatform() == 3 && IsGlyphIndexText() && g == 1) g = 0;
  CDcTableSource source(dc);
  return qv::fonts::CTrueTypeTables(source).ReadGlyph(g, pBuffer);
}

DWORD CFontManager::GetTrueTypeGlyphByIndex(WORD glyph, void* pBuffer) {
  HDC dc = Dc();
  if (!dc || !IsTrueType()) return 0;
  CDcTableSource source(dc);
  return qv::fonts::CTrueTypeTables(source).ReadGlyph(glyph, pBuffer);
}

WORD CFontManager::GetGlyphIndex(WCHAR ch) {
  if (IsGlyphIndexText()) return ch;
  HDC dc = Dc();
  if (!dc) return 0;
  WORD index = 0;
  if (GetGlyphIndicesW(dc, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) return 0;
  // A missing character is marked 0xFFFF and becomes 0, the TrueType glyph for missing characters.
  // A failed call also answers 0, so the two cannot be told apart.
  return index == 0xFFFF ? 0 : index;
}

WORD CFontManager::GetVerticalGlyph(WORD glyph) {
  HDC dc = Dc();
  if (!dc || !IsTrueType()) return glyph;
  CDcTableSource source(dc);
  return qv::fonts::CTrueTypeTables(source).VerticalGlyph(glyph);
}

DWORD CFontManager::GetFontData(DWORD table, DWORD offset, void* pBuffer, DWORD cb) {
  HDC dc = Dc();
  if (!dc || !IsTrueType()) return 0;
  const DWORD r = ::GetFontData(dc, table, offset, pBuffer, cb);
  return r == GDI_ERROR ? 0 : r;
}

// Fills the cache on first success and keeps ownership, so callers must not free the result.
// Platform 3 gets null here and has to use GetTextMetricA, which in turn answers only there. A
// failure is not cached and is tried again.
TEXTMETRICW* CFontManager::GetTextMetricW() {
  if (metricsW_) return metricsW_.get();
  if (!owner_ || owner_->GetPlatform() == 3) return nullptr;
  HDC dc = Dc();
  if (!dc) return nullptr;
  auto tm = std::make_unique<TEXTMETRICW>();
  if (!GetTextMetricsW(dc, tm.get())) return nullptr;
  metricsW_ = std::move(tm);
  return metricsW_.get();
}

TEXTMETRICA* CFontManager::GetTextMetricA() {
  if (metricsA_) return metricsA_.get();
  if (!owner_ || owner_->GetPlatform() != 3) return nullptr;
  HDC dc = Dc();
  if (!dc) return nullptr;
  auto tm = std::make_unique<TEXTMETRICA>();
  if (!GetTextMetricsA(dc, tm.get())) return nullptr;
  metricsA_ = std::move(tm);
  return metricsA_.get();
}

UINT CFontManager::GetTextAlign() {
  HDC dc = Dc();
  return dc ? ::GetTextAlign(dc) : 0;
}

bool CFontManager::GetCharABCWidths(UINT first, UINT last, ABC* pWidths) {
  HDC dc = Dc();
  if (!dc || !pWidths || last < first) return false;
  if (IsTrueType()) {
    return owner_->GetPlatform() == 3 ? GetCharABCWidthsA(dc, first, last, pWidths) != 0
                                      : GetCharABCWidthsW(dc, first, last, pWidths) != 0;
  }
  // A font without ABC widths reports its whole advance as the B part, so a width of 12 becomes
  // {0, 12, 0}. The array must hold last - first + 1 entries.
  for (UINT c = first; c <= last; ++c) {
    LONG w = 0;
    if (!GetCharWidth(c, c, &w)) return false;
    pWidths[c - first] = {0, static_cast<UINT>(w), 0};
  }
  return true;
}

bool CFontManager::GetCharWidth(UINT first, UINT last, LONG* pWidths) {
  HDC dc = Dc();
  if (!dc || !pWidths || last < first) return false;
  if (owner_->GetPlatform() == 3) {
    if (IsGlyphIndexText()) {
      GLYPHMETRICS gm{};
      if (GetGlyphOutlineW(dc, first, GGO_GLYPH_INDEX, &gm, 0, nullptr, nullptr) != GDI_ERROR) {
        pWidths[0] = static_cast<LONG>(gm.gmBlackBoxX);
        return true;
      }
    }
    return GetCharWidthW(dc, first, last, reinterpret_cast<INT*>(pWidths)) != 0;
  }
  if (IsGlyphIndexText()) {
    // GetCharWidthI takes a count, not a last index: glyphs 5 to 7 are asked for as 3.
    return GetCharWidthI(dc, first, last - first + 1, nullptr, reinterpret_cast<INT*>(pWidths)) != 0;
  }
  return GetCharWidth32W(dc, first, last, reinterpret_cast<INT*>(pWidths)) != 0;
}

bool CFontManager::GetCharWidthFloat(UINT first, UINT last, FLOAT* pWidths) {
  HDC dc = Dc();
  return dc && GetCharWidthFloatW(dc, first, last, pWidths) != 0;
}

DWORD CFontManager::GetKerningPairs(DWORD count, KERNINGPAIR* pPairs) {
  HDC dc = Dc();
  return dc ? GetKerningPairsW(dc, count, pPairs) : 0;
}

UINT CFontManager::GetOutlineTextMetricsW(UINT cb, void* pBuffer) {
  HDC dc = Dc();
  if (!dc || !IsTrueType()) return 0;
  return ::GetOutlineTextMetricsW(dc, cb, static_cast<OUTLINETEXTMETRICW*>(pBuffer));
}

UINT CFontManager::GetOutlineTextMetricsA(UINT cb, void* pBuffer) {
  HDC dc = Dc();
  if (!dc || !IsTrueType()) return 0;
  return ::GetOutlineTextMetricsA(dc, cb, static_cast<OUTLINETEXTMETRICA*>(pBuffer));
}

DWORD CFontManager::GetFontLanguageInfo() {
  HDC dc = Dc();
  // 0 is a valid answer for a plain font, so a missing DC is reported as GCP_ERROR.
  return dc ? ::GetFontLanguageInfo(dc) : GCP_ERROR;
}

int CFontManager::GetTextFaceW(int cch, WCHAR* pBuffer) {
  // Emptied first, so the caller finds a terminated string even when no DC is available.
  if (pBuffer && cch > 0) pBuffer[0] = 0;
  HDC dc = Dc();
  return dc ? ::GetTextFaceW(dc, cch, pBuffer) : 0;
}

int CFontManager::GetTextFaceA(int cch, char* pBuffer) {
  if (pBuffer && cch > 0) pBuffer[0] = 0;
  HDC dc = Dc();
  return dc ? ::GetTextFaceA(dc, cch, pBuffer) : 0;
}

WORD CFontManager::GetOs2CodePage() {
  if (!IsTrueType()) return 0;
  HDC dc = Dc();
  if (!dc) return 0;
  CDcTableSource source(dc);
  return qv::fonts::CTrueTypeTables(source).Os2CodePage();
}

// Uses the charset in the font record, not the font file. 42 is the symbol code page, which
// AnsiCode treats apart, and 1 stands for the system's OEM code page.
UINT CFontManager::GetCodePage() {
  const FONT_RECORD* rec = Record();
  if (!rec) return 1252;
  switch (rec->bCharSet) {
    case 2: return 42;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 866;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 1;
    default: return 1252;
  }
}

// Goes by the font's own tables instead of the record. A font that is not TrueType, or has an
// unlisted code page, yields 1, the default charset.
BYTE CFontManager::GetCharSet() {
  switch (GetOs2CodePage()) {
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1252: return 0;
    case 1256: return 178;
    case 1361: return 130;
    default: return 1;
  }
}

// Gates all emboldening, in sizing, path choice and drawing alike. It is off for a Thai user
// language (041e, in either letter case) and for the Thai system code page 874, even when the
// record asks for it.
bool CFontManager::IsSimulatedBold() {
  const FONT_RECORD* rec = Record();
  if (!rec || !(rec->flFlags & FONT_RECORD_SIM_BOLD)) return false;
  char language[16] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, language, sizeof(language));
  if (std::strcmp(language, "041e") == 0 || std::strcmp(language, "041E") == 0) return false;
  return GetACP() != 874;
}

bool CFontManager::IsSimulatedBoldRotated() {
  return IsSimulatedBold() && Record()->lOrientation != 0;
}

// Lays the 768 characters out in one unbroken series with 192 trail bytes, 0x40 to 0xFF, for each
// lead byte. High 26 with low 191 gives 0xECFF and low 192 gives 0xED40; low 255 ends at 0xED7F,
// and high 27 continues at 0xED80.
WORD CFontManager::MapSpecialCharCode(BYTE high, BYTE low) {
  switch (high) {
    case 26: return static_cast<WORD>(low < 192 ? 0xEC40 + low : 0xED40 + low - 192);
    case 27: return static_cast<WORD>(low < 128 ? 0xED80 + low : 0xEE40 + low - 128);
    case 28: return static_cast<WORD>(low < 64 ? 0xEEC0 + low : 0xEF40 + low - 64);
    default: return 0;
  }
}
