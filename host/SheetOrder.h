// The order in which a job's pages come out on sheet sides, as the printer's settings ask for
// it: reverse order (asked for, or implied by a face-up output bin), blank backs in duplex,
// groups of N-up pages, booklets. The reference sheets are laid out from it, so that a page the
// driver puts elsewhere shows on the sheets compared.
#pragma once

#include <vector>

namespace qv::host {

struct SheetOrderSettings {
  int pages = 0;                  // recorded pages, 1 to n
  int pagesPerSheet = 1;          // N-up
  bool duplex = false;
  bool reverse = false;           // the user's reverse order
  bool faceUp = false;            // the output bin delivers face up
  bool faceUpReverseOff = false;  // the printer's setup disables face-up reversal
  bool faceUpKeepsNup = false;    // the model keeps N-up groups in order when face up
  bool booklet = false;
  int bookletBinding = 0;         // 0 left edge, 1 right edge, else no page is placed
  int stitchedSheets = 0;         // the model's most sheets in one stitched set; 0: no limit
  bool stitching = false;
  bool outputBinReverses = false; // the booklet tray takes the sides in reverse
};

// One entry per printed side (per cell on N-up sides): the page number 1..n, or 0 for a blank.
std::vector<int> SheetOrder(const SheetOrderSettings& s);

}  // namespace qv::host
