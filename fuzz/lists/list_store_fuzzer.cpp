// The readers of the four stored lists over printer-data values taken from the input: records
// of "name\0" followed by a 16-bit size and that many bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"
#include "lists/UserBoxList.h"
#include "lists/VmbList.h"

namespace {

class MemoryValues : public qv::lists::ListValueStore {
 public:
  bool Get(const char* name, std::vector<BYTE>& data) override {
    const auto it = values.find(name);
    if (it == values.end()) return false;
    data = it->second;
    return true;
  }
  bool Set(const char* name, DWORD, const void* data, DWORD size) override {
    values[name].assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    return true;
  }
  bool Remove(const char* name) override {
    values.erase(name);
    return true;
  }
  std::map<std::string, std::vector<BYTE>> values;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryValues store;
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    if (end + 3 > size) break;
    const std::string name(reinterpret_cast<const char*>(data + at), end - at);
    const size_t n = data[end + 1] | (data[end + 2] << 8);
    const size_t start = end + 3;
    const size_t take = std::min(n, size - start);
    store.values[name].assign(data + start, data + start + take);
    at = start + take;
  }
  std::vector<qv::lists::USER_BOX_RECORD> records;
  qv::lists::ReadUserBoxRecords(store, records);
  qv::lists::UserBoxList boxes;
  qv::lists::LoadUserBoxList(store, boxes);
  qv::lists::LoadVMBList(store);
  qv::lists::CUserIdList users;
  users.Load(store);
  qv::lists::ManageCodeList codes;
  qv::lists::LoadManageCodeList(store, qv::lists::ManageCodeFamily::kNew, codes);
  qv::lists::LoadManageCodeList(store, qv::lists::ManageCodeFamily::kClassic, codes);
  return 0;
}
