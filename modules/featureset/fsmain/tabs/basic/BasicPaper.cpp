// The paper group of the Basic page: the print size with its zoom, the custom page sizes, the
// paper source, the media type and the destination, and what a choice in each sets.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CApiUIManager.h"
#include "CAdvancedPaperDlg.h"
#include "CControlSetBasic.h"
#include "CMailboxDlg.h"
#include "CPanelDlg.h"
#include "TabSections.h"
#include "printer_setup.h"

using qv::tabs::Bit;
using namespace basic_id;

namespace {

// String id of the word put before each media type's name in the source list, giving entries of
// the form "word (type name)".
constexpr WORD kAutoText = 2820;

// Each byte goes through unsigned char first, so a byte of 0x80 or more becomes 0x0080 to 0x00FF
// instead of being sign-extended to 0xFFxx.
std::u16string Widen(const char* ascii) {
  std::u16string out;
  for (const char* p = ascii; *p != 0; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return out;
}

// The data is attached at the position the combo box returned, since a sorted box need not add at
// the end. Both failure codes come back as CB_ERR, so callers have one value to test.
LRESULT AddItem(HWND page, int id, const std::u16string& text, LPARAM data) {
  const LRESULT at = SendDlgItemMessageW(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (at == CB_ERR || at == CB_ERRSPACE) return CB_ERR;
  SendDlgItemMessageW(page, id, CB_SETITEMDATA, WPARAM(at), data);
  return at;
}

// Item data here packs two words: the low word is a record index and, except in the destination
// list, the high word is a code. A failed query gives 0xFFFFFFFF, so its low word reads 0xFFFF.
DWORD ItemData(HWND page, int id, LRESULT index) {
  return static_cast<DWORD>(SendDlgItemMessageW(page, id, CB_GETITEMDATA, WPARAM(index), 0));
}

LRESULT Selected(HWND page, int id) { return SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0); }

LRESULT Count(HWND page, int id) { return SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0); }

// Decides by the setup's pdlCode whether the media type with ValueID 290 may be offered or used as
// the default. BuildSourceList, BuildMediaTypeList and MediaTypeWithoutList must agree on it, so
// they share this test.
bool PrinterClassOf290(BYTE pdl) { return pdl <= 4 || pdl == 7 || pdl == 11; }

}  // namespace

// ---- records ----

const MD_MEDIA_SOURCE* CControlSetBasic::SourceRecord(int index) const {
  if (m_pSources == nullptr || index < 0 || index >= m_nSources) return nullptr;
  return reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pSources[index].pRecord);
}
// Reads the loaded list first and falls back to the printer data, so it also works before
// LoadMediaSizeList has run. Custom sizes are numbered from m_nModelSizes upward and have no
// record here, which is why callers compare a print size or paper index with m_nModelSizes before
// asking.
const MD_MEDIA_SIZE* CControlSetBasic::SizeRecord(int index) const {
  if (index < 0) return nullptr;
  if (m_pSizes != nullptr && index < m_nModelSizes) return reinterpret_cast<const MD_MEDIA_SIZE*>(m_pSizes[index].pRecord);
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || index >= pd->GetModelRecordCount(MDT_MEDIA_SIZE)) return nullptr;
  const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, WORD(index)));
  // A record shorter than the structure is refused, because reading its later fields would run
  // past its end.
  return r != nullptr && r->hdr.dwSize >= sizeof(MD_MEDIA_SIZE) ? r : nullptr;
}
const MD_OUTPUT_BIN* CControlSetBasic::BinRecord(int index) const {
  if (m_pBins == nullptr || index < 0 || index >= m_nBins) return nullptr;
  return reinterpret_cast<const MD_OUTPUT_BIN*>(m_pBins[index].pRecord);
}
// The bin's Finisher field is an index into m_pFinishers. Number 0 still yields the first record
// here; UpdateOutputOptions tests the number itself where 0 has to count as no finisher.
const MD_FINISHER* CControlSetBasic::BinFinisher(int index) const {
  const MD_OUTPUT_BIN* bin = BinRecord(index);
  if (bin == nullptr || m_pFinishers == nullptr || bin->Finisher >= m_nFinishers) return nullptr;
  return &m_pFinishers[bin->Finisher];
}

// ---- loading ----

bool CControlSetBasic::LoadSourceList() {
  if (m_pTable == nullptr) m_pTable = GetOptionTable();
  if (m_pTable == nullptr || !m_pTable->GetMediaSourceList(&m_pSources, &m_nSources)) {
    m_pSources = nullptr;
    m_nSources = 0;
    return false;
  }
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // The reassign list is dropped first and asked for again only when option bit 8 is set, so a
  // stale list cannot survive a change of that option.
  m_pReassign = nullptr;
  if (setup != nullptr && Bit(setup->installedOptions, 8)) m_pTable->GetReassignList(&m_pReassign);
  return true;
}

bool CControlSetBasic::LoadMediaTypeList() {
  if (m_pTable == nullptr) return false;
  if (!m_pTable->GetMediaTypeList(&m_pTypes, &m_nTypes)) {
    m_pTypes = nullptr;
    m_nTypes = 0;
    return false;
  }
  return true;
}

bool CControlSetBasic::LoadMediaSizeList() {
  if (m_pTable == nullptr || !m_pTable->GetMediaSizeList(&m_pSizes, &m_nModelSizes)) {
    m_pSizes = nullptr;
    m_nModelSizes = 0;
    return false;
  }
  // Sizes are hidden through a parallel array instead of being taken out, because a record's
  // position is also its bit in a source's MediaSize mask and its print size index. Removing one
  // would shift the rest. ValueID 266 is hidden on all models, 8 and 12 on those without
  // A3Machine.
  const bool a3 = Has("A3Machine");
  m_sizeShown.assign(static_cast<size_t>(m_nModelSizes), 1);
  for (int i = 0; i < m_nModelSizes; ++i) {
    const MD_MEDIA_SIZE* r = SizeRecord(i);
    const WORD v = r != nullptr ? r->ValueID : 0;
    if (v == 266 || (!a3 && (v == 8 || v == 12))) m_sizeShown[size_t(i)] = 0;
  }
  return true;
}

bool CControlSetBasic::LoadOutputBinList() {
  if (m_pTable == nullptr) m_pTable = GetOptionTable();
  m_bDestinationPresent = m_pTable != nullptr && m_pTable->GetOutputBinList(&m_pBins, &m_nBins);
  if (!m_bDestinationPresent) {
    m_pBins = nullptr;
    m_nBins = 0;
  }
  return m_bDestinationPresent;
}

// With no finisher list the result is true only if the printer data also counts no finisher
// records; a model that does count some but yields no list is reported as a failure.
bool CControlSetBasic::LoadFinisherList() {
  if (m_pTable == nullptr || !m_pTable->GetFinisherList(&m_pFinishers, &m_nFinishers)) {
    m_pFinishers = nullptr;
    m_nFinishers = 0;
    // Bins without any finisher are a plain model, not a broken one.
    CApiPrinterData* pd = PrinterData();
    return m_pTable != nullptr && pd != nullptr && pd->GetModelRecordCount(MDT_FINISHER) <= 0;
  }
  return true;
}

