// The Job page over a small printer in memory in the tabs' page fixture: the constraint tests'
// model with job storage on a fitted hard disk. A test changes the model's keys and the setup
// block before it opens the page.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CControlSetJob2.h"
#include "CPanelDlg.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/ui_driver.h"
#include "platform/window.h"
#include "printerdata/PasswordCipher.h"
#include "page_fixture.h"

namespace jobtest {

namespace id = qv::job::id;
namespace ui = qv::platform::ui;
using Keys = std::vector<std::pair<std::string_view, LONG>>;

// The keys of a model that keeps jobs on a hard disk, with every kind of storage.
inline Keys DiskModel() { return {{"HardDiskSupport", 1}, {"JOBSupport", 1}, {"JOBRetentionSupport", 1}}; }

class JobPrinter : public tabstest::TabPrinter {
 public:
  bool readOnly = false;
  bool IsPrinterDataReadOnly() override { return readOnly; }
};

// The printing-preferences host with the sheet kind a test sets and the panel flag the page
// leaves.
class JobHost : public tabstest::SheetHost {
 public:
  int kind = 2;
  int panelFlag = 0;
  int GetSheetKind() override { return kind; }
  void SetPanelFlag(BYTE flag) override { panelFlag = flag; }
};

class JobTest : public tabstest::PageTest<CControlSetJob2, JobPrinter, JobHost> {
 protected:
  void Prepare() override {
    Use(DiskModel());
    qv::platform::ClearShownMessageBoxes();
    qv::platform::SetMessageBoxResponder({});
  }
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    ui::ResetModalScript();
    PageTest::TearDown();
  }

 public:
  // A printer of a model with `keys`; `installed` the setup block's installed options (bit 1
  // the hard disk).
  void Use(const Keys& keys, DWORD installed = 1u << 1) {
    constrainttest::Model model = constrainttest::StandardModel(keys);
    pd.SetModelImage(model.bytes());
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    s.installedOptions = installed;
    pd.SetSetupBlock(s);
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    dm()->dmOrientation = DMORIENT_PORTRAIT;
    dm()->dmYResolution = 600;
    m()->pagesPerSheet = 1;
    m()->qualityIndex = 2;
  }
  // The job's storage as stored: kind, switch on.
  void Store(WORD kind, bool on = true) {
    m()->jobStorage = kind | (on ? qv::job::kStorageOnBit : 0u);
  }
  void StorePassword(const char* text) {
    BYTE sealed[32] = {};
    PasswordCipher cipher;
    ASSERT_GE(cipher.Protect(sealed, text, 32), 0);
    pd.SetPrinterRegData("IDTPassword", REG_BINARY, sealed, 32);
  }
  // The printer's stored default DEVMODE: the current one, with `change` applied to its section.
  template <typename F>
  void StoreDefault(F change) {
    pd.spooler = qv::testing::MakeDefaultDevMode();
    std::memcpy(pd.spooler.get(), dm(), dm()->dmSize + dm()->dmDriverExtra);
    change(*reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.FindPrivateDataW(pd.spooler.get(), PRIVATE_DATA_ID_MAIN, 0)));
    pd.hasSpooler = true;
  }
  void Click(int control) {
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(Item(control)));
  }
  // Checks a radio as the user does (the others of the page's kinds go off) and clicks it.
  void ChooseRadio(int control) {
    ui::SetChecked(Item(control), BST_CHECKED);
    Click(control);
  }
  void Type(int control, const char16_t* text) {
    SetDlgItemTextW(Page(), control, text);
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(control, EN_CHANGE), reinterpret_cast<LPARAM>(Item(control)));
  }
  void Leave(int control) {
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(control, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(control)));
  }
  std::u16string TextOf(int control) {
    WCHAR text[261] = {};
    GetDlgItemTextW(Page(), control, text, 261);
    return text;
  }
  // The texts of the message boxes shown since the last call.
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> out;
    for (const auto& r : qv::platform::ShownMessageBoxes()) out.push_back(r.text);
    qv::platform::ClearShownMessageBoxes();
    return out;
  }
  std::u16string Text(WORD textId) { return pd.texts[textId]; }
  WORD Kind() { return static_cast<WORD>(m()->jobStorage & qv::job::kKindMask); }
};

}  // namespace jobtest
