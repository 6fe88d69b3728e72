/*
 * Shows one profile in a modal dialog and writes the user's changes back to the caller's entry.
 * Run keeps the caller's pointers, settles code page and template and then hands the object to the
 * modal loop, whose messages arrive in OnInitDialog and OnMessage. Name, description and icon
 * gather in members; OnOk sets m_bOk, and OnDestroy copies the members into m_pEntry when that
 * flag is set. The entry must therefore outlive the call to Run. Controls hold UTF-16 and the
 * records hold narrow text, so each text crosses through Wide or Narrow.
 */
#include "CAddProfileDlg.h"

#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "platform/sysparams.h"
#include "printer_setup.h"
#include "ui/DialogUtil.h"
#include "ui/PngPicture.h"

namespace profdlg {
namespace {

constexpr int kName = 1038, kDescription = 1037, kIcons = 1042, kContents = 1074;
constexpr WORD kTitleEdit = 1930, kTitleSave = 3506;
constexpr CONTROL_TEXT kTexts[] = {{1039, 1931}, {1040, 1932}, {1041, 1933}, {IDOK, 915}, {IDCANCEL, 916}};
constexpr int kReadChars = 1024;

// The double-byte Windows code pages. A character there can take two bytes, which is why the
// limits below are halved for them.
bool CjkCodePage(UINT cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

}  // namespace

// Each lookup step runs only if the one before gave a result, so the single test of bytes covers a
// missing module, resource or lock. Icon 0 is resource 2535 and icon 44 is 2579; the index is not
// range-checked here, so callers pass 0 to kProfileIconCount - 1. A failed decode returns a fresh
// picture, so callers need to test only the width or height.
PngPicture LoadProfileIcon(HMODULE module, int index) {
  PngPicture picture;
  const WORD id = static_cast<WORD>(kProfileIconFirst + index);
  HRSRC info = module != nullptr ? FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS") : nullptr;
  HGLOBAL data = info != nullptr ? LoadResource(module, info) : nullptr;
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes == nullptr || !picture.Decode(static_cast<const BYTE*>(bytes), SizeofResource(module, info),
                                          DialogUtil::kPngKeyColour, 0, nullptr)) {
    return PngPicture{};
  }
  return picture;
}

CAddProfileDlg::~CAddProfileDlg() = default;

WORD CAddProfileDlg::ChooseTemplate() {
  // The dialog base settles the language (the setup block's fixed language where it applies).
  const DWORD primary = SettleLanguage();
  // Language 25 is Russian and takes the Cyrillic code page. Run calls this after choosing the
  // code page, so 1251 replaces even one the caller passed.
  if (primary == 25) m_nCodePage = 1251;
  // Arabic (1), Hebrew (13) and Persian (41) read from right to left and take the mirrored
  // template.
  return primary == 1 || primary == 13 || primary == 41 ? 11148 : 11147;
}

INT_PTR CAddProfileDlg::Run(HWND hOwner, MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode,
                            CApiCtrlSetCollection* pCollection, PROFILE_ENTRY* pEntry, UINT codePage,
                            CApiProfilLinkFromToReg* pList, PROFILE_ENTRY* pStored, int profileId) {
  m_pEntry = pEntry;
  m_pProfileList = pList;
  m_pStoredEntry = pStored;
  m_nProfileId = profileId;
  Init(hOwner, pMain, pCollection);
  // Zero means the caller has no preference and the base class chooses the code page.
  if (codePage != 0) {
    m_nCodePage = codePage;
  } else {
    SelectCodePage();
  }
  m_pMainPrivate = pMain;
  m_pDevMode = pDevMode;
  // Cleared before the window exists, because OnDestroy reads it to decide whether the entry may
  // change.
  m_bOk = 0;
  const WORD templ = ChooseTemplate();
  const INT_PTR r = ModalRun<CAddProfileDlg>::Run(this, m_hResModule, templ, hOwner);
  return r == IDOK ? IDOK : r < 0 ? r : 0;
}

// The buffer has one UTF-16 unit for each narrow byte plus a terminator, with at most kReadChars
// bytes counted. Building the result from the pointer ends it at the first zero, so the padding is
// dropped. The text must not be null.
std::u16string CAddProfileDlg::Wide(const char* text) const {
  std::vector<WCHAR> out(strnlen(text, kReadChars) + 1, 0);
  ToWide(out.data(), out.size(), text);
  return out.data();
}

// Two bytes are reserved for each UTF-16 unit plus one for the terminator, so 10 units get a
// buffer of 21 bytes.
std::string CAddProfileDlg::Narrow(const std::u16string& text) const {
  std::vector<char> out(text.size() * 2 + 1, 0);
  ToNarrow(out.data(), out.size(), text.c_str());
  return out.data();
}

// Limits count characters while the record counts bytes: 15 double-byte characters make 30 bytes
// and 31 single-byte ones make 31, so both fit m_szName[32] with its terminator.
int CAddProfileDlg::NameLimit() const { return !Ansi() && CjkCodePage(m_nCodePage) ? 15 : 31; }
int CAddProfileDlg::DescriptionLimit() const { return !Ansi() && CjkCodePage(m_nCodePage) ? 127 : 255; }

void CAddProfileDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  HWND icons = GetDlgItem(hDlg, kIcons);
  // Icon 0 sets the cell size for the whole list. With icons 32 pixels wide, the scroll extent
  // becomes 45 * 32 = 1440.
  const PngPicture first = LoadProfileIcon(m_hResModule, 0);
  if (icons != nullptr && first.width > 0) {
    SendMessageW(icons, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(first.width), 0);
    SendMessageW(icons, LB_SETITEMHEIGHT, 0, first.height);
    SendMessageW(icons, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(kProfileIconCount * first.width), 0);
  }
  SendDlgItemMessageW(hDlg, kName, EM_LIMITTEXT, static_cast<WPARAM>(NameLimit()), 0);
  SendDlgItemMessageW(hDlg, kDescription, EM_LIMITTEXT, static_cast<WPARAM>(DescriptionLimit()), 0);
  // OK starts disabled; OnNameChanged then decides from the name whenever the name box sends a
  // notification.
  if (HWND ok = GetDlgItem(hDlg, IDOK)) EnableWindow(ok, FALSE);
  // The items carry no text or data. Their position alone is the icon index that OnDrawItem and
  // the selection use.
  for (int i = 0; icons != nullptr && i < kProfileIconCount; ++i) SendMessageW(icons, LB_ADDSTRING, 0, 0);