// Both flags start from false on each call, so an option that is no longer installed loses its
// flag. An option counts as installed when the low byte of wInstalled is not zero.
void CControlSetBasic::LoadOptionFlags() {
  m_bOptionKind25or28 = m_bOptionKind31 = false;
  for (int i = 0; m_pOptionList != nullptr && i < m_nOptionCount; ++i) {
    const auto* r = reinterpret_cast<const MD_PRINTER_SET_UP*>(m_pOptionList[i].pRecord);
    if (r == nullptr || (m_pOptionList[i].wInstalled & 0xFF) == 0) continue;
    if (r->Description == 25 || r->Description == 28) m_bOptionKind25or28 = true;
    if (r->Description == 31) m_bOptionKind31 = true;
  }
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (m_pSources != nullptr && setup != nullptr) {
    m_pTable->SetMediaSourceInstallFlag(m_pSources, m_nSources, setup->installedOptionMask);
  }
}

// ---- custom sizes ----

bool CControlSetBasic::ReadCustomSizes() {
  m_customSizes = qv::devmode::ReadCustomPageSizes(PrinterData());
  // Set even when nothing was found, so that CheckCustomPaperCode does not read an empty list
  // again on each call.
  m_bCustomListMade = true;
  return !m_customSizes.empty();
}

// Reads the whole list anew and makes entry n current, or -1 when n is outside it. This replaces
// the contents of m_customSizes, so a pointer from an earlier FindCustomSize call must not be used
// afterwards.
bool CControlSetBasic::LoadCustomSizes(int n) {
  FreeCustomSizes();
  ReadCustomSizes();
  m_nCurrentCustom = n >= 0 && static_cast<size_t>(n) < m_customSizes.size() ? n : -1;
  return m_nCurrentCustom >= 0;
}

void CControlSetBasic::FreeCustomSizes() {
  m_customSizes.clear();
  m_nCurrentCustom = -1;
}

// The pointer refers to an element inside m_customSizes and lasts only until that vector is
// cleared or refilled. Callers therefore look the entry up after LoadCustomSizes, not before.
const CUSTOM_PAGE_SIZE* CControlSetBasic::FindCustomSize(int n) const {
  if (n < 0 || static_cast<size_t>(n) >= m_customSizes.size()) return nullptr;
  return &m_customSizes[static_cast<size_t>(n)];
}

void CControlSetBasic::CopyCustomToPrintSize(const CUSTOM_PAGE_SIZE& size, int k) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // The unit takes up the low four bits; the upper bits of customUnit belong to something else and
  // are kept.
  m->customUnit = (m->customUnit & ~0xFu) | (size.unit & 0xFu);
  m->customWidth = size.width;
  m->customLength = size.length;
  std::memcpy(m->customName, size.name, sizeof m->customName);
  // The copy takes the field's full width, so the last byte is set to 0 to end the string whatever
  // the source held.
  m->customName[sizeof m->customName - 1] = 0;
  m->customIndex = static_cast<WORD>(k);
}

// Keeps the document from pointing at a custom paper when there are no custom sizes. Bit 4 of
// paperFlags (0x10) records whether any were found. If it is clear and dmPaperSize lies in the
// custom range, the paper returns to the default and the print size to index 0.
void CControlSetBasic::CheckCustomPaperCode() {
  if (m_pMain == nullptr || m_pDevMode == nullptr) return;
  if (!m_bCustomListMade) {
    const bool read = ReadCustomSizes();
    if (read) m_pMain->paperFlags |= 0x10u; else m_pMain->paperFlags &= ~0x10u;
  }
  if (m_pDevMode->dmPaperSize >= static_cast<SHORT>(CUSTOM_PAPER_CODE_FIRST) && !Bit(m_pMain->paperFlags, 4)) {
    m_pDevMode->dmPaperSize = DefaultPaperCode();
    m_pMain->paperIndex = FindPaperIndex();
    m_pMain->printSizeIndex = 0;
  }
}

// ---- zoom ----

int CControlSetBasic::ComputeZoom(WORD target, int* pHorizontal, int* pVertical, bool plain) {
  if (m_pMain == nullptr || m_pDevMode == nullptr) return -1;
  const qv::tabs::PrintSizeFit fit(PrinterData(), &m_customSizes);
  const qv::tabs::FitResult r = fit.Compute(m_pMain->paperIndex, target, m_pDevMode->dmOrientation != DMORIENT_PORTRAIT, plain);
  if (pHorizontal != nullptr) *pHorizontal = r.horizontal;
  if (pVertical != nullptr) *pVertical = r.vertical;
  return r.Zoom();
}

// Works out the fit for the stored paper and print size, and keeps its zoom in m_nMaxZoom.
// SetScalePercent caps at that value, so this has to run first whenever either size or the
// orientation has changed.
void CControlSetBasic::UpdateScaleInfo() {
  if (m_pMain == nullptr || m_pDevMode == nullptr) return;
  const qv::tabs::PrintSizeFit fit(PrinterData(), &m_customSizes);
  const qv::tabs::FitResult r =
      fit.Compute(m_pMain->paperIndex, m_pMain->printSizeIndex, m_pDevMode->dmOrientation != DMORIENT_PORTRAIT, false);
  if (r.Zoom() < 0) return;  // a size that is not known leaves the stored fit alone
  m_nMaxZoom = r.Zoom();
  qv::tabs::PrintSizeFit::Store(m_pMain, r);
}

void CControlSetBasic::SetScalePercent(int percent) {
  if (m_pMain == nullptr) return;
  // The percentage may not exceed the fit: with m_nMaxZoom at 64, a request for 100 becomes 64
  // before Limit is applied.
  percent = std::min(percent, m_nMaxZoom);
  m_pMain->scalePercent = static_cast<WORD>(qv::tabs::PrintSizeFit::Limit(percent));
}

// ---- print size ----

int CControlSetBasic::CurrentSourceItem() {
  if (m_pDevMode == nullptr) return 0;
  WORD code = static_cast<WORD>(m_pDevMode->dmDefaultSource);
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (setup != nullptr && Bit(setup->installedOptions, 8) && PrinterData() != nullptr) {
    code = PrinterData()->GetReassignedBin(code);
  }
  for (int i = 0; i < m_nSources; ++i) {
    const MD_MEDIA_SOURCE* r = SourceRecord(i);
    if (r != nullptr && r->ValueID == code) return i;
  }
  return 0;
}

