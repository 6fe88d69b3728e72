// Pictures right of PCL's logical page. The logical page ends short of the printable area's
// right edge (at 4660 pixels on the fixture's paper of 4960, 600 dpi), and a printer prints no
// raster that starts past it: such a picture was lost. Each picture here goes from inside the
// logical page, and the columns between its edge and the picture keep the page beneath. The
// pages are drawn by the test renderer over a black band and white paper, and every pixel is
// set beside the raster operation of the picture's source and that page, worked out bit by bit
// from the operation's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Pcl5PageRender.h"
#include "ToolboxRender.h"
#include "pcl5_module_fixture.h"
#include "pcl5_sheet_page.h"
#include "testing/fake_objects.h"
#include "testing/stubs.h"

namespace {

using qv::testing::FakeObjBitmap;

constexpr LONG kLogicalRight = 4660;
// The black band's rows and columns; below it white paper, down to the picture's last row.
constexpr LONG kBandLeft = 4590, kBandRight = 4760, kBandTop = 100, kBandBottom = 120;
constexpr LONG kTop = 100, kRows = 40;

// The ternary raster operation of pattern, source and page bytes: bit p * 4 + s * 2 + d of the
// code is the result's bit for those three (the Windows ROP3 table).
uint8_t Rop3(uint8_t code, uint8_t p, uint8_t s, uint8_t d) {
  uint8_t out = 0;
  for (int b = 0; b < 8; ++b) {
    const int i = (((p >> b) & 1) << 2) | (((s >> b) & 1) << 1) | ((d >> b) & 1);
    out = static_cast<uint8_t>(out | (((code >> i) & 1) << b));
  }
  return out;
}

// The picture's source: sw x sh pixels whose left half is `left` and right half `right`
// (red, green, blue), 24 bits, or 8 bits through a palette of the two.
struct Halves {
  LONG sw, sh;
  uint8_t left[3], right[3];
  WORD bpp;
};

void MakeHalves(FakeObjBitmap& b, const Halves& h) {
  b.SetFormat(h.sw, h.sh, h.bpp, 1);
  const int stride = b.GetStride();
  if (h.bpp == 1 || h.bpp == 8) {
    RGBQUAD* t = b.GetColorTable();
    t[0] = RGBQUAD{h.left[2], h.left[1], h.left[0], 0};
    t[1] = RGBQUAD{h.right[2], h.right[1], h.right[0], 0};
  }
  for (LONG y = 0; y < h.sh; ++y) {
    BYTE* row = b.bits().data() + static_cast<size_t>(y) * stride;
    for (LONG x = 0; x < h.sw; ++x) {
      const bool right = x >= h.sw / 2;
      if (h.bpp == 1) {
        if (right) row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80 >> (x % 8)));
      } else if (h.bpp == 8) {
        row[x] = right ? 1 : 0;
      } else {
        const uint8_t* c = right ? h.right : h.left;
        row[3 * x] = c[2], row[3 * x + 1] = c[1], row[3 * x + 2] = c[0];
      }
    }
  }
}

struct EdgeCase {
  const char* why;
  LONG x, width;            // the destination's left edge and width (negative: mirrored)
  BYTE rop3;                // an operation that reads no pattern
  std::vector<RECT> clip;   // none, one or several rectangles
  bool masked;              // a mask whose left quarter of the source is clear
};

template <class Object, bool kMono>
class EdgePictures : public qv::pdl::test::Pcl5ObjectFixture<Object> {
 protected:
  EdgePictures() {
    if (kMono) this->Main().colorMode = 2;  // black and white
    this->pd.paperX = 4960, this->pd.paperY = 7016;
  }

