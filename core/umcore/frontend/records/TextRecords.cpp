#include "records/TextRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "journal/Journal.h"
#include "journal_records.h"
#include "records/DrawingRecords.h"
#include "records/ObjectRecords.h"

namespace {

constexpr UINT kJapaneseCodePage = 932;
constexpr BYTE kShiftJisCharset = 128;
constexpr BYTE kSymbolCharset = 2;
constexpr BYTE kHebrewCharset = 177;
constexpr BYTE kArabicCharset = 178;
constexpr DWORD kRopGlyph = 0xE2E2;   // DSPDxax: the brush where the glyph has ink
constexpr DWORD kRopOpaque = 0xF0F0;  // PATCOPY
constexpr ULONG kMaxExtraRects = 4096;
constexpr ULONG kMaxGlyphs = 0x0FFFFFFF;  // keeps the record size within 32 bits
constexpr ULONG kUniqNone = 0xFFFFFFFF;
constexpr float kRotationEpsilon = 0.00001f;

// The Japanese word for external characters, which marks an EUDC face on code page 932.
constexpr char16_t kEudcSuffix[] = u"\u5916\u5b57";

bool StartsWith(const std::u16string& s, const char16_t* prefix) {
  const std::u16string p(prefix);
  return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

std::u16string IfiFace(const IFIMETRICS* ifi) {
  if (!ifi || ifi->dpwszFaceName <= 0 || static_cast<ULONG>(ifi->dpwszFaceName) >= ifi->cjThis) return {};
  const WCHAR* p = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
  const size_t max = (ifi->cjThis - static_cast<ULONG>(ifi->dpwszFaceName)) / sizeof(WCHAR);
  size_t n = 0;
  while (n < max && p[n] != 0) ++n;
  return std::u16string(p, n);
}

BYTE SecondCharset(const IFIMETRICS* ifi) {
  if (!ifi || ifi->jWinCharSet == kSymbolCharset || ifi->dpCharSets <= 0 ||
      static_cast<ULONG>(ifi->dpCharSets) + 2 > ifi->cjThis) {
    return 0;
  }
  return reinterpret_cast<const BYTE*>(ifi)[ifi->dpCharSets + 1];
}

LONG Round(float v) { return static_cast<LONG>(v + 0.5f); }

// One glyph of the string: its position and a copy of its bits (the engine's glyph images are
// only valid until its next glyph call).
struct Glyph {
  POINTL ptl;
  POINTL origin;
  SIZEL size;
  std::vector<BYTE> bits;  // rows of (cx + 7) / 8 bytes, top row first
};

bool CopyGlyph(const GLYPHBITS* pgb, POINTL ptl, std::vector<Glyph>& out) {
  Glyph g;
  g.ptl = ptl;
  g.origin = pgb->ptlOrigin;
  g.size = pgb->sizlBitmap;
  const LONG cx = std::max<LONG>(g.size.cx, 0);
  const LONG cy = std::max<LONG>(g.size.cy, 0);
  g.bits.assign(pgb->aj, pgb->aj + static_cast<size_t>((cx + 7) / 8) * cy);
  out.push_back(std::move(g));
  return true;
}

// The glyphs of the string in order, their bits from the positions or from the font. False
// when a glyph has no bits.
bool CollectGlyphs(STROBJ* pstro, FONTOBJ* pfo, std::vector<Glyph>& out) {
  out.clear();
  auto add = [&](GLYPHPOS& gp, POINTL ptl) {
    GLYPHBITS* pgb = gp.pgdf ? gp.pgdf->pgb : nullptr;
    if (!pgb) {
      HGLYPH hg = gp.hg;
      void* pv = nullptr;
      if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv) == 0 || !pv) return false;
      pgb = static_cast<GLYPHDATA*>(pv)->gdf.pgb;
      if (!pgb) return false;
    }
    return CopyGlyph(pgb, ptl, out);
  };
  if (pstro->pgp) {
    const POINTL first = pstro->cGlyphs ? pstro->pgp[0].ptl : POINTL{0, 0};
    for (ULONG i = 0; i < pstro->cGlyphs; ++i) {
      POINTL ptl = pstro->pgp[i].ptl;
      if (pstro->ulCharInc) ptl = POINTL{first.x + static_cast<LONG>(i * pstro->ulCharInc), first.y};
      if (!add(pstro->pgp[i], ptl)) return false;
    }
    return true;
  }
  STROBJ_vEnumStart(pstro);
  BOOL more;
  POINTL first = {0, 0};
  ULONG index = 0;
  do {
    ULONG c = 0;
    GLYPHPOS* pgp = nullptr;
    more = STROBJ_bEnum(pstro, &c, &pgp);
    for (ULONG i = 0; pgp && i < c; ++i, ++index) {
      if (index == 0) first = pgp[i].ptl;
      POINTL ptl = pgp[i].ptl;
      if (pstro->ulCharInc) ptl = POINTL{first.x + static_cast<LONG>(index * pstro->ulCharInc), first.y};
      if (!add(pgp[i], ptl)) return false;
    }
  } while (more);
  return true;
}

