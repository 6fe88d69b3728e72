// The job-accounting code and user-login prompt of a document start: a typed code (4 or 7
// digits, or checked against the administrator's code list), a code picked from that list, or
// the login ID and password (checked against the user-ID list, or registered in it). The
// answer goes into the printer data's setup block in memory after OK; Cancel changes nothing.
// CManageCodePromptDlg2 serves the models with management codes of up to 8 digits.
#pragma once

#include <string>

#include "CApiPrinterData.h"
#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"
#include "platform/dialog.h"
#include "platform/window.h"

struct PRINTER_SETUP_BLOCK;

class CManageCodePromptDlg {
 public:
  static constexpr int kCodeLabel = 1001;
  static constexpr int kCodeCombo = 1002;
  static constexpr int kCodeEdit = 1003;
  static constexpr int kLoginGroup = 1005;
  static constexpr int kLoginLabel = 1006;
  static constexpr int kPasswordLabel = 1007;
  static constexpr int kLoginEdit = 1008;
  static constexpr int kPasswordEdit = 1009;
  static constexpr int kListLabel = 1025;
  static constexpr int kCodeList = 1910;

  CManageCodePromptDlg() : CManageCodePromptDlg(false) {}
  virtual ~CManageCodePromptDlg();
  CManageCodePromptDlg(const CManageCodePromptDlg&) = delete;
  CManageCodePromptDlg& operator=(const CManageCodePromptDlg&) = delete;

  // IDOK or IDCANCEL (0 without printer data or setup block).
  INT_PTR DoModal(HWND parent, HMODULE resourceModule, CApiPrinterData* pd);

  // The template of a form for the prompt's language.
  static WORD ChooseTemplate(WORD language, bool listForm, bool vista);
  WORD TemplateId() const { return m_template; }
  bool ListForm() const { return m_listForm; }
  bool LoginLayout() const { return m_loginLayout; }

 protected:
  explicit CManageCodePromptDlg(bool second);

 private:
  static INT_PTR DlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnCommand(WORD id, WORD code);
  LRESULT OnNotify(const NMHDR* header);
  void OnOk();
  void FilterLogin(int id);
  void LayOutLogin();
  void LayOutCode();
  void WidenForLanguage();
  void UpdateFromList(int clicked);
  bool Register();
  bool AcceptLogin();
  bool AcceptCode();
  size_t CodeLimit() const { return m_second ? 8 : 7; }
  size_t LoginLimit() const { return m_ext == 1 ? 64 : 16; }
  bool ValidChars(const std::u16string& text) const;

  const bool m_second;
  CApiPrinterData* m_pd = nullptr;
  PRINTER_SETUP_BLOCK* m_setup = nullptr;
  HMODULE m_module = nullptr;
  HWND m_hDlg = nullptr;
  WORD m_language = 9;
  UINT m_codePage = 0;
  WORD m_template = 0;
  LONG m_ext = 0;
  bool m_listForm = false;
  bool m_loginLayout = false;
  bool m_typed = false;
  bool m_validate = false;
  bool m_filtering = false;
  std::u16string m_code;
  std::u16string m_loginId;
  std::u16string m_password;
  std::u16string m_lastGood[2];
  qv::lists::ManageCodeList m_codes;
  qv::lists::CUserIdList m_userIds;
};

class CManageCodePromptDlg2 : public CManageCodePromptDlg {
 public:
  CManageCodePromptDlg2() : CManageCodePromptDlg(true) {}
};
