// Text runs that download fonts or go as images: bitmap soft fonts, TrueType soft fonts, one
// image per glyph, and one image of the whole run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CApiFontManager.h"
#include "CApiObjects.h"
#include "CApiPrinterData.h"
#include "CPdlPclXL.h"
#include "SfntReader.h"
#include "XlTextRun.h"
#include "platform/text.h"

namespace {

// Prints text runs four ways, two through downloaded soft fonts and two through one-bit images.
// The methods take their codes from TextCommonStart. The soft-font paths then ask m_pPrinter's
// download cache which glyphs are still unsent, reserve memory, send a header if the font has none
// yet, send the characters, and only then set the character state and draw with TextWithSpacing.
// The image paths fetch bitmaps from the font manager and hand them to SendLargeBitmapFont.
// TextColourAndRop comes before the drawing and TextOverlayReset after it, with the same value.
// The font record's flags are shared state: changing them changes how later glyphs are fetched.
void PutBe16(BYTE* p, DWORD v) { p[0] = static_cast<BYTE>(v >> 8), p[1] = static_cast<BYTE>(v); }
// Coordinates outside 16 bits stop at the limit instead of wrapping: 40000 becomes 32767, where a
// plain cast would give -25536 and throw the text to the other side of the page.
SHORT Clamp16(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }

// Font header descriptor: format 0, orientation 0, the symbol set, the technology, variety 0
// and the number of characters.
void Descriptor(BYTE out[8], WORD symbolSet, bool bitmap) {
  out[0] = 0, out[1] = 0;
  PutBe16(out + 2, symbolSet);
  out[4] = bitmap ? 254 : 1;
  out[5] = 0;
  // 0xFF00 for bitmap fonts, 1024 for TrueType, as the printers expect them.
  out[6] = bitmap ? 0xFF : 0x04, out[7] = 0x00;
}

// Closes a font header in both soft-font kinds. It has the layout of the other segments, two
// identifier bytes and a four-byte big-endian length, here zero.
constexpr BYTE kNullSegment[6] = {0xFF, 0xFF, 0, 0, 0, 0};

// The run's codes, zero-terminated, for the download cache's collector; an empty glyph-index
// run stands for glyph 0.
std::vector<WORD> CodeList(const std::vector<WORD>& codes) {
  // A copy is needed because the collector gets a writable pointer and the codes to send are then
  // read from the front of this list, while the caller still draws the run from its own untouched
  // codes.
  std::vector<WORD> list(codes);
  list.push_back(0);
  return list;
}

}  // namespace

// Estimates the bytes for one rendered glyph as height times row bytes times a safety factor, plus
// 100. At 600 dpi and 12 points without a font manager, H is 100, d is 200, a row is 25 bytes and
// the factor 2, so the result is 5100.
DWORD CPdlPclXL::GetGlyphBufferSize(DRAW_TEXTOUT* p, CApiFontManager* m) const {
  const FONT_RECORD* f = p->pFont->GetFontRecord();
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const long long r = dm != nullptr ? dm->dmYResolution : 600;
  // The size is limited before the cast, since converting a huge or non-finite float to an integer
  // is undefined. Fractions are dropped, so 10.5 points count as 10. A missing record counts as 0
  // and leaves only the constant 100.
  const long long s = f != nullptr && std::isfinite(f->ePointSize) ? static_cast<long long>(std::clamp(f->ePointSize, 0.0f, 4000.0f)) : 0;
  const long long H = r * s / 72;
  long long d = 2 * H;
  if (m != nullptr) {
    if (const TEXTMETRICW* tm = m->GetTextMetricW()) {
      // The font's widest character replaces the guess of twice the height, but is held to three
      // heights, so that one very wide glyph in a font doesn't inflate the buffer. With H at 100,
      // a computed width of 400 becomes 300.
      d = std::min<long long>(r * tm->tmMaxCharWidth / 72, 3 * H);
    } else if (const TEXTMETRICA* ta = m->GetTextMetricA()) {
      d = std::min<long long>(r * ta->tmMaxCharWidth / 72, 3 * H);
    }
  }
  const long long rowBytes = (std::max<long long>(d, 0) + 7) / 8;
  const bool bold = m != nullptr && m->IsSimulatedBold();
  const bool rotated = f != nullptr && f->lOrientation != 0;
  long long factor = 2;
  // Tested before plain bold or rotation, because a font that is both would otherwise stop at 6
  // and get too small a buffer.
  if (m != nullptr && m->IsSimulatedBoldRotated()) {
    factor = 10;
  } else if (bold || rotated) {
    factor = 6;
  }
  // The arithmetic is 64-bit up to here, so the cap of 64 MiB is applied to the true product and
  // the cast to DWORD loses nothing.
  return static_cast<DWORD>(std::min<long long>(H * rowBytes * factor + 100, 64ll << 20));
}

