// The Publishing page's media picks (cover, inserted sheets, backing sheets), its page list in
// the edit box, and the load and store of its working state.
#include <algorithm>
#include <string>

#include "CApiUIManager.h"
#include "CControlSetPublishing.h"
#include "TabSections.h"
#include "platform/controls.h"
#include "printer_setup.h"

using qv::tabs::Bit;
using namespace publishing_id;

namespace {

// Text id put in front of the media type names in the boxes.
constexpr WORD kAutoText = 2820;
// Tray ValueIDs with special treatment: 7 is neither listed nor used as a fallback, and 4 is left
// out for backing sheets.
constexpr WORD kAutoTray = 7, kManualTray = 4;
// Media type ValueIDs: 284 is skipped in the boxes, and 290 is listed only for the pdl codes
// accepted by UnspecifiedLanguage.
constexpr WORD kNeverOffered = 284, kUnspecifiedType = 290;

bool UnspecifiedLanguage(BYTE pdl) { return pdl <= 4 || pdl == 7 || pdl == 11; }

}  // namespace

// ---- lists ----

bool CControlSetPublishing::BuildTrayLists() {
  // Gives true only when both the tray list and the reassign list are there. A failed call leaves
  // its pointer null, and the tray count 0, so loops over the trays do nothing.
  if (m_pTable == nullptr) return false;
  if (!m_pTable->GetMediaSourceList(&m_pTrays, &m_nTrays)) {
    m_pTrays = nullptr;
    m_nTrays = 0;
  }
  if (!m_pTable->GetReassignList(&m_pReassign)) m_pReassign = nullptr;
  if (m_pTrays != nullptr && m_pSetupBlock != nullptr) {
    // The install flags are renewed from the set-up's option mask with each build, as the boxes
    // list trays by them.
    m_pTable->SetMediaSourceInstallFlag(m_pTrays, m_nTrays, m_pSetupBlock->installedOptionMask);
  }
  return m_pTrays != nullptr && m_pReassign != nullptr;
}

bool CControlSetPublishing::BuildMediaTypeList() {
  if (m_pTable == nullptr || !m_pTable->GetMediaTypeList(&m_pTypes, &m_nTypes)) {
    m_pTypes = nullptr;
    m_nTypes = 0;
    return false;
  }
  // Cleared before the scan, so a type found in an earlier list doesn't linger. DrawPictures draws
  // the interleave picture only when this is set.
  m_bTransparencyType = false;
  for (int j = 0; j < m_nTypes && m_pTypes != nullptr; ++j) {
    if (m_pTypes[j].ValueID == DMMEDIA_TRANSPARENCY) m_bTransparencyType = true;
  }
  return true;
}

WORD CControlSetPublishing::DefaultMediaType() const {
  // Without a set-up block the code is 0, which UnspecifiedLanguage accepts, so the feature alone
  // then decides between 290 and 1.
  const BYTE pdl = m_pSetupBlock != nullptr ? m_pSetupBlock->pdlCode : 0;
  return Has("UnspecifiedMTSupport") && UnspecifiedLanguage(pdl) ? kUnspecifiedType : WORD{1};
}

bool CControlSetPublishing::IsMediaTypeTwoSided(WORD value) const {
  for (int j = 0; j < m_nTypes && m_pTypes != nullptr; ++j) {
    if (m_pTypes[j].ValueID == value) return m_pTypes[j].Duplex != 0;
  }
  // A type not in the list counts as one-sided.
  return false;
}

// ---- picks ----

int CControlSetPublishing::ComboSlot(int comboId) const {
  // The slot indexes m_picks and the item counts. Any id other than the cover and insert boxes
  // falls to slot 2, the backing sheets.
  switch (comboId) {
    case kCoverMedia: return 0;
    case kInsertMedia: return 1;
    default: return 2;
  }
}

const CControlSetPublishing::MediaPick& CControlSetPublishing::Pick(int comboId) const {
  return m_picks[ComboSlot(comboId)];
}

