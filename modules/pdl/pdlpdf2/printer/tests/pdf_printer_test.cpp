// The page writer: exact operator text and the state cache, output decisions, file names, and
// whole documents with DejaVu text checked by qpdf, pdffonts and pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "CPdfPrinter.h"
#include "PdfSettings.h"
#include "gdi_font.h"
#include "pdf_test_support.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "testing/stubs.h"

namespace {

using pdftest::RecordingJob;

// The copy goes by the used length, so the text needs no terminator, and it stays as it was when
// later drawing makes the buffer grow.
std::string ContentText(CPage* page) {
  const ReAllocBuffer& b = page->GetContent()->GetContent();
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Used());
}

// Members are destroyed in reverse order, so the printer goes before the job whose address it was
// given. Keep the job declared first.
class PrinterTest : public ::testing::Test {
 protected:
  // Each test calls this first, as Written and the drawing calls need an open page with content.
  // The order matters: settings and job before BeginDocument, then the page, its matrix and the
  // content stream.
  void Begin(bool gray = false) {
    PRINTER_SETUP_BLOCK setup{};
    PDF_PRINTER_SETTINGS s;
    // The block is otherwise all zero and the settings are left at their defaults, so grey or
    // colour is the one choice a test makes here.
    s.colorModel = !gray;
    printer.LoadSettings(setup, s);
    printer.SetPrintJob(&job);
    printer.BeginDocument();
    printer.StartPage(PDF_PAGE_GEOMETRY{});
    printer.SetPageCTM();
    printer.OpenContent(false);
    // Taken after the base matrix has been written, so that Written leaves out the "cm" line and a
    // test compares its own operators alone.
    start = ContentText(printer.GetCurrentPage()).size();
  }
  // Returns what was written since the mark. A test of several steps moves the mark to the current
  // end before each step, as the pattern test below does. It needs a current page, so it cannot be
  // used once EndPage has run.
  std::string Written() { return ContentText(printer.GetCurrentPage()).substr(start); }

  RecordingJob job;
  CPdfPrinter printer;
  size_t start = 0;
};

// A device pixel is 72 / 600 = 0.12 points, and the minus sign turns device y, which grows
// downward, into PDF y, which grows upward. The default sheet is 6600 pixels high: 6600 * 0.12 =
// 792 points.
TEST_F(PrinterTest, BaseMatrixKeepsFullPrecision) {
  Begin();
  EXPECT_EQ(ContentText(printer.GetCurrentPage()), "0.12 0 0 -0.12 0 792 cm\n");
}

// The content hangs from the media box's top, which is whole points: a sheet whose height is no
// whole number of points (A4, 80 mm) drew everything up to half a point low (the box's height
// rounded, the content placed from the exact height). The values are the box's height, in
// points, less the printable area's offset. The pattern cells start at the whole point nearest
// the device origin: a brush's tiles in a picture the driver draws start at that device pixel.
TEST(PdfPrinterPageTest, ContentHangsFromTheMediaBoxTop) {
  // Worked for A4: 7016 * 0.12 = 841.92, so the box is 842 points high. An offset of 100 pixels
  // takes 12 points off, giving 830; one of 99 pixels takes off 11.88, giving 830.12, which prints
  // as 830.119995 in single precision.
  const struct {
    const char* what;
    // In pixels: width, height, the printable area's left and top offset, then its width and
    // height. Rows that stop after four values keep the defaults for the last two, and no clip is
    // expected for them.
    PDF_PAGE_GEOMETRY sheet;
    // The clip rectangle starts at 0 0 because it follows the matrix, which has already moved the
    // origin to the corner of the printable area.
    const char* base;
    // In device pixels from the device origin. At an offset of 99 pixels the origin lies at x =
    // 11.88 points; the nearest whole point, 12, is 100 pixels from the sheet's edge, so the cells
    // start 100 - 99 = 1 pixel in. Down the page, 830.12 goes to 830, which is again 1 pixel.
    POINT patterns;
  } cases[] = {
      {"letter", {5100, 6600, 0, 0}, "0.12 0 0 -0.12 0 792 cm\n", {0, 0}},
      {"A4 (841.92 points, the box 842)", {4961, 7016, 0, 0}, "0.12 0 0 -0.12 0 842 cm\n", {0, 0}},
      {"80 mm (226.8 points, the box 227)", {1890, 1890, 0, 0}, "0.12 0 0 -0.12 0 227 cm\n", {0, 0}},
      {"A4 with a printable area 100 pixels down", {4961, 7016, 0, 100}, "0.12 0 0 -0.12 0 830 cm\n", {0, 0}},
      {"A4 with a printable area 99 pixels in (11.88 points: the cells at 12, a pixel in)", {4961, 7016, 99, 99},
       "0.12 0 0 -0.12 11.88 830.119995 cm\n", {1, 1}},
      // The page holds its printable area alone: an enlarged page drawn past it does not show in
      // the margins.
      {"A4 with its printable area", {4961, 7016, 99, 99, 4760, 6814},
       "0.12 0 0 -0.12 11.88 830.119995 cm\n0 0 4760 6814 re W n\n", {1, 1}},
      {"a printable area of the whole sheet cuts nothing", {1890, 1890, 0, 0, 1890, 1890}, "0.12 0 0 -0.12 0 227 cm\n",
       {0, 0}},
  };
  // A new job and printer for each row, so that neither pages nor cached state carry over from one
  // sheet to the next.
  for (const auto& c : cases) {
    RecordingJob job;
    CPdfPrinter printer;
    PRINTER_SETUP_BLOCK setup{};
    printer.LoadSettings(setup, PDF_PRINTER_SETTINGS{});
    printer.SetPrintJob(&job);
    printer.BeginDocument();
    printer.StartPage(c.sheet);
    printer.SetPageCTM();
    printer.OpenContent(false);
    EXPECT_EQ(ContentText(printer.GetCurrentPage()), c.base) << c.what;
    const POINT origin = printer.GetPatternOrigin();
    EXPECT_EQ(origin.x, c.patterns.x) << c.what;
    EXPECT_EQ(origin.y, c.patterns.y) << c.what;
  }
}

