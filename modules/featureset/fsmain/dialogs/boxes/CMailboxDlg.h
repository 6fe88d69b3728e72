// CMailboxDlg, "Mailbox": whether the job goes to a mailbox of the output device and to which
// one, among the model's MAILBOX records that the chosen output bin offers. The choice goes
// into MailboxSelection of the main private section after OK (bit 12 on, bits 0-11 the record
// index, bits 13-15 kept); the side panel hears of every change.
#pragma once

#include <vector>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "ModelRecords.h"

class CPanelDlg;

class CMailboxDlg : public BaseDlg {
 public:
  static constexpr WORD kMailboxOn = 0x1000;
  static constexpr WORD kIndexMask = 0x0FFF;

  CMailboxDlg(WORD binValueId, WORD mailboxMask);
  ~CMailboxDlg() override;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown. `panel` may be null.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* panel);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 4233 : 1084; }

  // The output bins that always deliver into a mailbox.
  static bool AlwaysMailbox(WORD binValueId);

 private:
  friend struct fsmain::ModalDialog<CMailboxDlg>;
  static constexpr int kHelpId = 1084;

  struct Entry {
    MD_MAILBOX record;
    bool offered;
  };

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  void LocalizeTexts(HWND hDlg);
  void LoadMailboxes();
  void FillMailboxList(HWND hDlg);
  void SelectCurrentMailbox(HWND hDlg);
  void TellPanel();
  WORD Stored() const;

  static thread_local CMailboxDlg* s_pCurrent;

  WORD m_wBinValue;
  WORD m_wMask;
  CPanelDlg* m_pPanel = nullptr;
  std::vector<Entry> m_entries;
  bool m_bOn = false;
  WORD m_wIndex = 0;
  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
};
