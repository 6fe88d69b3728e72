/*
 * Shows the printers remembered for a queue in a combo box with pictures, next to a panel with the
 * details of the selected one. Creation loads the stored list, or seeds it from the last known
 * printer, and fills the combo box in the same order, so a combo index is also a list position.
 * ShowDetails copies the chosen entry to m_current, and saving, adding to the favorites and Commit
 * all work from that copy. Refresh pings the printers and refills the combo box, whose pictures
 * then tell ShowSelected which printers answered.
 */
#include "CRecentPrintersPage.h"

#include <atomic>
#include <iterator>
#include <vector>

#include "CSavePrinterDlg.h"
#include "CSelectorHelp.h"
#include "CSelectorReLayOut.h"
#include "CommitRememberedPrinter.h"
#include "Reachability.h"
#include "SavePrinterRules.h"
#include "UniversalModels.h"
#include "ui/DialogUtil.h"
#include "platform/controls.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/net.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {

constexpr WORD kTextOffline = 8434;
constexpr WORD kTextNotAvailable = 8413;
constexpr WORD kTextMono = 8483;

constexpr selector::SelectorDialogState::TextEntry kTexts[] = {
    {CRecentPrintersPage::kLabel, 8435},   {CRecentPrintersPage::kSave, 8436},
    {CRecentPrintersPage::kAdd, 8461},     {CRecentPrintersPage::kClearAll, 8462},
    {CRecentPrintersPage::kInformation, 8408}, {CRecentPrintersPage::kRefresh, 8409}};
constexpr selector::ButtonTip kTips[] = {{CRecentPrintersPage::kSave, 8463},
                                         {CRecentPrintersPage::kAdd, 8464},
                                         {CRecentPrintersPage::kClearAll, 8465},
                                         {CRecentPrintersPage::kRefresh, 8466}};
// The values Clear All forgets, in this order.
constexpr const char16_t* kClearedValues[] = {u"QvUpdRecentDataCount", u"QvUpdRecentData",
                                              u"UniversalLastKnownPrinterPort", u"UniversalLastKnownPrinterName"};

// The dialog procedure and the key subclasses find their page here: one page at a time.
std::atomic<CRecentPrintersPage*> g_current{nullptr};

std::u16string ReadText(CApiPrinterData* pd, const char* value) {
  DWORD cb = 0;
  pd->GetPrinterRegData(value, nullptr, &cb);
  // Two bytes or fewer hold at most a terminator, so the value counts as empty.
  if (cb <= sizeof(WCHAR)) return {};
  // One zeroed character more than the value needs, so text stored without a terminator still
  // ends: 10 bytes give a buffer of 6 characters.
  std::vector<WCHAR> buffer(cb / sizeof(WCHAR) + 1, 0);
  if (!pd->GetPrinterRegData(value, buffer.data(), &cb)) return {};
  return FieldText(buffer.data());
}

}  // namespace

CRecentPrintersPage::CRecentPrintersPage() : SelectorDevicePage(SnmpQueryUse::kRecent, kHelpRecentPage) {
  g_current.store(this);
  // The address texts of resolved host names.
  WCHAR dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  // GetSystemDirectoryW returns the needed size when the buffer is too small, so only a result
  // below MAX_PATH is a path. The full path keeps the DLL search order out of it. Release gives
  // the reference back.
  if (n > 0 && n < MAX_PATH) m_hNtDll = LoadLibraryW((std::u16string(dir, n) + u"\\NtDll.Dll").c_str());
}

CRecentPrintersPage::~CRecentPrintersPage() {
  Release();
  CRecentPrintersPage* self = this;
  // Clears the slot only if no newer page has taken it over.
  g_current.compare_exchange_strong(self, nullptr);
}

bool CRecentPrintersPage::Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode,
                                 ISelectorFavoritesPage* favorites) {
  // Set before the window is created, because WM_INITDIALOG is delivered during the creation and
  // reaches the page through this pointer.
  g_current.store(this);
  return CreatePage(hSelector, module, pd, mode, favorites, selector::kRecentTemplates, &DialogProc,
                    reinterpret_cast<LPARAM>(this));
}

