#include "CSearchPrinterPage.h"

#include <chrono>
#include <iterator>
#include <thread>

#include "CSavePrinterDlg.h"
#include "CSelectorHelp.h"
#include "CSelectorReLayOut.h"
#include "CommitRememberedPrinter.h"
#include "Reachability.h"
#include "RecentPrinterList.h"
#include "SavePrinterRules.h"
#include "ui/DialogUtil.h"
#include "platform/controls.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/window_styles.h"

namespace {

constexpr WORD kTextPrompt = 8404;
constexpr WORD kTextInvalid = 8429;
constexpr WORD kTextNoAnswer = 8430;
constexpr WORD kTextConfigured = 8419;
constexpr WORD kTextPortNotChanged = 8490;
constexpr WORD kTextYes = 8427;
constexpr WORD kTextNo = 8428;
constexpr WORD kTextMono = 8483;

constexpr selector::SelectorDialogState::TextEntry kTexts[] = {
    {CSearchPrinterPage::kSearchMode, 8405}, {CSearchPrinterPage::kTypedMode, 8402},
    {CSearchPrinterPage::kSave, 8436},       {CSearchPrinterPage::kAdd, 8461},
    {CSearchPrinterPage::kRefresh, 8409},    {CSearchPrinterPage::kCheck, 8477},
    {1021, 8408}};
constexpr selector::ButtonTip kTips[] = {{CSearchPrinterPage::kSave, 8463},
                                         {CSearchPrinterPage::kAdd, 8464},
                                         {CSearchPrinterPage::kRefresh, 8467},
                                         {CSearchPrinterPage::kCheck, 8468}};
struct Column {
  WORD text;
  int width;
};
constexpr Column kColumns[searchpage::kColumns] = {{8406, 100}, {8407, 170}, {8426, 150}};

using DiscoverFn = BOOL (*)(HWND, UINT, DWORD, BOOL, LPCWSTR, LPWSTR, LPCWSTR, LPCWSTR);
using Ipv6Fn = BOOL (*)();
using StopFn = void (*)();

// The dialog procedure finds its page here: one search page at a time.
std::atomic<CSearchPrinterPage*> g_current{nullptr};

}  // namespace

struct CSearchPrinterPage::Discovery {
  HWND window = nullptr;
  DiscoverFn discover = nullptr;
  Ipv6Fn ipv6 = nullptr;
  bool vista = true;
  std::u16string readCommunity, writeCommunity;
  std::shared_ptr<std::atomic<bool>> stop;
  std::promise<void> done;

  void Run() {
    WCHAR work[MAX_PATH] = {};
    std::u16string oid = qv::U16FromAscii(kDescriptionOid);
    if (discover != nullptr) {
      if (ipv6 != nullptr && ipv6() && vista && !stop->load()) {
        discover(window, kFoundIpv6, kSearchTimeoutMs, TRUE, oid.c_str(), work, readCommunity.c_str(),
                 writeCommunity.c_str());
      }
      if (!stop->load()) {
        discover(window, kFoundIpv4, kSearchTimeoutMs, FALSE, oid.c_str(), work, readCommunity.c_str(),
                 writeCommunity.c_str());
      }
    }
    if (IsWindow(window)) PostMessageW(window, kSearchEnded, 0, 0);
    done.set_value();
  }
};

CSearchPrinterPage::CSearchPrinterPage() : SelectorDevicePage(SnmpQueryUse::kSearch, kHelpSearchPage) {
  g_current.store(this);
}

CSearchPrinterPage::~CSearchPrinterPage() {
  Release();
  CSearchPrinterPage* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

bool CSearchPrinterPage::Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode,
                                ISelectorFavoritesPage* favorites) {
  g_current.store(this);
  return CreatePage(hSelector, module, pd, mode, favorites, selector::kSearchTemplates, &DialogProc,
                    reinterpret_cast<LPARAM>(this));
}

