// The readers of the user-ID and account-ID list files, both forms: the first byte picks the
// reader, the kind of user ID and the code page, the rest is the file. A list that was read
// must write back as a file that the same reader reads to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "IdListFiles.h"

namespace {

using namespace fsmain::admin;

bool SameUsers(const UserIdEntries& a, const UserIdEntries& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].userId != b[i].userId || a[i].password != b[i].password || a[i].userName != b[i].userName) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const ListFileRules rules{static_cast<DWORD>((data[0] & 0x10) ? 1000 : 100), (data[0] >> 2) & 3,
                            static_cast<UINT>((data[0] & 0x20) ? 932 : 1252)};
  const qv::lists::ListCsvHeader header{u"Driver", u"1.0"};
  const bool csv = (data[0] & 1) != 0;
  if ((data[0] & 2) == 0) {
    UserIdEntries list, again;
    const LIST_FILE_RESULT r = csv ? ParseUserIdCsv(file, rules, &list) : ParseUserIdRecords(file, rules, &list);
    if (r != LIST_FILE_OK) return 0;
    const std::string out = csv ? FormatUserIdCsv(list, header, rules.codePage) : FormatUserIdRecords(list);
    const LIST_FILE_RESULT back = csv ? ParseUserIdCsv(out, rules, &again) : ParseUserIdRecords(out, rules, &again);
    if (back != LIST_FILE_OK || !SameUsers(list, again)) std::abort();
  } else {
    qv::lists::ManageCodeList list, again;
    const LIST_FILE_RESULT r = csv ? ParseManageCodeCsv(file, rules, &list) : ParseManageCodeRecords(file, rules, &list);
    if (r != LIST_FILE_OK) return 0;
    const std::string out = csv ? FormatManageCodeCsv(list, header, rules.codePage) : FormatManageCodeRecords(list);
    const LIST_FILE_RESULT back =
        csv ? ParseManageCodeCsv(out, rules, &again) : ParseManageCodeRecords(out, rules, &again);
    if (back != LIST_FILE_OK || list != again) std::abort();
  }
  return 0;
}
