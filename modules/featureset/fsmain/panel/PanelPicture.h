// CPanelPicture: what paints the side panel's picture area (control 2032). The page pictures
// and the printer's 3D views answer it; the panel calls it from its WM_PAINT with the paint
// data and the area's rectangle in panel client coordinates, and reads its own state (page view,
// poster mode and layout, paper sizes, colours) through the panel.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

class CPanelDlg;

class CPanelPicture {
 public:
  virtual ~CPanelPicture() = default;
  // The page-layout picture: plain, multiple pages, booklet, duplex or poster.
  virtual void PaintPageView(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area) = 0;
  // The printer view, with its overlays.
  virtual void PaintPrinterView(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area) = 0;
  // The printer's picture must be built again (the paper source or the destination changed).
  virtual void Rebuild(CPanelDlg&, bool /*destination*/) {}
};