void CRecentPrintersPage::Show(const WCHAR* readCommunity, const WCHAR* writeCommunity) {
  KeepCommunities(readCommunity, writeCommunity);
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_SHOWNORMAL);
  // The OK button belongs to the selector and is shared by its pages, so its state is set again
  // each time this page comes up.
  if (m_list.IsEmpty()) {
    DialogUtil::DisableControl(m_hSelector, IDOK);
  } else {
    DialogUtil::EnableControl(m_hSelector, IDOK);
  }
}

void CRecentPrintersPage::Hide() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_HIDE);
}

void CRecentPrintersPage::Commit(int) {
  // An empty address means that no entry has been shown, and nothing is written to the queue.
  if (m_pPrinterData == nullptr || m_current.ipAddress.empty()) return;
  CReachability reach(m_pPrinterData);
  CommitRememberedPrinter(m_pPrinterData, reach, m_current, m_szTitle);
}

// Called by the owner, on WM_DESTROY and by the destructor. The image list and the module handle
// are set to null once freed, so a repeated call passes over them.
void CRecentPrintersPage::Release() {
  m_saveKeys.Remove();
  m_addKeys.Remove();
  m_clearKeys.Remove();
  m_refreshKeys.Remove();
  if (m_hImages != nullptr) {
    ImageList_Destroy(m_hImages);
    m_hImages = nullptr;
  }
  if (m_hNtDll != nullptr) {
    FreeLibrary(m_hNtDll);
    m_hNtDll = nullptr;
  }
}

INT_PTR CRecentPrintersPage::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CRecentPrintersPage* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CRecentPrintersPage::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return FALSE;
    case WM_COMMAND:
      // Notifications that the controls send while they are being set up are ignored, as the list
      // and the panel may not be ready.
      if (m_bInitialised) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return FALSE;
    case WM_HELP:
      ShowHelp(hDlg, reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    case WM_DESTROY:
      Release();
      return FALSE;
    default:
      return FALSE;
  }
}

void CRecentPrintersPage::OnInitDialog(HWND hDlg) {
  InitPage(hDlg, kTexts, std::size(kTexts));
  m_hListControl = GetDlgItem(hDlg, kList);
  if (m_pPrinterData != nullptr) {
    m_list.Clear();
    m_list.Load(m_pPrinterData);
    // Must follow Load, since the last known printer is used only when the stored list turned out
    // empty.
    SeedFromLastKnown();
  }
  if (!m_list.IsEmpty()) {
    MakeImageList();
    // Fills the combo box without pinging, so opening the page does not wait for printers that are
    // switched off.
    FillList(false);
    SendMessageW(m_hListControl, CB_SETCURSEL, 0, 0);
    // Mode 2 shows the status kept in the entry instead of asking the printer for it.
    ShowDetails(2, m_list.Entries().front());
    DialogUtil::EnableControl(m_hSelector, IDOK);
  } else {
    DialogUtil::DisableControl(m_hSelector, IDOK);
    SetControlsEnabled(false);
  }
  SetForegroundWindow(hDlg);
  m_hToolTips = selector::AddButtonToolTips(m_state, hDlg, kTips, std::size(kTips));
  CSelectorReLayOut().ReLayOut(hDlg, CSelectorReLayOut::kRecentPage, m_pPrinterData);
  // Enter on one of these four buttons runs the same method that its click reaches through
  // OnCommand.
  m_saveKeys.Install(GetDlgItem(hDlg, kSave), VK_RETURN, [this] { SaveToPrintersFolder(); });
  m_addKeys.Install(GetDlgItem(hDlg, kAdd), VK_RETURN, [this] { AddToFavorites(); });
  m_clearKeys.Install(GetDlgItem(hDlg, kClearAll), VK_RETURN, [this] { ClearAll(); });
  m_refreshKeys.Install(GetDlgItem(hDlg, kRefresh), VK_RETURN, [this] { Refresh(); });
  m_bInitialised = true;
}

void CRecentPrintersPage::SeedFromLastKnown() {
  const std::u16string name = ReadText(m_pPrinterData, "UniversalLastKnownPrinterName");
  const std::u16string port = ReadText(m_pPrinterData, "UniversalLastKnownPrinterPort");
  if (!m_list.IsEmpty()) return;
  const WCHAR* driver = m_pPrinterData->GetDriverName();
  // A missing driver name is passed as an empty string. The rules may yield no seed, and then the
  // list stays empty.
  const auto seed = saveprinter::SeedFromLastKnown(name, port, driver != nullptr ? driver : u"",
                                                   DialogUtil::IsVistaOrLater());
  if (!seed) return;
  m_list.Append(*seed);
  // Stored at once, so the next time the page opens Load finds the entry and no seed is needed.
  m_list.Save(m_pPrinterData);
}

