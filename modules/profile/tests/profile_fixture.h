// The colour demo printer of a private root, bound through the printer data, with a collection
// that hands it out, and helpers that save profiles as the Profile panel does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CControlSetProfil.h"
#include "CProfilLinkFromToReg.h"
#include "JWPROFQVP.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"

namespace profiletest {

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

  CPrinterData pd_;
  DWORD slept_ = 0;
};

}  // namespace profiletest
