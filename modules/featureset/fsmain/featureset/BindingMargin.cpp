// The binding margin (gutter) and the counting of front and back sides: every page image is
// moved away from the binding edge, or reduced so that the margin stays free, and on back
// sides the margin lies on the opposite edge. With the finishing edge chosen on the Finishing
// tab, the margin's axis and sign follow that edge, the orientations and the paper class.
#include <algorithm>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "MainFeatureSet.h"
#include "Geometry.h"
#include "ModelAccess.h"
#include "SettingsLocks.h"
#include "main_private_data.h"
#include "printer_setup.h"

using namespace qv::fsmain;

namespace {

constexpr WORD kDuplexOn = 0x1;
constexpr WORD kManualDuplex = 0x2;
constexpr DWORD kMainFlagReverseOrder = 1u << 3;
constexpr DWORD kMainFlagShiftImage = 1u << 17;
constexpr UINT kStartFlagInserted = 0x1;
constexpr UINT kStartFlagCover = 0x4;
constexpr UINT kStartFlagCoverBoth = 0x8;
constexpr UINT kStartFlagInsertedSheet = 0x800;
constexpr WORD kFinishingEdgeChosen = 1u << 9;
constexpr WORD kFlipLongEdge = 2;
constexpr WORD kFlipShortEdge = 3;

// An entry of the 1-up direction table: the sign of both shifts and whether the two margins
// go to the exchanged axes (+T, +L instead of +L, +T).
struct Direction {
  int sign;
  bool exchanged;
};

// Fronts and simplex pages by finishing-edge position 0-3, sheet class 1-2, page orientation
// (portrait, landscape) and paper class (A4/Letter, other).
constexpr Direction kOneUpDirections[4][2][2][2] = {
    // position 0: long edge, first
    {{{{+1, false}, {+1, true}}, {{+1, true}, {+1, false}}},
     {{{+1, true}, {+1, false}}, {{+1, false}, {+1, true}}}},
    // position 1: long edge, second
    {{{{-1, false}, {+1, true}}, {{+1, true}, {-1, false}}},
     {{{-1, true}, {-1, false}}, {{-1, false}, {-1, true}}}},
    // position 2: short edge, first
    {{{{+1, false}, {+1, false}}, {{+1, true}, {+1, true}}},
     {{{+1, true}, {+1, true}}, {{+1, false}, {+1, false}}}},
    // position 3: short edge, second
    {{{{-1, false}, {-1, false}}, {{-1, true}, {-1, true}}},
     {{{+1, true}, {+1, true}}, {{-1, false}, {-1, false}}}},
};

// The finishing-edge word and what the rules ask of it.
struct Edge {
  int position;    // 0-4
  bool classOne;   // the long edge of the printed sheet lies left and right
  WORD customA;    // bits 12-13
  WORD customB;    // bits 14-15
};

Edge EdgeOf(const MAIN_PRIVATE_DATA* m) {
  const WORD w = m->finishingEdge;
  return Edge{w & 0xFF, ((w >> 10) & 3) == 1, static_cast<WORD>((w >> 12) & 3), static_cast<WORD>((w >> 14) & 3)};
}

// The axes are exchanged for long-edge positions when an odd number of the conditions hold,
// for short-edge positions when exactly one of class 1 and portrait holds (N-up: an odd number
// with turned cells counted as well).
bool AxesExchanged(int position, bool classOne, bool portrait, bool longEdgeClass, bool nup, bool cellsTurned) {
  int count = (classOne ? 1 : 0) + (portrait ? 1 : 0) + (nup && cellsTurned ? 1 : 0);
  if (position <= 1) count += longEdgeClass ? 0 : 1;
  return (count & 1) != 0;
}

WORD FlipMode(const MAIN_PRIVATE_DATA* m, bool portrait) {
  const WORD mode = m->duplexBinding & 0x3FFF;
  if (mode == kFlipLongEdge || mode == kFlipShortEdge) return mode;
  return portrait ? kFlipShortEdge : kFlipLongEdge;
}

// Back sides turn the long-edge positions over with a flip on the long edge, the short-edge
// ones with a flip on the short edge.
bool BackNegates(int position, WORD flip) {
  return (position <= 1 && flip == kFlipLongEdge) || (position >= 2 && flip == kFlipShortEdge);
}

}  // namespace

