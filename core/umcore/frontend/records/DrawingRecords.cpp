#include "records/DrawingRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "journal/Journal.h"
#include "journal_records.h"
#include "records/ObjectRecords.h"

namespace {

constexpr DWORD kRopCopyBits = 0xAACC;
constexpr ULONG kWhite = 0xFFFFFF;
constexpr WORD kColorModeMonochrome = 2;

template <typename R>
void InitHeader(R& rec, BYTE type, size_t size) {
  rec.hdr.dwTag = JOURNAL_RECORD_TAG;
  rec.hdr.cbSize = static_cast<DWORD>(size);
  rec.hdr.bType = type;
}

bool MixPartUsesBrush(ULONG rop2) {
  return !(rop2 == 0 || rop2 == 1 || rop2 == 6 || rop2 == 11 || rop2 == 16);
}

RECTL RectOr0(const RECTL* p) { return p ? *p : RECTL{0, 0, 0, 0}; }
POINTL PointOr0(const POINTL* p) { return p ? *p : POINTL{0, 0}; }

// Clip id of the calls that have no "exactly the bounds" case.
LONG PathClipId(CRecordDevice& dev, CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return JOURNAL_CLIP_NONE;
  return ManageRegion(dev, pco);
}

// Bounds of a path record: the clip's, or without a clip the path's own, in whole pixels.
RECTL PathBounds(CLIPOBJ* pco, PATHOBJ* ppo) {
  if (pco) return pco->rclBounds;
  RECTFX fx = {};
  if (ppo) PATHOBJ_vGetBounds(ppo, &fx);
  return RECTL{fx.xLeft >> 4, fx.yTop >> 4, (fx.xRight + 15) >> 4, (fx.yBottom + 15) >> 4};
}

DWORD LineStyle(const LINEATTRS* pla) {
  if (!pla) return 0;
  DWORD s = 0;
  if (pla->fl & LA_GEOMETRIC) s |= JLINE_GEOMETRIC;
  if (pla->fl & LA_ALTERNATE) s |= JLINE_ALTERNATE;
  if (pla->fl & LA_STARTGAP) s |= JLINE_STARTGAP;
  if (pla->iJoin == JOIN_BEVEL) s |= JLINE_JOIN_BEVEL;
  if (pla->iJoin == JOIN_MITER) s |= JLINE_JOIN_MITER;
  if (pla->iEndCap == ENDCAP_SQUARE) s |= JLINE_ENDCAP_SQUARE;
  if (pla->iEndCap == ENDCAP_BUTT) s |= JLINE_ENDCAP_BUTT;
  return s;
}

struct PenWidth {
  FLOAT width = 0.0f;
  FLOAT scale = 1.0f;
  bool ok = true;
};

// bStroke: DrvStrokePath's rule (|eM11|, and a rotated, sheared or unevenly scaled geometric
// pen is refused); otherwise eM11 as it is.
PenWidth PenWidthOf(const LINEATTRS* pla, XFORMOBJ* pxo, bool bStroke) {
  PenWidth w;
  if (!pla) return w;
  if (!(pla->fl & LA_GEOMETRIC)) {
    w.width = static_cast<FLOAT>(pla->elWidth.l);
    return w;
  }
  w.width = pla->elWidth.e;
  XFORML xf = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  const ULONG kind = pxo ? XFORMOBJ_iGetXform(pxo, &xf) : GX_IDENTITY;
  if (kind != GX_SCALE && kind != GX_GENERAL) return w;
  if (bStroke) {
    w.scale = std::fabs(xf.eM11);
    w.ok = std::fabs(xf.eM22) == std::fabs(xf.eM11) && xf.eM12 == 0.0f && xf.eM21 == 0.0f;
  } else {
    w.scale = xf.eM11;
  }
  return w;
}

DWORD PathFormat(FLONG flOptions) {
  DWORD f = JPATHFMT_FIXED;
  if (flOptions & FP_ALTERNATEMODE) f |= JPATHFMT_ALTERNATE;
  if (flOptions & FP_WINDINGMODE) f |= JPATHFMT_WINDING;
  return f;
}

BYTE KeepFlags(LONG sourceId, bool keepSource, LONG maskId, bool keepMask) {
  BYTE f = 0;
  if (sourceId > 0 && !keepSource) f |= JBLT_SOURCE_NOT_KEPT;
  if (maskId > 0 && !keepMask) f |= JBLT_MASK_NOT_KEPT;
  return f;
}

// The stretch record's common part; the ROP form adds its brush and ROP4.
template <typename R>
void FillStretch(R& rec, CLIPOBJ* pco, LONG target, LONG source, LONG mask, LONG clip, RECTL* prclSrc,
                 RECTL* prclDest, POINTL* pptlHTOrg, POINTL* pptlMask, ULONG iMode) {
  rec.rclBounds = pco ? pco->rclBounds : RectOr0(prclDest);
  rec.lTargetId = target;
  rec.lSourceId = source;
  rec.lMaskId = mask;
  rec.lClipId = clip;
  rec.rclSource = RectOr0(prclSrc);
  rec.rclDest = RectOr0(prclDest);
  rec.ptlHTOrg = PointOr0(pptlHTOrg);
  rec.ptlMask = mask ? PointOr0(pptlMask) : POINTL{0, 0};
  rec.iMode = iMode;
}

}  // namespace

