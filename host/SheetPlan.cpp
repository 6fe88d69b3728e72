#include "SheetPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "Print.h"
#include "SheetOrder.h"
#include "SheetPaper.h"
#include "SheetWatermark.h"
#include "main_private_data.h"
#include "poster_settings.h"
#include "private_section.h"
#include "platform/basics.h"
#include "platform/gdi_text.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "resources/CResourceManager.h"
#include "watermark_record.h"
#include "wmark_selection.h"

namespace qv::host {
namespace {

constexpr DWORD kSameAsPaper = 0x80000000u;
constexpr DWORD kBorders = 0x1;
constexpr DWORD kTurnedCells = 0x8;
constexpr LONG kCellGap = 25;        // between the cells of pages per sheet and of the proof sheet
constexpr double kPi = 3.141592653589793;
constexpr SHORT kFreeSize = 256;

// Truncation toward zero into the 32-bit range; round(v) is v + 0.5 truncated, nearest(v)
// rounds halves away from zero.
LONG Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  if (v <= static_cast<double>(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}
LONG Round(double v) { return Trunc(v + 0.5); }
LONG Nearest(double v) { return v > 0 ? Trunc(v + 0.5) : Trunc(v - 0.5); }

RECT Meet(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// ---- the job's settings, as a page's DEVMODE carries them

struct JobSettings {
  DEVMODEW dm{};
  MAIN_PRIVATE_DATA main{};
  std::optional<POSTER_SETTINGS> poster;
  std::optional<WMARK_SELECTION> mark;
};

// The private sections behind the public DEVMODE: headers with the tag, back to back.
template <typename T>
std::optional<T> SectionOf(const std::vector<BYTE>& devmode, WORD id) {
  if (devmode.size() < sizeof(DEVMODEW)) return std::nullopt;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  std::size_t at = dm->dmSize;
  const std::size_t end = std::min<std::size_t>(devmode.size(), std::size_t(dm->dmSize) + dm->dmDriverExtra);
  while (at + sizeof(PRIVATE_SECTION_HEADER) <= end) {
    PRIVATE_SECTION_HEADER h;
    std::memcpy(&h, devmode.data() + at, sizeof h);
    if (h.dwSignature != PRIVATE_SECTION_TAG || h.dwSize < sizeof h || h.dwSize > end - at) break;
    if (h.wId == id && h.wSubId == 0) {
      T v{};
      std::memcpy(&v, devmode.data() + at, std::min<std::size_t>(h.dwSize, sizeof v));
      return v;
    }
    at += h.dwSize;
  }
  return std::nullopt;
}

bool ReadSettings(const std::vector<BYTE>& devmode, JobSettings& out, std::string& error) {
  if (devmode.size() < sizeof(DEVMODEW)) {
    error = "the job's DEVMODE is too short";
    return false;
  }
  std::memcpy(&out.dm, devmode.data(), sizeof out.dm);
  const auto main = SectionOf<MAIN_PRIVATE_DATA>(devmode, PRIVATE_DATA_ID_MAIN);
  if (!main) {
    error = "the job's DEVMODE has no settings of the driver's";
    return false;
  }
  out.main = *main;
  out.poster = SectionOf<POSTER_SETTINGS>(devmode, PRIVATE_DATA_ID_POSTER);
  out.mark = SectionOf<WMARK_SELECTION>(devmode, PRIVATE_DATA_ID_WATERMARK);
  return true;
}

// The scaling factor the settings give (percent / 100).
float ZoomOf(const MAIN_PRIVATE_DATA& m) {
  if (std::isfinite(m.scaleFactor) && m.scaleFactor > 0) return m.scaleFactor;
  return m.layoutScaling >= 20 && m.layoutScaling <= 500 ? m.layoutScaling / 100.0f : 1.0f;
}

// Columns and rows of the pages-per-sheet grid, p: its orientation is upright.
void Grid(int pages, bool p, int& c, int& r) {
  switch (pages) {
    case 2: c = p ? 2 : 1, r = p ? 1 : 2; break;
    case 4: c = 2, r = 2; break;
    case 6: c = p ? 3 : 2, r = p ? 2 : 3; break;
    case 9: c = 3, r = 3; break;
    case 12: c = p ? 4 : 3, r = p ? 3 : 4; break;
    case 16: c = 4, r = 4; break;
    case 25: c = 5, r = 5; break;
    default: c = 1, r = 1; break;
  }
}

// The column and row of cell i in the order the settings ask for.
void CellPlace(int c, int r, int order, int i, int& j, int& k) {
  const int across = i % c, down = i % r, rowsFilled = (i / c) % r, columnsFilled = (i / r) % c;
  switch (order) {
    case 0: case 8: case 12: j = across, k = rowsFilled; break;
    case 1: case 10: j = c - 1 - across, k = rowsFilled; break;
    case 2: j = across, k = down; break;
    case 3: j = across, k = r - 1 - down; break;
    case 4: j = columnsFilled, k = down; break;
    case 5: j = c - 1 - columnsFilled, k = down; break;
    case 6: j = columnsFilled, k = r - 1 - down; break;
    case 7: j = c - 1 - columnsFilled, k = r - 1 - down; break;
    case 9: j = across, k = r - 1 - rowsFilled; break;
    case 11: j = c - 1 - across, k = r - 1 - rowsFilled; break;
    default: j = 0, k = 0; break;
  }
}

// A page-list text such as "1,3,5-12": is page n in it? An empty text lists every page; a range
// whose end is not above its start lists none, an open one ("5-") every page from its start.
bool Listed(LONG n, const char* text, std::size_t size) {
  if (n == 0) return false;
  const std::size_t length = strnlen(text, size);
  if (length == 0) return true;
  long first = 0, last = 0;
  bool range = false;
  auto within = [&] { return last > first ? n >= first && n <= last : last == 0 && n >= first; };
  for (std::size_t i = 0; i < length; ++i) {
    const char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      long& v = range ? last : first;
      v = std::min(v, 100000000L) * 10 + (ch - '0');
    } else if (ch == ',') {
      if (range ? within() : n == first) return true;
      first = last = 0, range = false;
    } else if (ch == '-') {
      if (range) {
        if (within()) return true;
        first = last, last = 0;
      } else {
        range = true;
      }
    }
  }
  if (first == 0 && last == 0) return false;
  return range ? within() : n == first;
}

// ---- fonts of the marks

struct Dc {
  HDC h = CreateCompatibleDC(nullptr);
  ~Dc() {
    if (h) {
      SelectObject(h, GetStockObject(SYSTEM_FONT));
      DeleteDC(h);
    }
  }
};
struct Font {
  HFONT h = nullptr;
  explicit Font(const LOGFONTW& lf) : h(CreateFontIndirectW(&lf)) {}
  ~Font() {
    if (h) DeleteObject(h);
  }
};

// The poster's label font: Arial, 11 points times the size factor, at the printer's resolution.
LOGFONTW LabelFont(int dpi, double factor) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(Trunc(11 * factor), dpi, 72);
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return lf;
}

// The black box of a glyph, false when the font has none to give.
bool BlackBox(HDC dc, char16_t ch, GLYPHMETRICS& gm) {
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  return GetGlyphOutlineW(dc, ch, GGO_BITMAP, &gm, 0, nullptr, &identity) != GDI_ERROR;
}

// ---- the planner

// What a page's placement gives besides the page itself: the frame of its cell, the area its
// image takes (the watermark's page), its scale, and for the first cell of a sheet the sheet.
struct Cell {
  PlacedPage place;
  RECT frame{};
  RECT image{};
  float scale = 1.0f;
  SheetPlan sheet;  // its paper and printable area; no items
};

class Planner {
 public:
  Planner(const PrinterPapers& papers, std::u16string printer, std::vector<BYTE> base, const Document& doc)
      : papers_(papers), printer_(std::move(printer)), base_(std::move(base)), doc_(doc) {}