void CSearchPrinterPage::Show(int searchMode, const WCHAR* readCommunity, const WCHAR* writeCommunity) {
  m_filter = searchMode;
  if (m_bChoiceReady) {
    DialogUtil::EnableControl(m_hSelector, IDOK);
  } else {
    DialogUtil::DisableControl(m_hSelector, IDOK);
  }
  if (m_hWnd == nullptr) return;
  // The selector shows its page again on repaints: the focus moves only when the page comes
  // into view.
  const bool comingIntoView = IsWindowVisible(m_hWnd) == FALSE;
  ShowWindow(m_hWnd, SW_SHOW);
  // A search that is listing devices keeps the communities it started with.
  if (m_rows == 0 && !Searching()) KeepCommunities(readCommunity, writeCommunity);
  if (!m_bTyped) {
    SendDlgItemMessageW(m_hWnd, kSearchMode, BM_SETCHECK, BST_CHECKED, 0);
    if (comingIntoView) SetFocus(GetDlgItem(m_hWnd, kSearchMode));
    if (!m_bSearchedOnce) EnterSearchMode();
  }
}

void CSearchPrinterPage::Hide() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_HIDE);
}

bool CSearchPrinterPage::WaitForSearch() {
  if (!m_search.valid()) return true;
  const auto stop =
      m_hDiscover != nullptr ? reinterpret_cast<StopFn>(GetProcAddress(m_hDiscover, "StopDiscoverSnmp")) : nullptr;
  if (m_stop) m_stop->store(true);
  // Rows the library sends while it winds down are answered here, so it is never left waiting.
  // The stop is asked again while waiting: a worker that had not yet reached its query when
  // Cancel came would otherwise start it afresh and run it to its own timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
  bool ended = false;
  for (;;) {
    if (stop != nullptr) stop();
    // The end-of-search message can be dispatched below before the worker's promise was seen
    // ready here; its handler then lets go of the finished search.
    ended = !m_search.valid() || m_search.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
    if (ended || std::chrono::steady_clock::now() >= deadline) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  m_search = std::future<void>();
  return ended;
}

void CSearchPrinterPage::StopDiscovery() {
  const bool ended = WaitForSearch();
  // A search still inside the library keeps it loaded: unloading it would pull the code from
  // under the worker.
  if (ended && m_hDiscover != nullptr) {
    FreeLibrary(m_hDiscover);
    m_hDiscover = nullptr;
  } else if (!ended) {
    m_hDiscover = nullptr;
  }
  SetProgress(false);
}

void CSearchPrinterPage::Release() {
  StopDiscovery();
  m_saveKeys.Remove();
  m_addKeys.Remove();
  m_checkKeys.Remove();
  m_refreshKeys.Remove();
  m_models.reset();
  FreeHeaderArrows();
}

INT_PTR CSearchPrinterPage::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CSearchPrinterPage* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CSearchPrinterPage::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return FALSE;
    case WM_COMMAND:
      if (m_hWnd != nullptr) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kList)) return FALSE;
      return OnNotify(header);
    }
    case kFoundIpv4:
    case kFoundIpv6:
      OnFound(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam));
      return TRUE;
    case kSearchEnded:
      OnSearchEnded();
      return TRUE;
    case WM_HELP:
      ShowHelp(hDlg, reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    case WM_DESTROY:
      StopDiscovery();
      FreeHeaderArrows();
      m_models.reset();
      m_sort = searchpage::ColumnSort();
      return FALSE;
    default:
      return FALSE;
  }
}

