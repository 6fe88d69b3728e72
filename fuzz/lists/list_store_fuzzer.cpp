// The readers of the four stored lists over printer-data values taken from the input: records
// of "name\0" followed by a 16-bit size and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "list_values.h"
#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"
#include "lists/UserBoxList.h"
#include "lists/VmbList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::MemoryListValues store(data, size);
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