  bool Plan(SheetLayout& out, std::string& error) {
    out_ = &out;
    if (doc_.pages.empty()) return true;
    if (!Load(0, error)) return false;
    // The output language's own rules: PDF (and BRAXOL) imposes no booklet; only PCL XL (and the
    // other PCL languages on a model with `DisableAdvMedia`, base word 198 bit 11) feeds covers,
    // inserted sheets and backing sheets, PDF never. The job prints without them.
    const int pdl = papers_.Language();
    const bool advMedia = (papers_.Switches(198) & (1u << 11)) != 0;
    noBooklet_ = pdl == 7 || pdl == 4;
    noCovers_ = pdl == 7 || (!advMedia && (pdl == 1 || pdl == 2 || pdl == 4));
    if ((noBooklet_ || noCovers_) && !Load(0, error)) return false;
    const MAIN_PRIVATE_DATA& m = page_.main;
    if (m.coverFlags & 1) return Refuse("covers", error);
    if (m.pageInsertFlags & 1) return Refuse("page inserts", error);
    if (m.transparencyFlags & 1) return Refuse("interleaved transparencies", error);
    if (m.duplexFlags & 2) return Refuse("manual duplex", error);
    if (m.leftGutter != 0 || m.topGutter != 0) return Refuse("a binding margin", error);
    out.dpi = dpi_;
    pages_ = m.pagesPerSheet;
    if (pages_ != 2 && pages_ != 4 && pages_ != 6 && pages_ != 9 && pages_ != 12 && pages_ != 16 && pages_ != 25) pages_ = 1;
    booklet_ = (m.bookletFlags & 1) != 0;
    // The job asks whether a booklet whose pages change paper is to be printed without it, and
    // a job nobody answers for takes OK: each page on a side of its own paper.
    if (booklet_) {
      for (std::size_t i = 1; i < doc_.pages.size(); ++i) {
        if (!SamePaper(doc_.pages[i], doc_.pages[0])) {
          booklet_ = false, bookletDropped_ = true, pages_ = 1;
          break;
        }
      }
    }
    if (booklet_) pages_ = 2;
    SheetOrderSettings order;
    order.pages = static_cast<int>(doc_.pages.size());
    order.pagesPerSheet = pages_;
    order.duplex = (m.duplexFlags & 1) != 0 && !bookletDropped_;
    order.reverse = (m.flags & MAIN_FLAG_FINISHING) != 0;
    order.faceUp = (m.flags & MAIN_FLAG_BIN_FACEUP) != 0;
    order.faceUpReverseOff = (setup_.installedOptions & (1u << 9)) != 0;
    order.faceUpKeepsNup = (papers_.Switches(198) & (1u << 10)) != 0;
    order.booklet = booklet_;
    order.bookletBinding = (m.bookletFlags >> 2) & 3;
    order.stitchedSheets = papers_.Value(226);
    order.stitching = (m.staple & 0x200) != 0 && (m.staple & 0xFF) == 1;
    order.outputBinReverses = OutputBinReverses();
    faceUp_ = order.faceUp;
    if (page_.poster && (m.flags & MAIN_FLAG_POSTER)) {
      poster_ = *page_.poster;
      columns_ = static_cast<int>(poster_.dwTileLayout & 0xFFFF);
      rows_ = static_cast<int>(poster_.dwTileLayout >> 16);
      posterOn_ = columns_ >= 2 && rows_ >= 2 && columns_ <= 5 && rows_ <= 5;
    }
    const std::vector<int> entries = SheetOrder(order);
    return posterOn_ ? PlanPoster(entries, error) : PlanPages(entries, error);
  }

  bool Start(std::string& error) {
    std::string why;
    if (!ReadSetup(why)) {
      error = why;
      return false;
    }
    return true;
  }

 private:
  static bool Refuse(const char* what, std::string& error) {
    error = std::string("the printer's settings ask for ") + what + ", which the reference sheets do not lay out";
    return false;
  }

  static bool SamePaper(const Page& a, const Page& b) {
    return std::min(a.width, a.height) == std::min(b.width, b.height) && std::max(a.width, a.height) == std::max(b.width, b.height);
  }

  bool ReadSetup(std::string& error) {
    struct Handle {
      HANDLE h = nullptr;
      ~Handle() {
        if (h) ClosePrinter(h);
      }
    } handle;
    std::u16string name = printer_;
    if (!OpenPrinterW(name.data(), &handle.h, nullptr)) {
      error = "cannot open the printer \"" + qv::Utf8FromU16(printer_) + "\"";
      return false;
    }
    const std::vector<BYTE> block = PrinterValue(handle.h, u"Setup");
    std::memcpy(&setup_, block.data(), std::min(block.size(), sizeof setup_));
    return true;
  }