  // One byte more than the field keeps the copy terminated even when the field is filled to its
  // last byte. sizeof does not evaluate its operand, so a null m_pEntry does no harm here.
  char name[sizeof m_pEntry->szName + 1] = {};
  char description[sizeof m_pEntry->szDescription + 1] = {};
  if (m_pEntry != nullptr) {
    std::memcpy(name, m_pEntry->szName, sizeof m_pEntry->szName);
    std::memcpy(description, m_pEntry->szDescription, sizeof m_pEntry->szDescription);
  }
  SetDlgItemTextW(hDlg, kName, Wide(name).c_str());
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  for (int id : {kName, kDescription}) {
    if (HWND w = GetDlgItem(hDlg, id)) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }
  SetDlgItemTextW(hDlg, kDescription, Wide(description).c_str());
  // An icon outside the list selects none.
  const DWORD icon = m_pEntry != nullptr ? m_pEntry->dwIcon : 0;
  // Index 45 or above becomes -1, which clears the list's selection and later makes OnDestroy
  // leave the entry's icon number alone.
  m_nIcon = icon < static_cast<DWORD>(kProfileIconCount) ? static_cast<int>(icon) : -1;
  if (icons != nullptr) SendMessageW(icons, LB_SETCURSEL, static_cast<WPARAM>(m_nIcon), 0);
  m_crColor = m_pEntry != nullptr ? m_pEntry->dwColor : 0;

