/*
 * Runs the selector window from template choice to commit. DoModal registers the object in
 * g_current and starts the dialog, and WM_INITDIALOG creates the four pages, fills the picture
 * list and shows the first page. After that a change of selection invalidates the list, the
 * repaint draws the selected row, and that drawing calls SwitchTo, which records m_currentPage. OK
 * sets m_result before ending the dialog, because WM_DESTROY reads both fields to decide which
 * page commits. The pages and drawing objects outlive the window until Cleanup.
 */
#include "CPrinterSelectDlg.h"

#include <atomic>
#include <iterator>
#include <string>
#include <string_view>

#include "CSelectorHelp.h"
#include "CSelectorReLayOut.h"
#include "ui/CBitmapHelper.h"
#include "ui/DialogUtil.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/sysparams.h"
#include "printerdata/BaseFeatureKeys.h"

namespace {

constexpr WORD kTextOk = 915;
constexpr WORD kTextCancel = 916;
constexpr WORD kTextAbout = 6010;
constexpr WORD kTextTitle = 8410;
constexpr WORD kTextColumn = 8406;
constexpr WORD kTextPrint = 8484;
constexpr int kModeDocumentStart = 3;  // the device check at the start of a document
constexpr WPARAM kSmallIconKind = 0;  // WM_SETICON's ICON_SMALL
constexpr char kSnmpValue[] = "SNMPSetting";
constexpr size_t kElementChars = 259;

constexpr selector::SelectorDialogState::TextEntry kButtonTexts[] = {
    {IDOK, kTextOk}, {IDCANCEL, kTextCancel}, {CPrinterSelectDlg::kAbout, kTextAbout}};

// The dialog procedure finds its selector here; the device check runs one at a time.
std::atomic<CPrinterSelectDlg*> g_current{nullptr};

// The text between "<tag>" and the first "</tag>" after it, at most 259 characters; empty
// when either is missing.
std::u16string Element(std::u16string_view text, std::u16string_view tag) {
  // For "<SNMPVersion>v1v2c</SNMPVersion>" and the tag "SNMPVersion" the opening tag is 13
  // characters long, so start is 13, end is 18 and the result is "v1v2c".
  const std::u16string open = u"<" + std::u16string(tag) + u">";
  const std::u16string close = u"</" + std::u16string(tag) + u">";
  const size_t from = text.find(open);
  if (from == std::u16string_view::npos) return {};
  const size_t start = from + open.size();
  // The search begins behind the opening tag, so a closing tag that stands earlier in the text is
  // not taken for its partner.
  const size_t end = text.find(close, start);
  if (end == std::u16string_view::npos) return {};
  return std::u16string(text.substr(start, std::min(end - start, kElementChars)));
}

// The same cursor the system hands out for a stock name.
bool IsCursor(HCURSOR cursor, LPCWSTR name) { return cursor != nullptr && cursor == LoadCursorW(nullptr, name); }

using selector::WaitCursor;

}  // namespace

CPrinterSelectDlg::CPrinterSelectDlg() { g_current.store(this); }

