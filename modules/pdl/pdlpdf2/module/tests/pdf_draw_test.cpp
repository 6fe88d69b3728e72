// The PDF module's drawing: the exact content it writes for paths, pens, fills and text, and
// the raster-operation sequences that become one image drawn through a mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <vector>

#include "pdf_test_job.h"
#include "pdf_test_support.h"
#include "testing/deep_pattern_dib.h"

namespace {

using pdftest::CountOf;
using pdftest::PdfJob;
using qv::testing::FakeObjBitmap;
using qv::testing::LendingFakeBitmap;
using qv::testing::FakeObjBrush;
using qv::testing::FakeObjPath;
using qv::testing::FakeObjPen;

// The first drawing of a page opens its content with the page base matrix (600 dpi, letter).
const std::string kBase = "0.12 0 0 -0.12 0 792 cm\n";

std::string Content(CPdlPdf& pdl) {
  CPage* page = pdl.Printer()->GetCurrentPage();
  if (page == nullptr || page->GetContent() == nullptr) return {};
  const ReAllocBuffer& b = page->GetContent()->GetContent();
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Used());
}

// A document on a file port (the bare PDF reaches the job) with one open page.
struct DrawJob : PdfJob {
  DrawJob() {
    pd.port = u"FILE:";
    Start();
    pdl.EmitStartPage(1, 0, 0);
  }
  // The content written by draw on the open page.
  std::string Draw(const std::function<void()>& draw) {
    const size_t before = Content(pdl).size();
    draw();
    return Content(pdl).substr(before);
  }
  std::string Finish() {
    *job.GetJobOptions() = JOB_OPTION_WHOLE_PAGE;
    pdl.EmitEndPage(1, 0);
    pdl.EmitEndDoc(1);
    return Output();
  }
};

std::vector<BYTE> PathRecords(std::initializer_list<std::pair<DWORD, std::vector<POINT>>> records) {
  std::vector<BYTE> out;
  for (const auto& [flags, points] : records) {
    const DWORD head[2] = {flags, static_cast<DWORD>(points.size())};
    out.insert(out.end(), reinterpret_cast<const BYTE*>(head), reinterpret_cast<const BYTE*>(head + 2));
    out.insert(out.end(), reinterpret_cast<const BYTE*>(points.data()),
               reinterpret_cast<const BYTE*>(points.data() + points.size()));
  }
  return out;
}

void SetPath(FakeObjPath& path, const std::vector<BYTE>& records) {
  path.SetData(static_cast<DWORD>(records.size()), 1, 0, records.data(), true);
}

// A path's points are written as they are, past 16 bits too: a poster's enlargement takes a
// page's far points there (seed 647's path of points to 24,512, doubled), and limited to 16 bits
// they changed the shape on the sheet (11.6 % of it).
TEST(PdfDraw, PathsAreWrittenWithTheirOperators) {
  const struct {
    const char* what;
    std::vector<BYTE> records;
    const char* expected;
  } cases[] = {
      {"lines, closed", PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST,
                                      {{10, 20}, {40000, 30}, {50, -40000}}}}),
       "10 20 m 40000 30 l 50 -40000 l h\n"},
      {"a curve, then a curve whose second control point is its end",
       PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_BEZIER | PATH_RECORD_LAST,
                     {{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}, {9, 9}}}}),
       "0 0 m 1 2 3 4 5 6 c\n7 8 9 9 y\n"},
      {"a curve record without whole groups draws no curve",
       PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_BEZIER | PATH_RECORD_LAST, {{0, 0}, {1, 2}, {3, 4}}}}),
       "0 0 m "},
      {"the walk stops at the last record",
       PathRecords({{PATH_RECORD_BEGIN_FIGURE, {{1, 1}, {2, 2}}}, {PATH_RECORD_LAST, {{3, 3}}}, {0, {{4, 4}}}}),
       "1 1 m 2 2 l 3 3 l "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    FakeObjPath path;
    SetPath(path, c.records);
    FakeObjBrush brush;
    brush.GetLogBrush()->lbStyle = 0;
    DRAW_FILLPATH fill{nullptr, &brush, nullptr, &path, {0, 0, 100, 100}, 13, 13, 0};
    const std::string out = j.Draw([&] { j.pdl.EmitFillPath(1, &fill); });
    EXPECT_NE(out.find(std::string(c.expected) + "f*\n"), std::string::npos) << out;
  }
}

// A hatch becomes an 8 x 8 cell whose colour table the pattern image reads as blue-green-red
// entries: the hatch colour and the background must come out as themselves, not with red and
// blue swapped.
TEST(PdfDraw, HatchCellsKeepTheirColours) {
  DrawJob j;
  FakeObjPath path;
  SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST,
                              {{0, 0}, {80, 0}, {80, 80}}}}));
  CObjBrush brush(&j.job);
  *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0xC0, 0x10, 0x20), HS_VERTICAL};
  brush.SetBackColor(RGB(0x10, 0xF0, 0x30));
  DRAW_FILLPATH fill{nullptr, &brush, nullptr, &path, {0, 0, 80, 80}, 13, 13, 0};
  const std::string out = j.Draw([&] { j.pdl.EmitFillPath(1, &fill); });
  EXPECT_NE(out.find("/Pattern cs"), std::string::npos) << out;
  const auto* colours = static_cast<const RGBQUAD*>(brush.GetPatternColors());
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ((std::vector<int>{colours[0].rgbRed, colours[0].rgbGreen, colours[0].rgbBlue}),
            (std::vector<int>{0xC0, 0x10, 0x20}));
  EXPECT_EQ((std::vector<int>{colours[1].rgbRed, colours[1].rgbGreen, colours[1].rgbBlue}),
            (std::vector<int>{0x10, 0xF0, 0x30}));
}

TEST(PdfDraw, FillsThatPaintNothingWriteNothing) {
  DrawJob j;
  FakeObjPath path;
  SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, {{1, 1}, {5, 5}}}}));
  FakeObjBrush solid, null;
  null.GetLogBrush()->lbStyle = 1;
  qv::testing::FakeObjRegion clip;
  RECT box{0, 0, 50, 50};
  clip.SetRects(&box, 0, nullptr);
  const struct {
    const char* what;
    CApiObjBrush* brush;
    UINT mix;
  } cases[] = {{"mix 11 (no operation)", &solid, 11}, {"null brush", &null, 13}, {"no brush", nullptr, 13}};
  for (const auto& c : cases) {
    DRAW_FILLPATH fill{nullptr, c.brush, &clip, &path, {0, 0, 10, 10}, c.mix, c.mix, 0};
    EXPECT_EQ(j.Draw([&] { j.pdl.EmitFillPath(1, &fill); }), "") << c.what;
  }
}

// The lengths are those the platform GDI draws the styles with on the device: a cosmetic pen in
// style units of dpi / 25 pixels (dash 3 on 1 off, dot 0.5 and 0.5, dash-dot 1.5, 1, 0.5, 1,
// dash-dot-dot 1.5 and then 0.5 each), a geometric one in widths (dash 3 on 1 off, dot 1 and 1).
// They were 3 on 2 off at dpi / 24, longer than the page drawn through GDI.
TEST(PdfDraw, PenDashesFollowTheResolution) {
  const struct {
    WORD dpi;
    DWORD style;
    const char* dash;
  } cases[] = {
      {600, 1, "[72 24] 0 d"},
      {600, 2, "[12 12] 0 d"},
      {300, 4, "[18 6 6 6 6 6] 0 d"},
      {600, 3, "[36 24 12 24] 0 d"},
      {600, 0, "[] 0 d"},
      {600, 0x10000 | 1, "[9 3] 0 d"},
      {600, 0x10000 | 2, "[3 3] 0 d"},
      {600, 0x10000 | 4, "[9 3 3 3 3 3] 0 d"},
  };
  for (const auto& c : cases) {
    DrawJob j;
    std::memcpy(j.pd.resolution + 14, &c.dpi, 2);
    FakeObjPath path;
    SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, {{1, 1}, {5, 5}}}}));
    FakeObjPen pen;
    pen.SetStyle(c.style | 0x200 | 0x2000, 0);
    pen.SetWidthExact(3);
    pen.GetLogBrush()->lbColor = RGB(0, 0, 0);
    DRAW_STROKEPATH stroke{nullptr, nullptr, &path, &pen, {0, 0, 10, 10}, 10, 13, 13, 0};
    const std::string out = j.Draw([&] { j.pdl.EmitStrokePath(1, &stroke); });
    EXPECT_NE(out.find(c.dash), std::string::npos) << c.dpi << " " << c.style << ": " << out;
    EXPECT_NE(out.find("0 J \n0 j \n3 w \n"), std::string::npos) << out;
    EXPECT_NE(out.find("1 1 m 5 5 l S\n"), std::string::npos) << out;
  }
}

// What GDI hands the driver for a styled pen is a user style: a cosmetic pen's lengths are
// style units, a 25th of an inch at every resolution (dash 6 on 2 off, dash-dot 3, 2, 1, 2);
// a geometric pen's are pixels.
TEST(PdfDraw, UserStyleDashesPrintAtGdisLength) {
  const struct {
    WORD dpi;
    DWORD style, width;
    std::vector<DWORD> lengths;
    const char* dash;
  } cases[] = {
      {600, 7, 1, {6, 2}, "[144 48] 0 d"},
      {300, 7, 1, {6, 2}, "[72 24] 0 d"},
      {1200, 7, 0, {1, 1}, "[48 48] 0 d"},
      {600, 7, 1, {3, 2, 1, 2}, "[72 48 24 48] 0 d"},
      {600, 7, 1, {3, 1, 1, 1, 1, 1}, "[72 24 24 24 24 24] 0 d"},
      {600, 0x10000 | 7, 23, {69, 23, 23, 23}, "[69 23 23 23] 0 d"},
      // An odd count is written twice: its second round swaps dashes and gaps. Cut to 16
      // lengths, nine of them lost that round's end, and each later round began out of step.
      {600, 0x10000 | 7, 40, {30, 10, 50}, "[30 10 50 30 10 50] 0 d"},
      {600, 0x10000 | 7, 40, {1, 2, 3, 4, 5, 6, 7, 8, 9},
       "[1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9] 0 d"},
  };
  for (const auto& c : cases) {
    DrawJob j;
    std::memcpy(j.pd.resolution + 14, &c.dpi, 2);
    FakeObjPath path;
    SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, {{1, 1}, {5, 5}}}}));
    qv::testing::FakeDashedPen pen(c.style | 0x200 | 0x2000, c.width, c.lengths);
    DRAW_STROKEPATH stroke{nullptr, nullptr, &path, &pen, {0, 0, 10, 10}, 10, 13, 13, 0};
    const std::string out = j.Draw([&] { j.pdl.EmitStrokePath(1, &stroke); });
    EXPECT_NE(out.find(c.dash), std::string::npos) << c.dpi << " " << c.style << ": " << out;
  }
}

