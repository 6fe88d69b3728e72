// The administrator dialogs over the tab base's test printer: its model built key by key, its
// printer values in memory, the texts of the built resource library read on demand, and a
// sheet host outside the main tabs (the Device Settings tab's place).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "built_library.h"
#include "lists/ListValues.h"
#include "platform/spooler.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/ui_driver.h"
#include "printerdata/PasswordCipher.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "tabs_fixture.h"

namespace admintest {

namespace ui = qv::platform::ui;

// Texts straight from the built library's English table.
// Its values live in memory and, for the readers that go to the spooler (the lists), in a
// spooler printer of the test's root as well.
class AdminPrinter : public tabstest::TabPrinter {
 public:
  CResourceManager table;
  HANDLE queue = nullptr;
  HANDLE GetPrinterHandle() override { return queue; }
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
    const bool kept = FakePrinterData::SetPrinterRegData(name, type, data, cb);
    return kept && (queue == nullptr || qv::lists::SpoolerListValues(queue).Set(name, type, data, cb));
  }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind != nullptr) *kind = 1;
    if (buffer == nullptr || cch == 0) return 0;
    buffer[0] = 0;
    return table.GetText(id, buffer, cch, nullptr);
  }
  std::u16string Text(WORD id) {
    WCHAR text[401] = {};
    GetString(id, text, 401, nullptr, false, 0);
    return text;
  }
  std::vector<BYTE> Value(const char* name) {
    auto found = values().find(name);
    return found == values().end() ? std::vector<BYTE>{} : found->second.data;
  }
  bool Has(const char* name) { return values().count(name) != 0; }
};

// The Device Settings tab is not one of the main tabs.
class OutsideTheTabs : public tabstest::Host {
 public:
  int sheetKind = 2;
  int GetActiveMainTabId() override { return 9999; }
  int GetSheetKind() override { return sheetKind; }
};

class AdminTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    resources_ = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    CResourceModule source(resources_);
    ASSERT_TRUE(pd.table.LoadStrings(&source, 170, "Strings"));
    ASSERT_TRUE(pd.table.SelectLanguage(0x0409));
    pd.resources = resources_;
    ASSERT_NO_FATAL_FAILURE(AddQueue());
    Use({});
    collection.printerData = &pd;
    collection.host = &host;
    qv::platform::ClearShownMessageBoxes();
    qv::platform::SetMessageBoxResponder({});
  }
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    ui::ResetModalScript();
    if (resources_ != nullptr) FreeLibrary(resources_);
    if (pd.queue != nullptr) ClosePrinter(pd.queue);
    DriverRootTest::TearDown();
  }
  // A queue of the test's spooler for the printer's values.
  void AddQueue() {
    std::u16string driver = u"QV Admin Driver", environment = u"Windows NT x86", engine = u"QWUC31RT.DLL",
                   model = u"QWTEST.MDS", ui = u"DEVO31VE.DLL", queue = u"QV Admin Printer", port = u"FILE:";
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = driver.data();
    info.pEnvironment = environment.data();
    info.pDriverPath = engine.data();
    info.pDataFile = model.data();
    info.pConfigFile = ui.data();
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info)));
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = queue.data();
    printer.pDriverName = driver.data();
    printer.pPortName = port.data();
    HANDLE made = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    ASSERT_NE(made, nullptr);
    ClosePrinter(made);
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(queue.data(), &pd.queue, &access));
  }
  void Use(const std::vector<std::pair<std::string_view, LONG>>& keys) {
    pd.SetModelImage(tabstest::StandardModel(keys).bytes());
    pd.SetSetupBlock(tabstest::SetupBlock());
  }
  PRINTER_SETUP_BLOCK* setup() { return pd.GetPrinterSetup(); }
  MAIN_PRIVATE_DATA* m() { return pd.GetMainPrivateData(); }

  void StorePassword(const char* name, const char* text) {
    BYTE sealed[32] = {};
    PasswordCipher cipher;
    ASSERT_GE(cipher.Protect(sealed, text, 32), 0);
    pd.SetPrinterRegData(name, REG_SZ, sealed, 32);
  }
  std::string StoredPassword(const char* name) {
    std::vector<BYTE> v = pd.Value(name);
    if (v.size() != 32 || !PasswordCipher::IsSet(v.data(), 32)) return {};
    char text[33] = {};
    PasswordCipher cipher;
    return cipher.Unprotect(text, v.data(), 32) >= 0 ? std::string(text) : std::string("<not protected>");
  }
  // The message texts shown since the last clear, as text ids where the table has them.
  std::vector<std::u16string> Shown() {
    std::vector<std::u16string> texts;
    for (const auto& box : qv::platform::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  std::vector<std::u16string> Texts(std::initializer_list<WORD> ids) {
    std::vector<std::u16string> texts;
    for (WORD id : ids) texts.push_back(pd.Text(id));
    return texts;
  }

  HMODULE resources_ = nullptr;
  AdminPrinter pd;
  OutsideTheTabs host;
  tabstest::Collection collection;
};

// ---- driving a dialog ----

inline HWND Item(HWND dlg, int id) { return GetDlgItem(dlg, id); }
inline bool IsChecked(HWND dlg, int id) { return ui::CheckStateOf(Item(dlg, id)) == BST_CHECKED; }
inline bool IsEnabled(HWND dlg, int id) { return IsWindowEnabled(Item(dlg, id)) != FALSE; }
inline void Click(HWND dlg, int id) { ui::PressButton(Item(dlg, id)); }
inline void Type(HWND dlg, int id, std::u16string_view text) {
  HWND edit = Item(dlg, id);
  ui::Focus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  ui::TypeText(edit, text);
}

// ---- list views and file dialogs ----

// The next file dialog gets this name.
inline void AnswerFile(const std::u16string& path) {
  ui::WhenModal([path](HWND box) {
    SetWindowTextW(GetDlgItem(box, kFileNameEditId), path.c_str());
    ui::PressButton(GetDlgItem(box, IDOK));
  });
}
inline void Choose(HWND page, int view, std::initializer_list<int> rows) {
  for (int row : rows) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(page, view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}
// The rows of a list view, each as its two column texts.
inline std::vector<std::u16string> Rows(HWND page, int view) {
  std::vector<std::u16string> rows;
  const int count = static_cast<int>(SendDlgItemMessageW(page, view, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::u16string texts;
    for (int column = 0; column < 2; ++column) {
      WCHAR text[130] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 130;
      SendDlgItemMessageW(page, view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      texts += (column == 0 ? u"" : u"/") + std::u16string(text);
    }
    rows.push_back(texts);
  }
  return rows;
}

inline void ClickHeader(HWND page, int view, int column) {
  NMLISTVIEW n{};
  n.hdr.hwndFrom = GetDlgItem(page, view);
  n.hdr.idFrom = static_cast<UINT_PTR>(view);
  n.hdr.code = LVN_COLUMNCLICK;
  n.iItem = -1;
  n.iSubItem = column;
  SendMessageW(page, WM_NOTIFY, static_cast<WPARAM>(view), reinterpret_cast<LPARAM>(&n));
}

}  // namespace admintest
