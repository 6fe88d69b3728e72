// CAddProfileDlg: the Add/Edit Profile dialog (template 11147, mirrored 11148). It asks for a
// profile's name, description and icon and shows the profile's settings in a contents list. It
// edits the caller's working copy of the entry, which changes only when the dialog ends with OK;
// the caller decides what to store.
#pragma once

#include <memory>

#include "CProfileContentsList.h"
#include "ProfBaseDlg.h"
#include "ui/PngPicture.h"
#include "profile/CApiProfilLinkFromToReg.h"
#include "profile/profile_records.h"

namespace profdlg {

inline constexpr int kProfileIconCount = 45;
inline constexpr WORD kProfileIconFirst = 2535;  // "PNGS" 2535 + icon index

// A profile icon of the resource library; an empty picture when it is missing.
PngPicture LoadProfileIcon(HMODULE module, int index);

class CAddProfileDlg : public BaseDlg {
 public:
  CAddProfileDlg() = default;
  ~CAddProfileDlg() override;

  // IDOK after OK, 0 otherwise (-1 when the template cannot be shown). For a new profile: an
  // all-zero entry, no stored entry, number 0.
  INT_PTR Run(HWND hOwner, MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode, CApiCtrlSetCollection* pCollection,
              PROFILE_ENTRY* pEntry, UINT codePage, CApiProfilLinkFromToReg* pList, PROFILE_ENTRY* pStored,
              int profileId);
  WORD ChooseTemplate();

  void OnInitDialog(HWND hDlg);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer);

  int Icon() const { return m_nIcon; }
  const CProfileContentsList* ContentsList() const { return m_pContentsList.get(); }

 private:
  void OnNameChanged();
  void OnOk();
  void OnDestroy();
  void OnDrawItem(const DRAWITEMSTRUCT* d);
  bool OnGetDispInfo(LPARAM lParam);
  std::u16string Wide(const char* text) const;
  std::string Narrow(const std::u16string& text) const;
  int NameLimit() const;
  int DescriptionLimit() const;

  MAIN_PRIVATE_DATA* m_pMainPrivate = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  BYTE m_bOk = 0;
  HWND m_hDlg = nullptr;
  WORD m_wUiLanguage = 0;
  PROFILE_ENTRY* m_pEntry = nullptr;
  CApiProfilLinkFromToReg* m_pProfileList = nullptr;
  char m_szName[32] = {};
  char m_szDescription[512] = {};
  int m_nIcon = 0;
  COLORREF m_crColor = 0;
  PROFILE_ENTRY* m_pStoredEntry = nullptr;
  int m_nProfileId = 0;
  std::unique_ptr<CProfileContentsList> m_pContentsList;
};

}  // namespace profdlg
