// CProfileContentsList: fills a two-column list view ("Item", "Detail") with what one profile
// holds. The rows come from the profile's stored DEVMODE (fitted to this printer in memory, never
// rewritten, except that the factory profile keeps the sections of modules installed after it
// was saved) compared with the printer's default DEVMODE, which is read once per object (while
// a dialog runs it only gains such sections, which no row compares). The
// list view asks for its texts; the dialog answers from the row records kept here (the item
// data of row n is the address of record n).
//
// The collection and the list window are borrowed; the profile store is owned. Used on the
// property sheet's thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CApiCtrlSetCollection.h"
#include "ProfileContents.h"
#include "platform/types.h"
#include "platform/window.h"

class JWPROFQVP;

namespace profdlg {

// One list row: both texts in the list's code page, at most 255 bytes each.
struct CONTENTS_ROW {
  char szItem[256];
  char szDetail[256];
};
inline constexpr int kContentsRowsMax = 128;

class CProfileContentsList {
 public:
  CProfileContentsList();
  ~CProfileContentsList();
  CProfileContentsList(const CProfileContentsList&) = delete;
  CProfileContentsList& operator=(const CProfileContentsList&) = delete;

  void Bind(CApiCtrlSetCollection* pCollection, HWND hList);
  bool InsertColumns(HWND hList);
  void FillProfileContentsList(HWND hList, const char* pszProfile, int number, const char* pszDescription);
  // The short summary: page size, resolution and the colour mode when it differs.
  void FillProfileSummary(HWND hList, const char* pszProfile, int number, const char* pszDescription);
  bool AddRow(HWND hList, const char* pszItem, const char* pszDetail);

  // The rows of a profile (null or empty name: the printer's current settings) without a
  // window; false with `error` set when there is nothing to show.
  bool CollectRows(const char* pszProfile, int number, const char* pszDescription,
                   std::vector<qv::profile::ContentsRow>& rows, std::string* error, bool summary = false);

  // The profile's stored DEVMODE, enlarged in memory to the printer's default size and
  // brought to the current DEVMODE's layout; empty when it cannot be read or is not whole.
  std::vector<BYTE> LoadProfileDevMode(const char* pszProfile, int number, const char* pszValue);
  // Fits a stored profile DEVMODE to the printer in place: print size, toner save, media
  // source, the black-and-white lock, the sections of the current layout.
  void AdaptProfileDevMode(std::vector<BYTE>& devmode, int number);
  JWPROFQVP* GetProfileStore();

  UINT CodePage() const { return m_nCodePage; }
  bool RightToLeft() const { return m_bRightToLeft; }
  int RowCount() const { return m_nRows; }
  const CONTENTS_ROW* Row(int n) const { return n >= 0 && n < m_nRows ? &m_pRows[n] : nullptr; }

  // The narrow form in the list's code page, cut at a character boundary to fit `room` - 1
  // bytes; and back.
  std::string ToNarrow(const std::u16string& text, size_t room) const;
  std::u16string ToWide(const char* text) const;
  // Answers the list's request for a row's column text (LVN_GETDISPINFOW in wide mode,
  // LVN_GETDISPINFOA in ANSI mode) from the row record in the item data; false for another
  // notification.
  bool AnswerDispInfo(LPARAM lParam, bool ansi) const;

 private:
  void Clear(HWND hList);
  void Fill(HWND hList, const char* pszProfile, int number, const char* pszDescription, bool summary);
  const std::vector<BYTE>& DefaultDevMode();
  qv::profile::ContentsContext Context() const;

  CApiCtrlSetCollection* m_pCollection = nullptr;
  const BYTE* m_pBaseFeatures = nullptr;
  HWND m_hList = nullptr;
  std::unique_ptr<JWPROFQVP> m_pStore;
  WORD m_wLanguage = 0;
  UINT m_nCodePage = 1252;
  std::unique_ptr<CONTENTS_ROW[]> m_pRows;
  int m_nRows = 0;
  bool m_bRightToLeft = false;
  bool m_bDefaultRead = false;
  std::vector<BYTE> m_default;
};

}  // namespace profdlg
