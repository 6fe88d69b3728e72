/*
 * Works out which tiles of an enlarged page are printed and where the page lies on each sheet.
 * BeginPage binds the job and builds the tile lists; SelectTile then picks an entry by index. For
 * each sheet ComputePrintableArea has to run first, since ComputeScale reads area_, and
 * SetTileOrigin comes last, since it adds the centring that ComputeScale leaves in centreX_ and
 * centreY_. Scale and origin go into the job's page transform. The settings are fetched anew
 * through Settings() because the DEVMODE they point into may be replaced during a job.
 */
#include "CPoster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CPosterFont.h"
#include "DisplayMapping.h"
#include "fm/DrawHelpers.h"
#include "fm/PageList.h"
#include "draw_records.h"
#include "main_private_data.h"

using qv::poster::DisplayMapping;

namespace {

// Gap between the cells of the proof sheet, in sheet pixels.
constexpr LONG kProofCellGap = 25;

}  // namespace

CPoster::CPoster() : memoryDc_(CreateCompatibleDC(nullptr)) {
  // The saved state lets the destructor restore the context's original objects before deleting it.
  if (memoryDc_ != nullptr) savedDc_ = SaveDC(memoryDc_);
}

CPoster::~CPoster() {
  labelFont_.reset();
  if (memoryDc_ != nullptr) {
    if (savedDc_ != 0) RestoreDC(memoryDc_, savedDc_);
    DeleteDC(memoryDc_);
  }
}

// Forgets the pointers taken from the previous job, and the font with them, so that the next
// BindJob or Settings call fetches them from the new one.
void CPoster::SetPrintJob(CApiPrintJob* pJob) {
  job_ = pJob;
  printerData_ = nullptr;
  main_ = nullptr;
  settings_ = nullptr;
  devMode_ = nullptr;
  pdl_ = nullptr;
  labelFont_.reset();
}

void CPoster::BindJob(CApiPrintJob* pJob) {
  // A job that is already bound wins over the argument; only SetPrintJob replaces it.
  if (job_ == nullptr) job_ = pJob;
  if (printerData_ == nullptr && job_ != nullptr) printerData_ = job_->GetPrinterData();
  if (printerData_ == nullptr) return;
  main_ = printerData_->GetMainPrivateData();
  devMode_ = printerData_->GetDevModeW();
  Settings();
}

POSTER_SETTINGS* CPoster::Settings() {
  if (printerData_ == nullptr && job_ != nullptr) printerData_ = job_->GetPrinterData();
  settings_ = printerData_ != nullptr
                  ? reinterpret_cast<POSTER_SETTINGS*>(printerData_->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0))
                  : nullptr;
  if (printerData_ != nullptr) {
    main_ = printerData_->GetMainPrivateData();
    devMode_ = printerData_->GetDevModeW();
  }
  return settings_;
}

CPoster::Layout CPoster::Geometry() {
  const POSTER_SETTINGS* s = Settings();
  if (s == nullptr) return {};
  const DWORD columns = PosterColumns(s->dwTileLayout);
  const DWORD rows = PosterRows(s->dwTileLayout);
  // A layout no writer makes (an application's damaged DEVMODE) prints as no poster at all.
  if (columns < 1 || rows < 1 || columns > POSTER_MAX_SIDE || rows > POSTER_MAX_SIDE) return {};
  return {columns, rows};
}

bool CPoster::BeginDoc(CApiPrintJob* pJob) {
  BindJob(pJob);
  return true;
}

bool CPoster::BeginPage(CApiPrintJob* pJob) {
  BindJob(pJob);
  if (job_ != nullptr) pdl_ = job_->GetPDL();
  BuildTileLists();
  return true;
}

