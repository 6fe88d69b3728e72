// The colour demo printer of a private root, bound through the printer data, with a collection
// that hands it out, and helpers that save profiles as the Profile panel does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "CControlSetProfil.h"
#include "CProfilLinkFromToReg.h"
#include "JWPROFQVP.h"
#include "model_record.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"

namespace profiletest {

// The demo printer's data, whose model records and BASE_FEATURES a test may replace by its own
// (each record with its header): the profile rules read them by offset.
class PanelPrinter : public CPrinterData {
 public:
  std::map<WORD, std::vector<std::vector<BYTE>>> records;
  std::vector<BYTE> base;
  bool readOnly = false;
  bool forceReadOnly = false;

  MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) override {
    auto it = records.find(type);
    if (it == records.end()) return CPrinterData::GetModelRecord(type, index);
    return index < it->second.size() ? reinterpret_cast<MODEL_RECORD_HEADER*>(it->second[index].data()) : nullptr;
  }
  LONG GetModelRecordCount(WORD type) override {
    auto it = records.find(type);
    return it == records.end() ? CPrinterData::GetModelRecordCount(type) : static_cast<LONG>(it->second.size());
  }
  BYTE* GetBaseFeatures() override { return base.empty() ? CPrinterData::GetBaseFeatures() : base.data(); }
  // A server's name in PRINTER_INFO_2 (the printer is then one connected from a server).
  std::u16string serverName;
  // Another port in PRINTER_INFO_2.
  std::u16string portName;
  bool GetPrinterInfo(DWORD level, BYTE* buffer, DWORD cb, DWORD* needed) override {
    if (level != 2 || (serverName.empty() && portName.empty())) {
      return CPrinterData::GetPrinterInfo(level, buffer, cb, needed);
    }
    DWORD base = 0;
    CPrinterData::GetPrinterInfo(2, nullptr, 0, &base);
    const DWORD at = (base + 7) & ~7u;
    const DWORD serverBytes = static_cast<DWORD>((serverName.size() + 1) * sizeof(WCHAR));
    const DWORD total = at + serverBytes + static_cast<DWORD>((portName.size() + 1) * sizeof(WCHAR));
    if (needed != nullptr) *needed = total;
    if (buffer == nullptr || cb < total || !CPrinterData::GetPrinterInfo(2, buffer, base, &base)) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
    std::memcpy(buffer + at, serverName.c_str(), serverBytes);
    if (!serverName.empty()) info->pServerName = reinterpret_cast<WCHAR*>(buffer + at);
    std::memcpy(buffer + at + serverBytes, portName.c_str(), total - at - serverBytes);
    if (!portName.empty()) info->pPortName = reinterpret_cast<WCHAR*>(buffer + at + serverBytes);
    if (needed != nullptr) *needed = total;
    return true;
  }
  // Another name for the printer, as a connection has it.
  std::u16string fullName;
  const WCHAR* GetFullPrinterName() override {
    return fullName.empty() ? CPrinterData::GetFullPrinterName() : fullName.c_str();
  }
  // The resource library and its texts, for the dialogs.
  HMODULE resources = nullptr;
  std::map<WORD, std::u16string> texts;
  WORD userLanguage = 0;
  HMODULE GetResourceModule() override { return resources != nullptr ? resources : CPrinterData::GetResourceModule(); }
  WORD GetUserLanguage() override { return userLanguage != 0 ? userLanguage : CPrinterData::GetUserLanguage(); }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool english, DWORD unused) override {
    if (texts.empty()) return CPrinterData::GetString(id, buffer, cch, kind, english, unused);
    if (buffer == nullptr || cch == 0) return 0;
    auto it = texts.find(id);
    const std::u16string text = it != texts.end() ? it->second : u"";
    const size_t n = std::min<size_t>(text.size(), cch - 1);
    std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return it != texts.end() ? static_cast<int>(n) : -1;
  }
  bool IsPrinterDataReadOnly() override { return forceReadOnly ? readOnly : CPrinterData::IsPrinterDataReadOnly(); }

  // A record of `size` bytes (header included) with 16-bit values at their offsets.
  static std::vector<BYTE> Record(WORD type, DWORD size, std::initializer_list<std::pair<size_t, WORD>> values) {
    std::vector<BYTE> r(size, 0);
    MODEL_RECORD_HEADER h{static_cast<SHORT>(type), 0, size, 0};
    std::memcpy(r.data(), &h, sizeof h);
    for (auto [at, v] : values) std::memcpy(r.data() + at, &v, sizeof v);
    return r;
  }
  // Records of a type whose 16-bit value id sits at `at`, one per id.
  void SetRecords(WORD type, size_t at, std::initializer_list<WORD> ids, DWORD size = 48) {
    auto& list = records[type];
    list.clear();
    for (WORD id : ids) list.push_back(Record(type, size, {{at, id}}));
  }
  // A BASE_FEATURES record with these 32-bit words at their offsets.
  void SetBase(std::initializer_list<std::pair<size_t, DWORD>> words, DWORD size = 512) {
    base = Record(1, size, {});
    for (auto [at, v] : words) std::memcpy(base.data() + at, &v, sizeof v);
  }
};