// Fills the list with the sizes the current source can take, each with its zoom. False means the
// list is empty or stops partway, because a zoom was unknown or an item could not be added;
// callers then choose from what is there or fall back to the default paper.
bool CControlSetBasic::BuildPrintSizeList() {
  if (m_hPage == nullptr || m_pMain == nullptr) return false;
  SendDlgItemMessageW(m_hPage, kPrintSize, CB_RESETCONTENT, 0, 0);
  const MD_MEDIA_SOURCE* source = SourceRecord(CurrentSourceItem());
  if (source == nullptr) return false;
  CApiPrinterData* pd = PrinterData();
  const bool longEdge = Has("LongEdgeFeedSupport");
  const bool longEdgeOn = longEdge && Bit(m_pMain->flags, 29);
  DWORD mask = source->MediaSize;
  // Bit i of the mask stands for size record i, and the loop ends once no bits are left. A mask of
  // 0x5 offers records 0 and 2, unless m_sizeShown or the long edge test leaves them out.
  for (int i = 0; mask != 0 && i < m_nModelSizes; ++i, mask >>= 1) {
    if ((mask & 1u) == 0 || m_sizeShown.size() <= size_t(i) || m_sizeShown[size_t(i)] == 0) continue;
    const MD_MEDIA_SIZE* r = SizeRecord(i);
    if (r == nullptr) continue;
    if (longEdgeOn && !Bit(r->Attribute, 1)) continue;
    WCHAR name[401] = {};
    pd->GetString(r->StringID, name, 400, nullptr, false, 0);
    const int zoom = ComputeZoom(static_cast<WORD>(i), nullptr, nullptr, false);
    if (zoom < 0) return false;
    char tail[32];
    std::snprintf(tail, sizeof tail, "  [%d%%]", zoom);
    // The low word is the record index, which selection compares with printSizeIndex; the high
    // word carries the paper code.
    if (AddItem(m_hPage, kPrintSize, std::u16string(name) + Widen(tail), PRINT_SIZE_ITEM_DATA(WORD(i), r->ValueID)) ==
        CB_ERR) {
      return false;
    }
  }
  // Custom sizes come after the model's own, and only if the source takes custom paper or
  // envelopes. With long edge feed on they are left out altogether.
  if (m_bCustomPaper && (source->CustomPaper != 0 || source->CustomEnvelope != 0) && !(longEdge && longEdgeOn)) {
    return AppendCustomSizeItems(*source);
  }
  return true;
}

// Checks both dimensions against the source's limits, ends included. The limits are in tenths of a
// millimetre, and for a size in inches they are converted to thousandths of an inch.
bool CControlSetBasic::CustomSizeFitsSource(const CUSTOM_PAGE_SIZE& size, const MD_MEDIA_SOURCE& source) {
  auto limit = [&](WORD tenthMm) -> LONG {
    if ((size.unit & 0xFu) != CUSTOM_PAGE_SIZE_UNIT_INCH) return tenthMm;
    // The cast cuts to hundredths of an inch before the last factor. For example, 3556 gives 1400
    // and then 14000, which is 14 inches, while 1473 gives 579 and then 5790.
    return static_cast<LONG>(tenthMm * 10 / 25.4) * 10;
  };
  const LONG l = static_cast<LONG>(size.length), w = static_cast<LONG>(size.width);
  return l >= limit(source.MinPageLength) && l <= limit(source.MaxPageLength) && w >= limit(source.MinPageWidth) &&
         w <= limit(source.MaxPageWidth);
}

bool CControlSetBasic::AppendCustomSizeItems(const MD_MEDIA_SOURCE& source) {
  for (size_t k = 0; k < m_customSizes.size(); ++k) {
    const CUSTOM_PAGE_SIZE& c = m_customSizes[k];
    if (!CustomSizeFitsSource(c, source)) continue;
    // Position k in the custom list becomes print size index m_nModelSizes + k and paper code
    // CUSTOM_PAPER_CODE_FIRST + k. With 40 model sizes, the third custom size has index 42. Sizes
    // that do not fit are skipped without renumbering the others, so the index still leads back to
    // the list.
    const WORD index = static_cast<WORD>(m_nModelSizes + static_cast<int>(k));
    WCHAR name[64] = {};
    ToWide(name, 64, c.name, true);
    const int zoom = ComputeZoom(index, nullptr, nullptr, false);
    if (zoom < 0) return false;
    char tail[32];
    std::snprintf(tail, sizeof tail, " [%d%%] ", zoom);
    const WORD code = static_cast<WORD>(CUSTOM_PAPER_CODE_FIRST + k);
    if (AddItem(m_hPage, kPrintSize, std::u16string(name) + Widen(tail), PRINT_SIZE_ITEM_DATA(index, code)) == CB_ERR) {
      return false;
    }
  }
  return true;
}

// The order matters: selecting may change printSizeIndex, the fit depends on that index, and the
// percentage is capped by the fit. The selection and the scale are renewed even if building
// failed; the result tells only how the building went.
bool CControlSetBasic::RebuildPrintSizeList(bool followPaper) {
  const bool built = BuildPrintSizeList();
  SelectPrintSizeItem(followPaper);
  UpdateScaleInfo();
  SetScalePercent(m_nMaxZoom);
  return built;
}

