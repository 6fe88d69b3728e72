#include "records/ObjectRecords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "journal/Journal.h"
#include "journal_records.h"

namespace {

constexpr DWORD kFlXlateSpecial = XO_TRIVIAL | XO_TABLE | XO_TO_MONO | XO_FROM_CMYK;
constexpr ULONG kUniqCopy = 0xFFFFFFFF;  // translation copy made for an identical repeat
constexpr ULONG kMaxPaletteEntries = 256;

JOURNAL_RECORD_HEADER Header(BYTE type, size_t size) {
  JOURNAL_RECORD_HEADER h = {};
  h.dwTag = JOURNAL_RECORD_TAG;
  h.cbSize = static_cast<DWORD>(size);
  h.bType = type;
  return h;
}

bool IsIndexedFormat(ULONG f) {
  return f == BMF_1BPP || f == BMF_4BPP || f == BMF_8BPP || f == BMF_4RLE || f == BMF_8RLE;
}

ULONG BitsPerPixel(ULONG f) {
  switch (f) {
    case BMF_4BPP:
    case BMF_4RLE:
      return 4;
    case BMF_8BPP:
    case BMF_8RLE:
      return 8;
    case BMF_16BPP:
      return 16;
    case BMF_24BPP:
      return 24;
    case BMF_32BPP:
      return 32;
    default:
      return 1;
  }
}

// How the pixel rows of a surface go into the journal.
struct RowPlan {
  enum Kind { kNone, kBlock, kRows } kind = kNone;
  const BYTE* first = nullptr;  // the bottom row
  std::ptrdiff_t step = 0;      // from one written row to the next (upwards)
  DWORD rowBytes = 0;           // bytes written per row
  LONG rows = 0;
  bool swapRedBlue = false;
  DWORD Total() const { return kind == kBlock ? rowBytes : rowBytes * static_cast<DWORD>(rows); }
};

// Rows bottom first. Trivial translation and 24 bits: rows with red and blue exchanged. Other
// top-down surfaces (not JPEG) row by row; the rest as one block. 32-bit rows wider than their
// pixels are cut to 4 × width, in both directions, so that the size written matches the bytes.
RowPlan PlanRows(const SURFOBJ* pso, bool trivial) {
  RowPlan p;
  if (!pso->pvBits || pso->cjBits == 0) return p;
  const LONG cy = pso->sizlBitmap.cy;
  const LONG cx = pso->sizlBitmap.cx;
  const DWORD stride = static_cast<DWORD>(std::abs(static_cast<long long>(pso->lDelta)));
  const bool topDown = (pso->fjBitmap & BMF_TOPDOWN) != 0;
  const bool rowsFit = cy > 0 && stride > 0 && static_cast<unsigned long long>(stride) * cy <= pso->cjBits;
  const BYTE* bits = static_cast<const BYTE*>(pso->pvBits);
  const bool wide32 = pso->iBitmapFormat == BMF_32BPP && cx > 0 && stride > 4ull * cx;
  const bool swap = trivial && pso->iBitmapFormat == BMF_24BPP;
  if ((swap || wide32 || (topDown && pso->iBitmapFormat != BMF_JPEG)) && rowsFit) {
    p.kind = RowPlan::kRows;
    p.rows = cy;
    p.rowBytes = wide32 ? 4u * static_cast<DWORD>(cx) : stride;
    p.swapRedBlue = swap;
    if (topDown) {
      p.first = bits + static_cast<std::ptrdiff_t>(cy - 1) * stride;
      p.step = -static_cast<std::ptrdiff_t>(stride);
    } else {
      p.first = bits;
      p.step = static_cast<std::ptrdiff_t>(stride);
    }
    return p;
  }
  p.kind = RowPlan::kBlock;
  p.first = bits;
  p.rowBytes = pso->cjBits;
  return p;
}

void WriteRows(CJournal& j, const RowPlan& p, LONG cx) {
  if (p.kind == RowPlan::kBlock) {
    j.AppendBody(p.first, p.rowBytes);
    return;
  }
  std::vector<BYTE> scratch;
  if (p.swapRedBlue) scratch.resize(p.rowBytes);
  const BYTE* row = p.first;
  for (LONG r = 0; r < p.rows; ++r, row += p.step) {
    if (!p.swapRedBlue) {
      j.AppendBody(row, p.rowBytes);
      continue;
    }
    std::memcpy(scratch.data(), row, p.rowBytes);
    const DWORD pixels = std::min<DWORD>(static_cast<DWORD>(std::max<LONG>(cx, 0)), p.rowBytes / 3);
    for (DWORD i = 0; i < pixels; ++i) std::swap(scratch[3 * i], scratch[3 * i + 2]);
    j.AppendBody(scratch.data(), p.rowBytes);
  }
}

// Reads a palette with XLATEOBJ_cGetPalette: the count first, at most 256 entries.
std::vector<ULONG> ReadPalette(XLATEOBJ* pxlo, ULONG iPal) {
  std::vector<ULONG> pal;
  ULONG n = XLATEOBJ_cGetPalette(pxlo, iPal, 0, nullptr);
  n = std::min(n, kMaxPaletteEntries);
  if (n == 0) return pal;
  pal.resize(n);
  const ULONG got = XLATEOBJ_cGetPalette(pxlo, iPal, n, pal.data());
  pal.resize(std::min(got, n));
  return pal;
}

// A repeated source that later pages may name again: a picture GDI can tell apart (a surface
// with an iUniq of its own, which changes when its bits do) that is large enough to be worth
// holding, and without a colour table, which a module drawing it may change in place.
bool Carriable(const SURFOBJ& so) {
  const bool direct = so.iBitmapFormat == BMF_16BPP || so.iBitmapFormat == BMF_24BPP || so.iBitmapFormat == BMF_32BPP;
  return so.iType == STYPE_BITMAP && so.iUniq != 0 && (so.fjBitmap & BMF_DONTCACHE) == 0 && direct &&
         so.pvBits != nullptr && so.cjBits >= JOURNAL_CARRY_MIN_BITS;
}

}  // namespace