  WCHAR title[kTextChars] = {};
  char narrow[kTextChars] = {};
  // The title depends on whether the name box holds text, so this has to follow the call that
  // fills the box.
  LoadText(GetWindowTextLengthW(GetDlgItem(hDlg, kName)) > 0 ? kTitleEdit : kTitleSave, title, narrow);
  SetWindowTextW(hDlg, title);
  CApiPrinterData* pd = PrinterData();
  m_wUiLanguage = pd != nullptr ? pd->GetUserLanguage() : 9;
  if (HWND w = GetDlgItem(hDlg, kName)) SetFocus(w);

  HWND list = GetDlgItem(hDlg, kContents);
  // The contents list is the last part to be set up, so a template without it still gives a
  // working dialog.
  if (list == nullptr) return;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  SendMessageW(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(face));
  SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(face));
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  if (!m_pContentsList) m_pContentsList = std::make_unique<CProfileContentsList>();
  m_pContentsList->Bind(m_pCollection, list);
  if (m_pContentsList->InsertColumns(list)) {
    m_pContentsList->FillProfileContentsList(list, m_pStoredEntry != nullptr ? m_pStoredEntry->szName : nullptr,
                                             m_nProfileId, nullptr);
  }
}

// Runs on each notification from the name box. It converts the name to its stored narrow form
// first, so that emptiness and the lookup are judged on the bytes that would be saved.
void CAddProfileDlg::OnNameChanged() {
  WCHAR text[kTextChars] = {};
  GetDlgItemTextW(m_hDlg, kName, text, static_cast<int>(kTextChars));
  const std::string name = Narrow(text);
  std::memset(m_szName, 0, sizeof m_szName);
  std::memcpy(m_szName, name.data(), std::min(name.size(), sizeof m_szName - 1));
  bool enable = m_szName[0] != 0;
  if (enable && m_pProfileList != nullptr) {
    // The factory profile's name cannot be taken; another existing name may be replaced.
    const PROFILE_ENTRY* e = m_pProfileList->FindByName(m_szName);
    enable = e == nullptr || e->dwProfileId != 0;
  }
  if (HWND ok = GetDlgItem(m_hDlg, IDOK)) EnableWindow(ok, enable ? TRUE : FALSE);
}

// Reads both boxes again and leaves the results in members; the caller's entry is not touched
// until OnDestroy. Each copy stops one byte short of its zeroed buffer, which keeps the
// terminator.
void CAddProfileDlg::OnOk() {
  std::vector<WCHAR> name(kReadChars, 0), description(kReadChars, 0);
  GetDlgItemTextW(m_hDlg, kName, name.data(), kReadChars);
  GetDlgItemTextW(m_hDlg, kDescription, description.data(), kReadChars);
  std::u16string d(description.data());
  if (!Ansi() && d.size() > 256) d.resize(256);
  const std::string n = Narrow(name.data()), dn = Narrow(d);
  std::memset(m_szName, 0, sizeof m_szName);
  std::memset(m_szDescription, 0, sizeof m_szDescription);
  std::memcpy(m_szName, n.data(), std::min(n.size(), sizeof m_szName - 1));
  std::memcpy(m_szDescription, dn.data(), std::min(dn.size(), sizeof m_szDescription - 1));
  // The templates carry no colour list: the colour is 0.
  m_crColor = 0;
  m_bOk = 1;
  EndDialog(m_hDlg, IDOK);
}