// Decodes a stored pair of words into one pick. m_pMain must not be null; the three load methods
// test it before calling.
CControlSetPublishing::MediaPick CControlSetPublishing::ReadPick(int comboId) {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  WORD typeWord = 0, trayWord = 0;
  bool typeInUse = false;
  switch (comboId) {
    case kCoverMedia:
      typeWord = static_cast<WORD>(m->coverSourceA >> 1), trayWord = m->coverSourceB;
      typeInUse = Bit(m->coverSourceA, 0);
      break;
    case kInsertMedia:
      // The insert type sits two bits up, because bit 0 of this word holds the back-side flag from
      // StoreSettings and bit 1 marks the type as in use.
      typeWord = static_cast<WORD>(m->insertSourceA >> 2), trayWord = m->insertSourceB;
      typeInUse = Bit(m->insertSourceA, 1);
      break;
    default:
      typeWord = static_cast<WORD>(m->interleaveSourceA >> 1), trayWord = m->interleaveSourceB;
      typeInUse = Bit(m->interleaveSourceA, 0);
      break;
  }
  // The tray word is tested first, so a tray wins if both words are marked. For example 0x0203 has
  // bit 0 set and gives tray 0x0101, that is 257.
  if (Bit(trayWord, 0)) return {static_cast<WORD>(trayWord >> 1), kTrayPick};
  if (typeInUse) return {typeWord, kMediaTypePick};
  // Neither word is in use: the default media type serves if types are usable, otherwise the first
  // tray that has a record and isn't the automatic one.
  if (m_bMediaTypesUsable) return {DefaultMediaType(), kMediaTypePick};
  if (m_pTrays == nullptr) BuildTrayLists();
  for (int i = 0; i < m_nTrays && m_pTrays != nullptr; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pTrays[i].pRecord);
    if (r != nullptr && r->ValueID != kAutoTray) return {r->ValueID, kTrayPick};
  }
  return {0, kTrayPick};
}

// The inverse of ReadPick. The chosen word gets its value and in-use bit; the other loses just the
// in-use bit and keeps its old value. Tray 257 is stored as 257 x 2 + 1 = 515.
void CControlSetPublishing::WritePick(int comboId) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MediaPick& pick = Pick(comboId);
  const WORD tray = static_cast<WORD>((pick.value << 1) | 1u);
  WORD* typeWord = &m->interleaveSourceA;
  WORD* trayWord = &m->interleaveSourceB;
  if (comboId == kCoverMedia) typeWord = &m->coverSourceA, trayWord = &m->coverSourceB;
  if (comboId == kInsertMedia) {
    if (pick.kind == kTrayPick) {
      m->insertSourceB = tray;
      m->insertSourceA &= static_cast<WORD>(~2u);
    } else {
      // Type 257 becomes 257 x 4 + 2 = 1030, plus the back-side flag in bit 0, which must survive
      // the write.
      m->insertSourceA = static_cast<WORD>((pick.value << 2) | 2u | (m->insertSourceA & 1u));
      m->insertSourceB &= static_cast<WORD>(~1u);
    }
    return;
  }
  if (pick.kind == kTrayPick) {
    *trayWord = tray;
    *typeWord &= static_cast<WORD>(~1u);
  } else {
    *typeWord = tray;  // the same form: value x 2 + 1
    *trayWord &= static_cast<WORD>(~1u);
  }
}

// ---- the boxes ----