bool RopUsesBrush(DWORD rop4) {
  const bool independent = (rop4 & 0xF) == ((rop4 >> 4) & 0xF) && (rop4 & 0xF00) == ((rop4 & 0xF000) >> 4);
  return !independent;
}

bool MixUsesBrush(MIX mix, bool bBackground) {
  if (MixPartUsesBrush(mix & 0xFF)) return true;
  return bBackground && MixPartUsesBrush((mix >> 8) & 0xFF);
}

LONG BlitClipId(CRecordDevice& dev, CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return JOURNAL_CLIP_NONE;
  if (pco->iDComplexity == DC_RECT && pco->iMode == TC_RECTANGLES) return JOURNAL_CLIP_BOUNDS;
  return ManageRegion(dev, pco);
}

BOOL RecordBitBlt(CRecordDevice& dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                  XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                  POINTL* pptlBrush, ROP4 rop4) {
  if (psoSrc && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoTrg, prclTrg, kWhite);
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j) return FALSE;
  DWORD brush = JOURNAL_BRUSH_NONE;
  if (RopUsesBrush(rop4)) {
    brush = GetBrushId(dev, pbo, psoTrg);
    if (brush == JOURNAL_BRUSH_NONE && psoSrc) return FALSE;
  }
  bool keepSrc = false;
  bool keepMask = false;
  JREC_BITBLT_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, psoTrg, pxlo, RECORD_ROLE_TARGET, 0, nullptr);
  rec.lSourceId = SendBitmap(dev, psoSrc, pxlo, RECORD_ROLE_SOURCE, rec.lTargetId, &keepSrc);
  rec.lMaskId = SendBitmap(dev, psoMask, nullptr, RECORD_ROLE_OTHER, 0, &keepMask);
  rec.lClipId = BlitClipId(dev, pco);
  rec.rclBounds = pco ? pco->rclBounds : RectOr0(prclTrg);
  rec.dwBrush = brush;
  rec.rclTarget = RectOr0(prclTrg);
  rec.ptlSource = psoSrc ? PointOr0(pptlSrc) : POINTL{0, 0};
  rec.ptlMask = psoMask ? PointOr0(pptlMask) : POINTL{0, 0};
  rec.ptlBrush = PointOr0(pptlBrush);
  rec.rop4 = rop4;
  InitHeader(rec, JREC_BITBLT, sizeof(rec));
  rec.hdr.bFlags = KeepFlags(rec.lSourceId, keepSrc, rec.lMaskId, keepMask);
  j->AppendHeader(&rec, sizeof(rec));
  return TRUE;
}

