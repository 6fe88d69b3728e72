// Compares two page pictures the way a reader of a printed page would: anti-aliased edges and
// edges one pixel off are the same page; a missing line of text, a wrong colour or a missing
// picture are not. Two figures: the share of differing pixels over the whole page, and the
// share in the worst small square, which a lost word or letter on a large page cannot hide under.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PageImage.h"

namespace qv::pagecmp {

struct Box {
  std::uint32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

struct Comparison {
  std::uint64_t differing = 0;  // pixels that differ beyond the tolerance
  std::uint64_t total = 0;
  double Share() const { return total ? double(differing) / double(total) : 0.0; }
  std::optional<Box> largest;   // bounding box of the largest differing area (most pixels)
  std::uint64_t largestPixels = 0;
  std::string scaled;           // what was scaled, and how, when the sizes differed
  // The worst square of CompareOptions::square pixels a side (smaller on a smaller page): where
  // it lies and how many of its pixels are lost or turned. A pixel is lost when its colour is
  // not found even CompareOptions::reach pixels away in the other picture; turned where an
  // edge at it runs the other way in the other picture, from the colour on its far side to the
  // one on its near side: two colours exchanged in a pattern of stripes are each found beside
  // them, but their edges are turned.
  Box square;
  std::uint64_t squareDiffering = 0;
  double SquareShare() const {
    const std::uint64_t n = std::uint64_t(square.right - square.left) * (square.bottom - square.top);
    return n ? double(squareDiffering) / double(n) : 0.0;
  }
};

struct CompareOptions {
  // How far a channel may lie outside what the other picture has around the pixel.
  int tolerance = 40;
  // Differing pixels this far apart (in cells of this many pixels) count as one area, so
  // that the glyphs of a line of text make one area.
  std::uint32_t cell = 16;
  // Largest difference in aspect ratio for pictures of different sizes to be scaled.
  double maxAspectDifference = 0.01;
  // Pictures whose widths and heights differ by no more than this are of one resolution, their
  // paper rounded to pixels another way: compared as they lie, each on white paper of the
  // larger size, top-left corners together, instead of scaled.
  std::uint32_t roundingPixels = 2;
  // The side of the square the local figure is taken over, in pixels: 5 mm at 150 dpi.
  std::uint32_t square = 30;
  // How far away a colour is still found for the local figure: a reader's rounding and
  // resampling place a glyph of large text or a picture's cell up to 3 pixels (0.5 mm at 150
  // dpi) from where the reference has it; a lost glyph leaves nothing of its colour near.
  std::uint32_t reach = 3;
  // The local figure counts lost ink instead of lost colour: a pixel darker than the paper is
  // lost when nothing within the reach in the other picture is even a sixth as dark. For
  // readings that draw one-dot lines, halftones and patterns lighter or at another pitch
  // (PCL5's), where a colour is often not found but the ink is there.
  bool ink = false;
  // A step between two neighbouring pixels of more than this in a channel is a clear edge,
  // which the local figure takes as turned when the other picture steps as far the other way.
  int edge = 80;
};

// The smaller picture scaled to width x height by averaging the area each target pixel covers
// (a box filter; for whole-number enlargements, pixel copies).
PageImage ScaleBox(const PageImage& src, std::uint32_t width, std::uint32_t height);

// Compares a and b. Pictures of different sizes are compared after the smaller is scaled to
// the larger (when their shapes match; else false with a message), unless their sizes are one
// rounding apart (options.roundingPixels). diff, when given, gets
// the differences in red over a faint copy of a (at the compared size): light red where the
// colour is found within the reach (not lost), and orange where an edge is turned; the worst
// square's outline in blue.
bool Compare(const PageImage& a, const PageImage& b, const CompareOptions& options, Comparison& out,
             PageImage* diff, std::string& error);

}  // namespace qv::pagecmp