// Makes the list and printSizeIndex agree. With followPaper, or with bit 31 of scaleInfo set, the
// print size is taken from the paper; otherwise the stored index is looked for. If it is not
// offered, the default paper is tried and then the first entry, so a list that is not empty always
// ends with a choice.
void CControlSetBasic::SelectPrintSizeItem(bool followPaper) {
  if (m_hPage == nullptr || m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  // Two rounds at most: the second goes by the default paper, and then nothing is left to try.
  for (int round = 0; round < 2; ++round) {
    const LRESULT n = Count(m_hPage, kPrintSize);
    if (n <= 0) return;
    const MD_MEDIA_SIZE* paper = m->paperIndex < m_nModelSizes ? SizeRecord(m->paperIndex) : nullptr;
    // The paper itself is one of the sizes LoadMediaSizeList hides, so the print size cannot equal
    // it. Bit 31 is cleared here, as it would otherwise force the paper's index back in below, and
    // the default paper takes its place when the print size was to follow.
    if (paper != nullptr && (paper->ValueID == 266 || (!Has("A3Machine") && (paper->ValueID == 8 || paper->ValueID == 12)))) {
      m->scaleInfo &= ~(1u << 31);
      if (followPaper) {
        m->printSizeIndex = static_cast<WORD>(m_nModelSizes);
        const short code = DefaultPaperCode();
        for (int i = 0; i < m_nModelSizes; ++i) {
          const MD_MEDIA_SIZE* r = SizeRecord(i);
          if (r != nullptr && r->ValueID == static_cast<WORD>(code)) {
            m->printSizeIndex = static_cast<WORD>(i);
            break;
          }
        }
      }
      followPaper = false;
    }
    if (followPaper) m->printSizeIndex = m->paperIndex;
    if (Bit(m->scaleInfo, 31)) m->printSizeIndex = m->paperIndex;
    for (LRESULT i = 0; i < n; ++i) {
      if (LOWORD(ItemData(m_hPage, kPrintSize, i)) == m->printSizeIndex) {
        SendDlgItemMessageW(m_hPage, kPrintSize, CB_SETCURSEL, WPARAM(i), 0);
        return;
      }
    }
    const short code = DefaultPaperCode();
    WORD fallback = 0;
    for (int i = 0; i < m_nModelSizes; ++i) {
      const MD_MEDIA_SIZE* r = SizeRecord(i);
      if (r != nullptr && r->ValueID == static_cast<WORD>(code)) {
        fallback = static_cast<WORD>(i);
        break;
      }
    }
    m->printSizeIndex = fallback;
    // Without clearing both the bit and followPaper, the second round would overwrite the fallback
    // with the paper index that was just not found.
    m->scaleInfo &= ~(1u << 31);
    followPaper = false;
  }
  // Neither the print size nor the default paper is offered: the first entry stands.
  SendDlgItemMessageW(m_hPage, kPrintSize, CB_SETCURSEL, 0, 0);
  m->printSizeIndex = LOWORD(ItemData(m_hPage, kPrintSize, 0));
}

// In envelope mode 0 the code is 1 (Letter) for a user language of 0x0409, US English, and 9 (A4)
// otherwise, also when there is no printer data. Mode 1 gives 27, the DL envelope, and any other
// mode gives -1.
short CControlSetBasic::DefaultPaperCode() {
  const WORD mode = m_pMain != nullptr ? m_pMain->envelopeMode : 0;
  CApiPrinterData* pd = PrinterData();
  if (mode == 0) return pd != nullptr && pd->GetUserLanguage() == 0x0409 ? 1 : 9;
  if (mode == 1) return 27;
  return -1;
}

// Translates dmPaperSize into a record index. It takes the record count from the printer data when
// the size list is not loaded yet. An unknown code gives 0, which cannot be told apart from a real
// match on the first record.
WORD CControlSetBasic::FindPaperIndex() {
  if (m_pDevMode == nullptr) return 0;
  const int n = m_nModelSizes > 0 ? m_nModelSizes : (PrinterData() != nullptr ? PrinterData()->GetModelRecordCount(MDT_MEDIA_SIZE) : 0);
  for (int i = 0; i < n; ++i) {
    const MD_MEDIA_SIZE* r = SizeRecord(i);
    if (r != nullptr && r->ValueID == static_cast<WORD>(m_pDevMode->dmPaperSize)) return static_cast<WORD>(i);
  }
  return 0;
}

void CControlSetBasic::OnPrintSizeChange() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const LRESULT at = Selected(m_hPage, kPrintSize);
  if (at == CB_ERR) return;
  const WORD index = LOWORD(ItemData(m_hPage, kPrintSize, at));
  // Choosing the same entry again must not mark the settings as changed.
  if (index == m->printSizeIndex) return;
  MarkChanged();
  m->printSizeIndex = index;
  CApiPrinterData* pd = PrinterData();
  if (pd->IsUniversalDriver()) {
    const MD_MEDIA_SIZE* r = index < m_nModelSizes ? SizeRecord(index) : nullptr;
    // A model size is stored by its string id, a custom size by its position in the custom list.
    m->universalPaperId = r != nullptr ? r->StringID : static_cast<WORD>(index - m_nModelSizes);
  }
  if (index >= m_nModelSizes) {
    const int k = index - m_nModelSizes;
    // Reading the list again first makes sure that the copied name and dimensions are the stored
    // ones. If the entry no longer exists, the earlier custom values stay as they are.
    LoadCustomSizes(k);
    if (const CUSTOM_PAGE_SIZE* c = FindCustomSize(k)) CopyCustomToPrintSize(*c, k);
  }
  UpdateScaleInfo();
  SetScalePercent(m_nMaxZoom);
  // Bit 31 of scaleInfo means that print size and paper are the same. It has to be kept right
  // here, since SelectPrintSizeItem lets the paper override the print size while it is set.
  if (m->paperIndex == m->printSizeIndex) m->scaleInfo |= 1u << 31; else m->scaleInfo &= ~(1u << 31);
  DuplexMemoryRule();
  ApplySettingRules();
  BookletBinRule();
  PunchRule16();
  if (m_pPanelDlg != nullptr) {
    m_pPanelDlg->UpdatePunch(static_cast<int>(m->punch & 0x3FFFu));
    m_pPanelDlg->UpdateDocumentView();
  }
  RefreshDuplex();
}

// ---- Page Sizes... ----

void CControlSetBasic::OnPageSizes() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  CApiPrinterData* pd = PrinterData();
  const WORD paperBefore = m->paperIndex;
  WCHAR before[401] = {};
  const LRESULT was = Selected(m_hPage, kPrintSize);
  if (was != CB_ERR) SendDlgItemMessageW(m_hPage, kPrintSize, CB_GETLBTEXT, WPARAM(was), reinterpret_cast<LPARAM>(before));

  PageSizesRequest request{};
  DWORD userSet = 0;
  int unit = 0;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (ReadDword("IsUserSetChange", &userSet) && userSet == 1 && setup != nullptr) {
    unit = setup->measurementUnits;
  } else {
    // Without a user's own choice the page language decides: 0 means inches for US English, 2
    // means millimetres for the others.
    unit = m_wPageLanguage == 0x0409 ? 0 : 2;
  }
  int limits[4] = {3556, 1473, 2159, 787};  // maximum and minimum length, maximum and minimum width
  const MD_MEDIA_SOURCE* source = nullptr;
  const bool reassign = setup != nullptr && Bit(setup->installedOptions, 8);
  // The limits of the document's source, which the dialog lists the sizes of.
  const WORD source0 = static_cast<WORD>(dm->dmDefaultSource);
  const WORD wanted = reassign ? pd->GetReassignedBin(source0) : source0;
  for (int i = 0; i < m_nSources && source == nullptr; ++i) {
    const MD_MEDIA_SOURCE* r = SourceRecord(i);
    if (r != nullptr && r->ValueID == wanted) source = r;
  }
  // A source code that matches no record falls back to the first source; with no sources at all,
  // the fixed limits above remain.
  if (source == nullptr) source = SourceRecord(0);
  if (source != nullptr) {
    limits[0] = source->MaxPageLength;
    limits[1] = source->MinPageLength;
    limits[2] = source->MaxPageWidth;
    limits[3] = source->MinPageWidth;
  }
  // The starting size is Letter in thousandths of an inch. For unit 0 it becomes 1100 by 850
  // hundredths of an inch, otherwise 2794 by 2159 tenths of a millimetre. The limits arrive in
  // tenths of a millimetre and are converted only for unit 0, so 3556 turns into 1400.
  int length = 11000, width = 8500;
  if (unit == 0) {
    for (int& l : limits) l = static_cast<int>(l * 10 / 25.4);
    length = (length + 5) / 10;
    width = (width + 5) / 10;
  } else {
    length = static_cast<int>((length / 100) * 25.4);
    width = static_cast<int>((width / 100) * 25.4);
  }
  auto clampTo = [](int v, int lo, int hi) { return v > hi ? hi : (v < lo ? lo : v); };
  request.maxLength = limits[0];
  request.minLength = limits[1];
  request.maxWidth = limits[2];
  request.minWidth = limits[3];
  // A source may not take Letter at all, so the starting size is moved into the source's range
  // before the dialog sees it.
  request.length = clampTo(length, request.minLength, request.maxLength);
  request.width = clampTo(width, request.minWidth, request.maxWidth);
  request.unit = unit;
  int result = 0;
  // A handler set in runPageSizesDialog replaces the built-in dialog; in both cases 1 is the
  // result that counts as accepted.
  if (runPageSizesDialog) {
    result = runPageSizesDialog(*this, request);
  } else {
    CAdvancedPaperDlg dialog;
    dialog.SetSizeLimits(request.maxWidth, request.minWidth, request.maxLength, request.minLength);
    dialog.SetInitialSize(request.width, request.length, request.unit);
    result = dialog.DoModal(m_hPage, m, m_pCollection, &m_customSizes) == 1 ? 1 : 0;
  }

  // The list is rebuilt whatever the dialog returned. If that fails, the document's paper goes
  // back to the default, and paperIndex is looked up again so that it matches dmPaperSize.
  if (!RebuildPrintSizeList(false)) {
    dm->dmPaperSize = DefaultPaperCode();
    m->paperIndex = FindPaperIndex();
  }
  if (result == 1 && !IsAtDefaults()) MarkChanged();
  WCHAR after[401] = {};
  const LRESULT now = Selected(m_hPage, kPrintSize);
  if (now != CB_ERR) SendDlgItemMessageW(m_hPage, kPrintSize, CB_GETLBTEXT, WPARAM(now), reinterpret_cast<LPARAM>(after));
  // The compared text includes the zoom, so a different percentage on the same size also marks the
  // profile as changed.
  if (std::u16string(before) != std::u16string(after)) MarkProfileChanged();
  if (m->printSizeIndex >= m_nModelSizes) {
    const int k = m->printSizeIndex - m_nModelSizes;
    LoadCustomSizes(k);
    if (const CUSTOM_PAGE_SIZE* c = FindCustomSize(k)) CopyCustomToPrintSize(*c, k);
  }
  UpdateScaleInfo();
  SetScalePercent(m_nMaxZoom);
  ApplySettingRules();
  if (m->paperIndex != paperBefore) {
    PosterOff();
    UpdateCollate();
  }
  if (m_pPanelDlg != nullptr && m_pPanelDlg->IsShown()) m_pPanelDlg->LoadPaperSizes();
  RefreshDuplex();
}

