/*
 * Pairs each DDI index with the CNtKernel function that serves it, in one constant table built
 * from Entry casts. DrvEnableDriver passes the table and its count on to GDI, which then calls the
 * driver through these pointers.
 */
#include "DdiTable.h"

#include "CNtKernel.h"

namespace {

// The table keeps every entry as the one generic function type; the caller casts it back to the
// entry's own type by its index. The step through void (*)() is the cast that says so.
template <typename F>
PFN Entry(F* f) {
  // The cast drops the parameter types, so the compiler cannot notice an index paired with the
  // wrong function. Check each new pair by hand.
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// The array size is fixed by kDdiFunctionCount, so the two must change together. A row too many
// does not compile, but a missing row leaves a zeroed entry at the end that GDI would still count.
const DRVFN kTable[kDdiFunctionCount] = {
    {INDEX_DrvEnablePDEV, Entry(&CNtKernel::DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, Entry(&CNtKernel::DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Entry(&CNtKernel::DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(&CNtKernel::DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Entry(&CNtKernel::DrvDisableSurface)},
    {INDEX_DrvResetPDEV, Entry(&CNtKernel::DrvResetPDEV)},
    {INDEX_DrvTextOut, Entry(&CNtKernel::DrvTextOut)},
    {INDEX_DrvStartDoc, Entry(&CNtKernel::DrvStartDoc)},
    {INDEX_DrvStartPage, Entry(&CNtKernel::DrvStartPage)},
    {INDEX_DrvSendPage, Entry(&CNtKernel::DrvSendPage)},
    {INDEX_DrvEndDoc, Entry(&CNtKernel::DrvEndDoc)},
    {INDEX_DrvEscape, Entry(&CNtKernel::DrvEscape)},
    {INDEX_DrvDrawEscape, Entry(&CNtKernel::DrvDrawEscape)},
    {INDEX_DrvBitBlt, Entry(&CNtKernel::DrvBitBlt)},
    {INDEX_DrvStretchBlt, Entry(&CNtKernel::DrvStretchBlt)},
    {INDEX_DrvStretchBltROP, Entry(&CNtKernel::DrvStretchBltROP)},
    {INDEX_DrvCopyBits, Entry(&CNtKernel::DrvCopyBits)},
    {INDEX_DrvPaint, Entry(&CNtKernel::DrvPaint)},
    {INDEX_DrvStrokePath, Entry(&CNtKernel::DrvStrokePath)},
    {INDEX_DrvFillPath, Entry(&CNtKernel::DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(&CNtKernel::DrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, Entry(&CNtKernel::DrvLineTo)},
    {INDEX_DrvQueryDeviceSupport, Entry(&CNtKernel::DrvQueryDeviceSupport)},
    {INDEX_DrvQueryFontTree, Entry(&CNtKernel::DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Entry(&CNtKernel::DrvQueryFontData)},
    {INDEX_DrvRealizeBrush, Entry(&CNtKernel::DrvRealizeBrush)},
    {INDEX_DrvGetGlyphMode, Entry(&CNtKernel::DrvGetGlyphMode)},
    {INDEX_DrvFontManagement, Entry(&CNtKernel::DrvFontManagement)},
    {INDEX_DrvQueryFont, Entry(&CNtKernel::DrvQueryFont)},
    {INDEX_DrvQueryAdvanceWidths, Entry(&CNtKernel::DrvQueryAdvanceWidths)},
    {INDEX_DrvDestroyFont, Entry(&CNtKernel::DrvDestroyFont)},
};

}  // namespace

// The table is static and constant: callers must neither free it nor write to it, even through the
// pointer from which DrvEnableDriver casts away const.
const DRVFN* DdiTable() { return kTable; }
