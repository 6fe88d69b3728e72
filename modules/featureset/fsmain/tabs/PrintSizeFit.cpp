/*
 * Works out how far one size must be zoomed to fill another and packs the result into the main
 * section. Compute has Extent look up both sizes, from the model's records or from the custom
 * list, and Percent divides them per direction. The scaling limits are not applied on this path: a
 * caller that wants them uses Limit, while Store only fits each figure to its bit field.
 */
#include "PrintSizeFit.h"

#include <algorithm>

#include "ModelRecords.h"
#include "printer_setup.h"

namespace qv::tabs {
namespace {

// An index past the model's sizes gives null, so Compute may ask for a custom size too. The
// record's own size is checked before its fields are read.
const MD_MEDIA_SIZE* ModelSize(CApiPrinterData* pd, WORD index) {
  if (pd == nullptr || index >= pd->GetModelRecordCount(MDT_MEDIA_SIZE)) return nullptr;
  const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, index));
  return r != nullptr && r->hdr.dwSize >= sizeof(MD_MEDIA_SIZE) ? r : nullptr;
}

// The printable area of `paperValue` for the printer's class, from the model's scaling records.
bool Printable(CApiPrinterData* pd, WORD paperValue, bool landscape, SizeExtent* out) {
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup == nullptr) return false;
  const LONG n = pd->GetModelRecordCount(MDT_PDL_MEDIA_SIZE);
  for (LONG i = 0; i < n; ++i) {
    const auto* r = reinterpret_cast<const MD_PDL_MEDIA_SIZE*>(pd->GetModelRecord(MDT_PDL_MEDIA_SIZE, WORD(i)));
    if (r == nullptr || r->hdr.dwSize < sizeof(MD_PDL_MEDIA_SIZE)) continue;
    // A record counts only when both the printer language and the paper match; the first such
    // record wins.
    if (r->PdlCode != setup->pdlCode || r->ValueID != paperValue) continue;
    // Both pairs are given as width and length on the sheet as it is printed.
    const WORD* pair = landscape ? r->PrintableLand : r->PrintablePort;
    *out = {pair[0], pair[1]};
    return true;
  }
  return false;
}

int Percent(LONG target, LONG source) {
  if (source <= 0 || target < 0) return 100;  // a size without extent zooms nothing
  // The product is formed in 64 bits before dividing: 2970 over 2100 gives 297000 / 2100 = 141,
  // the fraction dropped.
  return static_cast<int>(static_cast<long long>(target) * 100 / source);
}

}  // namespace

LONG InchThousandthsToTenthMm(DWORD value) {
  // For 8500 (8.5 inches) this is 85 * 25.4 = 2159 tenths of a millimetre; the added 0.5 rounds
  // because the cast truncates.
  return static_cast<LONG>(static_cast<double>(value) / 100.0 * 25.4 + 0.5);
}

bool PrintSizeFit::Extent(WORD index, WORD paperValue, bool printable, bool landscape, SizeExtent* out) const {
  if (m_pd == nullptr) return false;
  const LONG modelSizes = m_pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  if (index < modelSizes) {
    const MD_MEDIA_SIZE* r = ModelSize(m_pd, index);
    if (r == nullptr) return false;
    // Without a scaling record the full page size below is used instead of failing.
    if (printable && Printable(m_pd, paperValue, landscape, out)) return true;
    *out = landscape ? SizeExtent{r->PageSize[1], r->PageSize[0]} : SizeExtent{r->PageSize[0], r->PageSize[1]};
    return true;
  }
  // Not negative here, since smaller indexes returned above: with 40 model sizes, index 42 is
  // custom 2.
  const size_t k = static_cast<size_t>(index - modelSizes);
  if (m_customs == nullptr || k >= m_customs->size()) return false;
  const CUSTOM_PAGE_SIZE& c = (*m_customs)[k];
  LONG w = static_cast<LONG>(c.width), l = static_cast<LONG>(c.length);
  if ((c.unit & 0xFu) == CUSTOM_PAGE_SIZE_UNIT_INCH) {
    w = InchThousandthsToTenthMm(c.width);
    l = InchThousandthsToTenthMm(c.length);
  }
  *out = landscape ? SizeExtent{l, w} : SizeExtent{w, l};
  return true;
}

FitResult PrintSizeFit::Compute(WORD paper, WORD target, bool landscape, bool plain) const {
  FitResult fit;
  if (m_pd == nullptr) return fit;
  const LONG modelSizes = m_pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  const bool bothModel = paper < modelSizes && target < modelSizes;
  // One custom size in the pair makes both sides compare full pages, as custom sizes have no
  // printable area.
  const bool printable = bothModel && !plain;
  const MD_MEDIA_SIZE* paperRecord = ModelSize(m_pd, paper);
  const MD_MEDIA_SIZE* targetRecord = ModelSize(m_pd, target);
  SizeExtent source, goal;
  // An unknown size leaves both percentages at -1, which Zoom passes on.
  if (!Extent(paper, paperRecord != nullptr ? paperRecord->ValueID : 0, printable, landscape, &source)) return fit;
  if (!Extent(target, targetRecord != nullptr ? targetRecord->ValueID : 0, printable, landscape, &goal)) return fit;
  fit.horizontal = Percent(goal.width, source.width);
  fit.vertical = Percent(goal.length, source.length);
  return fit;
}

int PrintSizeFit::Limit(int percent) { return std::clamp(percent, kMinFitPercent, kMaxFitPercent); }

void PrintSizeFit::Store(MAIN_PRIVATE_DATA* m, const FitResult& fit) {
  if (m == nullptr) return;
  // Twelve bits hold 0 to 4095, so an unknown fit of -1 is stored as 0. Bits 0-6 and 31 of
  // scaleInfo are kept.
  const auto field = [](int v) { return static_cast<DWORD>(std::clamp(v, 0, 0xFFF)); };
  m->scaleInfo = (m->scaleInfo & ~(0xFFFu << 7) & ~(0xFFFu << 19)) | (field(fit.horizontal) << 7) |
                 (field(fit.vertical) << 19);
}

}  // namespace qv::tabs