  // Prints the band and what `draw` draws with the object; the stream's tokens and the page as
  // drawn.
  template <typename Draw>
  void PrintWith(Draw&& draw, std::vector<pcl::Pcl5Token>& tokens, pcl::XlPage& page) {
    qv::pdl::test::PdlJob job(&this->pd);
    qv::render::ToolboxRender toolbox;
    job.SetRender(&toolbox);
    Object pdl;
    pdl.SetPrintJob(&job);
    toolbox.SetPrintJob(&job);
    pdl.EmitStartDoc(1);
    pdl.EmitStartPage(1, 1, 0);
    // The band as a picture that starts inside the logical page, which prints it whole.
    FakeObjBitmap band;
    MakeHalves(band, Halves{kBandRight - kBandLeft, kBandBottom - kBandTop, {0, 0, 0}, {0, 0, 0}, kMono ? WORD{1} : WORD{24}});
    DRAW_BITBLT under{};
    under.pSource = &band;
    under.xDst = kBandLeft, under.yDst = kBandTop, under.cxDst = kBandRight - kBandLeft, under.cyDst = kBandBottom - kBandTop;
    under.dwRop = 0xCC0020;
    pdl.EmitBitBlt(1, &under);
    draw(pdl);
    pdl.EmitEndPage(1, 0);
    pdl.EmitEndDoc(1);
    const std::string out(job.output().begin(), job.output().end());
    const size_t start = out.find("\033E");
    ASSERT_NE(start, std::string::npos);
    std::string error;
    tokens = pcl::ReadAllPcl5(std::vector<uint8_t>(out.begin() + static_cast<long>(start), out.end()), &error);
    pcl::Pcl5RenderOptions options;
    options.canvas.emplace_back(4960, 400);
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(out.begin(), out.end()), options);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 1u);
    page = AtSheetEdge(r.pages[0], r.logicalLeft[0]);
  }

  // Every raster starts inside the logical page.
  static void ExpectRastersInside(const std::vector<pcl::Pcl5Token>& tokens) {
    LONG cursor = 0;
    int rasters = 0;
    for (const pcl::Pcl5Token& t : tokens) {
      if (t.Is("*p", 'X')) cursor = std::stol(t.value);
      if (!t.Is("*r", 'A')) continue;
      ++rasters;
      EXPECT_LT(cursor, kLogicalRight) << "a raster that starts right of the logical page";
    }
    EXPECT_GT(rasters, 0);
  }

  // Prints the band and the picture of one case.
  void Print(const EdgeCase& c, const Halves& halves, std::vector<pcl::Pcl5Token>& tokens, pcl::XlPage& page) {
    PrintWith([&](Object& pdl) { Draw(pdl, c, halves); }, tokens, page);
  }

  static void Draw(Object& pdl, const EdgeCase& c, const Halves& halves) {
    FakeObjBitmap source, mask;
    MakeHalves(source, halves);
    if (c.masked) {
      MakeHalves(mask, Halves{halves.sw, halves.sh, {0, 0, 0}, {255, 255, 255}, 1});
      // Clear (the page shows) on the left quarter, set on the rest.
      const int stride = mask.GetStride();
      for (LONG y = 0; y < halves.sh; ++y) {
        for (LONG x = 0; x < halves.sw; ++x) {
          BYTE& b = mask.bits()[static_cast<size_t>(y) * stride + x / 8];
          b = static_cast<BYTE>(x < halves.sw / 4 ? b & ~(0x80 >> (x % 8)) : b | (0x80 >> (x % 8)));
        }
      }
    }
    qv::testing::FakeObjRegion region;
    if (!c.clip.empty()) {
      RECT bounds = c.clip[0];
      for (const RECT& r : c.clip) {
        bounds.left = std::min(bounds.left, r.left), bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right), bounds.bottom = std::max(bounds.bottom, r.bottom);
      }
      region.SetRects(&bounds, c.clip.size() > 1 ? static_cast<DWORD>(c.clip.size()) : 0,
                      c.clip.size() > 1 ? c.clip.data() : nullptr);
    }
    const DWORD rop = (static_cast<DWORD>(c.rop3) << 16) | 0x20;
    const bool own = c.width == halves.sw && !c.masked;
    if (own || c.masked) {
      DRAW_BITBLT blt{};
      blt.pSource = &source;
      blt.pMask = c.masked ? &mask : nullptr;
      blt.pClip = c.clip.empty() ? nullptr : &region;
      blt.xDst = c.x, blt.yDst = kTop, blt.cxDst = c.width, blt.cyDst = halves.sh;
      blt.dwRop = rop, blt.dwRopBack = 0xAA0029;
      pdl.EmitBitBlt(1, &blt);
    } else {
      DRAW_STRETCHBLT blt{};
      blt.pSource = &source;
      blt.pClip = c.clip.empty() ? nullptr : &region;
      blt.cxSrc = halves.sw, blt.cySrc = halves.sh;
      blt.xDst = c.width < 0 ? c.x - c.width : c.x, blt.yDst = kTop, blt.cxDst = c.width, blt.cyDst = kRows;
      blt.dwRop = rop;
      pdl.EmitStretchBlt(1, &blt);
    }
  }

  // Every raster starts inside the logical page; and every pixel around the picture is the
  // operation of its source and the page, the page itself outside it.
  void Check(const std::vector<EdgeCase>& cases, const Halves& halves) {
    for (const EdgeCase& c : cases) {
      SCOPED_TRACE(c.why);
      std::vector<pcl::Pcl5Token> tokens;
      pcl::XlPage page;
      Print(c, halves, tokens, page);
      if (this->HasFatalFailure()) return;
      ExpectRastersInside(tokens);
      const LONG w = c.width < 0 ? -c.width : c.width;
      const LONG h = c.width == halves.sw || c.masked ? halves.sh : kRows;
      for (LONG y = kTop - 4; y < kTop + kRows + 4; ++y) {
        for (LONG x = kBandLeft - 8; x < kBandRight; ++x) {
          const bool band = x >= kBandLeft && x < kBandRight && y >= kBandTop && y < kBandBottom;
          const uint8_t d = band ? 0 : 255;
          bool clipped = c.clip.empty();
          for (const RECT& r : c.clip) clipped = clipped || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
          bool inside = clipped && x >= c.x && x < c.x + w && y >= kTop && y < kTop + h;
          LONG column = (x - c.x) * halves.sw / w;  // the source column, nearest neighbour
          if (c.width < 0) column = halves.sw - 1 - column;
          if (c.masked && column < halves.sw / 4) inside = false;
          const uint8_t* px = page.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
          for (int k = 0; k < 3; ++k) {
            const uint8_t s = column < halves.sw / 2 ? halves.left[k] : halves.right[k];
            const uint8_t want = inside ? Rop3(c.rop3, 0, s, d) : d;
            ASSERT_EQ(px[k], want) << "x " << x << ", y " << y << ", channel " << k;
          }
        }
      }
    }
  }
};