  // The booklet's sides come out in reverse: a model that reverses booklets, a booklet stapled
  // in the middle into the output bin of value 69.
  bool OutputBinReverses() const {
    const MAIN_PRIVATE_DATA& m = page_.main;
    return (papers_.Switches(210) & (1u << 7)) != 0 && (m.bookletFlags & 1) != 0 &&
           papers_.OutputBin(m.outputBinIndex) == 69 && (m.staple & 0x200) != 0 && (m.staple & 0xFF) == 1;
  }

  // The page's DEVMODE as the job's device is reset for it: the job's own with the page's paper
  // and orientation.
  bool Load(int page, std::string& error) {
    current_ = page;
    std::vector<BYTE> dm = base_;
    SetPageDevMode(printer_, dm, doc_.pages[static_cast<std::size_t>(page)]);
    if (!ReadSettings(dm, page_, error)) return false;
    MAIN_PRIVATE_DATA& m = page_.main;
    if (noCovers_) {
      m.coverFlags &= ~1u;
      m.pageInsertFlags &= ~1u;
      m.transparencyFlags &= ~1u;
    }
    if (bookletDropped_ || (noBooklet_ && (m.bookletFlags & 1))) {
      m.bookletFlags &= static_cast<WORD>(~1u);
      m.pagesPerSheet = 1;
      m.layoutFlags &= ~kTurnedCells;
      m.duplexFlags &= static_cast<WORD>(~1u);
    } else if (m.bookletFlags & 1) {
      m.pagesPerSheet = 2;
      m.layoutFlags |= kTurnedCells;
    }
    // The resolution the printer prints at: the settings', within what the language takes.
    const int lang = papers_.Language();
    dpi_ = page_.dm.dmPrintQuality > 0 ? page_.dm.dmPrintQuality : 600;
    yDpi_ = page_.dm.dmYResolution > 0 ? page_.dm.dmYResolution : dpi_;
    if ((lang == 1 || lang == 2) && dpi_ > 600) dpi_ = yDpi_ = 600;
    if (lang == 7) dpi_ = yDpi_ = 600;
    const DEVMODEW& d = page_.dm;
    if (!papers_.ForPaper(d.dmPaperSize, d.dmPaperWidth, d.dmPaperLength, source_)) {
      error = "page " + std::to_string(page + 1) + ": the printer's model has no such paper";
      return false;
    }
    // Printed on A4 where the model takes no A3 (A3, B4 and the model's own large size).
    sameAsPaper_ = (m.scaleInfo & kSameAsPaper) != 0;
    if (!papers_.A3Machine() && sameAsPaper_ && (d.dmPaperSize == 266 || d.dmPaperSize == 8 || d.dmPaperSize == 12)) {
      if (const int a4 = papers_.IndexOf(9); a4 >= 0) {
        m.printSizeIndex = static_cast<WORD>(a4);
        sameAsPaper_ = false;
      }
    }
    return true;
  }

  bool Portrait() const { return page_.dm.dmOrientation == DMORIENT_PORTRAIT; }

  // The print size: the page's own paper, a size the settings name, or the free size of the
  // sheet a later cell is scaled onto.
  bool PrintSize(PaperRecord& out) const {
    if (sheetPrintSize_) {
      out = *sheetPrintSize_;
      return true;
    }
    if (sameAsPaper_) {
      out = source_;
      return true;
    }
    const MAIN_PRIVATE_DATA& m = page_.main;
    const int n = static_cast<int>(papers_.Sizes().size());
    const bool tenths = (m.customUnit & 0xFu) == 2;
    const LONG w = tenths ? static_cast<LONG>(m.customWidth) : MulDiv(static_cast<LONG>(m.customWidth), 254, 1000);
    const LONG l = tenths ? static_cast<LONG>(m.customLength) : MulDiv(static_cast<LONG>(m.customLength), 254, 1000);
    if (m.printSizeIndex >= n + papers_.StoredCount() && (w <= 0 || l <= 0)) {
      // No size of its own: the printer's default free size.
      return papers_.ForIndex(n + papers_.StoredCount() + 1, 2100, 2970, out);
    }
    return papers_.ForIndex(m.printSizeIndex, w, l, out);
  }

  // The zoom of the print size against the paper, and the factor the page is drawn at.
  float Zoom(const PaperRecord& dest) {
    MAIN_PRIVATE_DATA& m = page_.main;
    const LONG* p = Portrait() ? dest.printablePort : dest.printableLand;
    const LONG* q = Portrait() ? source_.printablePort : source_.printableLand;
    if (q[0] == 0 || q[1] == 0) return ZoomOf(m);
    const LONG ax = Trunc(static_cast<double>(p[0]) / q[0] * 100), ay = Trunc(static_cast<double>(p[1]) / q[1] * 100);
    m.offsetX = m.offsetY = 0;
    return static_cast<float>(static_cast<double>(std::min(ax, ay)) * m.layoutScaling / 10000.0);
  }

  // (w, h) narrowed to the page's printable aspect (inverted for a turned page).
  void Fit(double w, double h, bool turned, double& fw, double& fh) const {
    fw = w, fh = h;
    const LONG* q = Portrait() ? source_.printablePort : source_.printableLand;
    double d = q[1] != 0 ? static_cast<double>(q[0]) / q[1] : 0;
    const MAIN_PRIVATE_DATA& m = page_.main;
    // The custom sides count only for a paper index past the model's sizes (a stored size's). A
    // free size keeps the index it had and has its aspect from its own record, built from its
    // sides: the custom sides of the settings are another size's.
    const int n = static_cast<int>(papers_.Sizes().size());
    const SHORT paper = page_.dm.dmPaperSize;
    int index = m.paperIndex;
    if (paper >= 296) index = n + (paper - 296);
    else if (paper != kFreeSize && papers_.IndexOf(paper) >= 0) index = papers_.IndexOf(paper);
    if (index >= n && m.paperCustomWidth != 0 && m.paperCustomLength != 0) {
      d = Portrait() ? static_cast<double>(m.paperCustomWidth) / m.paperCustomLength
                     : static_cast<double>(m.paperCustomLength) / m.paperCustomWidth;
    }
    if (turned && d != 0) d = 1 / d;
    if (d == 0 || h == 0) return;
    const double q2 = w / h;
    if (q2 < d) fh = w / d;
    else if (q2 > d) fw = h * d;
  }

