/*
 * Walks the list text once from left to right, gathering two bounds for the current item, and
 * tests the tile when a comma, a further hyphen or the end of the text closes a stretch. The first
 * match ends the walk. A bound of 0 stands for one that was not given.
 */
#include "TileRange.h"

#include <cstring>

namespace qv::poster {

namespace {

// Numbers beyond any tile stay large instead of wrapping round to a small one.
constexpr unsigned kNumberCap = 1000000;

// With value at most 1000000 on entry, value * 10 + 9 is at most 10000009, which fits a 32-bit
// unsigned.
unsigned Append(unsigned value, char digit) {
  const unsigned next = value * 10 + static_cast<unsigned>(digit - '0');
  return next > kNumberCap ? kNumberCap : next;
}

bool InRange(unsigned n, unsigned first, unsigned second) {
  if (first == 0 && second == 0) return false;  // a lone "-" names nothing
  if (second == 0) return n >= first;  // "5-": from the bound on
  const unsigned low = first < second ? first : second;
  const unsigned high = first < second ? second : first;
  return n >= low && n <= high;
}

}  // namespace

bool IsTileListed(unsigned n, const char* text, std::size_t size) {
  if (n == 0 || text == nullptr) return false;
  const std::size_t length = strnlen(text, size);
  unsigned first = 0;
  unsigned second = 0;
  bool range = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (range) {
        second = Append(second, c);
      } else {
        first = Append(first, c);
      }
    } else if (c == ',') {
      if (range ? InRange(n, first, second) : (first != 0 && n == first)) return true;
      first = second = 0;
      range = false;
    } else if (c == '-') {
      if (range) {
        if (InRange(n, first, second)) return true;
        // The upper bound starts the next stretch: 1-3-5 is tested as 1 to 3, then as 3 to 5.
        first = second;
        second = 0;
      } else {
        range = true;
      }
    }
  }
  if (first == 0 && second == 0) return false;
  return range ? InRange(n, first, second) : n == first;
}

}  // namespace qv::poster
