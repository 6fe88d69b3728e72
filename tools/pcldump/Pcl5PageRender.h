// A PCL5 page renderer for the tests, written from the published PCL5 and HP-GL/2 references
// over the stream reader: page size (ESC&l#A, or the paper the maker's command blocks name with
// "SPSZ" and "SCSZ") and orientation, the cursor (x from the logical page's left edge, y from
// the top margin: half an inch until ESC&l#E, or the top-margin command "STM" of the maker's
// command blocks, which are read out of the text), raster graphics (Configure Image Data,
// Simple Color and rows sent by plane, palettes, compression methods 0, 2, 3 and 5, the seed
// row carried from block to block and cleared by Start Raster and Y offsets, printer scaling),
// rectangle fills, the current pattern (solid, shading, cross-hatch, user patterns), logical
// operations with source and pattern transparency, downloaded bitmap fonts, and HP-GL/2
// vectors (pens and palette, scaling, polygons, rectangles, circles, arcs, wedges, Bezier
// curves, encoded polylines, fill types, the input window). Printer-resident fonts, TrueType soft fonts and
// HP-GL/2 labels are not drawn (each is noted). Each page becomes an RGB picture at the unit
// of measure the stream sets, or at a resolution chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "XlPageRender.h"

namespace pcl {

struct Pcl5RenderResult {
  std::vector<XlPage> pages;
  std::string error;               // the stream's first fault, empty when it read to its end
  std::vector<std::string> notes;  // what was met and not drawn
  // Of each page, how far right of the sheet's left edge its logical page starts (as its offset
  // registration moves it), in pixels: where the page's cursor x 0 lies on the sheet.
  std::vector<double> logicalLeft;
};

struct Pcl5RenderOptions {
  uint64_t maxPixels = 160000000;
  // Pages drawn at this resolution (0: at the stream's unit of measure); lines keep at least a
  // pixel's width.
  uint32_t dpi = 0;
  // Page i is drawn on canvas i (the last one for the pages after it), in pixels at the page
  // resolution, whatever paper the stream names: for streams whose paper goes in another
  // language. The logical page is then that of the paper closest to the canvas. Empty: the
  // stream's paper (ESC&l#A or the maker's "SPSZ", Letter by default).
  std::vector<std::pair<uint32_t, uint32_t>> canvas;
  // When set, each page goes to it as it is finished instead of into the result's list.
  PageSink sink;
};

// Renders every page of a PCL5 stream (PJL before the first printer reset is skipped). Pages
// larger than 20000 pixels a side or than maxPixels in all are refused.
Pcl5RenderResult RenderPcl5(const std::vector<uint8_t>& stream, const Pcl5RenderOptions& options = {});

}  // namespace pcl