CPrinterSelectDlg::~CPrinterSelectDlg() {
  Cleanup();
  // The slot is emptied only while it still holds this object, so a selector that registered later
  // keeps its messages. The exchange overwrites its first argument on failure, hence the local
  // copy of this.
  CPrinterSelectDlg* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

int CPrinterSelectDlg::DoModal(HWND parent, HINSTANCE module, CApiPrinterData* pd, int mode) {
  m_hParent = parent;
  m_state.module = module;
  m_state.printerData = pd;
  m_pPrinterData = pd;
  m_mode = mode;
  // OnDestroy commits a page only when this is 1, so a value left by an earlier run must not
  // survive into this one.
  m_result = 0;
  // Must be set before the dialog is created: WM_INITDIALOG arrives while DialogBoxParamW is still
  // running, and DialogProc finds the object only through this pointer, not through lParam.
  g_current.store(this);
  m_templateId = m_state.SelectDialogTemplate(selector::kSelectorTemplates);
  const INT_PTR answer = DialogBoxParamW(module, MAKEINTRESOURCEW(static_cast<WORD>(m_templateId)), parent,
                                         &DialogProc, reinterpret_cast<LPARAM>(this));
  m_hWnd = nullptr;
  m_hList = nullptr;
  // DialogBoxParamW gives -1 when it fails; otherwise the answer is the number that OnOk (1) or
  // OnCancel (0) passed to EndDialog.
  if (answer == -1) return kSelectorNotCreated;
  return answer == 1 ? kSelectorAccepted : kSelectorCancelled;
}

// Each pointer and handle released here is set to null afterwards, so the destructor can call this
// again after an explicit call and find those members empty.
void CPrinterSelectDlg::Cleanup() {
  if (m_pRecentPage) m_pRecentPage->Release();
  m_pRecentPage.reset();
  m_pOptionsPage.reset();
  if (m_pFavoritesPage) m_pFavoritesPage->Release();
  m_pFavoritesPage.reset();
  if (m_pSearchPage) m_pSearchPage->Release();
  m_pSearchPage.reset();
  if (m_hImageList != nullptr) ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  if (m_hLastItemBitmap != nullptr) DeleteObject(m_hLastItemBitmap);
  m_hLastItemBitmap = nullptr;
  if (m_hSmallIcon != nullptr) DestroyIcon(m_hSmallIcon);
  m_hSmallIcon = nullptr;
  m_state.FreeFont();
}

INT_PTR CPrinterSelectDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CPrinterSelectDlg* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CPrinterSelectDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      // FALSE tells the dialog manager that the focus has been placed already; TRUE would move it
      // from the list to the first control.
      return FALSE;
    case WM_DRAWITEM:
      if (wParam != static_cast<WPARAM>(kList)) return FALSE;
      OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return FALSE;
      if (header->idFrom == static_cast<UINT_PTR>(kList) && header->code == LVN_ITEMCHANGED) {
        // Repainting the whole list is what changes the page: the newly selected row is drawn with
        // ODS_SELECTED, and OnDrawItem then calls SwitchTo.
        InvalidateRect(m_hList, nullptr, TRUE);
        return TRUE;
      }
      if (header->code == TTN_GETDISPINFOW && header->hwndFrom == m_hListTip) {
        auto* request = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        const int item = ItemUnderPointer();
        // The buffer is a member because the tooltip reads lpszText after this handler has
        // returned. It is emptied first so that a pointer below the last row gets no text instead
        // of the previous tip.
        m_szTip[0] = 0;
        if (item >= 0) m_state.LoadText(kItemTips[item], m_szTip, std::size(m_szTip));
        request->lpszText = m_szTip;
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      // BN_CLICKED is 0, so the IDOK and IDCANCEL commands that the dialog manager makes from
      // Enter and Esc pass this test like real clicks.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK: OnOk(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        case kAbout: OpenAbout(); return TRUE;
        default: return FALSE;
      }
    case WM_PAINT: {
      // With an OEM id there is no logo to paint, and FALSE leaves the message to the default
      // handling, which validates the window.
      if (m_bOemId) return FALSE;
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hDlg, &ps);
      if (hdc != nullptr) selector::DrawPngInControl(m_state, hDlg, hdc, kLogoPicture, kLogo);
      EndPaint(hDlg, &ps);
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (!m_bOemId) OnMouseMove();
      return FALSE;
    case WM_LBUTTONUP:
      // About opens only when the hand cursor shows the pointer to be on the logo. A click made in
      // context-help mode finds m_bClickArmed false, is passed over once, and arms the next click
      // again.
      if (m_bClickArmed && m_bHandCursor && !m_bOemId) OpenAbout();
      m_bClickArmed = true;
      return FALSE;
    case WM_HELP:
      OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    default:
      return FALSE;
  }
}

