// CAdvancedPaperDlg, "Page Sizes": the paper sizes the current source takes and the printer's
// named custom page sizes (up to 20): create, rename and resize, delete, choose the document's
// paper, and choose whether custom sizes are fed long edge first. The only writer of the stored
// sizes ("JwCPSCount" and "JwCPSData"); nothing reaches the printer data before OK, and a store
// that fails is reported and leaves the stored list and the opener's list as they were.
#pragma once

#include <string>
#include <vector>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "devmode/CustomPageSizes.h"

class CAdvancedPaperDlg : public BaseDlg {
 public:
  CAdvancedPaperDlg() = default;
  ~CAdvancedPaperDlg() override = default;

  // Limits and the first size in the display unit: hundredths of an inch or tenths of a mm.
  void SetSizeLimits(int maxWidth, int minWidth, int maxLength, int minLength);
  // The size of standard entries and of new ones, and the display unit code (0 or 2).
  void SetInitialSize(int width, int length, int unit);
  // Runs the dialog on the opener's custom sizes `holder` (in stored order). 1 after OK, with
  // `holder` replaced by the new list; 0 after Cancel or a failed store (`holder` untouched);
  // -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                  std::vector<CUSTOM_PAGE_SIZE>* holder);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 4204 : 1078; }
  bool StoreFailed() const { return m_bStoreFailed; }

 private:
  friend struct fsmain::ModalDialog<CAdvancedPaperDlg>;
  static constexpr int kHelpId = 1078;

  struct Entry {
    std::u16string text;   // what the list shows
    std::string narrow;    // the same in the user interface's code page (names compare on it)
    WORD index = 0;        // MEDIA_SIZE index, or model count + k
    WORD code = 0;         // paper code
    WORD description = 0;  // the size text of a standard entry
    bool custom = false;
    CUSTOM_PAGE_SIZE record{};
  };
  struct SizeField {
    int edit, spin;
    int current = 0;
    int minimum = 0, maximum = 0;
    std::string accepted = {};
    bool ignore = false;
  };

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);

  const MD_MEDIA_SIZE* SizeRecord(int i) const;
  void FillList(HWND hDlg);
  void ShowList(HWND hDlg, int select);
  void SelectCurrentPaper(HWND hDlg);
  int Selected(HWND hDlg) const;
  int CustomCount() const;
  int FirstCustom() const { return m_nStandard; }
  short DefaultPaperCode() const;
  WORD IndexOfCode(short code) const;
  void Follow(const Entry& e);
  void PrintSizeRule(const Entry& e);
  void ShowSelectedEntry(HWND hDlg);
  void ShowCaption(HWND hDlg);
  void EnableEditGroup(HWND hDlg, bool on);
  void WriteSize(HWND hDlg, SizeField& f);
  void OnSizeChange(HWND hDlg, SizeField& f);
  void CommitSize(HWND hDlg, SizeField& f);
  bool ReadEntryFields(HWND hDlg, CUSTOM_PAGE_SIZE* out);
  bool NameExists(const std::string& name, int except) const;
  void UpdateButtons(HWND hDlg);
  void OnNew(HWND hDlg);
  bool OnApply(HWND hDlg);
  void OnDelete(HWND hDlg);
  void OnSelection(HWND hDlg);
  void SaveAndClose(HWND hDlg);
  void HideFeedEdge(HWND hDlg);
  bool Millimetres() const { return m_nUnit == 2; }
  bool EditAllowed() const;

  static thread_local CAdvancedPaperDlg* s_pCurrent;

  std::vector<CUSTOM_PAGE_SIZE>* m_pHolder = nullptr;
  std::vector<CUSTOM_PAGE_SIZE> m_newChain;
  std::vector<Entry> m_entries;
  int m_nStandard = 0;
  int m_nModelSizes = 0;
  bool m_bCustomAllowed = false;
  bool m_bSupported = false;
  bool m_bReadOnly = false;
  bool m_bComma = false;
  bool m_bChanged = false;
  bool m_bStoreFailed = false;
  bool m_bOk = false;
  int m_nUnit = 0;
  int m_nInitialWidth = 850, m_nInitialLength = 1100;
  SizeField m_length{1061, 1816};
  SizeField m_width{1509, 1817};
  int m_nFeedEdge = 1;
  short m_nPaperAtOpening = 0;
  WORD m_wIndexAtOpening = 0;
};