void SendSurface(CRecordDevice& dev, SURFOBJ* pso, LONG id, XLATEOBJ* pxlo, ULONG role, LONG sharedId) {
  CJournal* j = dev.Journal();
  if (!j || !pso) return;

  JREC_BITMAP_RECORD rec = {};
  rec.dwBitmapId = static_cast<DWORD>(id);
  rec.cx = pso->sizlBitmap.cx;
  rec.cy = pso->sizlBitmap.cy;
  rec.dwFormat = (pso->iBitmapFormat & 0xFF) | (static_cast<DWORD>(pso->iType & 0xFF) << 8) |
                 (static_cast<DWORD>(pso->fjBitmap) << 16);
  std::vector<ULONG> palette;
  const bool trivial = !pxlo || (pxlo->flXlate & XO_TRIVIAL) != 0;
  if (pxlo && (pxlo->flXlate & XO_TRIVIAL)) {
    rec.dwPalette = static_cast<DWORD>(sharedId);
  } else if (pxlo && pxlo->iUniq != kUniqCopy) {
    if (IsIndexedFormat(pso->iBitmapFormat)) {
      if (pxlo->pulXlate && role == RECORD_ROLE_SOURCE) {
        palette.assign(pxlo->pulXlate, pxlo->pulXlate + pxlo->cEntries);
      } else {
        palette = ReadPalette(pxlo, role);
        if (!palette.empty()) rec.dwFormat |= JBITMAP_PALETTE_FROM_GETPALETTE;
      }
    } else if (pso->iBitmapFormat == BMF_16BPP) {
      palette.resize(3);
      const ULONG got = XLATEOBJ_cGetPalette(pxlo, XO_SRCBITFIELDS, 3, palette.data());
      palette.resize(std::min<ULONG>(got, 3));
      if (!palette.empty()) rec.dwFormat |= JBITMAP_PALETTE_BITFIELDS;
    }
  }
  if (!palette.empty()) {
    rec.dwPalette = JBITMAP_PALETTE_FOLLOWS;
    rec.cbPalette = static_cast<DWORD>(palette.size() * 4);
  }
  rec.hdr = Header(JREC_BITMAP, sizeof(rec) + rec.cbPalette);
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return;
  j->AppendBody(palette.data(), rec.cbPalette);

  // Bitmaps count a missing translation as trivial for the red/blue exchange.
  const RowPlan plan = PlanRows(pso, trivial);
  if (plan.kind == RowPlan::kNone) return;
  JREC_BITMAP_BITS_RECORD bits = {};
  bits.dwBitmapId = static_cast<DWORD>(id);
  bits.cbBits = plan.Total();
  bits.hdr = Header(JREC_BITMAP_BITS, sizeof(bits) + bits.cbBits);
  if (j->AppendHeader(&bits, sizeof(bits), JOURNAL_BITMAP_BITS_MIN_CONTIGUOUS) != sizeof(bits)) return;
  WriteRows(*j, plan, pso->sizlBitmap.cx);
}

