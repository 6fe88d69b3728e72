/*
 * Finds, checks, builds and converts the watermark section in the private area of a DEVMODE.
 * FindSection walks the chain and reports how many of the section's bytes really lie inside the
 * area; CheckSection and ConvertSection pass such a bound to ReadSection and WriteSection, edit a
 * local copy and write it back. CheckSection repairs a source and says whether it may be
 * converted, while ConvertSection makes its own size and version tests and does not rely on that
 * answer.
 */
#include "WMSelection.h"

#include <algorithm>
#include <cstring>

#include "constraint/UiLanguage.h"
#include "private_section.h"

namespace qv::wmk {

namespace {

constexpr WORD kJapanese = 0x11;
constexpr size_t kNameChars = 40;
constexpr size_t kPageListBytes = 80;

// The section's bytes that lie inside the area, read into a whole record (the rest zero).
WMARK_SELECTION ReadSection(const PRIVATE_SECTION_HEADER* h, DWORD available) {
  WMARK_SELECTION s{};
  // The bound works both ways: a section longer than the record is read only as far as the record
  // goes.
  std::memcpy(&s, h, std::min<size_t>(available, sizeof s));
  return s;
}

void WriteSection(PRIVATE_SECTION_HEADER* h, DWORD available, const WMARK_SELECTION& s) {
  // Given the same count as ReadSection, this puts back no more than was read, so bytes after the
  // section stay untouched.
  std::memcpy(h, &s, std::min<size_t>(available, sizeof s));
}

template <typename T>
bool Terminated(const T* text, size_t count) {
  return std::find(text, text + count, T{0}) != text + count;
}

// Copies the bits, so a flag stored as 0xFFFFFFFF is seen as -1.
LONG Signed(DWORD v) {
  LONG s;
  std::memcpy(&s, &v, sizeof s);
  return s;
}

}  // namespace

bool IsShortPrivatePart(const DEVMODEW* pDevMode) {
  // A DEVMODE with no private bytes at all does not count as short.
  return pDevMode != nullptr && pDevMode->dmDriverExtra >= 1 && pDevMode->dmDriverExtra < PRIVATE_DATA_SIZE;
}

PRIVATE_SECTION_HEADER* FindSection(DEVMODEW* pDevMode, bool anySubId, DWORD* pAvailable) {
  // Cleared first, so every return without a section leaves 0.
  if (pAvailable != nullptr) *pAvailable = 0;
  if (pDevMode == nullptr) return nullptr;
  const DWORD extra = pDevMode->dmDriverExtra;
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(pDevMode, offset)) {
    const DWORD room = extra - offset;
    if (h->wId == PRIVATE_DATA_ID_WATERMARK && (anySubId || h->wSubId == 0)) {
      if (pAvailable != nullptr) *pAvailable = std::min(DWORD{h->dwSize}, room);
      return const_cast<PRIVATE_SECTION_HEADER*>(h);
    }
    // A size shorter than a header or past the area ends the chain.
    if (h->dwSize < sizeof(PRIVATE_SECTION_HEADER) || h->dwSize > room) return nullptr;
    // The size is at least a header and at most the room left, so the walk always advances and
    // never passes the end of the area.
    offset += h->dwSize;
  }
  return nullptr;
}

bool IsCurrentSection(const PRIVATE_SECTION_HEADER* pSection) {
  if (pSection == nullptr) return false;
  PRIVATE_SECTION_HEADER h;
  // Copied out so that the section's address needs no particular alignment.
  std::memcpy(&h, pSection, sizeof h);
  return h.dwSignature == PRIVATE_SECTION_TAG && h.wVersion == WMARK_SELECTION_VERSION &&
         h.dwSize == sizeof(WMARK_SELECTION);
}

void DefaultName(CApiPrinterData* pPrinterData, WCHAR* pName40) {
  if (pName40 == nullptr) return;
  // Clears all 40 characters, so nothing old is left behind the terminator.
  std::fill(pName40, pName40 + kNameChars, WCHAR{0});
  WCHAR text[400] = {};
  if (pPrinterData != nullptr) pPrinterData->GetString(WMARK_TEXT_DEFAULT_NAME, text, 400, nullptr, false, 0);
  text[399] = 0;
  size_t n = 0;
  // Stops at 39 characters to leave room for the terminator.
  while (n < kNameChars - 1 && text[n] != 0) {
    pName40[n] = text[n];
    ++n;
  }
  // Without printer data the language is 0, so the name consists of the suffix alone.
  const WORD language = pPrinterData != nullptr ? qv::constraint::EffectiveUiLanguage(pPrinterData) : 0;
  if ((language & 0x3FF) != kJapanese) {
    for (const WCHAR c : {u' ', u'1'}) {
      if (n < kNameChars - 1) pName40[n++] = c;
    }
  }
  pName40[n] = 0;
}