// ---- kind 1: bitmap soft font ----

void CPdlPclXL::TextOutKind1(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  const bool glyphIndex = (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  std::vector<WORD> codes = TextCommonStart(p);
  if (codes.empty() && !glyphIndex) return;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const DWORD platform = pd != nullptr ? pd->GetPlatform() : 0;
  if ((f->flFlags & FONT_RECORD_SIM_BOLD) != 0 && platform == 3 && f->lEscapement == 0 && !glyphIndex) {
    // The bit is cleared in the font record itself, before the buffer is sized and any glyph is
    // fetched, and this method does not set it again.
    f->flFlags &= ~FONT_RECORD_TRUETYPE;
  }
  m_pPrinter->SetFontKind(p->pFont, true);
  CApiFontManager* m = p->pFont->GetFontManager();
  const DWORD bufferSize = GetGlyphBufferSize(p, m);
  std::vector<WORD> list = CodeList(codes);
  // The count parameter is a WORD, hence the limit: 65536 codes would otherwise wrap to 0 and
  // nothing would seem unsent.
  const int unsent = m_pPrinter->CountUnsentGlyphs(p->pFont, static_cast<WORD>(std::min<size_t>(codes.size(), 65535)), codes.data());
  if (unsent > 0) {
    // Half the working buffer is reserved per glyph, or a quarter with simulated bold, as the
    // buffer size includes the safety factor. With a buffer of 5100, three unsent glyphs and no
    // header yet, that is 3 * 2550 + 18 = 7668 bytes.
    const DWORD each = (f->flFlags & FONT_RECORD_SIM_BOLD) != 0 ? bufferSize / 4 : bufferSize / 2;
    m_pPrinter->ReserveMemory(static_cast<DWORD>(unsent) * each + (m_pPrinter->IsFontDownloaded(p->pFont) != 2 ? 18 : 0));
  }
  const int k = m_pPrinter->CollectUnsentGlyphs(p->pFont, list.data());
  if (k > 0 && m != nullptr) {
    // Any state other than 2 counts as a header still to be sent. The characters below are sent
    // whether or not a header was needed this time.
    if (m_pPrinter->IsFontDownloaded(p->pFont) != 2 && m_pPrinter->BeginFontHeader(p->pFont) == 1) {
      BYTE header[18];
      Descriptor(header, CPclXLPrinter::SymbolSetForCharset(f->bCharSet), true);
      CApiPrinterData* data = pd;
      const DEVMODEW* dm = data != nullptr ? data->GetDevModeW() : nullptr;
      const WORD res = static_cast<WORD>(dm != nullptr ? dm->dmYResolution : 600);
      // The bitmap resolution segment: identifier, length 4, then the x and y resolution, both
      // taken from dmYResolution. 600 is 0x0258 and goes as 02 58 02 58. With the 8-byte
      // descriptor this makes the 18 bytes.
      const BYTE br[10] = {'B', 'R', 0, 0, 0, 4, static_cast<BYTE>(res >> 8), static_cast<BYTE>(res), static_cast<BYTE>(res >> 8),
                           static_cast<BYTE>(res)};
      std::memcpy(header + 8, br, sizeof br);
      m_pPrinter->ReadFontHeader(18, header);
      m_pPrinter->ReadFontHeader(6, kNullSegment);
      m_pPrinter->EndFontHeader();
    }
    std::vector<BYTE> buffer(bufferSize);
    m_pPrinter->BeginChar(p->pFont);
    for (int i = 0; i < k; ++i) {
      const WORD code = list[i];
      if (m_pPrinter->IsGlyphSentInDownload(code)) continue;
      GLYPHMETRICS gm{};
      DWORD n = m->GetGlyphData(code, buffer.data(), bufferSize, &gm, 1);
      // Glyph indices on platform 3 get a second try with the TrueType bit off. The bit stays off
      // for the glyphs that follow in this loop.
      if ((n == 0 || n == GDI_ERROR) && platform == 3 && glyphIndex) {
        f->flFlags &= ~FONT_RECORD_TRUETYPE;
        n = m->GetGlyphData(code, buffer.data(), bufferSize, &gm, 1);
      }
      // Metrics left by a failed call are discarded, so the glyph falls into the blank-pixel case
      // below instead of sending whatever the buffer holds.
      if (n == 0 || n == GDI_ERROR) gm = GLYPHMETRICS{};
      // A glyph without ink (a space) goes as one blank pixel: a bitmap character of no width or
      // height is refused by the printer, and the run's text with it.
      if (gm.gmBlackBoxX == 0 || gm.gmBlackBoxY == 0) {
        gm.gmBlackBoxX = gm.gmBlackBoxY = 1;
        std::fill(buffer.begin(), buffer.begin() + std::min<size_t>(buffer.size(), 4), BYTE{0});
      }
      const DWORD width = gm.gmBlackBoxX, height = gm.gmBlackBoxY;
      // The font manager pads rows to 4 bytes, the printer wants them padded to whole bytes only.
      // A width of 20 gives 4 bytes in and 3 out, a width of 33 gives 8 and 5.
      const DWORD inRow = (width + 31) / 32 * 4, outRow = (width + 7) / 8;
      // ReadChar takes its size as a WORD, so 10 header bytes plus the rows must fit 65535. At 100
      // bytes a row, 655 rows make 65510 and pass, 656 make 65610 and don't. The 64-bit products
      // keep a huge glyph from wrapping to a small number.
      if (static_cast<unsigned long long>(height) * inRow > bufferSize || 10ull + static_cast<unsigned long long>(height) * outRow > 65535) {
        continue;  // too large for the buffer: stays unsent
      }
      // The first two bytes are not written below and go as the zeros set here. Left offset, top
      // offset, width and height follow, big-endian.
      std::vector<BYTE> data(10 + static_cast<size_t>(height) * outRow, 0);
      PutBe16(data.data() + 2, static_cast<WORD>(static_cast<SHORT>(gm.gmptGlyphOrigin.x)));
      PutBe16(data.data() + 4, static_cast<WORD>(static_cast<SHORT>(gm.gmptGlyphOrigin.y)));
      PutBe16(data.data() + 6, width);
      PutBe16(data.data() + 8, height);
      for (DWORD row = 0; row < height; ++row) std::memcpy(data.data() + 10 + row * outRow, buffer.data() + row * inRow, outRow);
      m_pPrinter->ReadChar(code, static_cast<WORD>(data.size()), data.data());
    }
    m_pPrinter->EndChar();
  }
  SelectBrush(p->pForeBrush);
  ClipToTextBox(p, 0, false);
  TextColourAndRop(p, 0xFC);
  // The glyph images already have their final shape, so scale, angle, bold and shear go back to
  // neutral. Values set by an earlier TrueType run would otherwise still apply to them.
  m_pPrinter->SetCharScale(1, 1);
  m_pPrinter->SetCharAngle(0);
  m_pPrinter->SetCharBoldValue(0);
  m_pPrinter->SetCharShear(0, 0);
  m_pPrinter->SetFont(p->pFont, GetFontPixelHeight(f), CPclXLPrinter::SymbolSetForCharset(f->bCharSet));
  if (p->pPositions != nullptr && p->cPositions > 0) m_pPrinter->SetCursor(Clamp16(p->pPositions[0].x), Clamp16(p->pPositions[0].y));
  TextWithSpacing(p, codes, p->pPositions);
  m_pPrinter->EndTextRun(p->pFont);
  TextOverlayReset(p, 0xFC);
}

// ---- kinds 2 and 4: TrueType soft font ----

void CPdlPclXL::TextOutKind2(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  const bool glyphIndex = (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  std::vector<WORD> codes = TextCommonStart(p);
  if (codes.empty() && !glyphIndex) return;
  // Class 1 characters bring their own metrics in a 10-byte header, class 0 ones have 6 bytes
  // without metrics. The choice also affects the font header and how composite glyphs are sent, so
  // one value is used throughout the run.
  const int charClass = (Base32(190) & (1u << 5)) != 0 ? 1 : 0;
  // A face name starting with "@" is Windows' way to ask for the vertical form of a font.
  const bool v = f->pszFaceName != nullptr && f->pszFaceName[0] == u'@';
  m_pPrinter->SetFontKind(p->pFont, false);
  CApiFontManager* m = p->pFont->GetFontManager();
  if (m == nullptr) return;
  std::vector<WORD> list = CodeList(codes);
  const int unsent = m_pPrinter->CountUnsentGlyphs(p->pFont, static_cast<WORD>(std::min<size_t>(codes.size(), 65535)), codes.data());
  if (unsent > 0) {
    // At least one code is measured, so an empty glyph-index run measures the zero that CodeList
    // appended. A size of 0 gives up a run of character codes before anything is reserved or
    // downloaded.
    const DWORD g = m->GetGlyphDataSize(reinterpret_cast<const WCHAR*>(list.data()), static_cast<DWORD>(std::max<size_t>(codes.size(), 1)), v);
    if (g == 0 && !glyphIndex) return;
    m_pPrinter->ReserveMemory(static_cast<DWORD>(unsent) * g +
                              (m_pPrinter->IsFontDownloaded(p->pFont) != 2 ? GetFontHeaderSize(m, charClass) : 0));
  }
  const int k = m_pPrinter->CollectUnsentGlyphs(p->pFont, list.data());
  if (k > 0) {
    if (m_pPrinter->IsFontDownloaded(p->pFont) != 2 && m_pPrinter->BeginFontHeader(p->pFont) == 1) {
      BYTE descriptor[8];
      Descriptor(descriptor, CPclXLPrinter::SymbolSetForCharset(f->bCharSet), false);
      m_pPrinter->ReadFontHeader(8, descriptor);
      // The length goes out ahead of the data, so GetGlobalTrueTypeSegmentSize and
      // WriteGlobalTrueTypeSegment must agree to the byte, or the printer reads the next segment
      // from the wrong place. A length of 70000 is written as 00 01 11 70.
      const DWORD gt = GetGlobalTrueTypeSegmentSize(m, charClass);
      const BYTE tag[6] = {'G', 'T', static_cast<BYTE>(gt >> 24), static_cast<BYTE>(gt >> 16), static_cast<BYTE>(gt >> 8),
                           static_cast<BYTE>(gt)};
      m_pPrinter->ReadFontHeader(6, tag);
      WriteGlobalTrueTypeSegment(m, charClass);
      BYTE galley[18];
      MakeGalleySegment(galley);
      m_pPrinter->ReadFontHeader(18, galley);
      m_pPrinter->ReadFontHeader(6, kNullSegment);
      m_pPrinter->EndFontHeader();
    }
    if (charClass == 1) {
      BYTE hhea[36] = {};
      // Cleared first so that a failed read can't leave the previous font's metrics in use.
      m_hmtx = XlHmtx{};
      // The count of full metrics is the last field of the 36-byte "hhea" table, bytes 34 and 35.
      // GDI takes table names with the first letter in the low byte, hence the byte swap.
      if (m->GetFontData(__builtin_bswap32(SfntTag('h', 'h', 'e', 'a')), 0, hhea, 36) == 36) {
        m_hmtx.numberOfHMetrics = static_cast<WORD>((hhea[34] << 8) | hhea[35]);
        const DWORD n = m->GetFontData(__builtin_bswap32(SfntTag('h', 'm', 't', 'x')), 0, nullptr, 0);
        // The upper limit also rejects GDI_ERROR, which is 0xFFFFFFFF, before it could be used as
        // a size.
        if (n > 0 && n < (1u << 24)) {
          m_hmtx.hmtx.resize(n);
          if (m->GetFontData(__builtin_bswap32(SfntTag('h', 'm', 't', 'x')), 0, m_hmtx.hmtx.data(), n) != n) m_hmtx.hmtx.clear();
        }
      }
    }
    m_pPrinter->BeginChar(p->pFont);
    for (int i = 0; i < k; ++i) {
      const WORD code = list[i];
      // The glyph number goes inside the character data, in its vertical form for an "@" font,
      // while the run's code remains the key passed to ReadChar.
      WORD glyph = m->GetGlyphIndex(code);
      if (v) glyph = m->GetVerticalGlyph(glyph);
      const DWORD size = m->GetTrueTypeGlyph(code, v, nullptr);
      const DWORD head = charClass == 1 ? 10 : 6;
      // Header and outline together must fit ReadChar's WORD, so a class 1 outline may have at
      // most 65525 bytes. A size of 0 is accepted and sends a bare header, as for a space.
      if (size > 65535 - head) continue;
      std::vector<BYTE> data(head + size, 0);
      if (size > 0 && m->GetTrueTypeGlyph(code, v, data.data() + head) != size) continue;
      data[0] = 1;
      data[1] = static_cast<BYTE>(charClass);
      // This length counts itself but not the two bytes before it: 100 outline bytes give 104 in
      // class 0 and 108 in class 1.
      PutBe16(data.data() + 2, static_cast<DWORD>(data.size() - 2));
      if (charClass == 1) {
        // The two metrics take bytes 4 to 7 and move the glyph number to byte 8, where class 0 has
        // it at byte 4.
        m_hmtx.Metrics(glyph, data.data() + 6, data.data() + 4);
        PutBe16(data.data() + 8, glyph);
        // A class-1 character carries the composite's own metrics: one that takes them from a
        // component (USE_MY_METRICS) was placed by the reader from the component's, which it
        // looks for in an "hmtx" that class 1 does not send, and accented letters and many
        // Cyrillic ones printed left of their place by their base's bearing.
        ClearUseMyMetrics(data.data() + head, size);
      } else {
        PutBe16(data.data() + 4, glyph);
      }
      m_pPrinter->ReadChar(code, static_cast<WORD>(data.size()), data.data());
      const BYTE* g = data.data() + head;
      // A negative contour count marks a composite, whose data only names other glyphs by number.
      // Those parts must be downloaded as well, or the printer has nothing to draw them from.
      const SHORT contours = GlyfContours(g, size);
      if (charClass == 1 && contours == -1) {
        DownloadCompositeGlyph(m, g, size, glyph, true, 0);
      } else if (charClass == 0 && contours < 0) {
        for (const GlyfComponent& c : ReadGlyfComponents(g, size)) DownloadComponentGlyph(m, c.glyph, 1);
      }
    }
    m_pPrinter->EndChar();
  }
  const XlCharTransform t = GetCharTransform(p, v);
  SelectBrush(p->pForeBrush);
  ClipToTextBox(p, 0, v);
  TextColourAndRop(p, 0xFC);
  m_pPrinter->SetCharBoldValue(t.bold);
  m_pPrinter->SetCharShear(t.shearX, t.shearY);
  m_pPrinter->SetCharScale(t.scaleX, t.scaleY);
  m_pPrinter->SetCharAngle(t.angle);
  const WORD ph = GetFontPixelHeight(f);
  m_pPrinter->SetFont(p->pFont, ph, CPclXLPrinter::SymbolSetForCharset(f->bCharSet));
  m_pPrinter->SetCursor(Clamp16(t.startX), Clamp16(t.startY));
  std::vector<POINT> positions;
  const POINT* pos = p->pPositions;
  // For upright vertical text, with an escapement of -9 to 9, every x moves right by the scaled
  // font height: 200 becomes 250 for a height of 50 and a scale of 1. A copy is changed, as the
  // positions belong to the caller.
  if (v && f->lEscapement / 10 == 0 && p->pPositions != nullptr) {
    positions.assign(p->pPositions, p->pPositions + p->cPositions);
    for (POINT& pt : positions) pt.x = static_cast<LONG>(pt.x + static_cast<double>(t.scaleY) * ph);
    pos = positions.data();
  }
  TextWithSpacing(p, codes, pos);
  m_pPrinter->EndTextRun(p->pFont);
  TextOverlayReset(p, 0xFC);
}

// ---- kind 5: one image per glyph ----

void CPdlPclXL::TextOutKind5(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  const bool glyphIndex = (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  std::vector<WORD> codes = TextCommonStart(p);
  if (codes.empty()) return;
  CApiFontManager* m = p->pFont->GetFontManager();
  const DWORD b = GetGlyphBufferSize(p, m);
  TextColourAndRop(p, 0xB8);
  if (m == nullptr) return;
  const UINT acp = GetACP();
  const DWORD platform = m_pJob != nullptr ? m_pJob->GetPlatform() : 0;
  std::vector<BYTE> buffer(b);
  for (size_t i = 0; i < codes.size(); ++i) {
    const WORD c = codes[i];
    // Blanks with no ink are skipped by code page: the space under Korean 949, the ideographic
    // space 0x3000 under Japanese 932.
    if (acp == 949 && platform != 3 && !glyphIndex && c == 0x20) continue;
    if (acp == 932 && (b == 0 || (!glyphIndex && c == 0x3000))) continue;
    // Each glyph is placed by its own position, so the run ends at the first one without any.
    if (p->pPositions == nullptr || static_cast<LONG>(i) >= p->cPositions) break;
    GLYPHMETRICS gm{};
    DWORD n = m->GetGlyphData(c, buffer.data(), b, &gm, 1);
    if ((n == 0 || n == GDI_ERROR) && !glyphIndex && c != 0x20) {
      // Here the TrueType bit is off for a single retry and restored at once, so the next glyph is
      // tried as TrueType again.
      const DWORD saved = f->flFlags;
      f->flFlags &= ~FONT_RECORD_TRUETYPE;
      n = m->GetGlyphData(c, buffer.data(), b, &gm, 1);
      f->flFlags = saved;
    }
    if (n == 0 || n == GDI_ERROR) continue;
    const DWORD stride = (gm.gmBlackBoxX + 31) / 32 * 4;
    if (static_cast<unsigned long long>(stride) * gm.gmBlackBoxY > b) continue;
    // The origin's y is the height of the image's top above the baseline, so this passes the
    // bottom edge. With a baseline at 500, an origin of 40 and 50 rows, y is 510.
    SendLargeBitmapFont(buffer.data(), p->pPositions[i].x + gm.gmptGlyphOrigin.x,
                        p->pPositions[i].y - gm.gmptGlyphOrigin.y + static_cast<LONG>(gm.gmBlackBoxY),
                        static_cast<LONG>(gm.gmBlackBoxX), static_cast<LONG>(gm.gmBlackBoxY));
  }
  TextOverlayReset(p, 0xB8);
}

// ---- kind 7: the run as one image ----

void CPdlPclXL::TextOutKind7(DRAW_TEXTOUT* p) {
  std::vector<WORD> codes = TextCommonStart(p);
  if (codes.empty() || (codes.size() == 1 && codes[0] == 0x20)) return;
  CApiFontManager* m = p->pFont->GetFontManager();
  if (m == nullptr || p->pPositions == nullptr || p->cPositions <= 0) return;
  // Runs of any length get a copy of their own size.
  std::vector<WCHAR> copy(codes.begin(), codes.end());
  copy.push_back(0);
  GLYPHMETRICS gm{};
  // The first call has no buffer and only asks for the size, the second one draws. Failures up to
  // the size check return before TextColourAndRop, so there is nothing to reset.
  const DWORD size = m->TextRunToBitmap(copy.data(), static_cast<DWORD>(codes.size()), nullptr, 0, &gm);
  if (size == 0 || size == GDI_ERROR || size > (256u << 20)) return;
  std::vector<BYTE> bits(size);
  TextColourAndRop(p, 0xB8);
  const DWORD n = m->TextRunToBitmap(copy.data(), static_cast<DWORD>(codes.size()), bits.data(), size, &gm);
  // The metrics of the second call are checked against the buffer allocated from the first, so
  // SendLargeBitmapFont isn't told of more rows than were allocated.
  if (n != 0 && n != GDI_ERROR &&
      static_cast<unsigned long long>((gm.gmBlackBoxX + 31) / 32 * 4) * gm.gmBlackBoxY <= size) {
    const LONG h = static_cast<LONG>(gm.gmBlackBoxY);
    SendLargeBitmapFont(bits.data(), p->pPositions[0].x + gm.gmptGlyphOrigin.x, p->pPositions[0].y,
                        static_cast<LONG>(gm.gmBlackBoxX), h);
  }
  TextOverlayReset(p, 0xB8);
}