LONG SendBitmap(CRecordDevice& dev, SURFOBJ* pso, XLATEOBJ* pxlo, ULONG role, LONG relatedId, bool* pbKeep) {
  if (!pso) return JOURNAL_SURFACE_NONE;
  if (pso->iType == STYPE_DEVICE) return JOURNAL_SURFACE_DEVICE;
  CJournal* j = dev.Journal();
  if (!j) return JOURNAL_SURFACE_NONE;

  XLATEOBJ copy;
  if (pxlo && (pxlo->flXlate & kFlXlateSpecial) == 0 && j->CompareLastBitmap(pso) == 1) {
    copy = *pxlo;
    copy.iUniq = kUniqCopy;
    pxlo = &copy;
  }
  const DWORD key = pxlo ? pxlo->iUniq : 0xFFFFFFFF;
  if (pbKeep && !*pbKeep) *pbKeep = j->SeenRecently(pso->iUniq, key);
  LONG id = 0;
  if (!j->Cache().LookupBitmap(pso, key, &id, pbKeep)) {
    SendSurface(dev, pso, id, pxlo, role, relatedId);
    if (pbKeep && *pbKeep && role == RECORD_ROLE_SOURCE && Carriable(*pso)) j->Cache().MarkCarried(id, pso->cjBits);
  }
  return id;
}

DWORD GetBrushId(CRecordDevice&, BRUSHOBJ* pbo, SURFOBJ*) {
  if (!pbo) return 0;
  if (pbo->iSolidColor <= JOURNAL_BRUSH_SOLID_MAX) return pbo->iSolidColor;
  void* rb = pbo->pvRbrush;
  if (!rb && pbo->iSolidColor == BRUSHOBJ_NOTSOLID) rb = BRUSHOBJ_pvGetRbrush(pbo);
  if (!rb) return JOURNAL_BRUSH_NONE;
  DWORD id;
  std::memcpy(&id, rb, sizeof(id));
  return id;
}

BOOL RealizeBrush(CRecordDevice& dev, BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, XLATEOBJ* pxlo,
                  ULONG iHatch) {
  BYTE* rb = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, 12));
  if (!rb) return FALSE;
  std::memset(rb, 0, 12);
  DWORD id = dev.NextBrushId();
  CJournal* j = dev.Journal();
  if (iHatch > 5 && !psoPattern) id = JOURNAL_BRUSH_NONE;
  std::memcpy(rb, &id, sizeof(id));
  if (!j || id == JOURNAL_BRUSH_NONE) return TRUE;
  if (iHatch > 5 && !psoPattern->pvBits) return TRUE;  // the id stays allocated, nothing written

  const LONG targetId = SendBitmap(dev, psoTarget, nullptr, RECORD_ROLE_OTHER, 0, nullptr);
  JREC_BRUSH_RECORD rec = {};
  rec.dwBrushId = id;
  rec.dwTargetId = static_cast<DWORD>(targetId);

  if (iHatch <= 5) {
    rec.dwKind = iHatch;
    JBRUSH_HATCH hatch = {0x000000, 0xFFFFFF};
    if (pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate && pxlo->cEntries >= 2) {
      hatch.crForeground = pxlo->pulXlate[1];
      hatch.crBackground = pxlo->pulXlate[0];
    }
    rec.hdr = Header(JREC_BRUSH, sizeof(rec) + sizeof(hatch));
    if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return TRUE;
    j->AppendBody(&hatch, sizeof(hatch));
    return TRUE;
  }

  const ULONG fmt = psoPattern->iBitmapFormat;
  const bool trivial = pxlo && (pxlo->flXlate & XO_TRIVIAL);
  JBRUSH_PATTERN pat = {};
  pat.dwBitsPerPixel = BitsPerPixel(fmt);
  pat.dwOne = 1;
  pat.cx = psoPattern->sizlBitmap.cx;
  pat.cy = psoPattern->sizlBitmap.cy;
  std::vector<ULONG> palette;
  if (trivial && pat.dwBitsPerPixel <= 8) {
    pat.dwTableKind = JBRUSH_TABLE_RGB;
  } else if (!pxlo || trivial || fmt > BMF_8BPP) {
    pat.dwTableKind = JBRUSH_TABLE_TRANSLATION;
  } else if (pxlo->pulXlate) {
    pat.dwTableKind = JBRUSH_TABLE_TRANSLATION;
    palette.assign(pxlo->pulXlate, pxlo->pulXlate + std::min(pxlo->cEntries, kMaxPaletteEntries));
  } else {
    pat.dwTableKind = JBRUSH_TABLE_RGB;
    palette = ReadPalette(pxlo, XO_SRCPALETTE);
  }
  pat.cbPalette = static_cast<WORD>(palette.size() * 4);
  // The red/blue exchange belongs to a trivial translation only.
  const RowPlan plan = PlanRows(psoPattern, trivial);
  pat.cjBits = plan.Total();
  rec.dwKind = JBRUSH_KIND_PATTERN;
  rec.hdr = Header(JREC_BRUSH, sizeof(rec) + sizeof(pat) + pat.cbPalette + pat.cjBits);
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return TRUE;
  j->AppendBody(&pat, sizeof(pat));
  j->AppendBody(palette.data(), pat.cbPalette);
  if (plan.kind != RowPlan::kNone) WriteRows(*j, plan, psoPattern->sizlBitmap.cx);
  return TRUE;
}