void CRecentPrintersPage::SetControlsEnabled(bool enabled) {
  for (int id : {kList, kHiddenCombo, kSave, kAdd, kRefresh, kClearAll}) {
    EnableWindow(GetDlgItem(m_hWnd, id), enabled ? TRUE : FALSE);
  }
}

void CRecentPrintersPage::OnCommand(int control, int notification) {
  switch (control) {
    case kSave:
      SaveToPrintersFolder();
      break;
    case kRefresh:
      Refresh();
      break;
    case kAdd:
      AddToFavorites();
      break;
    case kClearAll:
      ClearAll();
      break;
    case kList:
      // The combo box sends several notifications, and only a changed selection updates the panel.
      // The stored status is enough here, hence no refresh.
      if (notification == CBN_SELCHANGE) ShowSelected(false);
      break;
    default:
      break;
  }
}

void CRecentPrintersPage::MakeImageList() {
  // The image list is made once and kept until Release, so refilling the combo box uses the same
  // pictures again.
  if (m_hImages != nullptr || m_hListControl == nullptr) return;
  m_hImages = ImageList_Create(24, 24, ILC_COLOR24 | ILC_MASK, 1, 4);
  if (m_hImages == nullptr) return;
  for (WORD picture : kPictures) {
    HBITMAP bitmap = selector::LoadPngBitmap(m_state.module, picture);
    HBITMAP mask = bitmap != nullptr ? selector::MakeKeyColourMask(bitmap) : nullptr;
    if (mask == nullptr) continue;  // the mask's maker deleted the bitmap when it failed
    // The pictures are numbered in the order they are added, so the order of kPictures has to
    // agree with the image constants used in FillList.
    ImageList_Add(m_hImages, bitmap, mask);
    DeleteObject(bitmap);
    DeleteObject(mask);
  }
  SendMessageW(m_hListControl, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hImages));
}

std::u16string CRecentPrintersPage::QueryStatusText(const std::u16string& address) {
  return Query().QueryStatus(qv::LowBytesFromU16(address)).text;
}