BOOL RecordCopyBits(CRecordDevice& dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                    RECTL* prclDest, POINTL* pptlSrc) {
  if (psoSrc && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, kWhite);
  if (!psoDest || psoDest->iType != STYPE_DEVICE) return FALSE;
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j) return FALSE;
  bool keepSrc = false;
  JREC_BITBLT_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, psoDest, pxlo, RECORD_ROLE_TARGET, 0, nullptr);
  rec.lSourceId = SendBitmap(dev, psoSrc, pxlo, RECORD_ROLE_SOURCE, rec.lTargetId, &keepSrc);
  rec.lClipId = BlitClipId(dev, pco);
  rec.rclBounds = pco ? pco->rclBounds : RectOr0(prclDest);
  rec.dwBrush = JOURNAL_BRUSH_NONE;
  rec.rclTarget = RectOr0(prclDest);
  rec.ptlSource = psoSrc ? PointOr0(pptlSrc) : POINTL{0, 0};
  rec.rop4 = kRopCopyBits;
  InitHeader(rec, JREC_BITBLT, sizeof(rec));
  rec.hdr.bFlags = KeepFlags(rec.lSourceId, keepSrc, 0, true);
  j->AppendHeader(&rec, sizeof(rec));
  return TRUE;
}

BOOL RecordStretchBlt(CRecordDevice& dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                      POINTL* pptlMask, ULONG iMode) {
  if (psoSrc && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, kWhite);
  if (psoSrc && psoSrc->iBitmapFormat == BMF_JPEG) {
    const BYTE lang = dev.OutputLanguage();
    const bool allowed = !dev.RasterOnly() &&
                         (lang == RECORD_LANG_VPDL || (lang == RECORD_LANG_PCLXL && dev.ModelKey("ColorPrinter") != 0 &&
                                                       dev.ColorMode() != kColorModeMonochrome));
    if (!allowed) return FALSE;
  }
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j) return FALSE;
  bool keepSrc = false;
  bool keepMask = false;
  JREC_STRETCHBLT_RECORD rec = {};
  const LONG target = SendBitmap(dev, psoDest, pxlo, RECORD_ROLE_TARGET, 0, nullptr);
  const LONG source = SendBitmap(dev, psoSrc, pxlo, RECORD_ROLE_SOURCE, target, &keepSrc);
  const LONG mask = SendBitmap(dev, psoMask, nullptr, RECORD_ROLE_OTHER, 0, &keepMask);
  FillStretch(rec, pco, target, source, mask, BlitClipId(dev, pco), prclSrc, prclDest, pptlHTOrg, pptlMask, iMode);
  rec.dpColorAdjust = pca ? sizeof(rec) : 0;
  InitHeader(rec, JREC_STRETCHBLT, sizeof(rec) + (pca ? sizeof(COLORADJUSTMENT) : 0));
  rec.hdr.bFlags = KeepFlags(source, keepSrc, mask, keepMask);
  if (j->AppendHeader(&rec, sizeof(rec)) == sizeof(rec) && pca) j->AppendBody(pca, sizeof(COLORADJUSTMENT));
  j->FlushBuffer();
  return TRUE;
}

BOOL RecordStretchBltROP(CRecordDevice& dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                         POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  if (psoSrc && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, kWhite);
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j) return FALSE;
  DWORD brush = JOURNAL_BRUSH_NONE;
  if (RopUsesBrush(rop4)) {
    brush = GetBrushId(dev, pbo, psoDest);
    if (brush == JOURNAL_BRUSH_NONE) return FALSE;
  }
  bool keepSrc = false;
  bool keepMask = false;
  JREC_STRETCHBLTROP_RECORD rec = {};
  const LONG target = SendBitmap(dev, psoDest, pxlo, RECORD_ROLE_TARGET, 0, nullptr);
  const LONG source = SendBitmap(dev, psoSrc, pxlo, RECORD_ROLE_SOURCE, target, &keepSrc);
  const LONG mask = SendBitmap(dev, psoMask, nullptr, RECORD_ROLE_OTHER, 0, &keepMask);
  FillStretch(rec, pco, target, source, mask, BlitClipId(dev, pco), prclSrc, prclDest, pptlHTOrg, pptlMask, iMode);
  rec.dpColorAdjust = pca ? sizeof(rec) : 0;
  rec.dwBrush = brush;
  rec.rop4 = rop4;
  InitHeader(rec, JREC_STRETCHBLTROP, sizeof(rec) + (pca ? sizeof(COLORADJUSTMENT) : 0));
  rec.hdr.bFlags = KeepFlags(source, keepSrc, mask, keepMask);
  if (j->AppendHeader(&rec, sizeof(rec)) == sizeof(rec) && pca) j->AppendBody(pca, sizeof(COLORADJUSTMENT));
  return TRUE;
}

