// The rules of the Search Printer page's device list: which found devices are shown and how
// their colour is known, the order of a column sort, and which reported addresses may name a
// port. No window here.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace searchpage {

inline constexpr int kColumns = 3;
inline constexpr int kNoColumn = 10;

// What a found device's row gets in its colour column.
enum class FoundRow {
  kYes,     // listed as a colour model
  kNo,      // listed as a mono model: no request
  kAsk,     // ask the device's marker supplies
  kHidden,  // not listed, and only supported printers are searched
};
// colourKind: the model list's answer for the device description; filter: 0 only supported
// printers, 1 all printers.
FoundRow RowFor(DWORD colourKind, int filter);

// Column texts compared with ASCII letters folded to lower case, by UTF-16 code units;
// negative, 0 or positive, the other way round when descending.
int CompareRowTexts(std::u16string_view a, std::u16string_view b, bool descending);

// The sort state of the list's three columns: clicking the column sorted last flips its order,
// any other column sorts ascending.
struct ColumnSort {
  int last = kNoColumn;
  bool descending[kColumns] = {};
  // False for a column the list does not have.
  bool Click(int column);
};

}  // namespace searchpage
