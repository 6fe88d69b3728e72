// PDLSettingDlg, "PDL Settings": which registered output-language module ("PDL%d" record) the
// printer uses, the GDI-compatible mode, and the chosen module's own settings dialog. OK keeps
// the choice in the setup block and adjusts what depends on the output language: the job's
// TrueType option, the device-font substitution table and the security features.
//
// The dialog loads at most one module library at a time, by plain file name from the driver
// directory, and frees the module's objects before the library.
#pragma once

#include <functional>
#include <memory>

#include "BaseDlg.h"
#include "CApiPDL.h"
#include "CApiPDLDlg.h"
#include "DeviceDialogRules.h"
#include "ModalDialog.h"

class PDLSettingDlg : public BaseDlg {
 public:
  PDLSettingDlg() = default;
  ~PDLSettingDlg() override;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate();

  WORD PdlKind() const { return m_wKind; }
  WORD RecordNumber() const { return m_wRecord; }
  bool GdiState() const { return m_bGdi; }
  const qv::devdlg::PdlList& List() const { return m_list; }

  // The message box of a module that cannot be loaded (the system's by default).
  std::function<void(HWND)> showLoadError;

 private:
  friend struct fsmain::ModalDialog<PDLSettingDlg>;
  static constexpr int kHelpId = 947;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  // The default device-font substitution table built for the printer's new output language and
  // stored ("JwFontSubW"), over the screen's device context; nothing is rebuilt without one.
  void RebuildFontSubstitution();
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void FillPdlList(HWND hDlg);
  bool FindPdlRecord(MODULE_REGISTRY_ENTRY* entry);
  bool LoadPdlModule(const MODULE_REGISTRY_ENTRY& entry);
  bool CreateEngineObject();
  void FreeModule();
  void OpenModuleSettings(HWND hDlg);
  void UpdateGdiCheck(HWND hDlg, bool initial);
  void UpdateGdiCheckEnable(HWND hDlg);
  void OnLoadFailed(HWND hDlg, bool opening);
  void ApplyHiddenPdlLayout(HWND hDlg, bool* applied);
  void OnSelectionChange(HWND hDlg);
  void ApplyTrueTypeMarker();
  void ApplySecurityRules();
  qv::devdlg::GdiFacts Facts() const;
  std::vector<WORD> ModelKinds() const;
  BYTE InstalledPdl();

  static thread_local PDLSettingDlg* s_pCurrent;

  int m_nResult = 0;
  HMODULE m_hModule = nullptr;
  std::unique_ptr<CApiPDLDlg> m_pSettings;
  std::unique_ptr<CApiPDL> m_pEngine;
  qv::devdlg::PdlList m_list;
  WORD m_wRecord = 0;
  WORD m_wKind = 0;
  DWORD m_dwKindAtOpening = 0;
  bool m_bGdi = false;
  bool m_bHideKind4 = false;
};