BOOL RecordPaint(CRecordDevice& dev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  if (!pso || !pco) return FALSE;
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j) return FALSE;
  DWORD brush = JOURNAL_BRUSH_NONE;
  if (MixUsesBrush(mix, true)) {
    brush = GetBrushId(dev, pbo, pso);
    if (brush == JOURNAL_BRUSH_NONE) return FALSE;
  }
  JREC_PAINT_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, pso, nullptr, RECORD_ROLE_OTHER, 0, nullptr);
  rec.lClipId = PathClipId(dev, pco);
  rec.rclBounds = pco->rclBounds;
  rec.dwBrush = brush;
  rec.ptlBrush = PointOr0(pptlBrushOrg);
  rec.mix = mix;
  InitHeader(rec, JREC_PAINT, sizeof(rec));
  j->AppendHeader(&rec, sizeof(rec));
  return TRUE;
}

BOOL RecordFillPath(CRecordDevice& dev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                    POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j || !ppo) return FALSE;
  DWORD brush = JOURNAL_BRUSH_NONE;
  if (MixUsesBrush(mix, true)) {
    brush = GetBrushId(dev, pbo, pso);
    if (brush == JOURNAL_BRUSH_NONE) return FALSE;
  }
  std::vector<BYTE> blocks;
  if (!EncodePathBlocks(ppo, blocks)) return FALSE;
  JREC_FILLPATH_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, pso, nullptr, RECORD_ROLE_OTHER, 0, nullptr);
  rec.lClipId = PathClipId(dev, pco);
  rec.rclBounds = PathBounds(pco, ppo);
  rec.dwBrush = brush;
  rec.ptlBrush = PointOr0(pptlBrushOrg);
  rec.cCurves = ppo->cCurves;
  rec.dwPathFormat = PathFormat(flOptions);
  rec.mix = mix;
  InitHeader(rec, JREC_FILLPATH, sizeof(rec) + blocks.size());
  if (j->AppendHeader(&rec, sizeof(rec)) == sizeof(rec)) j->AppendBody(blocks.data(), static_cast<DWORD>(blocks.size()));
  return TRUE;
}

BOOL RecordStrokePath(CRecordDevice& dev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                      POINTL* pptlBrushOrg, LINEATTRS* pla, MIX mix) {
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j || !ppo) return FALSE;
  const PenWidth pen = PenWidthOf(pla, pxo, true);
  if (!pen.ok) return FALSE;
  DWORD brush = JOURNAL_BRUSH_NONE;
  if (MixUsesBrush(mix, true)) {
    brush = GetBrushId(dev, pbo, pso);
    if (brush == JOURNAL_BRUSH_NONE) return FALSE;
  }
  std::vector<BYTE> blocks;
  if (!EncodePathBlocks(ppo, blocks)) return FALSE;
  const DWORD cStyle = (pla && pla->pstyle) ? pla->cstyle : 0;
  JREC_STROKEPATH_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, pso, nullptr, RECORD_ROLE_OTHER, 0, nullptr);
  rec.lClipId = PathClipId(dev, pco);
  rec.rclBounds = PathBounds(pco, ppo);
  rec.dwBrush = brush;
  rec.ptlBrush = PointOr0(pptlBrushOrg);
  rec.cCurves = ppo->cCurves;
  rec.dwLineStyle = LineStyle(pla);
  rec.eWidth = pen.width;
  rec.eWidthScale = pen.scale;
  rec.eMiterLimit = pla ? pla->eMiterLimit : 0.0f;
  rec.dwPathFormat = JPATHFMT_FIXED | JPATHFMT_ALTERNATE;
  rec.mix = mix;
  rec.dpStyle = (pla && pla->pstyle) ? static_cast<DWORD>(sizeof(rec) + blocks.size()) : 0;
  InitHeader(rec, JREC_STROKEPATH, sizeof(rec) + blocks.size() + 4ull * cStyle);
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return TRUE;
  j->AppendBody(blocks.data(), static_cast<DWORD>(blocks.size()));
  if (cStyle) j->AppendBody(pla->pstyle, 4 * cStyle);
  return TRUE;
}

