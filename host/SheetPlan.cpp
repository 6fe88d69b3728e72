#include "SheetPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "ModelRecords.h"
#include "Print.h"
#include "SheetOrder.h"
#include "devmode/BaseFeatures.h"
#include "devmode/CustomPageSizes.h"
#include "main_private_data.h"
#include "poster_settings.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "platform/basics.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "watermark_record.h"
#include "wmark/CWMarkLinkFromToReg.h"
#include "wmark_selection.h"

namespace qv::host {
namespace {

constexpr DWORD kSameAsPaper = 0x80000000u;
constexpr DWORD kBorders = 0x1;
constexpr DWORD kTurnedCells = 0x8;
constexpr LONG kCellGap = 25;
constexpr double kPi = 3.141592653589793;

// Truncation toward zero into the 32-bit range.
LONG Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  if (v <= static_cast<double>(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}
LONG Round(double v) { return Trunc(v + 0.5); }
LONG Nearest(double v) { return v > 0 ? Trunc(v + 0.5) : Trunc(v - 0.5); }

template <typename T>
T At(const void* base, std::size_t offset) {
  T v{};
  std::memcpy(&v, static_cast<const BYTE*>(base) + offset, sizeof v);
  return v;
}

// Columns and rows of the N-up grid, and the cell of the i-th page by the N-up order.
void GridOf(int pages, bool portrait, int& c, int& r) {
  switch (pages) {
    case 2: c = portrait ? 2 : 1, r = portrait ? 1 : 2; break;
    case 4: c = 2, r = 2; break;
    case 6: c = portrait ? 3 : 2, r = portrait ? 2 : 3; break;
    case 9: c = 3, r = 3; break;
    case 12: c = portrait ? 4 : 3, r = portrait ? 3 : 4; break;
    case 16: c = 4, r = 4; break;
    case 25: c = 5, r = 5; break;
    default: c = 1, r = 1; break;
  }
}
void CellOf(int c, int r, int order, int i, int& column, int& row) {
  column = 0, row = 0;
  switch (order) {
    case 0: case 8: case 12: column = i % c, row = (i / c) % r; break;
    case 1: case 10: column = c - 1 - i % c, row = (i / c) % r; break;
    case 2: column = i % c, row = i % r; break;
    case 3: column = i % c, row = r - 1 - i % r; break;
    case 4: column = (i / r) % c, row = i % r; break;
    case 5: column = c - 1 - (i / r) % c, row = i % r; break;
    case 6: column = (i / r) % c, row = r - 1 - i % r; break;
    case 7: column = c - 1 - (i / r) % c, row = r - 1 - i % r; break;
    case 9: column = i % c, row = r - 1 - (i / c) % r; break;
    case 11: column = c - 1 - i % c, row = r - 1 - (i / c) % r; break;
    default: break;
  }
}

// A page-list text such as "1,3,5-12": is the page in it?
bool InListRange(LONG page, LONG end, LONG start) {
  if (start >= end) return (page >= end && page <= start) || (end == 0 && page >= start);
  return page >= start && page <= end;
}
bool PageListed(LONG page, const char* text, std::size_t size) {
  if (page == 0) return false;
  if (size == 0 || text[0] == 0) return true;
  LONG start = 0, end = 0;
  bool dash = false;
  auto test = [&] { return dash ? InListRange(page, end, start) : page == start; };
  for (std::size_t i = 0; i < size && text[i] != 0; ++i) {
    const char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      LONG& v = dash ? end : start;
      v = std::min<LONG>(v, 100000000) * 10 + (ch - '0');
    } else if (ch == ',') {
      if (test()) return true;
      start = end = 0, dash = false;
    } else if (ch == '-') {
      if (dash) {
        if (InListRange(page, end, start)) return true;
        start = end, end = 0;
      } else {
        dash = true;
      }
    }
  }
  return (start != 0 || end != 0) && test();
}

struct DcOwner {
  HDC h = CreateCompatibleDC(nullptr);
  ~DcOwner() {
    if (h) {
      SelectObject(h, GetStockObject(SYSTEM_FONT));
      DeleteDC(h);
    }
  }
};

struct FontOwner {
  HFONT h = nullptr;
  ~FontOwner() {
    if (h) DeleteObject(h);
  }
};

// The label font of the poster marks (Arial, 11 points times the zoom, at the printer's
// resolution) and the glyph box of "0" in it.
LOGFONTW LabelFont(int dpi, double sizeFactor) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(Trunc(11 * sizeFactor), dpi, 72);
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return lf;
}

bool GlyphBox(HDC dc, char16_t ch, GLYPHMETRICS& gm) {
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  return GetGlyphOutlineW(dc, ch, GGO_BITMAP, &gm, 0, nullptr, &identity) != GDI_ERROR;
}

class Planner {
 public:
  Planner(CPrinterData& pd, std::u16string printer, std::vector<BYTE> base, const Document& doc)
      : pd_(pd), printer_(std::move(printer)), base_(std::move(base)), doc_(doc) {}