void CRecentPrintersPage::FillList(bool refresh) {
  enum class Reach { kNotTested, kAnswered, kSilent };
  bool changed = false;
  CReachability reach(m_pPrinterData);
  int i = 0;
  for (DeviceDetails& entry : m_list.Entries()) {
    const std::string address = qv::LowBytesFromU16(entry.ipAddress);
    Reach answered = Reach::kNotTested;
    // Without a refresh, or when the ICMP functions cannot be loaded, the entry stays untested: it
    // gets the normal picture and keeps its status.
    if (refresh && reach.LoadIcmp4()) answered = reach.Ping(address.c_str(), kPingTimeoutMs) ? Reach::kAnswered : Reach::kSilent;
    const std::string model = qv::LowBytesFromU16(entry.model);
    const char* found = m_pPrinterData->FindUniversalModel(model.c_str());
    const std::u16string prefix = qv::U16FromAscii(found != nullptr ? found : "");
    // The details are asked for only while both host name and serial number are unknown. Once
    // either has been stored, later refreshes skip these queries.
    if (answered == Reach::kAnswered && entry.hostName.empty() && entry.serial.empty()) {
      SelectorSnmpQuery query = Query();
      DeviceDetails details;
      query.QueryDetails(address, entry.model, query.QueryColour(address), details);
      entry.hostName = details.hostName;
      entry.contact = details.contact;
      entry.location = details.location;
      entry.serial = details.serial;
      entry.type = details.type;
      changed = true;
    }
    std::u16string text;
    int image;
    // A model found in the universal list gets its prefix and "QV". With prefix "AB" and model
    // "C100" the row reads "AB C100 QV", with an OEM id "C100 QV", and for a model not in the list
    // just "C100".
    if (!prefix.empty()) {
      text = m_bOemId ? entry.model + u" QV" : prefix + u" " + entry.model + u" QV";
      image = answered == Reach::kSilent ? kListedSilent : kListed;
    } else {
      text = entry.model;
      image = answered == Reach::kSilent ? kUnlistedSilent : kUnlisted;
    }
    if (m_state.font != nullptr) SendMessageW(m_hListControl, WM_SETFONT, reinterpret_cast<WPARAM>(m_state.font), TRUE);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    // Inserting at the entry's own position keeps combo index and list position equal, which
    // ShowSelected depends on.
    item.iItem = i++;
    item.pszText = text.data();
    item.iImage = image;
    item.iSelectedImage = image;
    SendMessageW(m_hListControl, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (answered == Reach::kAnswered) entry.status = QueryStatusText(entry.ipAddress);
    if (answered == Reach::kSilent) entry.status = Text(kTextOffline);
  }
  // One write after the loop covers all entries. A new status alone does not cause a save.
  if (changed) m_list.Save(m_pPrinterData);
}

void CRecentPrintersPage::ClearListControl() {
  const LRESULT count = SendMessageW(m_hListControl, CB_GETCOUNT, 0, 0);
  // Each deletion moves the remaining items up, so the first one is deleted as many times as there
  // were items.
  for (LRESULT i = 0; i < count; ++i) SendMessageW(m_hListControl, CB_DELETESTRING, 0, 0);
}

int CRecentPrintersPage::ItemImage(int index) const {
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_SELECTEDIMAGE;
  item.iItem = index;
  // The -1 matches none of the picture constants, so ShowSelected treats an unreadable item as a
  // printer that did not answer.
  if (!SendMessageW(m_hListControl, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  return item.iSelectedImage;
}

void CRecentPrintersPage::ShowSelected(bool refresh) {
  LRESULT selection = SendMessageW(m_hListControl, CB_GETCURSEL, 0, 0);
  // With nothing selected the first entry is used; the next check then covers an empty list.
  if (selection < 0) selection = 0;
  if (selection >= m_list.Count()) return;
  auto entry = m_list.Entries().begin();
  std::advance(entry, selection);
  int mode = 2;
  if (refresh) {
    const int image = ItemImage(static_cast<int>(selection));
    // The picture carries the result of the ping from FillList to here: a normal picture means
    // that the status is asked for now, a silent one that the printer is shown as offline without
    // another wait.
    mode = image == kListed || image == kUnlisted ? 1 : 0;
  }
  ShowDetails(mode, *entry);
  DialogUtil::EnableControl(m_hWnd, kSave);
  DialogUtil::EnableControl(m_hWnd, kAdd);
}

void CRecentPrintersPage::ShowDetails(int mode, DeviceDetails& entry) {
  selector::WaitCursor wait;
  std::u16string status;
  if (mode == 1) status = QueryStatusText(entry.ipAddress);
  else if (mode == 0) status = Text(kTextOffline);
  else status = entry.status.empty() ? Text(kTextNotAvailable) : entry.status;
  // The entry is a reference into the list, so the status shown now is the one mode 2 shows when
  // the user selects this printer again.
  entry.status = status;
  m_current = entry;
  // Only the copy gets the resolved address. The list entry keeps the address it was stored with,
  // so a later save does not replace a host name by a numeric address.
  if (!m_state.mirrored) ResolveAddress(m_current);
  m_panel->Show(m_hWnd, m_current, m_state.mirrored);
}

void CRecentPrintersPage::ResolveAddress(DeviceDetails& details) const {
  if (details.ipAddress.empty() || details.hostName.empty()) return;
  // The address texts are NtDll's; without them the field keeps what it holds.
  using V4Text = PWSTR (*)(const in_addr*, PWSTR);
  using V6Text = PWSTR (*)(const in6_addr*, PWSTR);
  if (m_hNtDll == nullptr) return;
  const auto v4 = reinterpret_cast<V4Text>(GetProcAddress(m_hNtDll, "RtlIpv4AddressToStringW"));
  const auto v6 = reinterpret_cast<V6Text>(GetProcAddress(m_hNtDll, "RtlIpv6AddressToStringW"));
  CReachability reach(m_pPrinterData);
  // A field that is numeric already needs no lookup. Returning before WSAStartup also means that
  // there is nothing to undo.
  if (reach.IsIpAddress(details.ipAddress.c_str())) return;
  const std::string host = qv::LowBytesFromU16(details.hostName);
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return;
  addrinfo* found = nullptr;
  if (ws2::getaddrinfo(host.c_str(), nullptr, nullptr, &found) == 0) {
    // Each answer in turn; the last one stays.
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
      if (a->ai_addr == nullptr) continue;
      // 64 characters hold the longest text of either kind, 16 for IPv4 and 46 for IPv6,
      // terminators included. The buffer starts empty for each answer, so one of another family
      // leaves the address unchanged.
      WCHAR text[64] = {};
      if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in) && v4 != nullptr) {
        v4(&reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text);
      } else if (a->ai_family == AF_INET6 && a->ai_addrlen >= sizeof(sockaddr_in6) && v6 != nullptr) {
        v6(&reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr, text);
      }
      if (text[0] != 0) details.ipAddress = text;
    }
    ws2::freeaddrinfo(found);
  }
  // Balances the successful WSAStartup, whether or not the name was resolved.
  WSACleanup();
}