  // Where page `page` goes as cell `cell` of its sheet.
  bool Place(int page, int cell, int pages, Cell& out, std::string& error) {
    if (!Load(page, error)) return false;
    MAIN_PRIVATE_DATA& m = page_.main;
    DEVMODEW& d = page_.dm;
    m.pagesPerSheet = static_cast<WORD>(pages);
    const bool nup = pages > 1;
    sheetPrintSize_.reset();
    nupZoom_.reset();
    if (nup && cell == 0) {
      sheetPaper_ = source_;
      if (firstPage_) sheetOrientation_ = d.dmOrientation;
    }
    firstPage_ = false;
    // A later page on other paper than its sheet's prints on the sheet's paper.
    const bool onSheetPaper = source_.value == sheetPaper_.value &&
                              (source_.value != static_cast<WORD>(kFreeSize) ||
                               (source_.width == sheetPaper_.width && source_.length == sheetPaper_.length));
    if (nup && sameAsPaper_) nupZoom_ = ZoomOf(m);
    if (nup && cell > 0 && !onSheetPaper && sameAsPaper_) {
      sheetPrintSize_ = sheetPaper_;
      sameAsPaper_ = false;
    }
    PaperRecord dest;
    if (!PrintSize(dest)) {
      error = "page " + std::to_string(page + 1) + ": its print size is none of the printer's";
      return false;
    }
    float zoom = ZoomOf(m);
    if (sameAsPaper_) {
      if (nupZoom_) zoom = *nupZoom_;
    } else {
      zoom = Zoom(dest);
    }
    // A page of the other orientation than its sheet's is turned into its cell.
    bool turned = false;
    const SHORT pageOrientation = d.dmOrientation;
    DWORD cells = m.layoutFlags;
    SHORT orientation = d.dmOrientation;
    if (nup && sheetOrientation_ != pageOrientation) {
      turned = true;
      if (cells & kTurnedCells) cells &= ~kTurnedCells;
      else orientation = sheetOrientation_;
    }
    // The sheet: the print size's paper, printable area and its corner, in the orientation the
    // settings give it (turned again when the cells are turned).
    const bool upright = (orientation == DMORIENT_PORTRAIT) != ((cells & kTurnedCells) != 0);
    const PaperPixels sheet = papers_.Pixels(dest, upright, dpi_, yDpi_);
    const LONG pw = sheet.paper[0], ph = sheet.paper[1], cw = sheet.printable[0], ch = sheet.printable[1];
    out.sheet.width = pw, out.sheet.height = ph;
    out.sheet.offset = POINT{sheet.offset[0], sheet.offset[1]};
    out.sheet.printable = SIZE{cw, ch};
    int c = 1, r = 1, j = 0, k = 0;
    Grid(pages, (orientation == DMORIENT_PORTRAIT) != turned, c, r);
    CellPlace(c, r, m.layoutOrder, cell, j, k);
    PlacedPage& p = out.place;
    p.page = page;
    p.scale = zoom;
    p.dx = Round(static_cast<double>(m.offsetX) / c * cw * 0.01);
    p.dy = Round(static_cast<double>(m.offsetY) / r * ch * 0.01);
    // The page's own paper: where its pixel (0, 0) lies, and its printable area, which is all
    // the application draws on.
    const PaperPixels own = papers_.Pixels(source_, Portrait(), dpi_, yDpi_);
    p.offset = POINT{own.offset[0], own.offset[1]};
    if (!nup) {
      OneUp(out, pw, ph, cw, ch, zoom);
    } else {
      if (turned) p.turn = pageOrientation == DMORIENT_LANDSCAPE ? PlacedPage::Turn::Landscape : PlacedPage::Turn::Portrait;
      const bool cellsTurned = (m.layoutFlags & kTurnedCells) != 0;
      if (booklet_) {
        Booklet(out, j, k, pw, ph, cw, ch, turned, own);
      } else {
        Nup(out, c, r, j, k, pw, ph, cw, ch, turned, cellsTurned, own, zoom);
      }
    }
    p.clip = Meet(Surface(p, own), RECT{0, 0, cw, ch});
    return true;
  }

  // The page's printable area where its transform puts it on the sheet.
  static RECT Surface(const PlacedPage& p, const PaperPixels& own) {
    const LONG w = Round(own.printable[0] * static_cast<double>(p.scale));
    const LONG h = Round(own.printable[1] * static_cast<double>(p.scale));
    switch (p.turn) {
      case PlacedPage::Turn::None: return RECT{p.dx, p.dy, p.dx + w, p.dy + h};
      case PlacedPage::Turn::Portrait: return RECT{p.dx - h, p.dy, p.dx, p.dy + w};
      case PlacedPage::Turn::Landscape: return RECT{p.dx, p.dy - w, p.dx + h, p.dy};
    }
    return RECT{};
  }

  // One page a sheet: scaled at the sheet's top left, or centred on it when the print size is
  // another paper than the page's.
  void OneUp(Cell& out, LONG pw, LONG ph, LONG cw, LONG ch, float zoom) {
    PlacedPage& p = out.place;
    const MAIN_PRIVATE_DATA& m = page_.main;
    if (!sameAsPaper_) {
      double fw = 0, fh = 0;
      Fit(cw, ch, false, fw, fh);
      p.dx = Trunc(p.dx + (cw - fw) / 2);
      p.dy = Trunc(p.dy + (ch - fh) / 2);
    }
    out.frame = RECT{p.dx, p.dy, p.dx + Round(pw * static_cast<double>(zoom)), p.dy + Round(ph * static_cast<double>(zoom))};
    double fw = cw, fh = ch;
    PaperRecord dest;
    const bool samePrintSize = sameAsPaper_ || (PrintSize(dest) && dest.value == source_.value &&
                                                 dest.width == source_.width && dest.length == source_.length);
    if (!samePrintSize) Fit(cw, ch, false, fw, fh);
    const double percent = m.layoutScaling;
    out.image = RECT{p.dx, p.dy, p.dx + Trunc(fw * percent * 0.01), p.dy + Trunc(fh * percent * 0.01)};
    out.scale = zoom;
  }