  bool Plan(SheetLayout& out, std::string& error) {
    if (doc_.pages.empty()) return true;
    if (!Load(0, error)) return false;
    // The output language's own rules: PDF (and BRAXOL) imposes no booklet; only PCL XL (and the
    // other PCL languages on a model with `DisableAdvMedia`, base word 198 bit 11) feeds covers,
    // inserted sheets and backing sheets, PDF never. The job prints without them.
    const PRINTER_SETUP_BLOCK* language = pd_.GetPrinterSetup();
    const BYTE pdl = language != nullptr ? language->pdlCode : 0;
    const BYTE* features = pd_.GetBaseFeatures();
    const bool advMedia = features != nullptr && (At<DWORD>(features, 198) & (1u << 11)) != 0;
    noBooklet_ = pdl == 7 || pdl == 4;
    noCovers_ = pdl == 7 || (!advMedia && (pdl == 1 || pdl == 2 || pdl == 4));
    if ((noBooklet_ || noCovers_) && !Load(0, error)) return false;
    if ((Main().bookletFlags & 1) && !DropBookletOfSeveralSizes(error)) return false;
    const MAIN_PRIVATE_DATA& m = Main();
    const DEVMODEW& d = Dm();
    if (m.coverFlags & 1) return Refuse("covers", error);
    if (m.pageInsertFlags & 1) return Refuse("page inserts", error);
    if (m.transparencyFlags & 1) return Refuse("interleaved transparencies", error);
    if (m.duplexFlags & 2) return Refuse("manual duplex", error);
    if (m.leftGutter != 0 || m.topGutter != 0) return Refuse("a binding margin", error);
    dpi_ = d.dmPrintQuality > 0 ? d.dmPrintQuality : 600;
    yDpi_ = d.dmYResolution > 0 ? d.dmYResolution : dpi_;
    out.dpi = dpi_;
    pagesPerSheet_ = m.pagesPerSheet;
    if (pagesPerSheet_ != 2 && pagesPerSheet_ != 4 && pagesPerSheet_ != 6 && pagesPerSheet_ != 9 && pagesPerSheet_ != 12 &&
        pagesPerSheet_ != 16 && pagesPerSheet_ != 25)
      pagesPerSheet_ = 1;
    booklet_ = (m.bookletFlags & 1) != 0;
    if (booklet_) pagesPerSheet_ = 2;
    sameSize_ = (m.scaleInfo & kSameAsPaper) != 0;
    zoom_ = ZoomOf(m);
    const BYTE* base = pd_.GetBaseFeatures();
    const PRINTER_SETUP_BLOCK* setup = pd_.GetPrinterSetup();
    SheetOrderSettings order;
    order.pages = static_cast<int>(doc_.pages.size());
    order.pagesPerSheet = pagesPerSheet_;
    order.duplex = (m.duplexFlags & 1) != 0;
    order.reverse = (m.flags & MAIN_FLAG_FINISHING) != 0;
    order.faceUp = (m.flags & MAIN_FLAG_BIN_FACEUP) != 0;
    order.faceUpReverseOff = setup != nullptr && (setup->installedOptions & (1u << 9)) != 0;
    order.faceUpKeepsNup = base != nullptr && (At<DWORD>(base, 198) & (1u << 10)) != 0;
    order.booklet = booklet_;
    order.bookletBinding = (m.bookletFlags >> 2) & 3;
    order.stitchedSheets = base != nullptr ? At<WORD>(base, offsetof(MD_BASE, MaxSheetBooklet)) : 0;
    order.stitching = (m.staple & 0x200) != 0 && (m.staple & 0xFF) == 1;
    order.outputBinReverses = pd_.GetOutputBinFlag();
    faceUp_ = order.faceUp;
    const std::vector<int> entries = SheetOrder(order);
    if (const auto* p = reinterpret_cast<const POSTER_SETTINGS*>(pd_.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
        p != nullptr && p->header.dwSize >= sizeof(POSTER_SETTINGS) && (m.flags & MAIN_FLAG_POSTER)) {
      poster_ = *p;
      columns_ = static_cast<int>(poster_.dwTileLayout & 0xFFFF);
      rows_ = static_cast<int>(poster_.dwTileLayout >> 16);
      posterOn_ = columns_ >= 2 && rows_ >= 2 && columns_ <= 5 && rows_ <= 5;
    }
    out_ = &out;
    return posterOn_ ? PlanPoster(entries, error) : PlanPages(entries, error);
  }

 private:
  struct Cell {
    PlacedPage place;
    RECT cell{};    // the cell's frame
    RECT layout{};  // the area of the page's image, for the watermark
    float scale = 1.0f;
  };

  static bool Refuse(const char* what, std::string& error) {
    error = std::string("the printer's settings ask for ") + what + ", which the reference sheets do not lay out";
    return false;
  }

  static float ZoomOf(const MAIN_PRIVATE_DATA& m) {
    const float zoom = m.scaleFactor;
    if (std::isfinite(zoom) && zoom > 0) return zoom;
    return m.layoutScaling >= 20 && m.layoutScaling <= 500 ? m.layoutScaling / 100.0f : 1.0f;
  }

  DEVMODEW& Dm() { return *pd_.GetDevModeW(); }
  MAIN_PRIVATE_DATA& Main() { return *pd_.GetMainPrivateData(); }

  // The driver asks whether a booklet whose pages change paper size is to be printed without
  // it, and a job nobody answers for takes OK: the pages one a side, each on its own paper,
  // without the booklet's pages per sheet and duplex. Page 0 is loaded again afterwards.
  bool DropBookletOfSeveralSizes(std::string& error) {
    SHORT first = Dm().dmPaperSize;
    for (int i = 1; i < static_cast<int>(doc_.pages.size()) && !bookletDropped_; ++i) {
      if (!Load(i, error)) return false;
      bookletDropped_ = Dm().dmPaperSize != first;
      first = Dm().dmPaperSize;
    }
    return Load(0, error);
  }

  // The page's DEVMODE, as the job's device is reset for it, into the printer data.
  bool Load(int page, std::string& error) {
    current_ = page;
    std::vector<BYTE> dm = base_;
    SetPageDevMode(printer_, dm, doc_.pages[static_cast<std::size_t>(page)]);
    if (!pd_.SetPrivateData(reinterpret_cast<const DEVMODEW*>(dm.data())) || pd_.GetDevModeW() == nullptr ||
        pd_.GetMainPrivateData() == nullptr) {
      error = "page " + std::to_string(page + 1) + ": the printer data takes no DEVMODE for it";
      return false;
    }
    if (noCovers_) {
      MAIN_PRIVATE_DATA& m = Main();
      m.coverFlags &= ~1u;
      m.pageInsertFlags &= ~1u;
      m.transparencyFlags &= ~1u;
    }
    if (bookletDropped_ || (noBooklet_ && (Main().bookletFlags & 1))) {
      MAIN_PRIVATE_DATA& m = Main();
      m.bookletFlags &= static_cast<WORD>(~1u);
      m.pagesPerSheet = 1;
      m.layoutFlags &= ~kTurnedCells;
      m.duplexFlags &= static_cast<WORD>(~1u);
    }
    pd_.GetSourceMediaSize();  // brings the paper index in line with the page's paper
    return true;
  }

  const MD_MEDIA_SIZE* Source() {
    const BYTE* r = pd_.GetSourceMediaSize();
    return r != nullptr && At<DWORD>(r, offsetof(MODEL_RECORD_HEADER, dwSize)) >= sizeof(MD_MEDIA_SIZE)
               ? reinterpret_cast<const MD_MEDIA_SIZE*>(r)
               : nullptr;
  }

  void ComputePrintSizeZoom(bool nup) {
    MAIN_PRIVATE_DATA& m = Main();
    if (m.scaleInfo & kSameAsPaper) {
      m.printSizeIndex = m.paperIndex;
      return;  // no binding margin here
    }
    (void)nup;
    const BYTE* pr = pd_.GetDestMediaSize();
    const MD_MEDIA_SIZE* q = Source();
    if (pr == nullptr || q == nullptr) return;
    const auto* p = reinterpret_cast<const MD_MEDIA_SIZE*>(pr);
    const bool portrait = Dm().dmOrientation == DMORIENT_PORTRAIT;
    const WORD* pp = portrait ? p->PrintablePort : p->PrintableLand;
    const WORD* qq = portrait ? q->PrintablePort : q->PrintableLand;
    if (qq[0] == 0 || qq[1] == 0) return;
    const LONG ax = Trunc(static_cast<double>(pp[0]) / qq[0] * 100);
    const LONG ay = Trunc(static_cast<double>(pp[1]) / qq[1] * 100);
    m.scaleInfo = (m.scaleInfo & ~((0xFFFu << 7) | (0xFFFu << 19))) | ((static_cast<DWORD>(ax) & 0xFFF) << 7) |
                  ((static_cast<DWORD>(ay) & 0xFFF) << 19);
    m.scaleFactor = static_cast<float>(static_cast<double>(std::min(ax, ay)) * m.layoutScaling / 10000.0);
    m.offsetX = 0;
    m.offsetY = 0;
  }

  // A free size is other paper than another free size of other sides.
  bool OnSheetPaper() {
    const DEVMODEW& d = Dm();
    if (d.dmPaperSize != sheetPaper_) return false;
    return sheetPaper_ != DMPAPER_USER || (d.dmPaperWidth == sheetWidth_ && d.dmPaperLength == sheetLength_);
  }

  // A later page on other paper than its sheet's is scaled onto the sheet's paper: a size the
  // user stored is the print size of its own index past the model's sizes, a free size that of
  // the free size's own index past the stored ones, with its sides as the custom print size.
  void TakeSheetPaperAsPrintSize() {
    MAIN_PRIVATE_DATA& m = Main();
    if (!(m.scaleInfo & kSameAsPaper)) return;
    const LONG count = pd_.GetModelRecordCount(MDT_MEDIA_SIZE);
    const LONG stored = pd_.StoredSizeCount();
    const LONG k = sheetPaper_ - static_cast<LONG>(CUSTOM_PAPER_CODE_FIRST);
    if (sheetPaper_ == DMPAPER_USER && sheetWidth_ > 0 && sheetLength_ > 0) {
      m.printSizeIndex = static_cast<WORD>(count + stored + 1);
      m.customWidth = static_cast<DWORD>(sheetWidth_);
      m.customLength = static_cast<DWORD>(sheetLength_);
      m.customUnit = (m.customUnit & ~0xFu) | CUSTOM_PAGE_SIZE_UNIT_MM;
      m.scaleInfo &= ~kSameAsPaper;
      return;
    }
    if (k >= 0 && k < stored) {
      m.printSizeIndex = static_cast<WORD>(count + k);
      m.scaleInfo &= ~kSameAsPaper;
      return;
    }
    for (LONG i = 0; i < count; ++i) {
      const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(pd_.GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
      if (r != nullptr && r->ValueID == static_cast<WORD>(sheetPaper_)) {
        m.printSizeIndex = static_cast<WORD>(i);
        m.scaleInfo &= ~kSameAsPaper;
        return;
      }
    }
  }

  // (w, h) narrowed to the printable aspect of the page's paper.
  void Fit(double w, double h, bool turned, double& fw, double& fh) {
    fw = w, fh = h;
    const MD_MEDIA_SIZE* q = Source();
    if (q == nullptr || h == 0) return;
    const bool portrait = Dm().dmOrientation == DMORIENT_PORTRAIT;
    const WORD* size = portrait ? q->PrintablePort : q->PrintableLand;
    double d = size[1] != 0 ? static_cast<double>(size[0]) / size[1] : 0;
    const MAIN_PRIVATE_DATA& m = Main();
    if (m.paperIndex >= pd_.GetModelRecordCount(MDT_MEDIA_SIZE) && m.paperCustomWidth != 0 && m.paperCustomLength != 0) {
      d = portrait ? static_cast<double>(m.paperCustomWidth) / m.paperCustomLength
                   : static_cast<double>(m.paperCustomLength) / m.paperCustomWidth;
    }
    if (turned && d != 0) d = 1 / d;
    if (d == 0) return;
    const double ratio = w / h;
    if (ratio < d) fh = w / d;
    else if (ratio > d) fw = h * d;
  }

  // The paper and printable size of the page's paper record, for its own orientation.
  bool SourceSize(LONG& qw, LONG& qh, LONG& pcw, LONG& pch) {
    const MD_MEDIA_SIZE* q = Source();
    const BYTE* base = pd_.GetBaseFeatures();
    if (q == nullptr || base == nullptr) return false;
    const WORD refX = At<WORD>(base, offsetof(MD_BASE, RefResolution));
    const WORD refY = At<WORD>(base, offsetof(MD_BASE, RefResolution) + 2);
    qw = MulDiv(q->PageSize[0], dpi_, 254);
    qh = MulDiv(q->PageSize[1], yDpi_, 254);
    pcw = refX != 0 ? MulDiv(q->PrintablePort[0], dpi_, refX) : q->PrintablePort[0];
    pch = refY != 0 ? MulDiv(q->PrintablePort[1], yDpi_, refY) : q->PrintablePort[1];
    if (Dm().dmOrientation == DMORIENT_LANDSCAPE) {
      std::swap(qw, qh);
      std::swap(pcw, pch);
    }
    return true;
  }

  // The page's own paper on the sheet, where its transform puts it.
  RECT PageArea(const PlacedPage& p, LONG width, LONG height) const {
    const LONG w = Round(width * static_cast<double>(p.scale)), h = Round(height * static_cast<double>(p.scale));
    switch (p.turn) {
      case PlacedPage::Turn::None: return RECT{p.dx, p.dy, p.dx + w, p.dy + h};
      case PlacedPage::Turn::Portrait: return RECT{p.dx - h, p.dy, p.dx, p.dy + w};
      case PlacedPage::Turn::Landscape: return RECT{p.dx, p.dy - w, p.dx + h, p.dy};
    }
    return RECT{};
  }

  // The page's paper upright, as the host asks for it, in device pixels.
  void PortraitSizeOf(int page, LONG& w, LONG& h) const {
    const Page& p = doc_.pages[static_cast<std::size_t>(page)];
    w = MulDiv(std::min(p.width, p.height), dpi_, 254);
    h = MulDiv(std::max(p.width, p.height), yDpi_, 254);
  }
  void PageSizeOf(int page, LONG& w, LONG& h) const {
    PortraitSizeOf(page, w, h);
    if (doc_.pages[static_cast<std::size_t>(page)].orientation == Orientation::Landscape) std::swap(w, h);
  }

  static RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
  }

  // Where page `page` goes as cell `cell` of its sheet (the cell index of an N-up sheet), the
  // `counter`-th page the job plays; the sheet's size comes with the sheet's first cell.
  bool Place(int page, int cell, int pages, Cell& out, LONG& sheetW, LONG& sheetH, std::string& error) {
    if (!Load(page, error)) return false;
    MAIN_PRIVATE_DATA& m = Main();
    DEVMODEW& d = Dm();
    m.pagesPerSheet = static_cast<WORD>(pages);
    const bool nup = pages > 1;
    if (nup && cell == 0) {
      sheetPaper_ = d.dmPaperSize;
      const bool free = d.dmPaperSize == DMPAPER_USER;
      sheetWidth_ = free ? d.dmPaperWidth : SHORT{0};
      sheetLength_ = free ? d.dmPaperLength : SHORT{0};
      if (firstPage_) sheetOrientation_ = d.dmOrientation;
    }
    firstPage_ = false;
    if (nup && sameSize_) {
      m.scaleInfo |= kSameAsPaper;
      m.scaleFactor = zoom_;
    }
    if (nup && cell > 0 && !OnSheetPaper()) TakeSheetPaperAsPrintSize();
    ComputePrintSizeZoom(nup);
    bool turned = false, restore = false;
    SHORT pageOrientation = 0;
    if (nup) {
      pageOrientation = d.dmOrientation;
      if (sheetOrientation_ != pageOrientation) {
        turned = true;
        if (m.layoutFlags & kTurnedCells) {
          restore = true;
          m.layoutFlags &= ~kTurnedCells;
        } else {
          d.dmOrientation = sheetOrientation_;
        }
      }
    }
    // The print size's paper in the page's orientation, exchanged again when the cells are
    // turned (a user size as well: the printer data leaves a landscape one upright).
    LONG pw = 0, ph = 0, cw = 0, ch = 0;
    if (const BYTE* dest = pd_.GetDestMediaSize()) {
      const auto* q = reinterpret_cast<const MD_MEDIA_SIZE*>(dest);
      pw = MulDiv(q->PageSize[0], dpi_, 254);
      ph = MulDiv(q->PageSize[1], yDpi_, 254);
    } else {
      PortraitSizeOf(page, pw, ph);
    }
    if ((d.dmOrientation == DMORIENT_LANDSCAPE) != ((m.layoutFlags & kTurnedCells) != 0)) std::swap(pw, ph);
    pd_.GetPrintableAreaSize(&cw, &ch, 0);
    if (cell == 0) sheetW = pw, sheetH = ph;
    int c = 1, r = 1, j = 0, k = 0;
    GridOf(pages, (d.dmOrientation == DMORIENT_PORTRAIT) != turned, c, r);
    CellOf(c, r, m.layoutOrder, cell, j, k);
    PlacedPage& p = out.place;
    p.page = page;
    p.scale = ZoomOf(m);
    p.dx = Round(static_cast<double>(m.offsetX) / c * cw * 0.01);
    p.dy = Round(static_cast<double>(m.offsetY) / r * ch * 0.01);
    if (!nup) {
      SingleCell(out, pw, ph, cw, ch);
    } else {
      if (turned) {
        d.dmOrientation = pageOrientation;
        if (restore) m.layoutFlags |= kTurnedCells;
        p.turn = pageOrientation == DMORIENT_LANDSCAPE ? PlacedPage::Turn::Landscape : PlacedPage::Turn::Portrait;
      }
      if (booklet_) {
        if (!BookletCell(out, j, k, pw, ph, cw, ch, turned, pageOrientation)) {
          error = "page " + std::to_string(page + 1) + ": its paper has no size record";
          return false;
        }
      } else {
        GridCell(out, c, r, j, k, pw, ph, cw, ch, turned, pageOrientation);
      }
    }
    LONG w = 0, h = 0;
    PageSizeOf(page, w, h);
    p.clip = Intersect(PageArea(p, w, h), RECT{0, 0, sheetW, sheetH});
    return true;
  }

  void SingleCell(Cell& out, LONG pw, LONG ph, LONG cw, LONG ch) {
    PlacedPage& p = out.place;
    const MAIN_PRIVATE_DATA& m = Main();
    if (!(m.scaleInfo & kSameAsPaper)) {
      double fw = 0, fh = 0;
      Fit(cw, ch, false, fw, fh);
      p.dx = Trunc(p.dx + (cw - fw) / 2);
      p.dy = Trunc(p.dy + (ch - fh) / 2);
    }
    const double s = p.scale;
    out.cell = RECT{p.dx, p.dy, p.dx + Round(pw * s), p.dy + Round(ph * s)};
    double fw = cw, fh = ch;
    if (m.printSizeIndex != m.paperIndex) Fit(cw, ch, false, fw, fh);
    const double percent = m.layoutScaling;
    out.layout = RECT{p.dx, p.dy, p.dx + Trunc(fw * percent * 0.01), p.dy + Trunc(fh * percent * 0.01)};
    out.scale = ZoomOf(m);
  }

  void GridCell(Cell& out, int c, int r, int j, int k, LONG pw, LONG ph, LONG cw, LONG ch, bool turned,
                SHORT pageOrientation) {
    PlacedPage& p = out.place;
    const MAIN_PRIVATE_DATA& m = Main();
    const bool cellsTurned = (m.layoutFlags & kTurnedCells) != 0;
    LONG aw = pw, ah = ph;
    if (cellsTurned) std::swap(aw, ah);
    const double usableW = cw, usableH = ch;
    const float sx = static_cast<float>(usableW) / static_cast<float>(aw) / static_cast<float>(c);
    const float sy = static_cast<float>(usableH) / static_cast<float>(ah) / static_cast<float>(r);
    const float s = sy < sx ? sy : sx;
    LONG ox = 0, oy = 0;
    pd_.GetPrintableOffset(&ox, &oy, 0);
    const LONG R = Trunc((usableW - static_cast<double>(c) * aw * s) * (j + 0.5) / c + Round(static_cast<double>(s) * ox));
    const LONG S = Trunc((usableH - static_cast<double>(r) * ah * s) * (k + 0.5) / r + Round(static_cast<double>(s) * oy));
    const LONG M = Round(static_cast<double>(aw) * s);
    const LONG N = Round(static_cast<double>(s) * ah);
    if (!(m.scaleInfo & kSameAsPaper)) {
      LONG bw = cw, bh = ch;
      if (cellsTurned) std::swap(bw, bh);
      double fw = 0, fh = 0;
      Fit(bw, bh, turned, fw, fh);
      p.dx = Trunc((p.dx + (bw - fw) / 2) * s);
      p.dy = Trunc((p.dy + (bh - fh) / 2) * s);
    }
    p.dx = Trunc(static_cast<double>(M) * j + R + 0.5 + p.dx);
    p.dy = Trunc(static_cast<double>(N) * k + S + 0.5 + p.dy);
    const float z = p.scale;
    if (turned) {
      LONG qw = 0, qh = 0, pcw = 0, pch = 0;
      if (SourceSize(qw, qh, pcw, pch)) {
        if (pageOrientation == DMORIENT_PORTRAIT) p.dx += Round(static_cast<double>(pch) * s * z);
        else p.dy += Round(static_cast<double>(pcw) * s * z);
      }
    }
    p.scale = z * s;
    const LONG W = Trunc(usableW - kCellGap * c + 23), H = Trunc(usableH - kCellGap * r + 23);
    const LONG cellW = W / c, cellH = H / r;
    out.cell.left = j * (cellW + kCellGap);
    out.cell.top = k * (cellH + kCellGap);
    out.cell.right = out.cell.left + cellW;
    out.cell.bottom = out.cell.top + cellH;
    out.scale = p.scale;
    LONG lx = p.dx, ly = p.dy;
    if (turned) {
      if (pageOrientation == DMORIENT_PORTRAIT) lx -= M;
      else ly -= N;
    }
    out.layout = RECT{lx, ly, out.cell.left + out.cell.right - lx, out.cell.top + out.cell.bottom - ly};
  }

  bool BookletCell(Cell& out, int j, int k, LONG pw, LONG ph, LONG cw, LONG ch, bool turned, SHORT pageOrientation) {
    PlacedPage& p = out.place;
    LONG qw = 0, qh = 0, pcw = 0, pch = 0;
    if (!SourceSize(qw, qh, pcw, pch) || pcw == 0 || pch == 0) return false;
    const LONG hx = (pw - cw) / 2, hy = (ph - ch) / 2;
    LONG A = cw, B = ch;
    if (sheetOrientation_ == DMORIENT_PORTRAIT) A = cw / 2 - hx;
    else B = ch / 2 - hy;
    const float sx = static_cast<float>(A) / static_cast<float>(turned ? pch : pcw);
    const float sy = static_cast<float>(B) / static_cast<float>(turned ? pcw : pch);
    const float s = sy < sx ? sy : sx;
    p.scale = s;
    if (turned) {
      std::swap(qw, qh);
      std::swap(pcw, pch);
    }
    const LONG paperW = Round(static_cast<double>(qw) * s), paperH = Round(static_cast<double>(qh) * s);
    const LONG iw = Round(static_cast<double>(pcw) * s), ih = Round(static_cast<double>(pch) * s);
    p.dx = pw * j / 2;
    p.dy = ph * k / 2;
    if (turned) {
      if (pageOrientation == DMORIENT_PORTRAIT) p.dx += iw;
      else p.dy += ih;
    }
    if (sy < sx) p.dx += (A - iw) / 2;
    else p.dy += (B - ih) / 2;
    out.cell = RECT{p.dx, p.dy, p.dx + paperW, p.dy + paperH};
    out.scale = s;
    double fw = 0, fh = 0;
    Fit(static_cast<double>(out.cell.right) - out.cell.left, static_cast<double>(out.cell.bottom) - out.cell.top, turned,
        fw, fh);
    LONG left = p.dx, top = p.dy;
    if (turned) {
      if (pageOrientation == DMORIENT_PORTRAIT) left -= iw;
      else top -= ih;
    }
    const double percent = Main().layoutScaling;
    out.layout = RECT{left, top, left + Trunc(fw * percent * 0.01), top + Trunc(fh * percent * 0.01)};
    return true;
  }

  // The sheets of pages per sheet, booklets, scaling or single pages.
  bool PlanPages(const std::vector<int>& entries, std::string& error) {
    const int pages = pagesPerSheet_;
    SheetPlan* sheet = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const int cell = pages > 1 ? static_cast<int>(i % static_cast<std::size_t>(pages)) : 0;
      if (cell == 0) {
        out_->sheets.emplace_back();
        sheet = &out_->sheets.back();
      }
      const int counter = static_cast<int>(i) + 1;
      // A blank is played on the device of the page before it: its cell is placed, and may
      // start the sheet, but nothing is drawn in it.
      const bool blank = entries[i] == 0;
      Cell placed;
      LONG w = sheet->width, h = sheet->height;
      if (!Place(blank ? current_ : entries[i] - 1, cell, pages, placed, w, h, error)) return false;
      if (cell == 0) sheet->width = w, sheet->height = h;
      if (blank) continue;
      Watermark(*sheet, placed, counter, true);
      sheet->items.emplace_back(placed.place);
      if (pages > 1 && (Main().layoutFlags & kBorders)) Frame(*sheet, placed.cell);
      Watermark(*sheet, placed, counter, false);
    }
    return true;
  }