DWORD Stride(LONG cx) { return ((static_cast<DWORD>(std::max<LONG>(cx, 0)) + 7) / 8 + 3) & ~3u; }

}  // namespace

bool IsEudcFace(const std::u16string& face, UINT codePage) {
  if (face == u"EUDC" || face == u"@EUDC" || StartsWith(face, u"EUDC")) return true;
  return codePage == kJapaneseCodePage && face.find(kEudcSuffix) != std::u16string::npos;
}

TEXT_ROUTE DecideTextRoute(const TEXT_ROUTE_FACTS& f) {
  TEXT_ROUTE r;
  if (!f.hasString) {
    r.kind = TEXT_ROUTE::kDrop;
    return r;
  }
  if (f.codePage == kJapaneseCodePage && f.glyphIndex) {
    r.tries.push_back({2, false, true});
    return r;
  }
  if (f.rasterOnly) {
    r.tries.push_back({3, false, true});
    return r;
  }
  if (f.suppressed) {
    r.kind = TEXT_ROUTE::kSuppressed;
    return r;
  }
  if (!f.face.empty()) {
    bool eudc = IsEudcFace(f.face, f.codePage);
    if (!eudc && f.codePage == kJapaneseCodePage && !f.glyphIndex && !f.text.empty()) {
      eudc = std::all_of(f.text.begin(), f.text.end(), [](char16_t c) { return c >= 0xE000 && c <= 0xF8FF; });
    }
    if (eudc) r.tries.push_back({5, true, false});
    // A face the PDF cannot carry goes as its glyphs: CFF where the PDF version has no CFF
    // fonts, and a Type 1 face always (the PDF embeds TrueType and CFF faces alone).
    if (f.lang == RECORD_LANG_PDF && !f.trueType && ((f.cff && f.pdfVersion == 0) || f.type1))
      r.tries.push_back({6, false, false});
    if (!f.deviceFont && !f.faceInstalled) {
      r.tries.push_back({7, false, true});
      return r;
    }
  }
  if (f.hasXform) {
    const bool vertical = (!f.face.empty() && f.face[0] == u'@') || f.vertFace;
    float measure = f.eM12 + f.eM21;
    if (f.customUI == 10 &&
        (f.vertFace || (f.eM12 != 0.0f && f.eM21 != 0.0f && f.eM12 + f.eM21 == 0.0f))) {
      measure = f.eM11 + f.eM22;
    }
    if (measure < -kRotationEpsilon || measure > kRotationEpsilon || vertical) r.tries.push_back({8, false, false});
  }
  if ((f.secondCharset == kHebrewCharset || f.secondCharset == kArabicCharset) && f.simItalic) {
    r.tries.push_back({9, false, false});
  }
  return r;
}

