// The print-time virtual-mailbox dialog: the printer's mailboxes in one sorted list of which the
// user picks the ones the job goes to. The choice goes into the job's main section as a bit
// mask over the stored list (one bit a record, so at most 256 mailboxes) and a selected flag.
#pragma once

#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "lists/VmbList.h"
#include "platform/window.h"

class CVmbSelectDlg {
 public:
  static constexpr int kListId = 1008;
  static constexpr int kLabelId = 1009;
  // The mailboxes the mask can address; later records are not listed.
  static constexpr DWORD kMaxAddressable = 256;

  CVmbSelectDlg();
  ~CVmbSelectDlg();
  CVmbSelectDlg(const CVmbSelectDlg&) = delete;
  CVmbSelectDlg& operator=(const CVmbSelectDlg&) = delete;

  INT_PTR DoModal(HWND owner, HMODULE resourceModule, CApiPrinterData* pd);

  // The template and code page of a language (the ANSI flag, Vista and the user language as
  // the dialog sees them); the right-to-left flag is set for the mirrored template.
  static WORD ChooseTemplate(WORD language, bool ansiPlatform, bool vista, WORD userLanguage, UINT* codePage,
                             bool* rightToLeft);

  // The stored list from its count and its one or two values: false (empty) unless the values
  // hold the count's records exactly. The selection bytes start clear.
  static bool AssembleList(DWORD count, const std::vector<BYTE>& first, const std::vector<BYTE>& second,
                           std::vector<qv::lists::VMB_RECORD>& list);

  // What the dialog chose at its last showing (for the hosts that look at it).
  WORD TemplateId() const { return m_wTemplate; }
  WORD Language() const { return m_wLanguage; }

 private:
  static INT_PTR VmbDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnHelp();
  void OnContextMenu(HWND control);
  bool LoadList();
  void SetText(HWND hDlg, int id, WORD textId);

  CApiPrinterData* m_pPrinterData = nullptr;
  BYTE* m_pMain = nullptr;
  BYTE* m_pSetup = nullptr;
  HWND m_hOwner = nullptr;
  HMODULE m_hModule = nullptr;
  HWND m_hDlg = nullptr;
  std::vector<qv::lists::VMB_RECORD> m_list;
  WORD m_wLanguage = 9;
  WORD m_wTemplate = 0;
  UINT m_uCodePage = 0;
  bool m_bAnsi = false;
  bool m_bRightToLeft = false;
  bool m_bClosedByButton = false;
  std::u16string m_title;
};