// GDI's pens of width 0 and 1, and DrvLineTo's line, are one device pixel: "0 w", the
// thinnest line of the reader's device ("1 w", a 600th of an inch, was drawn apart by readers).
TEST(PdfDraw, OnePixelPensAreTheThinnestLine) {
  const struct {
    DWORD width;
    const char* expected;
  } cases[] = {{0, "0 w \n"}, {1, "0 w \n"}, {2, "2 w \n"}, {70000, "0 w \n"}};
  for (const auto& c : cases) {
    DrawJob j;
    FakeObjPath path;
    SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, {{1, 1}, {5, 5}}}}));
    FakeObjPen pen;
    pen.SetStyle(0x200 | 0x2000, 0);
    pen.SetWidthExact(c.width);
    DRAW_STROKEPATH stroke{nullptr, nullptr, &path, &pen, {0, 0, 10, 10}, 10, 13, 13, 0};
    const std::string out = j.Draw([&] { j.pdl.EmitStrokePath(1, &stroke); });
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.width << ": " << out;
  }
  DrawJob j;
  FakeObjBrush black;
  DRAW_LINETO line{};
  line.pBrush = &black;
  line.cPoints = 2;
  line.aPoints[1] = POINT{100, 0};
  const std::string out = j.Draw([&] { j.pdl.EmitLineTo(1, &line); });
  EXPECT_NE(out.find("0 w \n0 0 m 100 0 l S\n"), std::string::npos) << out;
}

TEST(PdfDraw, BlankTextFillsOnlyItsOpaqueRectangle) {
  DrawJob j;
  qv::testing::FakeObjFont font;
  FakeObjBrush fore, opaque;
  opaque.GetLogBrush()->lbColor = RGB(255, 255, 255);
  RECT box{10, 20, 110, 60};
  const WCHAR text[] = u"   ";
  POINT at[3] = {{10, 50}, {20, 50}, {30, 50}};
  DRAW_TEXTOUT t{};
  t.pFont = &font;
  t.pForeBrush = &fore;
  t.pOpaqueBrush = &opaque;
  t.pText = text;
  t.cChars = 3;
  t.pPositions = at;
  t.cPositions = 3;
  t.prcOpaque = &box;
  const std::string out = j.Draw([&] { j.pdl.EmitTextOut(1, &t); });
  EXPECT_EQ(out, kBase + "1 g\n10 20 100 40 re f\n");
  EXPECT_EQ(out.find("BT"), std::string::npos);
}

// 16 x 16 images: a 24-bit picture and a 1-bit mask with a black and a white entry.
void MakeImage(FakeObjBitmap& b, WORD bits) {
  b.SetFormat(16, 16, bits, 1);
  if (bits == 1) {
    b.GetColorTable()[0] = RGBQUAD{0, 0, 0, 0};
    b.GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
    b.GetBitmapInfo()->bmiHeader.biClrUsed = 2;
  }
  for (size_t k = 0; k < b.bits().size(); ++k) b.bits()[k] = static_cast<BYTE>(k * 7);
}

TEST(PdfDraw, XorAndXorBecomesOneImageThroughAMask) {
  const struct {
    const char* what;
    bool stretch;
    DWORD last;
  } cases[] = {
      {"bit blits", false, PDF_SRCINVERT},
      {"stretch blits", true, PDF_SRCINVERT},
      {"stretch blits ending with OR", true, PDF_SRCPAINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    FakeObjBitmap picture, mask;
    MakeImage(picture, 24);
    MakeImage(mask, 1);
    auto blit = [&](CApiObjBitmap* image, DWORD rop) {
      if (c.stretch) {
        DRAW_STRETCHBLT s{};
        s.pSource = image;
        s.xDst = 100, s.yDst = 100, s.cxDst = 160, s.cyDst = 160;
        s.cxSrc = 16, s.cySrc = 16, s.iMode = 3, s.dwRop = rop;
        j.pdl.EmitStretchBlt(1, &s);
      } else {
        DRAW_BITBLT b{};
        b.pSource = image;
        b.xDst = 100, b.yDst = 100, b.cxDst = 16, b.cyDst = 16, b.dwRop = rop;
        j.pdl.EmitBitBlt(1, &b);
      }
    };
    const std::string out = j.Draw([&] {
      blit(&picture, PDF_SRCINVERT);
      blit(&mask, PDF_SRCAND);
      blit(&picture, c.last);
    });
    EXPECT_EQ(CountOf(out, " Do\n"), 1) << out;
    EXPECT_EQ(j.pdl.RopState() & (PDF_ROP_MASK_PENDING | PDF_ROP_XOR_SKIPPED), 0u);
    const std::string pdf = j.Finish();
    EXPECT_EQ(CountOf(pdf, "/ImageMask true"), 1) << "the mask is an object of its own";
    EXPECT_EQ(CountOf(pdf, "/Mask "), 1) << "the image names it";
  }
}

// XOR fill, AND fill, XOR fill: the path becomes the clip of what is drawn between them.
TEST(PdfDraw, XorAndXorFillsMakeThePathAClip) {
  DrawJob j;
  FakeObjPath path;
  SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST,
                              {{0, 0}, {50, 0}, {50, 50}}}}));
  FakeObjBrush brush;
  brush.GetLogBrush()->lbColor = RGB(0, 0, 0);
  auto fill = [&](UINT mix) {
    DRAW_FILLPATH p{nullptr, &brush, nullptr, &path, {0, 0, 50, 50}, mix, mix, 1};
    return j.Draw([&] { j.pdl.EmitFillPath(1, &p); });
  };
  EXPECT_EQ(fill(7), "") << "the first XOR fill is counted, not drawn";
  EXPECT_EQ(j.pdl.RopState() >> 16, 1u);
  EXPECT_EQ(fill(9), kBase + "0 g\nq\n0 0 m 50 0 l 50 50 l h\nW n\n");
  EXPECT_NE(j.pdl.RopState() & PDF_ROP_PATH_CLIP, 0u);
  FakeObjBitmap picture;
  MakeImage(picture, 24);
  DRAW_BITBLT b{};
  b.pSource = &picture;
  b.cxDst = 16, b.cyDst = 16, b.dwRop = PDF_SRCINVERT;
  const std::string image = j.Draw([&] { j.pdl.EmitBitBlt(1, &b); });
  EXPECT_EQ(image, "16 0 0 16 0 0 cm\n/Im0 Do\nQ\n") << "drawn in the clip's saved state, which it closes";
  EXPECT_EQ(j.pdl.RopState() & PDF_ROP_PATH_CLIP, 0u);
}

// An XOR blit may begin the XOR, AND mask, XOR sequence: it waits for the next call. When no
// mask follows it is composed and placed as an image of its rectangle (it used to be left out).
TEST(PdfDraw, AnXorImageWaitsForTheNextCall) {
  DrawJob j;
  FakeObjBitmap picture;
  MakeImage(picture, 24);
  DRAW_STRETCHBLT s{};
  s.pSource = &picture;
  s.cxDst = 16, s.cyDst = 16, s.cxSrc = 16, s.cySrc = 16, s.dwRop = PDF_SRCINVERT;
  EXPECT_EQ(j.Draw([&] { j.pdl.EmitStretchBlt(1, &s); }), "");
  DRAW_BITBLT b{};
  b.pSource = &picture;
  b.xDst = 40, b.cxDst = 16, b.cyDst = 16, b.dwRop = PDF_SRCINVERT;
  const std::string first = j.Draw([&] { j.pdl.EmitBitBlt(1, &b); });
  EXPECT_EQ(first.find("/Im1 Do"), std::string::npos) << "the second waits: " << first;
  // The first, composed, waits for a call that draws something else, which it goes before: the
  // blits apart from it go out by themselves.
  const std::string next = j.Draw([&] { j.pdl.EmitLineTo(1, nullptr); });
  // A sixteenth of a pixel short of its far edges, so that it stays in register (ImageMatrix).
  const size_t im0 = next.find("15.937 0 0 -15.937 0 15.937 cm\n/Im0 Do\n");
  EXPECT_NE(im0, std::string::npos) << "the first, composed: " << next;
  EXPECT_GT(next.find("/Im1 Do"), im0) << "then the second: " << next;
  const std::string pdf = j.Finish();
  EXPECT_EQ(CountOf(pdf, "/Subtype/Image"), 2) << "two pictures, apart";
}