bool EncodePathBlocks(PATHOBJ* ppo, std::vector<BYTE>& out) {
  out.clear();
  if (!ppo) return false;
  try {
    out.reserve(32ull * (ppo->cCurves + 1));
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
      PATHDATA pd = {};
      more = PATHOBJ_bEnum(ppo, &pd);
      JPATH_BLOCK b = {};
      if (pd.flags & PD_BEGINSUBPATH) b.dwFlags |= JPATH_BEGINSUBPATH;
      if (pd.flags & PD_ENDSUBPATH) b.dwFlags |= JPATH_ENDSUBPATH;
      if (pd.flags & PD_RESETSTYLE) b.dwFlags |= JPATH_RESETSTYLE;
      if (pd.flags & PD_CLOSEFIGURE) b.dwFlags |= JPATH_CLOSEFIGURE;
      if (pd.flags & PD_BEZIERS) b.dwFlags |= JPATH_BEZIERS;
      if (!more) b.dwFlags |= JPATH_LAST_BLOCK;
      b.cPoints = pd.pptfx ? pd.count : 0;
      const size_t at = out.size();
      out.resize(at + sizeof(b) + 8ull * b.cPoints);
      std::memcpy(out.data() + at, &b, sizeof(b));
      if (b.cPoints) std::memcpy(out.data() + at + sizeof(b), pd.pptfx, 8ull * b.cPoints);
    } while (more);
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

LONG ManageRegion(CRecordDevice& dev, CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return JOURNAL_CLIP_NONE;
  CJournal* j = dev.Journal();
  if (!j || !dev.HasMainSection()) return JOURNAL_CLIP_NONE;
  const bool named = pco->iUniq != 0;
  if (named && j->Cache().LookupClip(pco)) return static_cast<LONG>(pco->iUniq);

  JREC_CLIP_RECORD rec = {};
  rec.dwPathFormat = JPATHFMT_FIXED;
  std::vector<BYTE> data;
  const bool asPath = pco->iFComplexity == FC_COMPLEX && (dev.MainFlags() & 0x10000000) == 0 &&
                      (dev.RasterOnly() || (dev.EscapeCaps() & 0x1) != 0);
  bool ok = true;
  if (asPath) {
    PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
    if (!ppo) {
      ok = false;
    } else {
      rec.cCurves = ppo->cCurves;
      ok = EncodePathBlocks(ppo, data);
      EngDeletePath(ppo);
    }
    rec.dwKind = JCLIP_KIND_PATH;
    rec.rclBounds = pco->rclBounds;
  } else {
    rec.dwKind = JCLIP_KIND_RECTANGLES;
    std::vector<RECTL> rects;
    CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
    // Up to three rectangles per call in a 64-byte enumeration buffer.
    alignas(ULONG) BYTE buf[64];
    BOOL more;
    do {
      std::memset(buf, 0, sizeof(buf));
      more = CLIPOBJ_bEnum(pco, sizeof(buf), reinterpret_cast<ULONG*>(buf));
      ULONG c;
      std::memcpy(&c, buf, sizeof(c));
      c = std::min<ULONG>(c, (sizeof(buf) - sizeof(ULONG)) / sizeof(RECTL));
      for (ULONG i = 0; i < c; ++i) {
        RECTL r;
        std::memcpy(&r, buf + sizeof(ULONG) + i * sizeof(RECTL), sizeof(r));
        rects.push_back(r);
      }
    } while (more);
    if (rects.size() == 1) {
      rec.rclBounds = rects[0];
    } else {
      rec.rclBounds = pco->rclBounds;
      data.resize(rects.size() * sizeof(RECTL));
      if (!data.empty()) std::memcpy(data.data(), rects.data(), data.size());
    }
  }
  if (!ok) {
    // Nothing written: a later call must not take the clip for one the page has.
    if (named) j->Cache().ForgetClip(pco);
    return JOURNAL_CLIP_NONE;
  }
  rec.lClipId = named ? static_cast<LONG>(pco->iUniq) : dev.NextUnnamedClipId();
  rec.cbData = static_cast<DWORD>(data.size());
  rec.hdr = Header(JREC_CLIP, sizeof(rec) + data.size());
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) {
    if (named) j->Cache().ForgetClip(pco);
    return JOURNAL_CLIP_NONE;
  }
  j->AppendBody(data.data(), rec.cbData);
  return rec.lClipId;
}

