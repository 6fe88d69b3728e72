/*
 * Keeps a poster section of the current layout in the host's DEVMODE and moves its values from one
 * DEVMODE to another. CheckPrivateData replaces a section of the wrong shape with defaults, while
 * DevModeChanged points bound_ into the DEVMODE, takes a private copy and passes the printer data
 * on to the pages. bound_ is borrowed memory, so it is cleared or looked up again when the section
 * may have gone. ConvertPrivateData has CheckPosterBlock judge the source before it copies
 * anything.
 */
#include "CControlSetPoster.h"

#include <algorithm>
#include <cstring>

#include "CApiControlSet.h"
#include "CApiPrinterData.h"

CControlSetPoster::CControlSetPoster(HMODULE instance)
    : CFeatureModuleCollection(instance), panel_(std::make_unique<ApiControlSetPoster>()) {
  panel_->SetInstanceHandle(instance);
  panel_->SetCollection(this);
  // page_ is a plain pointer to the same object; panel_ keeps the ownership.
  page_ = panel_.get();
}

POSTER_SETTINGS CControlSetPoster::DefaultSettings() {
  POSTER_SETTINGS s{};
  s.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_POSTER, 0, PRIVATE_DATA_SIZE_POSTER);
  s.dwTileLayout = POSTER_LAYOUT_OFF;
  s.dwTileCount = 1;
  return s;
}

void CControlSetPoster::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  DEVMODEW* dm = pPrinterData->GetDevModeW();
  PRIVATE_SECTION_HEADER* h = qv::privdata::FindAnySize(dm, PRIVATE_DATA_ID_POSTER, 0);
  if (h != nullptr && (h->dwSignature != PRIVATE_SECTION_TAG || h->wVersion != POSTER_SETTINGS_VERSION ||
                       h->dwSize != PRIVATE_DATA_SIZE_POSTER)) {
    const bool removed = RemoveSection(pPrinterData, PRIVATE_DATA_ID_POSTER, h);
    bound_ = nullptr;
    // With the bad section still in place, going on could append a second one with the same id.
    if (!removed) return;
  }
  // True both for a DEVMODE that never had the section and for one whose section was just removed.
  if (pPrinterData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0) == nullptr) {
    const POSTER_SETTINGS fresh = DefaultSettings();
    pPrinterData->AppendPrivateData(&fresh.header);
    if (printerData_ != nullptr) {
      bound_ = reinterpret_cast<POSTER_SETTINGS*>(printerData_->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
    }
  }
}

void CControlSetPoster::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  auto* s = reinterpret_cast<POSTER_SETTINGS*>(pPrinterData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  if (s == nullptr) return;
  bound_ = s;
  // Zeroing first gives a section shorter than the structure a zero tail; a longer one is cut off
  // at the end of copy_.
  std::memset(&copy_, 0, sizeof copy_);
  std::memcpy(&copy_, s, std::min<std::size_t>(s->header.dwSize, sizeof copy_));
  copy_.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_POSTER, 0, PRIVATE_DATA_SIZE_POSTER);
  const int count = GetControlSetCount(CONTROLSET_SHEET_ALL);
  for (int i = 0; i < count; ++i) {
    if (CApiControlSet* page = GetControlSet(i, CONTROLSET_SHEET_ALL)) page->BindPrinterData(pPrinterData);
  }
}

void CControlSetPoster::InvalidateDevMode() {
  // During a removal the old section may still be found, so bound_ is cleared instead of being
  // pointed at it again.
  if (!removing_ && printerData_ != nullptr) {
    bound_ = reinterpret_cast<POSTER_SETTINGS*>(printerData_->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  } else {
    bound_ = nullptr;
  }
}

bool CControlSetPoster::CheckPosterBlock(CApiPrinterData* pPrinterData, DEVMODEW* pDevMode) {
  if (pPrinterData == nullptr || pDevMode == nullptr) return false;
  // Only the current layout's full private area carries the section.
  if (pDevMode->dmDriverExtra >= 1 && pDevMode->dmDriverExtra < PRIVATE_DATA_SIZE) return false;
  auto* s = reinterpret_cast<POSTER_SETTINGS*>(pPrinterData->FindPrivateDataById(pDevMode, PRIVATE_DATA_ID_POSTER));
  // A missing section counts as undamaged, so callers must still test for null themselves.
  if (s == nullptr) return true;
  const PRIVATE_SECTION_HEADER& h = s->header;
  bool valid = h.dwSignature == PRIVATE_SECTION_TAG && h.wVersion >= PRIVATE_DATA_VERSION_MIN &&
               h.wVersion <= PRIVATE_DATA_VERSION && h.wSubId == 0 && h.dwSize == PRIVATE_DATA_SIZE_POSTER;
  // A layout too large on either side is switched off, not clamped. The repair stays in the
  // source, so a second call finds this field in range.
  if (PosterColumns(s->dwTileLayout) > POSTER_MAX_SIDE || PosterRows(s->dwTileLayout) > POSTER_MAX_SIDE) {
    s->dwTileLayout = POSTER_LAYOUT_OFF;
    valid = false;
  }
  if (s->wPrintFormat > POSTER_FORMAT_TILES_AND_PROOF) {
    s->wPrintFormat = POSTER_FORMAT_TILES;
    valid = false;
  }
  if (s->wTileRangeMode > POSTER_RANGE_LIST) {
    s->wTileRangeMode = POSTER_RANGE_ALL;
    valid = false;
  }
  if (s->dwOverlapWidth > POSTER_MAX_OVERLAP) {
    s->dwOverlapWidth = 0;
    valid = false;
  }
  if (s->dwTileCount > POSTER_MAX_TILES) {
    s->dwTileCount = 1;
    valid = false;
  }
  if (std::memchr(s->szTileRange, 0, sizeof s->szTileRange) == nullptr) {
    std::memset(s->szTileRange, 0, sizeof s->szTileRange);
    valid = false;
  }
  // Negative flags become 0 without changing the answer, so a section with no other defect is
  // still carried.
  if (s->bOverlapEdges < 0) s->bOverlapEdges = 0;
  if (s->bCropMarks < 0) s->bCropMarks = 0;
  if (s->bAssemblyMarks < 0) s->bAssemblyMarks = 0;
  return valid;
}

void CControlSetPoster::ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) {
  if (pPrinterData == nullptr || pSource == nullptr || pTarget == nullptr) return;
  if (!CheckPosterBlock(pPrinterData, pSource)) return;
  Reserved18();
  PRIVATE_SECTION_HEADER* from = pPrinterData->FindPrivateDataById(pSource, PRIVATE_DATA_ID_POSTER);
  PRIVATE_SECTION_HEADER* to = pPrinterData->FindPrivateDataById(pTarget, PRIVATE_DATA_ID_POSTER);
  if (from == nullptr || to == nullptr || to->dwSize < from->dwSize || from->wVersion < PRIVATE_DATA_VERSION_MIN) return;
  // Only the body is copied, so the target keeps its own header. The subtraction cannot wrap,
  // because CheckPosterBlock has already required the full section size.
  std::memcpy(reinterpret_cast<BYTE*>(to) + sizeof(PRIVATE_SECTION_HEADER),
              reinterpret_cast<const BYTE*>(from) + sizeof(PRIVATE_SECTION_HEADER),
              from->dwSize - sizeof(PRIVATE_SECTION_HEADER));
}