// The module's own collection gives out the printer data it is given.
class Collection : public CControlSetProfil {
 public:
  explicit Collection(CApiPrinterData* pd) : CControlSetProfil(nullptr) { SetPrinterData(pd); }
};

inline std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline PROFILE_ENTRY Entry(const char* name, DWORD number, const char* description = "") {
  PROFILE_ENTRY e{};
  std::strncpy(e.szName, name, sizeof e.szName - 1);
  std::strncpy(e.szDescription, description, sizeof e.szDescription - 1);
  e.dwIcon = number + 2;
  e.dwColor = 0x00102030 + number;
  e.dwProfileId = number;
  return e;
}

class ProfileTest : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    if (HasFatalFailure()) return;
    JWPROFQVP::SetSleep([this](DWORD ms) { slept_ += ms; });
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    s.lockFlags = 1u << 22;
    SetValue("Setup", REG_BINARY, &s, sizeof s);
    ASSERT_TRUE(pd_.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
    ASSERT_NE(pd_.GetDevModeW(), nullptr);
  }
  void TearDown() override {
    JWPROFQVP::SetSleep(nullptr);
    PrinterDataTest::TearDown();
  }

  void SetValue(const std::string& name, DWORD type, const void* data, DWORD cb) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(SetPrinterDataW(h, Keep(W(name)), type, static_cast<LPBYTE>(const_cast<void*>(data)), cb), 0u);
  }
  // A printer value; empty when missing (*found says which).
  std::vector<BYTE> Value(const std::string& name, bool* found = nullptr) {
    HANDLE h = Open();
    DWORD needed = 0;
    const DWORD rc = GetPrinterDataW(h, Keep(W(name)), nullptr, nullptr, 0, &needed);
    if (found != nullptr) *found = rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
    std::vector<BYTE> v(needed);
    if (needed != 0) GetPrinterDataW(h, Keep(W(name)), nullptr, v.data(), needed, &needed);
    return v;
  }
  std::vector<BYTE> UserValue(const std::string& name, bool* found = nullptr) {
    DWORD cb = 0;
    const bool ok = pd_.GetUserReg(name.c_str(), nullptr, &cb);
    if (found != nullptr) *found = ok;
    std::vector<BYTE> v(cb);
    if (cb != 0) pd_.GetUserReg(name.c_str(), v.data(), &cb);
    return v;
  }
  std::vector<BYTE> CurrentDevMode() {
    DEVMODEW* dm = pd_.GetDevModeW();
    const auto* b = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(b, b + dm->dmSize + dm->dmDriverExtra);
  }
  // The stored list as the panel writes it.
  void WriteList(const std::vector<PROFILE_ENTRY>& entries) {
    const DWORD count = static_cast<DWORD>(entries.size());
    SetValue("QvProfileCount", REG_DWORD, &count, 4);
    SetValue("QvProfileData", REG_BINARY, entries.data(), static_cast<DWORD>(entries.size() * sizeof(PROFILE_ENTRY)));
  }

  PanelPrinter pd_;
  DWORD slept_ = 0;
};

}  // namespace profiletest