namespace {

bool IsKnownCharset(BYTE cs) {
  static const BYTE kSets[] = {0, 1, 2, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255};
  return std::find(std::begin(kSets), std::end(kSets), cs) != std::end(kSets);
}

// A name of the IFIMETRICS at dp, or null when dp is 0 or outside the record.
const WCHAR* IfiName(const IFIMETRICS* ifi, PTRDIFF dp, size_t* pMaxChars) {
  if (!ifi || dp <= 0 || static_cast<ULONG>(dp) >= ifi->cjThis) return nullptr;
  *pMaxChars = (ifi->cjThis - static_cast<ULONG>(dp)) / sizeof(WCHAR);
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + dp);
}

}  // namespace

bool PrintedAsDeviceFont(bool bDeviceFont, BYTE winCharSet, const XFORML& xf, BYTE lang, const WCHAR* pwsz,
                         ULONG cChars, UINT codePage) {
  if (!bDeviceFont) return false;
  const bool uneven = xf.eM11 != xf.eM22 || xf.eM12 != xf.eM21;
  if (winCharSet == 128 && xf.eM11 != 0.0f && xf.eM22 != 0.0f && uneven) return false;
  if ((lang == RECORD_LANG_PCL5C || lang == RECORD_LANG_PCL5E) && uneven) return false;
  for (ULONG i = 0; pwsz && i < cChars; ++i) {
    WCHAR c = pwsz[i];
    char mb[4] = {};
    const INT n = EngWideCharToMultiByte(codePage, &c, sizeof(WCHAR), mb, sizeof(mb));
    if (n == 1 && mb[0] == '?' && c != u'?') return false;
  }
  return true;
}

void FontRecordNames(const IFIMETRICS* ifi, std::vector<WCHAR>& names, DWORD dpNames[4]) {
  names.clear();
  for (int i = 0; i < 4; ++i) dpNames[i] = 0;
  if (!ifi) return;
  const PTRDIFF dps[4] = {ifi->dpwszFamilyName, ifi->dpwszStyleName, ifi->dpwszFaceName, ifi->dpwszUniqueName};
  for (int i = 0; i < 4; ++i) {
    size_t maxChars = 0;
    const WCHAR* name = IfiName(ifi, dps[i], &maxChars);
    if (!name) continue;
    const size_t room = JFONT_NAMES_MAX_CHARS - names.size();
    if (room < 2) break;
    const size_t limit = std::min<size_t>({maxChars, JFONT_NAME_MAX_CHARS, room - 1});
    size_t len = 0;
    while (len < limit && name[len] != 0) ++len;
    const bool cut = len == limit && len < maxChars && name[len] != 0 && limit == room - 1;
    dpNames[i] = static_cast<DWORD>(sizeof(JREC_FONT_RECORD) + names.size() * sizeof(WCHAR));
    names.insert(names.end(), name, name + len);
    names.push_back(0);
    if (cut) break;  // the area is full: the names after it are left out
  }
}