  // A cell of the pages-per-sheet grid: the page scaled to the cell's share of the printable
  // area and centred in it, its own printable corner where it lies on its scaled paper.
  void Nup(Cell& out, int c, int r, int j, int k, LONG pw, LONG ph, LONG cw, LONG ch, bool turned, bool cellsTurned,
           const PaperPixels& own, float z) {
    PlacedPage& p = out.place;
    LONG aw = pw, ah = ph;
    if (cellsTurned) std::swap(aw, ah);
    const float sx = static_cast<float>(cw) / static_cast<float>(aw) / static_cast<float>(c);
    const float sy = static_cast<float>(ch) / static_cast<float>(ah) / static_cast<float>(r);
    const float s = sy < sx ? sy : sx;
    const LONG ox = out.sheet.offset.x, oy = out.sheet.offset.y;
    const double fs = s;
    const LONG R = Trunc((cw - static_cast<double>(c) * aw * fs) * (j + 0.5) / c + Round(fs * ox));
    const LONG S = Trunc((ch - static_cast<double>(r) * ah * fs) * (k + 0.5) / r + Round(fs * oy));
    const LONG M = Round(aw * fs), N = Round(fs * ah);
    if (!sameAsPaper_) {
      LONG bw = cw, bh = ch;
      if (cellsTurned) std::swap(bw, bh);
      double fw = 0, fh = 0;
      Fit(bw, bh, turned, fw, fh);
      p.dx = Trunc((p.dx + (bw - fw) / 2) * fs);
      p.dy = Trunc((p.dy + (bh - fh) / 2) * fs);
    }
    p.dx = Trunc(static_cast<double>(M) * j + R + 0.5 + p.dx);
    p.dy = Trunc(static_cast<double>(N) * k + S + 0.5 + p.dy);
    if (turned) {
      // The turned page comes out negated on one axis: its own printable extent brings it back.
      if (p.turn == PlacedPage::Turn::Portrait) p.dx += Round(own.printable[1] * fs * z);
      else p.dy += Round(own.printable[0] * fs * z);
    }
    p.scale = z * s;
    const LONG W = Trunc(cw - kCellGap * c + 23.0), H = Trunc(ch - kCellGap * r + 23.0);
    const LONG fw = W / c, fh = H / r;
    out.frame.left = j * (fw + kCellGap);
    out.frame.top = k * (fh + kCellGap);
    out.frame.right = out.frame.left + fw;
    out.frame.bottom = out.frame.top + fh;
    out.scale = p.scale;
    LONG lx = p.dx, ly = p.dy;
    if (p.turn == PlacedPage::Turn::Portrait) lx -= M;
    if (p.turn == PlacedPage::Turn::Landscape) ly -= N;
    out.image = RECT{lx, ly, out.frame.left + out.frame.right - lx, out.frame.top + out.frame.bottom - ly};
  }

  // A half of a booklet spread: the page's printable area scaled into the half's printable
  // part (the sheet's margins split at the fold), centred across.
  void Booklet(Cell& out, int j, int k, LONG pw, LONG ph, LONG cw, LONG ch, bool turned, const PaperPixels& own) {
    PlacedPage& p = out.place;
    const PaperPixels ownPaper = own;
    LONG qw = ownPaper.paper[0], qh = ownPaper.paper[1], pcw = ownPaper.printable[0], pch = ownPaper.printable[1];
    const LONG hx = (pw - cw) / 2, hy = (ph - ch) / 2;
    LONG A = cw, B = ch;
    if (sheetOrientation_ == DMORIENT_PORTRAIT) A = cw / 2 - hx;
    else B = ch / 2 - hy;
    const float sx = static_cast<float>(A) / static_cast<float>(turned ? pch : pcw);
    const float sy = static_cast<float>(B) / static_cast<float>(turned ? pcw : pch);
    const float s = sy < sx ? sy : sx;
    p.scale = s;
    if (turned) std::swap(qw, qh), std::swap(pcw, pch);
    const double fs = s;
    const LONG paperW = Round(qw * fs), paperH = Round(qh * fs), iw = Round(pcw * fs), ih = Round(pch * fs);
    p.dx = pw * j / 2;
    p.dy = ph * k / 2;
    if (p.turn == PlacedPage::Turn::Portrait) p.dx += iw;
    if (p.turn == PlacedPage::Turn::Landscape) p.dy += ih;
    if (sy < sx) p.dx += (A - iw) / 2;
    else p.dy += (B - ih) / 2;
    out.frame = RECT{p.dx, p.dy, p.dx + paperW, p.dy + paperH};
    out.scale = s;
    double fw = 0, fh = 0;
    Fit(static_cast<double>(paperW), static_cast<double>(paperH), turned, fw, fh);
    LONG left = p.dx, top = p.dy;
    if (p.turn == PlacedPage::Turn::Portrait) left -= iw;
    if (p.turn == PlacedPage::Turn::Landscape) top -= ih;
    const double percent = page_.main.layoutScaling;
    out.image = RECT{left, top, left + Trunc(fw * percent * 0.01), top + Trunc(fh * percent * 0.01)};
  }

  void Frame(SheetPlan& sheet, const RECT& c) {
    sheet.items.emplace_back(SheetLine{{c.left, c.top}, {c.right, c.top}});
    sheet.items.emplace_back(SheetLine{{c.right, c.bottom}, {c.right, c.top}});
    sheet.items.emplace_back(SheetLine{{c.right, c.bottom}, {c.left, c.bottom}});
    sheet.items.emplace_back(SheetLine{{c.left, c.top}, {c.left, c.bottom}});
  }

  static SheetPlan Blank(const SheetPlan& like) {
    SheetPlan s;
    s.width = like.width, s.height = like.height, s.offset = like.offset, s.printable = like.printable;
    return s;
  }

  // The sheets of pages per sheet, booklets, scaling or single pages.
  bool PlanPages(const std::vector<int>& entries, std::string& error) {
    SheetPlan* sheet = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const int cell = pages_ > 1 ? static_cast<int>(i % static_cast<std::size_t>(pages_)) : 0;
      // A blank is played on the device of the page before it: its cell is placed, and may
      // start the sheet, but nothing is drawn in it.
      const bool blank = entries[i] == 0;
      Cell placed;
      if (!Place(blank ? current_ : entries[i] - 1, cell, pages_, placed, error)) return false;
      if (cell == 0) {
        out_->sheets.push_back(Blank(placed.sheet));
        sheet = &out_->sheets.back();
      }
      if (blank) continue;
      const int counter = static_cast<int>(i) + 1;
      Watermark(*sheet, placed, counter, true);
      sheet->items.emplace_back(placed.place);
      if (pages_ > 1 && (page_.main.layoutFlags & kBorders)) Frame(*sheet, placed.frame);
      Watermark(*sheet, placed, counter, false);
    }
    return true;
  }

  // ---- posters