// The one place that writes to the caller's entry. After Cancel m_bOk is 0 and the entry stays as
// it was.
void CAddProfileDlg::OnDestroy() {
  if (!m_bOk || m_pEntry == nullptr) return;
  std::memset(m_pEntry->szName, 0, sizeof m_pEntry->szName);
  std::memset(m_pEntry->szDescription, 0, sizeof m_pEntry->szDescription);
  std::memcpy(m_pEntry->szName, m_szName, strnlen(m_szName, sizeof m_pEntry->szName - 1));
  std::memcpy(m_pEntry->szDescription, m_szDescription, strnlen(m_szDescription, sizeof m_pEntry->szDescription - 1));
  // With no icon chosen the entry keeps its own.
  if (m_nIcon >= 0) m_pEntry->dwIcon = static_cast<DWORD>(m_nIcon);
  m_pEntry->dwColor = m_crColor;
}

void CAddProfileDlg::OnDrawItem(const DRAWITEMSTRUCT* d) {
  // An item number of -1 comes from a list that has the focus but no items.
  if (d == nullptr || d->CtlID != kIcons || d->itemID == static_cast<UINT>(-1)) return;
  // A pure focus change needs no repaint, since the frame below follows the selection.
  if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const int index = static_cast<int>(d->itemID);
  if (index >= kProfileIconCount) return;
  const PngPicture picture = LoadProfileIcon(m_hResModule, index);
  if (picture.width > 0) picture.Draw(d->hDC, d->rcItem.left, d->rcItem.top, picture.width, picture.height);
  if ((d->itemState & ODS_SELECTED) != 0) {
    // DrawFocusRect inverts pixels, and a second call on the same rectangle would erase the frame,
    // so the picture is painted first.
    DrawFocusRect(d->hDC, &d->rcItem);
    m_nIcon = index;
  }
}

// True claims the notification. Before the contents list exists, just the request for display text
// in the current character format is claimed.
bool CAddProfileDlg::OnGetDispInfo(LPARAM lParam) {
  const auto* h = reinterpret_cast<const NMHDR*>(lParam);
  if (h == nullptr || h->idFrom != kContents) return false;
  return m_pContentsList != nullptr ? m_pContentsList->AnswerDispInfo(lParam, Ansi())
                                    : h->code == (Ansi() ? LVN_GETDISPINFOA : LVN_GETDISPINFOW);
}

bool CAddProfileDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer) {
  *pAnswer = TRUE;
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kName) {
        OnNameChanged();
      } else if (id == kIcons && code == LBN_SELCHANGE) {
        if (HWND w = GetDlgItem(hDlg, kIcons)) {
          // The selection is the chosen icon also when the list is not drawn.
          const LRESULT sel = SendMessageW(w, LB_GETCURSEL, 0, 0);
          // LB_ERR is negative, so a list without a selection leaves the earlier choice in place.
          if (sel >= 0 && sel < kProfileIconCount) m_nIcon = static_cast<int>(sel);
          InvalidateRect(w, nullptr, TRUE);
          UpdateWindow(w);
        }
      } else if (id == IDOK) {
        OnOk();
      } else if (id == IDCANCEL) {
        // Besides blocking the write in OnDestroy, Cancel makes Icon() report -1.
        m_bOk = 0;
        m_nIcon = -1;
        EndDialog(hDlg, 0);
      }
      return true;
    }
    case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return true;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // A fixed-height owner-drawn list sends this before WM_INITDIALOG, so the code here may rely
      // only on what Run has set, not on m_hDlg.
      const PngPicture first = LoadProfileIcon(m_hResModule, 0);
      if (m != nullptr && first.height > 0) m->itemHeight = static_cast<UINT>(first.height);
      return true;
    }
    case WM_NOTIFY: return OnGetDispInfo(lParam);
    case WM_NOTIFYFORMAT:
      // In ANSI mode the settings list asks its texts in narrow form, as a narrow dialog's would.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, Ansi() ? NFR_ANSI : NFR_UNICODE);
      return true;
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 108); return true;
    case WM_CONTEXTMENU: CallSmallHelp(reinterpret_cast<HWND>(wParam), 108); return true;
    case WM_DESTROY: OnDestroy(); return true;
    default: return false;
  }
}

}  // namespace profdlg