void CPoster::BuildTileLists() {
  allTiles_.clear();
  selectedTiles_.clear();
  selectedIsAll_ = true;
  selectedCount_ = 0;
  const POSTER_SETTINGS* s = Settings();
  const Layout g = Geometry();
  if (s == nullptr || g.columns == 0) return;
  // The list has one entry per cell of the layout, whatever the stored tile count says.
  for (DWORD row = 0; row < g.rows; ++row) {
    for (DWORD column = 0; column < g.columns; ++column) allTiles_.push_back({column, row});
  }
  const DWORD count = g.columns * g.rows;
  // The stored text is read only as far as its field goes, terminated or not.
  char range[POSTER_RANGE_TEXT_SIZE + 1] = {};
  std::memcpy(range, s->szTileRange, POSTER_RANGE_TEXT_SIZE);
  if (s->wTileRangeMode == POSTER_RANGE_LIST && range[0] != 0) {
    for (DWORD n = 1; n <= count; ++n) {
      if (qv::fm::IsPageListed(static_cast<int>(n), range)) {
        // Tile numbers start at 1 and run row by row: with 3 columns, tile 5 gives column 4 % 3 =
        // 1 and row 4 / 3 = 1, the middle of the second row.
        selectedTiles_.push_back({(n - 1) % g.columns, (n - 1) / g.columns});
      }
    }
    // A list that names no tile of this layout counts as an empty one: every tile.
    if (!selectedTiles_.empty()) selectedIsAll_ = false;
  } else if (s->wTileRangeMode != POSTER_RANGE_ALL && s->wTileRangeMode != POSTER_RANGE_LIST) {
    selectedIsAll_ = false;  // an unknown mode selects nothing
  }
  // Counted through SelectedTiles(), so when every tile is selected the number comes from
  // allTiles_ and selectedTiles_ may stay empty.
  selectedCount_ = static_cast<int>(SelectedTiles().size());
}

bool CPoster::IsPosterOn() {
  const Layout g = Geometry();
  return g.columns >= 2 && g.rows >= 2;
}

bool CPoster::HasProofSheet() {
  const POSTER_SETTINGS* s = Settings();
  return s != nullptr && (s->wPrintFormat == POSTER_FORMAT_PROOF || s->wPrintFormat == POSTER_FORMAT_TILES_AND_PROOF);
}

bool CPoster::HasPosterPages() {
  const POSTER_SETTINGS* s = Settings();
  return s != nullptr && (s->wPrintFormat == POSTER_FORMAT_TILES || s->wPrintFormat == POSTER_FORMAT_TILES_AND_PROOF);
}

DWORD CPoster::GetTileLayout() {
  const POSTER_SETTINGS* s = Settings();
  return s != nullptr ? s->dwTileLayout : POSTER_LAYOUT_OFF;
}

// Gives the count stored in the settings, which may differ from the length of the lists built by
// BeginPage.
int CPoster::GetTileCount() {
  const POSTER_SETTINGS* s = Settings();
  return s != nullptr ? static_cast<int>(s->dwTileCount) : 1;
}

bool CPoster::GetPrintableArea(RECT* pArea) {
  if (pArea != nullptr) *pArea = area_;
  return true;
}

DWORD CPoster::GetCropMarks() {
  const POSTER_SETTINGS* s = Settings();
  return s != nullptr ? static_cast<DWORD>(s->bCropMarks) : 0;
}

DWORD CPoster::GetAssemblyMarks() {
  const POSTER_SETTINGS* s = Settings();
  return s != nullptr ? static_cast<DWORD>(s->bAssemblyMarks) : 0;
}

// The index is stored unchecked; SetTileOrigin tests it against the list in use, which is
// allTiles_ for a proof and SelectedTiles() otherwise.
bool CPoster::SelectTile(int index) {
  selectedIndex_ = index;
  return true;
}

bool CPoster::SetProofSheetMode(bool bProof) {
  proof_ = bProof;
  return true;
}

bool CPoster::MeasureGlyph(HDC hdc, WCHAR ch, GLYPHMETRICS* pMetrics) {
  MAT2 identity{};
  qv::fm::MakeRotationMatrix(&identity, 0.0);
  // With no buffer GDI only fills in the metrics and returns the size needed. Zero is a valid
  // answer for a blank glyph, so only GDI_ERROR counts as failure.
  return GetGlyphOutlineW(hdc, ch, GGO_BITMAP, pMetrics, 0, nullptr, &identity) != 0xFFFFFFFFu;
}