ULONG BoldThickness(ULONG cxMax) {
  if (cxMax < 100) return 1;
  if (cxMax < 200) return 2;
  if (cxMax < 240) return 3;
  return cxMax / 80 + 1;
}

std::vector<POINTL> BoldOffsets(ULONG tu, ULONG cxMax) {
  const LONG t = static_cast<LONG>(tu);
  std::vector<POINTL> o = {{t + 1, t}, {t - 1, t}};
  if (t > 1) {
    o.push_back({2 * t, t});
    o.push_back({0, t});
    if (cxMax >= 150) {
      o.push_back({t, 2 * t});
      o.push_back({t, 0});
    }
  }
  if (t > 3) {
    const LONG l = Round(static_cast<float>(t) * 0.707f);
    o.insert(o.end(), {{t + l, t + l}, {t - l, t + l}, {t + l, t - l}, {t - l, t - l}});
  }
  if (t > 6) {
    const LONG m = Round(static_cast<float>(t) * 0.923f);
    const LONG n = Round(static_cast<float>(t) * 0.382f);
    o.insert(o.end(), {{t + m, t + n}, {t + n, t + m}, {t + m, t - n}, {t + n, t - m},
                       {t - m, t + n}, {t - n, t + m}, {t - m, t - n}, {t - n, t - m}});
  }
  if (t > 12) {
    const LONG step = std::clamp<LONG>(180 / t, 1, 45);
    const float tf = static_cast<float>(t);
    for (LONG a = step; a < 90; a += step) {
      const float rad = static_cast<float>(a) * 3.14159265f / 180.0f;
      const float u = tf * std::cos(rad);
      const float v = tf * std::sin(rad);
      o.push_back({static_cast<LONG>(tf + u), static_cast<LONG>(tf + v)});
      o.push_back({static_cast<LONG>(tf + u), static_cast<LONG>(tf - v)});
      o.push_back({static_cast<LONG>(tf - u), static_cast<LONG>(tf + v)});
      o.push_back({static_cast<LONG>(tf - u), static_cast<LONG>(tf - v)});
    }
  }
  return o;
}

void OrGlyph(BYTE* dst, DWORD dstStride, LONG dstRows, const BYTE* src, DWORD srcStride, LONG cx, LONG cy, LONG x,
             LONG y) {
  if (x < 0 || cx <= 0) return;
  const DWORD srcBytes = (static_cast<DWORD>(cx) + 7) / 8;
  const DWORD s = static_cast<DWORD>(x) % 8;
  const DWORD base = static_cast<DWORD>(x) / 8;
  for (LONG r = 0; r < cy; ++r) {
    const LONG row = y + r;
    if (row < 0 || row >= dstRows) continue;
    BYTE* d = dst + static_cast<size_t>(row) * dstStride;
    const BYTE* sp = src + static_cast<size_t>(r) * srcStride;
    for (DWORD j = 0; j < srcBytes; ++j) {
      const DWORD at = base + j;
      if (at >= dstStride) break;
      d[at] |= static_cast<BYTE>(sp[j] >> s);
      if (s && at + 1 < dstStride) d[at + 1] |= static_cast<BYTE>(sp[j] << (8 - s));
    }
  }
}

