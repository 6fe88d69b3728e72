// The user-box prompt of a document start that stores the job in a hard-disk user box: the box
// number and its password typed (mode 0), the box picked from the printer's box list (mode 2,
// and mode 3 when the computer user owns boxes), or the user's own box created (mode 3 when
// the user owns none). After OK the number and password are in the job's main section and a
// created box is in the printer's box list; Cancel changes nothing.
#pragma once

#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "lists/UserBoxList.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/window.h"

struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;

class CUserBoxPromptDlg {
 public:
  static constexpr int kShared = 1012;
  static constexpr int kNumberLabel = 1013;
  static constexpr int kPasswordLabel = 1014;
  static constexpr int kNumber = 1015;
  static constexpr int kCombo = 1016;
  static constexpr int kPassword = 1017;
  static constexpr int kNameLabel = 1018;
  static constexpr int kName = 1019;
  static constexpr int kUserLabel = 1020;
  static constexpr int kUser = 1021;
  static constexpr int kListLabel = 1022;
  static constexpr int kList = 1023;
  static constexpr int kRequire = 1024;
  static constexpr int kLine = 1005;

  enum class Layout { kNumber, kList, kNewBox };

  CUserBoxPromptDlg() = default;
  ~CUserBoxPromptDlg();
  CUserBoxPromptDlg(const CUserBoxPromptDlg&) = delete;
  CUserBoxPromptDlg& operator=(const CUserBoxPromptDlg&) = delete;

  // IDOK or IDCANCEL (0 without printer data, main section or setup block).
  INT_PTR DoModal(HWND owner, HMODULE resourceModule, CApiPrinterData* pd);

  static WORD ChooseTemplate(Layout layout, WORD language, bool vistaLayout);
  WORD TemplateId() const { return m_template; }
  Layout CurrentLayout() const { return m_layout; }
  int OwnCount() const { return m_own; }

 private:
  static INT_PTR DlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void LoadList();
  void OnInitDialog();
  void OnCommand(WORD id, WORD code);
  void OnNotify(const NMHDR* header);
  void OnOk();
  void FillList();
  void SelectRecord(const std::string& number);
  void EnablePassword(bool on);
  bool Owned(const qv::lists::USER_BOX_RECORD& r) const;
  bool CreateBox();
  std::string RecordText(size_t record, int column) const;
  static int CompareRows(LPARAM a, LPARAM b, LPARAM self);

  CApiPrinterData* m_pd = nullptr;
  MAIN_PRIVATE_DATA* m_main = nullptr;
  PRINTER_SETUP_BLOCK* m_setup = nullptr;
  HWND m_hDlg = nullptr;
  HIMAGELIST m_hImages = nullptr;  // the list's small icons, destroyed with the dialog
  WORD m_mode = 0;
  Layout m_layout = Layout::kNumber;
  WORD m_template = 0;
  WORD m_language = 9;
  UINT m_codePage = 0;
  bool m_loginOn = false;
  bool m_filtering = false;
  std::u16string m_user;
  std::string m_number;    // the number text, digits only
  std::string m_password;  // 7-bit ASCII
  std::vector<qv::lists::USER_BOX_RECORD> m_records;
  qv::lists::StoredListState m_state = qv::lists::StoredListState::kEmpty;
  int m_own = 0;
  int m_current = -1;
  int m_sortColumn = 0;
  int m_sort[3] = {1, 1, 1};
};