  void Frame(SheetPlan& sheet, const RECT& c) {
    sheet.items.emplace_back(SheetLine{{c.left, c.top}, {c.right, c.top}});
    sheet.items.emplace_back(SheetLine{{c.right, c.bottom}, {c.right, c.top}});
    sheet.items.emplace_back(SheetLine{{c.right, c.bottom}, {c.left, c.bottom}});
    sheet.items.emplace_back(SheetLine{{c.left, c.top}, {c.left, c.bottom}});
  }

  // ---- posters

  // The band the marks keep free around a tile: twice the larger side of the glyph box of "0".
  LONG LabelGlyph(GLYPHMETRICS* zero) {
    DcOwner dc;
    FontOwner font;
    const LOGFONTW lf = LabelFont(dpi_, Main().scalePercent * 0.01);
    font.h = CreateFontIndirectW(&lf);
    GLYPHMETRICS gm{};
    if (dc.h && font.h) {
      SelectObject(dc.h, font.h);
      if (GlyphBox(dc.h, u'0', gm)) labelGlyph_ = std::max<LONG>(gm.gmBlackBoxX, gm.gmBlackBoxY);
    }
    if (zero != nullptr) *zero = gm;
    return labelGlyph_;
  }

  LONG Overlap(bool proof) const {
    if (!poster_.bOverlapEdges) return 0;
    const LONG o = static_cast<LONG>(static_cast<DWORD>(poster_.dwOverlapWidth) * static_cast<DWORD>(yDpi_) / 1000);
    return proof ? o / columns_ : o;
  }

