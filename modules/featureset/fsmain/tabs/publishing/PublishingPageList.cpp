/*
 * Turns typed page lists such as "5,8-10" into up to ten page numbers, and moves those numbers to
 * and from 9-bit fields in the main private section. Parsing stops at the first error and returns
 * its code, so the caller's array may then hold the pages read before it. Reading and writing
 * stored pages share one lookup of word and shift, which keeps both on the same bits. A zero
 * stands for an empty place throughout.
 */
#include "PublishingPageList.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace publishing {

namespace {

// The pieces of `text` between any of `separators`; empty pieces are skipped, as strtok does.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find_first_of(separators, at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > at) out.push_back(text.substr(at, stop - at));
    at = stop + 1;
  }
  return out;
}

// The number at the start of `piece`, as atoi reads it; the pieces hold at most nine characters.
int Number(std::string_view piece) {
  // The copy gives atoi its terminating null, and nine digits fit an int. Text without a leading
  // number reads as 0, which CheckInsertPage refuses.
  const std::string copy(piece.substr(0, kPageItemChars));
  return std::atoi(copy.c_str());
}

bool Listed(const InsertPages& pages, int count, int page) {
  return std::find(pages.begin(), pages.begin() + count, page) != pages.begin() + count;
}

// Where page i lives: the word and the bit of its lowest bit.
DWORD* Slot(MAIN_PRIVATE_DATA& m, int i, int* shift) {
  // Pages 0-2 sit at bits 3, 12 and 21 of the flags word, clear of its low three bits. Page 7 goes
  // to word 1, shift 9.
  if (i < 3) {
    *shift = 3 + 9 * i;
    return &m.pageInsertFlags;
  }
  *shift = 9 * ((i - 3) % 3);
  return &m.pageInsertPages[(i - 3) / 3];
}

}  // namespace

int CheckInsertPage(int page, bool frontCoverBothFaces) {
  const int first = frontCoverBothFaces ? 3 : 2;
  if (page >= first && page <= kLastInsertPage) return kPageListOk;
  return frontCoverBothFaces ? kPageListCoverRange : kPageListOutOfRange;
}

int ParsePageList(std::string_view text, bool insertOn, bool frontCoverBothFaces, InsertPages& pages) {
  pages.fill(0);
  if (text.size() > kPageListChars) text = text.substr(0, kPageListChars);
  if (insertOn && text.empty()) return kPageListEmpty;
  const std::vector<std::string_view> items = Split(text, ",\t\n");
  if (items.size() > size_t(kMaxInsertPages)) return kPageListTooMany;
  for (std::string_view item : items) {
    if (item.size() > kPageItemChars) return kPageListOutOfRange;
  }
  int count = 0;
  for (std::string_view item : items) {
    // Split would drop a leading minus and read "-5" as 5, so it is caught first. A trailing one
    // passes: "5-" is page 5.
    if (item.front() == '-') return kPageListSyntax;
    const std::vector<std::string_view> pieces = Split(item, "-\t\n");
    int numbers[2] = {0, 0};
    for (size_t k = 0; k < pieces.size(); ++k) {
      if (k == 2) return kPageListSyntax;
      numbers[k] = Number(pieces[k]);
      if (const int code = CheckInsertPage(numbers[k], frontCoverBothFaces); code != kPageListOk) return code;
    }
    if (pieces.size() == 1) {
      // Looking for a repeat before testing for room lets a full list accept a page it already
      // holds.
      if (Listed(pages, count, numbers[0])) continue;
      if (count == kMaxInsertPages) return kPageListTooMany;
      pages[size_t(count++)] = numbers[0];
      continue;
    }
    // A range may be typed backwards: "8-5" lists 5, 6, 7, 8.
    const int low = std::min(numbers[0], numbers[1]), high = std::max(numbers[0], numbers[1]);
    // The free places must hold the whole range, also pages of it that are listed already.
    if (kMaxInsertPages - count < high - low + 1) return kPageListTooMany;
    for (int p = low; p <= high; ++p) {
      if (!Listed(pages, count, p)) pages[size_t(count++)] = p;
    }
  }
  return count > 0 ? kPageListOk : kPageListEmpty;
}

bool IsPageRangeText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u','; });
}

std::u16string BuildPageListText(const InsertPages& pages) {
  std::u16string out;
  for (int page : pages) {
    if (page == 0) continue;
    if (!out.empty()) out += u',';
    for (char c : std::to_string(page)) out += static_cast<char16_t>(c);
  }
  return out;
}

int StoredInsertPage(const MAIN_PRIVATE_DATA& m, int i) {
  int shift = 0;
  const DWORD* word = Slot(const_cast<MAIN_PRIVATE_DATA&>(m), i, &shift);
  return static_cast<int>((*word >> shift) & 0x1FFu);
}

// The old nine bits are cleared before the new ones go in. Higher bits of `page` are cut off, so
// 512 would be stored as 0.
void StoreInsertPage(MAIN_PRIVATE_DATA& m, int i, int page) {
  int shift = 0;
  DWORD* word = Slot(m, i, &shift);
  *word = (*word & ~(0x1FFu << shift)) | ((static_cast<DWORD>(page) & 0x1FFu) << shift);
}

InsertPages StoredInsertPages(const MAIN_PRIVATE_DATA& m) {
  InsertPages pages{};
  for (int i = 0; i < kMaxInsertPages; ++i) pages[size_t(i)] = StoredInsertPage(m, i);
  return pages;
}

void StoreInsertPages(MAIN_PRIVATE_DATA& m, const InsertPages& pages) {
  for (int i = 0; i < kMaxInsertPages; ++i) StoreInsertPage(m, i, pages[size_t(i)]);
}

}  // namespace publishing
