// CPanelRows: what the tabs push into the side panel's settings list, one operation per row,
// and the repaint that follows. The side panel (panel/CPanelDlg.h) answers it; the tab base
// holds the panel by this interface so that it stays below the panel's library.
#pragma once

#include "platform/types.h"

class CPanelRows {
 public:
  virtual ~CPanelRows() = default;

  virtual void UpdatePaperSource(const char* name) = 0;
  virtual void UpdateDestination(int outputBin) = 0;
  virtual void UpdateOrientation(int orientation, bool mark) = 0;
  virtual void UpdateCopies(int copies, bool mark) = 0;
  virtual void UpdateN_Up(int pagesPerSheet) = 0;
  // The poster's tile layout: columns in the low 16 bits, rows in the high 16 bits.
  virtual void UpdatePoster(DWORD tileLayout) = 0;
  virtual void UpdateScaling(const char* text) = 0;
  virtual void UpdateDuplex(int binding, bool mark) = 0;
  virtual void UpdateFeedEdge(int edge) = 0;
  virtual void UpdateStaple(int position) = 0;
  virtual void UpdatePunch(int code) = 0;
  virtual void UpdateColor(int colorMode) = 0;
  // Repaints after the rows were pushed; 1 when the picture area was repainted or shows a poster.
  virtual int UpdateDocumentView() = 0;
};
