// Placing each page on its sheet: alone (1-up), in one cell of an N-up grid, or as one half of
// a booklet spread. The results are the job's page transform, which the journal players apply
// to every drawing record, the cell rectangle, the layout position and scale handed to the
// watermark events, and the sheet bits of the job option word.
//
// Scale factors are single-precision floats, as the stored settings and the page transform
// keep them; the expressions that use them are evaluated in double (the precision the
// original code evaluated them in), which is why a leftover can come out a hair below zero
// and a position one pixel below the exact value.
#include <algorithm>
#include <memory>

#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPoster.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiSecurePrintSet.h"
#include "MainFeatureSet.h"
#include "Geometry.h"
#include "ModelAccess.h"
#include "PrintWindow.h"
#include "devmode/CustomPageSizes.h"
#include "draw_records.h"
#include "main_private_data.h"
#include "platform/basics.h"

using namespace qv::fsmain;

namespace {

// Bit 31 of scaleInfo, just above the two 12-bit percentages that ComputePrintSizeZoom keeps in
// bits 7 to 30; while it is set, the print size is the paper itself.
constexpr DWORD kScaleSameAsPaper = 0x80000000u;
constexpr DWORD kLayoutBorders = 0x1;
constexpr DWORD kLayoutTurnedCells = 0x8;
constexpr DWORD kCoverReverseBookletBit = 1u << 6;
// Read and cleared in FinishCell, where it closes the sheet before all its cells are filled.
constexpr DWORD kJobOptionBit3 = 0x8;
// Pixels between neighbouring cell rectangles in the N-up grid.
constexpr LONG kCellGap = 25;
constexpr UINT kMixCopyPen = 13;  // R2_COPYPEN

// Columns and rows of the N-up grid (portrait sheet orientation or not).
void GridOf(int pagesPerSheet, bool portrait, int* columns, int* rows) {
  // With the flag true the longer side of an uneven grid runs across: 6 pages give 3 columns and 2
  // rows, otherwise 2 and 3. A count not listed here becomes a single cell.
  switch (pagesPerSheet) {
    case 2: *columns = portrait ? 2 : 1; *rows = portrait ? 1 : 2; break;
    case 4: *columns = 2; *rows = 2; break;
    case 6: *columns = portrait ? 3 : 2; *rows = portrait ? 2 : 3; break;
    case 9: *columns = 3; *rows = 3; break;
    case 12: *columns = portrait ? 4 : 3; *rows = portrait ? 3 : 4; break;
    case 16: *columns = 4; *rows = 4; break;
    case 25: *columns = 5; *rows = 5; break;
    default: *columns = 1; *rows = 1; break;
  }
}

}  // namespace

// Maps the zero-based cell number i to a column and row. On a 3 x 2 grid, i = 4 is column 1, row 1
// in order 0, which fills row by row, but column 2, row 0 in order 4, which fills column by
// column. The other orders mirror the column, the row or both. A negative i counts as 0, and an
// unknown order stays in the first cell.
NUP_CELL_PLACE CMainFeatureSet::GetCellPlace(int pagesPerSheet, bool portrait, int order, int i) {
  NUP_CELL_PLACE p{1, 1, 0, 0};
  GridOf(pagesPerSheet, portrait, &p.columns, &p.rows);
  const int c = p.columns, r = p.rows;
  if (i < 0) i = 0;
  switch (order) {
    case 0: case 8: case 12: p.column = i % c; p.row = (i / c) % r; break;
    case 1: case 10: p.column = c - 1 - (i % c); p.row = (i / c) % r; break;
    case 2: p.column = i % c; p.row = i % r; break;
    case 3: p.column = i % c; p.row = r - 1 - (i % r); break;
    case 4: p.column = (i / r) % c; p.row = i % r; break;
    case 5: p.column = c - 1 - ((i / r) % c); p.row = i % r; break;
    case 6: p.column = (i / r) % c; p.row = r - 1 - (i % r); break;
    case 7: p.column = c - 1 - ((i / r) % c); p.row = r - 1 - (i % r); break;
    case 9: p.column = i % c; p.row = r - 1 - ((i / c) % r); break;
    case 11: p.column = c - 1 - (i % c); p.row = r - 1 - ((i / c) % r); break;
    default: break;
  }
  return p;
}

