// The page list of the page-insert feature: the text typed into "Insert before pages:", its
// check, and its stored form of up to ten page numbers in the main private section.
//
// Everything here is pure and reads only what it is given, so that the list the user types is
// checked the same way by the page, its tests and the fuzz target.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "main_private_data.h"

namespace publishing {

inline constexpr int kMaxInsertPages = 10;
// The longest text the edit box takes, and the longest item of it.
inline constexpr size_t kPageListChars = 255;
inline constexpr size_t kPageItemChars = 9;
// A stored page number has 9 bits.
inline constexpr int kLastInsertPage = 511;

// The results of the check; each but kPageListOk has its message.
enum PageListCode : int {
  kPageListOk = 0,
  kPageListSyntax = 1,       // an item begins with a minus sign, or holds three numbers
  kPageListTooMany = 2,      // more than ten items or pages
  kPageListOutOfRange = 3,   // a page outside 2-511, or an item of more than nine characters
  kPageListEmpty = 4,        // nothing listed
  kPageListCoverRange = 6,   // a page outside 3-511 while the front cover is printed on both faces
};

using InsertPages = std::array<int, kMaxInsertPages>;  // in the order entered, 0 = empty

// 0 for a page that may be listed; else kPageListOutOfRange, or kPageListCoverRange when the
// front cover takes the first two pages.
int CheckInsertPage(int page, bool frontCoverBothFaces);

// Reads `text` into `pages` (cleared first). `insertOn`: an empty text is kPageListEmpty at once.
int ParsePageList(std::string_view text, bool insertOn, bool frontCoverBothFaces, InsertPages& pages);

// True when the text holds only digits, '-' and ','.
bool IsPageRangeText(std::u16string_view text);

// The stored pages in order, zeros skipped, joined by ",".
std::u16string BuildPageListText(const InsertPages& pages);

// Page `i` (0-9) of the stored list, and its store; the other bits of each word stay.
int StoredInsertPage(const MAIN_PRIVATE_DATA& m, int i);
void StoreInsertPage(MAIN_PRIVATE_DATA& m, int i, int page);
InsertPages StoredInsertPages(const MAIN_PRIVATE_DATA& m);
void StoreInsertPages(MAIN_PRIVATE_DATA& m, const InsertPages& pages);

}  // namespace publishing
