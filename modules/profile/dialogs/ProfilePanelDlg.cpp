/*
 * Runs the modal panel that lists a printer's profiles, shows what the focused one holds, and
 * applies, saves, edits, deletes, imports, exports and reorders them. Row texts are the key into
 * the panel object's profile list: commands read a row's name and look its entry up again, so rows
 * and entries must change together. Run picks the template and starts the dialog, OnInitDialog
 * fills it and hooks the panel's callbacks, and OnMessage then routes messages to the command,
 * notification, drawing and drag code. Commands that change profiles save the list and call
 * MarkChanged. EditProfile also works without the panel's window.
 */
#include "ProfilePanelDlg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "ApiControlSetProfil.h"
#include "CAddProfileDlg.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "CAppProfileDlg.h"
#include "CProfilLinkFromToReg.h"
#include "CProfileContentsList.h"
#include "JWPROFQVP.h"
#include "ManageProfile.h"
#include "ModelRecords.h"
#include "ProfileImport.h"
#include "QvpFile.h"
#include "lists/ListFile.h"
#include "main_private_data.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/file.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "ui/DialogUtil.h"

namespace profdlg {
namespace {

using qv::profile::FieldText;
using qv::profile::SetFieldText;

// Control ids serve as command ids. kSave to kExport must stay contiguous, because OnCommand tests
// them as a range.
constexpr WORD kSave = 106, kDelete = 107, kEdit = 108, kImport = 109, kApply = 110, kExport = 111;
constexpr WORD kApplication = 5103, kSettingInfo = 1895, kServerList = 1016, kClientList = 1017;
constexpr WORD kCommandButtons[] = {kSave, kEdit, kApply, kDelete, kImport, kExport};
constexpr WORD kPlainButtons[] = {kSave, kDelete, kEdit, kExport, kImport};
constexpr int kQuickPrintTab = 5999;
// Hot key n is registered under kHotKeyBase + n and OnHotKey subtracts the base again, so id
// 0x5102 is entry 2 of m_hotKeys.
constexpr int kHotKeyBase = 0x5100;
constexpr COLORREF kSelectedBack = 0xDDDDDD;
constexpr int kProfilesMax = qv::profile::kPanelRowsMax;
constexpr char kFactoryDevMode[] = "QVP_0000_Default DevMode";

constexpr CONTROL_TEXT kTexts[] = {{kPanelLabel, 1921}, {kSave, 3505},        {kEdit, 1923},  {kDelete, 1925},
                                   {kImport, 1926},     {kExport, 1927},      {kApply, 919},  {IDOK, 915},
                                   {IDCANCEL, 916},     {kApplication, 3518}, {1057, 1949},   {kSettingInfo, 2708},
                                   {1061, 3503}};

// Copies the DWORD out because the offsets used, 190 and 206, are not multiples of four. The
// record must reach at least offset + 4 bytes; a null record counts as the flag being off.
bool BaseFlag(const BYTE* base, size_t offset, DWORD bit) {
  if (base == nullptr) return false;
  DWORD v = 0;
  std::memcpy(&v, base + offset, sizeof v);
  return (v & bit) != 0;
}

// Two bytes for each character are enough for a double-byte code page. A failed conversion, or an
// empty text, makes the call return 0 and gives an empty string.
std::string ToUtf16Narrow(const std::u16string& w, UINT cp) {
  std::string out(w.size() * 2 + 1, '\0');
  const int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<size_t>(std::max(0, n)));
  return out;
}

}  // namespace

ProfilePanelDlg::ProfilePanelDlg(ApiControlSetProfil& panel) : m_panel(panel) {}

// Only the panel's own font is deleted here; the base destructor frees the other two.
ProfilePanelDlg::~ProfilePanelDlg() {
  if (m_hPanelFont != nullptr) DeleteObject(m_hPanelFont);
}

// The printer data's current DEVMODE and main section: both move when the DEVMODE is rebuilt.
DEVMODEW* ProfilePanelDlg::CurrentDevMode() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetDevModeW() : nullptr;
}

MAIN_PRIVATE_DATA* ProfilePanelDlg::CurrentMain() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetMainPrivateData() : nullptr;
}

// Null when the panel has no list yet and also when its list is of another class, so callers need
// a single test before they use it.
CProfilLinkFromToReg* ProfilePanelDlg::List() const {
  return dynamic_cast<CProfilLinkFromToReg*>(m_panel.ProfileList());
}

// Gives 0 without opening anything when there is no printer data. Init must come before the
// template is chosen, since it settles the language and the ANSI flag that the choice depends on.
// The template's code page then replaces the base's, and the names in the list are converted with
// it in both directions.
INT_PTR ProfilePanelDlg::Run(HWND hOwner) {
  CApiCtrlSetCollection* collection = m_panel.GetCollection();
  CApiPrinterData* pd = collection != nullptr ? collection->GetPrinterData() : nullptr;
  if (pd == nullptr) return 0;
  Init(hOwner, pd->GetMainPrivateData(), collection);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  const bool got = GetVersionExW(&v) != 0;
  const bool nt4 = got && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion == 4;
  m_template = qv::profile::ChoosePanelTemplate(m_wUILang, m_fullLanguage, Ansi(), got && v.dwMajorVersion >= 6, nt4);
  m_nCodePage = m_template.codePage;
  return ModalRun<ProfilePanelDlg>::Run(this, m_hResModule, m_template.templateId, hOwner);
}

// Loads both forms although one is wanted, because LoadText refuses a missing buffer. The result
// is in m_nCodePage.
std::string ProfilePanelDlg::Text(WORD id) {
  WCHAR wide[kTextChars] = {};
  char narrow[kTextChars] = {};
  LoadText(id, wide, narrow);
  return narrow;
}

std::u16string ProfilePanelDlg::WideText(WORD id) {
  WCHAR wide[kTextChars] = {};
  char narrow[kTextChars] = {};
  LoadText(id, wide, narrow);
  return wide;
}

// The text is narrow in m_nCodePage. A wide buffer of size + 1 is enough, as a byte gives at most
// one character. The box is owned by m_hDlg, which is why EditProfile swaps that member around its
// call.
int ProfilePanelDlg::Ask(const std::string& text, WORD captionId, UINT type) {
  WCHAR caption[kTextChars] = {};
  char narrowCaption[kTextChars] = {};
  LoadText(captionId, caption, narrowCaption);
  if (Ansi()) return MessageBoxA(m_hDlg, text.c_str(), narrowCaption, type);
  std::vector<WCHAR> wide(text.size() + 1, 0);
  ToWide(wide.data(), wide.size(), text.c_str());
  return MessageBoxW(m_hDlg, wide.data(), caption, type);
}

int ProfilePanelDlg::AskById(WORD textId, WORD captionId, UINT type) { return MessageBoxById(m_hDlg, textId, captionId, type); }

std::string ProfilePanelDlg::FactoryName() { return Text(1940); }

// The factory default is the profile numbered 0; its localised name is refused for others.
bool ProfilePanelDlg::IsFactoryName(const std::string& name) {
  CProfilLinkFromToReg* list = List();
  const PROFILE_ENTRY* e = list != nullptr ? list->FindByName(name.c_str()) : nullptr;
  // A listed name is judged by its number, so a factory entry saved under another language's name
  // is still recognised. Only a name that is not in the list is compared with the localised text.
  if (e != nullptr) return e->dwProfileId == 0;
  return name == FactoryName();
}

// ---- the list view ------------------------------------------------------------------------

int ProfilePanelDlg::RowCount() const { return static_cast<int>(SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0)); }

