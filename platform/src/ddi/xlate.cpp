// Colour translation objects and transforms.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "ddi/objects.h"

namespace qv::ddi {
namespace {
// Exchanges the first and third bytes and clears the top one: 0x00112233 becomes 0x00332211.
// Applying it twice restores the colour.
ULONG Swap(ULONG c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
// A 0x00BBGGRR colour in the destination's layout.
ULONG ToDest(ULONG rgb, ULONG dstType) { return dstType == PAL_BGR ? Swap(rgb) : rgb; }
}  // namespace

Ptr<XLATEOBJ> MakeTrivialXlate() {
  auto x = std::make_unique<detail::XlateImpl>();
  x->iUniq = 0;
  x->flXlate = XO_TRIVIAL;
  x->iSrcType = PAL_RGB;
  x->iDstType = PAL_RGB;
  x->cEntries = 0;
  x->pulXlate = nullptr;
  return Ptr<XLATEOBJ>(x.release());
}

Ptr<XLATEOBJ> MakeXlate(std::span<const RGBQUAD> srcPalette, ULONG srcType, ULONG dstType) {
  auto x = std::make_unique<detail::XlateImpl>();
  static std::atomic<ULONG> uniq{1};
  // Counting starts at 1, which keeps 0 for the trivial translation above.
  x->iUniq = uniq++;
  x->srcType = srcType;
  x->dstType = dstType;
  x->iSrcType = static_cast<USHORT>(srcType);
  x->iDstType = static_cast<USHORT>(dstType);
  x->cEntries = 0;
  x->pulXlate = nullptr;
  if (srcType == PAL_INDEXED) {
    for (const RGBQUAD& q : srcPalette) {
      const ULONG rgb = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
      // srcPalette keeps the colour as 0x00BBGGRR for XLATEOBJ_cGetPalette, while table holds it
      // in the destination's layout. Pure red is 0x0000FF in the first and 0xFF0000 in a PAL_BGR
      // table.
      x->srcPalette.push_back(rgb);
      x->table.push_back(ToDest(rgb, dstType));
    }
    x->flXlate = XO_TABLE;
    x->cEntries = static_cast<ULONG>(x->table.size());
    // Taken once the table is complete, because push_back may move its storage.
    x->pulXlate = x->table.data();
  } else {
    // With neither flag set, XLATEOBJ_iXlate works the colour out from the two types.
    x->flXlate = srcType == dstType ? XO_TRIVIAL : 0;
  }
  return Ptr<XLATEOBJ>(x.release());
}

Ptr<XFORMOBJ> MakeXform(const XFORML& xform) {
  auto x = std::make_unique<detail::XformImpl>();
  x->ulReserved = 0;
  x->xf = xform;
  return Ptr<XFORMOBJ>(x.release());
}

void Deleter::operator()(XLATEOBJ* p) const noexcept { delete static_cast<detail::XlateImpl*>(p); }
void Deleter::operator()(XFORMOBJ* p) const noexcept { delete static_cast<detail::XformImpl*>(p); }

}  // namespace qv::ddi

using qv::ddi::detail::XformImpl;
using qv::ddi::detail::XlateImpl;

extern "C" {

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  if (!pxlo) return 0;
  auto* x = static_cast<XlateImpl*>(pxlo);
  if (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE) return 0;
  if (iPal == XO_DESTPALETTE || x->srcType != PAL_INDEXED) return 0;  // RGB palettes have no entries
  const ULONG n = static_cast<ULONG>(x->srcPalette.size());
  // A null pPal asks for the number of entries; otherwise at most cPal are copied, from the first
  // on.
  if (!pPal) return n;
  const ULONG copy = std::min(n, cPal);
  std::copy_n(x->srcPalette.begin(), copy, pPal);
  return copy;
}

ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo) {
  return pxlo && (pxlo->flXlate & XO_TABLE) ? pxlo->pulXlate : nullptr;
}

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  // A trivial translation returns the value untouched, top byte included.
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  auto* x = static_cast<XlateImpl*>(pxlo);
  // An index past the table gives 0xFFFFFFFF instead of reading beyond it.
  if (pxlo->flXlate & XO_TABLE) return iColor < x->table.size() ? x->table[iColor] : 0xFFFFFFFF;
  // The source is first brought to 0x00BBGGRR and then to the destination's layout, so 0x00FF0000
  // from PAL_BGR to PAL_RGB gives 0x000000FF.
  const ULONG rgb = x->srcType == PAL_BGR ? ((iColor & 0xFF) << 16 | (iColor & 0xFF00) | ((iColor >> 16) & 0xFF))
                                          : (iColor & 0xFFFFFF);
  return x->dstType == PAL_BGR ? ((rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)) : rgb;
}

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  if (!pxo) return DDI_ERROR;
  const XFORML& m = static_cast<XformImpl*>(pxo)->xf;
  if (pxform) *pxform = m;
  // Tested from the most general kind down, so a scale of 2 with an offset of 5 is GX_SCALE. The
  // comparisons are exact: 1.0001 already counts as a scale.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  return (m.eDx != 0 || m.eDy != 0) ? GX_OFFSET : GX_IDENTITY;
}

BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  if (!pxo || !pvIn || !pvOut) return FALSE;
  XFORML m = static_cast<XformImpl*>(pxo)->xf;
  const bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
  if (iMode > XF_INV_FXTOL) return FALSE;
  double a = m.eM11, b = m.eM12, c = m.eM21, d = m.eM22, dx = m.eDx, dy = m.eDy;
  if (inverse) {
    const double det = a * d - b * c;
    // A singular matrix has no inverse, and the divisions below would fail on it.
    if (det == 0) return FALSE;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse offset is the old one taken back through the inverted matrix. With a scale of 2
    // and dx of 10, ia is 0.5 and idx is -5, so 30 maps back to 10.
    const double idx = -(dx * ia + dy * ic), idy = -(dx * ib + dy * id);
    a = ia; b = ib; c = ic; d = id; dx = idx; dy = idy;
  }
  auto* in = static_cast<const POINTL*>(pvIn);
  auto* out = static_cast<POINTL*>(pvOut);
  // FIX values are sixteenths. XF_INV_FXTOL divides its input by 16 and XF_LTOFX multiplies its
  // output: 3 under the identity gives 48.
  const double inScale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  const double outScale = iMode == XF_LTOFX ? 16.0 : 1.0;
  for (ULONG i = 0; i < cPoints; ++i) {
    // Both coordinates are read before either is written, so pvIn and pvOut may be the same array.
    const double x = in[i].x * inScale, y = in[i].y * inScale;
    out[i].x = static_cast<LONG>(std::lround((x * a + y * c + dx) * outScale));
    out[i].y = static_cast<LONG>(std::lround((x * b + y * d + dy) * outScale));
  }
  return TRUE;
}

}  // extern "C"