void CPrinterSelectDlg::OnInitDialog(HWND hDlg) {
  m_hWnd = hDlg;
  const selector::SelectorDialogState::TextLoad title{kTextTitle, m_szTitle};
  m_state.SetDialogTexts(hDlg, kButtonTexts, std::size(kButtonTexts), &title, 1);
  // Fills the two community buffers that the first Show below hands to its page.
  ReadSnmpSettings();
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  // Without base features the queue counts as one with no OEM id. The flag turns off the logo's
  // painting, hover and click, and the window icon, and shows the About button in their place.
  m_bOemId = base != nullptr && qv::printerdata::BaseFeature(base, "OEMID") != 0;
  {
    WaitCursor wait;
    // The favorites page comes first because the search and recent pages are given a pointer to it
    // when they are created.
    m_pFavoritesPage = MakeFavoritesPage();
    m_pFavoritesPage->Create(hDlg, m_state.module, m_pPrinterData, m_mode);
    m_pSearchPage = MakeSearchPage();
    m_pSearchPage->Create(hDlg, m_state.module, m_pPrinterData, m_mode, m_pFavoritesPage.get());
    m_pRecentPage = MakeRecentPage();
    m_pRecentPage->Create(hDlg, m_state.module, m_pPrinterData, m_mode, m_pFavoritesPage.get());
    m_pOptionsPage = std::make_unique<CSelectorOptionsPage>();
    m_pOptionsPage->Create(hDlg, m_state.module, m_pPrinterData, m_mode);
  }
  // Without a usable list no page is shown and m_bInitialised stays false, which keeps SwitchTo
  // inactive.
  if (!SetUpList()) return;
  AttachListTip();
  SetFocus(m_hList);

  // The window opens on item 0, the recent printers, when there are entries, and otherwise on item
  // 1, the search.
  const int first = m_pRecentPage->HasEntries() ? 0 : 1;
  LVITEMW state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Drawing this selection cannot switch pages yet, since m_bInitialised is still false; the first
  // page is therefore shown directly below.
  SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&state));
  m_currentPage = first;
  if (first == 0) {
    m_pRecentPage->Show(m_szReadCommunityW, m_szWriteCommunityW);
  } else {
    m_pSearchPage->Show(m_pOptionsPage->GetSearchMode(), m_szReadCommunityW, m_szWriteCommunityW);
  }

  SetWindowTextW(hDlg, m_szTitle);
  if (!m_bOemId) {
    // Loaded without LR_SHARED, so the icon belongs to this object and Cleanup destroys it.
    m_hSmallIcon = static_cast<HICON>(
        LoadImageW(m_state.module, MAKEINTRESOURCEW(kSmallIcon), IMAGE_ICON, 16, 16, 0));
    if (m_hSmallIcon != nullptr) SendMessageW(hDlg, WM_SETICON, kSmallIconKind, reinterpret_cast<LPARAM>(m_hSmallIcon));
  }
  // Replaces the text that SetDialogTexts gave the OK button, so it has to run after that call.
  if (m_mode == kModeDocumentStart) {
    WCHAR print[selector::kTextChars];
    m_state.LoadText(kTextPrint, print, std::size(print));
    SetDlgItemTextW(hDlg, IDOK, print);
  }
  if (m_bOemId) {
    // Enter on the About button opens the same window as a click on it. The subclass is taken off
    // again in OnDestroy.
    m_aboutKeys.Install(GetDlgItem(hDlg, kAbout), VK_RETURN, [this] { OpenAbout(); });
    DialogUtil::EnableControl(hDlg, kAbout);
    ShowWindow(GetDlgItem(hDlg, kAbout), SW_SHOW);
  } else {
    DialogUtil::DisableControl(hDlg, kAbout);
  }
  DialogUtil::GetControlRect(hDlg, kLogo, &m_logoRect);
  CSelectorReLayOut().ReLayOut(hDlg, CSelectorReLayOut::kSelector, m_pPrinterData);
  // From here on, drawing a selected row switches pages. Set last, so that SwitchTo never meets a
  // page that has not been created.
  m_bInitialised = true;
}

