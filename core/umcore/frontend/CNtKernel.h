// The DDI functions of the printer-graphics library. GDI reaches them through the table that
// DrvEnableDriver hands out; each works on the device object named by its dhpdev (or by the
// dhpdev of the SURFOBJ it is given). The class only groups them: it is never instantiated.
#pragma once

#include <type_traits>

#include "platform/ddi.h"

class CPrinter;

class CNtKernel {
 public:
  virtual ~CNtKernel() = default;

  template <typename Pfn>
  using Fn = std::remove_pointer_t<Pfn>;

  // Device object and surface.
  static Fn<PFN_DrvEnablePDEV> DrvEnablePDEV;
  static Fn<PFN_DrvCompletePDEV> DrvCompletePDEV;
  static Fn<PFN_DrvDisablePDEV> DrvDisablePDEV;
  static Fn<PFN_DrvEnableSurface> DrvEnableSurface;
  static Fn<PFN_DrvDisableSurface> DrvDisableSurface;
  static Fn<PFN_DrvResetPDEV> DrvResetPDEV;

  // Document and pages (journal).
  static Fn<PFN_DrvStartDoc> DrvStartDoc;
  static Fn<PFN_DrvStartPage> DrvStartPage;
  static Fn<PFN_DrvSendPage> DrvSendPage;
  static Fn<PFN_DrvEndDoc> DrvEndDoc;

  // Escapes and the device-support question.
  static Fn<PFN_DrvEscape> DrvEscape;
  static Fn<PFN_DrvDrawEscape> DrvDrawEscape;
  static Fn<PFN_DrvQueryDeviceSupport> DrvQueryDeviceSupport;

  // Drawing and object records.
  static Fn<PFN_DrvTextOut> DrvTextOut;
  static Fn<PFN_DrvBitBlt> DrvBitBlt;
  static Fn<PFN_DrvStretchBlt> DrvStretchBlt;
  static Fn<PFN_DrvStretchBltROP> DrvStretchBltROP;
  static Fn<PFN_DrvCopyBits> DrvCopyBits;
  static Fn<PFN_DrvPaint> DrvPaint;
  static Fn<PFN_DrvStrokePath> DrvStrokePath;
  static Fn<PFN_DrvFillPath> DrvFillPath;
  static Fn<PFN_DrvStrokeAndFillPath> DrvStrokeAndFillPath;
  static Fn<PFN_DrvLineTo> DrvLineTo;
  static Fn<PFN_DrvRealizeBrush> DrvRealizeBrush;

  // Device fonts and font management.
  static Fn<PFN_DrvQueryFontTree> DrvQueryFontTree;
  static Fn<PFN_DrvQueryFontData> DrvQueryFontData;
  static Fn<PFN_DrvGetGlyphMode> DrvGetGlyphMode;
  static Fn<PFN_DrvFontManagement> DrvFontManagement;
  static Fn<PFN_DrvQueryFont> DrvQueryFont;
  static Fn<PFN_DrvQueryAdvanceWidths> DrvQueryAdvanceWidths;
  static Fn<PFN_DrvDestroyFont> DrvDestroyFont;

  // Font download through the journal: the font's record when the page does not have it yet,
  // then its font file record. FALSE when a PostScript font yields no file data.
  static BOOL SendVpdlFont(CPrinter* pDevice, FONTOBJ* pfo);
};
