// The drawing, brush and text DDI entry points: each finds its device and hands the call to the
// record writers. Exceptions never reach GDI.
#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "records/DrawingRecords.h"
#include "records/ObjectRecords.h"
#include "records/PrinterRecordDevice.h"
#include "records/TextRecords.h"

BOOL CNtKernel::DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                          ROP4 rop4) {
  try {
    CPrinter* p = CPrinter::FromSurface(psoTrg);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordBitBlt(dev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                            POINTL* pptlSrc) {
  try {
    CPrinter* p = CPrinter::FromSurface(psoDest);
    if (!p) p = CPrinter::FromSurface(psoSrc);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordCopyBits(dev, psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                              COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                              POINTL* pptlMask, ULONG iMode) {
  try {
    CPrinter* p = CPrinter::FromSurface(psoDest);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordStretchBlt(dev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                            iMode);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                 COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                 POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  try {
    CPrinter* p = CPrinter::FromSurface(psoDest);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordStretchBltROP(dev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                               iMode, pbo, rop4);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  try {
    CPrinter* p = CPrinter::FromSurface(pso);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordPaint(dev, pso, pco, pbo, pptlBrushOrg, mix);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                              POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  try {
    CPrinter* p = CPrinter::FromSurface(pso);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordStrokePath(dev, pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                            FLONG flOptions) {
  try {
    CPrinter* p = CPrinter::FromSurface(pso);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordFillPath(dev, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                     LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                     FLONG flOptions) {
  try {
    CPrinter* p = CPrinter::FromSurface(pso);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordStrokeAndFillPath(dev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                   flOptions);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                          RECTL* prclBounds, MIX mix) {
  try {
    CPrinter* p = CPrinter::FromSurface(pso);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordLineTo(dev, pso, pco, pbo, x1, y1, x2, y2, prclBounds, mix);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* /*psoMask*/,
                                XLATEOBJ* pxlo, ULONG iHatch) {
  try {
    CPrinter* p = CPrinter::FromSurface(psoTarget);
    if (!p || !pbo) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RealizeBrush(dev, pbo, psoTarget, psoPattern, pxlo, iHatch);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                           RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  try {
    CPrinter* p = CPrinter::FromSurface(pso);
    if (!p) return FALSE;
    CPrinterRecordDevice dev(*p);
    return RecordTextOut(dev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::SendVpdlFont(CPrinter* pDevice, FONTOBJ* pfo) {
  try {
    if (!pDevice) return FALSE;
    CPrinterRecordDevice dev(*pDevice);
    return ::SendVpdlFont(dev, pfo);
  } catch (...) {
    return FALSE;
  }
}