void CControlSetPublishing::FillMediaCombo(int comboId) {
  // Fills a box only while the page is being set up; once m_bInitialized is true the list stays as
  // it is. Types go in first and trays after them, an order that SelectMediaComboItem and
  // OnMediaPicked rely on to tell the two apart.
  if (m_bInitialized || m_hPage == nullptr) return;
  const int slot = ComboSlot(comboId);
  m_nTypeItems[slot] = m_nTrayItems[slot] = 0;
  HWND box = GetDlgItem(m_hPage, comboId);
  if (box == nullptr) return;
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  BuildTrayLists();
  BuildMediaTypeList();
  const bool backing = comboId == kBackingMedia;
  auto tray = [&](int i) -> const MD_MEDIA_SOURCE* {
    return reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pTrays[i].pRecord);
  };
  auto skipped = [&](const MD_MEDIA_SOURCE* r) {
    return r == nullptr || r->ValueID == kAutoTray || (backing && r->ValueID == kManualTray);
  };
  auto add = [&](const std::u16string& text, WORD value, int index) {
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) {
      // The high word holds the ValueID and the low word the index in the source list: value 257
      // at index 3 gives 0x01010003.
      SendMessageW(box, CB_SETITEMDATA, WPARAM(at), static_cast<LPARAM>((DWORD(value) << 16) | DWORD(index & 0xFFFF)));
    }
  };
  const BYTE pdl = m_pSetupBlock != nullptr ? m_pSetupBlock->pdlCode : 0;
  if (m_bMediaTypesUsable && m_nTypes > 0 && m_pTypes != nullptr) {
    const std::u16string autoText = Text(kAutoText);
    for (int j = 0; j < m_nTypes; ++j) {
      const MD_MEDIA_TYPE& type = m_pTypes[j];
      if (type.ValueID == kNeverOffered) continue;
      if (type.ValueID == kUnspecifiedType && !UnspecifiedLanguage(pdl)) continue;
      bool held = false;
      // A type is offered only if some installed, listed tray has bit j of its MediaType mask set.
      // The mask is tested for j below 32 only, so types further down the list are not offered.
      for (int i = 0; i < m_nTrays && m_pTrays != nullptr && j < 32 && !held; ++i) {
        const MD_MEDIA_SOURCE* r = tray(i);
        held = m_pTrays[i].bFlag != 0 && !skipped(r) && Bit(r->MediaType, j);
      }
      if (!held) continue;
      const std::u16string name = Text(type.StringID);
      // Low language byte 25 shows the bare name; the other languages show the kAutoText text with
      // the name in brackets.
      add(static_cast<BYTE>(m_wLanguage & 0xFF) == 25 ? name : autoText + u" (" + name + u")", type.ValueID, j);
      ++m_nTypeItems[slot];
    }
  }
  for (int i = 0; i < m_nTrays && m_pTrays != nullptr; ++i) {
    const MD_MEDIA_SOURCE* r = tray(i);
    if (m_pTrays[i].bFlag == 0 || skipped(r)) continue;
    add(Text(r->StringID), r->ValueID, i);
    ++m_nTrayItems[slot];
  }
}

