// Folder texts of any UTF-16 content: tidying never fails, keeps its promises (a trailing
// backslash, no doubled backslash after the first, a backslash after a drive's colon) and is
// stable when applied again; the root is always a leading part of the folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PdfFolderText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const std::u16string tidy = NormaliseFolderText(text);
  if (text.empty() != tidy.empty()) std::abort();
  if (!tidy.empty()) {
    if (tidy.back() != u'\\') std::abort();
    for (size_t i = 1; i + 1 < tidy.size(); ++i)
      if (tidy[i] == u'\\' && tidy[i + 1] == u'\\') std::abort();
    if (tidy.size() >= 2 && tidy[1] == u':' && tidy[2] != u'\\') std::abort();
    if (NormaliseFolderText(tidy) != tidy) std::abort();
  }
  const std::u16string root = FolderRootText(tidy);
  if (tidy.compare(0, root.size(), root) != 0) std::abort();
  (void)FolderDialogCodePage(static_cast<WORD>(size));
  return 0;
}