void SendFont(CRecordDevice& dev, FONTOBJ* pfo, STROBJ* pstro, LONG targetId) {
  CJournal* j = dev.Journal();
  if (!j || !pfo) return;
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  XFORML xf = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  ULONG kind = GX_IDENTITY;
  if (XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo)) kind = XFORMOBJ_iGetXform(pxo, &xf);

  JREC_FONT_RECORD rec = {};
  rec.flTextFlags = pstro ? pstro->flAccel : JFONT_TEXT_FLAGS_NO_STRING;
  rec.dwFontId = pfo->iUniq;
  rec.eM11 = xf.eM11;
  rec.eM12 = xf.eM12;
  rec.eM21 = xf.eM21;
  rec.eM22 = xf.eM22;
  rec.eDx = xf.eDx;
  rec.eDy = xf.eDy;
  BYTE winCharSet = 0;
  if (ifi) {
    winCharSet = ifi->jWinCharSet;
    rec.fwdUnitsPerEm = ifi->fwdUnitsPerEm;
    rec.fwdAveCharWidth = ifi->fwdAveCharWidth;
    rec.jWinPitchAndFamily = ifi->jWinPitchAndFamily;
    rec.usWinWeight = ifi->usWinWeight;
    rec.dwCharSet = winCharSet;
    if (ifi->dpCharSets > 0 && static_cast<ULONG>(ifi->dpCharSets) + 2 <= ifi->cjThis && winCharSet != 2) {
      const BYTE second = reinterpret_cast<const BYTE*>(ifi)[ifi->dpCharSets + 1];
      if (second != 0 && IsKnownCharset(second)) rec.dwCharSet = second;
    }
  }

  USHORT oem = 0;
  USHORT ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  const bool device = PrintedAsDeviceFont((pfo->flFontType & FO_TYPE_DEVICE) != 0, winCharSet, xf, dev.OutputLanguage(),
                                          pstro ? pstro->pwszOrg : nullptr, pstro ? pstro->cGlyphs : 0, ansi);

  DWORD fl = 0;
  if (device) fl |= JFONT_DEVICE;
  if (pfo->flFontType & FO_TYPE_RASTER) fl |= JFONT_RASTER;
  if (targetId == JOURNAL_SURFACE_DEVICE) fl |= JFONT_ON_DEVICE_SURFACE;
  if (pfo->flFontType & FO_TYPE_TRUETYPE) fl |= JFONT_TRUETYPE;
  if (ifi) {
    if (ifi->fsSelection & FM_SEL_ITALIC) fl |= JFONT_ITALIC;
    if (ifi->fsSelection & FM_SEL_UNDERSCORE) fl |= JFONT_UNDERSCORE;
    if (ifi->fsSelection & FM_SEL_STRIKEOUT) fl |= JFONT_STRIKEOUT;
  }
  if (pfo->flFontType & FO_SIM_BOLD) fl |= JFONT_SIM_BOLD;
  if (pfo->flFontType & FO_SIM_ITALIC) fl |= JFONT_SIM_ITALIC;
  switch (kind) {
    case GX_IDENTITY:
      break;
    case GX_OFFSET:
      fl |= JFONT_XFORM_OFFSET;
      break;
    case GX_SCALE:
      fl |= JFONT_XFORM_SCALE;
      break;
    case GX_GENERAL:
      fl |= JFONT_XFORM_GENERAL;
      break;
    default:
      fl |= JFONT_XFORM_OTHER;
      break;
  }
  if (pstro ? (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0 : (pfo->flFontType & 0x20) != 0) fl |= JFONT_GLYPH_INDEX;
  rec.flFont = fl;
  rec.dwDeviceFont = device ? pfo->iFace : 0;

  std::vector<WCHAR> names;
  if (!device) FontRecordNames(ifi, names, rec.dpNames);
  rec.hdr = Header(JREC_FONT, sizeof(rec) + names.size() * sizeof(WCHAR));
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return;
  j->AppendBody(names.data(), static_cast<DWORD>(names.size() * sizeof(WCHAR)));
}

BOOL SendVpdlFont(CRecordDevice& dev, FONTOBJ* pfo) {
  CJournal* j = dev.Journal();
  if (!j || !pfo) return FALSE;
  if (!j->Cache().LookupFont(pfo)) {
    SendFont(dev, pfo, nullptr, JOURNAL_SURFACE_DEVICE);
    dev.AddDownloadedFont();
  }
  JREC_TRUETYPE_FILE_RECORD rec = {};
  rec.dwFontId = pfo->iUniq;
  const void* file = nullptr;
  if ((pfo->flFontType & FO_POSTSCRIPT) && !(pfo->flFontType & FO_TYPE_OPENTYPE)) {
    ULONG cb = 0;
    file = FONTOBJ_pvTrueTypeFontFile(pfo, &cb);
    if (!file) return FALSE;
    rec.cbFile = cb;
  }
  rec.hdr = Header(JREC_TRUETYPE_FILE, sizeof(rec) + rec.cbFile);
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return FALSE;
  j->AppendBody(file, rec.cbFile);
  return TRUE;
}