void CSearchPrinterPage::OnInitDialog(HWND hDlg) {
  const selector::SelectorDialogState::TextLoad prompt{kTextPrompt, m_szPrompt};
  InitPage(hDlg, kTexts, std::size(kTexts), &prompt, 1);
  UseLanguageCodePage();
  m_hList = GetDlgItem(hDlg, kList);
  m_hProgress = GetDlgItem(hDlg, kProgress);
  const WCHAR* directory = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverDirectory() : nullptr;
  m_driverDirectory = directory != nullptr ? directory : u"";
  const std::u16string library = m_driverDirectory + u"qwDiscover2.dll";
  m_hDiscover = LoadLibraryW(library.c_str());
  if (m_state.font != nullptr && !m_state.mirrored) {
    SendDlgItemMessageW(hDlg, kAddress, WM_SETFONT, reinterpret_cast<WPARAM>(m_state.font), FALSE);
    SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(m_state.font), FALSE);
  }
  SetDlgItemTextW(hDlg, kAddress, m_szPrompt);
  EnableWindow(GetDlgItem(hDlg, kAddress), FALSE);
  for (int id : {kRefresh, kSave, kAdd, kCheck}) EnableControl(id, false);
  SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // Windows 2000 draws no marquee: the bar is hidden there, the search runs all the same.
  if (GetVersionExW(&version) && version.dwMajorVersion == 5 && version.dwMinorVersion == 0 && m_hProgress != nullptr) {
    ShowWindow(m_hProgress, SW_HIDE);
  }
  SetForegroundWindow(hDlg);

  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  m_models = std::make_unique<qv::umcore::CUniversalModelFiles>(
      qv::LowBytesFromU16(m_driverDirectory), qv::umcore::UniversalFamilyOf(reinterpret_cast<const MD_BASE*>(base)));
  // Without the model list the page still gets its columns: a search of all printers lists
  // its devices (asking each for its colour) all the same.
  m_bModelsLoaded = m_models->LoadModelList();
  for (int i = 0; i < searchpage::kColumns; ++i) {
    std::u16string text = Text(kColumns[i].text);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumns[i].width;
    column.pszText = text.data();
    column.iSubItem = i;
    SendMessageW(m_hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  if (m_pPrinterData != nullptr && !CReachability(m_pPrinterData).AddPrinterPossible()) EnableControl(kSave, false);
  LoadHeaderArrows();
  m_hToolTips = selector::AddButtonToolTips(m_state, hDlg, kTips, std::size(kTips));
  m_saveKeys.Install(GetDlgItem(hDlg, kSave), VK_RETURN, [this] { Save(); });
  m_addKeys.Install(GetDlgItem(hDlg, kAdd), VK_RETURN, [this] { AddToFavorites(); });
  m_checkKeys.Install(GetDlgItem(hDlg, kCheck), VK_RETURN, [this] { CheckConnection(); });
  // Enter on Refresh is claimed and does nothing: only a click starts a new search, so a key held
  // down or pressed twice does not throw away the rows of the search just made.
  m_refreshKeys.Install(GetDlgItem(hDlg, kRefresh), VK_RETURN, [] {});
  CSelectorReLayOut().ReLayOut(hDlg, CSelectorReLayOut::kSearchPage, m_pPrinterData);
  m_bInitialised = true;
}

void CSearchPrinterPage::LoadHeaderArrows() {
  // The common controls of version 6 draw the sort arrows themselves.
  DWORD major = 0;
  if (HMODULE comctl = LoadLibraryW(u"comctl32.dll")) {
    using VersionFn = HRESULT (*)(DLLVERSIONINFO*);
    if (auto version = reinterpret_cast<VersionFn>(GetProcAddress(comctl, "DllGetVersion"))) {
      DLLVERSIONINFO info{};
      info.cbSize = sizeof info;
      if (version(&info) == S_OK) major = info.dwMajorVersion;
    }
    FreeLibrary(comctl);
  }
  if (major > 5) return;
  m_hArrowUp = static_cast<HBITMAP>(LoadImageW(m_state.module, MAKEINTRESOURCEW(kArrowUp), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
  m_hArrowDown =
      static_cast<HBITMAP>(LoadImageW(m_state.module, MAKEINTRESOURCEW(kArrowDown), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

void CSearchPrinterPage::FreeHeaderArrows() {
  for (HBITMAP* arrow : {&m_hArrowUp, &m_hArrowDown}) {
    if (*arrow != nullptr) DeleteObject(*arrow);
    *arrow = nullptr;
  }
}

void CSearchPrinterPage::UseLanguageCodePage() {
  m_state.codePage = selector::LanguageCodePage(m_state.uiLanguage, m_state.codePage);
}

void CSearchPrinterPage::ShowDetails() {
  UseLanguageCodePage();
  m_panel->Show(m_hWnd, m_details, m_state.mirrored);
}

void CSearchPrinterPage::EnableControl(int id, bool enable) {
  EnableWindow(GetDlgItem(m_hWnd, id), enable ? TRUE : FALSE);
}

void CSearchPrinterPage::SetChoiceReady(bool ready) {
  m_bChoiceReady = ready;
  if (ready) {
    DialogUtil::EnableControl(m_hSelector, IDOK);
  } else {
    DialogUtil::DisableControl(m_hSelector, IDOK);
  }
}

void CSearchPrinterPage::OnCommand(int control, int notification) {
  if (!m_bInitialised) return;
  switch (control) {
    case kSearchMode:
      EnterSearchMode();
      break;
    case kTypedMode:
      EnterTypedMode();
      break;
    case kAddress:
      if (notification == EN_CHANGE) OnAddressChanged();
      break;
    case kRefresh:
      RefreshSearch();
      break;
    case kSave:
      Save();
      break;
    case kAdd:
      AddToFavorites();
      break;
    case kCheck:
      CheckConnection();
      break;
    default:
      break;
  }
}

void CSearchPrinterPage::EnterSearchMode() {
  m_bTyped = false;
  m_panel->Clear(m_hWnd);
  SetChoiceReady(false);
  EnableControl(kAddress, false);
  EnableControl(kCheck, false);
  if (m_rows == 0 && !Searching()) EnableControl(kRefresh, true);
  if (ChosenRow() < 0) {
    EnableControl(kSave, false);
    EnableControl(kAdd, false);
  }
  EnableControl(kList, true);
  if (!m_bSearchedOnce) {
    m_bSearchedOnce = true;
    SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
    m_rows = 0;
    StartDiscovery();
  }
}

void CSearchPrinterPage::EnterTypedMode() {
  m_bTyped = true;
  m_panel->Clear(m_hWnd);
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  EnableControl(kAddress, true);
  for (int id : {kRefresh, kList, kSave, kAdd}) EnableControl(id, false);
  HWND edit = GetDlgItem(m_hWnd, kAddress);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  const std::u16string text = TypedText();
  const bool ready = !text.empty() && text != m_szPrompt;
  SetChoiceReady(ready);
  EnableControl(kCheck, ready);
}

void CSearchPrinterPage::OnAddressChanged() {
  if (!m_bTyped) return;
  const std::u16string text = TypedText();
  const bool ready = !text.empty() && text != m_szPrompt;
  SetChoiceReady(ready);
  if (ready) m_panel->Clear(m_hWnd);
  EnableControl(kSave, false);
  EnableControl(kAdd, false);
  EnableControl(kCheck, ready);
}

void CSearchPrinterPage::RefreshSearch() {
  m_panel->Clear(m_hWnd);
  EnableControl(kSave, false);
  EnableControl(kAdd, false);
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  m_rows = 0;
  SetFocus(GetDlgItem(m_hWnd, kSearchMode));
  if (!WaitForSearch()) m_hDiscover = nullptr;  // still in use by the stuck search
  if (m_hDiscover == nullptr) {
    const std::u16string library = m_driverDirectory + u"qwDiscover2.dll";
    m_hDiscover = LoadLibraryW(library.c_str());
  }
  StartDiscovery();
}

void CSearchPrinterPage::SetProgress(bool running) {
  if (m_hProgress == nullptr || running == m_bProgress) return;
  m_bProgress = running;
  const LONG_PTR style = GetWindowLongPtrW(m_hProgress, GWL_STYLE);
  if (running) {
    SetWindowLongPtrW(m_hProgress, GWL_STYLE, style | PBS_MARQUEE);
    SendMessageW(m_hProgress, PBM_SETMARQUEE, TRUE, 50);
  } else {
    SendMessageW(m_hProgress, PBM_SETMARQUEE, FALSE, 0);
    SetWindowLongPtrW(m_hProgress, GWL_STYLE, style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    if (!m_bTyped) EnableControl(kRefresh, true);
  }
}

void CSearchPrinterPage::StartDiscovery() {
  SetProgress(true);
  auto discover = m_hDiscover != nullptr ? reinterpret_cast<DiscoverFn>(GetProcAddress(m_hDiscover, "DiscoverDevicesByOID"))
                                         : nullptr;
  if (discover == nullptr) {
    // Nothing can be searched: the search ends at once with nothing found.
    OnSearchEnded();
    return;
  }
  EnableControl(kRefresh, false);
  auto work = std::make_shared<Discovery>();
  work->window = m_hWnd;
  work->discover = discover;
  work->ipv6 = reinterpret_cast<Ipv6Fn>(GetProcAddress(m_hDiscover, "IsIPv6Supported"));
  work->vista = DialogUtil::IsVistaOrLater();
  work->readCommunity = m_readCommunity.empty() ? u"public" : m_readCommunity;
  work->writeCommunity = m_writeCommunity;
  m_stop = std::make_shared<std::atomic<bool>>(false);
  work->stop = m_stop;
  m_search = work->done.get_future();
  std::thread([work] { work->Run(); }).detach();
}

void CSearchPrinterPage::OnSearchEnded() {
  m_rows = 0;
  if (m_search.valid() && m_search.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    m_search = std::future<void>();
  }
  SetProgress(false);
}

std::string CSearchPrinterPage::Get(const std::u16string& address) {
  return Query().Get(qv::LowBytesFromU16(address), kDescriptionOid, 4);
}

void CSearchPrinterPage::OnFound(const char* address, const char* description) {
  if (address == nullptr || description == nullptr || m_models == nullptr) return;
  const std::string ip = qv::LowBytesFromU16(FieldText(qv::U16FromAscii(address)));
  const std::string model = qv::LowBytesFromU16(FieldText(qv::U16FromAscii(description)));
  bool colour = false;
  switch (searchpage::RowFor(m_models->ModelColourKind(model), m_filter)) {
    case searchpage::FoundRow::kYes:
      colour = true;
      break;
    case searchpage::FoundRow::kNo:
      break;
    case searchpage::FoundRow::kAsk:
      colour = Query().QueryColour(ip);
      break;
    case searchpage::FoundRow::kHidden:
      return;
  }
  AddRow(qv::U16FromCodePage(m_state.codePage == 0 ? 28591 : m_state.codePage, model),
         qv::U16FromAscii(ip), colour);
}

void CSearchPrinterPage::AddRow(const std::u16string& description, const std::u16string& address, bool colour) {
  std::u16string texts[searchpage::kColumns] = {description, address, Text(colour ? kTextYes : kTextNo)};
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = m_rows;
  item.pszText = texts[0].data();
  item.lParam = m_rows;
  const auto at = static_cast<int>(SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return;
  for (int c = 1; c < searchpage::kColumns; ++c) {
    LVITEMW sub{};
    sub.iSubItem = c;
    sub.pszText = texts[c].data();
    SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
  }
  ++m_rows;
}

std::u16string CSearchPrinterPage::RowText(int row, int column) const {
  WCHAR text[MAX_PATH] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  SendMessageW(m_hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

int CSearchPrinterPage::ChosenRow() const {
  if (m_hList == nullptr) return -1;
  return static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED | LVNI_FOCUSED));
}

INT_PTR CSearchPrinterPage::OnNotify(const NMHDR* header) {
  const auto* info = reinterpret_cast<const NMLISTVIEW*>(header);
  if (header->code == LVN_COLUMNCLICK) {
    SortBy(info->iSubItem);
  } else if (header->code == LVN_ITEMCHANGED) {
    OnSelectionChanged();
  }
  return FALSE;
}

void CSearchPrinterPage::SortBy(int column) {
  if (!m_sort.Click(column)) return;
  struct Context {
    const CSearchPrinterPage* page;
    int column;
    bool descending;
  } context{this, column, m_sort.descending[column]};
  // The comparison is given the rows' item data; the texts are found through it.
  auto compare = [](LPARAM a, LPARAM b, LPARAM param) -> int {
    const auto* c = reinterpret_cast<const Context*>(param);
    auto textOf = [c](LPARAM data) {
      LVFINDINFOW find{};
      find.flags = LVFI_PARAM;
      find.lParam = data;
      const auto row = static_cast<int>(
          SendMessageW(c->page->m_hList, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
      return row < 0 ? std::u16string() : c->page->RowText(row, c->column);
    };
    return searchpage::CompareRowTexts(textOf(a), textOf(b), c->descending);
  };
  SendMessageW(m_hList, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(+compare));
  HWND headerWindow = reinterpret_cast<HWND>(SendMessageW(m_hList, LVM_GETHEADER, 0, 0));
  // Before version 6 the arrow is a bitmap of the page's, when the page has them.
  const bool bitmaps = m_hArrowUp != nullptr || m_hArrowDown != nullptr;
  for (int c = 0; c < searchpage::kColumns && headerWindow != nullptr; ++c) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(headerWindow, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
    if (bitmaps) {
      item.mask |= HDI_BITMAP;
      item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
      item.hbm = nullptr;
      if (c == column) {
        item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
        item.hbm = m_sort.descending[c] ? m_hArrowDown : m_hArrowUp;
      }
    } else {
      item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
      if (c == column) item.fmt |= m_sort.descending[c] ? HDF_SORTDOWN : HDF_SORTUP;
    }
    SendMessageW(headerWindow, HDM_SETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
  }
}

void CSearchPrinterPage::OnSelectionChanged() {
  m_panel->Clear(m_hWnd);
  const int row = ChosenRow();
  if (SendMessageW(m_hList, LVM_GETSELECTEDCOUNT, 0, 0) != 1 || row < 0) return;
  const std::string address = qv::LowBytesFromU16(RowText(row, 1));
  const bool colour = RowText(row, 2) == Text(kTextYes);
  selector::WaitCursor wait;
  Query().QueryDetails(address, RowText(row, 0), colour, m_details);
  ShowDetails();
  EnableControl(kSave, true);
  EnableControl(kAdd, true);
  SetChoiceReady(true);
}

std::u16string CSearchPrinterPage::TypedText() const {
  WCHAR text[MAX_PATH] = {};
  GetDlgItemTextW(m_hWnd, kAddress, text, static_cast<int>(kDeviceFieldChars) + 1);
  return text;
}

bool CSearchPrinterPage::IsAddress(const std::u16string& text) {
  CReachability reach(m_pPrinterData);
  return saveprinter::IsTypedAddress(text, [&](std::u16string_view t) {
    const std::u16string whole(t);
    return reach.IsIpAddress(whole.c_str());
  });
}

void CSearchPrinterPage::RejectEntry(WORD text, bool empty) {
  const std::u16string message = Text(text);
  MessageBoxW(nullptr, message.c_str(), m_szTitle, MB_TASKMODAL | MB_ICONWARNING);
  HWND edit = GetDlgItem(m_hWnd, kAddress);
  if (empty) {
    SetWindowTextW(edit, u"");
    EnableControl(kList, false);
  }
  SetFocus(edit);
  if (!empty) SendMessageW(edit, EM_SETSEL, 0, -1);
}

bool CSearchPrinterPage::CheckEntry() {
  if (!m_bTyped) return true;
  const std::u16string text = TypedText();
  if (!IsAddress(text)) {
    RejectEntry(kTextInvalid, true);
    return false;
  }
  CReachability reach(m_pPrinterData);
  if (!reach.LoadIcmp4()) return true;
  if (reach.Ping(qv::LowBytesFromU16(text).c_str(), kPingTimeoutMs)) return true;
  RejectEntry(kTextNoAnswer, true);
  return false;
}

void CSearchPrinterPage::CheckConnection() {
  selector::WaitCursor wait;
  const std::u16string text = TypedText();
  m_panel->Clear(m_hWnd);
  if (!IsAddress(text)) {
    RejectEntry(kTextInvalid, false);
    return;
  }
  CReachability reach(m_pPrinterData);
  const std::string address = qv::LowBytesFromU16(text);
  if (!reach.LoadIcmp4() || !reach.Ping(address.c_str(), kPingTimeoutMs)) {
    RejectEntry(kTextNoAnswer, false);
    return;
  }
  const std::string answer = Get(text);
  if (answer.empty()) {
    RejectEntry(kTextNoAnswer, false);
    return;
  }
  SelectorSnmpQuery query = Query();
  query.QueryDetails(address, qv::U16FromAscii(answer), query.QueryColour(address), m_details);
  ShowDetails();
  EnableControl(kSave, true);
  EnableControl(kAdd, true);
}

bool CSearchPrinterPage::Save() {
  const int row = ChosenRow();
  const std::u16string address = m_bTyped ? m_details.ipAddress : (row >= 0 ? RowText(row, 1) : u"");
  if (address.empty()) return false;
  std::u16string name = Query().QueryPrinterName(qv::LowBytesFromU16(address), m_bOemId);
  if (name.empty()) name = m_details.model;
  const bool colour = m_details.type.find(Text(kTextMono)) == std::u16string::npos;
  CSavePrinterDlg dialog;
  return dialog.DoModal(m_hWnd, m_state.module, m_pPrinterData, address.c_str(), name.c_str(), m_details.model.c_str(),
                        m_readCommunity.c_str(), m_writeCommunity.c_str(), kHelpSearchPage, colour) != 0;
}

bool CSearchPrinterPage::AddToFavorites() {
  if (m_pFavorites == nullptr || m_details.ipAddress.empty()) return false;
  selector::WaitCursor wait;
  const std::u16string name = Query().QueryPrinterName(qv::LowBytesFromU16(m_details.ipAddress), m_bOemId);
  return m_pFavorites->AddFavorite(FormatPrinterRecord(name, m_details));
}

void CSearchPrinterPage::Apply(int) {
  if (m_pPrinterData == nullptr || m_hWnd == nullptr) return;
  std::u16string address;
  bool answered = true;
  CReachability reach(m_pPrinterData);
  if (m_bTyped) {
    address = TypedText();
    if (!IsAddress(address)) return;
    const std::string answer = Get(address);
    answered = !answer.empty();
    m_details = DeviceDetails{};
    m_details.ipAddress = address;
    m_details.hostName = address;
    m_details.model = qv::U16FromAscii(answer);
    if (answered) {
      SelectorSnmpQuery query = Query();
      const std::string ip = qv::LowBytesFromU16(address);
      const std::u16string model = m_details.model;  // the query starts by clearing what it fills
      query.QueryDetails(ip, model, query.QueryColour(ip), m_details);
    }
  } else {
    const int row = ChosenRow();
    if (row < 0) return;
    address = RowText(row, 1);
    // What a device reports names a port only when it is a whole address.
    if (!reach.IsIpAddress(address.c_str())) return;
    if (m_details.ipAddress != address) m_details.ipAddress = address;
  }
  const std::u16string port = PortForPrinterOn(address, DialogUtil::IsVistaOrLater()).portName;
  reach.SetCommunity(m_readCommunity.empty() ? u"public" : m_readCommunity);
  if (!reach.PortExists(port.c_str()) && !reach.AddStandardTcpIpPort(nullptr, port.c_str(), address.c_str())) {
    MessageBoxW(nullptr, Text(kTextPortNotChanged).c_str(), m_szTitle, MB_TASKMODAL | MB_ICONWARNING);
    return;
  }
  std::vector<BYTE> buffer = ReadPrinterInfo2(m_pPrinterData);
  if (buffer.empty()) return;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  if (info->pPortName == nullptr || port != info->pPortName) {
    if (!SwitchQueuePort(m_pPrinterData, buffer, port)) {
      MessageBoxW(nullptr, Text(kTextPortNotChanged).c_str(), m_szTitle, MB_TASKMODAL | MB_ICONWARNING);
      return;
    }
    MessageBoxW(GetTopWindow(nullptr), Text(kTextConfigured).c_str(), m_szTitle, MB_ICONWARNING);
  }
  if (!answered) return;
  CRecentPrinterList recent;
  recent.Load(m_pPrinterData);
  recent.AddMostRecent(m_details);
  recent.Save(m_pPrinterData);
}
