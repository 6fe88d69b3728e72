// Where the printer's stored settings put a document's pages: the sheets of a job, each with
// the pages placed on it (scale, offset, turn and the area each may draw in) and the marks the
// sheet gets besides (cell borders, poster crop and assembly marks, the watermark). The page
// order, the imposition of pages per sheet, booklets and scaling, the poster tiles and the
// watermark's place are computed here as the printer's settings describe them, with the paper
// sizes of the printer's model file and the watermarks of its stored list.
//
// Device pixels of the printer's resolution, counted as the printer counts them: a page's and a
// sheet's pixel (0, 0) is the corner of its printable area, which lies at its `offset` on the
// paper; what falls outside the printable area is not printed.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Document.h"
#include "platform/gdi.h"

namespace qv::host {

// One page on a sheet: its device pixel (x, y) lands on the sheet at (dx + s x, dy + s y);
// a turned page is first turned a quarter, (x, y) to (-y, x) for a portrait page and to
// (y, -x) for a landscape one, as the printer turns a page onto a sheet of the other
// orientation. The page's own pixel (0, 0) lies at `offset` on its paper (the document draws
// on the paper). Nothing of it is drawn outside `clip` (sheet pixels).
struct PlacedPage {
  enum class Turn { None, Portrait, Landscape };
  int page = 0;  // index into the document's pages
  Turn turn = Turn::None;
  float scale = 1.0f;
  LONG dx = 0;
  LONG dy = 0;
  POINT offset{};
  RECT clip{};
};

// A line one device pixel wide, black.
struct SheetLine {
  POINT from{};
  POINT to{};
};

// Characters placed one by one, each at its baseline point.
struct SheetText {
  std::u16string face;
  LONG height = 0;  // character height in pixels
  LONG weight = 400;
  bool italic = false;
  LONG escapement = 0;  // tenths of a degree, counter-clockwise
  COLORREF colour = 0;
  std::vector<char16_t> chars;
  std::vector<POINT> places;
  RECT clip{};
  // The watermark: printed as an overlay, its ink ANDed with what lies beneath it (transparent
  // source and pattern), so over a dark area it darkens what it does not cover.
  bool overlay = false;
};

using SheetItem = std::variant<PlacedPage, SheetLine, SheetText>;

// One printed side: its paper, its printable area (`offset` on the paper, `printable` wide and
// high) and what is drawn on it, in order.
struct SheetPlan {
  LONG width = 0;
  LONG height = 0;
  POINT offset{};
  SIZE printable{};
  std::vector<SheetItem> items;
};

struct SheetLayout {
  int dpi = 600;  // the printer's resolution: the unit of every coordinate above
  std::vector<SheetPlan> sheets;
};

// The sheets that the printer's stored settings make of the document's pages. False with a
// message when the printer or its settings cannot be read, or when they ask for a layout these
// sheets do not draw (covers, inserts, interleaved transparencies, manual duplex, a binding
// margin).
// `pdlCode` is the job's output language (0 PCL XL, 1 PCL5c, 2 PCL5e, 7 PDF), -1 the printer's:
// a language that makes no booklet, or no covers and inserts, prints the sheets without them.
bool PlanSheets(const Document& doc, const std::u16string& printer, SheetLayout& out, std::string& error,
                int pdlCode = -1);
// The same for a job that starts with `devmode` (the printer's DEVMODE with other settings).
bool PlanSheets(const Document& doc, const std::u16string& printer, const std::vector<BYTE>& devmode, SheetLayout& out,
                std::string& error, int pdlCode = -1);
// The output-language code of a language name as qvprint's --pdl takes it; -1 for none.
int OutputLanguageCode(const std::string& name);

}  // namespace qv::host
