/*
 * Finds, checks, builds and converts the watermark selection stored in a DEVMODE's private area,
 * and decides which pages it applies to. FindSelectionSection walks the chain of sections by their
 * sizes, and ConvertSelection depends on its bounds checks before copying. Headers and whole
 * sections are copied to local variables with memcpy, so those reads need no alignment. Names are
 * loaded through the shared text helpers, which cut them to the field.
 */
#include "SWSelection.h"

#include <cstring>

#include "fm/PageList.h"
#include "private_section.h"

namespace qv::swm {

namespace {

constexpr WORD kDefaultNameText = 8016;
constexpr WORD kJapanese = 0x11;

}  // namespace

PRIVATE_SECTION_HEADER* FindSelectionSection(DEVMODEW* pDevMode) {
  if (pDevMode == nullptr) return nullptr;
  const DWORD extra = pDevMode->dmDriverExtra;
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(pDevMode, offset)) {
    DWORD size;
    std::memcpy(&size, &h->dwSize, sizeof size);
    // A section shorter than its header or running past the area ends the chain.
    if (size < sizeof(PRIVATE_SECTION_HEADER) || size > extra - offset) return nullptr;
    if (h->wId == PRIVATE_DATA_ID_SECURITYWMARK && h->wSubId == 0) {
      return const_cast<PRIVATE_SECTION_HEADER*>(h);
    }
    offset += size;
  }
  return nullptr;
}

bool IsValidSelection(const PRIVATE_SECTION_HEADER* pSection) {
  if (pSection == nullptr) return false;
  PRIVATE_SECTION_HEADER h;
  std::memcpy(&h, pSection, sizeof h);
  return h.dwSignature == PRIVATE_SECTION_TAG && h.wId == PRIVATE_DATA_ID_SECURITYWMARK && h.wSubId == 0 &&
         h.wVersion == WMARK_SELECTION_VERSION && h.dwSize == sizeof(WMARK_SELECTION);
}

void BuildDefaultSelection(WMARK_SELECTION* pSelection, CSWTextSource* pTexts, WORD uiLanguage) {
  if (pSelection == nullptr) return;
  std::memset(pSelection, 0, sizeof *pSelection);
  pSelection->header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_SECURITYWMARK, 0, sizeof(WMARK_SELECTION),
                                                WMARK_SELECTION_VERSION);
  WCHAR name[40] = {};
  LoadText(pTexts, kDefaultNameText, name, 40);
  if (uiLanguage != kJapanese) {
    size_t n = 0;
    while (n < 39 && name[n] != 0) ++n;
    // The suffix is added one character at a time while n is below 39, which keeps the last place
    // for the terminator. A 3-character name ends with n = 5; a 38-character name gets only the
    // space. If no text could be loaded, the name is just " 1".
    for (const WCHAR c : {u' ', u'1'}) {
      if (n < 39) name[n++] = c;
    }
    name[n] = 0;
  }
  CopyField(pSelection->szName, 40, name);
}

bool ConvertSelection(DEVMODEW* pSource, DEVMODEW* pTarget, CSWTextSource* pTexts) {
  PRIVATE_SECTION_HEADER* src = FindSelectionSection(pSource);
  PRIVATE_SECTION_HEADER* dst = FindSelectionSection(pTarget);
  if (src == nullptr || dst == nullptr) return false;
  PRIVATE_SECTION_HEADER hs, hd;
  std::memcpy(&hs, src, sizeof hs);
  std::memcpy(&hd, dst, sizeof hd);
  // The target must have room for the whole source. The subtraction below cannot wrap, because
  // FindSelectionSection accepts no section smaller than its header. If the target is longer, its
  // remaining bytes keep their old values.
  if (hd.dwSize < hs.dwSize || hs.wVersion < WMARK_SELECTION_VERSION_CONVERT_MIN) return false;
  // memmove: a conversion of a DEVMODE into itself meets the same bytes.
  std::memmove(reinterpret_cast<BYTE*>(dst) + sizeof hd, reinterpret_cast<const BYTE*>(src) + sizeof hs,
               hs.dwSize - sizeof hs);
  // This runs after the copy, so only the name and index are replaced and the other carried-over
  // fields stay. A target too short for the full layout skips this step but still counts as
  // converted.
  if (hs.wVersion < WMARK_SELECTION_VERSION_KEEP_NAME && hd.dwSize >= sizeof(WMARK_SELECTION)) {
    WMARK_SELECTION s;
    std::memcpy(&s, dst, sizeof s);
    LoadText(pTexts, kDefaultNameText, s.szName, 40);
    s.dwSelectedIndex = 0;
    std::memcpy(dst, &s, sizeof s);
  }
  return true;
}

bool IsPageSelected(const WMARK_SELECTION& selection, DWORD page) {
  if (selection.dwEnabled == 0) return false;
  if (page == 0) return selection.dwPrintOnCover != 0;
  switch (selection.dwPageMode) {
    case WMARK_PAGES_FIRST:
      return page == 1;
    case WMARK_PAGES_ALL_BUT_FIRST:
      return page != 1;
    case WMARK_PAGES_LISTED: {
      // The extra zero byte terminates a list that fills its whole field. Page numbers that don't
      // fit an int are rejected before the cast, which could turn them negative.
      char list[sizeof selection.szPageList + 1] = {};
      std::memcpy(list, selection.szPageList, sizeof selection.szPageList);
      return page <= 0x7FFFFFFF && qv::fm::IsPageListed(static_cast<int>(page), list);
    }
    default:
      return true;
  }
}

}  // namespace qv::swm
