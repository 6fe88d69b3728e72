#include "SearchRules.h"

#include <algorithm>

#include "UniversalModels.h"

namespace searchpage {

FoundRow RowFor(DWORD colourKind, int filter) {
  switch (colourKind) {
    case qv::umcore::MODEL_COLOUR_COLOR:
      return FoundRow::kYes;
    case qv::umcore::MODEL_COLOUR_MONO:
      return FoundRow::kNo;
    case qv::umcore::MODEL_COLOUR_UNLISTED:
      return filter == 1 ? FoundRow::kAsk : FoundRow::kHidden;
    default:
      return FoundRow::kAsk;
  }
}

int CompareRowTexts(std::u16string_view a, std::u16string_view b, bool descending) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  int result = 0;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n && result == 0; ++i) {
    const char16_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) result = x < y ? -1 : 1;
  }
  if (result == 0 && a.size() != b.size()) result = a.size() < b.size() ? -1 : 1;
  return descending ? -result : result;
}

bool ColumnSort::Click(int column) {
  if (column < 0 || column >= kColumns) return false;
  const bool flip = column == last && !descending[column];
  for (bool& d : descending) d = false;
  descending[column] = flip;
  last = column;
  return true;
}

}  // namespace searchpage