// Returns false when the control, its column or the first picture is missing. A later picture that
// fails to load is only left out of the image list.
bool CPrinterSelectDlg::SetUpList() {
  m_hList = GetDlgItem(m_hWnd, kList);
  if (m_hList == nullptr) return false;
  WCHAR text[selector::kTextChars];
  m_state.LoadText(kTextColumn, text, std::size(text));
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.fmt = LVCFMT_LEFT;
  column.cx = 71;
  column.pszText = text;
  if (SendMessageW(m_hList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)) == -1) return false;
  // The image list is there for its height: every row is as high as a picture.
  m_hImageList = ImageList_Create(39, 60, ILC_COLOR24 | ILC_MASK, 1, 4);
  SendMessageW(m_hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_hImageList));
  for (int i = 0; i < kItemCount; ++i) {
    HBITMAP picture = selector::LoadPngBitmap(m_state.module, kItemPictures[i]);
    if (picture == nullptr) {
      if (i == 0) return false;
      // The image list may end up shorter than the item count without changing what is drawn,
      // because OnDrawItem loads each row's picture from the resources itself.
      continue;
    }
    HBITMAP mask = selector::MakeKeyColourMask(picture);
    if (mask == nullptr) continue;  // the picture went with it
    // ImageList_Add copies the pixels, so both bitmaps are still owned here and are deleted right
    // after.
    if (m_hImageList != nullptr) ImageList_Add(m_hImageList, picture, mask);
    DeleteObject(mask);
    DeleteObject(picture);
  }
  // The items carry no text. Their index is the number that SwitchTo, kItemPictures, kItemTips and
  // m_itemRects share, so the order of the rows must match those tables.
  for (int i = 0; i < kItemCount; ++i) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    item.iImage = i;
    SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(m_hList, LVM_SETICONSPACING, 0, MAKELPARAM(70, 60));
  return true;
}

void CPrinterSelectDlg::AttachListTip() {
  m_hListTip = selector::CreateToolTip(m_hWnd, m_state.module);
  if (m_hListTip == nullptr) return;
  // One tool covers the whole list. With the callback text the tooltip asks each time through
  // TTN_GETDISPINFOW, where the row under the pointer chooses the tip.
  selector::AddControlTool(m_hListTip, m_hWnd, m_hList, m_state.module, LPSTR_TEXTCALLBACKW);
  SendMessageW(m_hListTip, TTM_SETDELAYTIME, TTDT_INITIAL, 1000);
}

void CPrinterSelectDlg::OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (item == nullptr || item->itemID == static_cast<UINT>(-1)) return;
  // A change of focus alone is not drawn, so it switches no page either.
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const int index = static_cast<int>(item->itemID);
  if (index < 0 || index >= kItemCount) return;
  // Only the picture drawn last is kept; the one before is deleted here and the final one in
  // Cleanup.
  if (m_hLastItemBitmap != nullptr) DeleteObject(m_hLastItemBitmap);
  m_hLastItemBitmap = selector::LoadPngBitmap(m_state.module, kItemPictures[index]);
  // Remembered for ItemUnderPointer, which tests the pointer against the rows as they were last
  // drawn.
  m_itemRects[index] = item->rcItem;
  if ((item->itemState & ODS_SELECTED) != 0) {
    SetBkColor(item->hDC, kSelectedBackground);
    SwitchTo(index);
  } else {
    SetBkColor(item->hDC, GetSysColor(COLOR_WINDOW));
  }
  // The row in the background colour first: the picture's key colour lets it show through.
  ExtTextOutW(item->hDC, 0, 0, ETO_OPAQUE, &item->rcItem, nullptr, 0, nullptr);
  CBitmapHelper picture;
  if (picture.SetBitmap(m_hLastItemBitmap)) picture.Draw(item->hDC, item->rcItem.left, item->rcItem.top);
}

