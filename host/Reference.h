// Reference pages: a document description drawn straight through the platform GDI into a
// memory bitmap per page, with no driver in between. What every printed page is compared with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Document.h"
#include "PrintableArea.h"
#include "SheetPlan.h"

namespace qv::host {

struct ReferenceOptions {
  int dpi = 600;                           // device pixels per inch, both ways
  std::string documentDir;                 // Linux folder that image names are relative to
  std::string source = "built-in sample";  // the description in messages
  int layoutDpi = 0;                       // the document is laid out for this resolution (0: dpi)
  // The printer's margins (not owned): a page is drawn on its paper as the printer prints it,
  // nothing outside the paper's printable area. Null: the whole paper is drawn on.
  const PrinterMargins* margins = nullptr;
  // The page as a monochrome printer prints it: every colour drawn with (pens, brushes, hatches,
  // text, pictures' pixels and palettes, a sheet's text) is turned into its grey level before it
  // is drawn, so raster operations combine greys, as that printer combines them; a sheet's
  // watermark is ANDed with the grey beneath it, as that printer prints it.
  bool grey = false;
};

// The grey level a monochrome printer prints an RGB colour as: (5 R + 9 G + 2 B) >> 4, white
// 255 and black 0.
constexpr std::uint8_t GreyLevel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((5u * r + 9u * g + 2u * b) >> 4);
}

// One drawn page: 24-bpp rows (blue, green, red), top row first. Valid during the callback.
struct PageBitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t stride = 0;
  const std::uint8_t* bits = nullptr;
};

inline constexpr int kMinReferenceDpi = 10;
inline constexpr int kMaxReferenceDpi = 2400;

// The page's size in pixels at dpi: its paper in its orientation.
void ReferencePageSize(const Page& page, int dpi, std::uint32_t& width, std::uint32_t& height);

// Draws every page on white paper and hands it to `done` (1-based page numbers); stops at the
// first false from `done` or failure. Images that cannot be read fail the page; JPEG data that
// cannot be decoded is left out and said so on standard error.
using PageDone = std::function<bool(int page, const PageBitmap& bitmap, std::string& error)>;
bool RenderReference(const Document& doc, const ReferenceOptions& options, const PageDone& done, std::string& error);

// OUT.png -> OUT-N.png (the name's last extension, or none, gets the page number before it).
// The number has as many digits as the page count, zeros before it (OUT-001.png of 100 pages),
// so that the pictures of a long document list in page order.
std::string ReferencePageFile(const std::string& out, int page, int pages = 1);

// Renders and writes OUT-1.png, OUT-2.png ... Each file is written whole or not at all.
bool WriteReference(const Document& doc, const ReferenceOptions& options, const std::string& out, std::string& error);

// The sheets of the layout, each page on them drawn as its reference page is, at the
// options' resolution (the layout's coordinates are pixels of the printer's), handed to `done`
// one by one (1-based sheet numbers).
bool RenderSheets(const Document& doc, const SheetLayout& layout, const ReferenceOptions& options, const PageDone& done,
                  std::string& error);

// Renders the sheets and writes them as OUT-1.png, OUT-2.png ... as WriteReference does.
bool WriteSheets(const Document& doc, const SheetLayout& layout, const ReferenceOptions& options, const std::string& out,
                 std::string& error);

}  // namespace qv::host