// ---- source ----

bool CControlSetBasic::BuildSourceList() {
  if (m_hPage == nullptr || m_pMain == nullptr) return false;
  SendDlgItemMessageW(m_hPage, kSource, CB_RESETCONTENT, 0, 0);
  const PRINTER_SETUP_BLOCK* setup = Setup();
  CApiPrinterData* pd = PrinterData();
  const bool byType = setup != nullptr && Bit(setup->installedOptions, 15);
  const bool unspecified = Has("UnspecifiedMTSupport");
  m_nAutoSource = -1;
  if (byType) {
    const std::u16string automatic = Text(kAutoText);
    for (int i = 0; i < m_nTypes; ++i) {
      const MD_MEDIA_TYPE& t = m_pTypes[i];
      // Type 284 is never listed but may be the default. With UnspecifiedMTSupport, 290 takes over
      // as default, provided the printer's pdlCode allows it.
      if (t.ValueID == 284) {
        if (!unspecified) m_nDefaultMediaType = i;
        continue;
      }
      if (t.ValueID == 290) {
        if (!PrinterClassOf290(setup->pdlCode)) continue;
        if (unspecified) m_nDefaultMediaType = i;
      }
      WCHAR name[401] = {};
      pd->GetString(t.StringID, name, 400, nullptr, false, 0);
      const std::u16string text = automatic + u" (" + name + u")";
      if (AddItem(m_hPage, kSource, text, MAKELONG(i, 7)) == CB_ERR) return false;
    }
  }
  for (int i = 0; i < m_nSources; ++i) {
    const MD_MEDIA_SOURCE* r = SourceRecord(i);
    if (r == nullptr) continue;
    // The index of the automatic source is noted before the installed check, because the entries
    // by media type need it even when the source itself is not listed. The plain automatic entry
    // is left out when those entries already stand for it.
    if (r->ValueID == 7) m_nAutoSource = i;
    if (m_pSources[i].bFlag == 0) continue;
    if (r->ValueID == 7 && byType) continue;
    WORD code = r->ValueID;
    if (setup != nullptr && Bit(setup->installedOptions, 8) && m_pReassign != nullptr) {
      // With reassigned bins the entry carries the code from the high word of the reassign list
      // instead of the record's own ValueID. CurrentSourceItem translates it back when it looks
      // for the record.
      code = static_cast<WORD>(m_pReassign[i] >> 16);
    }
    WCHAR name[401] = {};
    pd->GetString(r->StringID, name, 400, nullptr, false, 0);
    if (AddItem(m_hPage, kSource, name, MAKELONG(i, code)) == CB_ERR) return false;
  }
  return true;
}

SHORT CControlSetBasic::MediaTypeWithoutList() {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const BYTE pdl = setup != nullptr ? setup->pdlCode : 0;
  return static_cast<SHORT>(Has("UnspecifiedMTSupport") && PrinterClassOf290(pdl) ? 290 : 284);
}

// Selects the entry for the stored settings and writes its code to dmDefaultSource. Real sources
// are tried first, then the automatic entry for the stored media type, and finally the first
// entry.
void CControlSetBasic::SelectSourceItem() {
  if (m_hPage == nullptr || m_pMain == nullptr || m_pDevMode == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const bool byType = Has("MediaTypeSupport") && setup != nullptr && Bit(setup->installedOptions, 15);
  const LRESULT n = Count(m_hPage, kSource);
  for (LRESULT i = 0; i < n; ++i) {
    const DWORD data = ItemData(m_hPage, kSource, i);
    // In an automatic entry the low word is a media type index; comparing it with sourceIndex
    // could match by accident.
    if (byType && HIWORD(data) == 7) continue;
    if (LOWORD(data) == m->sourceIndex) {
      SendDlgItemMessageW(m_hPage, kSource, CB_SETCURSEL, WPARAM(i), 0);
      dm->dmDefaultSource = static_cast<SHORT>(HIWORD(data));
      if (byType) {
        m->mediaTypeIndex = static_cast<WORD>(m_nDefaultMediaType);
        dm->dmMediaType = MediaTypeWithoutList();
      }
      return;
    }
  }
  for (LRESULT i = 0; byType && i < n; ++i) {
    const DWORD data = ItemData(m_hPage, kSource, i);
    if (HIWORD(data) == 7 && LOWORD(data) == m->mediaTypeIndex) {
      SendDlgItemMessageW(m_hPage, kSource, CB_SETCURSEL, WPARAM(i), 0);
      if (m_nAutoSource >= 0) m->sourceIndex = static_cast<WORD>(m_nAutoSource);
      dm->dmDefaultSource = DMBIN_AUTO;
      return;
    }
  }
  if (n <= 0) return;
  SendDlgItemMessageW(m_hPage, kSource, CB_SETCURSEL, 0, 0);
  const DWORD first = ItemData(m_hPage, kSource, 0);
  dm->dmDefaultSource = static_cast<SHORT>(HIWORD(first));
  // For code 7 the low word may be a media type index, so sourceIndex is left alone.
  if (HIWORD(first) != 7) m->sourceIndex = LOWORD(first);
  if (m_nTypes > 0 && m->mediaTypeIndex < m_nTypes) {
    dm->dmMediaType = m_pTypes[m->mediaTypeIndex].ValueID;
  } else {
    dm->dmMediaType = MediaTypeWithoutList();
  }
}

void CControlSetBasic::OnSourceChange() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  const LRESULT at = Selected(m_hPage, kSource);
  if (at == CB_ERR) return;
  const DWORD data = ItemData(m_hPage, kSource, at);
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const bool typeSupport = Has("MediaTypeSupport");
  const bool byType = typeSupport && Bit(setup->installedOptions, 15);
  const WORD oldSource = m->sourceIndex, oldType = m->mediaTypeIndex;
  const SHORT oldCode = dm->dmDefaultSource;
  if (byType) {
    if (HIWORD(data) == 7 && LOWORD(data) == m->mediaTypeIndex && oldCode == DMBIN_AUTO) return;
    if (HIWORD(data) == 7) {
      // An automatic entry such as MAKELONG(3, 7) sets media type 3 and the automatic source. A
      // real source does the reverse: it sets the source, and the media type returns to the
      // default.
      m->mediaTypeIndex = LOWORD(data);
      if (m_nAutoSource >= 0) m->sourceIndex = static_cast<WORD>(m_nAutoSource);
    } else {
      m->sourceIndex = LOWORD(data);
      m->mediaTypeIndex = static_cast<WORD>(m_nDefaultMediaType);
    }
    if (m_nTypes > 0 && m->mediaTypeIndex < m_nTypes) dm->dmMediaType = m_pTypes[m->mediaTypeIndex].ValueID;
  } else {
    if (LOWORD(data) == m->sourceIndex && HIWORD(data) == static_cast<WORD>(oldCode)) return;
    m->sourceIndex = LOWORD(data);
  }
  if (m->sourceIndex == oldSource && m->mediaTypeIndex == oldType && HIWORD(data) == static_cast<WORD>(oldCode)) return;
  MarkChanged();
  // The code must be stored before the size and type lists are built, because both find their
  // source through dmDefaultSource.
  dm->dmDefaultSource = static_cast<SHORT>(HIWORD(data));
  if (const MD_MEDIA_SOURCE* source = SourceRecord(m->sourceIndex)) {
    // The envelope mode switches when the new source lacks sizes of the current kind. This comes
    // before the print size is selected, since DefaultPaperCode depends on the mode.
    if (m->envelopeMode == 1 && source->EnvSizeSupport == 0) m->envelopeMode = 0;
    else if (m->envelopeMode == 0 && source->StdSizeSupport == 0) m->envelopeMode = 1;
  }
  BuildPrintSizeList();
  // Bit 31 is cleared so that the stored print size is looked for on its own merits, and is set
  // again if the result still equals the paper.
  m->scaleInfo &= ~(1u << 31);
  SelectPrintSizeItem(false);
  if (m->paperIndex == m->printSizeIndex) m->scaleInfo |= 1u << 31;
  UpdateScaleInfo();
  SetScalePercent(m_nMaxZoom);
  // Where media types have their own list, its contents depend on the source. It is rebuilt and
  // starts at type 0; SelectMediaTypeItem moves to the first entry if type 0 is not offered.
  if (typeSupport && !byType) {
    BuildMediaTypeList();
    m->mediaTypeIndex = 0;
    if (m_nTypes > 0) dm->dmMediaType = m_pTypes[0].ValueID;
    SelectMediaTypeItem();
  }
  DuplexMemoryRule();
  ApplySettingRules();
  if (typeSupport && !Has("QWPageInsertSupport") && dm->dmMediaType != DMMEDIA_TRANSPARENCY) m->transparencyFlags &= ~3u;
  ApplySettingRules();
  if (Has("ManualDuplexSupport") && PrinterData()->IsPrinterDataReadOnly()) ClearManualDuplex();
  RefreshDuplex();
  EnableWindow(GetDlgItem(m_hPage, kPreview), !(Bit(m->duplexFlags, 1) || setup->pdlCode == 11));
}

