// Where a printer prints on a page's paper: the printable area that the printer's model gives
// each of its paper sizes (the media records of the model data file its driver names), and the
// margins it keeps on paper of any other size. Read by the host from the model data itself,
// for the reference pages: a printed page is cut at this area, what a page draws past it does
// not reach the paper, and the device pixel 0,0 an application draws from is its corner.
#pragma once

#include <string>
#include <vector>

#include "Document.h"

namespace qv::host {

struct PrintableRect {
  // Pixels of the page as it lies, at the resolution asked for; right and bottom exclusive.
  long left = 0, top = 0, right = 0, bottom = 0;
};

class PrinterMargins {
 public:
  // One paper size of the model: its paper number (as a DEVMODE names it), the paper upright in
  // tenths of a millimetre, and for each orientation the printable area's corner (tenths of a
  // millimetre from the paper's top-left corner) and size (pixels at the model's reference
  // resolution), across and down the paper as it lies.
  struct Media {
    int paper = 0;
    int width = 0, length = 0;
    int portLeft = 0, portTop = 0, portWidth = 0, portLength = 0;
    int landLeft = 0, landTop = 0, landWidth = 0, landLength = 0;
  };
  int refX = 600, refY = 600;  // the model's reference resolution
  int pdlKind = 0;             // the printer's output language (0 PCL XL, 1 PCL5c, 2 PCL5e, 7 PDF)
  std::vector<Media> media;

  // The printer's model and output language. False with a message when the printer, its driver's
  // model data file or the file's base record cannot be read.
  static bool Load(const std::u16string& printer, PrinterMargins& out, std::string& error);
  // The same from a model data file's bytes.
  static bool Parse(const std::vector<unsigned char>& file, PrinterMargins& out, std::string& error);

  // The printable area of the page's paper at dpi. A paper the application asks for by its number
  // (PaperNumber) that the model has: that size's own area; any other paper is a size of the
  // user's, with the margins the printer keeps on those: 4.2 mm all round for PCL XL and PDF
  // (5 mm for PCL5), less 200 reference pixels across and down (201 for PDF, 236 for PCL5).
  PrintableRect Printable(const Page& page, int dpi) const;
};

// The paper number an application asks for a page's paper by (A4, A5, A3, Letter, Legal), or 0
// for a size it gives by its measures.
int PaperNumber(const Page& page);

}  // namespace qv::host