void CControlSetPublishing::SelectMediaComboItem(int comboId) {
  if (m_hPage == nullptr) return;
  HWND box = GetDlgItem(m_hPage, comboId);
  if (box == nullptr) return;
  const int slot = ComboSlot(comboId);
  MediaPick& pick = m_picks[slot];
  const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
  // A media type is looked for among the media types and a tray among the trays: the numbers of
  // the two overlap (tray 257 and media type 257), and the box must show what is stored.
  const int first = pick.kind == kTrayPick ? m_nTypeItems[slot] : 0;
  // With 5 types and 3 trays, a type is sought in items 0 to 4 and a tray in items 5 to 7.
  const int last = pick.kind == kTrayPick ? count : std::min(count, m_nTypeItems[slot]);
  for (int i = first; i < last; ++i) {
    const auto data = static_cast<DWORD>(SendMessageW(box, CB_GETITEMDATA, WPARAM(i), 0));
    if (HIWORD(data) == pick.value) {
      SendMessageW(box, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
  }
  // The stored pick isn't in the box. The first item is shown and the pick is changed to match it,
  // so what is stored later agrees with what the user sees. An empty box leaves the pick alone.
  SendMessageW(box, CB_SETCURSEL, 0, 0);
  if (count <= 0) return;
  const auto data = static_cast<DWORD>(SendMessageW(box, CB_GETITEMDATA, 0, 0));
  pick.value = HIWORD(data);
  pick.kind = m_bMediaTypesUsable && m_nTypeItems[slot] > 0 ? kMediaTypePick : kTrayPick;
}

// Changes the working pick only; the stored words follow when StoreSettings calls WritePick.
void CControlSetPublishing::OnMediaPicked(int comboId) {
  HWND box = GetDlgItem(m_hPage, comboId);
  const int slot = ComboSlot(comboId);
  const auto at = static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
  if (at < 0) return;
  const auto data = static_cast<DWORD>(SendMessageW(box, CB_GETITEMDATA, WPARAM(at), 0));
  m_picks[slot].value = HIWORD(data);
  // The position tells the kind: items before the type count are media types, the rest are trays.
  m_picks[slot].kind = m_bMediaTypesUsable && at < m_nTypeItems[slot] ? kMediaTypePick : kTrayPick;
}

// Writes the default type to the stored words and then reloads the working state from them, so
// both sides agree before the box is set.
void CControlSetPublishing::ResetMedia(int comboId) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  const WORD value = DefaultMediaType();
  const int slot = ComboSlot(comboId);
  m_picks[slot] = {value, kMediaTypePick};
  switch (comboId) {
    case kCoverMedia:
      m->coverSourceA = static_cast<WORD>((value << 1) | 1u);
      m->coverSourceB &= static_cast<WORD>(~1u);
      // Sets the front bit and clears the on and both bits, so the cover goes off with the front
      // face chosen. The next line clears the four onto flags.
      m->coverFlags = (m->coverFlags | 2u) & ~5u;
      m->coverOptions &= ~0x3Cu;
      LoadCoverSettings();
      break;
    case kInsertMedia:
      m->insertSourceA = static_cast<WORD>((value << 2) | 2u | (m->insertSourceA & 3u));
      m->insertSourceB &= static_cast<WORD>(~1u);
      LoadInsertSettings();
      break;
    default:
      m->interleaveSourceA = static_cast<WORD>((value << 1) | 1u);
      m->interleaveSourceB &= static_cast<WORD>(~1u);
      LoadInterleaveSettings();
      // Must follow the load, which sets savedBacking from the stored flag.
      m_interleave.savedBacking = false;
      break;
  }
  SelectMediaComboItem(comboId);
}

// ---- the page list ----

bool CControlSetPublishing::FrontCoverBothFaces() const { return m_cover.on && m_cover.onto[0] && m_cover.onto[1]; }

void CControlSetPublishing::BuildPageListText() {
  // The same text becomes the last good one, so OnPageListChange has something valid to put back
  // at the first bad keystroke.
  m_pageText = publishing::BuildPageListText(m_pages);
  m_lastGoodText = m_pageText;
}

// Reads the box into m_pages and returns a kPageList code. Without a page window the text parsed
// is empty.
int CControlSetPublishing::ParsePageList() {
  WCHAR text[publishing::kPageListChars + 1] = {};
  if (m_hPage != nullptr) GetDlgItemTextW(m_hPage, kPages, text, static_cast<int>(std::size(text)));
  std::string narrow;
  // The box holds digits, '-' and ',' only; anything else reads as a character no page has.
  for (const WCHAR* p = text; *p != 0; ++p) narrow += *p < 0x80 ? static_cast<char>(*p) : '?';
  return publishing::ParsePageList(narrow, m_insert.on, FrontCoverBothFaces(), m_pages);
}

// With inserted sheets off the text isn't looked at. Otherwise m_pages is rebuilt from the box,
// and OnKillActive calls this before StoreSettings so that the new list is the one stored.
bool CControlSetPublishing::ValidatePageList() {
  if (!m_insert.on) return true;
  // A list the user cannot edit (the page is read-only or unavailable) keeps its stored pages:
  // refusing it would hold the user on a page where nothing can be mended.
  if (m_hPage != nullptr && !IsWindowEnabled(GetDlgItem(m_hPage, kPages))) return true;
  m_pages.fill(0);
  const int code = ParsePageList();
  if (code == publishing::kPageListOk) return true;
  // A refused list leaves no half-read pages behind.
  m_pages.fill(0);
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  // For sheet kind 3 the list is still refused, but no warning is posted.
  if (host == nullptr || host->GetSheetKind() != 3) PostWarning(code);
  return false;
}

void CControlSetPublishing::OnPageListChange() {
  HWND edit = GetDlgItem(m_hPage, kPages);
  if (edit == nullptr) return;
  WCHAR text[publishing::kPageListChars + 2] = {};
  GetWindowTextW(edit, text, static_cast<int>(std::size(text)));
  // Text that can be a page list is remembered; anything else is replaced by the last remembered
  // text.
  if (publishing::IsPageRangeText(text)) {
    m_lastGoodText = text;
    m_pageText = text;
    return;
  }
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // A copy, because SetWindowTextW makes the edit box report another change, and handling that may
  // assign m_lastGoodText while the text is in use.
  const std::u16string good = m_lastGoodText;
  SetWindowTextW(edit, good.c_str());
  // One step back undoes the typed character: an 'x' after "1,2" leaves the caret at 4, and it
  // returns to 3.
  const DWORD caret = start > 0 ? start - 1 : 0;
  SendMessageW(edit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

// ---- load and store ----

void CControlSetPublishing::LoadCoverSettings() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  CoverState& c = m_cover;
  c.on = Bit(m->coverFlags, 0);
  c.front = Bit(m->coverFlags, 1);
  c.both = Bit(m->coverFlags, 2);
  // Both bits set or both clear name no single choice, so booklet mode decides: both in a booklet,
  // front otherwise.
  if (c.front == c.both) {
    c.both = Booklet();
    c.front = !c.both;
  }
  c.savedFront = c.front;
  c.savedBoth = c.both;
  // onto[0] to onto[3] come from bits 2 to 5 of coverOptions.
  for (int i = 0; i < 4; ++i) c.onto[i] = c.savedOnto[i] = Bit(m->coverOptions, 2 + i);
  m_picks[0] = ReadPick(kCoverMedia);
}

void CControlSetPublishing::LoadInsertSettings() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  InsertState& s = m_insert;
  s.on = Bit(m->pageInsertFlags, 0);
  s.front = s.savedFront = Bit(m->pageInsertFlags, 1);
  s.back = s.savedBack = Bit(m->pageInsertFlags, 2);
  m_picks[1] = ReadPick(kInsertMedia);
  // The pages must be loaded first, since the text is built from m_pages.
  m_pages = publishing::StoredInsertPages(*m);
  BuildPageListText();
}

void CControlSetPublishing::LoadInterleaveSettings() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  m_interleave.on = Bit(m->transparencyFlags, 0);
  m_interleave.backing = m_interleave.savedBacking = Bit(m->transparencyFlags, 1);
  m_picks[2] = ReadPick(kBackingMedia);
}