// ---- media type ----

bool CControlSetBasic::BuildMediaTypeList() {
  if (m_hPage == nullptr) return false;
  SendDlgItemMessageW(m_hPage, kMediaType, CB_RESETCONTENT, 0, 0);
  const MD_MEDIA_SOURCE* source = SourceRecord(CurrentSourceItem());
  if (source == nullptr || m_pTypes == nullptr) return true;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  CApiPrinterData* pd = PrinterData();
  DWORD mask = source->MediaType;
  for (int i = 0; mask != 0 && i < m_nTypes; ++i, mask >>= 1) {
    if ((mask & 1u) == 0) continue;
    const MD_MEDIA_TYPE& t = m_pTypes[i];
    if (t.ValueID == 290 && !PrinterClassOf290(setup->pdlCode)) continue;
    WCHAR name[401] = {};
    pd->GetString(t.StringID, name, 400, nullptr, false, 0);
    if (AddItem(m_hPage, kMediaType, name, MAKELONG(i, t.ValueID)) == CB_ERR) return false;
  }
  return true;
}

void CControlSetBasic::SelectMediaTypeItem() {
  if (m_hPage == nullptr || m_pMain == nullptr) return;
  const LRESULT n = Count(m_hPage, kMediaType);
  if (n <= 0) return;
  for (LRESULT i = 0; i < n; ++i) {
    if (LOWORD(ItemData(m_hPage, kMediaType, i)) == m_pMain->mediaTypeIndex) {
      SendDlgItemMessageW(m_hPage, kMediaType, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
  }
  // The stored type is not offered by this source, so the first entry is taken and both the index
  // and the DEVMODE follow it.
  const DWORD first = ItemData(m_hPage, kMediaType, 0);
  m_pMain->mediaTypeIndex = LOWORD(first);
  m_pDevMode->dmMediaType = HIWORD(first);
  SendDlgItemMessageW(m_hPage, kMediaType, CB_SETCURSEL, 0, 0);
}

void CControlSetBasic::OnMediaTypeChange() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  const LRESULT at = Selected(m_hPage, kMediaType);
  if (at == CB_ERR) return;
  const DWORD data = ItemData(m_hPage, kMediaType, at);
  if (LOWORD(data) == m->mediaTypeIndex && HIWORD(data) == dm->dmMediaType) return;
  MarkChanged();
  m->mediaTypeIndex = LOWORD(data);
  dm->dmMediaType = HIWORD(data);
  const bool typeSupport = Has("MediaTypeSupport");
  if (typeSupport && !Has("DriverPriorityMode")) {
    // The new media type resets the source to the first record. The media type list comes last
    // because its mask is read from the source that was just selected.
    BuildSourceList();
    m->sourceIndex = 0;
    if (const MD_MEDIA_SOURCE* r = SourceRecord(0)) dm->dmDefaultSource = static_cast<SHORT>(r->ValueID);
    SelectSourceItem();
    BuildMediaTypeList();
    SelectMediaTypeItem();
  }
  DuplexMemoryRule();
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // Transparencies cannot stay with an active booklet, so the layout returns to one page per
  // sheet, unless bit 15 of lockFlags prevents it.
  if (dm->dmMediaType == DMMEDIA_TRANSPARENCY && Bit(m->bookletFlags, 0) && !Bit(setup->lockFlags, 15)) {
    m->pagesPerSheet = 1;
    m->layoutOrder = 12;
    m->layoutFlags &= ~0x9u;
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateN_Up(1);
  }
  ApplySettingRules();
  if (typeSupport && !Has("QWPageInsertSupport") && dm->dmMediaType != DMMEDIA_TRANSPARENCY) {
    m->transparencyFlags &= ~3u;
    EnableWindow(GetDlgItem(m_hPage, kCollate), TRUE);
  }
  ApplySettingRules();
  UpdateCollate();
  // Worked out before RefreshDuplex, so that the duplex controls are refreshed with the current
  // value.
  m_bDuplexInstalled = m_bDuplexStandard || Bit(setup->installedOptions, 0);
  RefreshDuplex();
  BookletBinRule();
}

// ---- destination ----

bool CControlSetBasic::BuildDestinationList() {
  if (m_hPage == nullptr) return false;
  SendDlgItemMessageW(m_hPage, kDestination, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  const bool available = CanUseBooklet() || CanUseDuplex() || CanUseStaple();
  for (int i = 0; i < m_nBins; ++i) {
    const MD_OUTPUT_BIN* r = BinRecord(i);
    if (r == nullptr || m_pBins[i].bFlag == 0) continue;
    const MD_FINISHER* f = BinFinisher(i);
    if (f != nullptr && f->BookletStitch != 0) {
      m_bBookletBinHidden = !available;
      if (!available) continue;
    }
    WCHAR name[401] = {};
    pd->GetString(r->StringID, name, 400, nullptr, false, 0);
    if (AddItem(m_hPage, kDestination, name, i) == CB_ERR) return false;
  }
  return true;
}

// If the stored bin is not listed, the second round looks for bin 0. If that is missing too,
// nothing is selected and outputBinIndex stays 0.
void CControlSetBasic::SelectDestinationItem() {
  if (m_hPage == nullptr || m_pMain == nullptr) return;
  for (int round = 0; round < 2; ++round) {
    const LRESULT n = Count(m_hPage, kDestination);
    for (LRESULT i = 0; i < n; ++i) {
      if (ItemData(m_hPage, kDestination, i) == m_pMain->outputBinIndex) {
        SendDlgItemMessageW(m_hPage, kDestination, CB_SETCURSEL, WPARAM(i), 0);
        return;
      }
    }
    m_pMain->outputBinIndex = 0;
  }
}

void CControlSetBasic::ShowMailboxButton() {
  bool any = false;
  for (int i = 0; i < m_nBins && !any; ++i) {
    const MD_OUTPUT_BIN* r = BinRecord(i);
    if (r == nullptr || m_pBins[i].bFlag == 0) continue;
    const WORD v = r->ValueID;
    any = v == 18 || v == 26 || v == 27 || v == 61 || v == 62;
  }
  ShowWindow(GetDlgItem(m_hPage, kMailbox), any ? SW_SHOW : SW_HIDE);
}

void CControlSetBasic::UpdateMailboxButton() {
  if (m_pMain == nullptr) return;
  const MD_OUTPUT_BIN* r = BinRecord(m_pMain->outputBinIndex);
  // A missing record gets 0xFFFF, which matches none of the codes below and so disables the
  // button. Code 18 enables it but leaves bit 12 of mailbox untouched, unlike the other four
  // codes.
  const WORD v = r != nullptr ? r->ValueID : 0xFFFF;
  HWND button = GetDlgItem(m_hPage, kMailbox);
  if (v == 26 || v == 27 || v == 61 || v == 62) {
    m_pMain->mailbox |= 1u << 12;
    EnableWindow(button, TRUE);
  } else if (v == 18) {
    EnableWindow(button, TRUE);
  } else {
    m_pMain->mailbox &= ~(1u << 12);
    EnableWindow(button, FALSE);
  }
}

void CControlSetBasic::UpdateOutputOptions() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  const MD_OUTPUT_BIN* bin = BinRecord(m->outputBinIndex);
  const MD_FINISHER* f = BinFinisher(m->outputBinIndex);
  // The finisher's direction takes precedence over the bin's own when the bin names a finisher
  // other than number 0.
  const WORD direction = bin == nullptr ? 0 : (bin->Finisher != 0 && f != nullptr ? f->Direction : bin->Direction);
  if (direction == 2) m->flags |= 1u << 12; else m->flags &= ~(1u << 12);
  // Bit 19 marks a bin with ValueID 0 and Direction 0. For it the Reverse box is hidden, and
  // further down its setting, bit 3, is cleared before the check mark is drawn.
  if (bin != nullptr && bin->ValueID == 0 && bin->Direction == 0) m->flags |= 1u << 19; else m->flags &= ~(1u << 19);
  const bool inserts = Has("QWPageInsertSupport");
  ShowWindow(GetDlgItem(m_hPage, kCollate), SW_SHOW);
  ShowWindow(GetDlgItem(m_hPage, kReverse), !inserts && !Bit(m->flags, 19) ? SW_SHOW : SW_HIDE);
  if (bin != nullptr && bin->Finisher == 0) {
    const bool keep = Has("RotateCollate") && m_pFinishers != nullptr && m_nFinishers > 0 && m_pFinishers[0].Offset != 0;
    if (!keep) m->flags &= ~(1u << 10);
  }
  UpdateCollate();
  if (Bit(m->flags, 19) || inserts) m->flags &= ~(1u << 3);
  CheckDlgButton(m_hPage, kReverse, Bit(m->flags, 3) ? BST_CHECKED : BST_UNCHECKED);
}

void CControlSetBasic::OnDestinationChange(int notification) {
  if (notification != CBN_SELCHANGE) {
    ApplySettingRules();
    return;
  }
  MAIN_PRIVATE_DATA* m = m_pMain;
  const LRESULT at = Selected(m_hPage, kDestination);
  if (at == CB_ERR) return;
  const WORD index = static_cast<WORD>(ItemData(m_hPage, kDestination, at));
  if (index == m->outputBinIndex) return;
  MarkChanged();
  m->outputBinIndex = index;
  const MD_FINISHER* f = BinFinisher(index);
  if (f != nullptr && f->Staple != 0) {
    // A bin that staples but has no BookletStitch cannot keep staple value 1, so it becomes 2 with
    // the upper byte kept: 0x0201 turns into 0x0202. A bin without Staple loses bit 9 instead.
    if (Bit(m->staple, 9) && (m->staple & 0xFFu) == 1 && f->BookletStitch == 0) m->staple = static_cast<WORD>((m->staple & ~0xFFu) | 2u);
  } else {
    m->staple &= ~(1u << 9);
  }
  // Options the new bin's finisher lacks are switched off here, before the rules run on the new
  // combination.
  if (f == nullptr || f->Offset == 0) m->flags &= ~(1u << 10);
  if (f == nullptr || f->Punch == 0) m->punch &= ~0x8000u;
  for (const RECT& r : m_rcPictures) InvalidateRect(m_hPage, &r, TRUE);
  UpdateMailboxButton();
  ApplySettingRules();
  // Staple value 1 together with an available but inactive booklet switches the booklet on, with
  // what it needs: duplex with binding 3, two pages per sheet and layout order 12. In
  // bookletFlags, 0x0E becomes 0x03, as bit 0 is set and bits 2 and 3 are cleared.
  if (Bit(m->staple, 9) && (m->staple & 0xFFu) == 1 && Bit(m->bookletFlags, 1) && !Bit(m->bookletFlags, 0)) {
    m->bookletFlags = static_cast<WORD>((m->bookletFlags | 1u) & ~0xCu);
    m->duplexFlags |= 1u;
    m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 3u);
    m->layoutFlags &= ~1u;
    m->staple &= 0x03FFu;
    m->pagesPerSheet = 2;
    if (PRINTER_SETUP_BLOCK* setup = Setup()) setup->vpdlOptions &= 0x7FFFu;
    m->layoutOrder = 12;
    UpdateRotation();
    ApplySettingRules();
    ShowDuplexGroup();
    if (m_pPanelDlg != nullptr) {
      m_pPanelDlg->UpdateDocumentView();
      m_pPanelDlg->UpdateN_Up(2);
      m_pPanelDlg->UpdateDuplex(3, true);
    }
  }
  UpdateOutputOptions();
}

