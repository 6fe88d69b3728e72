/*
 * Parses page lists such as "1,3-5,8-" to decide whether a page is listed and whether typed text
 * is acceptable. IsPageListed reads leniently and evaluates each element as it ends, while the
 * validators apply differing rules for form and the printable check is the strictest about the
 * numbers. Several trimming and checking helpers edit their argument in place, so they need
 * writable text. The last functions use the page mode to decide the state of a cover check box.
 */
#include "fm/PageList.h"

#include <cstring>
#include <string>

namespace qv::fm {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One number of an element: its value (saturated above the largest page) and whether a digit
// was read at all.
struct Number {
  DWORD value = 0;
  bool present = false;

  void Add(char digit) {
    present = true;
    // Digits stop counting once the value passes the limit, so a long run of digits cannot wrap
    // round to a small page number.
    if (value <= PAGE_LIST_MAX_PAGE) value = value * 10 + static_cast<DWORD>(digit - '0');
  }
  bool TooLarge() const { return value > PAGE_LIST_MAX_PAGE; }
};

// Decides one finished element. Numbers above the limit make it list nothing, and so does a dash
// without any number.
bool ElementLists(DWORD page, const Number& start, const Number& end, bool range) {
  if (start.TooLarge() || end.TooLarge()) return false;
  if (!range) return start.present && page == start.value;
  if (!start.present && !end.present) return false;
  if (!end.present) return page >= start.value;           // "5-"
  if (!start.present) return page >= 1 && page <= end.value;  // "-5"
  return IsInListRange(page, end.value, start.value);
}

}  // namespace

bool IsInListRange(DWORD page, DWORD end, DWORD start) {
  // An end of 0 means open, so "5-0" lists the same pages as "5-". Otherwise the bounds may come
  // in either order: "9-4" covers 4 to 9.
  if (end == 0) return page >= start;
  const DWORD low = start < end ? start : end;
  const DWORD high = start < end ? end : start;
  return page >= low && page <= high;
}

bool IsPageListed(int page, const char* text) {
  if (page <= 0) return false;
  // No text means no restriction, so every positive page is listed.
  if (text == nullptr || *text == 0) return true;
  const DWORD p = static_cast<DWORD>(page);
  Number start, end;
  bool range = false;
  for (const char* c = text; *c != 0; ++c) {
    if (IsDigit(*c)) {
      (range ? end : start).Add(*c);
    } else if (*c == ',') {
      if (ElementLists(p, start, end, range)) return true;
      start = end = Number{};
      range = false;
    } else if (*c == '-') {
      // A second dash closes one range and opens the next from its end: "2-5-9" is tested as 2-5
      // and then as 5-9.
      if (range) {
        if (ElementLists(p, start, end, range)) return true;
        start = end;
        end = Number{};
      }
      range = true;
    }
  }
  // The last element has no comma after it, so it is tested here.
  return ElementLists(p, start, end, range);
}

bool IsValidPageRangeText(const char* text) {
  if (text == nullptr || *text == 0) return true;
  if (text[0] == '0') return false;
  for (size_t i = 0; text[i] != 0; ++i) {
    const char c = text[i];
    // A number after a separator may not begin with zero: "3,05" fails, while "10" passes because
    // its zero follows a digit.
    if (i >= 2 && c == '0' && (text[i - 1] == '-' || text[i - 1] == ',')) return false;
    if (!IsDigit(c) && c != '-' && c != ',') return false;
  }
  return true;
}

// Null and empty text count as digits only; callers that need a number must test for that
// themselves.
bool IsDigitsOnly(const char* text) {
  for (const char* c = text; c != nullptr && *c != 0; ++c) {
    if (!IsDigit(*c)) return false;
  }
  return true;
}

void TrimLeadingBlanks(char* text) {
  if (text == nullptr) return;
  size_t n = 0;
  while (text[n] == ' ') ++n;
  // The regions overlap, which memmove allows; the extra byte carries the terminator along.
  if (n > 0) std::memmove(text, text + n, std::strlen(text + n) + 1);
}

void CutAtSpace(char* text) {
  if (text == nullptr) return;
  if (char* blank = std::strchr(text, ' ')) *blank = 0;
}

void FirstWord(char* text) {
  TrimLeadingBlanks(text);
  CutAtSpace(text);
}