int CMainFeatureSet::PlacePage(int /*value*/, UINT flags) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return 0;
  devMode_ = pd->GetDevModeW();
  main_ = pd->GetMainPrivateData();
  if (main_ == nullptr) return 0;
  // ComputePrintSizeZoom swaps the two margins by this flag, so the last page's value must not
  // linger.
  sidesTurned_ = false;
  const BYTE* base = pd->GetBaseFeatures();
  if ((main_->coverFlags & 1) && (BaseDword(base, 210) & (1u << 7)) && (main_->bookletFlags & 1)) {
    main_->coverOptions = (main_->coverOptions & ~kCoverReverseBookletBit) |
                          (pd->GetPageOrderFlag() ? kCoverReverseBookletBit : 0u);
  }
  main_->nupMargin = 0;
  CountSide(flags);
  if (devMode_ == nullptr) return 0;
  NoteFinishingEdgePaper();

  const bool nup = IsNup();
  DWORD* options = JobOptions();
  bool geometryChanged = false;
  if (IsNupFirstCell()) {
    // Compares with the sheet before, so it has to run ahead of the assignments below. A zero in
    // either stored field means no earlier sheet is known and reports no change.
    geometryChanged = sheetStartOrientation_ != 0 && sheetStartPaper_ != 0 &&
                      (sheetStartOrientation_ != devMode_->dmOrientation || !OnSheetPaper());
    sheetStartOrientation_ = devMode_->dmOrientation;
    sheetStartPaper_ = devMode_->dmPaperSize;
    // All free sizes share one paper code, so their sides are kept too; for any other code they
    // are zero and OnSheetPaper does not look at them.
    const bool free = devMode_->dmPaperSize == DMPAPER_USER;
    sheetStartWidth_ = free ? devMode_->dmPaperWidth : SHORT{0};
    sheetStartLength_ = free ? devMode_->dmPaperLength : SHORT{0};
    // Unlike sheetStartOrientation_, which is renewed at each first cell, this one changes only on
    // the first page or after a flushed sheet. Pages of another orientation are then turned to
    // match it.
    if (pageCount_ == 1 || sheetFlushed_) sheetOrientation_ = devMode_->dmOrientation;
  }
  // The orientation goes into the option word from bit 4 up: portrait (1) gives 0x10, landscape
  // (2) gives 0x20.
  if (nup) {
    *options = (*options & ~JOB_OPTION_ORIENTATION_MASK) |
               ((static_cast<DWORD>(sheetOrientation_) << 4) & JOB_OPTION_ORIENTATION_MASK);
  }
  // TakeSheetPaperAsPrintSize clears this flag for a page on other paper, and ComputePrintSizeZoom
  // may rewrite the scale, so both are set again for every N-up page before those two run.
  if (nup && sameSizeAsPaper_) {
    main_->scaleInfo |= kScaleSameAsPaper;
    main_->scaleFactor = zoom_;
  }
  if (nup && cellIndex_ > 0 && !OnSheetPaper()) TakeSheetPaperAsPrintSize();

  PAGE_TRANSFORM* tr = job_->GetPageTransform();
  if (tr == nullptr) return 0;
  // Must run while devMode_ still holds the page's own orientation, by which it chooses the
  // portrait or landscape printable sizes; the block below may replace it with the sheet's.
  ComputePrintSizeZoom();

  bool turned = false, restoreTurnedCells = false;
  SHORT pageOrientation = 0;
  if (nup) {
    pageOrientation = devMode_->dmOrientation;
    if (sheetOrientation_ != pageOrientation) {
      tr->fl |= PAGE_TRANSFORM_TURN;
      turned = true;
      // Only one of the two settings is changed for the size queries and the grid choice: the
      // turned-cells flag is taken out, or the sheet's orientation is put in.
      // RestorePageOrientation puts it back once the cell is being computed.
      if (main_->layoutFlags & kLayoutTurnedCells) {
        restoreTurnedCells = true;
        main_->layoutFlags &= ~kLayoutTurnedCells;
      } else {
        devMode_->dmOrientation = sheetOrientation_;
      }
    }
  }
  LONG pw = 0, ph = 0, cw = 0, ch = 0;
  pd->GetPaperSize(&pw, &ph, 0);
  pd->GetPrintableAreaSize(&cw, &ch, 0);

  // The bitmap is shared by all pages of a sheet, so its size may change only at the first cell,
  // before anything of this sheet is drawn.
  if (pageBitmap_ != nullptr && IsNupFirstCell() && geometryChanged) {
    if (BITMAPINFO* info = pageBitmap_->GetBitmapInfo()) {
      const BITMAPINFOHEADER h = info->bmiHeader;
      if (h.biWidth != cw || h.biHeight != ch) pageBitmap_->SetFormat(cw, ch, h.biBitCount, h.biPlanes);
    }
    job_->DevModeChanged();
    // The job re-read its settings (and ours); take what it left.
    devMode_ = pd->GetDevModeW();
    main_ = pd->GetMainPrivateData();
    tr = job_->GetPageTransform();
    if (devMode_ == nullptr || main_ == nullptr || tr == nullptr) return 0;
  }

  // Keeps the offset of the page before, which the lines below overwrite.
  tr->previousDx = tr->dx;
  tr->previousDy = tr->dy;
  // True when exactly one of "portrait" and "turned" holds. A landscape page on a portrait sheet
  // without turned cells has portrait in devMode_ by now and the turn bit set, so the result is
  // false and 2-up becomes one column of two rows.
  const bool portraitGrid = (devMode_->dmOrientation == DMORIENT_PORTRAIT) != ((tr->fl & PAGE_TRANSFORM_TURN) != 0);
  const NUP_CELL_PLACE place = GetCellPlace(PagesPerSheet(), portraitGrid, main_->layoutOrder, cellIndex_);
  tr->eScale = Zoom();
  // The stored offset is a percentage of one cell, not of the sheet: 10 with 2 columns on 4000
  // pixels gives 10 / 2 * 4000 * 0.01 = 200, a tenth of a 2000 pixel cell.
  tr->dx = Round(static_cast<double>(main_->offsetX) / place.columns * cw * 0.01);
  tr->dy = Round(static_cast<double>(main_->offsetY) / place.rows * ch * 0.01);

  if (!nup) {
    ApplyOneUpMargin(pw, ph);
    ComputeSingleCell(pw, ph, cw, ch);
  } else {
    // The flag may have been taken out above, so restoreTurnedCells stands for it here.
    const bool cellsTurned = (main_->layoutFlags & kLayoutTurnedCells) != 0 || restoreTurnedCells;
    DecideNupMarginAxes(pageOrientation, cellsTurned);
    if (main_->bookletFlags & 1) {
      ComputeBookletCell(place, pw, ph, cw, ch, turned, restoreTurnedCells, pageOrientation);
    } else {
      ComputeGridCell(place, pw, ph, cw, ch, turned, restoreTurnedCells, pageOrientation);
    }
  }
  // The page was drawn on its printable area (device pixel (0, 0) is that area's corner): what
  // a call reaches past it stays off the sheet, as it would off the page printed alone, where
  // the printer's own edge cuts it.
  LONG qw = 0, qh = 0, qcw = 0, qch = 0;
  // Needs the page's own orientation in devMode_, which the cell computation has restored by now.
  // PageOnSheet reads these values to cut each drawing call; without a known printable size
  // nothing is cut.
  cutAtPage_ = GetSourcePageSize(&qw, &qh, &qcw, &qch) && qcw > 0 && qch > 0;
  pageSurface_[0] = qcw;
  pageSurface_[1] = qch;
  pageSurfaceOrientation_ = devMode_->dmOrientation;
  sheetSurface_[0] = cw;
  sheetSurface_[1] = ch;
  return 0;
}