// Leaves a booklet bin once none of the three features that justify it is available. When
// available equals m_bBookletBinHidden, the list shows the opposite of what it should, so it is
// rebuilt and the panel dialog is told the resulting bin.
void CControlSetBasic::BookletBinRule() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MD_FINISHER* f = BinFinisher(m->outputBinIndex);
  const bool available = Bit(m->bookletFlags, 1) || Bit(m->duplexFlags, 3) || Bit(m->staple, 8);
  if (f != nullptr && f->BookletStitch != 0 && !available) m->outputBinIndex = 0;
  if (m_bDestinationPresent && available == m_bBookletBinHidden) {
    BuildDestinationList();
    SelectDestinationItem();
    UpdateOutputOptions();
    if (m_pPanelDlg != nullptr) {
      m_pPanelDlg->UpdateDestination(m->outputBinIndex);
      m_pPanelDlg->UpdateDestination3D(m->outputBinIndex);
    }
  }
}

void CControlSetBasic::DuplexMemoryRule() { KeepDuplexMemory(m_pMain); }

// Replaces the low 14 bits of punch with a value the current bin's finisher supports, and keeps
// the top two bits. Without a finisher, or with a Punch value outside 1 to 4, nothing changes.
void CControlSetBasic::PunchRule16() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MD_FINISHER* f = BinFinisher(m->outputBinIndex);
  if (f == nullptr) return;
  const LONG stapleType = Feature("QWStapleType");
  const WORD current = static_cast<WORD>(m->punch & 0x3FFFu);
  WORD values[3] = {2, 3, 4};
  if (stapleType == 3 || stapleType == 5) {
    // The row holding the current value is kept, so only the column can change. With staple type
    // 3, Punch 2 and no edge rule, 9 is the second value of 6, 9, 12 and stays; 12 is not allowed
    // there and becomes 6.
    switch (current) {
      case 6: case 9: case 12: values[0] = 6, values[1] = 9, values[2] = 12; break;
      case 7: case 10: case 13: values[0] = 7, values[1] = 10, values[2] = 13; break;
      default: values[0] = 5, values[1] = 8, values[2] = 11; break;
    }
  }
  const WORD p = f->Punch;
  int choice = -1;  // index into values, 3 for Auto (0)
  const MD_OUTPUT_BIN* bin = BinRecord(m->outputBinIndex);
  if (p == 2 || p == 3) {
    // When the feeding edge is in use, the destination size's own Punch value decides first. The
    // finisher's rules below apply only if this gave no choice.
    if (Has("FeedingEdgeSupport") && Bit(m->finishingEdge, 9)) {
      const auto* size = reinterpret_cast<const MD_MEDIA_SIZE*>(PrinterData()->GetDestMediaSize());
      const WORD q = size != nullptr ? size->Punch : 0;
      const BYTE edge = static_cast<BYTE>(m->finishingEdge & 0xFF);
      const bool rule = PunchRule();
      if (q == 2 || ((q == 1 || q == 3) && rule && (edge == 2 || edge == 3))) choice = 0;
      else if (q == 4 || (q == 3 && rule && (edge == 0 || edge == 1))) choice = p == 2 ? 1 : 2;
    }
  }
  if (choice < 0) {
    switch (p) {
      case 1: choice = 0; break;
      case 2:
        if (stapleType == 0 && bin != nullptr && (bin->ValueID == 25 || bin->ValueID == 63)) choice = 3;
        else choice = current == values[1] ? 1 : 0;
        break;
      case 3: choice = current == values[2] ? 2 : 0; break;
      case 4: choice = 2; break;
      default: return;
    }
  }
  const WORD value = choice == 3 ? WORD{0} : values[choice];
  m->punch = static_cast<WORD>((m->punch & ~0x3FFFu) | value);
}