CPosterFont* CPoster::LabelFont() {
  const int resolution = devMode_ != nullptr ? devMode_->dmPrintQuality : 0;
  const double factor = (main_ != nullptr ? main_->scalePercent : 100) * 0.01;
  // Made once per job; again only when the job's DEVMODE brings another resolution or zoom.
  if (!labelFont_ || labelFont_->resolution() != resolution || labelFont_->sizeFactor() != factor) {
    labelFont_ = std::make_unique<CPosterFont>(resolution, factor);
  }
  return labelFont_.get();
}

bool CPoster::ComputePrintableArea(bool bProof, RECT* pPage) {
  if (pPage == nullptr) return true;
  Settings();
  {
    DisplayMapping screen(memoryDc_);
    CPosterFont* font = LabelFont();
    // If the font or the glyph cannot be had, glyphSize_ keeps its last value, 0 at first, and the
    // band follows from that.
    if (screen.get() != nullptr && font->Select(screen.get())) {
      GLYPHMETRICS gm{};
      if (MeasureGlyph(screen.get(), u'0', &gm)) {
        glyphSize_ = static_cast<LONG>(std::max(gm.gmBlackBoxX, gm.gmBlackBoxY));
      }
      // Must come before the end of this block, where the mapping gives up the screen context the
      // font is selected into.
      font->Deselect();
    }
  }
  // Room for the marks on each side, two glyph boxes wide. A glyph of 40 pixels gives a band of
  // 80, or 40 on a proof with 2 columns, where each cell is that much smaller.
  LONG band = 2 * glyphSize_;
  if (bProof) {
    const Layout g = Geometry();
    if (g.columns != 0) band /= static_cast<LONG>(g.columns);
    area_ = RECT{pPage->left + band, pPage->top + band, pPage->right - band, pPage->bottom - band};
    return true;
  }
  // A tile sheet's page is what the sheet can print: its printable area, whose corner is the
  // device's pixel (0, 0). The whole paper would put the tile's right and lower parts, and the
  // crop marks and labels there, past the printable area, where the printer drops them.
  LONG width = 0;
  LONG height = 0;
  if (printerData_ != nullptr) printerData_->GetPrintableAreaSize(&width, &height, 0);
  *pPage = RECT{0, 0, width, height};
  area_ = RECT{band, band, width - band, height - band};
  return true;
}

LONG CPoster::OverlapPixels(bool across, bool bProof, Layout layout) {
  // Reads settings_ as it stands, so callers run Settings() first.
  const POSTER_SETTINGS* s = settings_;
  if (s == nullptr || s->bOverlapEdges == 0 || devMode_ == nullptr) return 0;
  const SHORT resolution = across ? devMode_->dmPrintQuality : devMode_->dmYResolution;
  // A DEVMODE may hold a negative quality constant instead of dots per inch; such a value gives no
  // overlap.
  if (resolution <= 0) return 0;
  const DWORD width = std::min(DWORD{s->dwOverlapWidth}, POSTER_MAX_OVERLAP);
  // The width is in thousandths of an inch: 250 at 600 dots per inch gives 250 * 600 / 1000 = 150
  // pixels.
  LONG pixels = static_cast<LONG>(width * static_cast<DWORD>(resolution) / 1000);
  if (bProof && layout.columns != 0) pixels /= static_cast<LONG>(layout.columns);
  return pixels;
}

