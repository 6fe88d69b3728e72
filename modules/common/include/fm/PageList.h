// Page lists of the feature modules: texts of page numbers and ranges separated by commas
// ("1,3,5-12", at most 40 characters as typed), the checks the panels run on them, and the one
// walker that tests a page against a list, for the print test and the panels alike (poster
// tile ranges and prologue/epilogue page lists use it too).
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace qv::fm {

inline constexpr size_t PAGE_LIST_MAX_CHARS = 40;  // what the page-list boxes take
// The largest page number a list names; an element with a larger number lists nothing.
inline constexpr DWORD PAGE_LIST_MAX_PAGE = 65535;

// Page modes of the feature modules' sections.
inline constexpr DWORD PAGE_MODE_ALL = 0;
inline constexpr DWORD PAGE_MODE_FIRST = 1;
inline constexpr DWORD PAGE_MODE_NOT_FIRST = 2;
inline constexpr DWORD PAGE_MODE_LIST = 3;

// Whether the page is listed. Page 0 (a cover or an unnumbered sheet) never is; an empty (or
// null) text lists every page. Elements are separated by ",": n lists page n; n-m the pages n to
// m, written in either order; n- page n and every later page; -m pages 1 to m; a chain 1-3-5
// reads as 1-3 and 3-5. Characters other than digits, "," and "-" are skipped; an element with
// no number, or one with a number above PAGE_LIST_MAX_PAGE, lists nothing.
bool IsPageListed(int page, const char* text);
// The same test under the panels' name: the front-cover box tells what the print will do, so
// it reads a list as the print does (an empty list every page, a backward range as forwards).
inline bool IsPageInRangeText(int page, const char* text) { return IsPageListed(page, text); }
// Whether the page lies in start..end (either order); end 0 stands for an open end.
bool IsInListRange(DWORD page, DWORD end, DWORD start);
// The same range test under the panels' name and argument order (last 0: an open range).
inline bool IsInPageRange(DWORD page, DWORD first, DWORD last) { return IsInListRange(page, last, first); }

// The typing check, run on every change of a page-list box: only digits, "-" and ",", not
// starting with "0", no "0" right after a separator from the third character on. Separators
// in the wrong places pass; the leaving check refuses them.
bool IsValidPageRangeText(const char* text);
// The leaving check of a whole list: parts separated by single commas, none empty, each a page
// number or two joined by "-". A text without a comma is cut to its first word in place.
bool ValidatePageRangeText(char* text);
// One part between commas: digits, or digits "-" digits (leading blanks skipped, each side
// ends at its first blank); the part is changed in place.
bool IsValidPageRangePart(char* part);

// The check the poster and prologue/epilogue pages run before they keep a list: parts
// separated by single commas, each n, n- or n-m (blanks allowed around a part and its "-"),
// every number from 1 to PAGE_LIST_MAX_PAGE. Whatever it accepts, IsPageListed reads as
// written; it refuses the forms the walker would read otherwise ("-m", chains, blanks between
// digits, 0).
bool IsPrintablePageList(const char* text);

bool IsDigitsOnly(const char* text);  // true for the empty text
void TrimLeadingBlanks(char* text);
void CutAtSpace(char* text);
void FirstWord(char* text);  // TrimLeadingBlanks, then CutAtSpace

// Whether a page-mode choice puts the mark on the first page (the front cover's page).
bool ModeMarksFirstPage(DWORD pageMode, const char* pageList);

// The front-cover check box of a panel, from the main section's cover settings (dwCoverFlags
// bit 0 covers used, dwCoverPrintSides bit 2 the first page printed on the front cover).
struct COVER_CHECK {
  bool bDecided;  // false: covers are off and the caller has cleared and disabled the box
  bool bEnabled;
  bool bForced;   // the state follows the page choice: bChecked (and the section's cover field)
  bool bChecked;
};
COVER_CHECK DecideCoverCheck(DWORD coverFlags, DWORD coverPrintSides, DWORD pageMode, const char* pageList,
                             bool enable);

}  // namespace qv::fm