  // The band the marks keep free around a tile: twice the larger side of the black box of "0"
  // in the label font (the size measured last when the font gives none).
  LONG Band(GLYPHMETRICS* zero = nullptr) {
    Dc dc;
    Font font(LabelFont(dpi_, page_.main.scalePercent * 0.01));
    GLYPHMETRICS gm{};
    if (dc.h && font.h) {
      SelectObject(dc.h, font.h);
      if (BlackBox(dc.h, u'0', gm)) glyph_ = std::max<LONG>(gm.gmBlackBoxX, gm.gmBlackBoxY);
    }
    if (zero != nullptr) *zero = gm;
    return 2 * glyph_;
  }

  LONG Overlap(bool proof) const {
    if (!poster_.bOverlapEdges) return 0;
    const LONG o = static_cast<LONG>(std::min<DWORD>(poster_.dwOverlapWidth, POSTER_MAX_OVERLAP) * static_cast<DWORD>(yDpi_) / 1000);
    return proof ? o / columns_ : o;
  }

  // A tile's share of the page: its printable area (inside the page rectangle, less the band of
  // the marks), the enlargement of the page over all tiles, and the origin that brings the
  // tile's share into the area. The page rectangle of a tile sheet is the sheet's printable
  // area, which is all a tile can print; on the proof sheet it is the cell.
  RECT Tile(Cell& cell, int tile, bool proof) {
    PlacedPage& p = cell.place;
    const RECT page = proof ? cell.frame : RECT{0, 0, cell.sheet.printable.cx, cell.sheet.printable.cy};
    LONG band = Band();
    if (proof) band /= columns_;
    const RECT area{page.left + band, page.top + band, page.right - band, page.bottom - band};
    const LONG tw = area.right - area.left, th = area.bottom - area.top, o = Overlap(proof);
    const double W = static_cast<double>(tw) * columns_ - static_cast<double>(columns_ - 1) * o;
    const double H = static_cast<double>(th) * rows_ - static_cast<double>(rows_ - 1) * o;
    double DW = static_cast<double>(page.right - page.left) * columns_, DH = static_cast<double>(page.bottom - page.top) * rows_;
    if (proof) DW += (columns_ - 1.0) * kCellGap, DH += (rows_ - 1.0) * kCellGap;
    if (DW <= 0 || DH <= 0 || W <= 0 || H <= 0) return area;
    const float sx = static_cast<float>(W / DW), sy = static_cast<float>(H / DH);
    const float s = sy <= sx ? sy : sx;
    const LONG cx = Trunc((W - DW * s) / 2), cy = Trunc((H - DH * s) / 2);
    p.scale = proof ? s : static_cast<float>(columns_ * s);
    const int c = tile % columns_, r = tile / columns_;
    p.dx = area.left - c * (tw - o) + cx;
    p.dy = area.top - r * (th - o) + cy;
    // The proof sheet shows the tiles as they print: the page upright.
    p.turn = PlacedPage::Turn::None;
    return area;
  }

  // The seam numbers beside the edges of tile (c, r) that have a neighbour, in red, one glyph
  // after the other.
  void AssemblyMarks(SheetPlan& sheet, const RECT& A, int c, int r) {
    GLYPHMETRICS zero{};
    Band(&zero);
    const LONG w0 = static_cast<LONG>(zero.gmBlackBoxX), h0 = static_cast<LONG>(zero.gmBlackBoxY);
    const LOGFONTW lf = LabelFont(dpi_, page_.main.scalePercent * 0.01);
    Dc dc;
    Font font(lf);
    if (!dc.h || !font.h) return;
    SelectObject(dc.h, font.h);
    const int C = columns_, base = (2 * C - 1) * r;
    struct Edge {
      bool has;
      int n;
    } edges[4] = {{r > 0, base - C + c + 1}, {c < C - 1, base + c + 1}, {r < rows_ - 1, base + C + c}, {c > 0, base + c}};
    for (int e = 0; e < 4; ++e) {
      if (!edges[e].has) continue;
      const int n = edges[e].n;
      const bool wide = n >= 10, vertical = e == 1 || e == 3;
      POINT at{};
      switch (e) {
        case 0: at = {A.left + (A.right - A.left) / 2 - (wide ? h0 / 2 : 0), Trunc(A.top - h0 + 0.5 * h0)}; break;
        case 1: at = {Trunc(A.right + 0.5 * h0), A.top + (A.bottom - A.top) / 2 - (wide ? h0 / 2 : 0)}; break;
        case 2: at = {A.left + (A.right - A.left) / 2 - (wide ? h0 / 2 : 0), Trunc(A.bottom + 1.5 * h0)}; break;
        default: at = {Trunc(A.left - w0 - 0.5 * h0), A.top + (A.bottom - A.top) / 2 - (wide ? h0 / 2 : 0)}; break;
      }
      SheetText t;
      t.face = u"Arial";
      t.height = -lf.lfHeight;
      t.colour = RGB(255, 0, 0);
      t.clip = RECT{0, 0, sheet.printable.cx, sheet.printable.cy};
      for (char digit : std::to_string(n)) {
        const char16_t g = static_cast<char16_t>(digit);
        t.chars.push_back(g);
        t.places.push_back(at);
        GLYPHMETRICS gm{};
        const LONG step = BlackBox(dc.h, g, gm) ? static_cast<LONG>(gm.gmBlackBoxY) : 0;
        if (vertical) at.y += Trunc(1.3 * step);
        else at.x += step;
      }
      sheet.items.emplace_back(std::move(t));
    }
  }

  bool TileSelected(int n) const {
    if (poster_.wTileRangeMode == 0) return true;
    if (poster_.wTileRangeMode != 1) return false;
    return Listed(n, poster_.szTileRange, sizeof poster_.szTileRange);
  }

