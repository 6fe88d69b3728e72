// Any text typed into the Publishing page's insert list, with and without the front cover on
// both faces: the check ends with one of its codes, a list it takes holds only pages the check
// allows, none twice, and the list survives its stored 9-bit slots and its shown text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "PublishingPageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool cover : {false, true}) {
    publishing::InsertPages pages{};
    const int code = publishing::ParsePageList(text, true, cover, pages);
    if (code != 0 && code != 1 && code != 2 && code != 3 && code != 4 && code != 6) std::abort();
    if (code != 0) continue;
    std::set<int> seen;
    bool ended = false;
    for (int page : pages) {
      if (page == 0) {
        ended = true;
        continue;
      }
      if (ended || publishing::CheckInsertPage(page, cover) != 0 || !seen.insert(page).second) std::abort();
    }
    MAIN_PRIVATE_DATA m{};
    publishing::StoreInsertPages(m, pages);
    if (publishing::StoredInsertPages(m) != pages) std::abort();
    std::string shown;
    for (char16_t c : publishing::BuildPageListText(pages)) shown += static_cast<char>(c);
    publishing::InsertPages again{};
    if (publishing::ParsePageList(shown, true, cover, again) != 0 || again != pages) std::abort();
  }
  return 0;
}