BOOL RecordStrokeAndFillPath(CRecordDevice& dev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                             BRUSHOBJ* pboStroke, LINEATTRS* pla, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
                             MIX mixFill, FLONG flOptions) {
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j || !ppo) return FALSE;
  const BYTE lang = dev.OutputLanguage();
  if ((lang == RECORD_LANG_PCL5C || lang == RECORD_LANG_PCL5E || lang == RECORD_LANG_BRAXOL) && !dev.RasterOnly() &&
      pco && pco->iDComplexity == DC_COMPLEX && pco->iMode == TC_RECTANGLES) {
    return FALSE;
  }
  DWORD stroke = JOURNAL_BRUSH_NONE;
  DWORD fill = JOURNAL_BRUSH_NONE;
  if (MixUsesBrush(mixFill, true)) {
    stroke = GetBrushId(dev, pboStroke, pso);
    fill = GetBrushId(dev, pboFill, pso);
    if (stroke == JOURNAL_BRUSH_NONE || fill == JOURNAL_BRUSH_NONE) return FALSE;
  }
  std::vector<BYTE> blocks;
  if (!EncodePathBlocks(ppo, blocks)) return FALSE;
  const PenWidth pen = PenWidthOf(pla, pxo, false);
  const DWORD cStyle = (pla && pla->pstyle) ? pla->cstyle : 0;
  JREC_STROKEANDFILLPATH_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, pso, nullptr, RECORD_ROLE_OTHER, 0, nullptr);
  rec.lClipId = PathClipId(dev, pco);
  rec.rclBounds = PathBounds(pco, ppo);
  rec.dwStrokeBrush = stroke;
  rec.dwFillBrush = fill;
  rec.ptlBrush = PointOr0(pptlBrushOrg);
  rec.cCurves = ppo->cCurves;
  rec.dwLineStyle = LineStyle(pla);
  rec.eWidth = pen.width;
  rec.eWidthScale = pen.scale;
  rec.eMiterLimit = pla ? pla->eMiterLimit : 0.0f;
  rec.dwPathFormat = PathFormat(flOptions);
  rec.mix = mixFill;
  rec.dpStyle = (pla && pla->pstyle) ? static_cast<DWORD>(sizeof(rec) + blocks.size()) : 0;
  InitHeader(rec, JREC_STROKEANDFILLPATH, sizeof(rec) + blocks.size() + 4ull * cStyle);
  if (j->AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return TRUE;
  j->AppendBody(blocks.data(), static_cast<DWORD>(blocks.size()));
  if (cStyle) j->AppendBody(pla->pstyle, 4 * cStyle);
  return TRUE;
}

BOOL RecordLineTo(CRecordDevice& dev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                  RECTL*, MIX mix) {
  if (dev.DrawingSuppressed()) return TRUE;
  CJournal* j = dev.Journal();
  if (!j) return FALSE;
  DWORD brush = JOURNAL_BRUSH_NONE;
  if (MixUsesBrush(mix, false)) {
    brush = GetBrushId(dev, pbo, pso);
    if (brush == JOURNAL_BRUSH_NONE) return FALSE;
  }
  JREC_LINETO_RECORD rec = {};
  rec.lTargetId = SendBitmap(dev, pso, nullptr, RECORD_ROLE_OTHER, 0, nullptr);
  rec.lClipId = PathClipId(dev, pco);
  rec.rclBounds = pco ? pco->rclBounds : RECTL{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  rec.dwBrush = brush;
  rec.x1 = x1;
  rec.y1 = y1;
  rec.x2 = x2;
  rec.y2 = y2;
  rec.mix = mix;
  InitHeader(rec, JREC_LINETO, sizeof(rec));
  j->AppendHeader(&rec, sizeof(rec));
  return TRUE;
}
