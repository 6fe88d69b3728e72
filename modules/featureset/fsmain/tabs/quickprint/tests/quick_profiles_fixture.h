// The Quick Print page's profile half over a printer of the private root's spooler: the tabs'
// printer in memory keeps its DEVMODE, setup block and per-user values, while its printer data
// is the spooler printer's, which the built profiles module reads too. The module is linked into
// the driver directory; a small page with the list, its label and the Apply and Edit Profiles
// buttons (a template made here) stands on the sheet with a side panel beside it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CPanelDlg.h"
#include "QuickProfiles.h"
#include "page_fixture.h"
#include "platform/dialog_template.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printerdata_fixture.h"
#include "profile/profile_records.h"

namespace qptest {

// The spooler finds the printer by this name, so the fixture that adds it and the printer class
// that opens it must share the constant.
constexpr char16_t kPrinterName[] = u"Test Printer";
constexpr int kList = 1149, kLabel = 1099, kApply = 110, kEdit = 1017;

// The tabs' printer, with its printer data in the spooler and a DEVMODE that a profile replaces.
class ProfilesPrinter : public tabstest::TabPrinter {
 public:
  // This changes only what `IsPrinterDataReadOnly` answers; `SetPrinterRegData` below does not
  // look at it.
  bool readOnly = false;
  bool refuseMarkers = false;  // printer data that takes no "Qv_" value
  int defaultCopies = 0;       // calls that stored the default DEVMODE copies
  // The lock flags as they stood during the latest default copy, so a test can tell whether the
  // locks had changed before that step or after it.
  DWORD locksAtDefaultCopy = 0;
  std::u16string directory;
  bool IsPrinterDataReadOnly() override { return readOnly; }
  // Nothing is stored. The call is counted and reported as a success.
  bool ProfileSaveDefaultDevMode(DWORD) override {
    ++defaultCopies;
    if (PRINTER_SETUP_BLOCK* s = GetPrinterSetup()) locksAtDefaultCopy = s->lockFlags;
    return true;
  }
  const WCHAR* GetDriverDirectory() override {
    // The path is kept in a member so that the returned pointer outlives this call. The next call
    // replaces the string.
    directory = qv::platform::GetDriverDirectoryW();
    return directory.c_str();
  }
  // A null buffer asks for the size: ERROR_MORE_DATA then counts as success and `*pcb` receives
  // the size needed. With a buffer that is too small the result is false, but `*pcb` still tells
  // the size.
  bool GetPrinterRegData(const char* name, void* buffer, DWORD* pcb) override {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    if (h == nullptr || pcb == nullptr) return false;
    const std::u16string value = Wide(name);
    DWORD type = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(value.c_str()), &type, static_cast<LPBYTE>(buffer), *pcb, &needed);
    ClosePrinter(h);
    *pcb = needed;
    return rc == ERROR_SUCCESS || (buffer == nullptr && rc == ERROR_MORE_DATA);
  }
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
    // Only names that begin with the three characters `Qv_` are refused; other values are still
    // written.
    if (refuseMarkers && std::strncmp(name, "Qv_", 3) == 0) return false;
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    if (h == nullptr) return false;
    const std::u16string value = Wide(name);
    const DWORD rc = SetPrinterDataW(h, const_cast<LPWSTR>(value.c_str()), type,
                                     static_cast<LPBYTE>(const_cast<void*>(data)), cb);
    ClosePrinter(h);
    return rc == ERROR_SUCCESS;
  }
  // The caller's handle is ignored and the value goes through a handle opened here, so
  // `refuseMarkers` holds for this way in too.
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE) override {
    return SetPrinterRegData(name, type, data, cb);
  }
  bool SetProfileDevModeW(const DEVMODEW* in) override {
    if (in == nullptr) return false;
    // A different size needs a new buffer, which is built from the public and private bytes
    // together. Pointers taken into the old DEVMODE must then be fetched again.
    const auto* b = reinterpret_cast<const BYTE*>(in);
    // In place, as the printer data keeps its DEVMODE where the pages hold it.
    if (DEVMODEW* now = GetDevModeW(); now != nullptr && now->dmSize == in->dmSize && now->dmDriverExtra == in->dmDriverExtra) {
      std::memcpy(now, in, in->dmSize + in->dmDriverExtra);
      return true;
    }
    SetDevMode(qv::testing::DevModeBuffer::FromBytes(std::vector<BYTE>(b, b + in->dmSize + in->dmDriverExtra)));
    return true;
  }
  // A spooler value read directly; empty when missing.
  std::vector<BYTE> Stored(const char* name, bool* found = nullptr) {
    // The first call asks for the size and the second reads the data. `found` tells a missing
    // value from one that is there but empty, since both return an empty vector.
    DWORD cb = 0;
    const bool there = GetPrinterRegData(name, nullptr, &cb);
    if (found != nullptr) *found = there;
    std::vector<BYTE> v(cb);
    if (cb != 0) GetPrinterRegData(name, v.data(), &cb);
    return v;
  }

 private:
  // Each byte becomes one UTF-16 unit, which is right for ASCII names such as the value names used
  // here.
  static std::u16string Wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }
  // Each access opens a handle of its own, which the caller closes; null means that the printer
  // could not be opened. The name is copied because `OpenPrinterW` takes a pointer to non-const
  // text.
  static HANDLE Open(DWORD access) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    HANDLE h = nullptr;
    std::u16string name = kPrinterName;
    return OpenPrinterW(name.data(), &h, &def) ? h : nullptr;
  }
};