void BuildDefaultSection(CApiPrinterData* pPrinterData, WMARK_SELECTION* pSection) {
  if (pSection == nullptr) return;
  std::memset(pSection, 0, sizeof *pSection);
  pSection->header =
      qv::privdata::MakeHeader(PRIVATE_DATA_ID_WATERMARK, 0, sizeof(WMARK_SELECTION), WMARK_SELECTION_VERSION);
  DefaultName(pPrinterData, pSection->szName);
}

SectionCheck CheckSection(CApiPrinterData* pPrinterData, DEVMODEW* pSource) {
  if (IsShortPrivatePart(pSource)) return SectionCheck::NotConvertible;
  DWORD available = 0;
  PRIVATE_SECTION_HEADER* h = FindSection(pSource, true, &available);
  if (h == nullptr) return SectionCheck::Valid;
  WMARK_SELECTION s = ReadSection(h, available);
  // Judged before the repairs, which run either way. The search accepted any sub-id, so a section
  // with a sub-id other than 0 is repaired but reported as Invalid.
  const bool valid = s.header.dwSignature == PRIVATE_SECTION_TAG &&
                     s.header.wVersion >= WMARK_SELECTION_VERSION_CONVERT_MIN &&
                     s.header.wVersion <= WMARK_SELECTION_VERSION && s.header.wSubId == 0 &&
                     s.header.dwSize == sizeof(WMARK_SELECTION);
  // Bytes past the area read as zeros, so a cut text counts as terminated.
  if (s.dwPageMode > WMARK_PAGES_LISTED) s.dwPageMode = WMARK_PAGES_ALL;
  if (Signed(s.dwEnabled) < 0) s.dwEnabled = 0;
  if (!Terminated(s.szName, kNameChars)) {
    DefaultName(pPrinterData, s.szName);
    // The index goes back to 0 together with the name, so the two do not describe different
    // entries.
    s.dwSelectedIndex = 0;
  }
  if (!Terminated(s.szPageList, kPageListBytes)) {
    std::memset(s.szPageList, 0, sizeof s.szPageList);
  }
  if (Signed(s.dwUseTempList) < 0) s.dwUseTempList = 0;
  if (Signed(s.dwPrintOnCover) < 0) s.dwPrintOnCover = 0;
  WriteSection(h, available, s);
  return valid ? SectionCheck::Valid : SectionCheck::Invalid;
}

bool ConvertSection(DEVMODEW* pSource, DEVMODEW* pTarget) {
  DWORD srcRoom = 0, dstRoom = 0;
  PRIVATE_SECTION_HEADER* src = FindSection(pSource, true, &srcRoom);
  PRIVATE_SECTION_HEADER* dst = FindSection(pTarget, true, &dstRoom);
  if (src == nullptr || dst == nullptr) return false;
  PRIVATE_SECTION_HEADER hs, hd;
  std::memcpy(&hs, src, sizeof hs);
  std::memcpy(&hd, dst, sizeof hd);
  // A section that claims more than its area holds is not copied from or into.
  if (hs.dwSize < sizeof hs || hs.dwSize > srcRoom || hd.dwSize > dstRoom) return false;
  // The source holds at least a header and the target is no smaller, so the copy below stays
  // inside the target.
  if (hd.dwSize < hs.dwSize || hs.wVersion < WMARK_SELECTION_VERSION_CONVERT_MIN) return false;
  // memmove: a DEVMODE converted into itself meets the same bytes.
  std::memmove(reinterpret_cast<BYTE*>(dst) + sizeof hd, reinterpret_cast<const BYTE*>(src) + sizeof hs,
               hs.dwSize - sizeof hs);
  WMARK_SELECTION t = ReadSection(dst, hd.dwSize);
  // The version comes from the header saved before the copy, because the target keeps its own.
  if (hs.wVersion <= WMARK_VERSION_LAST_UNCHOSEN) {
    if (t.dwEnabled == 0) t.szName[0] = 0;
    t.dwSelectedIndex = 0;
  }
  // Index 1 of version 300 becomes 2. Versions up to 293 pass through here as well, so their
  // index, just set to 0, ends as 3. Higher indices are not default entries and stay.
  if (hs.wVersion < WMARK_VERSION_FIRST_IN_ORDER && t.dwSelectedIndex < WMARK_DEFAULT_ENTRY_COUNT) {
    t.dwSelectedIndex = WMARK_DEFAULT_ENTRY_COUNT - 1 - t.dwSelectedIndex;
  }
  WriteSection(dst, hd.dwSize, t);
  return true;
}

}  // namespace qv::wmk