// Sets the scale as the smaller of two whole percentages, print size over paper size. A printable
// target of 2400 x 3300 on a source of 4800 x 6800 gives 50 and 48 (48.5 truncated); with
// layoutScaling 100 the factor is 48 * 100 / 10000 = 0.48.
void CMainFeatureSet::ComputePrintSizeZoom() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || main_ == nullptr || devMode_ == nullptr) return;
  if (main_->scaleInfo & kScaleSameAsPaper) {
    main_->printSizeIndex = main_->paperIndex;
    // With equal sizes the scale is left alone, except for a 1-up page with a gutter, which may
    // still have to shrink to make room for it.
    if ((main_->leftGutter == 0 && main_->topGutter == 0) || IsNup()) return;
  }
  const MD_MEDIA_SIZE* p = AsMediaSize(pd->GetDestMediaSize());
  const MD_MEDIA_SIZE* q = AsMediaSize(pd->GetSourceMediaSize());
  if (p == nullptr || q == nullptr) return;
  LONG mx = 0, my = 0;
  if (!IsNup() && IsReduceToFit()) {
    mx = Trunc(static_cast<double>(DotsPerInch()) * main_->leftGutter);
    my = Trunc(static_cast<double>(DotsPerInch()) * main_->topGutter);
    if (sidesTurned_) std::swap(mx, my);
  }
  const bool portrait = devMode_->dmOrientation == DMORIENT_PORTRAIT;
  const WORD* pp = portrait ? p->PrintablePort : p->PrintableLand;
  const WORD* qq = portrait ? q->PrintablePort : q->PrintableLand;
  // These are the divisors below; a record without a printable size leaves the scale as it was.
  if (qq[0] == 0 || qq[1] == 0) return;
  const LONG ax = Trunc((static_cast<double>(pp[0]) - mx) / qq[0] * 100);
  const LONG ay = Trunc((static_cast<double>(pp[1]) - my) / qq[1] * 100);
  // Each percentage keeps its low 12 bits, at most 4095, and the other bits of the word stay. The
  // factor below is taken from the full values, not from these fields.
  main_->scaleInfo = (main_->scaleInfo & ~((0xFFFu << 7) | (0xFFFu << 19))) |
                     ((static_cast<DWORD>(ax) & 0xFFF) << 7) | ((static_cast<DWORD>(ay) & 0xFFF) << 19);
  main_->scaleFactor = static_cast<float>(static_cast<double>(std::min(ax, ay)) * main_->layoutScaling / 10000.0);
  // A computed scale drops the stored offsets, so PlacePage starts such a page from a zero shift.
  main_->offsetX = 0;
  main_->offsetY = 0;
}