void CPrinterSelectDlg::SwitchTo(int item) {
  if (!m_bInitialised) return;
  // Read again at every switch, so a page gets the communities stored in the queue at that moment.
  ReadSnmpSettings();
  // This number later decides in OnOk whether the entry is checked and in OnDestroy which page
  // commits.
  m_currentPage = item;
  const WCHAR* read = m_szReadCommunityW;
  const WCHAR* write = m_szWriteCommunityW;
  switch (item) {
    case 0:
      m_pRecentPage->Show(read, write);
      m_pSearchPage->Hide();
      m_pOptionsPage->Hide();
      m_pFavoritesPage->Hide();
      break;
    case 1:
      // The search mode is fetched from the options page on every visit, so a choice made there
      // applies when the user comes back to the search.
      m_pSearchPage->Show(m_pOptionsPage->GetSearchMode(), read, write);
      m_pRecentPage->Hide();
      m_pOptionsPage->Hide();
      m_pFavoritesPage->Hide();
      break;
    case 2:
      m_pSearchPage->Hide();
      m_pRecentPage->Hide();
      m_pOptionsPage->Hide();
      m_pFavoritesPage->Show(read, write);
      break;
    case 3:
      m_pSearchPage->Hide();
      m_pRecentPage->Hide();
      m_pOptionsPage->Show();
      m_pFavoritesPage->Hide();
      break;
    default:
      break;
  }
}

// Runs for OK and Cancel alike, so changes to the favorites are kept even when the user cancels.
// It also runs before the entry check, so an OK that is refused has already stopped the discovery.
void CPrinterSelectDlg::StopAndSave() {
  if (m_pSearchPage) m_pSearchPage->StopDiscovery();
  WaitCursor wait;
  if (m_pFavoritesPage) m_pFavoritesPage->SaveFavorites();
}

void CPrinterSelectDlg::OnOk() {
  StopAndSave();
  // Only the search page can refuse OK; the window then stays open with m_result unchanged.
  if (m_currentPage == 1 && m_pSearchPage && !m_pSearchPage->CheckEntry()) return;
  if (m_pRecentPage) m_pRecentPage->FreeList();
  m_result = 1;
  EndDialog(m_hWnd, 1);
}

void CPrinterSelectDlg::OnCancel() {
  StopAndSave();
  m_result = 0;
  EndDialog(m_hWnd, 0);
}

void CPrinterSelectDlg::OnDestroy() {
  m_aboutKeys.Remove();
  // The pages still exist at this point, since a parent gets WM_DESTROY before its child windows
  // do. Item 3, the options, has nothing to commit.
  if (m_result != 1) return;
  switch (m_currentPage) {
    case 0:
      if (m_pRecentPage) m_pRecentPage->Commit(1);
      break;
    case 1:
      if (m_pSearchPage) m_pSearchPage->Apply(1);
      break;
    case 2:
      if (m_pFavoritesPage) m_pFavoritesPage->Apply(1);
      break;
    default:
      break;
  }
}

void CPrinterSelectDlg::OpenAbout() { OpenSelectorAbout(m_hWnd, m_state.module, m_pPrinterData); }

void CPrinterSelectDlg::OnMouseMove() {
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(m_hWnd, &pt);
  const bool inside = pt.x >= m_logoRect.left && pt.x <= m_logoRect.right && pt.y >= m_logoRect.top &&
                      pt.y <= m_logoRect.bottom;
  if (inside) {
    HCURSOR current = GetCursor();
    if (IsCursor(current, IDC_HELP)) {
      // Context-help mode: the click asks for help, it must not open About.
      m_bHandCursor = false;
      m_bClickArmed = false;
    } else if (!m_bHandCursor) {
      // Taken only on entering the logo, while the hand is not yet shown, so that leaving restores
      // the cursor from before and not the hand itself.
      m_hPreviousCursor = current;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      m_bHandCursor = true;
    }
  } else if (m_bHandCursor) {
    SetCursor(m_hPreviousCursor);
    m_bHandCursor = false;
  }
}

int CPrinterSelectDlg::ItemUnderPointer() const {
  POINT pt{};
  GetCursorPos(&pt);
  if (m_hList != nullptr) ScreenToClient(m_hList, &pt);
  // Only the height counts. With row bottoms at 60, 120, 180 and 240, y = 75 is past the first and
  // within the second, which gives 1, while y = 241 gives -1.
  for (int i = 0; i < kItemCount; ++i) {
    if (pt.y <= m_itemRects[i].bottom) return i;
  }
  return -1;
}