using Pcl5cColourEdge = EdgePictures<CPdlPcl5C, false>;
using Pcl5cMonoEdge = EdgePictures<CPdlPcl5C, true>;
using Pcl5eMonoEdge = EdgePictures<CPdlPcl5e, true>;

// Operations that read no pattern: SRCCOPY and NOTSRCCOPY (the page neither under a white nor
// a black source), SRCAND and MERGEPAINT (the page under white), SRCPAINT and SRCINVERT (under
// black), NOTSRCERASE and SRCERASE (neither, reading the page).
std::vector<EdgeCase> RopCases(LONG x, LONG width) {
  return {{"copied", x, width, 0xCC, {}, false},           {"NOTSRCCOPY", x, width, 0x33, {}, false},
          {"SRCAND", x, width, 0x88, {}, false},           {"MERGEPAINT", x, width, 0xBB, {}, false},
          {"SRCPAINT", x, width, 0xEE, {}, false},         {"SRCINVERT", x, width, 0x66, {}, false},
          {"NOTSRCERASE", x, width, 0x11, {}, false},      {"SRCERASE", x, width, 0x44, {}, false}};
}

TEST_F(Pcl5cColourEdge, PicturesRightOfTheLogicalPagePrintOverThePageAsTheirOperationSays) {
  // Two colours with both values of a bit in each channel, for the operations to mix.
  const Halves rgb{8, 4, {0xF0, 0x0F, 0x3C}, {0x55, 0xAA, 0xFF}, 24};
  std::vector<EdgeCase> cases = {
      {"inside the logical page: as it stands", 4600, 16, 0xCC, {}, false},
      {"starting inside, crossing its edge: as it stands", 4650, 16, 0xCC, {}, false},
      {"at its own size", 4700, 8, 0xCC, {}, false},
      {"mirrored", 4672, -24, 0xCC, {}, false},
      {"a clip that starts right of the edge, the picture inside it", 4600, 120, 0xCC, {{4690, 90, 4730, 150}}, false},
      {"a clip of two rectangles right of the edge", 4670, 64, 0x66,
       {{4675, 100, 4700, 115}, {4690, 115, 4740, 140}}, false},
      {"masked: the page where the mask is clear", 4680, 8, 0xCC, {}, true},
  };
  for (const EdgeCase& c : RopCases(4668, 32)) cases.push_back(c);
  Check(cases, rgb);
  // Through a palette.
  Check({{"indexed, stretched", 4690, 24, 0xCC, {}, false}, {"indexed, SRCINVERT", 4690, 24, 0x66, {}, false},
         {"indexed, at its own size", 4700, 8, 0x33, {}, false}},
        Halves{8, 4, {0xF0, 0x0F, 0x3C}, {0x55, 0xAA, 0xFF}, 8});
}