class ProfilesHost : public tabstest::SheetHost {
 public:
  int kind = 2;
  int rebinds = 0;
  int GetSheetKind() override { return kind; }
  // The returned count is at least 1, so the caller gets a nonzero answer from the first call on.
  int RebindPrinterData() override { return ++rebinds; }
};

// The page around the profile half: what the Quick Print page passes on, over a template of the
// four controls.
class ProfilesPage : public QuickPrintProfiles {
 public:
  ProfilesPage() : QuickPrintProfiles(11138) {}
  // The window goes while this class is still whole, so messages sent during its destruction still
  // reach the overrides here. In a base destructor they would no longer do so.
  ~ProfilesPage() override { DestroyPageWindow(); }
  int GetTitleId() override { return 5999; }
  int GetSubId() override { return 0; }
  int OnReset() override { return m_bInitialized ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData*) override { TakeDeleteMarker(); }
  void OnNotify(int) override {}
  bool IsInitialized() const { return m_bInitialized; }
  bool Dragging() const { return ProfileDragging(); }
  void PaintedAndReset() {
    // The flag goes first, so `AfterReset` runs as it would on a page already drawn once.
    m_bPainted = true;
    AfterReset();
  }
  bool ShowPage(HWND parent) override {
    LoadResourceModule();
    if (m_hPage == nullptr && parent != nullptr) {
      // The window is made from the template in memory before the base class is called, which then
      // finds `m_hPage` already set. `this` travels as the creation parameter, which is how
      // `PageProc` gets at the page. The bytes need to live only until the call returns.
      const std::vector<BYTE> bytes = qv::platform::WriteDialogTemplate(Template());
      m_hPage = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), parent,
                                           &TabPageFrame::PageProc, reinterpret_cast<LPARAM>(this));
    }
    return TabPageFrame::ShowPage(parent);
  }
  void OnSetActive() override {
    // Before the set-up there is no list to fill, so an early activation does nothing. Afterwards
    // the client's values and the store are made ready before the list is refreshed, and the panel
    // comes last.
    if (!m_bInitialized) return;
    EnsureClientProfileValues();
    BindProfileStore();
    RefreshProfileList();
    ShowSettingsInPanel();
  }

  // Seams of a test.
  CPanelDlg* panel = nullptr;
  bool documentMode = true;
  std::function<int(const char*, char*, DWORD)> editDialog;
  // The profile names handed to the edit dialog, in the order of the calls. They are recorded even
  // when `editDialog` is empty.
  std::vector<std::string> edited;

 protected:
  WORD PageTemplateId() override { return 0; }
  bool SetUpPage() override {
    if (m_bInitialized) return true;
    CApiPrinterData* pd = PrinterData();
    // Without printer data the page stays uninitialized, so a later call tries again.
    if (pd == nullptr) return false;
    m_pProfilePanel = panel;
    m_bDocumentMode = documentMode;
    m_bSaveAllowed = pd->IsSaveAllowed();
    m_bResetAllowed = true;
    // The letter marked in the caption of Apply, `A&pply`, in the template below.
    m_nApplyHotKey = 'P';
    // The fields above are filled before the list is set up, and the flag is set first too, so a
    // nested call to this method returns at once.
    m_bInitialized = true;
    SetUpProfileList();
    return true;
  }
  void OnNotifyMessage(WPARAM, const NMHDR* hdr) override { OnProfileListNotify(hdr); }
  void OnPageCommand(WPARAM wParam, LPARAM) override {
    switch (LOWORD(wParam)) {
      case kApply: OnApplyProfile(); break;
      case kEdit: OnEditProfiles(false); break;
      default: break;
    }
    // This runs after every command, also after one with an id that the switch does not know.
    TakeUpdateMarker();
  }
  bool PageMessage(UINT msg, WPARAM, LPARAM lParam, INT_PTR*) override {
    // The mouse messages reach the page and not the list, and `lParam` holds the position in page
    // coordinates. The result is false for each message, so none is reported as handled here.
    if (msg == WM_MOUSEMOVE) TrackProfileDrag(lParam);
    if (msg == WM_LBUTTONUP) DropProfiles(lParam);
    if (msg == WM_HOTKEY) OnApplyHotKey(lParam);
    return false;
  }

 private:
  int RunEditProfileDialog(const char* profile, char* gone, DWORD cbGone) override {
    edited.emplace_back(profile);
    // With no `editDialog` set the answer is 0 and `gone` is left untouched.
    return editDialog ? editDialog(profile, gone, cbGone) : 0;
  }
  static qv::platform::DialogTemplate Template() {
    using qv::platform::DialogField;
    qv::platform::DialogTemplate t;
    // `DS_SETFONT` makes the point size and typeface part of the template; the control positions
    // below are dialog units based on that font.
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.cx = 240;
    t.cy = 150;
    t.pointSize = 8;
    t.typeface = u"MS Shell Dlg";
    auto add = [&t](DWORD id, DialogField cls, std::u16string text, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy) {
      qv::platform::DialogItem item;
      item.id = id;
      item.windowClass = std::move(cls);
      item.text = DialogField::Text(std::move(text));
      item.style = WS_CHILD | WS_VISIBLE | style;
      item.x = x, item.y = y, item.cx = cx, item.cy = cy;
      t.items.push_back(std::move(item));
    };
    add(kLabel, DialogField::Ordinal(kDialogClassStatic), u"Profiles:", 0, 6, 4, 100, 8);
    add(kList, DialogField::Text(u"SysListView32"), u"", LVS_ICON | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 14, 228,
        100);
    add(kApply, DialogField::Ordinal(kDialogClassButton), u"A&pply", WS_TABSTOP, 120, 120, 50, 14);
    add(kEdit, DialogField::Ordinal(kDialogClassButton), u"Edit &Profiles...", WS_TABSTOP, 176, 120, 58, 14);
    return t;
  }
};