BOOL EUDCTextOut(CRecordDevice& dev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* /*prclExtra*/,
                 RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix, bool bBold) {
  CJournal* j = dev.Journal();
  if (!j || !pstro || !pfo) return FALSE;

  const ULONG t = (bBold && (pfo->flFontType & FO_SIM_BOLD)) ? BoldThickness(pfo->cxMax) : 0;
  // Everything that can fail comes before the first record, so that a failure writes nothing.
  std::vector<Glyph> glyphs;
  try {
    if (!CollectGlyphs(pstro, pfo, glyphs)) return FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  size_t largest = 0;
  for (const Glyph& g : glyphs) {
    const LONG cx = g.size.cx + 2 * static_cast<LONG>(t);
    const LONG cy = g.size.cy + 2 * static_cast<LONG>(t);
    largest = std::max<size_t>(largest, static_cast<size_t>(Stride(cx)) * std::max<LONG>(cy, 0));
  }
  std::vector<BYTE> buffer;
  try {
    buffer.resize(std::max<size_t>(largest, 4));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  DWORD brush = JOURNAL_BRUSH_NONE;
  if (pboFore && MixUsesBrush(mix, true)) {
    brush = GetBrushId(dev, pboFore, pso);
    if (brush == JOURNAL_BRUSH_NONE) return FALSE;
    if (brush <= JOURNAL_BRUSH_SOLID_MAX && (dev.ImageOptions() & 0x1)) brush = 0;
  }

  ULONG glyphVector[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ glyphXlate = {};
  glyphXlate.flXlate = XO_TABLE;
  glyphXlate.cEntries = 2;
  glyphXlate.pulXlate = glyphVector;

  const LONG target = SendBitmap(dev, pso, nullptr, RECORD_ROLE_TARGET, 0, nullptr);
  if (prclOpaque) {
    // The glyph translation has no identity of its own for the target: looked up as none.
    XLATEOBJ opaqueXlate = glyphXlate;
    opaqueXlate.iUniq = kUniqNone;
    RecordBitBlt(dev, pso, nullptr, nullptr, pco, &opaqueXlate, prclOpaque, nullptr, nullptr, pboOpaque, pptlOrg,
                 kRopOpaque);
  }

  LONG clip;
  RECTL bounds;
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    clip = JOURNAL_CLIP_NONE;
    bounds = pco ? pco->rclBounds : (prclOpaque ? *prclOpaque : pstro->rclBkGround);
  } else if (pco->iDComplexity == DC_RECT && pco->iMode == TC_RECTANGLES) {
    clip = JOURNAL_CLIP_BOUNDS;
    bounds = pco->rclBounds;
  } else {
    clip = ManageRegion(dev, pco);
    bounds = pco->rclBounds;
  }
  const POINTL brushOrg = pptlOrg ? *pptlOrg : POINTL{0, 0};
  const std::vector<POINTL> offsets = t ? BoldOffsets(t, pfo->cxMax) : std::vector<POINTL>{};

  for (const Glyph& g : glyphs) {
    const LONG gcx = g.size.cx;
    const LONG gcy = g.size.cy;
    const LONG cx = gcx + 2 * static_cast<LONG>(t);
    const LONG cy = gcy + 2 * static_cast<LONG>(t);
    if (cx <= 0 || cy <= 0) continue;
    const DWORD stride = Stride(cx);
    const DWORD srcStride = (static_cast<DWORD>(std::max<LONG>(gcx, 0)) + 7) / 8;
    std::memset(buffer.data(), 0, static_cast<size_t>(stride) * cy);
    if (t) {
      for (const POINTL& o : offsets) OrGlyph(buffer.data(), stride, cy, g.bits.data(), srcStride, gcx, gcy, o.x, o.y);
    } else {
      for (LONG r = 0; r < gcy; ++r) {
        std::memcpy(buffer.data() + static_cast<size_t>(r) * stride, g.bits.data() + static_cast<size_t>(r) * srcStride,
                    srcStride);
      }
    }
    SURFOBJ so = {};
    so.sizlBitmap = SIZEL{cx, cy};
    so.cjBits = stride * static_cast<DWORD>(cy);
    so.pvBits = buffer.data();
    so.pvScan0 = buffer.data();
    so.lDelta = static_cast<LONG>(stride);
    so.iUniq = kUniqNone;
    so.iBitmapFormat = BMF_1BPP;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = BMF_TOPDOWN;
    LONG id = 0;
    bool keep = false;  // a glyph is never remembered
    j->Cache().LookupBitmap(&so, glyphXlate.iUniq, &id, &keep);
    SendSurface(dev, &so, id, &glyphXlate, RECORD_ROLE_SOURCE, target);

    const LONG left = g.ptl.x + g.origin.x - static_cast<LONG>(t);
    const LONG top = g.ptl.y + g.origin.y - static_cast<LONG>(t);
    JREC_BITBLT_RECORD rec = {};
    rec.hdr.dwTag = JOURNAL_RECORD_TAG;
    rec.hdr.cbSize = sizeof(rec);
    rec.hdr.bType = JREC_BITBLT;
    rec.hdr.bFlags = JBLT_SOURCE_NOT_KEPT | JBLT_MASK_NOT_KEPT;
    rec.rclBounds = bounds;
    rec.lTargetId = target;
    rec.lSourceId = id;
    rec.dwBrush = brush;
    rec.lClipId = clip;
    rec.rclTarget = RECTL{left, top, left + cx, top + cy};
    rec.ptlBrush = brushOrg;
    rec.rop4 = kRopGlyph;
    j->AppendHeader(&rec, sizeof(rec));
  }
  return TRUE;
}

RECTL TextRecordBox(RECTL box, const CLIPOBJ* pco, bool bSlantedJapanese, ULONG cGlyphs) {
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    box.left = std::max(box.left, pco->rclBounds.left);
    box.top = std::max(box.top, pco->rclBounds.top);
    box.right = std::min(box.right, pco->rclBounds.right);
    box.bottom = std::min(box.bottom, pco->rclBounds.bottom);
  }
  if (bSlantedJapanese && cGlyphs > 0) {
    const double width = std::fabs(static_cast<double>(box.right) - box.left);
    box.right = static_cast<LONG>(std::trunc(box.right + width / cGlyphs / 3.0));
  }
  return box;
}

BOOL RecordTextOut(CRecordDevice& dev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                   RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!pstro || !pfo) return FALSE;
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  TEXT_ROUTE_FACTS f;
  f.hasString = pstro->pwszOrg != nullptr;
  if (f.hasString) f.text.assign(pstro->pwszOrg, pstro->pwszOrg + std::min(pstro->cGlyphs, kMaxGlyphs));
  USHORT oem = 0;
  USHORT ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  f.codePage = ansi;
  f.glyphIndex = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
  f.rasterOnly = dev.RasterOnly();
  f.suppressed = dev.DrawingSuppressed();
  f.face = IfiFace(ifi);
  f.lang = dev.OutputLanguage();
  f.trueType = (pfo->flFontType & FO_TYPE_TRUETYPE) != 0;
  f.cff = ifi && (ifi->flInfo & FM_INFO_TECH_CFF);
  f.type1 = ifi && (ifi->flInfo & FM_INFO_TECH_TYPE1);
  f.deviceFont = (pfo->flFontType & FO_TYPE_DEVICE) != 0;
  f.vertFace = (pfo->flFontType & FO_VERT_FACE) != 0;
  f.simItalic = (pfo->flFontType & FO_SIM_ITALIC) != 0;
  f.secondCharset = SecondCharset(ifi);
  // Asked only where the rules need it: the answers come from enumerating the system's fonts.
  if (f.hasString && !f.rasterOnly && !f.suppressed && !f.face.empty() && !f.deviceFont) {
    f.faceInstalled = dev.IsFontInstalled(f.face.c_str());
  }
  if (f.hasString && !f.face.empty()) {
    f.pdfVersion = dev.ModelKey("PDFVersion");
  }
  XFORML xf = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  if (XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo)) {
    XFORMOBJ_iGetXform(pxo, &xf);
    f.hasXform = true;
    f.eM11 = xf.eM11;
    f.eM12 = xf.eM12;
    f.eM21 = xf.eM21;
    f.eM22 = xf.eM22;
    f.customUI = dev.ModelKey("CustomUI");
  }

  const TEXT_ROUTE route = DecideTextRoute(f);
  if (route.kind != TEXT_ROUTE::kGlyphs) return TRUE;
  for (const TEXT_GLYPH_TRY& t : route.tries) {
    const BOOL r = EUDCTextOut(dev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix, t.bold);
    if (r || t.returnsResult) return r;
  }

  // The text record.
  CJournal* j = dev.Journal();
  if (!j || pstro->cGlyphs > kMaxGlyphs) return FALSE;
  const ULONG c = pstro->cGlyphs;
  std::vector<POINTL> positions;
  DWORD textFlags = 0;
  try {
    positions.reserve(c);
    if (pstro->pgp) {
      textFlags |= JTEXT_POSITIONS_FROM_PGP;
      const ULONG n = pstro->ulCharInc ? std::min<ULONG>(c, 1) : c;
      for (ULONG i = 0; i < n; ++i) positions.push_back(pstro->pgp[i].ptl);
    } else {
      STROBJ_vEnumStart(pstro);
      BOOL more;
      do {
        ULONG n = 0;
        GLYPHPOS* pgp = nullptr;
        more = STROBJ_bEnum(pstro, &n, &pgp);
        for (ULONG i = 0; pgp && i < n && positions.size() < c; ++i) positions.push_back(pgp[i].ptl);
      } while (more && positions.size() < c);
    }
    if (pstro->ulCharInc && !positions.empty()) {
      const POINTL first = positions[0];
      positions.resize(c);
      for (ULONG i = 1; i < c; ++i) positions[i] = POINTL{first.x + static_cast<LONG>(i * pstro->ulCharInc), first.y};
    }
    positions.resize(c, positions.empty() ? POINTL{0, 0} : positions.back());
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  ULONG extra = 0;
  if (prclExtra) {
    while (extra < kMaxExtraRects) {
      const RECTL& r = prclExtra[extra];
      if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) break;
      ++extra;
    }
  }

  JREC_TEXTOUT_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, pso, nullptr, RECORD_ROLE_OTHER, 0, nullptr);
  rec.dwForeBrush = GetBrushId(dev, pboFore, pso);
  rec.dwOpaqueBrush = GetBrushId(dev, pboOpaque, pso);
  const bool haveFont = j->Cache().LookupFont(pfo);
  if (!haveFont || f.deviceFont) SendFont(dev, pfo, pstro, rec.lTargetId);
  rec.lClipId = (!pco || pco->iDComplexity == DC_TRIVIAL) ? JOURNAL_CLIP_NONE : ManageRegion(dev, pco);

  const bool slanted = f.deviceFont && ifi && ifi->jWinCharSet == kShiftJisCharset && f.simItalic;
  const RECTL box = TextRecordBox(pstro->rclBkGround, pco, slanted, c);
  rec.rclTextBox = box;
  rec.dwFlags = textFlags;
  rec.dwFontId = pfo->iUniq;
  rec.cExtraRects = extra;
  rec.cGlyphs = c;
  rec.ptlBrush = pptlOrg ? *pptlOrg : POINTL{0, 0};
  rec.mix = mix;
  rec.dpPositions = 84 + 2 * c;
  rec.dpExtraRects = prclExtra ? 84 + 10 * c : 0;
  rec.dpOpaqueRect = prclOpaque ? 84 + 10 * c + 16 * extra : 0;
  const size_t size = sizeof(rec) + 10ull * c + 16ull * extra + (prclOpaque ? 16 : 0);
  rec.hdr.dwTag = JOURNAL_RECORD_TAG;
  rec.hdr.cbSize = static_cast<DWORD>(size);
  rec.hdr.bType = JREC_TEXTOUT;
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return TRUE;
  j->AppendBody(pstro->pwszOrg, 2 * c);
  j->AppendBody(positions.data(), 8 * c);
  if (extra) j->AppendBody(prclExtra, 16 * extra);
  if (prclOpaque) j->AppendBody(prclOpaque, 16);
  return TRUE;
}