// Writes the working state back into m_pMain, the inverse of the three load methods. Bits outside
// the masks belong to other settings and are kept.
void CControlSetPublishing::StoreSettings() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  const CoverState& c = m_cover;
  m->coverFlags = (m->coverFlags & ~7u) | (c.on ? 1u : 0u) | (c.front ? 2u : 0u) | (c.both ? 4u : 0u);
  DWORD onto = 0;
  for (int i = 0; i < 4; ++i) onto |= c.onto[i] ? (1u << (2 + i)) : 0u;
  // Tells whether the cover is printed on a second side; which flags mean that depends on booklet
  // mode.
  const bool secondSide = Booklet() ? (c.onto[1] || c.onto[3]) : (c.onto[1] || c.onto[2]);
  // Mask 0x7C covers the four onto flags and bit 6, which is derived afresh here. onto[0] and
  // onto[1] together give 4 + 8 + 0x40 = 0x4C.
  m->coverOptions = (m->coverOptions & ~0x7Cu) | onto | (secondSide ? 0x40u : 0u);
  WritePick(kCoverMedia);
  const InsertState& s = m_insert;
  m->pageInsertFlags = (m->pageInsertFlags & ~7u) | (s.on ? 1u : 0u) | (s.front ? 2u : 0u) | (s.back ? 4u : 0u);
  publishing::StoreInsertPages(*m, m_pages);
  WritePick(kInsertMedia);
  // The back-side flag is repeated in bit 0 of the media type word, the bit WritePick leaves
  // untouched.
  m->insertSourceA = static_cast<WORD>((m->insertSourceA & ~1u) | (s.back ? 1u : 0u));
  m->transparencyFlags =
      (m->transparencyFlags & ~3u) | (m_interleave.on ? 1u : 0u) | (m_interleave.backing ? 2u : 0u);
  WritePick(kBackingMedia);
}
