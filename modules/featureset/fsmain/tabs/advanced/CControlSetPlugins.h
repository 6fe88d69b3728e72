// CControlSetPlugins: the Advanced tab of the printing preferences. It holds the driver-wide
// options: EMF spooling with its Restore Default, the per-user client profile (offered only
// when the user cannot write the printer's shared data) and the Status Monitor button, which
// the model, the port and the installed status-monitor program decide.
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TabPageFrame.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CPanelDlg;

namespace qv::advanced {

namespace id {
inline constexpr int kStatusMonitor = 1017;
inline constexpr int kClientProfile = 1064;
inline constexpr int kEmfSpooling = 1921;
inline constexpr int kRestore = 5124;
inline constexpr int kPlugInsLabel = 5139;
inline constexpr int kRestoreLine = 1941;
inline constexpr int kPictureFrame = 1942;
inline constexpr int kOptionsLine = 1943;
}  // namespace id

// The port texts a "SupportStatusMonitor" value accepts in a port's description (empty: none).
std::vector<std::u16string_view> StatusMonitorPortTexts(LONG support, bool zadaModel);

// The page's template for UI language `language` on a platform of major version `major`,
// `western` whether the user's language counts as western.
WORD AdvancedTemplateFor(DWORD language, DWORD major, bool western);

}  // namespace qv::advanced

class CControlSetPlugins : public TabPageFrame {
 public:
  CControlSetPlugins();
  ~CControlSetPlugins() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_ADVANCED; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bCreated ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}

  bool IsInitialized() const { return m_bCreated; }
  BYTE ClientProfile() const { return m_bClientProfile; }
  WORD ChooseTemplate();
  WORD PageTemplateId() override { return ChooseTemplate(); }

  // ---- seams: what the page opens or finds; unset, the real ones run ----
  std::function<INT_PTR(CControlSetPlugins&)> runStatusMonitor;

  void OnCommand(int id, HWND control);
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // Whether EMF spooling equals the printer's stored default (true without a stored one).
  bool IsEmfSpoolingDefault();
  bool IsStatusMonitorInstalled();
  bool IsStatusMonitorPort();

 protected:
  bool SetUpPage() override;
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPageDestroy() override;
  void ButtonAction(int id) override;
  bool CachePointers();
  void SetUpEmfBox();
  void ArrangeOptions();
  void LoadClientProfile();
  void StoreClientProfile();
  void StoreClientProfileAlways();
  void CheckProfileUpdate();
  void RestoreDefault();
  void RunStatusMonitor();
  bool OnSheetCommand(LPARAM lParam);
  bool EmfHidden();
  bool ProfileShown();
  void Show(int id, bool on);

  CApiPrinterData* m_pData = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  BYTE* m_pBase = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  bool m_bDocumentSheet = false;
  bool m_bRestoreAllowed = false;
  bool m_bCreated = false;
  bool m_bRebound = false;
  bool m_bPanelShown = false;
  BYTE m_bClientProfile = 0;
};