  // The tile's printable area, its enlargement and its origin, for a tile sheet or a cell of
  // the proof sheet (whose page rectangle is the cell).
  RECT PlacePosterTile(Cell& cell, int tile, bool proof, LONG pw, LONG ph) {
    PlacedPage& p = cell.place;
    RECT page = proof ? cell.cell : RECT{0, 0, pw, ph};
    LONG band = 2 * LabelGlyph(nullptr);
    if (proof) band /= columns_;
    const RECT area{page.left + band, page.top + band, page.right - band, page.bottom - band};
    if (!proof) cell.cell = page;
    const LONG tw = area.right - area.left, th = area.bottom - area.top;
    const LONG o = Overlap(proof);
    double W = static_cast<double>(tw) * columns_, H = static_cast<double>(th) * rows_;
    W -= static_cast<double>(columns_ - 1) * o;
    H -= static_cast<double>(rows_ - 1) * o;
    const LONG pageW = page.right - page.left, pageH = page.bottom - page.top;
    double DW = static_cast<double>(pageW) * columns_, DH = static_cast<double>(pageH) * rows_;
    if (proof) DW += (columns_ - 1) * 25.0, DH += (rows_ - 1) * 25.0;
    const float sx = static_cast<float>(W / DW), sy = static_cast<float>(H / DH);
    const float s = sy <= sx ? sy : sx;
    const LONG centreX = Trunc((W - DW * s) / 2), centreY = Trunc((H - DH * s) / 2);
    p.scale = proof ? s : static_cast<float>(columns_ * s);
    const int c = tile % columns_, r = tile / columns_;
    p.dx = area.left - c * (tw - o) + centreX;
    p.dy = area.top - r * (th - o) + centreY;
    p.turn = PlacedPage::Turn::None;
    return area;
  }

