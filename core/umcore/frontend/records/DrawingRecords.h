// Drawing records: each DDI drawing call checks its arguments, makes sure the objects it refers
// to are in the journal, and appends one record. Nothing is drawn here. The DDI entry points
// (CNtKernel::Drv...) find the device and call these.
#pragma once

#include "platform/ddi.h"
#include "records/RecordDevice.h"

// Whether a ROP4 uses the brush (unless both its raster operations are pattern-independent).
bool RopUsesBrush(DWORD rop4);
// Whether a MIX uses the brush: the foreground mix, and when it does not, the background mix
// (when bBackground).
bool MixUsesBrush(MIX mix, bool bBackground);

BOOL RecordBitBlt(CRecordDevice& dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                  XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                  POINTL* pptlBrush, ROP4 rop4);
BOOL RecordCopyBits(CRecordDevice& dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                    RECTL* prclDest, POINTL* pptlSrc);
BOOL RecordStretchBlt(CRecordDevice& dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                      POINTL* pptlMask, ULONG iMode);
BOOL RecordStretchBltROP(CRecordDevice& dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                         POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
BOOL RecordPaint(CRecordDevice& dev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
BOOL RecordFillPath(CRecordDevice& dev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                    POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
BOOL RecordStrokePath(CRecordDevice& dev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                      POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
// For PCL5c, PCL5e and BRAXOL without raster-only mode, a DC_COMPLEX rectangle clip records
// nothing and answers FALSE, so that GDI draws the figure through the other calls; every other
// case is recorded and answers TRUE. (Never both a record and FALSE: GDI would draw it twice.)
BOOL RecordStrokeAndFillPath(CRecordDevice& dev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                             BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
                             MIX mixFill, FLONG flOptions);
BOOL RecordLineTo(CRecordDevice& dev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                  RECTL* prclBounds, MIX mix);

// Clip ids of the blit calls: 0 for none or DC_TRIVIAL, -1 for one rectangle (DC_RECT as
// TC_RECTANGLES), else a clip record.
LONG BlitClipId(CRecordDevice& dev, CLIPOBJ* pco);
