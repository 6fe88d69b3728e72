// The About box and its dialogs over the tab tests' printer in memory, with the texts of the
// built resource library's English table and its templates; a driver directory of its own
// per test, where a test puts the files the dialogs read. Dialogs are driven by script.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "built_library.h"
#include "platform/commctrl.h"
#include "platform/config.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"
#include "platform/window.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "tabs_fixture.h"

namespace abouttest {

namespace ui = qv::platform::ui;
using namespace tabstest;

class AboutPrinter : public TabPrinter {
 public:
  std::vector<BYTE> driverInfo;  // a DRIVER_INFO_3W with its strings, empty: none
  bool readOnly = false;
  int verifications = 0;
  std::u16string directory = qv::platform::GetDriverDirectoryW();
  std::u16string printerName = u"Test Printer";

  const WCHAR* GetPrinterName() override { return printerName.c_str(); }
  const WCHAR* GetDriverDirectory() override { return directory.c_str(); }
  bool GetPrinterDriverInfo(DWORD level, BYTE* buffer, DWORD cb, DWORD* needed) override {
    if (level != 3 || driverInfo.empty()) return false;
    if (needed != nullptr) *needed = static_cast<DWORD>(driverInfo.size());
    if (buffer == nullptr || cb < driverInfo.size()) return false;
    std::memcpy(buffer, driverInfo.data(), driverInfo.size());
    // The strings' pointers were made for the fixture's copy: move them to the caller's.
    auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer);
    const auto shift = [&](LPWSTR& p) {
      if (p != nullptr) p = reinterpret_cast<LPWSTR>(buffer + (reinterpret_cast<BYTE*>(p) - driverInfo.data()));
    };
    shift(info->pName);
    shift(info->pDataFile);
    shift(info->pConfigFile);
    shift(info->pDependentFiles);
    return true;
  }
  bool IsPrinterDataReadOnly() override { return readOnly; }
  bool VerifyPrivateDevModeData() override { return ++verifications, true; }

  // The driver's files as the spooler lists them; dependents may hold empty strings only at
  // the end (the list's terminator).
  void SetDriverFiles(const std::u16string& data, const std::u16string& config,
                      const std::vector<std::u16string>& dependents) {
    std::u16string strings = data + u'\0' + config + u'\0';
    const size_t dependentsAt = strings.size();
    for (const auto& d : dependents) strings += d + u'\0';
    strings += u'\0';
    driverInfo.assign(sizeof(DRIVER_INFO_3W) + strings.size() * 2, 0);
    std::memcpy(driverInfo.data() + sizeof(DRIVER_INFO_3W), strings.data(), strings.size() * 2);
    auto* info = reinterpret_cast<DRIVER_INFO_3W*>(driverInfo.data());
    auto* text = reinterpret_cast<WCHAR*>(driverInfo.data() + sizeof(DRIVER_INFO_3W));
    info->cVersion = 3;
    info->pDataFile = text;
    info->pConfigFile = text + data.size() + 1;
    info->pDependentFiles = text + dependentsAt;
  }
};

class AboutHost : public Host {
 public:
  int createFlags = 2;
  HWND notifyWindow = nullptr;
  int GetCreateFlags() override { return createFlags; }
  HWND GetNotifyWindow() override { return notifyWindow; }
};

class AboutTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    resources_ = LoadBuiltLibrary(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    CResourceModule source(resources_);
    CResourceManager table;
    ASSERT_TRUE(table.LoadStrings(&source, 170, "Strings"));
    ASSERT_TRUE(table.SelectLanguage(0x0409));
    for (WORD id : {19, 86, 87, 160, 161, 162, 163, 164, 165, 166, 167, 169, 915, 916, 1700, 1714, 1980, 2000, 2001,
                    2002, 2003, 2010, 2051, 2052, 2053, 2300, 2301, 2302, 2303, 2304, 2305, 2306, 2307, 2308, 2309,
                    2310, 2311, 2312, 2313, 2314, 8913, 8914, 8915}) {
      WCHAR text[401] = {};
      if (table.GetText(id, text, 401, nullptr) >= 0) pd.texts[id] = text;
    }
    ASSERT_TRUE(table.LoadStringsAlt(&source, 273, "Strings"));
    std::vector<WCHAR> notice(1 << 17);
    ASSERT_GT(table.GetNoticeText(notice.data(), static_cast<DWORD>(notice.size())), 0);
    pd.texts[2050] = notice.data();
    Use(StandardModel({}));
    pd.resources = resources_;
    collection.printerData = &pd;
    collection.host = &host;
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    if (resources_ != nullptr) FreeLibrary(resources_);
    DriverRootTest::TearDown();
  }
  void Use(const Model& model) {
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(SetupBlock());
  }

  struct Run {
    INT_PTR answer = -2;
    bool scriptOk = false;
    std::string error;
  };
  // Runs open() under the script; inspect sees the window each step ran in, after the step.
  Run Drive(const std::function<INT_PTR()>& open, const std::string& script,
            const std::function<void(const ui::ScriptStep&, HWND)>& inspect = {}, const std::string& snapshots = {}) {
    Run run;
    std::vector<ui::ScriptStep> steps;
    EXPECT_TRUE(ui::ParseScript(script, steps, run.error)) << run.error;
    ui::ScriptRun driver(steps);
    int n = 0;
    std::string dir;
    if (!snapshots.empty()) {
      dir = std::string(QV_SNAPSHOT_DIR) + "/" + snapshots;
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
    }
    driver.OnStep([&, dir](const ui::ScriptStep& step, HWND window) {
      if (inspect) inspect(step, window);
      HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
      if (dir.empty() || root == nullptr) return;
      std::string why;
      if (!ui::WriteSnapshotPng(root, dir + "/step-" + std::to_string(++n) + ".png", &why)) ADD_FAILURE() << why;
    });
    driver.Start();
    run.answer = open();
    run.scriptOk = driver.Finish(run.error);
    return run;
  }
  std::vector<WORD> MessagesShown() {
    std::vector<WORD> ids;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      // The text's start before any "%s" it is formatted with; the longest match wins.
      WORD id = 0;
      size_t best = 0;
      for (const auto& [textId, text] : pd.texts) {
        const std::u16string start = text.substr(0, std::min<size_t>(text.find(u'%'), 30));
        if (start.size() > best && box.text.compare(0, start.size(), start) == 0) {
          id = textId;
          best = start.size();
        }
      }
      ids.push_back(id);
    }
    return ids;
  }
  // The texts of a list view's rows, one string per row, columns joined by '|'.
  static std::vector<std::u16string> ListRows(HWND dialog, int id, int columns) {
    std::vector<std::u16string> rows;
    HWND list = GetDlgItem(dialog, id);
    const LRESULT n = list != nullptr ? SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < n; ++i) {
      std::u16string row;
      for (int c = 0; c < columns; ++c) {
        char16_t text[300] = {};
        LVITEMW item{};
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = 300;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        row += (c != 0 ? u"|" : u"") + std::u16string(text);
      }
      rows.push_back(row);
    }
    return rows;
  }
  // A file of the build's driver directory copied into the test's, under another name.
  void CopyBuilt(const std::string& built, const std::string& as) {
    std::filesystem::copy_file(std::string(QV_BUILT_DRIVER_DIR) + "/" + built, driverDir_ + "/" + as,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  HMODULE resources_ = nullptr;
  AboutPrinter pd;
  AboutHost host;
  Collection collection;
};

}  // namespace abouttest
