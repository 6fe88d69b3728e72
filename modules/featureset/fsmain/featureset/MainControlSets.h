// CMainControlSets: the main feature set's pages and the keeper of its private section. The
// Quick Print, Basic, Layout, Finishing, Imaging, Publishing, Job and Device Settings pages are real ones;
// the others are stand-ins that carry their place on the sheets until each grows its controls.
#pragma once

#include <array>
#include <memory>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CControlSetBasic.h"
#include "CControlSetImagingv2.h"
#include "CControlSetPublishing.h"
#include "CControlSetLayout2.h"
#include "CControlSetDevice.h"
#include "CControlSetFinishing.h"
#include "CControlSetJob2.h"
#include "CControlSetPlugins.h"
#include "QuickPrintPage.h"
#include "CControlSetRender.h"
#include "main_private_data.h"

struct MD_DEFAULT_RESOLUTION;

namespace qv::fsmain {

// A page with its title, its place among the sheet's pages and a blank face.
class CStandInControlSet : public CApiControlSet {
 public:
  CStandInControlSet(int titleId, int sortOrder) : m_titleId(titleId), m_sortOrder(sortOrder) {}

  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return m_sortOrder; }
  int GetTitleId() override { return m_titleId; }
  int GetSubId() override { return 0; }
  const WCHAR* GetName() override { return u""; }
  SIZE* GetPageSize(SIZE* pSize) override;
  SIZE* GetNominalSize(SIZE* pSize) override;
  void SetPosition(LONG x, LONG y) override { m_x = x, m_y = y; }
  void SetPageIndex(int pageIndex, int screen) override { m_pageIndex = pageIndex, m_screen = screen; }
  int GetPageIndex() override { return m_pageIndex; }
  int GetPagePosition() override { return m_screen; }
  HICON GetIcon(BYTE* pFlag) override;
  bool OnGroupFlag(bool) override { return false; }
  bool IsPageEnabled(void*) override { return true; }
  // A document page binds the sheet's side panel the first time it shows.
  bool ShowPage(HWND hParent) override;
  void OnSetActive() override;
  bool OnKillActive() override { return true; }
  int OnReset() override { return 0; }
  bool OnApply() override { return true; }
  void SetCollection(CApiCtrlSetCollection* pCollection) override { m_collection = pCollection; }
  CApiCtrlSetCollection* GetCollection() override { return m_collection; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override { m_printerData = pPrinterData; }
  void OnNotify(int code) override { m_lastNotify = code; }
  bool IsPlugIn() override { return false; }
  void SetStateFlag(BYTE flag) override { m_state = flag; }
  BYTE GetStateFlag() override { return m_state; }
  int GetDataById(int, void*, int) override { return -1; }
  int SetDataById(int, void*, int) override { return -1; }
  bool CanClose() override { return true; }
  bool OnUnlockButton(HWND) override { return false; }
  void OnHostDialogEnd() override {}
  void OnHostDialogBegin() override {}

  void SetInstance(HMODULE instance) { m_instance = instance; }
  HMODULE Instance() const { return m_instance; }
  CApiPrinterData* BoundPrinterData() const { return m_printerData; }
  int LastNotify() const { return m_lastNotify; }

 private:
  int m_titleId;
  int m_sortOrder;
  LONG m_x = 0, m_y = 0;
  int m_pageIndex = 0, m_screen = 0;
  BYTE m_state = 0;
  int m_lastNotify = 0;
  HMODULE m_instance = nullptr;
  CApiCtrlSetCollection* m_collection = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  bool m_panelBound = false;
  HWND m_page = nullptr;
};

class CMainControlSets : public CApiCtrlSetCollection {
 public:
  explicit CMainControlSets(HMODULE instance = nullptr);
  ~CMainControlSets() override;
  CMainControlSets(const CMainControlSets&) = delete;
  CMainControlSets& operator=(const CMainControlSets&) = delete;

  void SetModuleIndex(int n) override { m_moduleIndex = n; }
  int GetModuleIndex() override { return m_moduleIndex; }
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override { m_uiManager = pManager; }
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override { return m_uiManager; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { m_printerData = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return m_printerData; }
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override;
  void Reserved15() override {}
  void NotifyControlSets(int value) override;
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override {}

  MAIN_PRIVATE_DATA* CachedSection() const { return m_section; }
  int TabOptions() const { return m_tabOptions; }

 private:
  enum Page { kDevice, kRender, kBasic, kLayout, kFinishing, kImaging, kPublishing, kJob, kAdvanced, kQuickPrint, kPageCount };

  // Quick Print, the seven document tabs, then Device Settings: the order of the sheets.
  int ShownPages(std::array<CApiControlSet*, kPageCount>& out, bool withDevice);
  CApiControlSet* PageAt(Page p) const;
  void ReadTabOptions();
  bool DebugIsOne();
  bool ShowsFinishing();
  void RemoveOwnSection();
  void Upgrade(CApiPrinterData& pd);
  void AppendDefaultSection(CApiPrinterData& pd);
  // ConvertPrivateData with its verdict: false when the source section was refused.
  bool ConvertSection(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget);

  // The stand-ins (none for Quick Print, Basic, Layout, Finishing, Imaging, Publishing, Job and Device Settings).
  std::array<std::unique_ptr<CStandInControlSet>, kPageCount> m_pages;
  std::unique_ptr<::CControlSetBasic> m_basic;
  std::unique_ptr<::CControlSetImagingv2> m_imaging;
  std::unique_ptr<::CControlSetPublishing> m_publishing;
  std::unique_ptr<::CControlSetLayout2> m_layout;
  std::unique_ptr<::CControlSetDevice> m_device;
  std::unique_ptr<::CControlSetFinishing> m_finishing;
  std::unique_ptr<::CControlSetJob2> m_job;
  std::unique_ptr<::CControlSetQuickPrint> m_quickPrint;
  std::unique_ptr<::CControlSetPlugins> m_advanced;
  std::unique_ptr<::CControlSetRender> m_render;
  CApiUIManager* m_uiManager = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  MAIN_PRIVATE_DATA* m_section = nullptr;
  int m_moduleIndex = 0;
  BYTE m_removing = 0;
  int m_tabOptions = 1;
};

// The rules that follow a change of the output language, applied once per change: resolution
// for every language, for language 4 duplex, finishing, inserts and colour off, and for VPDL
// without its mailbox support job-storage kind 7 taken back to 5. `dm` receives the copies and
// duplex changes (the current DEVMODE when null).
void ApplyOutputLanguageRules(MAIN_PRIVATE_DATA* section, CApiPrinterData* pd, DEVMODEW* dm);

// The model's DEFAULT_RESOLUTION record for output language `pdl`: the last one naming it, else
// the first record; null without records.
const MD_DEFAULT_RESOLUTION* DefaultResolutionOf(CApiPrinterData& pd, BYTE pdl);

// The largest measured watermark extent a page side of `tenthsOfMillimetre` allows: display
// pixels at ten times the size.
LONG WatermarkBound(WORD tenthsOfMillimetre);

}  // namespace qv::fsmain