LONG CMainFeatureSet::DotsPerInch() const { return ResolutionOf(PrinterData(), devMode_); }

bool CMainFeatureSet::IsReduceToFit() const { return main_ != nullptr && !(main_->flags & kMainFlagShiftImage); }

bool CMainFeatureSet::IsFinishingEdgeOn() const {
  CApiPrinterData* pd = PrinterData();
  return main_ != nullptr && pd != nullptr && BaseKey(pd->GetBaseFeatures(), "FeedingEdgeSupport") != 0 &&
         (main_->finishingEdge & kFinishingEdgeChosen) != 0;
}

bool CMainFeatureSet::IsLongEdgeFeedSize() const { return job_ != nullptr && job_->TestPageMask(); }

void CMainFeatureSet::CountSide(UINT flags) {
  const bool expectBlank = (flags & kStartFlagCover) && !(flags & kStartFlagCoverBoth);
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const BYTE pdl = setup != nullptr ? setup->pdlCode : 0;
  const bool duplex = (main_->duplexFlags & kDuplexOn) != 0;
  const bool reverse = (main_->flags & kMainFlagReverseOrder) != 0;
  if (devMode_ != nullptr) {
    if (!IsNup() && pdl != PDL_KIND_PDF) {
      if (!firstPageSeen_) {
        lastMediaType_ = static_cast<int>(devMode_->dmMediaType);
        lastPaperSize_ = devMode_->dmPaperSize;
        firstPageSeen_ = true;
      } else if (lastMediaType_ != static_cast<int>(devMode_->dmMediaType) || lastPaperSize_ != devMode_->dmPaperSize) {
        // A page on other paper or media starts a sheet of its own.
        lastMediaType_ = static_cast<int>(devMode_->dmMediaType);
        lastPaperSize_ = devMode_->dmPaperSize;
        const bool even = (impositionCounter_ & 1) == 0;
        if (reverse && duplex ? even : !even) ++impositionCounter_;
      }
    } else if (cellIndex_ == 0) {
      if (!firstPageSeen_) {
        lastPaperSize_ = devMode_->dmPaperSize;
        firstPageSeen_ = true;
      } else if (lastPaperSize_ != devMode_->dmPaperSize) {
        lastPaperSize_ = devMode_->dmPaperSize;
        if (duplex) {
          const int sheet = (pageCount_ - duplexBase_ - 1) / PagesPerSheet() + 1;
          if (sheet % 2 == 0) duplexBase_ = pageCount_ - 1;
        }
      }
    }
  }
  ++impositionCounter_;
  if (pendingBlankSide_) {
    ++impositionCounter_;
    pendingBlankSide_ = false;
  }
  pendingBlankSide_ = ((flags & kStartFlagInserted) && (flags & kStartFlagInsertedSheet)) ||
                      (impositionCounter_ == 1 && expectBlank);
  // In reverse order the first page played lies on a back side.
  if (impositionCounter_ == 1 && reverse && duplex) ++impositionCounter_;
}

void CMainFeatureSet::NoteFinishingEdgePaper() {
  if (!IsFinishingEdgeOn()) return;
  const int paper = devMode_->dmPaperSize;
  if (firstPaperSize_ == 0) {
    firstPaperSize_ = paper;
    return;
  }
  if (paper == firstPaperSize_) return;
  edgePaperChanged_ = true;
  if (main_->duplexFlags & kDuplexOn) {
    // The page on the new paper is a front side again.
    const bool odd = (impositionCounter_ & 1) != 0;
    if ((main_->flags & kMainFlagReverseOrder) ? odd : !odd) ++impositionCounter_;
  }
  firstPaperSize_ = paper;
}

CMainFeatureSet::Side CMainFeatureSet::OneUpSide() const {
  const bool duplex = (main_->duplexFlags & kDuplexOn) != 0;
  const bool manual = (main_->duplexFlags & kManualDuplex) != 0;
  if (duplex && (impositionCounter_ & 1)) return Side::Front;
  if (manual && pageCount_ > static_cast<int>(job_->GetJobValue2())) return Side::Front;
  return duplex || manual ? Side::Back : Side::Simplex;
}

