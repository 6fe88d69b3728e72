// What the tests of the output-module dialog base open a dialog with: printer data that hands
// out the user's language and the resource library's texts, and a control-set collection over
// it whose property sheet is of kind 2.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace qv::pdl::test {

class DialogPrinterData : public qv::testing::FakePrinterData {
 public:
  explicit DialogPrinterData(std::map<WORD, std::u16string> resourceTexts) : texts(std::move(resourceTexts)) {}
  WORD GetUserLanguage() override { return userLanguage; }
  // The text of the id, -1 for an id without one.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    const auto it = texts.find(id);
    const std::u16string text = it != texts.end() ? it->second : u"";
    const size_t n = std::min<size_t>(text.size(), cch - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return it != texts.end() ? static_cast<int>(n) : -1;
  }
  WORD userLanguage = 0x0409;
  std::map<WORD, std::u16string> texts;
};

class DialogSheetKind : public qv::testing::UIManagerStubs {
 public:
  int GetSheetKind() override { return 2; }
};

class DialogCollection : public qv::testing::CtrlSetCollectionStubs {
 public:
  explicit DialogCollection(CApiPrinterData* pd) : pd_(pd) {}
  CApiPrinterData* GetPrinterData() override { return pd_; }
  CApiUIManager* GetUIManager() override { return &ui_; }

 private:
  CApiPrinterData* pd_;
  DialogSheetKind ui_;
};

}  // namespace qv::pdl::test