  bool PlanPoster(const std::vector<int>& entries, std::string& error) {
    const bool proofSheet = poster_.wPrintFormat == 1 || poster_.wPrintFormat == 2;
    const bool tiles = poster_.wPrintFormat == 0 || poster_.wPrintFormat == 2;
    std::vector<int> selected;
    for (int n = 1; n <= columns_ * rows_; ++n) {
      if (TileSelected(n)) selected.push_back(n - 1);
    }
    int counter = 0;
    for (int entry : entries) {
      if (entry == 0) continue;  // a blank plays no poster sheet
      const int page = entry - 1;
      auto proof = [&]() -> bool {
        const int cells = columns_ * rows_;
        SheetPlan* sheet = nullptr;
        for (int t = 0; t < cells; ++t) {
          Cell cell;
          if (!Place(page, t, cells, cell, error)) return false;
          if (t == 0) {
            out_->sheets.push_back(Blank(cell.sheet));
            sheet = &out_->sheets.back();
          }
          const RECT area = Tile(cell, t, true);
          cell.place.clip = area;
          PosterPageCut(cell);
          ++counter;
          Watermark(*sheet, cell, counter, true);
          sheet->items.emplace_back(cell.place);
          // The cell's border when borders are on, then the crop marks of the cell and of the
          // tile's area.
          if (page_.main.layoutFlags & kBorders) Frame(*sheet, cell.frame);
          Frame(*sheet, cell.frame);
          Frame(*sheet, area);
          Watermark(*sheet, cell, counter, false);
        }
        return true;
      };
      auto tile = [&](int t) -> bool {
        Cell cell;
        if (!Place(page, 0, 1, cell, error)) return false;
        out_->sheets.push_back(Blank(cell.sheet));
        SheetPlan& sheet = out_->sheets.back();
        const RECT area = Tile(cell, t, false);
        cell.frame = RECT{0, 0, cell.sheet.printable.cx, cell.sheet.printable.cy};
        cell.place.clip = area;
        PosterPageCut(cell);
        ++counter;
        Watermark(sheet, cell, counter, true);
        sheet.items.emplace_back(cell.place);
        if (poster_.bCropMarks) Frame(sheet, area);
        if (poster_.bAssemblyMarks) AssemblyMarks(sheet, area, t % columns_, t / columns_);
        Watermark(sheet, cell, counter, false);
        return true;
      };
      if (proofSheet && !faceUp_ && !proof()) return false;
      if (tiles) {
        for (std::size_t i = 0; i < selected.size(); ++i) {
          if (!tile(selected[faceUp_ ? selected.size() - 1 - i : i])) return false;
        }
      }
      if (proofSheet && faceUp_ && !proof()) return false;
    }
    return true;
  }

  // The tile shows of the enlarged page only what the page drew on: its printable area.
  void PosterPageCut(Cell& cell) {
    const PaperPixels own = papers_.Pixels(source_, Portrait(), dpi_, yDpi_);
    cell.place.clip = Meet(cell.place.clip, Surface(cell.place, own));
    cell.place.clip = Meet(cell.place.clip, RECT{0, 0, cell.sheet.printable.cx, cell.sheet.printable.cy});
  }

  // ---- the watermark

  void Watermark(SheetPlan& sheet, const Cell& cell, int counter, bool pageStart) {
    if (!page_.mark || page_.mark->dwEnabled == 0) return;
    const WMARK_SELECTION& sel = *page_.mark;
    switch (sel.dwPageMode) {
      case WMARK_PAGES_FIRST:
        if (counter != 1) return;
        break;
      case WMARK_PAGES_ALL_BUT_FIRST:
        if (counter == 1) return;
        break;
      case WMARK_PAGES_LISTED:
        if (!Listed(counter, sel.szPageList, sizeof sel.szPageList)) return;
        break;
      default: break;
    }
    if (!markRead_) {
      markRead_ = true;
      WatermarkPrinter p;
      p.name = printer_;
      p.colourModel = papers_.ColourModel();
      p.colourOutput = ColourOutput();
      p.language = UiLanguage();
      hasMark_ = ChosenWatermark(p, sel, mark_);
    }
    if (!hasMark_) return;
    // A watermark behind the page goes before its drawing, any other over it.
    if ((mark_.wLayer == 2) != pageStart) return;
    DrawWatermark(sheet, mark_, cell);
  }

  WORD UiLanguage() const {
    if (setup_.uiLanguageFixed == 1) return static_cast<WORD>(setup_.uiLanguage & 0xFF);
    return static_cast<WORD>(CResourceManager::GetUserUILanguage() & 0xFF);
  }

  // The job prints in colour: a colour model, not locked to black and white, not set to it.
  bool ColourOutput() const {
    if (!papers_.ColourModel()) return false;
    const MAIN_PRIVATE_DATA& m = page_.main;
    if (BlackAndWhiteLocked()) return false;
    if ((papers_.Switches(198) & (1u << 22)) && (setup_.installedOptions & (1u << 10))) return false;
    const WORD mode = m.colorMode & 7;
    if (mode == 2) return false;
    if (mode == 3 && (m.colorModeFlags & (1u << 6))) return false;
    return true;
  }

