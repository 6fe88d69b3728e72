// A tab over a small printer in memory: the constraint tests' model (papers, sources, types,
// bins and finishers; see constraint_fixture.h), a setup block, the default DEVMODE with its
// sections, texts by id, the printer's port and a stored DEVMODE, behind a collection and a
// sheet host whose active tab a test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CAPIMainControlSet.h"
#include "CApiUIManager.h"
#include "constraint/constraint_fixture.h"
#include "platform/config.h"
#include "platform/spooler.h"
#include "root_fixture.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace tabstest {

using constrainttest::Model;
using constrainttest::SetupBlock;
using constrainttest::StandardModel;

// A default-resolution record of an output language: its default mode and the resolution codes
// of the high-quality, proof, draft and custom modes.
inline void AddDefaultResolution(Model& model, WORD pdl, WORD defaultMode, WORD high, WORD proof, WORD draft,
                                 WORD custom, WORD numRes = 2, WORD maskRes = 0) {
  auto& r = model.Add<MD_DEFAULT_RESOLUTION>(MDT_DEFAULT_RESOLUTION);
  r.PDLID = pdl;
  r.NumRes = numRes;
  r.DefPrintQua = defaultMode;
  r.DefResHighQua = high;
  r.DefResProof = proof;
  r.DefResDraft = draft;
  r.DefResCustom = custom;
  r.MaskRes = maskRes;
}

class TabPrinter : public qv::testing::FakePrinterData {
 public:
  WORD userLanguage = 0x0409;
  std::map<WORD, std::u16string> texts;
  std::u16string portName = u"FILE:";
  std::u16string serverName;
  bool hasSpooler = false;
  qv::testing::DevModeBuffer spooler = qv::testing::MakeDefaultDevMode();
  HMODULE resources = nullptr;

  WORD GetUserLanguage() override { return userLanguage; }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind != nullptr) *kind = 1;
    if (buffer == nullptr || cch == 0) return 0;
    auto found = texts.find(id);
    const std::u16string text = found != texts.end() ? found->second : u"";
    const size_t n = std::min<size_t>(text.size(), cch - 1);
    std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return found != texts.end() ? static_cast<int>(n) : -1;
  }
  bool GetPrinterInfo(DWORD level, BYTE* buffer, DWORD cb, DWORD* needed) override {
    if (level != 2) return false;
    const DWORD strings = static_cast<DWORD>((portName.size() + serverName.size() + 2) * sizeof(WCHAR));
    const DWORD total = sizeof(PRINTER_INFO_2W) + strings;
    if (needed != nullptr) *needed = total;
    if (buffer == nullptr || cb < total) return false;
    std::memset(buffer, 0, total);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
    auto* text = reinterpret_cast<WCHAR*>(buffer + sizeof(PRINTER_INFO_2W));
    std::memcpy(text, portName.c_str(), (portName.size() + 1) * sizeof(WCHAR));
    info->pPortName = text;
    text += portName.size() + 1;
    std::memcpy(text, serverName.c_str(), (serverName.size() + 1) * sizeof(WCHAR));
    info->pServerName = serverName.empty() ? nullptr : text;
    return true;
  }
  DEVMODEW* GetSpoolerDevModeW() override { return hasSpooler ? spooler.get() : nullptr; }
  PRIVATE_SECTION_HEADER* FindPrivateDataW(DEVMODEW* dm, WORD id, WORD subId) override {
    return qv::privdata::Find(dm, id, subId);
  }
  HMODULE GetResourceModule() override { return resources; }
  // The current source is the record of the DEVMODE's source; type and bin those of the section.
  BYTE* GetCurrentMediaSource() override {
    DEVMODEW* dm = GetDevModeW();
    for (LONG i = 0; dm != nullptr && i < GetModelRecordCount(MDT_MEDIA_SOURCE); ++i) {
      auto* r = reinterpret_cast<MD_MEDIA_SOURCE*>(GetModelRecord(MDT_MEDIA_SOURCE, static_cast<WORD>(i)));
      if (r != nullptr && r->ValueID == static_cast<WORD>(dm->dmDefaultSource)) return reinterpret_cast<BYTE*>(r);
    }
    return nullptr;
  }
  BYTE* GetCurrentMediaType() override {
    MAIN_PRIVATE_DATA* m = GetMainPrivateData();
    return m ? reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_TYPE, m->mediaTypeIndex)) : nullptr;
  }
  BYTE* GetCurrentOutputBin() override {
    MAIN_PRIVATE_DATA* m = GetMainPrivateData();
    return m ? reinterpret_cast<BYTE*>(GetModelRecord(MDT_OUTPUT_BIN, m->outputBinIndex)) : nullptr;
  }
};

class Host : public qv::testing::UIManagerStubs {
 public:
  int activeTab = 6000;
  int GetActiveTabId() override { return activeTab; }
};

class Collection : public qv::testing::CtrlSetCollectionStubs {
 public:
  CApiPrinterData* printerData = nullptr;
  CApiUIManager* host = nullptr;
  CApiPrinterData* GetPrinterData() override { return printerData; }
  CApiUIManager* GetUIManager() override { return host; }
};

// The tab base with the slots each real tab fills.
class Tab : public CAPIMainControlSet {
 public:
  int GetTitleId() override { return CONTROLSET_TITLE_BASIC; }
  int GetSubId() override { return 0; }
  SIZE* GetPageSize(SIZE* pSize) override { return pSize; }
  bool ShowPage(HWND) override { return true; }
  int OnReset() override { return 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData*) override {}
  void OnNotify(int) override {}
};

// A private root for each test: the spooler's ports and the loaded libraries live there.
class TabTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    Use(StandardModel({}), SetupBlock());
  }

 public:  // the tables' rows reach the fixture too

  // A new printer (model and setup) behind the tab; the DEVMODE is the default one.
  void Use(const Model& model, const PRINTER_SETUP_BLOCK& setup) {
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(setup);
    collection.printerData = &pd;
    collection.host = &host;
    tab.SetCollection(&collection);
  }
  MAIN_PRIVATE_DATA* m() { return pd.GetMainPrivateData(); }
  DEVMODEW* dm() { return pd.GetDevModeW(); }
  PRINTER_SETUP_BLOCK* setup() { return pd.GetPrinterSetup(); }
  // A 32-bit value of another section (0xFFFFFFFF when the section is missing).
  DWORD SectionValue(WORD id, size_t offset) {
    PRIVATE_SECTION_HEADER* s = pd.GetPrivateData(id, 0);
    if (s == nullptr) return 0xFFFFFFFFu;
    DWORD v;
    std::memcpy(&v, reinterpret_cast<BYTE*>(s) + offset, sizeof v);
    return v;
  }
  void SetSectionValue(WORD id, size_t offset, DWORD value) {
    PRIVATE_SECTION_HEADER* s = pd.GetPrivateData(id, 0);
    ASSERT_NE(s, nullptr) << id;
    std::memcpy(reinterpret_cast<BYTE*>(s) + offset, &value, sizeof value);
  }

  TabPrinter pd;
  Host host;
  Collection collection;
  Tab tab;
};

}  // namespace tabstest