std::u16string CRecentPrintersPage::NickName() const {
  const std::string model = qv::LowBytesFromU16(m_current.model);
  // With an OEM id no prefix is looked up, in line with the names in the combo box.
  const char* prefix = m_bOemId ? nullptr : m_pPrinterData->FindUniversalModel(model.c_str());
  return saveprinter::RecentNickName(m_current.model, m_bOemId, qv::U16FromAscii(prefix != nullptr ? prefix : ""));
}

void CRecentPrintersPage::SaveToPrintersFolder() {
  if (m_current.ipAddress.empty()) return;
  // The printer counts as colour unless its type contains the monochrome text, so an unknown type
  // is treated as colour.
  const bool colour = m_current.type.find(Text(kTextMono)) == std::u16string::npos;
  CSavePrinterDlg dialog;
  dialog.DoModal(m_hWnd, m_state.module, m_pPrinterData, m_current.ipAddress.c_str(), NickName().c_str(),
                 m_current.model.c_str(), m_readCommunity.c_str(), m_writeCommunity.c_str(), kHelpRecentPage, colour);
}

void CRecentPrintersPage::AddToFavorites() {
  if (m_pFavorites == nullptr || m_current.ipAddress.empty()) return;
  selector::WaitCursor wait;
  // The record is built from m_current and so contains the address as resolved for display. The
  // same nickname is used when saving to the printers folder.
  m_pFavorites->AddFavorite(FormatPrinterRecord(NickName(), m_current));
}

void CRecentPrintersPage::ClearAll() {
  ClearListControl();
  m_panel->Clear(m_hWnd);
  // The focus moves to the selector's Cancel button before the controls are disabled, because a
  // disabled control that still had the focus would leave the keyboard without effect.
  SendMessageW(m_hSelector, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_hSelector, IDCANCEL)), TRUE);
  for (int id : {kList, kSave, kAdd, kClearAll, kRefresh}) EnableWindow(GetDlgItem(m_hWnd, id), FALSE);
  DialogUtil::DisableControl(m_hSelector, IDOK);
  // Through the queue's own handle, so that the spooler's copy goes as well; a value that was
  // never there is no failure.
  bool refused = false;
  HANDLE h = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterHandle() : nullptr;
  for (const char16_t* value : kClearedValues) {
    std::u16string name = value;
    // All four values are tried even after one has been refused. Without a queue handle each
    // attempt counts as refused, which leads to the one warning below. The name is copied first
    // because the function takes a writable string.
    const DWORD rc = h != nullptr ? DeletePrinterDataW(h, name.data()) : ERROR_INVALID_HANDLE;
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) refused = true;
  }
  m_list.Clear();
  if (refused) {
    const std::u16string text = Text(kTextClearFailed);
    MessageBoxW(m_hWnd, text.c_str(), m_szTitle, MB_ICONWARNING);
  }
}

void CRecentPrintersPage::Refresh() {
  if (m_list.IsEmpty()) return;
  selector::WaitCursor wait;
  // Remembered before the combo box is emptied, which loses the selection. The refill keeps the
  // order, so the same index is the same printer afterwards.
  const LRESULT selection = SendMessageW(m_hListControl, CB_GETCURSEL, 0, 0);
  ClearListControl();
  FillList(true);
  SendMessageW(m_hListControl, CB_SETCURSEL, static_cast<WPARAM>(selection < 0 ? 0 : selection), 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the panel has to be updated by this call.
  ShowSelected(true);
}
