// Shared fixtures of the security watermark tests: the module's English texts as a text source,
// a printer data whose platform, user language and own-handle writes the tests choose, and
// model images.
#pragma once

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ModelFields.h"
#include "ModelRecords.h"
#include "SWTexts.h"
#include "platform/registry.h"
#include "printer_setup.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"

namespace swtest {

// The texts the data side reads, as the English table words them (Japanese where asked).
class TableTexts : public CSWTextSource {
 public:
  explicit TableTexts(bool japanese = false) {
    texts_ = {{1870, u"Black"}, {1875, u"Cyan"},    {1877, u"Magenta"},   {8015, u"[None]"},
              {8016, u"Confidential"}, {8017, u"Sample"}, {8018, u"Undefined"}, {8019, u"Copy"}};
    if (japanese) {
      texts_[8016] = u"\u793E\u5916\u79D8";
      texts_[8020] = u"\u95A2\u4FC2\u8005\u5916\u79D8";
    }
  }
  int LoadString(WORD id, WCHAR* buffer, DWORD size, BYTE* kind, bool) override {
    if (kind) *kind = 0;
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = 0;
    auto it = texts_.find(id);
    if (it == texts_.end()) return -1;
    size_t n = 0;
    for (; n < it->second.size() && n + 1 < size; ++n) buffer[n] = it->second[n];
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  std::map<WORD, std::u16string> texts_;
};

// Installs TableTexts as every owner's text source for the life of the object.
struct UseTableTexts {
  explicit UseTableTexts(bool japanese = false) {
    qv::swm::SetTextSourceFactory([japanese](CApiPrinterData*, bool) { return std::make_unique<TableTexts>(japanese); });
  }
  ~UseTableTexts() { qv::swm::SetTextSourceFactory(nullptr); }
};

class SwPrinterData : public qv::testing::FakePrinterData {
 public:
  DWORD GetPlatform() override { return platform; }
  WORD GetUserLanguage() override { return userLanguage; }
  HANDLE GetOwnHandle() override { return reinterpret_cast<HANDLE>(1); }
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE h) override {
    if (h == nullptr) return false;
    ++handleWrites;
    return SetPrinterRegData(name, type, data, cb);
  }
  bool IsPrinterDataReadOnly() override { return dataReadOnly; }
  DEVMODEW* GetSpoolerDevModeW() override { return spooler ? spooler->get() : nullptr; }
  std::optional<qv::testing::DevModeBuffer> spooler;  // the printer's stored DEVMODE, when it has one
  DWORD platform = PLATFORM_NT5;
  bool dataReadOnly = false;  // the user cannot write the printer's data
  WORD userLanguage = 0x0409;
  int handleWrites = 0;
};

inline std::vector<BYTE> Model(bool color, bool monoOnly = false, LONG textContrast = 0) {
  std::vector<BYTE> bytes(sizeof(MD_BASE), 0);
  MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, sizeof(MD_BASE), MODEL_RECORD_TAG};
  std::memcpy(bytes.data(), &h, sizeof h);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if ((f.key == "ColorPrinter" && color) || (f.key == "MonochromeOnly" && monoOnly)) MdStoreNumber(bytes.data(), f, 1);
    if (f.key == "SWMKTextContrast" && textContrast != 0) MdStoreNumber(bytes.data(), f, textContrast);
  }
  return bytes;
}

inline PRINTER_SETUP_BLOCK Setup(DWORD fixedLanguage = 0) {
  PRINTER_SETUP_BLOCK s{};
  s.dwSize = PRINTER_SETUP_SIZE;
  s.dwVersion = PRINTER_SETUP_VERSION;
  if (fixedLanguage != 0) {
    s.uiLanguageFixed = 1;
    s.uiLanguage = fixedLanguage;
  }
  return s;
}

inline qv::testing::StoredValue Dword(DWORD v) {
  qv::testing::StoredValue s;
  s.type = REG_DWORD;
  s.data.resize(4);
  std::memcpy(s.data.data(), &v, 4);
  return s;
}

inline DWORD DwordOf(const qv::testing::StoredValue& v) {
  DWORD d = 0;
  std::memcpy(&d, v.data.data(), std::min<size_t>(4, v.data.size()));
  return d;
}

inline void SetWide(WCHAR* field, size_t capacity, const std::u16string& text) {
  std::memset(field, 0, capacity * sizeof(WCHAR));
  for (size_t i = 0; i < text.size() && i + 1 < capacity; ++i) field[i] = text[i];
}

}  // namespace swtest