bool CPoster::ComputeScale(bool bProof, LONG left, LONG top, LONG right, LONG bottom) {
  if (job_ == nullptr) return true;
  PAGE_TRANSFORM* t = job_->GetPageTransform();
  if (t == nullptr) return true;
  t->fl |= PAGE_TRANSFORM_SCALE;
  Settings();
  const Layout g = Geometry();
  if (g.columns == 0) return true;
  const LONG columns = static_cast<LONG>(g.columns);
  const LONG rows = static_cast<LONG>(g.rows);
  LONG w = (area_.right - area_.left) * columns;
  LONG h = (area_.bottom - area_.top) * rows;
  // Neighbouring tiles share one overlap, so a row of n tiles loses n - 1 of them from its total
  // width.
  w -= (columns - 1) * OverlapPixels(true, bProof, g);
  h -= (rows - 1) * OverlapPixels(false, bProof, g);
  LONG dw = (right - left) * columns;
  LONG dh = (bottom - top) * rows;
  if (bProof) {
    dw += (columns - 1) * kProofCellGap;
    dh += (rows - 1) * kProofCellGap;
  }
  // A page or area without size leaves the transform as it was rather than dividing by zero.
  if (dw <= 0 || dh <= 0 || w <= 0 || h <= 0) return true;
  const float sx = static_cast<float>(w) / static_cast<float>(dw);
  const float sy = static_cast<float>(h) / static_cast<float>(dh);
  // The smaller ratio makes the page fit both ways, and the spare space on the other axis is
  // halved to centre it. For 2 x 2 tiles with an area of 1000 x 1400, a page of 1000 x 1500 and no
  // overlap, sx is 1 and sy 2800 / 3000 = 0.933, so centreX_ is 66, centreY_ 0 and eScale about
  // 1.867.
  const float s = sx < sy ? sx : sy;
  centreX_ = static_cast<LONG>((static_cast<float>(w) - static_cast<float>(dw) * s) / 2.0f);
  centreY_ = static_cast<LONG>((static_cast<float>(h) - static_cast<float>(dh) * s) / 2.0f);
  t->eScale = bProof ? s : static_cast<float>(columns) * s;
  return true;
}

bool CPoster::SetTileOrigin(bool bProof, LONG /*left*/, LONG /*top*/, LONG /*right*/, LONG /*bottom*/) {
  if (job_ == nullptr) return true;
  PAGE_TRANSFORM* t = job_->GetPageTransform();
  if (t == nullptr) return true;
  const std::vector<TILE_POSITION>& tiles = bProof ? allTiles_ : SelectedTiles();
  if (selectedIndex_ < 0 || static_cast<std::size_t>(selectedIndex_) >= tiles.size()) return true;
  const TILE_POSITION tile = tiles[static_cast<std::size_t>(selectedIndex_)];
  t->fl |= PAGE_TRANSFORM_OFFSET;
  Settings();
  const Layout g = Geometry();
  const LONG ox = OverlapPixels(true, bProof, g);
  const LONG oy = OverlapPixels(false, bProof, g);
  const LONG tw = area_.right - area_.left;
  const LONG th = area_.bottom - area_.top;
  // Moves the page left and up so that the chosen tile lands in the area. Each step is the tile
  // size less the overlap, which repeats that strip on both sheets: with left 80, width 4640,
  // overlap 150 and no centring, column 1 gives 80 - 4490 = -4410.
  t->dx = area_.left - static_cast<LONG>(tile.column) * (tw - ox) + centreX_;
  t->dy = area_.top - static_cast<LONG>(tile.row) * (th - oy) + centreY_;
  return true;
}

bool CPoster::IntersectClip(RECT* pOut, const RECT* pA, const RECT* pB) {
  if (pOut == nullptr || pB == nullptr) return true;
  if (pA == nullptr) {
    *pOut = *pB;
    return true;
  }
  // Built in a local first, so pOut may be the same rectangle as pA or pB.
  RECT r{std::max(pA->left, pB->left), std::max(pA->top, pB->top), std::min(pA->right, pB->right),
         std::min(pA->bottom, pB->bottom)};
  // Nothing in common: an empty clip, so that the call draws nothing.
  if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
  *pOut = r;
  return true;
}

DWORD CPoster::SeamNumber(DWORD columns, DWORD rows, DWORD column, DWORD row, int edge) {
  const DWORD c = columns;
  // Each row of tiles uses 2c - 1 numbers: c - 1 for the seams between its tiles, then c for the
  // seams below them. With 3 columns, row 0 has 1 and 2 between tiles and 3 to 5 below; the top
  // edge of tile (0, 1) gives 5 - 3 + 0 + 1 = 3, the same number as the bottom edge of tile (0,
  // 0), so adjoining sheets match.
  const DWORD base = (2 * c - 1) * row;
  switch (edge) {
    case 0:
      return row > 0 ? base - c + column + 1 : 0;
    case 1:
      return column + 1 < c ? base + column + 1 : 0;
    case 2:
      return row + 1 < rows ? base + c + column : 0;
    case 3:
      return column > 0 ? base + column : 0;
    default:
      return 0;
  }
}