// 0xAAAA leaves the page as it is: no image, in a copy or a stretch (it drew the source as a
// copy does).
TEST(PdfDraw, LeavingTheDestinationDrawsNothing) {
  DrawJob j;
  FakeObjBitmap picture;
  MakeImage(picture, 24);
  const std::string out = j.Draw([&] {
    DRAW_BITBLT b{};
    b.pSource = &picture;
    b.cxDst = 16, b.cyDst = 16, b.dwRop = PDF_DSTCOPY, b.dwRopBack = PDF_DSTCOPY;
    j.pdl.EmitBitBlt(1, &b);
    DRAW_STRETCHBLT st{};
    st.pSource = &picture;
    st.cxDst = 32, st.cyDst = 32, st.cxSrc = 16, st.cySrc = 16, st.dwRop = PDF_DSTCOPY;
    j.pdl.EmitStretchBlt(1, &st);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(CountOf(j.Finish(), "/Subtype/Image"), 0);
}

TEST(PdfDraw, ImagesAreWrittenOncePerPage) {
  DrawJob j;
  FakeObjBitmap picture;
  MakeImage(picture, 24);
  const std::string out = j.Draw([&] {
    for (int k = 0; k < 3; ++k) {
      DRAW_BITBLT b{};
      b.pSource = &picture;
      b.xDst = 100 * k, b.cxDst = 16, b.cyDst = 16, b.dwRop = PDF_SRCCOPY;
      j.pdl.EmitBitBlt(1, &b);
    }
  });
  EXPECT_EQ(CountOf(out, "/Im0 Do\n"), 3) << out;
  EXPECT_NE(out.find("q\n16 0 0 16 200 0 cm\n/Im0 Do\nQ\n"), std::string::npos) << out;
  const std::string pdf = j.Finish();
  EXPECT_EQ(CountOf(pdf, "/Subtype/Image"), 1);
}

// A picture drawn on many pages is one image object, named by each page's resources (each page
// wrote its own copy: 20 pages, 20 copies). Another picture, or the same one with other decode
// values, is an object of its own: one bit changed anywhere in its rows makes another picture.
TEST(PdfDraw, APictureOnManyPagesIsOneObject) {
  PdfJob j;
  j.pd.port = u"FILE:";
  j.Start();
  FakeObjBitmap picture;
  MakeImage(picture, 24);
  const size_t flips[] = {5, 20, 300, 767};  // the first words, lanes of a stripe, the last byte
  FakeObjBitmap others[std::size(flips)];
  for (size_t k = 0; k < std::size(flips); ++k) {
    MakeImage(others[k], 24);
    others[k].bits()[flips[k]] ^= static_cast<BYTE>(1u << k);
  }
  auto blit = [&](CApiObjBitmap* image) {
    DRAW_BITBLT b{};
    b.pSource = image;
    b.cxDst = 16, b.cyDst = 16, b.dwRop = PDF_SRCCOPY;
    j.pdl.EmitBitBlt(1, &b);
  };
  for (int page = 0; page < 4; ++page) {
    j.pdl.EmitStartPage(1, 0, 0);
    blit(&picture);
    if (page == 3) {
      for (FakeObjBitmap& other : others) blit(&other);
    }
    *j.job.GetJobOptions() = JOB_OPTION_WHOLE_PAGE;
    j.pdl.EmitEndPage(1, 0);
  }
  j.pdl.EmitEndDoc(1);
  const std::string pdf = j.Output();
  EXPECT_EQ(CountOf(pdf, "/Subtype/Image"), 1 + std::size(flips));
  // Every page names the first picture's object.
  const size_t image = pdf.find("/Subtype/Image");
  const size_t obj = pdf.rfind(" 0 obj", image);
  const size_t start = pdf.rfind('\r', obj) + 1;
  const std::string number = pdf.substr(start, obj - start);
  EXPECT_EQ(CountOf(pdf, "/Im0 " + number + " 0 R"), 4) << pdf.substr(0, 3000);
}

// A picture that lends its rows (a journal bitmap carried from page to page) is keyed once a
// job, not on every page it is drawn on: the key rests on the loan, and goes when the bitmap
// tells of a change to come. Rows changed without a word are not looked at again.
TEST(PdfDraw, ALendingPictureIsKeyedOnceAJob) {
  struct Lending : LendingFakeBitmap {
    void Change(BYTE value, bool tell) {
      if (tell) EndLoans();
      std::fill(bits().begin(), bits().end(), value);
    }
  };
  PdfJob j;
  j.pd.port = u"FILE:";
  j.Start();
  Lending picture;
  MakeImage(picture, 24);
  // Before each page: 0 no change, 1 rows changed unsaid, 2 rows changed and told.
  const int changes[] = {0, 0, 1, 2, 0};
  int written = 0;
  for (const int change : changes) {
    if (change != 0) picture.Change(static_cast<BYTE>(0x30 + written), change == 2);
    j.pdl.EmitStartPage(1, 0, 0);
    DRAW_BITBLT b{};
    b.pSource = &picture;
    b.cxDst = 16, b.cyDst = 16, b.dwRop = PDF_SRCCOPY;
    j.pdl.EmitBitBlt(1, &b);
    *j.job.GetJobOptions() = JOB_OPTION_WHOLE_PAGE;
    j.pdl.EmitEndPage(1, 0);
    ++written;
  }
  j.pdl.EmitEndDoc(1);
  EXPECT_EQ(CountOf(j.Output(), "/Subtype/Image"), 2) << "the first rows, and the rows told of";
}

TEST(PdfDraw, BlacknessAndWhitenessFillTheRectangle) {
  const struct {
    DWORD rop;
    const char* expected;
  } cases[] = {{PDF_BLACKNESS, "0 g\n5 6 10 20 re f\n"}, {PDF_WHITENESS, "1 g\n5 6 10 20 re f\n"}};
  for (const auto& c : cases) {
    DrawJob j;
    DRAW_BITBLT b{};
    b.xDst = 5, b.yDst = 6, b.cxDst = 10, b.cyDst = 20, b.dwRop = c.rop;
    EXPECT_EQ(j.Draw([&] { j.pdl.EmitBitBlt(1, &b); }), kBase + c.expected) << std::hex << c.rop;
  }
}

// A pattern copy, a fill of rectangles and a paint cover their whole area: the right and
// bottom edges of a blit's rectangle lie outside it already (a solid blit of 1000 x 600 was
// written 999 x 599). A hatch fills with its cell (the rectangle fill took the background colour
// and lost the lines), and a paint fills its clip's area (it wrote nothing).
TEST(PdfDraw, BlitsFillsAndPaintsCoverTheirWholeArea) {
  FakeObjBrush black;
  black.GetLogBrush()->lbColor = RGB(0, 0, 0);
  qv::testing::FakeObjRegion clip;
  RECT box{100, 200, 400, 600};
  clip.SetRects(&box, 0, nullptr);
  RECT rect{5, 6, 1005, 606};
  using Draw = std::function<void(CPdlPdf&, CApiObjBrush*)>;
  const Draw patternCopy = [](CPdlPdf& pdl, CApiObjBrush* brush) {
    DRAW_BITBLT b{};
    b.pBrush = brush, b.xDst = 5, b.yDst = 6, b.cxDst = 1000, b.cyDst = 600, b.dwRop = PDF_PATCOPY;
    pdl.EmitBitBlt(1, &b);
  };
  const Draw fillRect = [&rect](CPdlPdf& pdl, CApiObjBrush* brush) {
    DRAW_FILLRECT f{nullptr, brush, nullptr, rect, &rect, 1};
    pdl.EmitFillRect(1, &f);
  };
  auto paint = [&clip](UINT mix) -> Draw {
    return [&clip, mix](CPdlPdf& pdl, CApiObjBrush* brush) {
      DRAW_PATBLT t{nullptr, &clip, brush, {0, 0, 5000, 6000}, mix, mix};
      pdl.EmitPatBlt(1, &t);
    };
  };
  const struct {
    const char* what;
    bool hatch;
    Draw draw;
    const char* expected;
  } cases[] = {
      {"solid pattern copy", false, patternCopy, "0 g\n5 6 1000 600 re f\n"},
      {"hatched pattern copy", true, patternCopy, "/Pattern cs\n/P0 scn\n5 6 1000 600 re f\n"},
      {"hatched rectangle fill", true, fillRect, "/Pattern cs\n/P0 scn\n5 6 1000 600 re f\n"},
      {"solid paint in a clip", false, paint(13), "q\n100 200 300 400 re W* n\n0 g\n100 200 300 400 re f\n"},
      {"hatched paint in a clip", true, paint(13),
       "q\n100 200 300 400 re W* n\n/Pattern cs\n/P0 scn\n100 200 300 400 re f\n"},
      {"a paint of the no-operation mix", false, paint(11), ""},
      {"a paint with no clip fills its bounds on the sheet, however far they reach", false,
       [](CPdlPdf& pdl, CApiObjBrush* brush) {
         DRAW_PATBLT t{nullptr, nullptr, brush, {-2147483647 - 1, 0, 2147483647, 10}, 13, 13};
         pdl.EmitPatBlt(1, &t);
       },
       "0 g\n0 0 5100 10 re f\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    CObjBrush hatch(&j.job);
    *hatch.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0, 0, 0), HS_CROSS};
    CApiObjBrush* brush = c.hatch ? static_cast<CApiObjBrush*>(&hatch) : &black;
    const std::string out = j.Draw([&] { c.draw(j.pdl, brush); });
    EXPECT_EQ(out, *c.expected != 0 ? kBase + c.expected : "");
  }
}

// DSTINVERT inverts what the page shows, text included: white fills in the multiply and the
// difference blend modes, in a state of its own.
TEST(PdfDraw, DestinationInversionIsAWhiteDifferenceFill) {
  DrawJob j;
  DRAW_BITBLT b{};
  b.xDst = 5, b.yDst = 6, b.cxDst = 10, b.cyDst = 20, b.dwRop = PDF_DSTINVERT;
  EXPECT_EQ(j.Draw([&] { j.pdl.EmitBitBlt(1, &b); }),
            kBase + "q\n1 g\n/GS0 gs\n5 6 10 20 re f\n/GS1 gs\n5 6 10 20 re f\nQ\n");
  const std::string pdf = j.Finish();
  EXPECT_NE(pdf.find("/BM/Multiply"), std::string::npos) << "the paper where nothing is drawn becomes white first";
  EXPECT_NE(pdf.find("/BM/Difference"), std::string::npos);
}

}  // namespace

namespace {

// A glyph outline buffer: contours of (type, points) records, points in whole units.
struct Contour {
  POINT start;
  std::vector<std::pair<WORD, std::vector<POINT>>> curves;
};

std::vector<BYTE> Outline(const std::vector<Contour>& contours) {
  std::vector<BYTE> out;
  auto fx = [](LONG v) { return FIXED{0x8000, static_cast<SHORT>(v)}; };  // the fraction is dropped
  for (const Contour& c : contours) {
    const size_t head = out.size();
    out.resize(head + sizeof(TTPOLYGONHEADER));
    for (const auto& [type, points] : c.curves) {
      const WORD rec[2] = {type, static_cast<WORD>(points.size())};
      out.insert(out.end(), reinterpret_cast<const BYTE*>(rec), reinterpret_cast<const BYTE*>(rec + 2));
      for (const POINT& p : points) {
        const POINTFX q{fx(p.x), fx(p.y)};
        out.insert(out.end(), reinterpret_cast<const BYTE*>(&q), reinterpret_cast<const BYTE*>(&q + 1));
      }
    }
    TTPOLYGONHEADER h{static_cast<DWORD>(out.size() - head), TT_POLYGON_TYPE, {fx(c.start.x), fx(c.start.y)}};
    std::memcpy(out.data() + head, &h, sizeof h);
  }
  return out;
}

}  // namespace