// Needs a non-null devMode_. Two free sizes have the same code, so only there do the sides decide.
bool CMainFeatureSet::OnSheetPaper() const {
  if (devMode_->dmPaperSize != sheetStartPaper_) return false;
  return sheetStartPaper_ != DMPAPER_USER ||
         (devMode_->dmPaperWidth == sheetStartWidth_ && devMode_->dmPaperLength == sheetStartLength_);
}

// A later page on other paper than its sheet's prints on the sheet's paper, scaled to it. A
// size the user stored is the print size of its own index, a free size the free size's own
// index past the stored ones with its sides as the custom print size: both had no print size,
// so the page was laid out on a sheet of its own paper, over or off the sheet it shares.
void CMainFeatureSet::TakeSheetPaperAsPrintSize() {
  CApiPrinterData* pd = PrinterData();
  // A page that already has a print size of its own keeps it.
  if (pd == nullptr || !(main_->scaleInfo & kScaleSameAsPaper)) return;
  const LONG count = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  const LONG stored = static_cast<LONG>(CustomSizeCount(*pd));
  // Position among the stored custom sizes; negative for codes below their range, which are then
  // looked up in the model's records.
  const LONG k = sheetStartPaper_ - static_cast<LONG>(CUSTOM_PAPER_CODE_FIRST);
  if (sheetStartPaper_ == DMPAPER_USER && sheetStartWidth_ > 0 && sheetStartLength_ > 0) {
    // Index layout: model records first, then stored sizes, then the free size. With 40 records
    // and 3 stored sizes, the stored ones are 40 to 42 and the free size is 44.
    main_->printSizeIndex = static_cast<WORD>(count + stored + 1);
    main_->customWidth = static_cast<DWORD>(sheetStartWidth_);
    main_->customLength = static_cast<DWORD>(sheetStartLength_);
    main_->customUnit = (main_->customUnit & ~0xFu) | CUSTOM_PAGE_SIZE_UNIT_MM;
    main_->scaleInfo &= ~kScaleSameAsPaper;
    return;
  }
  if (k >= 0 && k < stored) {
    main_->printSizeIndex = static_cast<WORD>(count + k);
    main_->scaleInfo &= ~kScaleSameAsPaper;
    return;
  }
  // When no record carries the sheet's paper code, the flag stays set and the page is laid out at
  // its own paper size.
  for (LONG i = 0; i < count; ++i) {
    const MD_MEDIA_SIZE* r = AsMediaSize(pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
    if (r != nullptr && r->ValueID == static_cast<WORD>(sheetStartPaper_)) {
      main_->printSizeIndex = static_cast<WORD>(i);
      main_->scaleInfo &= ~kScaleSameAsPaper;
      return;
    }
  }
}

// (w, h) narrowed to the paper's printable aspect.
void CMainFeatureSet::FitToPaperAspect(double w, double h, double* pfw, double* pfh) {
  *pfw = w;
  *pfh = h;
  // The outputs already hold w and h, so a missing record, a zero height or an unknown aspect
  // leaves the box unchanged.
  CApiPrinterData* pd = PrinterData();
  const MD_MEDIA_SIZE* q = pd != nullptr ? AsMediaSize(pd->GetSourceMediaSize()) : nullptr;
  if (q == nullptr || devMode_ == nullptr || h == 0) return;
  const bool portrait = devMode_->dmOrientation == DMORIENT_PORTRAIT;
  const WORD* size = portrait ? q->PrintablePort : q->PrintableLand;
  double d = size[1] != 0 ? static_cast<double>(size[0]) / size[1] : 0;
  // An index past the model's records means a custom paper, whose own sides replace the record's
  // printable ones when both are known.
  if (main_ != nullptr && main_->paperIndex >= pd->GetModelRecordCount(MDT_MEDIA_SIZE) &&
      main_->paperCustomWidth != 0 && main_->paperCustomLength != 0) {
    d = portrait ? static_cast<double>(main_->paperCustomWidth) / main_->paperCustomLength
                 : static_cast<double>(main_->paperCustomLength) / main_->paperCustomWidth;
  }
  const PAGE_TRANSFORM* tr = job_->GetPageTransform();
  // The box is measured along the sheet's axes, where a turned page has its width and height
  // exchanged.
  if (tr != nullptr && (tr->fl & PAGE_TRANSFORM_TURN) && d != 0) d = 1 / d;
  if (d == 0) return;
  const double ratio = w / h;
  // One side at most shrinks and neither grows: a 1000 x 1000 box with aspect 0.8 becomes 800 x
  // 1000.
  if (ratio < d) {
    *pfh = w / d;
  } else if (ratio > d) {
    *pfw = h * d;
  }
}

// The paper and the printable size of the paper size record in device pixels, for the page's
// own orientation.
bool CMainFeatureSet::GetSourcePageSize(LONG* pqw, LONG* pqh, LONG* ppcw, LONG* ppch) {
  // PageSize counts tenths of a millimetre, 254 to the inch: 2100 at 600 dpi gives 4961 pixels.
  // The printable size is instead converted from the model's reference resolution, or taken as it
  // is when that is zero. On false the outputs are not touched, so callers must test the result or
  // preset them.
  CApiPrinterData* pd = PrinterData();
  const MD_MEDIA_SIZE* q = pd != nullptr ? AsMediaSize(pd->GetSourceMediaSize()) : nullptr;
  const BYTE* base = pd != nullptr ? pd->GetBaseFeatures() : nullptr;
  if (q == nullptr || devMode_ == nullptr) return false;
  const LONG xdpi = DotsPerInch();
  const LONG ydpi = devMode_->dmYResolution > 0 ? devMode_->dmYResolution : xdpi;
  const WORD refX = ReadAt<WORD>(base, RecordSize(base), offsetof(MD_BASE, RefResolution));
  const WORD refY = ReadAt<WORD>(base, RecordSize(base), offsetof(MD_BASE, RefResolution) + 2);
  *pqw = MulDiv(q->PageSize[0], xdpi, 254);
  *pqh = MulDiv(q->PageSize[1], ydpi, 254);
  *ppcw = refX != 0 ? MulDiv(q->PrintablePort[0], xdpi, refX) : q->PrintablePort[0];
  *ppch = refY != 0 ? MulDiv(q->PrintablePort[1], ydpi, refY) : q->PrintablePort[1];
  // The values come from the portrait fields, so a landscape page has them exchanged.
  if (devMode_->dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(*pqw, *pqh);
    std::swap(*ppcw, *ppch);
  }
  return true;
}

// In 4-up, cell 0 carries the start bit, cells 1 and 2 neither, and cell 3 the complete bit. With
// one page per sheet only the start bit is set here.
void CMainFeatureSet::SetSheetBits() {
  DWORD* options = JobOptions();
  const int pps = PagesPerSheet();
  if (cellIndex_ % pps == 0) {
    *options = (*options & ~JOB_OPTION_SHEET_COMPLETE) | JOB_OPTION_SHEET_START;
  } else {
    *options &= ~(JOB_OPTION_SHEET_START | JOB_OPTION_SHEET_COMPLETE);
    if (cellIndex_ + 1 == pps) *options |= JOB_OPTION_SHEET_COMPLETE;
  }
}

// Undoes the temporary change PlacePage made for a turned page. Code that reads the page's own
// orientation or the turned-cells flag must come after this call.
void CMainFeatureSet::RestorePageOrientation(bool turned, bool restoreTurnedCells, SHORT pageOrientation) {
  if (!turned) return;
  devMode_->dmOrientation = pageOrientation;
  if (restoreTurnedCells) main_->layoutFlags |= kLayoutTurnedCells;
}

void CMainFeatureSet::ComputeSingleCell(LONG pw, LONG ph, LONG cw, LONG ch) {
  PAGE_TRANSFORM* tr = job_->GetPageTransform();
  // A print size of another shape is centred on the sheet: if only 800 of 1000 pixels are used
  // across, dx grows by 100.
  if (!(main_->scaleInfo & kScaleSameAsPaper)) {
    double fw = 0, fh = 0;
    FitToPaperAspect(cw, ch, &fw, &fh);
    tr->dx = Trunc(tr->dx + (cw - fw) / 2);
    tr->dy = Trunc(tr->dy + (ch - fh) / 2);
    SetOffsetFlag(tr);
  }
  const double s = tr->eScale;
  cellRect_ = RECT{tr->dx, tr->dy, Add(tr->dx, Round(pw * s)), Add(tr->dy, Round(ph * s))};
  // Both the margin reduction and layoutScaling, a percentage, shrink the position given to the
  // watermark events; the cell rectangle above uses neither.
  const double m = GetMarginReduction(devMode_->dmOrientation);
  const double p = main_->layoutScaling;
  double fw = cw, fh = ch;
  if (main_->printSizeIndex != main_->paperIndex) FitToPaperAspect(cw, ch, &fw, &fh);
  layoutPosition_ =
      LAYOUT_POSITION{{tr->dx, tr->dy, Add(tr->dx, Trunc(fw * p * m * 0.01)), Add(tr->dy, Trunc(fh * p * m * 0.01))}};
  scale_ = Zoom();
}

void CMainFeatureSet::ComputeGridCell(const NUP_CELL_PLACE& place, LONG pw, LONG ph, LONG cw, LONG ch, bool turned,
                                      bool restoreTurnedCells, SHORT pageOrientation) {
  PAGE_TRANSFORM* tr = job_->GetPageTransform();
  SetSheetBits();
  RestorePageOrientation(turned, restoreTurnedCells, pageOrientation);
  // Read after the restore, so that a flag PlacePage took out for the size queries counts again.
  const bool cellsTurned = (main_->layoutFlags & kLayoutTurnedCells) != 0;
  LONG aw = pw, ah = ph;
  if (cellsTurned) std::swap(aw, ah);
  const bool reduce = IsReduceToFit();
  const LONG mx = reduce ? marginX_ : 0, my = reduce ? marginY_ : 0;
  const int c = place.columns, r = place.rows, j = place.column, k = place.row;
  const double usableW = static_cast<double>(cw) - mx, usableH = static_cast<double>(ch) - my;
  // The smaller of the two scales is used so that the whole paper fits its cell both ways. For
  // 4800 x 6600 usable pixels, a 5000 x 7000 paper and a 2 x 2 grid, they are 0.48 and about
  // 0.471, and 0.471 wins.
  const float sx = static_cast<float>(usableW) / static_cast<float>(aw) / static_cast<float>(c);
  const float sy = static_cast<float>(usableH) / static_cast<float>(ah) / static_cast<float>(r);
  const float s = sy < sx ? sy : sx;
  LONG ox = 0, oy = 0;
  PrinterData()->GetPrintableOffset(&ox, &oy, 0);
  // The space the smaller scale leaves is spread evenly, each image centred in its share; the
  // page's own printable offset comes in at the cell's scale.
  const LONG R = Trunc((usableW - static_cast<double>(c) * aw * s) * (j + 0.5) / c + Round(static_cast<double>(s) * ox));
  const LONG S = Trunc((usableH - static_cast<double>(r) * ah * s) * (k + 0.5) / r + Round(static_cast<double>(s) * oy));
  const LONG M = Round(static_cast<double>(aw) * s);
  const LONG N = Round(static_cast<double>(s) * ah);
  // The centring shift is worked out at full sheet size, with the sides exchanged for turned
  // cells, and is then reduced to the cell's scale together with the offset already in the
  // transform.
  if (!(main_->scaleInfo & kScaleSameAsPaper)) {
    LONG bw = cw, bh = ch;
    if (cellsTurned) std::swap(bw, bh);
    double fw = 0, fh = 0;
    FitToPaperAspect(bw, bh, &fw, &fh);
    tr->dx = Trunc((tr->dx + (bw - fw) / 2) * s);
    tr->dy = Trunc((tr->dy + (bh - fh) / 2) * s);
  }
  tr->dx = Trunc(static_cast<double>(M) * j + R + 0.5 + tr->dx);
  tr->dy = Trunc(static_cast<double>(N) * k + S + 0.5 + tr->dy);
  const float z = tr->eScale;
  if (turned) {
    // The turned page's coordinates come out negated on one axis; its own printable size
    // brings them back into the cell.
    LONG qw = 0, qh = 0, pcw = 0, pch = 0;
    if (GetSourcePageSize(&qw, &qh, &pcw, &pch)) {
      // A turned portrait page maps (x, y) to (-y, x), so its x values run negative by the
      // printable height; a landscape page maps to (y, -x) and needs its printable width added to
      // y.
      if (pageOrientation == DMORIENT_PORTRAIT) {
        tr->dx = Add(tr->dx, Round(static_cast<double>(pch) * s * z));
      } else {
        tr->dy = Add(tr->dy, Round(static_cast<double>(pcw) * s * z));
      }
    }
  }
  // The same shift goes to the page and to the cell rectangle below, or border and content would
  // drift apart.
  const POINT shift = NupMarginShift(pageOrientation, cellsTurned);
  tr->dx = Add(tr->dx, shift.x);
  tr->dy = Add(tr->dy, shift.y);
  tr->eScale = z * s;
  // The flags are derived from the scale and offsets, so this has to follow the last change to
  // them.
  SetTransformFlags(tr);
  // For 4800 pixels and 2 columns: 4800 - 50 + 23 = 4773, so a cell is 2386 wide. The cells span 0
  // to 2386 and 2411 to 4797, 25 pixels apart.
  const LONG W = Add(usableW, -kCellGap * c, 23), H = Add(usableH, -kCellGap * r, 23);
  const LONG cellW = W / c, cellH = H / r;
  cellRect_.left = Add(shift.x, static_cast<double>(j) * (static_cast<double>(cellW) + kCellGap));
  cellRect_.top = Add(shift.y, static_cast<double>(k) * (static_cast<double>(cellH) + kCellGap));
  cellRect_.right = Add(cellRect_.left, cellW);
  cellRect_.bottom = Add(cellRect_.top, cellH);
  scale_ = tr->eScale;
  LONG lx = tr->dx, ly = tr->dy;
  // The transform of a turned page points to the far edge of its image; taking the image size off
  // again gives the upper left corner.
  if (turned) {
    if (pageOrientation == DMORIENT_PORTRAIT) {
      lx = Add(lx, -static_cast<double>(M));
    } else {
      ly = Add(ly, -static_cast<double>(N));
    }
  }
  // The right and bottom edges mirror the left and top ones about the cell's centre: in a cell
  // from 0 to 2386, a left edge of 21 gives a right edge of 2365.
  layoutPosition_ = LAYOUT_POSITION{{lx, ly, Add(cellRect_.left, cellRect_.right, -static_cast<double>(lx)),
                                     Add(cellRect_.top, cellRect_.bottom, -static_cast<double>(ly))}};
}

void CMainFeatureSet::ComputeBookletCell(const NUP_CELL_PLACE& place, LONG pw, LONG ph, LONG cw, LONG ch,
                                         bool turned, bool restoreTurnedCells, SHORT pageOrientation) {
  PAGE_TRANSFORM* tr = job_->GetPageTransform();
  SetSheetBits();
  RestorePageOrientation(turned, restoreTurnedCells, pageOrientation);
  LONG qw = 0, qh = 0, pcw = 0, pch = 0;
  // The printable sizes are divisors below. On this exit the page's orientation is already
  // restored, but the transform and cell rectangle are not set for the booklet.
  if (!GetSourcePageSize(&qw, &qh, &pcw, &pch) || pcw == 0 || pch == 0) return;
  const LONG hx = Trunc(static_cast<LONGLONG>(static_cast<LONGLONG>(pw) - cw) / 2);
  const LONG hy = Trunc(static_cast<LONGLONG>(static_cast<LONGLONG>(ph) - ch) / 2);
  LONG A = cw, B = ch;
  // Each half keeps the unprintable border on both of its sides, the fold included. A paper 5000
  // wide with 4800 printable has borders of 100, so a half offers 4800 / 2 - 100 = 2300, which is
  // 2500 less two borders.
  if (sheetOrientation_ == DMORIENT_PORTRAIT) {
    A = Add(cw / 2, -static_cast<double>(hx));
  } else {
    B = Add(ch / 2, -static_cast<double>(hy));
  }
  const float sx = static_cast<float>(A) / static_cast<float>(turned ? pch : pcw);
  const float sy = static_cast<float>(B) / static_cast<float>(turned ? pcw : pch);
  const float s = sy < sx ? sy : sx;
  // This replaces the zoom PlacePage stored; a booklet page is scaled only by the fit to its half.
  tr->eScale = s;
  tr->fl = (tr->fl & ~PAGE_TRANSFORM_SCALE) | (s != 1.0f ? PAGE_TRANSFORM_SCALE : 0u);
  // From here on the sizes are measured along the sheet's axes. The scales above already allowed
  // for the turn, so the swap must not come before them.
  if (turned) {
    std::swap(qw, qh);
    std::swap(pcw, pch);
  }
  const LONG paperW = Round(static_cast<double>(qw) * s), paperH = Round(static_cast<double>(qh) * s);
  const LONG iw = Round(static_cast<double>(pcw) * s), ih = Round(static_cast<double>(pch) * s);
  // The corner of the page's half of the paper: column 1 on a width of 5000 starts at 2500. The
  // offsets set in PlacePage are replaced, not added to.
  tr->dx = Trunc(static_cast<LONGLONG>(pw) * place.column / 2);
  tr->dy = Trunc(static_cast<LONGLONG>(ph) * place.row / 2);
  if (turned) {
    if (pageOrientation == DMORIENT_PORTRAIT) {
      tr->dx = Add(tr->dx, iw);
    } else {
      tr->dy = Add(tr->dy, ih);
    }
  }
  // The axis with the smaller scale is filled, so only the other has room to centre in: an image
  // 2200 wide in a half of 2300 moves by 50.
  if (sy < sx) {
    tr->dx = Add(tr->dx, Trunc((static_cast<LONGLONG>(A) - iw) / 2));
  } else {
    tr->dy = Add(tr->dy, Trunc((static_cast<LONGLONG>(B) - ih) / 2));
  }
  SetOffsetFlag(tr);
  cellRect_ = RECT{tr->dx, tr->dy, Add(tr->dx, paperW), Add(tr->dy, paperH)};
  scale_ = s;
  double fw = 0, fh = 0;
  FitToPaperAspect(static_cast<double>(cellRect_.right) - cellRect_.left,
                   static_cast<double>(cellRect_.bottom) - cellRect_.top, &fw, &fh);
  LONG left = tr->dx, top = tr->dy;
  if (turned) {
    if (pageOrientation == DMORIENT_PORTRAIT) {
      left = Add(left, -static_cast<double>(iw));
    } else {
      top = Add(top, -static_cast<double>(ih));
    }
  }
  const double p = main_->layoutScaling;
  // Only the position given to the watermark events is reduced by layoutScaling; the page and its
  // cell rectangle keep the full fit.
  layoutPosition_ = LAYOUT_POSITION{{left, top, Add(left, Trunc(fw * p * 0.01)), Add(top, Trunc(fh * p * 0.01))}};
}

int CMainFeatureSet::FinishCell(BYTE insertedBlank) {
  // The cell's border and marks lie outside the page.
  cutAtPage_ = false;
  if (main_ == nullptr) return 0;
  // A blank page inserted to fill a sheet gets no border, nor does a sheet with a single page.
  if (!insertedBlank && PagesPerSheet() != 1 && (main_->layoutFlags & kLayoutBorders)) DrawCellBorder();
  if (IsPosterOn()) {
    RECT area{};
    // In N-up the crop marks go around both the cell and the poster area without asking the
    // settings; a 1-up page has crop and assembly marks only when they are switched on.
    if (IsNup()) {
      posterSet_->DrawCropMarks(cellRect_.left, cellRect_.top, cellRect_.right, cellRect_.bottom);
      posterSet_->GetPrintableArea(&area);
      AdjustPosterArea(&area);
      posterSet_->DrawCropMarks(area.left, area.top, area.right, area.bottom);
    } else {
      if (posterSet_->GetCropMarks()) {
        posterSet_->GetPrintableArea(&area);
        AdjustPosterArea(&area);
        posterSet_->DrawCropMarks(area.left, area.top, area.right, area.bottom);
      }
      if (posterSet_->GetAssemblyMarks()) posterSet_->DrawAssemblyMarks();
    }
  }
  DWORD* options = JobOptions();
  // An early end of the sheet: the request is used up, the next page begins at cell 0, and the
  // output module gets no end-of-page call from here.
  if (*options & kJobOptionBit3) {
    *options = (*options | JOB_OPTION_SHEET_COMPLETE | JOB_OPTION_SHEET_START) & ~kJobOptionBit3;
    cellIndex_ = 0;
  } else if (!IsPreviewOpen() && pdl_ != nullptr) {
    pdl_->EmitEndPage(FEATURESET_PHASE_BEFORE, insertedBlank);
  }
  return 0;
}

// Four lines around the cell, through the set's own LineTo hook, between the output module's
// page-frame calls.
void CMainFeatureSet::DrawCellBorder() {
  // With a preview open the border needs no output module; otherwise one that can draw page frames
  // must be there, which is also why pdl_ can be used unchecked at the end.
  if (!IsPreviewOpen() && (pdl_ == nullptr || !pdl_->CanDrawPageFrame())) return;
  std::unique_ptr<CApiObjBrush> brush(job_->NewBrush(false));
  if (!brush) return;
  // Style, colour and hatch all zero make a solid black brush.
  if (LOGBRUSH* lb = brush->GetLogBrush()) *lb = LOGBRUSH{0, 0, 0};
  CApiObjBitmap* target = job_->GetCurrentBitmap();
  brush->SetPatternBitmap(target);
  const RECT& c = cellRect_;
  const POINT lines[4][2] = {{{c.left, c.top}, {c.right, c.top}},
                             {{c.right, c.bottom}, {c.right, c.top}},
                             {{c.right, c.bottom}, {c.left, c.bottom}},
                             {{c.left, c.top}, {c.left, c.bottom}}};
  for (const auto& line : lines) {
    // Each line gets a fresh record because the hook may cut rcBounds in place while poster
    // printing is on. pPoints refers to the record's own array, so the record must not be copied
    // or moved before the call.
    DRAW_LINETO record{};
    record.pBitmap = target;
    record.pBrush = brush.get();
    record.rcBounds = c;
    record.cPoints = 2;
    record.aPoints[0] = line[0];
    record.aPoints[1] = line[1];
    record.pPoints = record.aPoints;
    record.uMix = kMixCopyPen;
    LineTo(FEATURESET_PHASE_OUTPUT, &record);
  }
  brush.reset();
  if (!IsPreviewOpen()) pdl_->EndPageFrame();
}