// All rows draw on the same page, so the cached state runs on from row to row and their order is
// part of the test. "Same width twice" expects nothing because the row before it already set 10; a
// row put in between that changes the width would break it.
TEST_F(PrinterTest, OperatorsAndTheirCache) {
  Begin();
  // 128 / 255 is 0.50196: a stroke colour is written with two decimals as 0.50, a fill colour with
  // three, cut off and not rounded, as 0.501. In the save row the width is written again after "q"
  // and also after "Q", though its value is 10 throughout.
  const struct {
    const char* what;
    std::function<void(CPdfPrinter&)> draw;
    const char* expected;
  } cases[] = {
      {"width then miter", [](CPdfPrinter& p) { p.SetLineWidth(10); p.SetMiterLimit(10); }, "10 w \n10 M \n"},
      {"same width twice", [](CPdfPrinter& p) { p.SetLineWidth(10); p.SetLineWidth(10); }, ""},
      {"stroke colour plain form", [](CPdfPrinter& p) { p.SetStrokeColor(RGB(255, 128, 0)); }, "1 0.50 0 RG\n"},
      {"fill colour fixed form", [](CPdfPrinter& p) { p.SetFillColor(RGB(255, 128, 0)); }, "1 0.501 0 rg\n"},
      {"same fill again", [](CPdfPrinter& p) { p.SetFillColor(RGB(255, 128, 0)); }, ""},
      {"curve ending on its control point", [](CPdfPrinter& p) { p.CurveTo(1, 2, 5, 6, 5, 6); }, "1 2 5 6 y\n"},
      {"curve", [](CPdfPrinter& p) { p.CurveTo(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c\n"},
      {"path", [](CPdfPrinter& p) { p.MoveTo(1, 2); p.LineTo(3, 4); p.ClosePath(); p.Fill(2); },
       "1 2 m 3 4 l h\nf*\n"},
      {"fill rule 3 writes nothing", [](CPdfPrinter& p) { p.Fill(3); p.CloseFillStroke(0); }, ""},
      {"cap, join, dash", [](CPdfPrinter& p) { p.SetLineCap(1); p.SetLineJoin(2); p.SetDash("[3 1]", 0); p.SetDash("[3 1]", 0); },
       "1 J \n2 j \n[3 1] 0 d \n"},
      {"a dash array of a user style is written whole",
       [](CPdfPrinter& p) { p.SetDash("[116 40 64 116 12 16 68 4 32 40 116 40 64 116 12 16]", 0); },
       "[116 40 64 116 12 16 68 4 32 40 116 40 64 116 12 16] 0 d \n"},
      {"render mode", [](CPdfPrinter& p) { p.SetTextRenderMode(2); p.SetTextRenderMode(2); }, "2 Tr\n"},
      {"clip", [](CPdfPrinter& p) { p.Clip(false); }, "W* n\n"},
      {"save resets the cache", [](CPdfPrinter& p) { p.SaveState(); p.SetLineWidth(10); p.RestoreState(); p.SetLineWidth(10); },
       "q\n10 w \nQ\n"},
      {"restore at depth 0", [](CPdfPrinter& p) { p.RestoreState(); }, ""},
      {"text object once", [](CPdfPrinter& p) { p.BeginText(); p.BeginText(); p.EndText(); p.EndText(); }, "BT\nET\n"},
  };
  for (const auto& c : cases) {
    // Measured anew for each row, so that a row is compared with its own output only, even when an
    // earlier row failed.
    const size_t before = ContentText(printer.GetCurrentPage()).size();
    c.draw(printer);
    EXPECT_EQ(ContentText(printer.GetCurrentPage()).substr(before), c.expected) << c.what;
  }
}

// Sides are left, top, right, bottom and come out as x, y, width, height. The second rectangle has
// no height (20 to 20) and the third a negative width (5 - 10); both are raised to 1. In the
// fourth, 40000 and 40010 are both held to 32767, so its height is written as 0.
TEST_F(PrinterTest, RectangleListEdges) {
  Begin();
  const RECTL rects[] = {{10, 20, 30, 40}, {10, 20, 30, 20}, {10, 20, 5, 40}, {0, 40000, 10, 40010}};
  printer.Rectangles(rects, 4);
  EXPECT_EQ(Written(), "10 20 20 20 re 10 20 20 1 re 10 20 1 20 re 0 32767 10 0 re ");
}

// Grey output uses the one-operand "G" and "g". Stroke and fill are cached apart, so the same
// colour is written once for each, and here both carry three decimals, unlike the colour form of a
// stroke.
TEST_F(PrinterTest, GreyOutput) {
  Begin(true);
  printer.SetStrokeColor(RGB(255, 128, 0));
  printer.SetFillColor(RGB(255, 128, 0));
  printer.SaveState();
  printer.SetFillColor(RGB(255, 255, 255));
  EXPECT_EQ(Written(), "0.596 G\n0.596 g\nq\n1 g\n");
}

// Where a reader puts each glyph of a run written by ShowText: the text matrix and the line
// moves ("Td") of the content, back in device pixels.
std::vector<std::pair<double, double>> GlyphPlacesRead(const std::string& content) {
  // One place is added for each "Tj", so the result matches the glyphs one to one only while each
  // glyph is shown by its own operator. The caller checks the count before it compares places.
  std::vector<std::pair<double, double>> places;
  std::istringstream in(content);
  std::vector<double> operands;
  double m[6] = {};
  // The sum of the line moves since the last "Tm", in text space, that is in units of the font
  // size and not in pixels.
  double lineX = 0, lineY = 0;
  std::string word;
  while (in >> word) {
    // A string operand stands against its operator: "<0024>Tj".
    if (word[0] == '<' && word.find('>') != std::string::npos) word = word.substr(word.find('>') + 1);
    // A string that stands apart from its operator leaves nothing behind; it is passed over
    // without clearing the operands.
    if (word.empty()) continue;
    // The last six are taken, so stray numbers ahead of the matrix do no harm.
    if (word == "Tm" && operands.size() >= 6) {
      std::copy(operands.end() - 6, operands.end(), m);
      // A new text matrix also starts a new line origin, so earlier moves no longer count.
      lineX = lineY = 0;
    } else if (word == "Td" && operands.size() >= 2) {
      // "Td" moves from the start of the current line, not from the end of the glyph just shown,
      // so the moves add up and glyph widths play no part. Any rounding in the written numbers
      // adds up too, which is what the test looks for.
      lineX += operands[operands.size() - 2];
      lineY += operands.back();
    } else if (word == "Tj") {
      // The line position taken through the matrix. With size 24, origin 300 4000 and a move of
      // 0.541667 0, x is 24 * 0.541667 + 300 = 313, which is 13 pixels on.
      places.emplace_back(m[0] * lineX + m[2] * lineY + m[4], m[1] * lineX + m[3] * lineY + m[5]);
    } else {
      // A word is a number only if strtod consumes all of it. Numbers wait in the list for their
      // operator; any other word is taken as an operator and falls through to the clearing below.
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end != nullptr && *end == 0) {
        operands.push_back(v);
        continue;
      }
    }
    // Reached after each operator, known or not, so that operands of one such as "Tf" are never
    // taken for those of the next.
    operands.clear();
  }
  return places;
}

TEST_F(PrinterTest, GlyphsOfALongRunStandWhereTheLayoutPutsThem) {
  Begin();
  // Advances that are no round share of the size (51 px at 83 px is 0.6144... em), and a
  // turned run whose matrix elements have more digits than the content keeps.
  const struct {
    const char* what;
    float size;
    double degrees;
    LONG advance;
  } cases[] = {
      {"24 px, advance 13", 24, 0, 13},      {"83 px, advance 51", 83, 0, 51},
      {"200 px, advance 117", 200, 0, 117},  {"1000 px, advance 611", 1000, 0, 611},
      {"83 px along 45 degrees", 83, 45, 51}, {"60 px along -30 degrees", 60, -30, 37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = ContentText(printer.GetCurrentPage()).size();
    const double r = c.degrees * 3.141592653589793 / 180.0;
    // The direction of the baseline in device space. The sine is negated because y grows downward
    // there, so 45 degrees runs up the page.
    const double ux = std::cos(r), uy = -std::sin(r);
    // The first pair is the baseline direction times the size, the second the glyph's upward
    // direction. Without a turn at 24 pixels this is 24 0 0 -24, the minus standing glyphs upright
    // in a space whose y grows downward.
    const float m[6] = {static_cast<float>(c.size * ux), static_cast<float>(c.size * uy),
                        static_cast<float>(c.size * uy), static_cast<float>(c.size * -ux), 300, 4000};
    printer.BeginText();
    printer.SetTextMatrix(m);
    // The same glyph a hundred times: only places are compared, and the run must be long enough
    // for small errors in each move to add up to something visible.
    std::vector<WORD> glyphs(100, 36);
    std::vector<POINT> at;
    // Each place is rounded from its exact distance and not from the place before it, so the
    // expected run does not drift. At 45 degrees with an advance of 51, the last glyph is 99 * 51
    // * 0.7071 = 3570 pixels away on both axes, at 3870, 430.
    for (LONG k = 0; k < 100; ++k) {
      at.push_back({static_cast<LONG>(300 + std::lround(k * c.advance * ux)),
                    static_cast<LONG>(4000 + std::lround(k * c.advance * uy))});
    }
    printer.ShowText(glyphs.data(), at.data(), 100);
    printer.EndText();
    const auto places = GlyphPlacesRead(ContentText(printer.GetCurrentPage()).substr(before));
    // This must end the test on a wrong count, because the loop below indexes the places by glyph
    // number.
    ASSERT_EQ(places.size(), 100u);
    double worst = 0;
    for (size_t k = 0; k < 100; ++k) {
      // The straight distance in device pixels, so that errors along and across a turned baseline
      // are judged alike.
      worst = std::max(worst, std::hypot(places[k].first - at[k].x, places[k].second - at[k].y));
    }
    EXPECT_LT(worst, 1.0) << "the glyph furthest from its place is off by " << worst << " px";
  }
}

// Each row fills the setup block and the port name, and the whole option word must match, so an
// unexpected extra bit fails as surely as a missing one.
TEST(PdfOptionsTest, OutputDecisions) {
  const struct {
    const char* what;
    const char* port;
    WORD output, fixed, pdf, level;
    DWORD save;
    DWORD expected;
    DWORD kind;
  } cases[] = {
      {"printer only never encrypts", "LPT1:", 0, 0, 7, 3, 0, 0x200 | 0x20000 | 0x1000000 | 0x2000000, 2},
      {"port FILE", "FILE:", 0, 0, 2, 5, 0, 0x1 | 0x100 | 0x4000000 | 0x80000, 2},
      {"save with print, auto name and date", "LPT1:", 1, 0, 0, 0, 0x10102, 0x4 | 0x100 | 0x200 | 0x1000 | 0x2000, 0},
      {"fixed file", "LPT1:", 0, 1, 2, 2, 0, 0x2 | 0x100 | 0x4000000 | 0x20000, 1},
      {"other level is RC4 40", "X", 1, 0, 2, 9, 0, 0x4 | 0x100 | 0x4000000 | 0x10000, 1},
  };
  for (const auto& c : cases) {
    PRINTER_SETUP_BLOCK setup{};
    // The accessors give access to fields inside the block, so these assignments write the block
    // that ComputePdfOptions reads next.
    PdfSettings::PdfOutputFlags(setup) = c.output;
    PdfSettings::PdfFileFixed(setup) = c.fixed;
    PdfSettings::PdfOptionFlags(setup) = c.pdf;
    PdfSettings::PdfEncryptionLevel(setup) = c.level;
    PdfSettings::PdfSaveOptions(setup) = c.save;
    PDF_PRINTER_SETTINGS s;
    s.portName = c.port;
    s.colorModel = true;
    const PDF_OPTIONS_RESULT r = ComputePdfOptions(setup, s);
    EXPECT_EQ(r.options, c.expected) << c.what;
    // The kind is compared only when the result has the encryption bit; in a row without it the
    // last column is not looked at.
    if ((r.options & PDF_OPTION_ENCRYPT) != 0) { EXPECT_EQ(r.encryptionKind, c.kind) << c.what; }
  }
}

// A fixed time keeps the names independent of the clock. The year is cut to two digits and the
// other parts are padded to two, so 26 January 2011 at 14:30:05 gives 012611 and 143005 in
// English. Without the date the time is left out too.
TEST(PdfFileNameTest, DateOrderFollowsTheLanguage) {
  SYSTEMTIME t{};
  t.wYear = 2011;
  t.wMonth = 1;
  t.wDay = 26;
  t.wHour = 14;
  t.wMinute = 30;
  t.wSecond = 5;
  const struct {
    WORD language;
    bool date;
    const char16_t* expected;
  } cases[] = {
      {9, true, u"C:\\Out\\QvPdf_012611_143005.pdf"},   // English: month, day, year
      {7, true, u"C:\\Out\\QvPdf_260111_143005.pdf"},   // German: day, month, year
      {17, true, u"C:\\Out\\QvPdf_110126_143005.pdf"},  // Japanese: year, month, day
      {9, false, u"C:\\Out\\QvPdf.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeAutoFileName(u"C:\\Out", c.date, c.language, t), c.expected) << c.language;
}

// ---- whole documents with real faces ----

using DejaVuFont = pdftest::GdiFont;

// One code per UTF-16 unit, so a character outside the basic plane would become two codes. The
// texts used here have none.
std::vector<WORD> Codes(const char16_t* text) { return std::vector<WORD>(text, text + std::char_traits<char16_t>::length(text)); }

// Draws text of a font as glyph codes (Type0) or as a one-byte literal (simple).
void DrawText(CPdfPrinter& p, DejaVuFont& font, const char16_t* text, SHORT y, bool simple) {
  // Returns nothing because a fatal gtest assertion can only be used in a void function; when it
  // fails it leaves this helper, not the calling test. A page must have been started first.
  p.OpenContent(false);
  p.BeginText();
  CFont* f = p.SetFont(&font);
  ASSERT_NE(f, nullptr);
  // 100 pixels: 12 points at 600 dpi.
  const float m[6] = {100, 0, 0, -100, 100, static_cast<float>(y)};
  p.SetTextMatrix(m);
  std::vector<WORD> codes = Codes(text);
  // This has to come before the loop below, which reads the glyph and width of each code from the
  // font's entries without checking that an entry is there.
  p.MapCharacterCodes(codes.data(), static_cast<LONG>(codes.size()));
  if (simple) {
    // The simple form hands over the characters themselves and no places, so spacing is left to
    // the font's widths.
    p.ShowText(reinterpret_cast<const WCHAR*>(text), static_cast<DWORD>(codes.size()));
    return;
  }
  std::vector<WORD> glyphs;
  std::vector<POINT> at;
  LONG x = 100;
  for (size_t k = 0; k < codes.size(); ++k) {
    glyphs.push_back(f->GetCodeEntry(codes[k])->glyph);
    at.push_back({x, y});
    // The size is 100 pixels and widths count thousandths of it, so a tenth of the width is the
    // advance in pixels: 613 moves x from 100 to 161, the fraction being dropped.
    x += f->GetCodeEntry(codes[k])->width / 10;
  }
  p.ShowText(glyphs.data(), at.data(), static_cast<DWORD>(glyphs.size()));
}

// Writes a whole document and returns its bytes. Each page has the same two Type0 texts and a
// filled rectangle, so more pages add page objects while the faces stay the same.
std::vector<BYTE> WriteTextDocument(WORD version, WORD pdfFlags, int pages) {
  RecordingJob job;
  CPdfPrinter p;
  PRINTER_SETUP_BLOCK setup{};
  PdfSettings::PdfOptionFlags(setup) = pdfFlags;
  PDF_PRINTER_SETTINGS s;
  s.colorModel = true;
  s.pdfVersion = version;
  p.LoadSettings(setup, s);
  p.SetPrintJob(&job);
  p.SetTagSeed(7);
  p.BeginDocument();
  // The faces are made once, outside the page loop, and live until after EndDocument, so each page
  // draws with the same font objects.
  DejaVuFont sans(u"DejaVu Sans", u"Book", false);
  DejaVuFont serif(u"DejaVu Serif", u"Book", false);
  DejaVuFont simple(u"DejaVu Sans", u"Book", true);
  for (int k = 0; k < pages; ++k) {
    p.StartPage(PDF_PAGE_GEOMETRY{});
    p.SetPageCTM();
    DrawText(p, sans, u"Hello \u00e9t\u00e9 \u0416\u0438\u0437\u043d\u044c", 600, false);
    DrawText(p, serif, u"Serif text", 900, false);
    // The simple font is used only when embedding is off, which is why the caller expects its text
    // and its WinAnsi entry in that one case.
    if ((pdfFlags & PdfSettings::kEmbedFonts) == 0) DrawText(p, simple, u"Plain caf\u00e9", 1200, true);
    p.SetFillColor(RGB(200, 0, 0));
    p.Rectangle(100, 1500, 600, 100);
    p.Fill(1);
    p.CloseContent();
    p.EndPage();
  }
  p.EndDocument();
  // The bytes are copied out after EndDocument, when the file is complete; the job itself ends
  // with this function.
  return job.bytes;
}

// One file stands for the whole DejaVu package; the sans face is taken to be installed along with
// the serif one.
bool FontsInstalled() { return std::ifstream("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf").good(); }

TEST(PdfPrinterDocumentTest, TextDocumentsPassOutsideReaders) {
  if (!FontsInstalled()) GTEST_SKIP() << "DejaVu fonts are not installed";
  const struct {
    const char* name;
    WORD version, flags;
    int pages;
    bool simpleFont;
  } cases[] = {
      {"embedded, compressed, 1.4", PDF_VERSION_14, PdfSettings::kEmbedFonts | PdfSettings::kCompress, 1, false},
      {"embedded, xref stream 1.7", PDF_VERSION_17, PdfSettings::kEmbedFonts | PdfSettings::kCompress, 12, false},
      {"not embedded, with a simple font", PDF_VERSION_14, 0, 2, true},
  };
  // Each outside tool is used only if it is installed, so a machine without them still runs the
  // writer but checks less.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> pdf = WriteTextDocument(c.version, c.flags, c.pages);
    const std::string path = pdftest::TempPath("text.pdf");
    pdftest::WriteFileBytes(path, pdf);
    std::string out;
    // qpdf also ends with a nonzero status for mere warnings, so a file it had to repair does not
    // pass.
    if (pdftest::HaveTool("qpdf")) { EXPECT_EQ(pdftest::Run("qpdf --check " + path, &out), 0) << out; }
    if (pdftest::HaveTool("pdftotext")) {
      ASSERT_EQ(pdftest::Run("pdftotext -f 1 -l 1 " + path + " -", &out), 0) << out;
      // The UTF-8 form of the accented and Cyrillic text. The content holds glyph codes, so these
      // words come back only if the file maps the glyphs to Unicode.
      EXPECT_NE(out.find("Hello \xc3\xa9t\xc3\xa9 \xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c"), std::string::npos) << out;
      EXPECT_NE(out.find("Serif text"), std::string::npos) << out;
      if (c.simpleFont) { EXPECT_NE(out.find("Plain caf\xc3\xa9"), std::string::npos) << out; }
    }
    if (pdftest::HaveTool("pdffonts")) {
      ASSERT_EQ(pdftest::Run("pdffonts " + path, &out), 0) << out;
      // pdffonts pads its columns with spaces. Runs of spaces are cut to one, so that neighbouring
      // columns can be searched for as plain text.
      out.erase(std::unique(out.begin(), out.end(), [](char a, char b) { return a == ' ' && b == ' '; }), out.end());
      EXPECT_NE(out.find("DejaVuSans"), std::string::npos) << out;
      EXPECT_NE(out.find("CID TrueType"), std::string::npos) << out;
      // Type0 faces are always embedded subsets: "emb sub" both yes.
      EXPECT_NE(out.find("Identity-H yes yes yes"), std::string::npos) << out;
      if (c.simpleFont) { EXPECT_NE(out.find("WinAnsi no no no"), std::string::npos) << out; }
    }
    if (pdftest::HaveTool("pdftoppm")) { EXPECT_EQ(pdftest::Run("pdftoppm -r 20 -f 1 -l 1 " + path + " " + path, &out), 0) << out; }
    std::remove(path.c_str());
  }
}

// A page of many pictures writes them before its end once they hold 32 MB, so that it holds a
// bounded amount whatever their number (each held its pixels until the page's end: 256 blits
// composed over a page held 4.8 GB); the file still reads.
TEST(PdfPrinterDocumentTest, APageOfManyPicturesHoldsABoundedAmount) {
  RecordingJob job;
  CPdfPrinter p;
  PRINTER_SETUP_BLOCK setup{};
  PDF_PRINTER_SETTINGS s;
  s.colorModel = true;
  p.LoadSettings(setup, s);
  p.SetPrintJob(&job);
  p.BeginDocument();
  p.StartPage(PDF_PAGE_GEOMETRY{});
  p.SetPageCTM();
  p.OpenContent(false);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 1024;
  h.biHeight = -1024;
  h.biPlanes = 1;
  h.biBitCount = 24;
  // 1024 * 1024 pixels of 3 bytes. A row is 3072 bytes, already a multiple of four, so the bitmap
  // has no padding.
  std::vector<BYTE> rows(3u << 20);
  std::size_t most = 0;
  // 40 pictures of 3 MB make 120 MB, well past the 32 MB limit, so pictures have to be written
  // while the page is still open.
  for (int k = 0; k < 40; ++k) {
    // One byte in every 4096 takes the picture's number, so no two pictures have the same pixels
    // and each must appear in the file as an image of its own.
    for (std::size_t i = 0; i < rows.size(); i += 4096) rows[i] = static_cast<BYTE>(k);
    const float m[6] = {100, 0, 0, 100, static_cast<float>(k * 100), 0};
    p.DrawImage(&h, rows.data(), rows.size(), nullptr, m, IMAGE_PARAMS{}, true);
    most = std::max(most, p.HeldImageBytes());
  }
  // The limit may be passed by the one picture that reaches it, so the bound is 32 MB plus one
  // picture, 35 MB in all.
  EXPECT_LE(most, (32u << 20) + rows.size());
  // Reads the job's bytes afresh at each call, so the same count serves before and after the
  // page's end.
  auto images = [&] {
    const std::string text(job.bytes.begin(), job.bytes.end());
    std::size_t n = 0;
    for (std::size_t at = text.find("/Subtype/Image"); at != std::string::npos; at = text.find("/Subtype/Image", at + 1)) ++n;
    return n;
  };
  EXPECT_GE(images(), 20u) << "written before the page's end";
  p.CloseContent();
  p.EndPage();
  p.EndDocument();
  // Exactly 40: no picture is lost, and none written early is written again at the page's end.
  EXPECT_EQ(images(), 40u);
  if (pdftest::HaveTool("qpdf")) {
    const std::string path = pdftest::TempPath("pictures.pdf");
    pdftest::WriteFileBytes(path, job.bytes);
    std::string out;
    EXPECT_EQ(pdftest::Run("qpdf --check " + path, &out), 0) << out;
    std::remove(path.c_str());
  }
}

// More than 256 faces in one document: the cache trims its list, every face still gets its
// own font objects.
TEST(PdfPrinterDocumentTest, ThreeHundredFonts) {
  if (!FontsInstalled()) GTEST_SKIP() << "DejaVu fonts are not installed";
  RecordingJob job;
  CPdfPrinter p;
  PRINTER_SETUP_BLOCK setup{};
  PDF_PRINTER_SETTINGS s;
  p.LoadSettings(setup, s);
  p.SetPrintJob(&job);
  p.BeginDocument();
  p.StartPage(PDF_PAGE_GEOMETRY{});
  p.SetPageCTM();
  // Held by pointer so that a face keeps its address when the vector grows, and kept alive until
  // after EndDocument, since the printer was given each of them.
  std::vector<std::unique_ptr<DejaVuFont>> fonts;
  // The same face at different translations: distinct cache entries for the PDF writer.
  for (int k = 0; k < 300; ++k) {
    fonts.push_back(std::make_unique<DejaVuFont>(u"DejaVu Sans", u"Book", false));
    // Set before the face is first drawn, so that the printer sees the translation when it looks
    // the face up.
    fonts.back()->GetFontRecord()->eDx = static_cast<FLOAT>(k);
    DrawText(p, *fonts.back(), u"ab", static_cast<SHORT>(100 + k), false);
  }
  EXPECT_GE(p.GetPdfFontCount(), 300);
  p.CloseContent();
  p.EndPage();
  p.EndDocument();
  const std::string path = pdftest::TempPath("many.pdf");
  pdftest::WriteFileBytes(path, job.bytes);
  std::string out;
  if (pdftest::HaveTool("qpdf")) { EXPECT_EQ(pdftest::Run("qpdf --check " + path, &out), 0) << out.substr(0, 2000); }
  std::remove(path.c_str());
}

// A finished page leaves only what the document's end needs: a font first used on a later page
// is still written, each font once, and the page being drawn is the only one held.
TEST(PdfPrinterDocumentTest, FontsOfEveryPageAreWrittenOnce) {
  if (!FontsInstalled()) GTEST_SKIP() << "DejaVu fonts are not installed";
  RecordingJob job;
  CPdfPrinter p;
  PRINTER_SETUP_BLOCK setup{};
  PdfSettings::PdfOptionFlags(setup) = PdfSettings::kEmbedFonts;
  PDF_PRINTER_SETTINGS s;
  p.LoadSettings(setup, s);
  p.SetPrintJob(&job);
  p.BeginDocument();
  DejaVuFont sans(u"DejaVu Sans", u"Book", false);
  DejaVuFont serif(u"DejaVu Serif", u"Book", false);
  // Covers a page without fonts, a face that returns after a page that did not use it (sans on the
  // first and third) and one that first appears late (serif on the third).
  const struct {
    std::vector<DejaVuFont*> fonts;
  } pages[] = {{{&sans}}, {{}}, {{&serif, &sans}}, {{&serif}}};
  for (const auto& page : pages) {
    p.StartPage(PDF_PAGE_GEOMETRY{});
    p.SetPageCTM();
    SHORT y = 600;
    // The step is added before drawing, so the lines of a page stand at 900 and 1200.
    for (DejaVuFont* f : page.fonts) DrawText(p, *f, u"Page text", y += 300, false);
    p.CloseContent();
    p.EndPage();
    // EndPage lets go of the page, so nothing may ask for the current page's content until the
    // next StartPage.
    EXPECT_EQ(p.GetCurrentPage(), nullptr);
  }
  EXPECT_EQ(p.GetPageColorFlags(nullptr), 4u);
  p.EndDocument();
  const std::string pdf(job.bytes.begin(), job.bytes.end());
  size_t programs = 0;
  // Counts references to TrueType programs. Each face is used on two pages, so a program written
  // per page would give four and not two.
  for (size_t at = pdf.find("/FontFile2"); at != std::string::npos; at = pdf.find("/FontFile2", at + 1)) ++programs;
  EXPECT_EQ(programs, 2u) << "one program per face";
  EXPECT_NE(pdf.find("DejaVuSerif"), std::string::npos) << "the face first used on the third page";
  const std::string path = pdftest::TempPath("pages-fonts.pdf");
  pdftest::WriteFileBytes(path, job.bytes);
  std::string out;
  if (pdftest::HaveTool("qpdf")) { EXPECT_EQ(pdftest::Run("qpdf --check " + path, &out), 0) << out.substr(0, 2000); }
  std::remove(path.c_str());
}

}  // namespace

namespace {

// Every embedded font program of a text document loads in fontTools (an independent reader of
// TrueType and OpenType): its tables decompile, and each glyph of the subset has its outline.
TEST(PdfPrinterDocumentTest, EmbeddedProgramsLoadInFontTools) {
  if (!FontsInstalled()) GTEST_SKIP() << "DejaVu fonts are not installed";
  if (!pdftest::HaveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // Asks the very interpreter that runs the script below, so another Python that has fontTools
  // does not count.
  if (pdftest::Run("/usr/bin/python3 -c 'import fontTools.ttLib'") != 0) GTEST_SKIP() << "fontTools is not installed";
  const std::vector<BYTE> pdf = WriteTextDocument(PDF_VERSION_14, PdfSettings::kEmbedFonts | PdfSettings::kCompress, 2);
  const std::string path = pdftest::TempPath("fonttools.pdf");
  const std::string plain = path + ".qdf";
  const std::string script = path + ".py";
  pdftest::WriteFileBytes(path, pdf);
  std::string out;
  // The script searches the file as text, so streams must be unpacked and objects kept out of
  // object streams.
  ASSERT_EQ(pdftest::Run("qpdf --qdf --object-streams=disable " + path + " " + plain, &out), 0) << out;
  std::ofstream(script) << "import io, re, sys\n"
                           "from fontTools.ttLib import TTFont\n"
                           "d = open(sys.argv[1], 'rb').read()\n"
                           "n = 0\n"
                           "for r in sorted(set(re.findall(rb'/FontFile[23]? (\\d+) 0 R', d))):\n"
                           "    m = re.search(rb'\\n' + r + rb' 0 obj\\n<<.*?>>\\nstream\\n', d, re.S)\n"
                           "    end = d.index(b'endstream', m.end())\n"
                           "    f = TTFont(io.BytesIO(d[m.end():end].rstrip(b'\\n')))\n"
                           "    for tag in f.keys():\n"
                           "        f[tag]\n"
                           "    assert f['maxp'].numGlyphs > 1\n"
                           "    if 'glyf' in f:\n"
                           "        g = f['glyf']\n"
                           "        drawn = [name for name in f.getGlyphOrder() if g[name].numberOfContours != 0]\n"
                           "        assert len(drawn) > 5, drawn\n"
                           "    n += 1\n"
                           "print(n)\n";
  ASSERT_EQ(pdftest::Run("/usr/bin/python3 " + script + " " + plain, &out), 0) << out;
  // The script prints its count last and nothing else, so the whole output can be compared.
  EXPECT_EQ(out, "2\n") << "one program for each of the two faces";
  std::remove(path.c_str());
  std::remove(plain.c_str());
  std::remove(script.c_str());
}

}  // namespace

namespace {

// A DIB pattern brush: an 8 x 8 one-bit cell of alternating rows, red ink on white.
class PatternBrush : public qv::testing::ObjBrushStubs {
 public:
  PatternBrush() {
    dib_.header.biSize = 40;
    dib_.header.biWidth = 8;
    // A positive height means the rows are stored from the bottom up.
    dib_.header.biHeight = 8;
    dib_.header.biPlanes = 1;
    dib_.header.biBitCount = 1;
    dib_.header.biClrUsed = 2;
    // An RGBQUAD holds blue, green, red in that order, so this is red; the pattern test expects it
    // as "1 0 0".
    dib_.colors[0] = RGBQUAD{0, 0, 255, 0};
    dib_.colors[1] = RGBQUAD{255, 255, 255, 0};
    // A row of 8 one-bit pixels fills one byte but is padded to four, so row k starts at k * 4 and
    // the cell takes 32 bytes. Odd rows are all index 1, white, and even rows all index 0, red.
    for (int k = 0; k < 8; ++k) dib_.rows[k * 4] = k % 2 != 0 ? 0xFF : 0x00;
    log_.lbStyle = 6;
  }
  LOGBRUSH* GetLogBrush() override { return &log_; }
  void* GetPatternColors() override { return dib_.colors; }
  // The size and format asked for are ignored. The pointer leads into this object, so it is good
  // only as long as the brush lives.
  void* CreatePatternDib(LONG, LONG, WORD, WORD, UINT) override { return &dib_; }

 private:
  // Laid out as a packed DIB, with the colour table and the rows following the header directly: 40
  // + 8 + 32 bytes. Keep the members in this order and add none between them.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    BYTE rows[32];
  } dib_{};
  LOGBRUSH log_{};
};

TEST_F(PrinterTest, PatternsAndGraphicsStatesAsPageResources) {
  Begin(false);
  PatternBrush brush;
  printer.SetPatternFill(&brush, true, 0);
  EXPECT_EQ(Written(), "/Pattern cs\n/P0 scn\n");
  // Moves the mark to the end of the content, so that the next comparison sees only the next step.
  start = ContentText(printer.GetCurrentPage()).size();
  printer.SetPatternFill(&brush, false, 1);
  EXPECT_EQ(Written(), "/Cs1 cs\n1 0 0 /P1 scn\n") << "an uncoloured pattern takes the brush's colour";
  start = ContentText(printer.GetCurrentPage()).size();
  // The third call is written again because the state in force is by then the second one, yet it
  // names the first object and makes no third.
  printer.SetExtGState(650, 650);
  printer.SetExtGState(200, 200);
  printer.SetExtGState(650, 650);
  EXPECT_EQ(Written(), "/GS0 gs\n/GS1 gs\n/GS0 gs\n") << "the same alphas reuse their object";
  // After a pattern the fill colour is unknown: a colour is written again.
  start = ContentText(printer.GetCurrentPage()).size();
  printer.SetFillColor(RGB(0, 0, 0));
  EXPECT_EQ(Written(), "0 0 0 rg\n");
  printer.CloseContent();
  printer.EndPage();
  printer.EndDocument();
  // Patterns and graphics states are objects outside the content stream, so they are looked for in
  // the finished file, after EndDocument.
  const std::string text = job.Text();
  EXPECT_NE(text.find("/PatternType 1"), std::string::npos);
  // An uncoloured pattern needs a colour space that names the one its colour is given in; this is
  // the space behind "/Cs1" above.
  EXPECT_NE(text.find("/Pattern/DeviceRGB"), std::string::npos);
  size_t states = 0;
  for (size_t at = text.find("/ExtGState"); at != std::string::npos; at = text.find("/ExtGState", at + 1)) ++states;
  EXPECT_GE(states, 2u) << "two graphics-state objects (and their resource entry)";
  if (pdftest::HaveTool("qpdf")) {
    const std::string path = pdftest::TempPath("pattern.pdf");
    pdftest::WriteFileBytes(path, job.bytes);
    std::string out;
    EXPECT_EQ(pdftest::Run("qpdf --check " + path, &out), 0) << out;
    if (pdftest::HaveTool("pdftoppm")) { EXPECT_EQ(pdftest::Run("pdftoppm -r 20 " + path + " " + path, &out), 0) << out; }
    std::remove(path.c_str());
  }
}

}  // namespace