CMainFeatureSet::Side CMainFeatureSet::NupSide() const {
  const bool duplex = (main_->duplexFlags & kDuplexOn) != 0;
  const bool manual = (main_->duplexFlags & kManualDuplex) != 0;
  const int sheet = (pageCount_ - duplexBase_ - 1) / PagesPerSheet() + 1;
  if (duplex && (sheet & 1)) return Side::Front;
  if (manual && pageCount_ > static_cast<int>(job_->GetJobValue2())) return Side::Front;
  return duplex || manual ? Side::Back : Side::Simplex;
}

void CMainFeatureSet::ApplyOneUpMargin(LONG pw, LONG ph) {
  PAGE_TRANSFORM* tr = job_->GetPageTransform();
  const bool booklet = (main_->bookletFlags & 1) != 0;
  LONG L = booklet ? 0 : Trunc(static_cast<double>(DotsPerInch()) * main_->leftGutter);
  LONG T = booklet ? 0 : Trunc(static_cast<double>(DotsPerInch()) * main_->topGutter);
  const bool twoSided = (main_->duplexFlags & (kDuplexOn | kManualDuplex)) != 0;
  const float zoom = Zoom();
  if (twoSided && (impositionCounter_ & 1) == 0 && zoom < 1.0f && !IsReduceToFit()) {
    // The zoomed image already leaves (1 - zoom) of the paper free on its right and bottom.
    const LONG freeX = Trunc((1.0 - zoom) * pw), freeY = Trunc((1.0 - zoom) * ph);
    L = freeX < L ? Add(L, -static_cast<double>(freeX)) : 0;
    T = freeY < T ? Add(T, -static_cast<double>(freeY)) : 0;
  }
  const Side side = OneUpSide();
  const bool portrait = devMode_->dmOrientation != DMORIENT_LANDSCAPE;
  Direction d{side == Side::Back ? -1 : +1, false};
  if (IsFinishingEdgeOn()) {
    const Edge e = EdgeOf(main_);
    const bool longEdgeClass = IsLongEdgeFeedSize();
    const WORD flip = FlipMode(main_, portrait);
    if (e.position <= 3) {
      d = kOneUpDirections[e.position][e.classOne ? 0 : 1][portrait ? 0 : 1][longEdgeClass ? 0 : 1];
      if (side == Side::Simplex && e.position == 1 && e.classOne && !portrait && !longEdgeClass) d = Direction{-1, true};
      if (side == Side::Back && BackNegates(e.position, flip)) d.sign = -d.sign;
    } else if (e.position == 4) {
      // Custom: the choice v for this paper and sheet, then its axis rule and its sign.
      const int v = longEdgeClass ? (portrait ? e.customA : e.customB) : (e.classOne ? e.customA : e.customB);
      d.exchanged = AxesExchanged(v, e.classOne, portrait, longEdgeClass, false, false);
      const WORD edgeWord = portrait ? (main_->word904 & 3) : ((main_->word904 >> 2) & 3);
      d.sign = longEdgeClass ? (v == 0 || v == 2 ? +1 : -1) : (edgeWord == 2 ? +1 : -1);
      if (side == Side::Back && BackNegates(v, flip)) d.sign = -d.sign;
    }
  }
  sidesTurned_ = d.exchanged;
  LONG ddx = Scaled(d.sign, d.exchanged ? T : L);
  LONG ddy = Scaled(d.sign, d.exchanged ? L : T);
  // A reduced image leaves the margin free on its right and bottom without moving.
  if (IsReduceToFit()) {
    ddx = std::max<LONG>(ddx, 0);
    ddy = std::max<LONG>(ddy, 0);
  }
  tr->dx = Add(tr->dx, ddx);
  tr->dy = Add(tr->dy, ddy);
  SetTransformFlags(tr);
  if (IsFinishingEdgeOn() && sidesTurned_) {
    std::swap(L, T);
    ComputePrintSizeZoom();
    tr->eScale = Zoom();
  }
  marginX_ = L;
  marginY_ = T;
}