  void CropMarks(SheetPlan& sheet, const RECT& a) { Frame(sheet, a); }

  // What a tile shows of its page: the tile's area on the sheet, and of it only the page's own
  // enlarged paper (where the page fits the poster one way, the other way leaves a margin).
  RECT PosterClip(int page, const PlacedPage& p, const RECT& area, LONG sheetW, LONG sheetH) const {
    LONG w = 0, h = 0;
    PageSizeOf(page, w, h);
    return Intersect(Intersect(area, RECT{0, 0, sheetW, sheetH}), PageArea(p, w, h));
  }

  // The seam numbers beside the edges of tile (c, r) that have a neighbour.
  void AssemblyMarks(SheetPlan& sheet, const RECT& A, int c, int r) {
    GLYPHMETRICS zero{};
    LabelGlyph(&zero);
    const LONG w0 = static_cast<LONG>(zero.gmBlackBoxX), h0 = static_cast<LONG>(zero.gmBlackBoxY);
    const LOGFONTW lf = LabelFont(dpi_, Main().scalePercent * 0.01);
    LONG cw = 0, ch = 0;
    pd_.GetPrintableAreaSize(&cw, &ch, 0);
    DcOwner dc;
    FontOwner font;
    font.h = CreateFontIndirectW(&lf);
    if (!dc.h || !font.h) return;
    SelectObject(dc.h, font.h);
    const int C = columns_;
    struct Edge {
      bool has;
      int n;
      bool vertical;
    };
    const Edge edges[4] = {{r > 0, (2 * C - 1) * r - C + c + 1, false},
                           {c < C - 1, (2 * C - 1) * r + c + 1, true},
                           {r < rows_ - 1, (2 * C - 1) * r + C + c, false},
                           {c > 0, (2 * C - 1) * r + c, true}};
    for (int e = 0; e < 4; ++e) {
      if (!edges[e].has) continue;
      const int n = edges[e].n;
      LONG x = 0, y = 0;
      switch (e) {
        case 0:
          x = A.left + (A.right - A.left) / 2, y = A.top - h0;
          if (n >= 10) x -= h0 / 2;
          y = Trunc(y + 0.5 * h0);
          break;
        case 1:
          x = A.right, y = A.top + (A.bottom - A.top) / 2;
          if (n >= 10) y -= h0 / 2;
          x = Trunc(x + 0.5 * h0);
          break;
        case 2:
          x = A.left + (A.right - A.left) / 2, y = A.bottom;
          if (n >= 10) x -= h0 / 2;
          y = Trunc(y + 1.5 * h0);
          break;
        default:
          x = A.left - w0, y = A.top + (A.bottom - A.top) / 2;
          if (n >= 10) y -= h0 / 2;
          x = Trunc(x - 0.5 * h0);
          break;
      }
      SheetText t;
      t.face = u"Arial";
      t.height = -lf.lfHeight;
      t.colour = RGB(255, 0, 0);
      t.clip = RECT{0, 0, cw, ch};
      POINT at{x, y};
      for (char ch8 : std::to_string(n)) {
        const char16_t glyph = static_cast<char16_t>(ch8);
        t.chars.push_back(glyph);
        t.places.push_back(at);
        GLYPHMETRICS gm{};
        const LONG step = GlyphBox(dc.h, glyph, gm) ? static_cast<LONG>(gm.gmBlackBoxY) : 0;
        if (edges[e].vertical) at.y += Trunc(1.3 * step);
        else at.x += step;
      }
      sheet.items.emplace_back(std::move(t));
    }
  }