// A handler in runMailboxDialog replaces the built-in dialog. Reset is enabled again or not
// afterwards, in document mode, because the dialog may have moved the settings away from their
// defaults or back to them.
void CControlSetBasic::RunMailboxDialog() {
  const MD_OUTPUT_BIN* bin = BinRecord(m_pMain->outputBinIndex);
  if (bin != nullptr && runMailboxDialog) {
    runMailboxDialog(*this, bin->ValueID, bin->Mailbox);
  } else if (bin != nullptr) {
    CMailboxDlg dialog(bin->ValueID, bin->Mailbox);
    dialog.DoModal(m_hPage, m_pMain, m_pCollection, m_pPanelDlg);
  }
  if (m_bDocumentMode) EnableWindow(GetDlgItem(m_hPage, kReset), !IsAtDefaults() && m_bResetEnable);
}

// ---- groups ----

void CControlSetBasic::ShowMediaType() {
  ShowControl(m_hPage, kMediaTypeCaption);
  ShowControl(m_hPage, kMediaType);
}
void CControlSetBasic::HideMediaType() {
  HideControl(m_hPage, kMediaTypeCaption);
  HideControl(m_hPage, kMediaType);
}
void CControlSetBasic::EnableMediaType() {
  EnableWindow(GetDlgItem(m_hPage, kMediaTypeCaption), TRUE);
  EnableWindow(GetDlgItem(m_hPage, kMediaType), TRUE);
}
void CControlSetBasic::DisableMediaType() {
  EnableWindow(GetDlgItem(m_hPage, kMediaTypeCaption), FALSE);
  EnableWindow(GetDlgItem(m_hPage, kMediaType), FALSE);
}
void CControlSetBasic::EnableSource() {
  EnableWindow(GetDlgItem(m_hPage, kSourceCaption), TRUE);
  EnableWindow(GetDlgItem(m_hPage, kSource), TRUE);
}
void CControlSetBasic::DisableSource() {
  EnableWindow(GetDlgItem(m_hPage, kSourceCaption), FALSE);
  EnableWindow(GetDlgItem(m_hPage, kSource), FALSE);
}
// Does nothing while m_bResetEnable is false, so the destination stays as it was.
void CControlSetBasic::EnableDestination() {
  if (!m_bResetEnable) return;
  EnableWindow(GetDlgItem(m_hPage, kDestinationCaption), TRUE);
  EnableWindow(GetDlgItem(m_hPage, kDestination), TRUE);
}
void CControlSetBasic::DisableDestination() {
  EnableWindow(GetDlgItem(m_hPage, kDestinationCaption), FALSE);
  EnableWindow(GetDlgItem(m_hPage, kDestination), FALSE);
  // Also stops BookletBinRule from rebuilding the list. EnableDestination does not set the flag
  // again; LoadOutputBinList does.
  m_bDestinationPresent = false;
}

std::string CControlSetBasic::SelectedSourceNarrow() {
  WCHAR text[401] = {};
  const LRESULT at = Selected(m_hPage, kSource);
  // The text is fetched only if it fits the buffer with its terminator; a longer entry gives an
  // empty result. The narrow buffer has two bytes per character for double-byte code pages.
  if (at != CB_ERR && SendDlgItemMessageW(m_hPage, kSource, CB_GETLBTEXTLEN, WPARAM(at), 0) < 400) {
    SendDlgItemMessageW(m_hPage, kSource, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
  }
  char narrow[2 * 401] = {};
  ToNarrow(narrow, sizeof narrow, text, false);
  return narrow;
}