TEST(PdfDraw, GlyphOutlinesBecomePathsAtTheOrigin) {
  const POINT origin{100, 200};
  const std::vector<BYTE> square =
      Outline({{{0, 0}, {{TT_PRIM_LINE, {{10, 0}, {10, 10}, {0, 10}}}}}});
  const std::vector<BYTE> truncated(square.begin(), square.end() - 4);
  std::vector<BYTE> notOutline = square;
  notOutline[4] = 0xFF;  // the contour header's type
  const struct {
    const char* why;
    std::vector<BYTE> outline;
    std::string content;
  } cases[] = {
      {"lines, y turned down from the origin", square, "100 200 m 110 200 l 110 190 l 100 190 l h\n"},
      {"one quadratic record of two points is one curve, its control points at two thirds",
       Outline({{{0, 0}, {{TT_PRIM_QSPLINE, {{10, 10}, {20, 0}}}}}}),
       "100 200 m 106.667 193.333 113.333 193.333 120 200 c\nh\n"},
      {"longer quadratic records end each inner point at the midpoint to the next",
       Outline({{{0, 0}, {{TT_PRIM_QSPLINE, {{10, 10}, {30, 10}, {40, 0}}}}}}),
       "100 200 m 106.667 193.333 113.333 190 120 190 c\n126.667 190 133.333 193.333 140 200 c\nh\n"},
      {"a midpoint on a half pixel starts the next piece there",
       Outline({{{0, 0}, {{TT_PRIM_QSPLINE, {{10, 10}, {15, 10}, {20, 0}}}, {TT_PRIM_LINE, {{0, 0}}}}}}),
       "100 200 m 106.667 193.333 110.833 190 112.5 190 c\n114.167 190 116.667 193.333 120 200 c\n100 200 l h\n"},
      {"cubic records in groups of three", Outline({{{0, 0}, {{TT_PRIM_CSPLINE, {{0, 10}, {10, 10}, {10, 0}}}}}}),
       "100 200 m 100 190 110 190 110 200 c\nh\n"},
      {"two contours are closed each", Outline({{{0, 0}, {{TT_PRIM_LINE, {{5, 0}}}}}, {{1, 1}, {{TT_PRIM_LINE, {{2, 2}}}}}}),
       "100 200 m 105 200 l h\n101 199 m 102 198 l h\n"},
      {"a quadratic record of one point ends the outline",
       Outline({{{0, 0}, {{TT_PRIM_QSPLINE, {{1, 1}}}}}}), "100 200 m "},
      {"a cubic count that is not a multiple of three ends the outline",
       Outline({{{0, 0}, {{TT_PRIM_CSPLINE, {{1, 1}, {2, 2}}}}}}), "100 200 m "},
      {"a contour longer than the buffer is not read", truncated, ""},
      {"a buffer that is no outline (a glyph bitmap) is not read", notOutline, ""},
      {"an empty buffer", {}, ""},
  };
  for (const auto& c : cases) {
    DrawJob j;
    // A fill first opens the page's content for the path.
    RECT r{0, 0, 1, 1};
    DRAW_FILLRECT fill{nullptr, &j.brush, nullptr, r, &r, 1};
    j.pdl.EmitFillRect(1, &fill);
    const std::string out = j.Draw([&] {
      j.pdl.SendGlyphOutline(c.outline.data(), static_cast<DWORD>(c.outline.size()), origin);
    });
    EXPECT_EQ(out, c.content) << c.why;
  }
}

// The cubic written for a quadratic piece traces the same curve: sampled along both, they meet.
TEST(PdfDraw, QuadraticOutlinePiecesAreTheSameCurveAsCubics) {
  const POINT origin{0, 0};
  const struct {
    POINT p0, q, p2;
  } cases[] = {{{0, 0}, {50, 80}, {100, 0}}, {{-30, 7}, {3, -41}, {12, 90}}, {{5, 5}, {5, 5}, {60, -3}}};
  for (const auto& c : cases) {
    DrawJob j;
    RECT r{0, 0, 1, 1};
    DRAW_FILLRECT fill{nullptr, &j.brush, nullptr, r, &r, 1};
    j.pdl.EmitFillRect(1, &fill);
    const std::vector<BYTE> outline = Outline({{c.p0, {{TT_PRIM_QSPLINE, {c.q, c.p2}}}}});
    const std::string out =
        j.Draw([&] { j.pdl.SendGlyphOutline(outline.data(), static_cast<DWORD>(outline.size()), origin); });
    double m[2], k[6];
    char op = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf m %lf %lf %lf %lf %lf %lf %c", &m[0], &m[1], &k[0], &k[1], &k[2], &k[3],
                          &k[4], &k[5], &op),
              9)
        << out;
    EXPECT_EQ(op, 'c');
    for (double t : {0.1, 0.25, 0.5, 0.75, 0.9}) {
      const double u = 1 - t;
      // The glyph's y axis points up, the page's down.
      const double qx = u * u * c.p0.x + 2 * u * t * c.q.x + t * t * c.p2.x;
      const double qy = -(u * u * c.p0.y + 2 * u * t * c.q.y + t * t * c.p2.y);
      const double bx = u * u * u * m[0] + 3 * u * u * t * k[0] + 3 * u * t * t * k[2] + t * t * t * k[4];
      const double by = u * u * u * m[1] + 3 * u * u * t * k[1] + 3 * u * t * t * k[3] + t * t * t * k[5];
      EXPECT_NEAR(bx, qx, 0.001) << "t " << t << ": " << out;
      EXPECT_NEAR(by, qy, 0.001) << "t " << t << ": " << out;
    }
  }
}

namespace {

const WCHAR kMincho[] = u"\uFF24\uFF26\u5E73\u6210\u660E\u671D\u4F53W3";

// A font layer with one native outline per character: a square of the character's size in
// pixels (its code less 0x40). It notes whether the font asked for a simulated bold while it
// was asked for outlines.
class OutlineManager : public qv::testing::FontManagerStubs {
 public:
  explicit OutlineManager(FONT_RECORD* record) : record_(record) {}
  static std::vector<BYTE> Square(WCHAR ch) {
    const LONG s = ch - 0x40;
    return Outline({{{0, 0}, {{TT_PRIM_LINE, {{s, 0}, {s, s}, {0, s}}}}}});
  }
  DWORD GetGlyphOutlines(const WCHAR* chars, DWORD count, UINT format) override {
    Note();
    sizeFormat = format;
    DWORD largest = 0;
    for (DWORD k = 0; k < count; ++k) largest = std::max<DWORD>(largest, static_cast<DWORD>(Square(chars[k]).size()));
    return largest + 100;
  }
  DWORD GetGlyphData(WCHAR ch, void* buffer, DWORD cb, GLYPHMETRICS*, UINT format) override {
    Note();
    dataFormats.push_back(format);
    const std::vector<BYTE> o = Square(ch);
    if (o.size() > cb) return GDI_ERROR;
    std::memcpy(buffer, o.data(), o.size());
    return static_cast<DWORD>(o.size());
  }
  bool boldSeen = false;
  UINT sizeFormat = 0;
  std::vector<UINT> dataFormats;

 private:
  void Note() { boldSeen = boldSeen || (record_->flFlags & FONT_RECORD_SIM_BOLD) != 0; }
  FONT_RECORD* record_;
};

class OutlineFont : public qv::testing::FakeObjFont {
 public:
  OutlineFont() : manager(GetFontRecord()) {
    FONT_RECORD& r = *GetFontRecord();
    r.bCharSet = 128;
    r.flFlags = FONT_RECORD_TRUETYPE;
    r.lHeight = 50;
    r.eM11 = r.eM22 = 1;
    r.ePointSize = 14;
    face.assign(kMincho, kMincho + std::char_traits<char16_t>::length(kMincho) + 1);
    r.pszFaceName = face.data();
  }
  CApiFontManager* GetFontManager() override { return &manager; }
  OutlineManager manager;
  std::vector<WCHAR> face;
};

struct TextCall {
  explicit TextCall(CApiObjFont* font, UINT mix = 13) {
    fore.GetLogBrush()->lbColor = RGB(255, 0, 0);
    t.pFont = font;
    t.pForeBrush = &fore;
    t.rcBounds = RECT{0, 0, 1000, 1000};
    t.pText = text;
    t.cChars = 2;
    t.pPositions = at;
    t.cPositions = 2;
    t.uForeMix = mix;
  }
  FakeObjBrush fore;
  const WCHAR text[3] = u"JL";  // squares of 10 and 12 pixels
  POINT at[2] = {{100, 200}, {150, 200}};
  DRAW_TEXTOUT t{};
};

}  // namespace

TEST(PdfDraw, OutlineFacesAreTheFullWidthDfFacesOfTheJapaneseSet) {
  const struct {
    const char16_t* face;
    BYTE charset;
    DWORD flags;
    bool outline;
  } cases[] = {
      {kMincho, 128, FONT_RECORD_TRUETYPE, true},
      {u"\uFF24\uFF26\u30B4\u30B7\u30C3\u30AF\u4F53W5", 128, FONT_RECORD_TRUETYPE, true},
      {u"\uFF24\uFF26\u30B4\u30B7\u30C3\u30AF\u4F53W7", 128, FONT_RECORD_TRUETYPE, false},
      {u"DF\u660E\u671D\u4F53W3", 128, FONT_RECORD_TRUETYPE, false},
      {kMincho, 0, FONT_RECORD_TRUETYPE, false},
      {kMincho, 128, 0, false},
      {kMincho, 128, FONT_RECORD_TRUETYPE | FONT_RECORD_GLYPH_INDICES, false},
      {u"\uFF24\uFF26W3", 128, FONT_RECORD_TRUETYPE, true},
      {u"\uFF24\uFF263", 128, FONT_RECORD_TRUETYPE, false},
      {nullptr, 128, FONT_RECORD_TRUETYPE, false},
  };
  for (const auto& c : cases) {
    FONT_RECORD r{};
    std::u16string face = c.face != nullptr ? c.face : u"";
    r.pszFaceName = c.face != nullptr ? face.data() : nullptr;
    r.bCharSet = c.charset;
    r.flFlags = c.flags;
    EXPECT_EQ(CPdlPdf::IsOutlineFont(r), c.outline) << std::string(face.begin(), face.end()) << " " << int{c.charset}
                                                    << " " << c.flags;
  }
}