class ProfilesTest : public tabstest::PageTest<ProfilesPage, ProfilesPrinter, ProfilesHost> {
 protected:
  void Prepare() override {
    pd.SetModelImage(constrainttest::StandardModel({{"ColorPrinter", 1}, {"DuplexSupport", 1}}).bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    m()->pagesPerSheet = 1;
    m()->layoutScaling = 100;
    m()->copies = 1;
    // Printer data is read and written by opening the printer under this name, so values such as
    // the profile list can be stored only after this step.
    ASSERT_TRUE(printerdatatest::AddTestPrinter(kPrinterName, u"QV Test Driver", u"QWUC31RT.DLL"));
  }
  void Configure(ProfilesPage& p) override {
    // The panel is made once and shared by later pages of the same test. It is given the address
    // of the main section, which is why a profile of the same size is copied into the DEVMODE in
    // place.
    if (panel_ == nullptr) {
      panel_ = std::make_unique<CPanelDlg>(host.sheet, m(), &collection);
      panel_->Create(host.sheet);
    }
    p.panel = panel_.get();
  }
  void TearDown() override {
    // The page holds a plain pointer to the panel and so goes first. The panel stands on the
    // host's sheet and goes before the base class tears down.
    page.reset();
    panel_.reset();
    PageTest::TearDown();
  }

 public:
  // The built module in the driver directory, and the printer's list: the factory profile, then
  // the named ones, each with a DEVMODE of its own (the current one with `change` made to it).
  struct Profile {
    std::string name;
    std::function<void(MAIN_PRIVATE_DATA&)> change;
  };
  // Call this once per test: the symbolic link cannot be made a second time in the same directory.
  // With two profiles the stored count is 3, the ids are 0 to 2, and each has a saved DEVMODE with
  // the same number.
  void InstallProfiles(const std::vector<Profile>& profiles) {
    std::error_code ec;
    std::filesystem::create_symlink(std::string(QV_BUILT_DRIVER_DIR) + "/QWPF31RT.so", driverDir_ + "/QWPF31RT.so", ec);
    ASSERT_FALSE(ec) << ec.message();
    std::vector<PROFILE_ENTRY> list(profiles.size() + 1);
    // Zeroing gives the factory entry id 0 and icon 0, and it leaves a terminator behind names
    // that `strncpy` cuts short.
    std::memset(list.data(), 0, list.size() * sizeof(PROFILE_ENTRY));
    std::strcpy(list[0].szName, "Factory Default");
    SaveDevMode(0, [](MAIN_PRIVATE_DATA&) {});
    for (size_t i = 0; i < profiles.size(); ++i) {
      std::strncpy(list[i + 1].szName, profiles[i].name.c_str(), sizeof list[i + 1].szName - 1);
      list[i + 1].dwProfileId = static_cast<DWORD>(i + 1);
      list[i + 1].dwIcon = static_cast<DWORD>(i + 1);
      SaveDevMode(static_cast<int>(i + 1), profiles[i].change);
    }
    const DWORD count = static_cast<DWORD>(list.size());
    ASSERT_TRUE(pd.SetPrinterRegData("QvProfileCount", REG_DWORD, &count, 4));
    ASSERT_TRUE(pd.SetPrinterRegData("QvProfileData", REG_BINARY, list.data(), DWORD(list.size() * sizeof(PROFILE_ENTRY))));
  }
  // `change` works on a copy, so the current settings stay as they are. A nonzero `cut` shortens
  // the value to that many bytes after the change, which gives a stored DEVMODE that is
  // incomplete.
  void SaveDevMode(int number, const std::function<void(MAIN_PRIVATE_DATA&)>& change, size_t cut = 0) {
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(dm()), reinterpret_cast<const BYTE*>(dm()) + dm()->dmSize + dm()->dmDriverExtra);
    auto* saved = reinterpret_cast<DEVMODEW*>(bytes.data());
    if (auto* sm = reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(saved, PRIVATE_DATA_ID_MAIN, 0))) change(*sm);
    if (cut != 0) bytes.resize(cut);
    char name[64];
    // The number is padded to four digits: 3 gives `QVP_0003_Default DevMode`.
    std::snprintf(name, sizeof name, "QVP_%04d_Default DevMode", number);
    ASSERT_TRUE(pd.SetPrinterRegData(name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())));
  }
  // The list's item texts in order.
  std::vector<std::u16string> Items() {
    std::vector<std::u16string> out;
    const int n = static_cast<int>(SendMessageW(Item(kList), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[260] = {};
      LVITEMW lv{};
      lv.pszText = text;
      lv.cchTextMax = 259;
      SendMessageW(Item(kList), LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&lv));
      out.emplace_back(text);
    }
    return out;
  }
  // The stored list's names in order.
  std::vector<std::string> StoredNames() {
    const std::vector<BYTE> data = pd.Stored("QvProfileData");
    std::vector<std::string> out;
    // Only whole records are read; a shorter rest at the end is passed over.
    for (size_t at = 0; at + sizeof(PROFILE_ENTRY) <= data.size(); at += sizeof(PROFILE_ENTRY)) {
      const auto* e = reinterpret_cast<const PROFILE_ENTRY*>(data.data() + at);
      // `strnlen` stops at the end of the field, so a name that fills it without a terminator is
      // still read correctly.
      out.emplace_back(e->szName, strnlen(e->szName, sizeof e->szName));
    }
    return out;
  }
  // The first match wins when two items have the same text, and -1 means there is none.
  int Find(const std::u16string& text) {
    const auto items = Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) return static_cast<int>(i);
    return -1;
  }
  // Selects and focuses `texts` (the first focused), as the user's clicks leave them.
  void Select(const std::vector<std::u16string>& texts) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Item -1 stands for all items, so the old selection and focus are cleared before the new ones
    // are set.
    SendMessageW(Item(kList), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
    bool first = true;
    for (const auto& t : texts) {
      const int at = Find(t);
      ASSERT_GE(at, 0) << "no item";
      LVITEMW lv{};
      lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      lv.state = LVIS_SELECTED | (first ? LVIS_FOCUSED : 0u);
      SendMessageW(Item(kList), LVM_SETITEMSTATE, WPARAM(at), reinterpret_cast<LPARAM>(&lv));
      first = false;
    }
  }
  // A click on the list, as the list tells it.
  void ClickList() {
    // Only the notice is sent and the selection does not change, so call `Select` first.
    NMHDR click{Item(kList), kList, NM_CLICK};
    SendMessageW(Page(), WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click));
  }
  // The command goes straight to the page, so it arrives even when the button is disabled or
  // hidden.
  void Click(int id) { SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
  // A drag as the user's mouse makes it: the list's begin-drag notice for `from`, a move and
  // the release over the item `to`, in page coordinates.
  void Drag(const std::u16string& from, const std::u16string& to) {
    const int f = Find(from), t = Find(to);
    ASSERT_GE(f, 0);
    ASSERT_GE(t, 0);
    // `LVM_GETITEMRECT` reads the kind of rectangle wanted from `left` and then overwrites all
    // four fields.
    RECT fr{LVIR_BOUNDS, 0, 0, 0}, tr{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(Item(kList), LVM_GETITEMRECT, WPARAM(f), reinterpret_cast<LPARAM>(&fr));
    SendMessageW(Item(kList), LVM_GETITEMRECT, WPARAM(t), reinterpret_cast<LPARAM>(&tr));
    NMLISTVIEW info{};
    info.hdr.hwndFrom = Item(kList);
    info.hdr.idFrom = kList;
    info.hdr.code = LVN_BEGINDRAG;
    info.iItem = f;
    info.ptAction = {(fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2};
    SendMessageW(Page(), WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&info));
    POINT over{(tr.left + tr.right) / 2, (tr.top + tr.bottom) / 2};
    // Item rectangles are relative to the list, while the page receives the move and the release,
    // so the point is converted once and used for both.
    MapWindowPoints(Item(kList), Page(), &over, 1);
    SendMessageW(Page(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
    SendMessageW(Page(), WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
  }
  // The panel must exist already, so call this only after a page has been configured.
  std::u16string PanelValue(WORD row) { return panel_->RowText(panel_->FindRow(row), 1); }

  std::unique_ptr<CPanelDlg> panel_;
};

}  // namespace qptest
