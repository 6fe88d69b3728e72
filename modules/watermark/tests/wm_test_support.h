// Doubles shared by the watermark module's tests.
#pragma once

#include <map>
#include <string>

#include "testing/fake_printer_data.h"

namespace wmtest {

// A printer data whose resource texts are a small table (English).
class TextPrinterData : public qv::testing::FakePrinterData {
 public:
  std::map<WORD, std::u16string> texts{{1910, u"Confidential"}, {1911, u"Draft"}, {1913, u"Sample"},
                                       {1914, u"Secret"}};
  WORD userLanguage = 0x0409;
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind != nullptr) *kind = 1;
    if (buffer == nullptr || cch == 0) return 0;
    buffer[0] = 0;
    auto it = texts.find(id);
    if (it == texts.end()) return 0;
    const size_t n = std::min<size_t>(it->second.size(), cch - 1);
    std::copy(it->second.begin(), it->second.begin() + static_cast<long>(n), buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  WORD GetUserLanguage() override { return userLanguage; }
};

}  // namespace wmtest