TEST(PdfDraw, OutlineFacesAreDrawnAsFilledGlyphOutlines) {
  const struct {
    const char* what;
    DWORD flags;
    std::string content;
  } cases[] = {
      // Red in the grey of a monochrome model.
      {"plain: filled", FONT_RECORD_TRUETYPE,
       "0.3 g\n100 200 m 110 200 l 110 190 l 100 190 l h\n150 200 m 162 200 l 162 188 l 150 188 l h\nf\n"},
      {"simulated bold: stroked too, a quarter of the size wide", FONT_RECORD_TRUETYPE | FONT_RECORD_SIM_BOLD,
       "0.3 g\n0.3 G\n3 w \n100 200 m 110 200 l 110 190 l 100 190 l h\n150 200 m 162 200 l 162 188 l 150 188 l h\nb\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    OutlineFont font;
    font.GetFontRecord()->flFlags = c.flags;
    TextCall call(&font);
    const std::string out = j.Draw([&] { EXPECT_EQ(j.pdl.EmitTextOut(1, &call.t), 0); });
    EXPECT_EQ(out, kBase + c.content);
    EXPECT_FALSE(font.manager.boldSeen) << "the font layer gives outlines only without the simulated bold";
    EXPECT_EQ(font.GetFontRecord()->flFlags, c.flags) << "the bold flag is back";
    EXPECT_EQ(font.manager.sizeFormat, GGO_NATIVE);
    EXPECT_EQ(font.manager.dataFormats, (std::vector<UINT>{GGO_NATIVE, GGO_NATIVE}));
  }
}

TEST(PdfDraw, OtherFacesAreShownAsText) {
  DrawJob j;
  OutlineFont font;
  font.face.assign({u'A', u'r', u'i', u'a', u'l', 0});
  font.GetFontRecord()->pszFaceName = font.face.data();
  TextCall call(&font);
  const std::string out = j.Draw([&] { j.pdl.EmitTextOut(1, &call.t); });
  EXPECT_NE(out.find("BT\n"), std::string::npos) << out;
  EXPECT_EQ(font.manager.dataFormats.size(), 0u);
}

// The text matrix of a document's font maps its em (150 units, the host's fonts answer in
// pixels) through the transform, which the font player scaled with the page: under a page scale
// of 0.5 the height (75) carries that scale too and must not be applied again. A feature
// module's font gives its cell height, and its size is that height whatever even scale its
// transform carries.
TEST(PdfDraw, TextMatrixTakesThePageScaleOnce) {
  const struct {
    const char* what;
    LONG height, unitsPerEm;
    FLOAT scale, sine;  // the transform: the scale times a turn of that sine
    DWORD flags;
    const char* matrix;
  } cases[] = {
      {"1-up", 150, 150, 1.0f, 0.0f, 0, "150 0 0 -150 100 200 Tm\n"},
      {"2-up: scaled by a half", 75, 150, 0.5f, 0.0f, 0, "75 0 0 -75 100 200 Tm\n"},
      {"poster: scaled by two", 300, 150, 2.0f, 0.0f, 0, "300 0 0 -300 100 200 Tm\n"},
      {"2-up, turned by 30 degrees", 75, 150, 0.5f, 0.5f, 0, "64.951 -37.5 -37.5 -64.951 100 200 Tm\n"},
      // A record that gives its cell height is sized by its point size (14 pt at 600 dpi).
      {"a feature module's cell height", 58, 50, 1.0f, 0.0f, FONT_RECORD_CELL_HEIGHT, "116.666 0 0 -116.666 100 200 Tm\n"},
      // Of its transform only the turn counts, as in the printer languages: the poster's labels
      // carry one of 0.684.
      {"a poster label's transform", 58, 50, 0.684f, 0.0f, FONT_RECORD_CELL_HEIGHT, "116.666 0 0 -116.666 100 200 Tm\n"},
      {"a cell height turned by 30 degrees", 58, 50, 0.684f, 0.5f, FONT_RECORD_CELL_HEIGHT,
       "101.036 -58.333 -58.333 -101.036 100 200 Tm\n"},
      {"no units per em: the height", 40, 0, 1.0f, 0.0f, 0, "40 0 0 -40 100 200 Tm\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    OutlineFont font;
    font.face.assign({u'A', u'r', u'i', u'a', u'l', 0});
    FONT_RECORD& r = *font.GetFontRecord();
    r.pszFaceName = font.face.data();
    r.bCharSet = 0;
    r.flFlags = FONT_RECORD_TRUETYPE | c.flags;
    r.lHeight = c.height;
    r.lUnitsPerEm = c.unitsPerEm;
    r.eM11 = r.eM22 = c.scale * std::sqrt(1.0f - c.sine * c.sine);
    r.eM12 = -c.scale * c.sine;
    r.eM21 = c.scale * c.sine;
    TextCall call(&font);
    const std::string out = j.Draw([&] { j.pdl.EmitTextOut(1, &call.t); });
    EXPECT_NE(out.find(c.matrix), std::string::npos) << out;
  }
}

// Simulated italic leans a run's glyphs along its own baseline at any escapement: the column
// of the text matrix that maps a glyph's height gains the slant (13 points: 31.6 pixels) in the
// baseline's direction. It replaced the fourth element at any escapement but 0, 90 and 180
// degrees, which squashed a run turned by 30 degrees and made a line of one at 173.2.
TEST(PdfDraw, SimulatedItalicLeansAlongTheBaseline) {
  const struct {
    LONG escapement;  // tenths of a degree
    FLOAT scale;      // the page's scale (2-up: a half)
  } cases[] = {{0, 1}, {300, 1}, {900, 1}, {1732, 1}, {1800, 1}, {2700, 1}, {300, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.escapement) + " scale " + std::to_string(c.scale));
    DrawJob j;
    OutlineFont font;
    font.face.assign({u'A', u'r', u'i', u'a', u'l', 0});
    FONT_RECORD& r = *font.GetFontRecord();
    r.pszFaceName = font.face.data();
    r.bCharSet = 0;
    r.flFlags = FONT_RECORD_TRUETYPE | FONT_RECORD_SIM_ITALIC;
    r.lHeight = static_cast<LONG>(150 * c.scale);
    r.lUnitsPerEm = 150;
    r.ePointSize = 13;
    r.lEscapement = c.escapement;
    const double angle = c.escapement / 10.0 * std::numbers::pi / 180, cosine = std::cos(angle), sine = std::sin(angle);
    r.eM11 = r.eM22 = static_cast<FLOAT>(c.scale * cosine);
    r.eM12 = static_cast<FLOAT>(-c.scale * sine);
    r.eM21 = static_cast<FLOAT>(c.scale * sine);
    TextCall call(&font);
    const std::string out = j.Draw([&] { j.pdl.EmitTextOut(1, &call.t); });
    const size_t tm = out.find(" Tm\n");
    ASSERT_NE(tm, std::string::npos) << out;
    const size_t line = out.rfind('\n', tm) + 1;
    const std::string matrix = out.substr(line, tm + 3 - line);
    double m[6] = {};
    ASSERT_EQ(std::sscanf(matrix.c_str(), "%lf %lf %lf %lf %lf %lf", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]), 6) << out;
    // The baseline runs along (cos, -sin) on the page (y down), the glyphs' upright along
    // (-sin, -cos); the slant leans the upright by 31.6 along the baseline.
    const double h = 150 * c.scale, lean = 31.6;
    const double want[6] = {h * cosine, -h * sine, -h * sine + lean * cosine, -h * cosine - lean * sine, 100, 200};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(m[k], want[k], 0.002) << "element " << k << " of " << matrix;
  }
}

// The watermark is text of its font, turned with its matrix and in its own colour as any
// run, within a state of its own that multiplies the letters onto what lies beneath (the
// text mix keeps the page's ink, as the printer languages draw it).
TEST(PdfDraw, WatermarkTextIsItsRunMultipliedOntoThePage) {
  DrawJob j;
  OutlineFont font;
  font.face.assign({u'A', u'r', u'i', u'a', u'l', 0});
  font.GetFontRecord()->pszFaceName = font.face.data();
  // The watermark's record gives its cell height (58 pixels here) and its size: 6 points
  // are an em of 50 pixels at 600 dpi, the size the letters must have.
  font.GetFontRecord()->flFlags |= FONT_RECORD_CELL_HEIGHT;
  font.GetFontRecord()->lHeight = 58;
  font.GetFontRecord()->ePointSize = 6;
  // Along 45 degrees, as the watermark runs.
  font.GetFontRecord()->eM11 = font.GetFontRecord()->eM22 = 0.7071f;
  font.GetFontRecord()->eM12 = -0.7071f;
  font.GetFontRecord()->eM21 = 0.7071f;
  TextCall call(&font, PDF_WATERMARK_TEXT_MIX);
  qv::testing::FakeObjRegion clip;
  RECT whole{0, 0, 5000, 6000};
  clip.SetRects(&whole, 0, nullptr);
  call.t.pClip = &clip;
  const std::string out = j.Draw([&] { EXPECT_EQ(j.pdl.EmitTextOut(1, &call.t), 0); });
  EXPECT_EQ(out.find("/Pattern cs"), std::string::npos) << out;
  const size_t state = out.find("q\n0 0 5000 6000 re W* n\nq\n/GS0 gs\nBT\n");
  ASSERT_NE(state, std::string::npos) << out;
  EXPECT_NE(out.find(" 100 200 Tm\n", state), std::string::npos) << out;
  EXPECT_NE(out.find("35.354 -35.354", state), std::string::npos) << "turned with its matrix, an em of 50: " << out;
  EXPECT_NE(out.find("0.3 g\n", state), std::string::npos) << "solid, in the run's colour: " << out;
  EXPECT_NE(out.find("Tj\nET\nQ\n", state), std::string::npos) << "the state ends with the run: " << out;
  const std::string file = j.Finish();
  EXPECT_NE(file.find("/BM/Multiply"), std::string::npos);
}

TEST(PdfDraw, WatermarkTextBeyondOneSideOfItsBoxIsNotDrawn) {
  const struct {
    const char* what;
    POINT first, last;
    bool drawn;
  } cases[] = {
      {"inside", {100, 200}, {150, 200}, true},
      {"left", {-50, 200}, {-10, 200}, false},
      {"right", {1001, 200}, {1200, 200}, false},
      {"above", {100, -5}, {150, -1}, false},
      {"below", {100, 1001}, {150, 1001}, false},
      {"across the left edge", {-50, 200}, {10, 200}, true},
      {"left and below, not both of one side", {-50, 200}, {150, 1200}, true},
  };
  for (const auto& c : cases) {
    DrawJob j;
    OutlineFont font;
    TextCall call(&font, PDF_WATERMARK_TEXT_MIX);
    call.at[0] = c.first;
    call.at[1] = c.last;
    const std::string out = j.Draw([&] { j.pdl.EmitTextOut(1, &call.t); });
    EXPECT_EQ(out.find(" gs\n") != std::string::npos, c.drawn) << c.what << ": " << out;
  }
  DrawJob j;
  OutlineFont font;
  font.GetFontRecord()->flFlags = 0;
  TextCall call(&font, PDF_WATERMARK_TEXT_MIX);
  EXPECT_NE(j.Draw([&] { j.pdl.EmitTextOut(1, &call.t); }).find("Tj\n"), std::string::npos)
      << "a font without outlines is shown as text";
}

