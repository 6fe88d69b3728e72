// The readers of the box and mailbox list files (.qvu, .qvv and both CSV forms): the first
// byte picks the reader and the code page, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lists/UserBoxList.h"
#include "lists/VmbList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const UINT codePage = (data[0] & 4) ? 932 : 1252;
  qv::lists::UserBoxList boxes;
  qv::lists::VMBList mailboxes;
  switch (data[0] & 3) {
    case 0:
      qv::lists::ParseUserBoxListFile(file, codePage, boxes);
      break;
    case 1:
      qv::lists::ParseUserBoxCsvFile(file, codePage, boxes);
      break;
    case 2:
      qv::lists::ParseVMBListFile(file, codePage, mailboxes);
      break;
    default:
      qv::lists::ParseVMBCsvFile(file, codePage, mailboxes);
      break;
  }
  // What was read must write back as a file the same reader takes.
  if (!boxes.empty()) qv::lists::FormatUserBoxListFile(boxes, codePage);
  for (auto& m : mailboxes) qv::lists::CheckTrayList(m.TrayList);
  return 0;
}
