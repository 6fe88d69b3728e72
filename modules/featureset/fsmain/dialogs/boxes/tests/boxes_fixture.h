// A printer for the list and box dialogs: the tab base's test printer with the texts of the
// built resource library, its model built record by record, and its list values kept in a
// spooler printer of the test's root, where the shared list stores read and write them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "built_library.h"
#include "lists/ListValues.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "tabs_fixture.h"

namespace boxestest {

namespace ui = qv::platform::ui;
using tabstest::Collection;
using tabstest::Host;
using tabstest::Model;

// Offers its spooler handle for reading and sends registry writes to the same spooler printer, so
// a dialog and the Store helper of the tests see the same values.
class BoxPrinter : public tabstest::TabPrinter {
 public:
  // Opened by InstallSpoolerPrinter and closed in TearDown.
  HANDLE spooler = nullptr;
  std::u16string driverName = u"QV Box Driver";
  HANDLE GetPrinterHandle() override { return spooler; }
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
    // Counts attempts: the number goes up even if the write then fails.
    ++writes;
    return qv::lists::SpoolerListValues(spooler).Set(name, type, data, cb);
  }
  // Follows the spooler's two-call pattern: the needed size is reported even when the buffer is
  // null or too small. For the 13 characters of the default name it is the structure plus 28
  // bytes, the closing zero included.
  bool GetPrinterDriverInfo(DWORD level, BYTE* buffer, DWORD cb, DWORD* needed) override {
    if (level != 1) return false;
    const DWORD total = static_cast<DWORD>(sizeof(DRIVER_INFO_1W) + (driverName.size() + 1) * sizeof(WCHAR));
    if (needed != nullptr) *needed = total;
    if (buffer == nullptr || cb < total) return false;
    // The name lies behind the structure in the caller's buffer, so pName is valid as long as that
    // buffer is.
    auto* text = reinterpret_cast<WCHAR*>(buffer + sizeof(DRIVER_INFO_1W));
    std::copy(driverName.begin(), driverName.end(), text);
    text[driverName.size()] = 0;
    reinterpret_cast<DRIVER_INFO_1W*>(buffer)->pName = text;
    return true;
  }
  int writes = 0;
};

class BoxDialogTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    // A fatal failure in the base SetUp returns just from that call, so it has to be checked here.
    if (HasFatalFailure()) return;
    resources_ = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    CResourceModule source(resources_);
    CResourceManager table;
    ASSERT_TRUE(table.LoadStrings(&source, 170, "Strings"));
    ASSERT_TRUE(table.SelectLanguage(0x0409));
    // Copies the English texts by id and leaves out empty ones; MessagesShown later finds ids by
    // comparing texts.
    for (int id = 1; id < 10000; ++id) {
      WCHAR text[401] = {};
      if (table.GetText(static_cast<WORD>(id), text, 401, nullptr) >= 0 && text[0] != 0) pd.texts[static_cast<WORD>(id)] = text;
    }
    ASSERT_NO_FATAL_FAILURE(InstallSpoolerPrinter());
    std::filesystem::create_directories(qv::platform::MapPath(u"C:\\"));
    UseModel(constrainttest::StandardModel({}));
    pd.resources = resources_;
    collection.printerData = &pd;
    collection.host = &host;
    qv::platform::ClearShownMessageBoxes();
    qv::platform::SetMessageBoxResponder({});
  }
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    ui::ResetModalScript();
    // TearDown also runs after a SetUp that stopped early, so the handle and the library may still
    // be null.
    if (pd.spooler != nullptr) ClosePrinter(pd.spooler);
    if (resources_ != nullptr) FreeLibrary(resources_);
    DriverRootTest::TearDown();
  }

  // The driver is added first because the printer refers to it by name. The printer is then
  // reopened with full access, as storing lists writes printer data.
  void InstallSpoolerPrinter() {
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = Keep(pd.driverName);
    d.pEnvironment = Keep(u"Windows NT x86");
    d.pDriverPath = Keep(u"QWUC31RT.DLL");
    d.pDataFile = Keep(u"QWTEST.MDS");
    d.pConfigFile = Keep(u"DEVO31VE.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = Keep(u"QV Box Printer");
    p.pPortName = Keep(u"FILE:");
    p.pDriverName = Keep(pd.driverName);
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(added, nullptr);
    ClosePrinter(added);
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(Keep(u"QV Box Printer"), &pd.spooler, &all));
  }
  // Replaces the setup block as well, so changes made through setup() belong after this call.
  void UseModel(const Model& model) {
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
  }
  // The spooler structures take writable pointers that must stay valid. A deque does not move its
  // strings when it grows; a vector would, and short strings keep their text inside the object.
  WCHAR* Keep(const std::u16string& text) {
    kept_.push_back(text);
    return kept_.back().data();
  }
  qv::lists::SpoolerListValues Store() { return qv::lists::SpoolerListValues(pd.spooler); }
  bool HasValue(const char* name) {
    std::vector<BYTE> bytes;
    return Store().Get(name, bytes);
  }
  std::vector<BYTE> Value(const char* name) {
    std::vector<BYTE> bytes;
    Store().Get(name, bytes);
    return bytes;
  }
  MAIN_PRIVATE_DATA* m() { return pd.GetMainPrivateData(); }
  PRINTER_SETUP_BLOCK* setup() { return pd.GetPrinterSetup(); }

  struct Run {
    // No dialog result shown here is -2, so this value means that the dialog was never run.
    INT_PTR answer = -2;
    bool scriptOk = false;
    std::string error;
    std::vector<std::string> snapshots;
  };
  // Runs the dialog under the script; with a name, a snapshot after every step.
  Run Drive(const std::function<INT_PTR()>& open, const std::string& script, const std::string& snapshots = {}) {
    Run run;
    std::vector<ui::ScriptStep> steps;
    EXPECT_TRUE(ui::ParseScript(script, steps, run.error)) << run.error;
    ui::ScriptRun driver(steps);
    int n = 0;
    if (!snapshots.empty()) {
      const std::string dir = std::string(QV_SNAPSHOT_DIR) + "/" + snapshots;
      // Pictures of an earlier run are removed, or a shorter script would leave old steps among
      // the new ones.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      driver.OnStep([&, dir](const ui::ScriptStep&, HWND window) {
        // The step's window may be a control; its root gives a picture of the whole dialog.
        HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
        if (root == nullptr) return;
        const std::string path = dir + "/step-" + std::to_string(++n) + ".png";
        std::string why;
        if (ui::WriteSnapshotPng(root, path, &why)) run.snapshots.push_back(path);
        else ADD_FAILURE() << why;
      });
    }
    // Started before open(), which blocks until the script has closed the dialog.
    driver.Start();
    run.answer = open();
    run.scriptOk = driver.Finish(run.error);
    return run;
  }
  // The text ids of the message boxes shown since the last clear.
  std::vector<WORD> MessagesShown() {
    std::vector<WORD> ids;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      // Stays 0 for a text that matches no id. If several ids share a text, the last one visited
      // wins.
      WORD id = 0;
      for (const auto& [textId, text] : pd.texts) {
        if (text == box.text) id = textId;
      }
      ids.push_back(id);
    }
    return ids;
  }
  // Every snapshot passes pngcheck when it is installed.
  void CheckPngs(const std::vector<std::string>& files) {
    if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) return;
    for (const std::string& f : files) EXPECT_EQ(std::system(("pngcheck -q '" + f + "' >/dev/null").c_str()), 0) << f;
  }

  HMODULE resources_ = nullptr;
  BoxPrinter pd;
  Host host;
  Collection collection;
  std::deque<std::u16string> kept_;
};

}  // namespace boxestest