// A brush whose pattern is a packed DIB of its own.
class DibBrush : public FakeObjBrush {
 public:
  explicit DibBrush(std::vector<BYTE> dib) : dib_(std::move(dib)) {
    GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
    GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(dib_.data());
  }
  void* GetPatternDib() override { return dib_.data(); }
  void* CreatePatternDib(LONG, LONG, WORD, WORD, UINT) override { return dib_.data(); }

 private:
  std::vector<BYTE> dib_;
};

// A page drawn by pdftoppm at 150 dpi (a pattern cell pixel is one pixel there), as RGB rows.
struct Rendered {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// The file drawn by pdftoppm with `options` (its resolution, a crop); empty when it cannot be.
Rendered RenderWith(const std::string& file, const std::string& name, const std::string& options) {
  Rendered r;
  const std::string pdf = pdftest::TempPath(name + ".pdf");
  pdftest::WriteFileBytes(pdf, std::vector<BYTE>(file.begin(), file.end()));
  std::string out;
  EXPECT_EQ(pdftest::Run("pdftoppm " + options + " -aa no -aaVector no -singlefile '" + pdf + "' '" + pdf + "'", &out), 0)
      << out;
  const std::string ppm = pdf + ".ppm";
  if (FILE* f = std::fopen(ppm.c_str(), "rb")) {
    int maxval = 0;
    if (std::fscanf(f, "P6 %d %d %d", &r.width, &r.height, &maxval) == 3 && maxval == 255 && r.width > 0 && r.height > 0) {
      std::fgetc(f);
      r.rgb.resize(static_cast<size_t>(r.width) * r.height * 3);
      if (std::fread(r.rgb.data(), 1, r.rgb.size(), f) != r.rgb.size()) r = Rendered{};
    } else {
      r = Rendered{};
    }
    std::fclose(f);
  }
  std::remove(ppm.c_str());
  std::remove(pdf.c_str());
  return r;
}

Rendered RenderAt150(const std::string& file, const std::string& name) { return RenderWith(file, name, "-r 150"); }

// A pattern brush of more than 8 bits fills a rectangle with its own colours: 16 bits in 5-5-5
// or (by its masks) 5-6-5, 32 bits blue first or (by its masks) red first, the masks after a
// 40-byte header or inside a larger one. Masks that cannot be read fill nothing, not the colour
// of the fill before.
TEST(PdfDraw, DeepPatternBrushesReadTheirLayout) {
  if (!pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  using L = qv::testing::DeepLayout;
  static const DWORD kZero[3] = {0, 0, 0}, kNoGreen[3] = {0xF800, 0, 0x1F}, kOverlap[3] = {0xFC00, 0x7E0, 0x1F},
                     kHoles[3] = {0xF400, 0x7E0, 0x1F}, kOther[3] = {0xF00, 0xF0, 0xF};
  const struct {
    qv::testing::DeepPatternDibShape shape;
    bool prints;
    const char* why;
  } cases[] = {
      {{L::Rgb555, false}, true, "16 bits without masks: 5-5-5"},
      {{L::Rgb555, true}, true, "16 bits, 5-5-5 masks"},
      {{L::Rgb565, true}, true, "16 bits, 5-6-5 masks"},
      {{L::Rgb565, true, 124}, true, "16 bits, 5-6-5 masks inside a large header"},
      {{L::Bgr24, false}, true, "24 bits"},
      {{L::Bgr32, false}, true, "32 bits without masks: blue first"},
      {{L::Bgr32, true}, true, "32 bits, masks of blue first"},
      {{L::Rgb32, true}, true, "32 bits, masks of red first"},
      {{L::Rgb32, true, 108}, true, "32 bits, masks of red first inside a large header"},
      {{L::Rgb555, true, 40, kZero}, true, "16 bits, zero masks: 5-5-5"},
      {{L::Bgr32, true, 40, kZero}, true, "32 bits, zero masks: blue first"},
      {{L::Rgb565, true, 40, kNoGreen}, false, "an empty channel mask"},
      {{L::Rgb565, true, 40, kOverlap}, false, "overlapping masks"},
      {{L::Rgb565, true, 40, kHoles}, false, "a mask with a hole"},
      {{L::Rgb565, true, 40, kOther}, false, "masks of 4 bits each"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    DrawJob j;
    // A grey fill before: a pattern that is refused must not fill in it.
    FakeObjBrush grey;
    grey.GetLogBrush()->lbColor = RGB(128, 128, 128);
    RECT elsewhere{2400, 600, 2600, 800};
    DRAW_FILLRECT first{};
    first.pBrush = &grey, first.pRects = &elsewhere, first.cRects = 1;
    j.pdl.EmitFillRect(1, &first);
    DibBrush brush(qv::testing::DeepPatternDib(c.shape));
    RECT area{600, 600, 1800, 1800};
    DRAW_FILLRECT rec{};
    rec.pBrush = &brush, rec.pRects = &area, rec.cRects = 1;
    const std::string drawn = j.Draw([&] { j.pdl.EmitFillRect(1, &rec); });
    EXPECT_EQ(drawn.find("/Pattern cs") != std::string::npos, c.prints) << drawn;
    const Rendered page = RenderAt150(j.Finish(), "deep-pattern");
    ASSERT_GT(page.width, 450);
    ASSERT_GT(page.height, 450);
    auto is = [](const unsigned char* p, int r, int g, int b) {
      return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    int wrong = 0;
    for (int y = 160; y < 440; y += 7) {
      for (int x = 160; x < 440; ++x) {
        const unsigned char* p = page.At(x, y);
        // The cells repeat every 8 pixels from the page origin: red on the left half.
        const bool ok = !c.prints ? is(p, 255, 255, 255) : x % 8 < 4 ? is(p, 255, 0, 0) : is(p, 0, 0, 255);
        if (!ok && wrong++ == 0) ADD_FAILURE() << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A 1-bit image brush of two colours fills with its own colours through a pattern copy, a
// rectangle fill, a paint and a path fill alike. The pattern copy and the paint exchanged red
// and blue of the colour table, which is in the pattern image's order already: orange and
// green (index 0 on the left, 1 on the right) printed blue and green of another hue. The cells
// start at the brush's origin, which a page's brushes on a 2-up sheet have at the page's
// corner: they started at the sheet's, out of phase with the reference's. An origin between
// two cell pixels (a page's corner at any device pixel) starts them at the nearer one, in the
// patterns and the composed pictures alike: they started between two pixels of the picture,
// and every column of a cell came out as two pale ones.
TEST(PdfDraw, OneBitPatternBrushesKeepTheirColours) {
  if (!pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  // 8 x 8, bottom-up: the left half index 0 (orange E67814), the right half index 1 (green 14A05A).
  std::vector<BYTE> dib(40 + 8 + 8 * 4, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40, h.biWidth = 8, h.biHeight = 8, h.biPlanes = 1, h.biBitCount = 1, h.biClrUsed = 2;
  std::memcpy(dib.data(), &h, sizeof h);
  const RGBQUAD table[2] = {{0x14, 0x78, 0xE6, 0}, {0x5A, 0xA0, 0x14, 0}};
  std::memcpy(dib.data() + 40, table, sizeof table);
  for (int y = 0; y < 8; ++y) dib[48 + 4 * y] = 0x0F;
  RECT area{600, 600, 1800, 1800};
  qv::testing::FakeObjRegion clip;
  clip.SetRects(&area, 0, nullptr);
  FakeObjPath path;
  SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST,
                              {{600, 600}, {1800, 600}, {1800, 1800}, {600, 1800}}}}));
  const auto fillRect = [&](CPdlPdf& pdl, CApiObjBrush* brush) {
    DRAW_FILLRECT f{nullptr, brush, nullptr, area, &area, 1};
    pdl.EmitFillRect(1, &f);
  };
  const struct {
    const char* what;
    std::function<void(CPdlPdf&, CApiObjBrush*)> draw;
    LONG originX = 0;  // the brush's origin, device pixels (4 to a pixel of the picture)
    bool inverted = false;  // the page's white inverted by the pattern: each colour's complement
  } cases[] = {
      {"pattern copy",
       [&](CPdlPdf& pdl, CApiObjBrush* brush) {
         DRAW_BITBLT b{};
         b.pBrush = brush, b.xDst = 600, b.yDst = 600, b.cxDst = 1200, b.cyDst = 1200, b.dwRop = PDF_PATCOPY;
         pdl.EmitBitBlt(1, &b);
       }},
      {"rectangle fill", fillRect},
      {"rectangle fill, the brush's origin half a cell right", fillRect, 16},
      {"rectangle fill, the brush's origin a cell and a half left", fillRect, -48},
      {"rectangle fill, the brush's origin 4.5 pixels right", fillRect, 18},
      {"rectangle fill, the brush's origin 1.5 pixels left", fillRect, -6},
      {"pattern inverting the page, the brush's origin 4.5 pixels right",
       [&](CPdlPdf& pdl, CApiObjBrush* brush) {
         DRAW_BITBLT b{};
         b.pBrush = brush, b.xDst = 600, b.yDst = 600, b.cxDst = 1200, b.cyDst = 1200, b.dwRop = PDF_PATINVERT;
         pdl.EmitBitBlt(1, &b);
       },
       18, true},
      {"paint in a clip",
       [&](CPdlPdf& pdl, CApiObjBrush* brush) {
         DRAW_PATBLT t{nullptr, &clip, brush, area, 13, 13};
         pdl.EmitPatBlt(1, &t);
       }},
      {"path fill",
       [&](CPdlPdf& pdl, CApiObjBrush* brush) {
         DRAW_FILLPATH f{nullptr, brush, nullptr, &path, area, 13, 13, 1};
         pdl.EmitFillPath(1, &f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    DibBrush brush(dib);
    brush.SetOrigin(c.originX, 0);
    j.Draw([&] { c.draw(j.pdl, &brush); });
    const Rendered page = RenderAt150(j.Finish(), "one-bit-pattern");
    ASSERT_GT(page.width, 450);
    ASSERT_GT(page.height, 450);
    auto is = [](const unsigned char* p, int r, int g, int b) {
      return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    int wrong = 0;
    for (int y = 160; y < 440; y += 7) {
      for (int x = 160; x < 440; ++x) {
        const unsigned char* p = page.At(x, y);
        // The cells repeat every 8 pixels from the brush's origin (its nearest pixel, halves away
        // from 0): orange on the left half.
        const int from = static_cast<int>(std::lround(c.originX / 4.0));
        const int v = c.inverted ? 0xFF : 0;
        const bool ok = ((x - from) % 8 + 8) % 8 < 4 ? is(p, v ^ 0xE6, v ^ 0x78, v ^ 0x14) : is(p, v ^ 0x14, v ^ 0xA0, v ^ 0x5A);
        if (!ok && wrong++ == 0) ADD_FAILURE() << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A picture brush's cells start at the brush's origin down the page as well as across it, and
// from an origin far off the sheet: a poster's tile shows a part of the enlarged page, whose
// corner, the origin its brushes are handed with, lies thousands of device pixels above and
// left of the tile's (the last tile of a 2 x 2 poster of a Letter page: -4510, -5931). The cells
// of a brush of 5 x 3 pixels, whose period divides neither the origin's nor the tile's pixels,
// began at the device origin there, out of phase with the printer languages' and the
// reference's cells.
TEST(PdfDraw, PictureBrushCellsStartAtTheirOriginOnBothAxes) {
  if (!pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  // 5 x 3, 24 bits, bottom-up: the pixel in column i, row j from the top is (20 + 50 i, 20 + 100 j, 0x55).
  constexpr int kW = 5, kH = 3, kStride = 16;
  std::vector<BYTE> dib(40 + kStride * kH, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40, h.biWidth = kW, h.biHeight = kH, h.biPlanes = 1, h.biBitCount = 24;
  std::memcpy(dib.data(), &h, sizeof h);
  for (int j = 0; j < kH; ++j) {
    BYTE* row = dib.data() + 40 + (kH - 1 - j) * kStride;
    for (int i = 0; i < kW; ++i) row[3 * i] = 0x55, row[3 * i + 1] = static_cast<BYTE>(20 + 100 * j), row[3 * i + 2] = static_cast<BYTE>(20 + 50 * i);
  }
  RECT area{600, 600, 1800, 1800};
  const struct {
    POINT origin;  // device pixels, 4 to a pixel of the picture
    const char* what;
  } cases[] = {
      {{0, 209}, "an origin down the page alone"},
      {{130, 209}, "a page's corner right of and below the sheet's (a poster's first tile)"},
      {{-4510, -5931}, "a page's corner far left of and above the tile (a poster's last tile)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    DibBrush brush(dib);
    brush.SetOrigin(c.origin.x, c.origin.y);
    j.Draw([&] {
      DRAW_FILLRECT f{nullptr, &brush, nullptr, area, &area, 1};
      j.pdl.EmitFillRect(1, &f);
    });
    const Rendered page = RenderAt150(j.Finish(), "picture-brush-origin");
    ASSERT_GT(page.width, 450);
    ASSERT_GT(page.height, 450);
    // The cells start at the origin's nearest pixel of the picture, halves away from 0.
    const int fromX = static_cast<int>(std::lround(c.origin.x / 4.0));
    const int fromY = static_cast<int>(std::lround(c.origin.y / 4.0));
    int wrong = 0;
    for (int y = 160; y < 440; y += 5) {
      for (int x = 160; x < 440; ++x) {
        const int i = ((x - fromX) % kW + kW) % kW, jj = ((y - fromY) % kH + kH) % kH;
        const unsigned char* p = page.At(x, y);
        const bool ok = std::abs(p[0] - (20 + 50 * i)) <= 2 && std::abs(p[1] - (20 + 100 * jj)) <= 2 && std::abs(p[2] - 0x55) <= 2;
        if (!ok && wrong++ == 0) ADD_FAILURE() << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The colour an AND fill gives a pattern goes into a colour table only: a cell of direct colour
// keeps its pixels and masks.
TEST(PdfDraw, AndFillsLeaveDeepPatternCellsAsTheyAre) {
  using L = qv::testing::DeepLayout;
  const qv::testing::DeepPatternDibShape shapes[] = {{L::Bgr24, false}, {L::Rgb565, true}, {L::Rgb32, true, 124}};
  for (const auto& shape : shapes) {
    DrawJob j;
    FakeObjPath path;
    SetPath(path, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST,
                                {{0, 0}, {80, 0}, {80, 80}}}}));
    const std::vector<BYTE> dib = qv::testing::DeepPatternDib(shape);
    DibBrush brush(dib);
    brush.GetLogBrush()->lbColor = RGB(0x10, 0x20, 0x30);
    DRAW_FILLPATH fill{nullptr, &brush, nullptr, &path, {0, 0, 80, 80}, 9, 9, 0};
    j.pdl.EmitFillPath(1, &fill);
    const auto* now = static_cast<const BYTE*>(brush.GetPatternDib());
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), now)) << static_cast<int>(shape.layout) << " " << shape.headerSize;
  }
}

// Rendered: the watermark's letter is solid in its colour where the page is white, and where
// it crosses the page's ink that ink shows through (black under a grey letter stays black),
// as the printer languages' text mix draws it. The test job prints grey.
TEST(PdfDraw, WatermarkTextRendersSolidWithThePageShowingThrough) {
  if (!pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  DrawJob j;
  FakeObjBrush black;
  black.GetLogBrush()->lbColor = 0;
  // 167..333 x 350..367 at 100 dpi: across the letter and beyond its right side.
  RECT band{1000, 2100, 2000, 2200};
  DRAW_FILLRECT fill{nullptr, &black, nullptr, band, &band, 1};
  j.pdl.EmitFillRect(1, &fill);
  OutlineFont font;
  TextCall call(&font, PDF_WATERMARK_TEXT_MIX);
  call.fore.GetLogBrush()->lbColor = RGB(128, 128, 128);
  const WCHAR big[2] = {0x240, 0};  // a square of 512 pixels: 200..285 x 315..400 at 100 dpi
  call.t.pText = big;
  call.t.cChars = 1;
  call.t.cPositions = 1;
  call.at[0] = POINT{1200, 2400};
  call.t.rcBounds = RECT{0, 0, 4000, 4000};
  j.pdl.EmitTextOut(1, &call.t);
  const std::string file = j.Finish();
  const std::string pdf = pdftest::TempPath("watermark.pdf");
  pdftest::WriteFileBytes(pdf, std::vector<BYTE>(file.begin(), file.end()));
  std::string out;
  ASSERT_EQ(pdftest::Run("pdftoppm -r 100 -aa no -aaVector no '" + pdf + "' '" + pdf + "'", &out), 0) << out;
  const std::string ppm = pdf + "-1.ppm";
  FILE* f = std::fopen(ppm.c_str(), "rb");
  ASSERT_NE(f, nullptr) << ppm;
  int w = 0, h = 0, maxval = 0;
  ASSERT_EQ(std::fscanf(f, "P6 %d %d %d", &w, &h, &maxval), 3);
  std::fgetc(f);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  ASSERT_EQ(std::fread(rgb.data(), 1, rgb.size(), f), rgb.size());
  std::fclose(f);
  std::remove(ppm.c_str());
  std::remove(pdf.c_str());
  const struct {
    const char* what;
    int x, y;
    int r, g, b;
  } places[] = {
      {"the letter on white paper", 240, 330, 128, 128, 128},
      {"the letter over the black band", 240, 358, 0, 0, 0},
      {"the band beside the letter", 310, 358, 0, 0, 0},
      {"paper beside both", 190, 330, 255, 255, 255},
  };
  for (const auto& c : places) {
    const unsigned char* p = rgb.data() + (static_cast<size_t>(c.y) * w + c.x) * 3;
    EXPECT_NEAR(p[0], c.r, 3) << c.what;
    EXPECT_NEAR(p[1], c.g, 3) << c.what;
    EXPECT_NEAR(p[2], c.b, 3) << c.what;
  }
}

namespace {

// A font whose page text is a square of 300 pixels a glyph (from the baseline up) and whose
// handle is a platform face, DejaVu Sans at an em of 400 pixels.
class BlockFont : public qv::testing::FakeObjFont {
 public:
  class Manager : public qv::testing::FontManagerStubs {
   public:
    DWORD GetGlyphOutlines(const WCHAR*, DWORD, UINT) override { return static_cast<DWORD>(Square().size()); }
    DWORD GetGlyphData(WCHAR, void* buffer, DWORD cb, GLYPHMETRICS*, UINT) override {
      const std::vector<BYTE> o = Square();
      if (o.size() > cb) return GDI_ERROR;
      std::memcpy(buffer, o.data(), o.size());
      return static_cast<DWORD>(o.size());
    }
    static std::vector<BYTE> Square() { return Outline({{{0, 0}, {{TT_PRIM_LINE, {{300, 0}, {300, 300}, {0, 300}}}}}}); }
  };
  BlockFont() {
    FONT_RECORD& r = *GetFontRecord();
    r.bCharSet = 128;
    r.flFlags = FONT_RECORD_TRUETYPE;
    r.lHeight = 400;
    r.eM11 = r.eM22 = 1;
    r.ePointSize = 48;
    face.assign(kMincho, kMincho + std::char_traits<char16_t>::length(kMincho) + 1);
    r.pszFaceName = face.data();
  }
  ~BlockFont() override { DeleteObject(handle); }
  CApiFontManager* GetFontManager() override { return &manager; }
  HFONT GetHandle() override { return handle; }
  Manager manager;
  std::vector<WCHAR> face;
  HFONT handle = CreateFontW(-400, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
};

// The page's area (x, y, w, h device pixels) drawn by pdftoppm at 600 dpi, a device pixel a pixel.
Rendered RenderArea(const std::string& file, const std::string& name, const RECT& area) {
  return RenderWith(file, name,
                    "-r 600 -x " + std::to_string(area.left) + " -y " + std::to_string(area.top) + " -W " +
                        std::to_string(area.right - area.left) + " -H " + std::to_string(area.bottom - area.top));
}

}  // namespace

// A blit whose raster operation reads the page (here the brush AND the page, which an
// application's highlighter is) reads the strokes and the text beneath it as the page shows
// them: it read them as paper, and its picture of the area covered them with the brush's colour.
TEST(PdfDraw, RasterOperationsReadTheStrokesAndTextBeneath) {
  if (!pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  FakeObjPath wide;
  SetPath(wide, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, {{700, 1000}, {2100, 1000}}}}));
  FakeObjPen pen;
  pen.SetStyle(0x10000 | 0x200 | 0x2000, 0);  // geometric, solid, flat caps, mitred joins
  pen.SetWidthExact(40);
  pen.GetLogBrush()->lbColor = RGB(0, 0, 128);
  FakeObjPath box;
  SetPath(box, PathRecords({{PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, {{1000, 1700}, {1200, 1700}, {1200, 1900}}}}));
  FakeObjBrush white, yellow;
  white.GetLogBrush()->lbColor = RGB(255, 255, 255);
  yellow.GetLogBrush()->lbColor = RGB(255, 255, 0);
  FakeObjBrush green;
  green.GetLogBrush()->lbColor = RGB(0, 160, 0);
  BlockFont font;
  TextCall text(&font);
  const WCHAR block[2] = {0x2588, 0};  // a full block: ink from the descent to the ascent
  text.t.pText = block;
  text.t.cChars = 1;
  text.t.cPositions = 1;
  text.at[0] = POINT{1500, 1500};
  text.t.rcBounds = RECT{1500, 1100, 1800, 1600};
  DRAW_STROKEPATH stroke{nullptr, nullptr, &wide, &pen, {700, 980, 2100, 1020}, 10, 13, 13, 0};
  DRAW_LINETO line{nullptr, nullptr, &green, {900, 700, 901, 2100}, 2, nullptr, 13, {{900, 700}, {900, 2100}}};
  // The open figure is closed by the fill and stroke: its closing side is stroked too.
  DRAW_STROKEANDFILLPATH both{nullptr, &white, nullptr, &box, &pen, {1000, 1700, 1200, 1900}, 10, 13, 13, 0};
  DrawJob j;
  j.pdl.EmitStrokePath(1, &stroke);
  j.pdl.EmitLineTo(1, &line);
  j.pdl.EmitStrokeAndFillPath(1, &both);
  j.pdl.EmitTextOut(1, &text.t);
  DRAW_BITBLT highlight{};
  highlight.pBrush = &yellow;
  highlight.xDst = 800, highlight.yDst = 800, highlight.cxDst = 1200, highlight.cyDst = 1200;
  highlight.dwRop = PDF_PATAND;
  j.pdl.EmitBitBlt(1, &highlight);
  const RECT area{800, 800, 2000, 2000};
  const Rendered page = RenderArea(j.Finish(), "rop-over-lines", area);
  ASSERT_EQ(page.width, 1200);
  ASSERT_EQ(page.height, 1200);
  const struct {
    const char* what;
    LONG x, y;
    int r, g, b;
  } places[] = {
      {"the wide stroke", 1400, 1000, 0, 0, 0},
      {"the line", 900, 1200, 0, 160, 0},
      {"the figure's own side", 1200, 1800, 0, 0, 0},
      {"its closing side", 1100, 1800, 0, 0, 0},
      {"inside the figure", 1150, 1750, 255, 255, 0},
      {"the glyph", 1600, 1400, 255, 0, 0},
      {"the paper beside them", 1300, 1300, 255, 255, 0},
  };
  for (const auto& c : places) {
    const unsigned char* p = page.At(c.x - area.left, c.y - area.top);
    EXPECT_TRUE(std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 && std::abs(p[2] - c.b) <= 2)
        << c.what << " at " << c.x << "," << c.y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
}

// The brush where the source is white and the page where it is black (0xE20746): a one-bit
// source of black, then white entries is a stencil painted with the brush. Of any other two
// colours (the same two the other way round among them) each bit takes the brush's bit where
// the source's is 1 and the page's where it is 0, as GDI works it out: on white paper
// ~S | B for each channel. It was a stencil painted with the brush whatever the colours.
TEST(PdfDraw, TransparentStencilMixesOtherColoursBitByBit) {
  if (!pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  struct Rgb {
    int r, g, b;
  };
  const Rgb brushColour{160, 160, 160};  // a grey, which the test job's fills keep as it is
  const struct {
    const char* what;
    Rgb left, right;  // the source's entries 0 (its left half) and 1 (its right half)
  } cases[] = {
      {"black, then white", {0, 0, 0}, {255, 255, 255}},
      {"white, then black", {255, 255, 255}, {0, 0, 0}},
      {"two colours", {139, 209, 248}, {172, 124, 188}},
  };
  const auto expected = [&](const Rgb& s) {
    return Rgb{(~s.r & 0xFF) | brushColour.r, (~s.g & 0xFF) | brushColour.g, (~s.b & 0xFF) | brushColour.b};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeObjBitmap source;
    source.SetFormat(16, 16, 1, 1);
    source.GetColorTable()[0] = RGBQUAD{static_cast<BYTE>(c.left.b), static_cast<BYTE>(c.left.g), static_cast<BYTE>(c.left.r), 0};
    source.GetColorTable()[1] = RGBQUAD{static_cast<BYTE>(c.right.b), static_cast<BYTE>(c.right.g), static_cast<BYTE>(c.right.r), 0};
    source.GetBitmapInfo()->bmiHeader.biClrUsed = 2;
    const std::size_t stride = source.bits().size() / 16;
    for (std::size_t y = 0; y < 16; ++y) source.bits()[y * stride + 1] = 0xFF;  // columns 8 to 15: entry 1
    FakeObjBrush brush;
    brush.GetLogBrush()->lbColor = RGB(brushColour.r, brushColour.g, brushColour.b);
    for (const bool stretch : {false, true}) {
      SCOPED_TRACE(stretch ? "stretch blit" : "bit blit");
      DrawJob j;
      j.Draw([&] {
        if (stretch) {
          DRAW_STRETCHBLT s{};
          s.pSource = &source, s.pBrush = &brush;
          s.xDst = 800, s.yDst = 800, s.cxDst = 160, s.cyDst = 160;
          s.cxSrc = 16, s.cySrc = 16, s.iMode = 3, s.dwRop = PDF_TRANSPARENT_STENCIL;
          j.pdl.EmitStretchBlt(1, &s);
        } else {
          DRAW_BITBLT b{};
          b.pSource = &source, b.pBrush = &brush;
          b.xDst = 800, b.yDst = 800, b.cxDst = 16, b.cyDst = 16, b.dwRop = PDF_TRANSPARENT_STENCIL;
          j.pdl.EmitBitBlt(1, &b);
        }
      });
      const RECT area{800, 800, 960, 960};
      const Rendered page = RenderArea(j.Finish(), "transparent-stencil", area);
      ASSERT_EQ(page.width, 160);
      const LONG size = stretch ? 160 : 16;
      const struct {
        const char* half;
        LONG x;
        Rgb want;
      } places[] = {{"left", size / 4, expected(c.left)}, {"right", size * 3 / 4, expected(c.right)}};
      for (const auto& at : places) {
        const unsigned char* p = page.At(at.x, size / 2);
        EXPECT_TRUE(std::abs(p[0] - at.want.r) <= 2 && std::abs(p[1] - at.want.g) <= 2 && std::abs(p[2] - at.want.b) <= 2)
            << at.half << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " for " << at.want.r << " "
            << at.want.g << " " << at.want.b;
      }
    }
  }
}

// A picture stretched mirrored (negative extents) and a blit over it whose raster operation
// reads the page: here a black brush and the page's inverse (0xA50065, ~(P ^ D)), which inverts
// what lies beneath. The blit's picture of the area read the page's picture the right way
// round, and printed over the mirrored one the inverse of the other side.
TEST(PdfDraw, RasterOperationsReadAMirroredPictureMirrored) {
  if (!pdftest::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  // 2 x 2, 24 bits, bottom-up: top row red, green; bottom row blue, white.
  FakeObjBitmap picture;
  picture.SetFormat(2, 2, 24, 1);
  const std::size_t stride = picture.bits().size() / 2;
  const BYTE top[6] = {0, 0, 255, 0, 255, 0}, bottom[6] = {255, 0, 0, 255, 255, 255};
  std::memcpy(picture.bits().data(), bottom, sizeof bottom);
  std::memcpy(picture.bits().data() + stride, top, sizeof top);
  struct Rgb {
    int r, g, b;
  };
  // The inverses of red, green, blue and white.
  const Rgb cyan{0, 255, 255}, magenta{255, 0, 255}, yellow{255, 255, 0}, black{0, 0, 0};
  const struct {
    LONG x, y, cx, cy;  // the picture's destination, 800 x 800 pixels from 600, 600 on
    Rgb topLeft, topRight, bottomLeft, bottomRight;
    const char* what;
  } cases[] = {
      {600, 600, 800, 800, cyan, magenta, yellow, black, "as it is"},
      {1400, 600, -800, 800, magenta, cyan, black, yellow, "mirrored across"},
      {600, 1400, 800, -800, yellow, black, cyan, magenta, "mirrored down"},
      {1400, 1400, -800, -800, black, yellow, magenta, cyan, "both"},
  };
  FakeObjBrush brush;
  brush.GetLogBrush()->lbColor = RGB(0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawJob j;
    j.Draw([&] {
      DRAW_STRETCHBLT s{};
      s.pSource = &picture;
      s.xDst = c.x, s.yDst = c.y, s.cxDst = c.cx, s.cyDst = c.cy;
      s.cxSrc = 2, s.cySrc = 2, s.iMode = 3, s.dwRop = PDF_SRCCOPY;
      j.pdl.EmitStretchBlt(1, &s);
      DRAW_BITBLT b{};
      b.pBrush = &brush;
      b.xDst = 500, b.yDst = 500, b.cxDst = 1000, b.cyDst = 1000, b.dwRop = 0xA50065;
      j.pdl.EmitBitBlt(1, &b);
    });
    const RECT area{500, 500, 1500, 1500};
    const Rendered page = RenderArea(j.Finish(), "rop-over-mirrored", area);
    ASSERT_EQ(page.width, 1000);
    const struct {
      const char* where;
      LONG x, y;
      Rgb want;
    } places[] = {
        {"top left", 800, 800, c.topLeft},      {"top right", 1200, 800, c.topRight},
        {"bottom left", 800, 1200, c.bottomLeft}, {"bottom right", 1200, 1200, c.bottomRight},
        {"the paper around it", 550, 550, black},
    };
    for (const auto& at : places) {
      const unsigned char* p = page.At(at.x - area.left, at.y - area.top);
      EXPECT_TRUE(std::abs(p[0] - at.want.r) <= 2 && std::abs(p[1] - at.want.g) <= 2 && std::abs(p[2] - at.want.b) <= 2)
          << at.where << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
  }
}