  bool PlanPoster(const std::vector<int>& entries, std::string& error) {
    const bool proofSheet = poster_.wPrintFormat == 1 || poster_.wPrintFormat == 2;
    const bool tiles = poster_.wPrintFormat == 0 || poster_.wPrintFormat == 2;
    std::vector<int> selected;
    for (int n = 1; n <= columns_ * rows_; ++n) {
      if (poster_.wTileRangeMode == 0 || TileSelected(n)) selected.push_back(n - 1);
    }
    int counter = 0;
    for (int entry : entries) {
      if (entry == 0) continue;  // a blank plays no poster sheet
      const int page = entry - 1;
      auto proof = [&]() -> bool {
        const int cells = columns_ * rows_;
        out_->sheets.emplace_back();
        SheetPlan& sheet = out_->sheets.back();
        for (int t = 0; t < cells; ++t) {
          Cell cell;
          LONG w = 0, h = 0;
          if (!Place(page, t, cells, cell, w, h, error)) return false;
          if (t == 0) sheet.width = w, sheet.height = h;
          const RECT area = PlacePosterTile(cell, t, true, w, h);
          cell.place.clip = PosterClip(page, cell.place, area, sheet.width, sheet.height);
          ++counter;
          Watermark(sheet, cell, counter, true);
          sheet.items.emplace_back(cell.place);
          Frame(sheet, cell.cell);
          CropMarks(sheet, cell.cell);
          CropMarks(sheet, area);
          Watermark(sheet, cell, counter, false);
        }
        return true;
      };
      auto tile = [&](int t) -> bool {
        out_->sheets.emplace_back();
        SheetPlan& sheet = out_->sheets.back();
        Cell cell;
        LONG w = 0, h = 0;
        if (!Place(page, 0, 1, cell, w, h, error)) return false;
        sheet.width = w, sheet.height = h;
        const RECT area = PlacePosterTile(cell, t, false, w, h);
        cell.place.clip = PosterClip(page, cell.place, area, w, h);
        ++counter;
        Watermark(sheet, cell, counter, true);
        sheet.items.emplace_back(cell.place);
        if (poster_.bCropMarks) CropMarks(sheet, area);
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

  bool TileSelected(int n) const {
    if (poster_.wTileRangeMode != 1) return poster_.wTileRangeMode == 0;
    if (n == 0) return false;
    const char* text = poster_.szTileRange;
    const std::size_t size = strnlen(text, sizeof poster_.szTileRange);
    if (size == 0) return true;
    long first = 0, last = 0;
    bool range = false;
    auto inRange = [&](long a, long b) { return b > a ? (n >= a && n <= b) : (b == 0 && n >= a); };
    for (std::size_t i = 0; i < size; ++i) {
      const char ch = text[i];
      if (ch >= '0' && ch <= '9') {
        long& v = range ? last : first;
        v = std::min(v, 100000000L) * 10 + (ch - '0');
      } else if (ch == ',') {
        if (range ? inRange(first, last) : n == first) return true;
        first = last = 0, range = false;
      } else if (ch == '-') {
        if (range) {
          if (inRange(first, last)) return true;
          first = last, last = 0;
        } else {
          range = true;
        }
      }
    }
    if (first == 0 && last == 0) return false;
    return range ? inRange(first, last) : n == first;
  }

  // ---- the watermark

  void Watermark(SheetPlan& sheet, const Cell& cell, int counter, bool pageStart) {
    const auto* h = pd_.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0);
    if (h == nullptr || h->dwSize < sizeof(WMARK_SELECTION)) return;
    WMARK_SELECTION sel;
    std::memcpy(&sel, h, sizeof sel);
    if (sel.dwEnabled == 0) return;
    switch (sel.dwPageMode) {
      case WMARK_PAGES_FIRST:
        if (counter != 1) return;
        break;
      case WMARK_PAGES_ALL_BUT_FIRST:
        if (counter == 1) return;
        break;
      case WMARK_PAGES_LISTED:
        if (!PageListed(counter, sel.szPageList, sizeof sel.szPageList)) return;
        break;
      default: break;
    }
    CWMarkLinkFromToReg list(&pd_, reinterpret_cast<BYTE*>(pd_.GetMainPrivateData()),
                             reinterpret_cast<BYTE*>(pd_.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0)));
    list.ForbidSave(true);
    list.LoadList();
    WATERMARK_RECORD record;
    if (sel.dwSelectedIndex < 4) {
      WMARK_NODE* node = list.GetAt(sel.dwSelectedIndex);
      if (node == nullptr) return;
      record = node->record;
      WCHAR text[400] = {};
      pd_.GetString(static_cast<WORD>(record.dwTextId), text, 400, nullptr, false, 0);
      text[399] = 0;
      std::size_t i = 0;
      for (; text[i] != 0 && i + 1 < 40; ++i) record.szText[i] = text[i];
      std::fill(record.szText + i, record.szText + 40, WCHAR{0});
    } else {
      WCHAR name[41] = {};
      std::memcpy(name, sel.szName, sizeof sel.szName);
      const WATERMARK_RECORD* r = list.FindByName(name);
      if (r == nullptr) return;
      record = *r;
    }
    const bool behind = record.wLayer == 2;
    if (behind != pageStart) return;
    DrawCopies(sheet, record, cell);
  }

  void DrawCopies(SheetPlan& sheet, const WATERMARK_RECORD& rec, const Cell& cell) {
    const float scale = cell.scale;
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(Trunc(static_cast<double>(rec.dwSize) * scale), dpi_, 72);
    lf.lfWeight = (rec.dwStyle & 4) ? 700 : 400;
    lf.lfItalic = (rec.dwStyle & 2) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::size_t n = 0;
    for (; n < sizeof rec.szFaceName && rec.szFaceName[n] != 0 && n + 1 < std::size(lf.lfFaceName); ++n)
      lf.lfFaceName[n] = static_cast<WCHAR>(static_cast<unsigned char>(rec.szFaceName[n]));
    std::u16string text;
    for (std::size_t i = 0; i < 40 && rec.szText[i] != 0; ++i) text.push_back(rec.szText[i]);
    if (lf.lfHeight == 0 || text.empty()) return;
    DcOwner dc;
    FontOwner font;
    font.h = CreateFontIndirectW(&lf);
    if (!dc.h || !font.h) return;
    SelectObject(dc.h, font.h);
    TEXTMETRICW tm{};
    SIZE extent{};
    GetTextMetricsW(dc.h, &tm);
    GetTextExtentPoint32W(dc.h, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &extent);
    const double w = extent.cx, h = static_cast<double>(extent.cy) - 2.0 * tm.tmInternalLeading;
    LONG angle = static_cast<LONG>(rec.dwAngle);
    const DEVMODEW& d = Dm();
    const bool portrait = d.dmOrientation == DMORIENT_PORTRAIT;
    if (rec.bDiagonal) {
      if (const MD_MEDIA_SIZE* q = Source(); q != nullptr && q->PageSize[0] != 0 && q->PageSize[1] != 0) {
        const double ratio = portrait ? static_cast<double>(q->PageSize[1]) / q->PageSize[0]
                                      : static_cast<double>(q->PageSize[0]) / q->PageSize[1];
        angle = Nearest(std::atan(ratio) * 360 / 2 / kPi);
      }
    }
    const RECT& page = cell.layout;
    const bool rotated = cell.place.turn != PlacedPage::Turn::None;
    double W = page.right - page.left, H = page.bottom - page.top;
    POINT base{page.left, page.top};
    if (rotated) {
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
    const double a = angle * kPi / 180;
    const LONG ox = Trunc(std::sin(a) * h / 2 - std::cos(a) * w / 2);
    const LONG oy = Trunc(std::cos(a) * h / 2 + std::sin(a) * w / 2);
    LONG px = Nearest((rec.nPosX + 50) * W / 100) + ox;
    LONG py = Nearest((rec.nPosY + 50) * H / 100) + oy;
    if (rotated) {
      std::swap(px, py);
      if (portrait) px = -px;
      else py = -py;
    }
    LONG spacing = Trunc(rec.dwSpacing * static_cast<double>(yDpi_) / 25.4);
    if (scale != 0) spacing = Trunc(spacing * static_cast<double>(scale));
    // The advances of the characters along the text's direction.
    std::vector<LONG> advances;
    for (char16_t ch16 : text) {
      SIZE one{};
      GetTextExtentPoint32W(dc.h, reinterpret_cast<LPCWSTR>(&ch16), 1, &one);
      advances.push_back(one.cx);
    }
    auto copy = [&](POINT at) {
      SheetText t;
      t.face.assign(lf.lfFaceName, lf.lfFaceName + n);
      t.height = -lf.lfHeight;
      t.weight = lf.lfWeight;
      t.italic = lf.lfItalic != 0;
      t.escapement = angle * 10;
      t.colour = rec.crColor & 0xFFFFFF;
      t.clip = page;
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
    const LONG k = count / 2, rest = count % 2;
    const POINT start{base.x + px, base.y + py};
    if (rest != 0) copy(start);
    const bool alongY = (angle >= 0 && angle < 45) || (angle >= 135 && angle < 225) || (angle >= 315 && angle <= 360);
    for (int sign : {-1, 1}) {
      POINT at = start;
      for (LONG i = 1; i <= k; ++i) {
        const double step = (i == 1 && rest == 0) ? spacing / 2 : spacing;
        LONG& v = alongY ? at.y : at.x;
        v = Trunc(v + sign * step);
        copy(at);
      }
    }
  }

  CPrinterData& pd_;
  std::u16string printer_;
  std::vector<BYTE> base_;
  const Document& doc_;
  SheetLayout* out_ = nullptr;
  int dpi_ = 600;
  int yDpi_ = 600;
  int pagesPerSheet_ = 1;
  bool booklet_ = false;
  bool sameSize_ = false;
  bool faceUp_ = false;
  float zoom_ = 1.0f;
  bool firstPage_ = true;
  SHORT sheetOrientation_ = DMORIENT_PORTRAIT;
  SHORT sheetPaper_ = 0;
  SHORT sheetWidth_ = 0, sheetLength_ = 0;  // a free size's sides, of the sheet's first page
  POSTER_SETTINGS poster_{};
  bool posterOn_ = false;
  int columns_ = 1;
  int rows_ = 1;
  LONG labelGlyph_ = 0;
  int current_ = 0;  // the page whose DEVMODE is loaded
  bool bookletDropped_ = false;
  bool noBooklet_ = false;  // the output language makes no booklet
  bool noCovers_ = false;   // nor covers, inserted sheets or interleaving
};

}  // namespace

bool PlanSheets(const Document& doc, const std::u16string& printer, const std::vector<BYTE>& devmode, SheetLayout& out,
                std::string& error, int pdlCode) {
  out = SheetLayout{};
  struct Handle {
    HANDLE h = nullptr;
    ~Handle() {
      if (h) ClosePrinter(h);
    }
  } handle;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &handle.h, nullptr)) {
    error = "cannot open the printer \"" + qv::Utf8FromU16(printer) + "\"";
    return false;
  }
  CPrinterData pd;
  if (!pd.Setup(handle.h, nullptr, PLATFORM_NT5, false, false, 0, false)) {
    error = "the printer data of \"" + qv::Utf8FromU16(printer) + "\" cannot be read";
    return false;
  }
  // The job's language, as the job's printer data sees it; the stored block is not written.
  if (PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup(); setup != nullptr && pdlCode >= 0) {
    setup->pdlCode = static_cast<BYTE>(pdlCode);
  }
  Planner planner(pd, printer, devmode, doc);
  return planner.Plan(out, error);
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