// Black and white output: 1-bit pictures at their own size go as they are, stretched ones are
// dithered (black and white stay so), several clip rectangles take two masked rasters.
template <class F>
void CheckOneBitEdges(F& f) {
  const Halves bw{16, 4, {0, 0, 0}, {255, 255, 255}, 1};
  std::vector<EdgeCase> cases = {
      {"inside the logical page: as it stands", 4600, 16, 0xCC, {}, false},
      {"starting inside, crossing its edge: as it stands", 4650, 16, 0xCC, {}, false},
      {"stretched and dithered", 4690, 32, 0xCC, {}, false},
      {"a clip that starts right of the edge, the picture inside it", 4640, 16, 0x66, {{4662, 90, 4700, 150}}, false},
      {"a clip of two rectangles right of the edge", 4670, 16, 0xCC, {{4675, 100, 4680, 102}, {4678, 102, 4690, 104}},
       false},
  };
  for (const EdgeCase& c : RopCases(4668, 16)) cases.push_back(c);
  f.Check(cases, bw);
}

class Pcl5cMonoEdgeCheck : public Pcl5cMonoEdge {
 public:
  using Pcl5cMonoEdge::Check;
};
class Pcl5eMonoEdgeCheck : public Pcl5eMonoEdge {
 public:
  using Pcl5eMonoEdge::Check;
  using Pcl5eMonoEdge::ExpectRastersInside;
  using Pcl5eMonoEdge::PrintWith;
};

TEST_F(Pcl5cMonoEdgeCheck, OneBitPicturesRightOfTheLogicalPagePrintOverThePage) { CheckOneBitEdges(*this); }
TEST_F(Pcl5eMonoEdgeCheck, OneBitPicturesRightOfTheLogicalPagePrintOverThePage) { CheckOneBitEdges(*this); }

// A large dithered picture drawn again at the same place goes out again from the rows kept of
// it. Right of the logical page its padding follows the operation: drawn under SRCAND (white
// padding, which leaves the page) and then under SRCPAINT, where white padding would wipe the
// band between the logical page's edge and the picture, the second must go out afresh.
TEST_F(Pcl5eMonoEdgeCheck, KeptPictureRightOfTheLogicalPageIsNotReplayedUnderAnotherOperation) {
  this->Model({{"ModelGeneration", 1}});
  // 64 x 32 soft greys, 512 x 256 dots on the page: rows enough to be kept.
  FakeObjBitmap source;
  source.SetFormat(64, 32, 24, 1);
  for (size_t i = 0; i < source.bits().size(); ++i) source.bits()[i] = static_cast<BYTE>((i * 7 + i / 192 * 13) % 256);
  DRAW_STRETCHBLT blt{};
  blt.pSource = &source;
  blt.cxSrc = 64, blt.cySrc = 32, blt.xDst = 4680, blt.yDst = kTop, blt.cxDst = 512, blt.cyDst = 256;
  std::vector<pcl::Pcl5Token> tokens;
  pcl::XlPage page;
  PrintWith(
      [&](CPdlPcl5e& pdl) {
        blt.dwRop = 0x880000;
        pdl.EmitStretchBlt(1, &blt);
        blt.dwRop = 0xEE0000;
        pdl.EmitStretchBlt(1, &blt);
      },
      tokens, page);
  ASSERT_FALSE(HasFatalFailure());
  ExpectRastersInside(tokens);
  for (LONG y = kBandTop; y < kBandBottom; ++y) {
    for (LONG x = kLogicalRight - 4; x < 4680; ++x) {
      ASSERT_EQ(page.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y))[0], 0) << "x " << x << ", y " << y;
    }
  }
}

}  // namespace
