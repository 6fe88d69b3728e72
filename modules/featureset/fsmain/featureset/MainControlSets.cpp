#include "MainControlSets.h"

#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "ModelRecords.h"
#include "PanelBinding.h"
#include "platform/window.h"
#include "devmode/BaseFeatures.h"
#include "devmode/PrinterDataHelpers.h"
#include "printer_setup.h"
#include "private_section.h"

namespace qv::fsmain {

SIZE* CStandInControlSet::GetPageSize(SIZE* pSize) {
  if (pSize != nullptr) *pSize = SIZE{336, 236};
  return pSize;
}

SIZE* CStandInControlSet::GetNominalSize(SIZE* pSize) {
  if (pSize != nullptr) *pSize = SIZE{240, 150};
  return pSize;
}

bool CStandInControlSet::ShowPage(HWND hParent) {
  if (hParent == nullptr) return false;
  if (!m_panelBound && m_collection != nullptr && m_titleId != CONTROLSET_TITLE_DEVICE &&
      m_titleId != CONTROLSET_TITLE_RENDER) {
    CApiPrinterData* pd = m_collection->GetPrinterData();
    HWND page = GetParent(hParent);  // the host shows the page through an overlay of it
    m_page = page != nullptr ? page : hParent;
    m_panelBound = ::fsmain::AttachSidePanel(m_page, pd != nullptr ? pd->GetMainPrivateData() : nullptr, m_collection) != nullptr;
  }
  return true;
}

void CStandInControlSet::OnSetActive() {
  if (m_panelBound) ::fsmain::ShowSidePanelButton(m_page);
}

HICON CStandInControlSet::GetIcon(BYTE* pFlag) {
  if (pFlag != nullptr) *pFlag = 0;
  return nullptr;
}

CMainControlSets::CMainControlSets(HMODULE instance) {
  // Nothing here opens a window, loads a resource or reads a file: the collection is made at
  // every DEVMODE adoption.
  try {
    m_device = std::make_unique<::CControlSetDevice>();
    m_device->SetInstance(instance);
    m_device->SetCollection(this);
    m_render = std::make_unique<::CControlSetRender>();
    m_render->SetInstance(instance);
    m_render->SetCollection(this);
    m_basic = std::make_unique<::CControlSetBasic>();
    m_basic->SetInstance(instance);
    m_basic->SetCollection(this);
    m_layout = std::make_unique<::CControlSetLayout2>();
    m_layout->SetInstance(instance);
    m_layout->SetCollection(this);
    m_finishing = std::make_unique<::CControlSetFinishing>();
    m_finishing->SetInstance(instance);
    m_finishing->SetCollection(this);
    m_imaging = std::make_unique<::CControlSetImagingv2>();
    m_imaging->SetInstance(instance);
    m_imaging->SetCollection(this);
    m_publishing = std::make_unique<::CControlSetPublishing>();
    m_publishing->SetInstance(instance);
    m_publishing->SetCollection(this);
    m_job = std::make_unique<::CControlSetJob2>();
    m_job->SetInstance(instance);
    m_job->SetCollection(this);
    m_advanced = std::make_unique<::CControlSetPlugins>();
    m_advanced->SetInstance(instance);
    m_advanced->SetCollection(this);
    m_quickPrint = std::make_unique<::CControlSetQuickPrint>();
    m_quickPrint->SetInstance(instance);
    m_quickPrint->SetCollection(this);
    for (auto& page : m_pages) {
      if (page == nullptr) continue;
      page->SetInstance(instance);
      page->SetCollection(this);
    }
  } catch (...) {
  }
  m_tabOptions = 1;
}

CMainControlSets::~CMainControlSets() {
  for (auto& page : m_pages) page.reset();  // in member order
  m_basic.reset();
  m_imaging.reset();
  m_publishing.reset();
  m_layout.reset();
  m_finishing.reset();
  m_device.reset();
  m_job.reset();
  m_quickPrint.reset();
  m_advanced.reset();
  m_render.reset();
}

CApiControlSet* CMainControlSets::PageAt(Page p) const {
  if (p == kBasic) return m_basic.get();
  if (p == kImaging) return m_imaging.get();
  if (p == kPublishing) return m_publishing.get();
  if (p == kLayout) return m_layout.get();
  if (p == kFinishing) return m_finishing.get();
  if (p == kDevice) return m_device.get();
  if (p == kJob) return m_job.get();
  if (p == kQuickPrint) return m_quickPrint.get();
  if (p == kAdvanced) return m_advanced.get();
  if (p == kRender) return m_render.get();
  return m_pages[p].get();
}

namespace {

bool ReadDword(CApiPrinterData& pd, const char* name, DWORD& value) {
  DWORD v = 0;
  DWORD cb = sizeof v;
  if (!pd.GetPrinterRegData(name, &v, &cb)) return false;
  value = v;
  return true;
}

}  // namespace

void CMainControlSets::ReadTabOptions() {
  if (m_printerData == nullptr) return;
  DWORD value = 0;
  if (!ReadDword(*m_printerData, "QvTabOptions", value)) {
    const PRINTER_SETUP_BLOCK* setup = m_printerData->GetPrinterSetup();
    if (setup == nullptr) return;
    value = (setup->lockFlags >> 8) & 3u;
  }
  m_tabOptions = value <= 2 ? int(value) : 0;
}

bool CMainControlSets::DebugIsOne() {
  DWORD value = 0;
  return m_printerData != nullptr && ReadDword(*m_printerData, "Debug", value) && value == 1;
}

bool CMainControlSets::ShowsFinishing() {
  const BYTE* base = m_printerData->GetBaseFeatures();
  if (devmode::HasBaseFeature(base, "RotateCollate")) return true;
  const LONG finishers = m_printerData->GetModelRecordCount(MDT_FINISHER);
  const LONG bins = m_printerData->GetModelRecordCount(MDT_OUTPUT_BIN);
  for (LONG i = 0; i < bins && i < LONG(devmode::detail::kMaxRecords); ++i) {
    const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(m_printerData->GetModelRecord(MDT_OUTPUT_BIN, WORD(i)));
    if (bin == nullptr) break;
    if (LONG(bin->Finisher) >= finishers) continue;  // names no record of the model
    const auto* f = reinterpret_cast<const MD_FINISHER*>(m_printerData->GetModelRecord(MDT_FINISHER, bin->Finisher));
    if (f != nullptr && (f->Staple != 0 || f->Punch != 0 || f->Offset != 0)) return true;
  }
  return false;
}

int CMainControlSets::ShownPages(std::array<CApiControlSet*, kPageCount>& out, bool withDevice) {
  ReadTabOptions();
  int n = 0;
  auto add = [&](Page p, bool shown) {
    if (shown && PageAt(p) != nullptr) out[size_t(n++)] = PageAt(p);
  };
  const bool docTabs = m_tabOptions != 2;
  const BYTE* base = m_printerData != nullptr ? m_printerData->GetBaseFeatures() : nullptr;
  auto has = [&](const char* key) { return devmode::HasBaseFeature(base, key); };
  add(kQuickPrint, m_tabOptions == 1 || m_tabOptions == 2);
  add(kBasic, docTabs);
  add(kLayout, docTabs);
  add(kFinishing, docTabs && m_printerData != nullptr && ShowsFinishing());
  add(kImaging, docTabs);
  add(kPublishing, docTabs && !has("HidePublishing") && (!has("DisableAdvMedia") || has("QWPageInsertSupport")));
  add(kJob, docTabs && (has("HardDiskSupport") || (has("RamDiskSupport") && has("NewXJRT"))));
  add(kAdvanced, docTabs);
  if (withDevice) add(kDevice, true);
  return n;
}

int CMainControlSets::GetControlSetCount(int sheetFlags) {
  std::array<CApiControlSet*, kPageCount> shown{};
  switch (sheetFlags) {
    case CONTROLSET_SHEET_ALL:
      DebugIsOne();  // read, but the Render page is not among these
      return ShownPages(shown, true);
    case CONTROLSET_SHEET_DEVICE:
      ReadTabOptions();
      return DebugIsOne() ? 2 : 1;
    case CONTROLSET_SHEET_DOCUMENT:
      return ShownPages(shown, false);
    default:
      return -1;
  }
}

CApiControlSet* CMainControlSets::GetControlSet(int index, int sheetFlags) {
  std::array<CApiControlSet*, kPageCount> shown{};
  switch (sheetFlags) {
    case CONTROLSET_SHEET_ALL:
    case CONTROLSET_SHEET_DOCUMENT: {
      const int n = ShownPages(shown, sheetFlags == CONTROLSET_SHEET_ALL);
      return index >= 0 && index < n ? shown[size_t(index)] : nullptr;
    }
    case CONTROLSET_SHEET_DEVICE:
      ReadTabOptions();
      if (index == 0) return PageAt(kDevice);
      if (index == 1) return m_render.get();
      return nullptr;
    default:
      return nullptr;
  }
}

void CMainControlSets::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  m_section = pPrinterData->GetMainPrivateData();
  if (m_section == nullptr) return;
  if ((m_section->flags & (1u << 25)) != 0) return;  // the lite sheet binds its own pages
  // The side panel first: the pages update it from their new pointers as they are bound.
  if (m_uiManager != nullptr) {
    if (CPanelDlg* panel = ::fsmain::SheetPanel(m_uiManager->GetSheetWindow())) panel->TakeDevModePointers();
  }
  // The pages shown are found once: binding a page changes none of what decides them.
  std::array<CApiControlSet*, kPageCount> shown{};
  DebugIsOne();
  const int n = ShownPages(shown, true);
  for (int i = 0; i < n; ++i) {
    if (CApiControlSet* page = shown[size_t(i)]) page->BindPrinterData(pPrinterData);
  }
}

void CMainControlSets::InvalidateDevMode() {
  if (m_removing != 0 || m_printerData == nullptr) {
    m_section = nullptr;
    return;
  }
  m_section = reinterpret_cast<MAIN_PRIVATE_DATA*>(m_printerData->GetPrivateData(PRIVATE_DATA_ID_MAIN, 0));
}

void CMainControlSets::NotifyControlSets(int value) {
  const int n = GetControlSetCount(CONTROLSET_SHEET_ALL);
  for (int i = 0; i < n; ++i) {
    if (CApiControlSet* page = GetControlSet(i, CONTROLSET_SHEET_ALL)) page->OnNotify(value);
  }
}

}  // namespace qv::fsmain