  // The copies of the watermark's text on the page's image: the text's centre at its place on
  // the page (turned with a turned page), the start of its baseline a turn of the text's angle
  // from it, the copies stepped across the text's direction.
  void DrawWatermark(SheetPlan& sheet, const WATERMARK_RECORD& rec, const Cell& cell) {
    const float scale = cell.scale;
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(Trunc(static_cast<double>(rec.dwSize) * scale), dpi_, 72);
    lf.lfWeight = (rec.dwStyle & 4) ? 700 : 400;
    lf.lfItalic = (rec.dwStyle & 2) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::size_t faceLength = 0;
    for (; faceLength < sizeof rec.szFaceName && rec.szFaceName[faceLength] != 0 && faceLength + 1 < std::size(lf.lfFaceName);
         ++faceLength)
      lf.lfFaceName[faceLength] = static_cast<WCHAR>(static_cast<unsigned char>(rec.szFaceName[faceLength]));
    std::u16string text;
    for (std::size_t i = 0; i < std::size(rec.szText) && rec.szText[i] != 0; ++i) text.push_back(rec.szText[i]);
    if (lf.lfHeight == 0 || text.empty()) return;
    Dc dc;
    Font font(lf);
    if (!dc.h || !font.h) return;
    SelectObject(dc.h, font.h);
    TEXTMETRICW tm{};
    SIZE extent{};
    GetTextMetricsW(dc.h, &tm);
    GetTextExtentPoint32W(dc.h, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &extent);
    const double w = extent.cx, h = static_cast<double>(extent.cy) - 2.0 * tm.tmInternalLeading;
    const bool portrait = Portrait();
    LONG angle = static_cast<LONG>(rec.dwAngle);
    if (rec.bDiagonal && source_.width != 0 && source_.length != 0) {
      const double q = portrait ? static_cast<double>(source_.length) / source_.width
                                : static_cast<double>(source_.width) / source_.length;
      angle = Nearest(std::atan(q) * 360 / 2 / kPi);
    }
    // The page's width and height on its image, and the image's corner its origin turns to.
    const RECT& page = cell.image;
    const bool turned = cell.place.turn != PlacedPage::Turn::None;
    double W = page.right - page.left, H = page.bottom - page.top;
    POINT base{page.left, page.top};
    if (turned) {
      W = page.bottom - page.top, H = page.right - page.left;
      if (portrait) {
        angle -= 90;
        if (angle < 0) angle += 360;
        base = POINT{page.right, page.top};
      } else {
        angle += 90;
        if (angle > 360) angle -= 360;
        base = POINT{page.left, page.bottom};
      }
    }
    LONG cx = Nearest((rec.nPosX + 50) * W / 100), cy = Nearest((rec.nPosY + 50) * H / 100);
    if (turned) {
      // Page (x, y) lies at (-y, x) from the image's corner on a portrait page, (y, -x) else.
      const LONG x = cx, y = cy;
      cx = portrait ? -y : y;
      cy = portrait ? x : -x;
    }
    // From the centre to the lower left corner of the text's box, at the angle on the sheet.
    const double a = angle * kPi / 180;
    const POINT start{base.x + cx + Trunc(std::sin(a) * h / 2 - std::cos(a) * w / 2),
                      base.y + cy + Trunc(std::cos(a) * h / 2 + std::sin(a) * w / 2)};
    LONG spacing = Trunc(rec.dwSpacing * static_cast<double>(yDpi_) / 25.4);
    if (scale != 0) spacing = Trunc(spacing * static_cast<double>(scale));
    std::vector<LONG> advances;
    for (char16_t ch : text) {
      SIZE one{};
      GetTextExtentPoint32W(dc.h, reinterpret_cast<LPCWSTR>(&ch), 1, &one);
      advances.push_back(one.cx);
    }
    auto copy = [&](POINT at) {
      SheetText t;
      t.face.assign(lf.lfFaceName, lf.lfFaceName + faceLength);
      t.height = -lf.lfHeight;
      t.weight = lf.lfWeight;
      t.italic = lf.lfItalic != 0;
      t.escapement = angle * 10;
      t.colour = TextColour(rec.crColor) & 0xFFFFFF;
      t.clip = page;
      t.overlay = true;
      double x = at.x, y = at.y;
      for (std::size_t i = 0; i < text.size(); ++i) {
        t.chars.push_back(text[i]);
        t.places.push_back(POINT{Trunc(x), Trunc(y)});
        x = Trunc(x + std::cos(a) * advances[i]);
        y = Trunc(y - std::sin(a) * advances[i]);
      }
      sheet.items.emplace_back(std::move(t));
    };
    const LONG count = static_cast<LONG>(rec.dwCount);
    const LONG k = count / 2, odd = count % 2;
    if (odd != 0) copy(start);
    // Near-horizontal text is stepped down the sheet, any other across it.
    const bool alongY = (angle >= 0 && angle < 45) || (angle >= 135 && angle < 225) || (angle >= 315 && angle <= 360);
    for (int sign : {-1, 1}) {
      POINT at = start;
      for (LONG i = 1; i <= k; ++i) {
        const double step = (i == 1 && odd == 0) ? spacing / 2.0 : spacing;
        LONG& v = alongY ? at.y : at.x;
        v = Trunc(v + sign * step);
        copy(at);
      }
    }
  }

  // A colour under the black-and-white lock (selected and set, the settings not opened with the
  // password) prints as a dark grey unless it is a grey already.
  bool BlackAndWhiteLocked() const {
    return (setup_.lockFlags & 0x80) != 0 && (setup_.guiLock & 0x1) != 0 && page_.main.unlocked == 0;
  }
  COLORREF TextColour(COLORREF c) const {
    const bool locked = BlackAndWhiteLocked();
    const bool grey = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
    return locked && !grey ? RGB(77, 77, 77) : c;
  }

  const PrinterPapers& papers_;
  std::u16string printer_;
  std::vector<BYTE> base_;
  const Document& doc_;
  SheetLayout* out_ = nullptr;
  PRINTER_SETUP_BLOCK setup_{};
  JobSettings page_;          // the settings of the page placed last
  PaperRecord source_;        // its paper
  bool sameAsPaper_ = false;  // its print size is its paper
  std::optional<PaperRecord> sheetPrintSize_;
  std::optional<float> nupZoom_;
  int current_ = 0;
  int dpi_ = 600, yDpi_ = 600;
  int pages_ = 1;
  bool booklet_ = false, bookletDropped_ = false;
  bool faceUp_ = false;
  bool firstPage_ = true;
  SHORT sheetOrientation_ = DMORIENT_PORTRAIT;
  PaperRecord sheetPaper_;
  POSTER_SETTINGS poster_{};
  bool posterOn_ = false;
  int columns_ = 1, rows_ = 1;
  LONG glyph_ = 0;
  bool markRead_ = false, hasMark_ = false;
  WATERMARK_RECORD mark_{};
  bool noBooklet_ = false;  // the output language makes no booklet
  bool noCovers_ = false;   // nor covers, inserted sheets or interleaving
};

}  // namespace

bool PlanSheets(const Document& doc, const std::u16string& printer, const std::vector<BYTE>& devmode, SheetLayout& out,
                std::string& error, int pdlCode) {
  out = SheetLayout{};
  PrinterPapers papers;
  if (!papers.Load(printer, error)) return false;
  // The job's language, as the job's printer data sees it; the stored settings are not written.
  if (pdlCode >= 0) papers.SetLanguage(pdlCode);
  Planner planner(papers, printer, devmode, doc);
  return planner.Start(error) && planner.Plan(out, error);
}

bool PlanSheets(const Document& doc, const std::u16string& printer, SheetLayout& out, std::string& error, int pdlCode) {
  std::vector<BYTE> devmode;
  return PrinterJobDevMode(printer, devmode, error) && PlanSheets(doc, printer, devmode, out, error, pdlCode);
}

int OutputLanguageCode(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } kLanguages[] = {{"pclxl", 0}, {"pcl5c", 1}, {"pcl5e", 2}, {"pdf", 7}};
  for (const auto& l : kLanguages) {
    if (qv::CompareIgnoreCase(qv::U16FromUtf8(name), qv::U16FromUtf8(l.name)) == 0) return l.code;
  }
  return -1;
}

}  // namespace qv::host
