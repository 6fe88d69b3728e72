#include "ListValues.h"

#include <cstdio>
#include <cstring>

#include "CApiPrinterData.h"
#include "platform/errors.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/time.h"

namespace qv::lists {
namespace {

bool SpoolerGet(HANDLE printer, const char* name, std::vector<BYTE>& data) {
  data.clear();
  if (printer == nullptr || name == nullptr) return false;
  std::u16string wide = qv::U16FromUtf8(name);
  DWORD type = 0;
  DWORD needed = 0;
  DWORD rc = GetPrinterDataW(printer, wide.data(), &type, nullptr, 0, &needed);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return false;
  if (needed == 0) return true;
  data.assign(needed, 0);
  rc = GetPrinterDataW(printer, wide.data(), &type, data.data(), needed, &needed);
  if (rc != ERROR_SUCCESS) {
    data.clear();
    return false;
  }
  data.resize(std::min<size_t>(needed, data.size()));
  return true;
}

bool SpoolerRemove(HANDLE printer, const char* name) {
  if (printer == nullptr || name == nullptr) return false;
  std::u16string wide = qv::U16FromUtf8(name);
  DWORD type = 0;
  DWORD needed = 0;
  const DWORD rc = GetPrinterDataW(printer, wide.data(), &type, nullptr, 0, &needed);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return true;
  return DeletePrinterDataW(printer, wide.data()) == ERROR_SUCCESS;
}

}  // namespace

bool SpoolerListValues::Get(const char* name, std::vector<BYTE>& data) { return SpoolerGet(printer_, name, data); }

bool SpoolerListValues::Set(const char* name, DWORD type, const void* data, DWORD size) {
  if (printer_ == nullptr || name == nullptr) return false;
  std::u16string wide = qv::U16FromUtf8(name);
  const BYTE none = 0;
  const BYTE* bytes = data != nullptr ? static_cast<const BYTE*>(data) : &none;
  return SetPrinterDataW(printer_, wide.data(), type, const_cast<LPBYTE>(bytes), size) == ERROR_SUCCESS;
}

bool SpoolerListValues::Remove(const char* name) { return SpoolerRemove(printer_, name); }

bool PrinterDataListValues::Get(const char* name, std::vector<BYTE>& data) {
  data.clear();
  return data_ != nullptr && SpoolerGet(data_->GetPrinterHandle(), name, data);
}

bool PrinterDataListValues::Set(const char* name, DWORD type, const void* data, DWORD size) {
  const BYTE none = 0;
  return data_ != nullptr && data_->SetPrinterRegData(name, type, data != nullptr ? data : &none, size);
}

bool PrinterDataListValues::Remove(const char* name) {
  return data_ != nullptr && SpoolerRemove(data_->GetPrinterHandle(), name);
}

bool ReadCountValue(ListValueStore& store, const char* name, DWORD* count) {
  std::vector<BYTE> bytes;
  if (!store.Get(name, bytes) || bytes.empty() || bytes.size() > 4) return false;
  DWORD v = 0;
  std::memcpy(&v, bytes.data(), bytes.size());
  *count = v;
  return true;
}

bool WriteDwordValue(ListValueStore& store, const char* name, DWORD value) {
  return store.Set(name, REG_DWORD, &value, sizeof value);
}

LIST_TIMESTAMP CurrentListTimestamp() {
  SYSTEMTIME st{};
  GetSystemTime(&st);
  LIST_TIMESTAMP t{};
  t.date = static_cast<DWORD>(st.wYear) << 16 | static_cast<DWORD>(st.wMonth) << 8 | st.wDay;
  t.time = static_cast<DWORD>(st.wHour) << 24 | static_cast<DWORD>(st.wMinute) << 16 |
           static_cast<DWORD>(st.wSecond) << 8;
  return t;
}

bool IsOlder(const LIST_TIMESTAMP& a, const LIST_TIMESTAMP& b) {
  return a.date < b.date || (a.date == b.date && a.time < b.time);
}

std::string NumberedName(const char* base, unsigned n) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%02u", n);
  return std::string(base) + suffix;
}

std::string LetteredName(const char* base, unsigned index) {
  return std::string(base) + static_cast<char>('A' + index);
}

}  // namespace qv::lists