// Checks one number or range and changes the text while doing so: the dash becomes a terminator
// and both sides are trimmed. "3 - 7" is split into "3 " and " 7", which become "3" and "7".
bool IsValidPageRangePart(char* part) {
  if (part == nullptr) return false;
  const size_t n = std::strlen(part);
  if (n > 0 && (part[0] == '-' || part[n - 1] == '-')) return false;
  char* dash = std::strchr(part, '-');
  if (dash == nullptr) {
    FirstWord(part);
    return IsDigitsOnly(part);
  }
  if (std::strchr(dash + 1, '-') != nullptr) return false;
  *dash = 0;
  char* after = dash + 1;
  FirstWord(part);
  FirstWord(after);
  return IsDigitsOnly(part) && IsDigitsOnly(after);
}

bool ValidatePageRangeText(char* text) {
  if (text == nullptr || text[0] == ',') return false;
  if (std::strchr(text, ',') == nullptr) {
    FirstWord(text);
    if (*text == 0) return false;
    return IsValidPageRangePart(text);
  }
  // Every piece is checked on a copy; the text itself stays as typed.
  char buffer[256];
  const char* piece = text;
  for (;;) {
    const char* comma = std::strchr(piece, ',');
    const size_t length = comma != nullptr ? static_cast<size_t>(comma - piece) : std::strlen(piece);
    // An empty piece is refused, so "1,,2" and "1," both fail. A piece must also leave room for
    // its terminator, which allows 255 characters.
    if (length == 0 || length >= sizeof buffer) return false;
    std::memcpy(buffer, piece, length);
    buffer[length] = 0;
    if (!IsValidPageRangePart(buffer)) return false;
    if (comma == nullptr) return true;
    piece = comma + 1;
  }
}

namespace {

const char* SkipBlanks(const char* c) {
  while (*c == ' ') ++c;
  return c;
}

// A page number from 1 to PAGE_LIST_MAX_PAGE at c; the character after it, or null.
const char* ReadPageNumber(const char* c) {
  Number n;
  while (IsDigit(*c)) n.Add(*c++);
  return n.present && n.value >= 1 && !n.TooLarge() ? c : nullptr;
}

// One part between commas, [begin, end).
bool IsPrintablePart(const char* begin, const char* end) {
  // The copy ends where the part ends, so the readers below stop at its terminator instead of
  // running on past the comma.
  std::string part(begin, end);
  const char* c = SkipBlanks(part.c_str());
  c = ReadPageNumber(c);
  if (c == nullptr) return false;
  c = SkipBlanks(c);
  if (*c == '-') {
    c = SkipBlanks(c + 1);
    // The end may be left out, so "5-" passes; "-5" has already failed because a part must start
    // with a page number.
    if (IsDigit(*c)) {
      c = ReadPageNumber(c);
      if (c == nullptr) return false;
      c = SkipBlanks(c);
    }
  }
  return *c == 0;
}

}  // namespace

bool IsPrintablePageList(const char* text) {
  // Empty text fails here, whereas IsPageListed takes it to mean all pages.
  if (text == nullptr || *text == 0) return false;
  const char* begin = text;
  for (;;) {
    const char* comma = std::strchr(begin, ',');
    const char* end = comma != nullptr ? comma : begin + std::strlen(begin);
    if (!IsPrintablePart(begin, end)) return false;
    if (comma == nullptr) return true;
    begin = comma + 1;
  }
}

bool ModeMarksFirstPage(DWORD pageMode, const char* pageList) {
  switch (pageMode) {
    case PAGE_MODE_ALL:
    case PAGE_MODE_FIRST:
      return true;
    case PAGE_MODE_LIST:
      return IsPageInRangeText(1, pageList);
    default:
      return false;
  }
}

// Without bit 0x1 in coverFlags nothing is decided. Without bit 0x4 in coverPrintSides the box
// only follows the caller's enable value. With both, it is disabled and its mark is set by whether
// the page mode includes page 1.
COVER_CHECK DecideCoverCheck(DWORD coverFlags, DWORD coverPrintSides, DWORD pageMode, const char* pageList,
                             bool enable) {
  if ((coverFlags & 0x1) == 0) return {false, false, false, false};
  if ((coverPrintSides & 0x4) == 0) return {true, enable, false, false};
  return {true, false, true, ModeMarksFirstPage(pageMode, pageList)};
}

}  // namespace qv::fm
