// The takers of the hand-over values over per-user values taken from the input: records of
// "name\0" followed by a 16-bit size and that many bytes, served by a print job that answers
// Take and the plain read as the registry does (a value larger than the buffer is not read).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "list_values.h"
#include "lists/HandOverTake.h"
#include "main_private_data.h"
#include "platform/registry.h"
#include "printer_setup.h"
#include "testing/stubs.h"

namespace {

class ValuesJob : public qv::testing::PrintJobStubs {
 public:
  bool TakeUserValue(const char* key, const char* value, void* buffer, DWORD* size) override {
    const bool read = ReadRegistryA(HKEY_CURRENT_USER, key, value, buffer, size);
    values.erase(value);
    return read;
  }
  bool ReadRegistryA(HKEY, const char*, const char* value, void* buffer, DWORD* size) override {
    const auto it = values.find(value);
    if (it == values.end()) return false;
    const DWORD have = static_cast<DWORD>(it->second.size());
    if (have > *size) {
      *size = have;
      return false;
    }
    if (have != 0) std::memcpy(buffer, it->second.data(), have);
    *size = have;
    return true;
  }
  std::map<std::string, std::vector<BYTE>> values;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ValuesJob job;
  job.values = qv::fuzz::ReadNamedValues(data, size);
  const std::string key = qv::lists::HandOverJobKey(u"Fuzz Printer");
  MAIN_PRIVATE_DATA main{};
  qv::lists::ReadMailboxHandOver(&job, key, &main);
  qv::lists::TakeBoxHandOver(&job, key, &main, 932);
  PRINTER_SETUP_BLOCK setup{};
  std::u16string text;
  if (qv::lists::TakeJobText(&job, key, "QvULUserID", &text)) {
    qv::lists::StoreTakenText(setup.promptLoginName, sizeof setup.promptLoginName, text, 932);
  }
  if (qv::lists::TakeJobPassword(&job, key, "QvULPassword", &text)) {
    qv::lists::StoreTakenText(setup.userLoginPassword, sizeof setup.userLoginPassword, text, 1252);
  }
  if (qv::lists::TakeJobPassword(&job, key, "QvManageCode", &text)) {
    qv::lists::StoreTakenText(setup.jobAccountingCode, sizeof setup.jobAccountingCode, text, 0);
  }
  qv::lists::TakeJobText(&job, key, "QvPDFFile", &text);
  BYTE state = 0;
  DWORD one = 1;
  qv::lists::TakeJobValue(&job, key, "QvPDFFileState", &state, &one);
  return 0;
}