// Undoes the conversion made by AddRow, so the result can be handed straight to FindByName.
std::string ProfilePanelDlg::RowText(int row) const {
  WCHAR buf[kTextChars] = {};
  LVITEMW item{};
  item.pszText = buf;
  item.cchTextMax = kTextChars;
  SendMessageW(m_hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  char narrow[kTextChars] = {};
  ToNarrow(narrow, sizeof narrow, buf);
  return narrow;
}

// The search starts after row i, so -1 begins at the top and the rows come in ascending order. The
// indexes go stale as soon as a row is inserted or deleted, so callers that change rows turn them
// into names first.
std::vector<int> ProfilePanelDlg::SelectedRows() const {
  std::vector<int> rows;
  int i = -1;
  while ((i = static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0) {
    rows.push_back(i);
  }
  return rows;
}

// Gives -1 when no row has the focus. A focused row need not be selected; ShowContents tests that
// separately.
int ProfilePanelDlg::FocusedRow() const {
  return static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// Item -1 addresses all rows, so the first message clears selection and focus everywhere; a
// negative row then leaves nothing selected. The changes come back as LVN_ITEMCHANGED, which
// refreshes contents and buttons unless m_bFilling is set.
void ProfilePanelDlg::SelectOnly(int row) {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  if (row < 0) return;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

// Goes from the bottom up, so that a deletion does not shift the rows still to be visited. Every
// row with the name is removed, not just the first.
void ProfilePanelDlg::DeleteRowNamed(const std::string& name) {
  for (int i = RowCount() - 1; i >= 0; --i) {
    if (RowText(i) == name) SendMessageW(m_hList, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
  }
}

void ProfilePanelDlg::AddRow(const PROFILE_ENTRY& entry) {
  const std::string name = FieldText(entry.szName, sizeof entry.szName);
  WCHAR wide[kTextChars] = {};
  ToWide(wide, kTextChars, name.c_str());
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  // An index beyond the end makes the list view append the row.
  item.iItem = 9999;
  item.pszText = wide;
  item.iImage = static_cast<int>(entry.dwIcon);
  // Must be read before the insertion: the first row sets the width afresh and later ones can only
  // raise it. With a 17 pixel scroll bar, a first name of 100 pixels gives 144, and a second of
  // 120 asks for 143, so 144 stays. The width is only noted here; FitListColumn works out its own
  // and sets it.
  const bool first = RowCount() == 0;
  SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  HDC dc = GetDC(m_hList);
  SIZE extent{};
  HFONT font = RowFont();
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  GetTextExtentPoint32W(dc, wide, static_cast<int>(std::char_traits<char16_t>::length(wide)), &extent);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(m_hList, dc);
  if (first) {
    m_cxColumn = extent.cx + 44;
  } else {
    m_cxColumn = std::max<int>(m_cxColumn, extent.cx - GetSystemMetrics(SM_CXVSCROLL) + 40);
  }
}

// The column fills the list beside its vertical scroll bar and widens to the widest name.
void ProfilePanelDlg::FitListColumn() {
  RECT window{};
  GetWindowRect(m_hList, &window);
  const int scroll = std::max(0, GetSystemMetrics(SM_CXVSCROLL));
  // A list 250 pixels wide with a 17 pixel scroll bar starts at 250 - 17 - 4 = 229. A name of 200
  // pixels then asks for 200 + 60 - 17 = 243 and widens the column to that.
  int width = (window.right - window.left) - scroll - 4;
  for (int i = 0, n = RowCount(); i < n; ++i) {
    WCHAR text[261] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 261;
    SendMessageW(m_hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    const auto textWidth = static_cast<int>(SendMessageW(m_hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
    width = std::max(width, textWidth + 60 - scroll);
  }
  if (width <= 0) return;
  SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, 0, width);
  m_cxColumn = width;
}

// m_bFilling silences LVN_ITEMCHANGED, so the contents are not rebuilt for every row that goes or
// comes. Nothing is selected afterwards; the caller selects a row itself.
void ProfilePanelDlg::FillList() {
  m_bFilling = true;
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  m_cxColumn = 0;
  if (CProfilLinkFromToReg* list = List(); list != nullptr && list->GetList() != nullptr) {
    // The first node is a head that gives no row, so the walk starts at the node after it.
    for (PROFILE_NODE* n = list->GetList()->pNext; n != nullptr; n = n->pNext) AddRow(n->entry);
  }
  m_bFilling = false;
  FitListColumn();
}

// The focused row counts only while it is also selected. Without such a row just the description
// is replaced, by text 2123, and the contents list keeps its rows.
void ProfilePanelDlg::ShowContents(bool summary) {
  const int row = FocusedRow();
  const bool shown = row >= 0 && (SendMessageW(m_hList, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
                                  LVIS_SELECTED) != 0;
  if (!shown) {
    if (HWND d = Item(1037)) SetWindowTextW(d, WideText(2123).c_str());
    return;
  }
  CProfilLinkFromToReg* list = List();
  const PROFILE_ENTRY* e = list != nullptr ? list->FindByName(RowText(row).c_str()) : nullptr;
  if (e == nullptr) return;
  if (summary) {
    ContentsList()->FillProfileSummary(Item(kPanelContents), e->szName, static_cast<int>(e->dwProfileId),
                                       e->szDescription);
  } else {
    ContentsList()->FillProfileContentsList(Item(kPanelContents), e->szName, static_cast<int>(e->dwProfileId),
                                            e->szDescription);
  }
  if (HWND d = Item(1037)) {
    WCHAR wide[kLongTextChars] = {};
    ToWide(wide, kLongTextChars, e->szDescription);
    SetWindowTextW(d, wide);
  }
}

// m_bContentsColumns remembers whether the columns went in; OnInitDialog finishes its styling only
// in that case.
CProfileContentsList* ProfilePanelDlg::ContentsList() {
  if (!m_pContentsList) {
    // Its columns come with it: the first selection fills it while the dialog initialises.
    m_pContentsList = std::make_unique<CProfileContentsList>();
    m_pContentsList->Bind(m_pCollection, Item(kPanelContents));
    m_bContentsColumns = m_pContentsList->InsertColumns(Item(kPanelContents));
  }
  return m_pContentsList.get();
}

// Each result is pushed, loaded or not, so a position in m_icons equals the icon number of an
// entry. DrawRow leaves out a picture whose width is 0.
void ProfilePanelDlg::LoadIcons() {
  m_icons.clear();
  for (int i = 0; i < kProfileIconCount; ++i) m_icons.push_back(LoadProfileIcon(m_hResModule, i));
}

// Greying overrides the selection colour, so a greyed list shows no difference between selected
// and other rows. An unknown name or an icon number outside the known range falls back to image 0.
ProfilePanelDlg::RowLook ProfilePanelDlg::LookOfRow(const char* pszName, bool bSelected) const {
  RowLook look{GetSysColor(COLOR_WINDOWTEXT), bSelected ? kSelectedBack : GetSysColor(COLOR_WINDOW), 0};
  if (m_bListGreyed) look = {GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_INACTIVEBORDER), 0};
  CProfilLinkFromToReg* list = List();
  const PROFILE_ENTRY* e = list != nullptr && pszName != nullptr ? list->FindByName(pszName) : nullptr;
  if (e != nullptr && e->dwIcon < static_cast<DWORD>(kProfileIconCount)) look.image = static_cast<int>(e->dwIcon);
  return look;
}

void ProfilePanelDlg::DrawRow(const DRAWITEMSTRUCT* d) {
  // An itemID of -1 means an empty list, which has no row to draw.
  if (d == nullptr || d->CtlID != kPanelProfileList || d->itemID == static_cast<UINT>(-1)) return;
  // A change of focus alone is passed over, because no focus rectangle is drawn.
  if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const std::string name = RowText(static_cast<int>(d->itemID));
  const RowLook look = LookOfRow(name.c_str(), (d->itemState & ODS_SELECTED) != 0);
  const COLORREF oldText = SetTextColor(d->hDC, look.text);
  const COLORREF oldBack = SetBkColor(d->hDC, look.back);
  HFONT font = RowFont();
  HGDIOBJ oldFont = font != nullptr ? SelectObject(d->hDC, font) : nullptr;
  RECT r = d->rcItem;
  r.top += 1;
  r.bottom -= 1;
  WCHAR wide[kTextChars] = {};
  ToWide(wide, kTextChars, name.c_str());
  const int len = static_cast<int>(std::char_traits<char16_t>::length(wide));
  const PngPicture* picture =
      look.image < static_cast<int>(m_icons.size()) && m_icons[static_cast<size_t>(look.image)].width > 0
          ? &m_icons[static_cast<size_t>(look.image)]
          : nullptr;
  // DrawTextW paints only behind the text, so the right-to-left branch fills the row itself first;
  // the other branch gets the same effect from ETO_OPAQUE. The text keeps 32 pixels free at the
  // right edge.
  if (m_template.rightToLeft) {
    r.right -= 10;
    HBRUSH brush = CreateSolidBrush(look.back);
    FillRect(d->hDC, &r, brush);
    DeleteObject(brush);
    RECT textRect = r;
    textRect.right -= 32;
    DrawTextW(d->hDC, wide, len, &textRect, DT_RTLREADING | DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    if (picture != nullptr) picture->Draw(d->hDC, r.left + 205, r.top + 2, picture->width, picture->height);
  } else {
    SIZE extent{};
    GetTextExtentPoint32W(d->hDC, wide, len, &extent);
    // The text is centred by its measured height: a row from 1 to 31 with text 13 pixels high
    // starts at (1 + 31 - 13) / 2 = 9.
    ExtTextOutW(d->hDC, r.left + 38, (r.top + r.bottom - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &r, wide,
                static_cast<UINT>(len), nullptr);
    if (picture != nullptr) picture->Draw(d->hDC, r.left + 2, r.top + 2, picture->width, picture->height);
  }
  // The device context belongs to the list view, so its font and colours must go back as they were
  // found.
  if (oldFont != nullptr) SelectObject(d->hDC, oldFont);
  SetTextColor(d->hDC, oldText);
  SetBkColor(d->hDC, oldBack);
}

// ---- initialisation -----------------------------------------------------------------------

void ProfilePanelDlg::OnInitDialog(HWND hDlg) {
  // Set before anything else, because IsButtonOn, Ask and UpdateButtons work through this member.
  m_hDlg = hDlg;
  SetWindowTextW(hDlg, WideText(1938).c_str());
  ReLayOutDlgControls(hDlg, 11125);
  m_hList = Item(kPanelProfileList);
  // Only a hint that lets the list view reserve memory; more than 10 rows still fit.
  SendMessageW(m_hList, LVM_SETITEMCOUNT, 10, 0);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 245;
  SendMessageW(m_hList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  LoadIcons();
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  // The list and the buttons take the panel's own font of the language.
  const qv::profile::PanelFont font = qv::profile::PanelDialogFont(m_wUILang, m_fullLanguage, m_bVista != 0);
  WCHAR face[kTextChars] = {};
  std::char_traits<char16_t>::copy(face, font.face, std::char_traits<char16_t>::length(font.face));
  m_hPanelFont = MakeFont(hDlg, face, font.charSet, font.points);
  SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(RowFont()), TRUE);
  for (int id : {IDOK, IDCANCEL, int{kSave}, int{kEdit}, int{kDelete}, int{kImport}, int{kExport}, int{kApplication},
                 int{kApply}}) {
    if (HWND b = Item(id); b != nullptr && m_hPanelFont != nullptr) {
      SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(m_hPanelFont), TRUE);
    }
  }

  // A failed start leaves the dialog open with its texts and fonts, but without rows, callbacks or
  // hot keys.
  if (!m_panel.InitProfileState(nullptr, true)) return;
  CApiPrinterData* pd = PrinterData();
  const PRINTER_SETUP_BLOCK* setup = m_panel.Setup();
  m_bListGreyed = !pd->IsSaveAllowed() || (setup != nullptr && setup->pdlCode == 4);
  if (m_panel.PrinterDataReadOnly()) {
    SetWindowTextW(Item(kPanelLabel), WideText(m_panel.ServerProfiles() ? 3501 : 3502).c_str());
  }
  // Must come before the first ShowContents, which reads the stored DEVMODE of the profile it
  // shows.
  RenewFactoryDevMode();
  if (m_panel.ProfileCount() != 0) {
    SelectInitialProfile();
  } else {
    MakeFactoryDefault();
    // A user of a printer he cannot change sees the short summary the first time only.
    DWORD started = 0, cb = sizeof started;
    if (m_panel.PrinterDataReadOnly() && (!pd->GetUserReg("QvClientData", &started, &cb) || started != 1)) {
      ShowContents(true);
      started = 1;
      pd->SetUserReg("QvClientData", &started, REG_DWORD, sizeof started);
    } else {
      ShowContents();
    }
  }
  if (HWND info = Item(kSettingInfo)) ShowWindow(info, SW_HIDE);
  // Import gains 10 pixels in width, so Export moves 10 to the right to keep the gap and gains 10
  // as well.
  if ((m_wUILang & 0xFFu) == 2) {
    auto widen = [&](int id, int dx, int dw) {
      HWND h = Item(id);
      RECT r{};
      if (h == nullptr || !GetWindowRect(h, &r)) return;
      POINT tl{r.left, r.top};
      ScreenToClient(hDlg, &tl);
      MoveWindow(h, tl.x + dx, tl.y, r.right - r.left + dw, r.bottom - r.top, TRUE);
    };
    widen(kImport, 0, 10);
    widen(kExport, 10, 10);
  }
  if (CApiUIManager* host = m_pCollection->GetUIManager()) host->RebindPrinterData();
  // Usually made already by the first ShowContents. When no row was shown, this call creates it,
  // so that m_bContentsColumns is settled before the test below.
  ContentsList();
  if (m_bContentsColumns) {
    if (HWND d = Item(1037)) EnableWindow(d, FALSE);
    if (HWND d = Item(1057)) EnableWindow(d, FALSE);
    SendMessageW(Item(kPanelContents), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    SendMessageW(Item(kPanelContents), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    RestyleButtons();
    SetFocus(Item(IDOK));
    if (CProfilLinkFromToReg* list = List()) list->SetRemovePending(false);
  }
  // Both callbacks capture this dialog, while the panel object lives on after it. WM_DESTROY
  // therefore clears them again, and any callback added here needs the same.
  m_panel.onEndDialog = [this](int code) { EndDialog(m_hDlg, code); };
  m_panel.onNotifyActivePage = [this] { NotifyActivePage(); };
  // The letters must be in place before RegisterHotKeys walks them. WM_ACTIVATE registers the keys
  // too; m_bHotKeysOn keeps whichever call comes second from doing it again.
  m_hotKeys = qv::profile::PanelHotKeys(m_wUILang);
  if (GetActiveWindow() == hDlg) RegisterHotKeys();
}

// The factory default's saved DEVMODE follows the current layout: one of another size (saved
// by another driver version) is written again from the printer's defaults.
void ProfilePanelDlg::RenewFactoryDevMode() {
  CApiPrinterData* pd = PrinterData();
  JWPROFQVP* store = m_panel.GetQvpStore();
  const DEVMODEW* dm = CurrentDevMode();
  if (pd == nullptr || store == nullptr || dm == nullptr) return;
  const DWORD size = store->GetRegValue(nullptr, kFactoryDevMode);
  // The full size is the public part plus the driver part: with 220 and 1000 bytes, only a stored
  // value of exactly 1220 bytes is left alone.
  if (size == DWORD{dm->dmSize} + dm->dmDriverExtra) return;
  store->RemoveRegValue("PrinterDriverData", kFactoryDevMode);
  pd->ProfileSaveDefaultDevMode(1);
  m_panel.RetakeDevMode();
}

void ProfilePanelDlg::RecordPrinterName() {
  CApiPrinterData* pd = PrinterData();
  JWPROFQVP* store = m_panel.GetQvpStore();
  if (pd == nullptr || store == nullptr) return;
  char name[260] = {};
  const std::u16string& full = m_panel.PrinterName();
  // Takes the low byte of each character, at most 259 of them, as the starting value that
  // GetRegistryPrinterName receives. The terminator is set again after that call, and the whole
  // 260-byte buffer is stored, so the value has a fixed size.
  for (size_t i = 0; i < full.size() && i + 1 < sizeof name; ++i) name[i] = static_cast<char>(full[i] & 0xFF);
  pd->GetRegistryPrinterName(name);
  name[sizeof name - 1] = 0;
  store->SetRegValue("PrinterDriverData", "PrinterName", name, sizeof name, REG_BINARY);
}

// Expects an empty list view, since it selects row 0 as the new row. The zeroed entry keeps number
// 0, which is what marks the factory default elsewhere. The row is selected before its entry joins
// the list, so the ShowContents set off by the selection finds nothing; callers show the contents
// again afterwards.
void ProfilePanelDlg::MakeFactoryDefault() {
  CProfilLinkFromToReg* list = List();
  if (list == nullptr) return;
  PROFILE_ENTRY factory{};
  SetFieldText(factory.szName, sizeof factory.szName, FactoryName());
  SetFieldText(factory.szDescription, sizeof factory.szDescription, Text(1941));
  AddRow(factory);
  FitListColumn();
  SetFocus(m_hList);
  SelectOnly(0);
  list->Append(&factory, false);
  list->Save();
  m_panel.SetProfileCount(list->GetStoredCount());
  UpdateButtons();
}

// Selects the first row, then in wide mode moves the selection to the profile named in the current
// DEVMODE. An ANSI sheet stays on the first row.
void ProfilePanelDlg::SelectInitialProfile() {
  FillList();
  SelectOnly(0);
  ShowContents();
  UpdateButtons();
  const PRINTER_SETUP_BLOCK* setup = m_panel.Setup();
  const BYTE pdl = setup != nullptr ? setup->pdlCode : 0;
  const bool editable = pdl <= 3 && (Ansi() || m_panel.EditAllowed());
  if (RowCount() == 0 || !editable) {
    for (WORD id : {kEdit, kDelete, kExport}) EnableWindow(Item(id), FALSE);
  }
  if (Ansi()) return;
  const MAIN_PRIVATE_DATA* main = CurrentMain();
  std::string current = main != nullptr ? FieldText(main->profileName, sizeof main->profileName) : std::string();
  // The DEVMODE names the factory default in fixed English while the list shows it localised, so
  // the name is translated before the comparison.
  if (current == "Factory Default") current = FactoryName();
  int match = -1;
  for (int i = 0; i < RowCount() && match < 0; ++i) {
    if (RowText(i) == current) match = i;
  }
  // Without a match this is -1, which clears the selection, and ShowContents then shows the text
  // for no selection.
  SelectOnly(match);
  ShowContents();
  if (match < 0 && m_panel.PrinterDataReadOnly() && m_panel.ServerProfiles()) {
    for (WORD id : {kSave, kEdit, kDelete, kImport}) EnableWindow(Item(id), FALSE);
  }
}

// ---- the commands -------------------------------------------------------------------------

bool ProfilePanelDlg::IsButtonOn(WORD id) const {
  HWND b = GetDlgItem(m_hDlg, id);
  return b != nullptr && IsWindowEnabled(b);
}

// Keys pass through the button's state, so a key cannot start what its button refuses. The command
// is posted, so the key's own handler finishes first.
void ProfilePanelDlg::PostIfEnabled(WORD id) {
  if (IsButtonOn(id)) PostMessageW(m_hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// A clicked push button can keep the default look; this gives it back to OK. Apply is not among
// the buttons reset here.
void ProfilePanelDlg::RestyleButtons() {
  SendMessageW(Item(IDOK), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  for (WORD id : kPlainButtons) SendMessageW(Item(id), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

// Only gathers the state; the rules themselves are in PanelButtonStates. Call it after every
// change of rows or selection. It does nothing while there is no window, as when EditProfile runs
// alone.
void ProfilePanelDlg::UpdateButtons() {
  if (m_hDlg == nullptr) return;
  qv::profile::PanelButtonInput in;
  in.greyed = m_bListGreyed;
  in.readOnly = m_panel.PrinterDataReadOnly();
  in.serverList = m_panel.ServerProfiles();
  in.sheetKind1 = m_panel.SheetKind() == 1;
  in.rows = RowCount();
  const std::vector<int> selected = SelectedRows();
  in.selected = static_cast<int>(selected.size());
  for (size_t i = 0; i < selected.size(); ++i) {
    const bool factory = IsFactoryName(RowText(selected[i]));
    if (i == 0) in.firstIsFactory = factory;
    in.anyIsFactory = in.anyIsFactory || factory;
  }
  const unsigned on = qv::profile::PanelButtonStates(in);
  // Takes one bit at a time, maps it to its button and switches that button on or off. Buttons the
  // template lacks are skipped.
  for (unsigned bit = 1; bit < qv::profile::kPanelAll; bit <<= 1) {
    if (HWND b = Item(qv::profile::PanelButtonCommand(bit))) EnableWindow(b, (on & bit) != 0);
  }
  EnableWindow(m_hList, m_bListGreyed ? FALSE : TRUE);
  if (!m_bListGreyed) {
    if (HWND b = Item(kSettingInfo)) EnableWindow(b, TRUE);
  }
}

// Except for Apply, the command buttons go off while a command runs, so a second one cannot start
// under an open message box or dialog; UpdateButtons at the end sets them again. Apply is left out
// at both ends because ApplyOrOk leaves its own button off on purpose.
void ProfilePanelDlg::OnCommand(WORD id) {
  if (id != kApply) {
    for (WORD b : kCommandButtons) EnableWindow(Item(b), FALSE);
  }
  if ((id >= kSave && id <= kExport) || id == IDOK) RestyleButtons();
  switch (id) {
    case kSave: SaveProfile(); break;
    case kDelete: DeleteProfiles(); break;
    case kEdit: EditFocusedProfile(); break;
    case kImport: ImportProfiles(); break;
    case kExport: ExportProfiles(); break;
    case kApply:
    case IDOK: ApplyOrOk(id); break;
    case IDCANCEL: CancelDialog(); return;
    case kServerList:
    case kClientList:
      // Choosing the list that is already shown changes nothing, so it is not loaded again.
      if ((id == kServerList) == m_panel.ServerProfiles()) break;
      m_panel.SetServerProfiles(id == kServerList);
      SwitchProfileList();
      break;
    case kSettingInfo:
      if (m_panel.Initialised()) {
        UnregisterHotKeys();
        RegisterHotKeys();
      }
      break;
    case kApplication:
      if (!m_panel.Initialised()) break;
      // When this hook is set it takes the place of the built-in dialog.
      if (showLinksDialog) {
        showLinksDialog(m_hDlg);
      } else {
        CAppProfileDlg links;
        links.DoModal(m_hDlg, CurrentMain(), m_pCollection, m_panel.PrinterHandle());
      }
      break;
    default: break;
  }
  // The command may have closed the dialog, so the window is checked before its buttons are
  // touched.
  if (id != kApply && IsWindow(m_hDlg)) UpdateButtons();
}

// Sends the sheet's page the same notification it gets when it becomes the active page, so that
// its activation code runs again. Without a UI manager or a notify window nothing is sent.
void ProfilePanelDlg::NotifyActivePage() {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  HWND page = host != nullptr ? host->GetNotifyWindow() : nullptr;
  if (page == nullptr) return;
  PSHNOTIFY n{};
  n.hdr.code = PSN_SETACTIVE;
  n.lParam = static_cast<LPARAM>(static_cast<int>(PSN_SETACTIVE));
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The page is told after EndDialog in each case, and before it as well when something changed and
// the tab kQuickPrintTab is active. The dialog result is 1.
void ProfilePanelDlg::CancelDialog() {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (m_panel.Changed() && host != nullptr && host->GetActiveTabId() == kQuickPrintTab) NotifyActivePage();
  EndDialog(m_hDlg, 1);
  NotifyActivePage();
}

// With several rows selected only the topmost is applied; with none the panel gets a null name.
// Nothing here closes the dialog on OK: the onEndDialog callback is the panel's way to end it.
void ProfilePanelDlg::ApplyOrOk(WORD id) {
  const std::vector<int> selected = SelectedRows();
  if (selected.empty()) {
    m_panel.ApplySelectedProfile(id, nullptr);
    return;
  }
  const std::string name = RowText(selected.front());
  m_panel.ApplySelectedProfile(id, name.c_str());
  // Applied: Apply stays off until another selection.
  if (id == kApply && IsWindow(m_hDlg)) {
    EnableWindow(Item(kApply), FALSE);
    SetFocus(m_hDlg);
  }
}

// The dialog comes first, since it adds the row and the entry and supplies the name under which
// the DEVMODE and the further data are stored. At the limit of kProfilesMax the command ends
// without a message.
void ProfilePanelDlg::SaveProfile() {
  CProfilLinkFromToReg* list = List();
  DEVMODEW* dm = CurrentDevMode();
  if (list == nullptr || dm == nullptr) return;
  if (IsProfileLockOn(m_panel.Setup(), PROFILE_LOCK_SECURITY)) m_panel.ResetSecuritySettings();
  m_panel.SetProfileCount(list->GetStoredCount());
  if (m_panel.ProfileCount() >= static_cast<DWORD>(kProfilesMax)) return;
  std::string name;
  if (!RunSaveDialog(name)) return;
  list->Save();
  const size_t size = size_t{dm->dmSize} + dm->dmDriverExtra;
  // The conversion works in place, so it is given a copy and the live DEVMODE keeps its layout.
  std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + size);
  m_panel.ConvertDevMode(reinterpret_cast<DEVMODEW*>(copy.data()));
  list->SetAddPending(true);
  const HKEY hive = m_panel.SaveHive();
  m_panel.SaveProfilePrinterRegValue(hive, name.c_str(), "Default DevMode", REG_BINARY, copy.data(),
                                     static_cast<DWORD>(copy.size()), 0, 0);
  m_panel.SaveProfilePrinterRegData(hive, name.c_str(), 0);
  FitListColumn();
  ShowContents();
  m_panel.MarkChanged();
}

// Adjusts the current settings, then asks for the profile's name and description. True means that
// the entry has joined the list and name holds what was accepted; the caller still has to save the
// list.
bool ProfilePanelDlg::RunSaveDialog(std::string& name) {
  DEVMODEW* dm = CurrentDevMode();
  MAIN_PRIVATE_DATA* m = CurrentMain();
  if (dm == nullptr || m == nullptr) return false;
  m_panel.RestoreBlackAndWhiteLock(dm);
  const PRINTER_SETUP_BLOCK* setup = m_panel.Setup();
  // Drops bit 10 of the image options where the feature bit is set and the low three bits of the
  // colour mode are not 2: a mode of 0x0A gives 2 and keeps the bit, 0x09 gives 1 and clears it.
  if ((m->imageOptions & (1u << 10)) != 0 && BaseFlag(m_panel.BaseFeatures(), 190, 1u) && (m->colorMode & 7u) != 2) {
    m->imageOptions = static_cast<WORD>(m->imageOptions & ~(1u << 10));
  }
  // These values go into the live main section, not a copy, so they stay even when the dialog
  // below is cancelled.
  if (setup != nullptr && setup->pdlCode == 7) {
    m->defaultResolutionSelector = 2;
    m->xResolution = 600;
    m->qualityFlags &= ~1u;
    m->flags &= ~(0xFu << 20);
    m->qualityIndex = 2;
  }
  PROFILE_ENTRY entry{};
  CAddProfileDlg dlg;
  if (dlg.Run(m_hDlg, m, dm, m_pCollection, &entry, m_nCodePage, m_panel.ProfileList(), nullptr, 0) != IDOK) {
    return false;
  }
  m_panel.MarkChanged();
  return AddProfileEntry(entry, name);
}

// Removes the row, the stored data and the entry of a name, then saves before the stored count is
// read. Callers must have checked that the list exists. m_bReplacedExisting tells the import loop
// that the number of rows does not grow.
void ProfilePanelDlg::ReplaceExisting(const std::string& name) {
  CProfilLinkFromToReg* list = List();
  DeleteRowNamed(name);
  m_panel.DeleteProfilePrinterRegData(m_panel.SaveHive(), name.c_str(), 0);
  list->RemoveByName(name.c_str());
  list->Save();
  m_panel.SetProfileCount(list->GetStoredCount());
  m_bReplacedExisting = true;
}

// The new number is written into the caller's entry, which ImportProfilesFromFile reads to store
// the settings under it. The list is changed in memory only; saving is left to the command that
// called.
void ProfilePanelDlg::AppendNewEntry(PROFILE_ENTRY& entry) {
  CProfilLinkFromToReg* list = List();
  AddRow(entry);
  FitListColumn();
  SelectOnly(RowCount() - 1);
  UpdateButtons();
  entry.dwProfileId = list->NextFreeNumber();
  list->Append(&entry, false);
  m_panel.SetProfileCount(list->GetStoredCount());
}

// Text 2121 serves as the format, with the name as its one argument, so a translation may hold a
// single string placeholder and no other. The second button is the default, so Enter alone does
// not replace a profile.
int ProfilePanelDlg::AskReplace(const std::string& name, UINT buttons) {
  char text[kLongTextChars] = {};
  std::snprintf(text, sizeof text, Text(2121).c_str(), name.c_str());
  return Ask(text, m_bImporting ? 1936 : 3506, buttons | MB_ICONWARNING | MB_DEFBUTTON2);
}

bool ProfilePanelDlg::AddProfileEntry(PROFILE_ENTRY& entry, std::string& name) {
  CProfilLinkFromToReg* list = List();
  name = FieldText(entry.szName, sizeof entry.szName);
  if (list == nullptr || name == FactoryName() || IsFactoryName(name)) return false;
  m_bReplacedExisting = false;
  if (list->FindByName(name.c_str()) == nullptr) {
    list->SetAddCount(0);
  } else {
    const int answer = AskReplace(name, Ansi() ? MB_YESNO : MB_YESNOCANCEL);
    // Cancel opens the save dialog again for another name. The nested call fills name and its
    // result is final, so this entry is dropped. An ANSI sheet offers only Yes and No and does not
    // get here.
    if (answer == IDCANCEL) {
      m_bImportCancelled = true;
      return RunSaveDialog(name);
    }
    if (answer != IDYES) return false;
    ReplaceExisting(name);
    m_panel.RefreshAppLinks();
    list->SetAddCount(0);
    list->DecrementAddCount();
  }
  AppendNewEntry(entry);
  return true;
}

// False has two meanings, told apart by m_bImportCancelled: set, the whole import stops; not set,
// only this profile is skipped.
bool ProfilePanelDlg::AddImportedEntry(PROFILE_ENTRY& entry) {
  CProfilLinkFromToReg* list = List();
  const std::string name = FieldText(entry.szName, sizeof entry.szName);
  if (list == nullptr || name == FactoryName() || IsFactoryName(name)) return false;
  m_bReplacedExisting = false;
  if (list->IndexOf(name.c_str()) >= 0) {
    // The last profile has nothing after it to cancel, so it gets no Cancel button: in a file of
    // three, index 3 equals the total 3 and the box offers Yes and No.
    const int answer = AskReplace(name, m_nImportIndex == m_nImportTotal ? MB_YESNO : MB_YESNOCANCEL);
    if (answer == IDCANCEL) {
      m_bImportCancelled = true;
      return false;
    }
    if (answer != IDYES) return false;
    ReplaceExisting(name);
    list->DecrementAddCount();
  }
  AppendNewEntry(entry);
  return true;
}

// The hand-over values live per user when the printer data is read-only.
namespace {

std::u16string ReadHandOver(CApiPrinterData& pd, bool perUser, const char* value) {
  WCHAR buf[260] = {};
  // The size given leaves out the last character of the zeroed buffer, so a value stored without a
  // terminator still ends in one.
  DWORD cb = sizeof buf - sizeof(WCHAR);
  const bool got = perUser ? pd.GetUserReg(value, buf, &cb) : pd.GetPrinterRegData(value, buf, &cb);
  return got ? std::u16string(buf) : std::u16string();
}

// The two setters take the type and the data in opposite order; going through here keeps callers
// from mixing them up.
void WriteHandOver(CApiPrinterData& pd, bool perUser, const char* value, DWORD type, const void* data, DWORD cb) {
  if (perUser) {
    pd.SetUserReg(value, data, type, cb);
  } else {
    pd.SetPrinterRegData(value, type, data, cb);
  }
}

}  // namespace

void ProfilePanelDlg::DeleteProfiles() {
  CProfilLinkFromToReg* list = List();
  CApiPrinterData* pd = PrinterData();
  if (list == nullptr || pd == nullptr) return;
  list->SetAddPending(false);
  // The flag is raised before the question, so every way out has to lower it again: the refusal
  // just below and the end of the deletion.
  list->SetRemovePending(true);
  if (AskById(1948, 11, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
    list->SetRemovePending(false);
    return;
  }
  std::vector<std::string> names;
  // The names are gathered before anything is deleted, because rows and selection are lost when
  // the list is refilled. The factory default is left out without a message.
  for (int row : SelectedRows()) {
    const std::string name = RowText(row);
    if (!IsFactoryName(name)) names.push_back(name);
  }
  const bool perUser = m_panel.PrinterDataReadOnly();
  std::string inForce;
  // For sheet kind 3 the name stays empty, so no deletion counts as that of the profile in force
  // and no hand-over value is written.
  if (m_panel.SheetKind() != 3) {
    const char* value = m_panel.IsNotExplorer() ? "Qv_CurrProfileNameApp" : "Qv_CurrProfileName";
    inForce = ToUtf16Narrow(ReadHandOver(*pd, perUser, value), m_nCodePage);
  }
  bool deletedInForce = false;
  for (const std::string& name : names) {
    m_panel.DeleteProfilePrinterRegData(m_panel.SaveHive(), name.c_str(), 0);
    list->RemoveByName(name.c_str());
    deletedInForce = deletedInForce || (!inForce.empty() && name == inForce);
    list->Save();
    m_panel.SetProfileCount(list->GetStoredCount());
  }
  FillList();
  list->SetRemovePending(false);
  if (!names.empty()) m_panel.MarkChanged();
  if (deletedInForce) {
    const DWORD one = 1;
    WriteHandOver(*pd, perUser, "Qv_DeleteProfile", REG_DWORD, &one, sizeof one);
    const std::u16string off = WideText(562);
    // The size is in bytes and includes the terminator: a text of 3 characters gives 3 * 2 + 2 =
    // 8.
    WriteHandOver(*pd, perUser, "Qv_SaveProfileName", REG_SZ, off.c_str(),
                  static_cast<DWORD>(off.size() * sizeof(WCHAR) + sizeof(WCHAR)));
    if (CApiUIManager* host = m_pCollection->GetUIManager()) host->RebindPrinterData();
  }
  m_panel.RefreshAppLinks();
}

void ProfilePanelDlg::EditFocusedProfile() {
  CProfilLinkFromToReg* list = List();
  if (list == nullptr) return;
  list->SetAddPending(false);
  const int focused = FocusedRow();
  if (focused >= 0) {
    char replaced[kTextChars] = {};
    EditProfile(m_hDlg, RowText(focused).c_str(), replaced, sizeof replaced, false, nullptr);
    // EditProfile reports here the name of another profile that the edited one displaced. That row
    // has to go, since its entry is already out of the list.
    if (replaced[0] != 0) DeleteRowNamed(replaced);
  }
  list->Save();
  FillList();
  // The list may have become shorter: with row 4 focused and 4 rows left, row 3 is selected.
  // Without a focused row the value is -1 and nothing is selected.
  SelectOnly(std::min(focused, RowCount() - 1));
  ShowContents();
  m_panel.RefreshAppLinks();
}

// Gives 1 once the dialog was confirmed or when the panel had changed before, and 0 otherwise.
// Apart from the case where another profile is replaced, the entry is changed in memory only, and
// EditFocusedProfile saves the list afterwards.
int ProfilePanelDlg::EditProfile(HWND hOwner, const char* pszName, char* pszNewName, DWORD cbNewName,
                                 bool bFromExport, CApiProfilLinkFromToReg* pList) {
  if (bFromExport && !m_panel.Initialised()) {
    if (!m_panel.InitProfileState(pList, true)) return 0;
    if (m_panel.ProfileList() != nullptr) m_panel.ProfileList()->SetAddPending(false);
  }
  // Without the panel's window Run has not bound the dialog, so the pointers, the language and the
  // code page are set up here before a name is converted.
  if (m_hDlg == nullptr) {
    CApiPrinterData* pd = m_panel.GetCollection() != nullptr ? m_panel.GetCollection()->GetPrinterData() : nullptr;
    if (pd == nullptr) return 0;
    Init(hOwner, pd->GetMainPrivateData(), m_panel.GetCollection());
    SelectCodePage();
  }
  if (pszNewName != nullptr && cbNewName != 0) std::memset(pszNewName, 0, cbNewName);
  CProfilLinkFromToReg* list = List();
  PROFILE_ENTRY* entry = list != nullptr && pszName != nullptr ? list->FindByName(pszName) : nullptr;
  if (entry == nullptr) return m_panel.Changed() ? 1 : 0;
  const std::string oldName = FieldText(entry->szName, sizeof entry->szName);
  // The dialog edits a copy, so cancelling it or refusing the replacement leaves the listed entry
  // as it was.
  PROFILE_ENTRY copy = *entry;
  CAddProfileDlg dlg;
  if (dlg.Run(hOwner, CurrentMain(), CurrentDevMode(), m_pCollection, &copy, m_nCodePage, list, entry,
              static_cast<int>(entry->dwProfileId)) != IDOK) {
    return m_panel.Changed() ? 1 : 0;
  }
  m_panel.MarkChanged();
  const std::string newName = FieldText(copy.szName, sizeof copy.szName);
  if (newName != oldName && list->FindByName(newName.c_str()) != nullptr) {
    char text[kLongTextChars] = {};
    std::snprintf(text, sizeof text, Text(2121).c_str(), newName.c_str());
    // Ask takes its owner from m_hDlg, which is null when there is no panel window. It is lent
    // hOwner for the question and put back at once.
    HWND keep = m_hDlg;
    m_hDlg = hOwner;
    const int answer = Ask(text, 1930, MB_YESNO | MB_ICONWARNING);
    m_hDlg = keep;
    if (answer != IDYES) return 1;
    if (pszNewName != nullptr && cbNewName != 0) SetFieldText(pszNewName, cbNewName, newName);
    m_panel.DeleteProfilePrinterRegData(m_panel.SaveHive(), newName.c_str(), 0);
    list->RemoveByName(newName.c_str());
    list->SetRemovePending(true);
    list->Save();
    m_panel.SetProfileCount(list->GetStoredCount());
    list->SetRemovePending(false);
    // The pointer may no longer hold after the removal and the save, so the entry is looked up
    // again under its old name, which the list still carries.
    entry = list->FindByName(oldName.c_str());
    if (entry == nullptr) return 1;
  }
  // The number stays that of the listed entry, whatever the dialog left in the copy.
  copy.dwProfileId = entry->dwProfileId;
  *entry = copy;
  return 1;
}

// The mode is set first, because the count and the load after it refer to the list it selects. The
// row view is emptied before MakeFactoryDefault, which selects row 0 as its new row.
void ProfilePanelDlg::SwitchProfileList() {
  CProfilLinkFromToReg* list = List();
  if (list == nullptr) return;
  list->SetSharedMode(m_panel.ServerProfiles());
  SetWindowTextW(Item(kPanelLabel), WideText(m_panel.ServerProfiles() ? 3501 : 3502).c_str());
  m_panel.SetProfileCount(list->GetStoredCount());
  // Load replaces the list in memory; an empty one then gets its factory default.
  list->Load();
  if (m_panel.ProfileCount() == 0) {
    SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
    MakeFactoryDefault();
  }
  FillList();
  SelectOnly(0);
  ShowContents();
}

// ---- import and export --------------------------------------------------------------------

bool ProfilePanelDlg::AskFile(bool bSave, std::u16string& file) {
  const std::u16string profiles = WideText(1938), all = WideText(1720);
  // The filter is made of pairs of label and pattern, each part ended by a zero and the whole by
  // one more. The zeros are pushed singly, because appending a literal stops at its first zero.
  std::u16string filter = profiles + u" (*.qvp)";
  filter.push_back(0);
  filter += u"*.qvp";
  filter.push_back(0);
  filter += all + u" (*.*)";
  filter.push_back(0);
  filter += u"*.*";
  filter.push_back(0);
  filter.push_back(0);
  const std::u16string title = WideText(bSave ? 1937 : 1936);
  WCHAR name[MAX_PATH] = {}, nameTitle[MAX_PATH] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_hDlg;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrFileTitle = nameTitle;
  ofn.nMaxFileTitle = MAX_PATH;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = u"qvp";
  ofn.Flags = bSave ? (OFN_LONGNAMES | OFN_NOREADONLYRETURN | OFN_PATHMUSTEXIST)
                    : (OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  // While this is set, OnMessage does not answer WM_HELP with the panel's own help. It stays set
  // when a file was chosen, so the caller must clear it on every way out.
  m_bFileDialogOpen = !Ansi();
  const BOOL chosen = bSave ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!chosen) {
    m_bFileDialogOpen = false;
    return false;
  }
  file = name;
  return true;
}

// The list is saved once, after the whole file has been taken. The add count goes back to 0 at the
// end, whatever the import left in it.
void ProfilePanelDlg::ImportProfiles() {
  CProfilLinkFromToReg* list = List();
  if (list == nullptr || m_panel.ProfileCount() >= static_cast<DWORD>(kProfilesMax)) return;
  std::u16string file;
  if (!AskFile(false, file)) return;
  m_panel.MarkChanged();
  list->SetAddPending(true);
  if (ImportProfilesFromFile(file)) list->Save();
  FitListColumn();
  ShowContents();
  list->SetAddCount(0);
  m_bFileDialogOpen = false;
}

bool ProfilePanelDlg::ImportProfilesFromFile(const std::u16string& file) {
  CProfilLinkFromToReg* list = List();
  CApiPrinterData* pd = PrinterData();
  if (list == nullptr || pd == nullptr) return false;
  ManageProfile reader(pd, pd->GetFullPrinterName(), m_panel.PrinterHandle(), m_pCollection);
  // The file is read whole through the bounded reader and checked before anything is taken.
  std::string bytes;
  QVP_FILE_HEADER header{};
  if (!qv::lists::ReadListFile(file.c_str(), &bytes) ||
      !reader.Store().OpenQvpBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) ||
      !reader.LoadProfileHeader(&header) || std::memcmp(header.magic, "QVP\0", 4) != 0) {
    AskById(1789, 1936, MB_OK | MB_ICONWARNING);
    return false;
  }
  // For a file of another model anything but Yes ends the import, before a single entry has been
  // added.
  if (qv::profile::IsOtherModelFile(reader, header, CurrentDevMode()) &&
      AskById(1945, 1936, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
    reader.CloseProfile();
    list->DecrementAddCount();
    return false;
  }
  // All names are collected first, so the total is known before the first replace question and
  // AskReplace can be told which profile is the last.
  std::vector<std::string> names;
  for (const qv::profile::QvpProfile& p : reader.Store().OpenFile().profiles) {
    names.push_back(FieldText(p.header.szName, sizeof p.header.szName));
  }
  m_nImportTotal = static_cast<int>(names.size());
  m_nImportIndex = 0;
  m_bImportCancelled = false;
  list->SetAddCount(header.nProfCount);
  int rows = RowCount();
  // Takes the profiles that will not be added back out of the add count: stopping at index 3 of 5
  // lowers it by two, for 3 and 4. The current profile is included, as it was not added either.
  const auto dropRest = [&](size_t from) {
    for (size_t k = from; k < names.size(); ++k) list->DecrementAddCount();
  };
  for (size_t j = 0; j < names.size(); ++j) {
    // Stops the import as soon as the view holds kProfilesMax rows; the profiles added so far
    // stay.
    if (rows > kProfilesMax - 1) {
      char text[kLongTextChars] = {};
      std::snprintf(text, sizeof text, Text(2122).c_str(), kProfilesMax - 1);
      Ask(text, 1936, MB_OK | MB_ICONWARNING);
      dropRest(j);
      break;
    }
    QVP_PROFILE_HEADER ph{};
    if (!reader.LoadProfileInfo(names[j].c_str(), &ph)) continue;
    PROFILE_ENTRY entry = qv::profile::EntryFromFileProfile(ph);
    ++m_nImportIndex;
    m_bImporting = true;
    const bool added = AddImportedEntry(entry);
    m_bImporting = false;
    if (!added) {
      if (m_bImportCancelled) {
        dropRest(j);
        break;
      }
      list->DecrementAddCount();
      continue;
    }
    // The entry now carries the number given by AppendNewEntry, so the settings from the file are
    // stored under the right profile.
    qv::profile::StoreImportedProfile(reader, ph, static_cast<int>(entry.dwProfileId));
    // A replacement removed one row and added one, so only a new name counts towards the limit.
    if (!m_bReplacedExisting) ++rows;
  }
  reader.CloseProfile();
  m_panel.SetProfileCount(list->GetStoredCount());
  return true;
}

void ProfilePanelDlg::ExportProfiles() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  std::u16string file;
  if (!AskFile(true, file)) return;
  // The file dialog is opened without its own overwrite prompt, so the question is asked here.
  const bool exists = GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (exists && AskById(1947, 1937, MB_YESNO | MB_ICONWARNING) != IDYES) {
    m_bFileDialogOpen = false;
    return;
  }
  // The writer takes slots of 32 bytes lying side by side; a vector of 32-byte arrays has that
  // layout and can be passed as it is.
  std::vector<std::array<char, 32>> names;
  bool factory = false;
  for (int row : SelectedRows()) {
    const std::string name = RowText(row);
    // The factory default is not exported. It is left out, and the user is asked once whether to
    // go on with the rest.
    if (IsFactoryName(name)) {
      factory = true;
      continue;
    }
    names.emplace_back();
    SetFieldText(names.back().data(), 32, name);
  }
  if (factory && AskById(1920, 1937, MB_YESNO | MB_ICONWARNING) != IDYES) {
    m_bFileDialogOpen = false;
    return;
  }
  ManageProfile writer(pd, pd->GetFullPrinterName(), m_panel.PrinterHandle(), m_pCollection);
  const auto* slots = reinterpret_cast<const char (*)[32]>(names.data());
  if (writer.ExportProfiles(slots, static_cast<DWORD>(names.size()), file.c_str()) != 0) {
    AskById(1792, 1937, MB_OK | MB_ICONWARNING);
  }
  m_bFileDialogOpen = false;
}

// ---- keys, hot keys and reordering --------------------------------------------------------

void ProfilePanelDlg::OnKeyDown(WORD key) {
  switch (key) {
    case VK_SPACE: PostIfEnabled(kApply); break;
    case VK_DELETE: PostIfEnabled(kDelete); break;
    // Insert asks Save's button too: Save is off where the settings may not be saved, or the
    // shared list is one the user cannot write.
    case VK_INSERT: PostIfEnabled(kSave); break;
    default: break;
  }
}

// The Alt letters hold only while the dialog is the active window.
void ProfilePanelDlg::RegisterHotKeys() {
  if (m_bHotKeysOn || m_hDlg == nullptr) return;
  for (size_t i = 0; i < m_hotKeys.size(); ++i) {
    // A registered hot key is taken for the whole desktop, so one left on would keep these Alt
    // letters from other programs.
    RegisterHotKey(m_hDlg, kHotKeyBase + static_cast<int>(i), MOD_ALT, static_cast<UINT>(m_hotKeys[i].letter));
  }
  m_bHotKeysOn = true;
}

// Works from the current size of m_hotKeys, so that list must not change while the keys are
// registered, or some would stay behind.
void ProfilePanelDlg::UnregisterHotKeys() {
  if (!m_bHotKeysOn) return;
  for (size_t i = 0; i < m_hotKeys.size(); ++i) UnregisterHotKey(m_hDlg, kHotKeyBase + static_cast<int>(i));
  m_bHotKeysOn = false;
}

void ProfilePanelDlg::OnHotKey(int id) {
  const int index = id - kHotKeyBase;
  if (index < 0 || index >= static_cast<int>(m_hotKeys.size()) || GetActiveWindow() != m_hDlg) return;
  const WORD command = m_hotKeys[static_cast<size_t>(index)].command;
  if (command == kSettingInfo && !BaseFlag(m_panel.BaseFeatures(), 206, 0x80u)) return;
  PostIfEnabled(command);
}

// A shared list the user cannot write must not be reordered. The capture keeps mouse messages
// coming to the dialog wherever the pointer goes, so the drop is noticed outside the list too.
void ProfilePanelDlg::OnBeginDrag() {
  if (m_panel.PrinterDataReadOnly() && m_panel.ServerProfiles()) return;
  m_bDragging = true;
  SetCapture(m_hDlg);
}

void ProfilePanelDlg::OnDragMove(POINT pt) {
  MapWindowPoints(m_hDlg, m_hList, &pt, 1);
  LVHITTESTINFO hit{};
  hit.pt = pt;
  const int row = static_cast<int>(SendMessageW(m_hList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  LVINSERTMARK mark{};
  mark.cbSize = sizeof mark;
  mark.iItem = row;
  const std::vector<int> selected = SelectedRows();
  // Dragging downwards puts the mark below the row under the pointer, dragging upwards above it,
  // which is where OnDrop inserts.
  if (row >= 0 && !selected.empty() && selected.front() < row) mark.dwFlags = LVIM_AFTER;
  SendMessageW(m_hList, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
}

void ProfilePanelDlg::OnDrop(POINT pt) {
  if (m_panel.PrinterDataReadOnly() && m_panel.ServerProfiles()) return;
  // Cleared before the capture is released, because the release sends WM_CAPTURECHANGED to this
  // dialog at once.
  m_bDragging = false;
  if (GetCapture() == m_hDlg) ReleaseCapture();
  LVINSERTMARK none{};
  none.cbSize = sizeof none;
  none.iItem = -1;
  SendMessageW(m_hList, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
  MapWindowPoints(m_hDlg, m_hList, &pt, 1);
  LVHITTESTINFO hit{};
  hit.pt = pt;
  int target = static_cast<int>(SendMessageW(m_hList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // A drop beside a row's label and icons, or below the last row, moves nothing.
  if (target < 0 || (hit.flags & (LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON | LVHT_ONITEMICON)) == 0) return;
  CProfilLinkFromToReg* list = List();
  if (list == nullptr) return;
  bool moved = false;
  m_bFilling = true;
  // Each pass takes the first row still selected, inserts an unselected copy at the target and
  // deletes the original, until no selected row is left.
  for (int row = static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
       row >= 0; row = static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))) {
    WCHAR text[kTextChars] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM | LVIF_INDENT;
    item.iItem = row;
    item.pszText = text;
    item.cchTextMax = kTextChars;
    item.stateMask = ~static_cast<UINT>(LVIS_SELECTED);
    SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The copy must come in unselected; otherwise the loop would find it again and never end.
    item.state &= ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    const std::string name = RowText(row);
    std::string anchor;
    // Moving down: in A B C D, A dropped on C is inserted at 3 and removed at 0, which gives B C A
    // D with C as the anchor. The target index then points at A itself, so a second selected row
    // lands behind it and the order is kept.
    if (row < target) {
      item.iItem = target + 1;
      anchor = RowText(target);
    } else {
      item.iItem = target;
      anchor = target == 0 ? std::string() : RowText(target - 1);
    }
    const int at = static_cast<int>(SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (at < 0) break;
    // Moving up: in A B C D, D dropped on B is inserted at 1, which pushes the original from 3 to
    // 4 and the target from 1 to 2. Without this the wrong row would be deleted.
    if (at <= row) {
      ++row;
      ++target;
    }
    SendMessageW(m_hList, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    list->MoveAfter(name.c_str(), anchor.c_str());
    moved = true;
  }
  m_bFilling = false;
  if (moved) {
    m_panel.MarkChanged();
    list->SetAddPending(false);
    list->Save();
  }
  // The moved rows are no longer selected, so the commands that need a selection go off.
  for (WORD id : {kEdit, kDelete, kExport, kApply}) EnableWindow(Item(id), FALSE);
}

void ProfilePanelDlg::OnNotifyMessage(const NMHDR* h, LPARAM lParam) {
  if (h->idFrom == static_cast<UINT_PTR>(kPanelContents)) {
    if (m_pContentsList) m_pContentsList->AnswerDispInfo(lParam, Ansi());
    return;
  }
  if (h->idFrom != static_cast<UINT_PTR>(kPanelProfileList)) return;
  switch (h->code) {
    case LVN_KEYDOWN: OnKeyDown(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey); break;
    case LVN_BEGINDRAG: OnBeginDrag(); break;
    case LVN_ITEMCHANGED: {
      if (m_bFilling) break;
      const auto* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Only a change of selection or focus matters; the exclusive or leaves exactly the state
      // bits that differ, so other changes do not rebuild the contents.
      if (((n->uOldState ^ n->uNewState) & (LVIS_SELECTED | LVIS_FOCUSED)) == 0) break;
      ShowContents();
      UpdateButtons();
      break;
    }
    case NM_DBLCLK: {
      const int focused = FocusedRow();
      // A double click follows the state of the Edit button, so it cannot edit where the button is
      // off.
      if (!IsButtonOn(kEdit) || focused < 0) break;
      List()->SetAddPending(false);
      EditFocusedProfile();
      UpdateButtons();
      break;
    }
    case NM_CLICK:
      if (SelectedRows().empty()) UpdateButtons();
      break;
    default: break;
  }
}

// True means handled, with the result in pAnswer; for false, ModalRun passes FALSE on and Windows
// does its default work.
bool ProfilePanelDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer) {
  switch (msg) {
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return true;
    case WM_NOTIFY: OnNotifyMessage(reinterpret_cast<const NMHDR*>(lParam), lParam); return true;
    case WM_NOTIFYFORMAT:
      // A dialog hands this result back through DWLP_MSGRESULT together with TRUE. The choice
      // decides which form of LVN_GETDISPINFO arrives, and it must agree with the flag given to
      // AnswerDispInfo.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, Ansi() ? NFR_ANSI : NFR_UNICODE);
      *pAnswer = TRUE;
      return true;
    case WM_DRAWITEM: DrawRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return true;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Rows take the height of the first icon; while no icon is loaded the control's own height
      // stands.
      if (m != nullptr && m->CtlID == static_cast<UINT>(kPanelProfileList) && !m_icons.empty() &&
          m_icons.front().height > 0) {
        m->itemHeight = static_cast<UINT>(m_icons.front().height);
      }
      *pAnswer = TRUE;
      return true;
    }
    case WM_MOUSEMOVE:
      // The macros keep the sign, which matters because coordinates can be negative while the
      // mouse is captured.
      if (m_bDragging) OnDragMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_LBUTTONUP:
      if (m_bDragging) OnDrop(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    // Losing the capture to another window ends the drag without a drop.
    case WM_CAPTURECHANGED: m_bDragging = m_bDragging && GetCapture() == hDlg; return true;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        UnregisterHotKeys();
      } else {
        RegisterHotKeys();
      }
      return true;
    case WM_HOTKEY: OnHotKey(static_cast<int>(wParam)); return true;
    case WM_HELP:
      if (!m_bFileDialogOpen) CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 4287);
      *pAnswer = TRUE;
      return true;
    case WM_CONTEXTMENU:
      CallSmallHelp(reinterpret_cast<HWND>(wParam), 4287);
      *pAnswer = TRUE;
      return true;
    case WM_DESTROY:
      // The hot keys are tied to the window handle, so they are removed while it still exists.
      UnregisterHotKeys();
      if (m_hList != nullptr) SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
      if (m_panel.Initialised()) RecordPrinterName();
      m_panel.onEndDialog = nullptr;
      m_panel.onNotifyActivePage = nullptr;
      return true;
    default: return false;
  }
}

}  // namespace profdlg

// ---- the panel's entry points -------------------------------------------------------------

int ApiControlSetProfil::RunProfileDialog(HWND hOwner, CApiCtrlSetCollection* pCollection) {
  // Gives 0 when the panel cannot open: no printer data, no DEVMODE, main section or setup block,
  // or the UI manager's panel flag set. The dialog object lives on the stack for the length of the
  // modal run.
  m_pCollection = pCollection;
  CApiPrinterData* pd = PrinterData();
  CApiUIManager* host = pCollection != nullptr ? pCollection->GetUIManager() : nullptr;
  if (pd == nullptr || (host != nullptr && host->GetPanelFlag() != 0)) return 0;
  // No printer handle is asked for: the panel opens the printer itself wherever it needs one.
  if (pd->GetDevModeW() == nullptr || pd->GetMainPrivateData() == nullptr || pd->GetPrinterSetup() == nullptr) {
    return 0;
  }
  profdlg::ProfilePanelDlg dlg(*this);
  const INT_PTR r = dlg.Run(hOwner);
  return static_cast<int>(r);
}

int ApiControlSetProfil::EditProfile(HWND hOwner, const char* pszName, char* pszNewName, DWORD cbNewName,
                                     bool bFromExport, CApiProfilLinkFromToReg* pList) {
  // This object has no window of its own, so the method binds itself to the panel's collection and
  // uses hOwner for its dialog and its question.
  profdlg::ProfilePanelDlg dlg(*this);
  return dlg.EditProfile(hOwner, pszName, pszNewName, cbNewName, bFromExport, pList);
}
