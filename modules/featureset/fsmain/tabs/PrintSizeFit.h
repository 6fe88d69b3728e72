// The one fit computation of the print size: how far the document's paper is zoomed to fill
// another size. The Basic tab shows it beside each print size and stores it when a size is
// chosen; the Layout tab stores it again when it is left. Both go through here, so the stored
// scale is the same whichever tab was left last.
#pragma once

#include <vector>

#include "CApiPrinterData.h"
#include "devmode/CustomPageSizes.h"
#include "main_private_data.h"
#include "platform/types.h"

namespace qv::tabs {

// The scaling limits of a print: at least 20 %, at most 500 %.
inline constexpr int kMinFitPercent = 20;
inline constexpr int kMaxFitPercent = 500;

struct FitResult {
  int horizontal = -1;  // percent, truncated toward zero
  int vertical = -1;
  // The smaller of the two; -1 when one of the sizes is not known.
  int Zoom() const { return horizontal < vertical ? horizontal : vertical; }
};

// A size in tenths of a millimetre, portrait.
struct SizeExtent {
  LONG width = 0;
  LONG length = 0;
};

// Thousandths of an inch in whole tenths of a millimetre, rounded to the nearest.
LONG InchThousandthsToTenthMm(DWORD value);

class PrintSizeFit {
 public:
  // `customs` are the stored custom sizes in list order; size index modelSizes + k is custom k.
  PrintSizeFit(CApiPrinterData* pd, const std::vector<CUSTOM_PAGE_SIZE>* customs) : m_pd(pd), m_customs(customs) {}

  // The zoom from size index `paper` to size index `target`. `plain` compares page sizes; else
  // two model sizes compare the printable areas of the printer class's scaling records (page
  // sizes when the model has no record for the paper). `landscape` swaps both pairs.
  FitResult Compute(WORD paper, WORD target, bool landscape, bool plain) const;

  // The extent of one size index for the fit, false when it names no size.
  bool Extent(WORD index, WORD paperValue, bool printable, bool landscape, SizeExtent* out) const;

  // Percent within the scaling limits.
  static int Limit(int percent);
  // Stores a fit into scaleInfo (bits 7-18 horizontal, 19-30 vertical), each field limited so
  // that it cannot run into its neighbour.
  static void Store(MAIN_PRIVATE_DATA* m, const FitResult& fit);

 private:
  CApiPrinterData* m_pd;
  const std::vector<CUSTOM_PAGE_SIZE>* m_customs;
};

}  // namespace qv::tabs
