// A document laid out for one resolution drawn at another, as an application that lays out in
// its own units draws through GDI's mapping mode: logical coordinates, extents, geometric pen
// widths and their dashes and font heights are scaled to the device's pixels; cosmetic pens,
// hatches and pattern bitmaps stay device pixels, as GDI leaves them. Text keeps the glyph
// places of the page it was laid out for: its advances (given, or the font's at the layout's
// size) are handed on scaled, as a program laying out for a page hands GDI its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Document.h"

namespace qv::host {

// Dash lengths in pixels for lengths that need not be whole pixels: the pattern is repeated up
// to the 16 lengths a pen holds, until its period is (or comes nearest to) a whole number of
// pixels, and each length ends where the exact one ends, to the nearest pixel (at least one
// pixel long). Rounding each length alone would drift: a 23-dot dash-dot at 150 dpi is 17.25,
// 5.75, 5.75, 5.75 pixels, and 17, 6, 6, 6 repeats a pixel and a half too long each time.
std::vector<std::uint32_t> PixelDashes(const std::vector<double>& lengths);

inline constexpr int kMinLayoutDpi = 10;
inline constexpr int kMaxLayoutDpi = 2400;

// The document drawn at `toDpi` whose coordinates are pixels of a `fromDpi` page. An image at
// its own size becomes a stretched one of its scaled size (its PNG's header is read for its
// size; one that cannot be read is left as it is, for the drawing to report).
Document LayOut(const Document& doc, int fromDpi, int toDpi, const std::string& documentDir);

// The same a page at a time, for a document read a page at a time: what it makes of a page's
// objects is shared by the commands that share them, and can be forgotten once those objects
// are gone (the next page's may be made where they were).
class PageLayout {
 public:
  PageLayout(int fromDpi, int toDpi, const std::string& documentDir, Point shift = {});
  ~PageLayout();
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  Page Of(const Page& page);
  std::vector<Command> Of(const std::vector<Command>& commands);
  // Forgets the objects laid out so far.
  void Forget();

 private:
  class Scaler;
  std::unique_ptr<Scaler> scaler_;
};

// One page scaled so, then moved by -shift: the part of the scaled page that starts at shift
// lands at (0, 0). Always made anew, even for equal resolutions.
Page LayOutPage(const Page& page, int fromDpi, int toDpi, Point shift, const std::string& documentDir);

}  // namespace qv::host