void CMainFeatureSet::DecideNupMarginAxes(SHORT pageOrientation, bool cellsTurned) {
  const bool booklet = (main_->bookletFlags & 1) != 0;
  marginX_ = booklet ? 0 : Trunc(static_cast<double>(DotsPerInch()) * main_->leftGutter);
  marginY_ = booklet ? 0 : Trunc(static_cast<double>(DotsPerInch()) * main_->topGutter);
  const bool decide = pageCount_ == 1 || (IsNupFirstCell() && edgePaperChanged_);
  if (decide) {
    edgePaperChanged_ = false;
    nupMarginsTurned_ = false;
    if (IsFinishingEdgeOn()) {
      const Edge e = EdgeOf(main_);
      const bool portrait = pageOrientation != DMORIENT_LANDSCAPE;
      const bool longEdgeClass = IsLongEdgeFeedSize();
      int position = e.position;
      if (position == 4) {
        const bool printedPortrait = portrait != cellsTurned;
        position = longEdgeClass ? (printedPortrait ? e.customA : e.customB) : (e.classOne ? e.customA : e.customB);
      }
      if (position <= 3) nupMarginsTurned_ = AxesExchanged(position, e.classOne, portrait, longEdgeClass, true, cellsTurned);
    }
  }
  if (nupMarginsTurned_) {
    std::swap(marginX_, marginY_);
    ComputePrintSizeZoom();
    if (PAGE_TRANSFORM* tr = job_->GetPageTransform()) tr->eScale = Zoom();
  }
}

POINT CMainFeatureSet::NupMarginShift(SHORT pageOrientation, bool cellsTurned) const {
  if (marginX_ == 0 && marginY_ == 0) return POINT{0, 0};
  const Side side = NupSide();
  int sign = side == Side::Back ? -1 : +1;
  if (IsFinishingEdgeOn()) {
    const Edge e = EdgeOf(main_);
    const bool portrait = pageOrientation != DMORIENT_LANDSCAPE;
    const bool longEdgeClass = IsLongEdgeFeedSize();
    const WORD flip = FlipMode(main_, portrait);
    if (e.position <= 3) {
      sign = e.position == 0 || e.position == 2 ? +1 : -1;
      if (side != Side::Simplex) {
        if (e.position <= 1 && !longEdgeClass && !cellsTurned) sign = -sign;
        if (side == Side::Back && BackNegates(e.position, flip)) sign = -sign;
      }
    } else if (e.position == 4) {
      const bool printedPortrait = portrait != cellsTurned;
      const int v = longEdgeClass ? (printedPortrait ? e.customA : e.customB) : (e.classOne ? e.customA : e.customB);
      // The edge word of the printed sheet; the long-edge choices read the other one.
      const bool lowWord = (v >= 2) == printedPortrait;
      const WORD edgeWord = lowWord ? (main_->word904 & 3) : ((main_->word904 >> 2) & 3);
      sign = longEdgeClass ? (v == 0 || v == 2 ? +1 : -1) : (edgeWord == 2 ? +1 : -1);
      if (side == Side::Back) {
        const bool negate = longEdgeClass ? BackNegates(v, flip) : flip == kFlipShortEdge;
        if (negate) sign = -sign;
      }
    }
  }
  LONG fx = Scaled(sign, marginX_), fy = Scaled(sign, marginY_);
  if (IsReduceToFit()) {
    fx = std::max<LONG>(fx, 0);
    fy = std::max<LONG>(fy, 0);
  }
  return POINT{fx, fy};
}

float CMainFeatureSet::GetMarginReduction(SHORT orientation) {
  if (main_->leftGutter == 0 && main_->topGutter == 0) return 1.0f;
  LONG mx = 0, my = 0;
  if (!IsNup() && IsReduceToFit()) {
    mx = Trunc(static_cast<double>(DotsPerInch()) * main_->leftGutter);
    my = Trunc(static_cast<double>(DotsPerInch()) * main_->topGutter);
  }
  CApiPrinterData* pd = PrinterData();
  const MD_MEDIA_SIZE* q = pd != nullptr ? AsMediaSize(pd->GetSourceMediaSize()) : nullptr;
  if (q == nullptr) return 1.0f;
  const WORD* size = orientation == DMORIENT_PORTRAIT ? q->PrintablePort : q->PrintableLand;
  if (size[0] == 0 || size[1] == 0) return 1.0f;
  return std::min(1.0f - static_cast<float>(mx) / size[0], 1.0f - static_cast<float>(my) / size[1]);
}