void CPrinterSelectDlg::OnHelp(const HELPINFO* info) {
  if (info == nullptr) return;
  // A row index from 0 to 3 is passed on as the help kind; only below the rows do the logo and the
  // About button come into question.
  int kind = ItemUnderPointer();
  if (kind < 0) {
    const HWND from = static_cast<HWND>(info->hItemHandle);
    // The logo's place shows no control of its own: a request from the window itself with the
    // pointer there comes from the logo.
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    const bool onLogo = from == m_hWnd && pt.x >= m_logoRect.left && pt.x <= m_logoRect.right &&
                        pt.y >= m_logoRect.top && pt.y <= m_logoRect.bottom;
    const bool aboutPart =
        from != nullptr && (onLogo || from == GetDlgItem(m_hWnd, kLogo) || from == GetDlgItem(m_hWnd, kAbout));
    kind = aboutPart ? kHelpAbout : kHelpNothing;
  }
  CSelectorHelp help(m_pPrinterData, m_bOemId, m_state.uiLanguage);
  help.ShowHelp(m_hWnd, info->iCtrlId, kind);
}

CPrinterSelectDlg::SnmpCommunities CPrinterSelectDlg::ReadSnmpCommunities(CApiPrinterData* pd, UINT codePage) {
  char read[kCommunityChars] = "public";
  char write[kCommunityChars] = "public";
  DialogUtil util(pd, codePage);
  if (pd != nullptr) {
    DWORD size = 0;
    // With no buffer this call only asks for the size in bytes, which stays 0 when there is no
    // such value.
    pd->GetPrinterRegData(kSnmpValue, nullptr, &size);
    // A value larger than the buffer is not read at all: its tags cannot be trusted cut.
    WCHAR setting[kSnmpSettingChars] = {};
    DWORD cb = sizeof setting;
    if (size != 0 && size <= cb && pd->GetPrinterRegData(kSnmpValue, setting, &cb)) {
      // The stored text may lack its terminator. A value that fills all 524 bytes gives index 262,
      // which is capped at 261, so the last character gives way to the zero.
      setting[std::min<size_t>(cb / sizeof(WCHAR), kSnmpSettingChars - 1)] = 0;
      const std::u16string_view text(setting);
      // With another version, or none, both communities stay "public" whatever else the setting
      // contains.
      if (Element(text, u"SNMPVersion") == u"v1v2c") {
        const std::u16string readText = Element(text, u"ReadCommunity");
        const std::u16string writeText = Element(text, u"WriteCommunity");
        // A community that converts to no character at all keeps "public" too.
        char converted[kCommunityChars];
        if (!readText.empty() && util.ToAnsi(converted, sizeof converted, readText.c_str(), false)[0] != 0) {
          DialogUtil::CopyAnsi(read, sizeof read, converted);
        }
        if (!writeText.empty() && util.ToAnsi(converted, sizeof converted, writeText.c_str(), false)[0] != 0) {
          DialogUtil::CopyAnsi(write, sizeof write, converted);
        }
      }
    }
  }
  WCHAR wide[kCommunityChars];
  SnmpCommunities out;
  // The result is a string of its own, so the next conversion can use the same buffer again.
  out.read = util.ToWide(wide, std::size(wide), read, false);
  out.write = util.ToWide(wide, std::size(wide), write, false);
  return out;
}

void CPrinterSelectDlg::ReadSnmpSettings() {
  const SnmpCommunities communities = ReadSnmpCommunities(m_pPrinterData, m_state.codePage);
  DialogUtil::CopyWide(m_szReadCommunityW, std::size(m_szReadCommunityW), communities.read.c_str());
  DialogUtil::CopyWide(m_szWriteCommunityW, std::size(m_szWriteCommunityW), communities.write.c_str());
}
