/*
 * Keeps a printer's profiles as a singly linked list behind a head node and moves that list to and
 * from the registry. Init chooses the printer data object and the shared flag, Load builds the
 * nodes through Append, the other methods search or relink them, and Save writes them back in link
 * order. InPrinterData decides for both directions whether the values lie in the printer data or
 * with the user. Load has to run before Append, because it creates the head. The m_nodes vector
 * owns the nodes, while the pNext links alone give their order.
 */
#include "CProfilLinkFromToReg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace {

constexpr char kCount[] = "QvProfileCount";
constexpr char kData[] = "QvProfileData";
constexpr char kClient[] = "QvClientProfile";
constexpr char kDefaultName[] = "Factory Default";
constexpr char kDefaultDescription[] = "Resets the driver to default settings.";

// Clears the whole field first, so no rest of a longer old text remains behind the new one. The
// room must be at least 1, since room - 1 bytes are the most that is copied and the last stays
// zero.
void CopyText(char* dst, size_t room, const std::string& s) {
  std::memset(dst, 0, room);
  std::memcpy(dst, s.data(), std::min(s.size(), room - 1));
}

// Stops at the field's end when no terminator is found within it.
std::string FieldText(const char* field, size_t room) { return std::string(field, strnlen(field, room)); }

}  // namespace

CProfilLinkFromToReg::CProfilLinkFromToReg(MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode, CApiPrinterData* pPrinterData,
                                           CApiCtrlSetCollection* pCollection, UINT codePage) {
  Init(pMain, pDevMode, pPrinterData, pCollection, codePage);
}

CProfilLinkFromToReg::~CProfilLinkFromToReg() { FreeList(); }

void CProfilLinkFromToReg::FreeList() {
  // Frees the nodes, so pointers handed out by GetList, Append or the Find methods end here.
  // Without a head the list methods find nothing and Append refuses until Load makes a new one.
  m_nodes.clear();
  m_pHead = nullptr;
  m_pFirst = nullptr;
}

void CProfilLinkFromToReg::Init(MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode, CApiPrinterData* pPrinterData,
                                CApiCtrlSetCollection* pCollection, UINT codePage) {
  m_pMain = pMain;
  m_pDevMode = pDevMode;
  m_pPrinterData = pPrinterData;
  m_pCollection = pCollection;
  m_codePage = codePage;
  m_bShared = false;
  if (pCollection == nullptr) return;
  // The collection's printer data takes precedence over the one passed in.
  if (CApiPrinterData* pd = pCollection->GetPrinterData()) m_pPrinterData = pd;
  if (m_pPrinterData == nullptr) return;
  BYTE client = 0;
  DWORD cb = sizeof(client);
  // A stored 0 means shared. A user without the value is treated as shared too, and the 0 is
  // written so that the next Init reads the same answer.
  if (m_pPrinterData->GetUserReg(kClient, &client, &cb) && cb >= 1) {
    m_bShared = client == 0;
  } else {
    m_bShared = true;
    const BYTE zero = 0;
    m_pPrinterData->SetUserReg(kClient, &zero, REG_BINARY, 1);
  }
}

// The printer data is used in shared mode or whenever it can be written; the user's own values
// serve when neither holds. m_pPrinterData must be set, which the callers check beforehand.
bool CProfilLinkFromToReg::InPrinterData() { return m_bShared || !m_pPrinterData->IsPrinterDataReadOnly(); }

bool CProfilLinkFromToReg::ReadValue(const char* pszValue, void* pBuffer, DWORD* pcb) {
  if (InPrinterData()) return m_pPrinterData->GetPrinterRegData(pszValue, pBuffer, pcb);
  return m_pPrinterData->GetUserReg(pszValue, pBuffer, pcb);
}

DWORD CProfilLinkFromToReg::GetStoredCount() {
  if (m_pPrinterData == nullptr) return 0;
  DWORD count = 0;
  DWORD cb = sizeof(count);
  // A value of any other size than a DWORD counts as no profiles.
  m_dwCount = ReadValue(kCount, &count, &cb) && cb == sizeof(count) ? count : 0;
  return m_dwCount;
}

bool CProfilLinkFromToReg::Load() {
  try {
    FreeList();
    // The head comes before anything that can fail, so a printer with no stored list still ends up
    // with an empty list that Append can extend, although the result is false.
    m_nodes.push_back(std::make_unique<PROFILE_NODE>());
    m_pHead = m_nodes.back().get();
    // Append counts the nodes up again from here.
    m_dwCount = 0;
    if (m_pPrinterData == nullptr) return false;
    DWORD count = 0;
    DWORD cb = sizeof(count);
    if (!ReadValue(kCount, &count, &cb) || cb != sizeof(count) || count == 0) return false;
    DWORD size = 0;
    // Asks for the size alone; the result is judged by whether size is still 0.
    ReadValue(kData, nullptr, &size);
    if (size == 0) return false;
    // The count is bounded by what the stored list holds, and by the list's limit.
    count = std::min({count, DWORD(size / sizeof(PROFILE_ENTRY)), PROFILE_LIST_MAX});
    // Reached with 0 when the stored data is shorter than one entry. A count of 10 over data for 4
    // entries has become 4 here.
    if (count == 0) return false;
    std::vector<BYTE> data(size, 0);
    if (!ReadValue(kData, data.data(), &size)) return false;
    for (DWORD i = 0; i < count; ++i) {
      PROFILE_ENTRY e;
      std::memcpy(&e, data.data() + size_t(i) * sizeof(PROFILE_ENTRY), sizeof e);
      e.szName[sizeof e.szName - 1] = 0;
      e.szDescription[sizeof e.szDescription - 1] = 0;
      // Append adds at the tail, so the list takes the stored order. It may also change the name,
      // so a loaded profile can be called something else than its stored record.
      PROFILE_NODE* node = Append(&e, false);
      if (node == nullptr) return false;
      if (m_pFirst == nullptr) m_pFirst = node;
    }
    return true;
  } catch (...) {
    return false;
  }
}

std::string CProfilLinkFromToReg::DefaultText(WORD id) {
  const char* english = id == PROFILE_DEFAULT_TEXT ? kDefaultName : kDefaultDescription;
  if (m_pPrinterData == nullptr) return english;
  WCHAR wide[260] = {};
  // The English text also stands in when the string is empty or its conversion below fails.
  if (m_pPrinterData->GetString(id, wide, 260, nullptr, false, 0) <= 0 || wide[0] == 0) return english;
  char narrow[520] = {};
  // One byte is withheld from the conversion, so the zeroed buffer keeps a terminator.
  const int n = WideCharToMultiByte(m_codePage != 0 ? m_codePage : CP_ACP, 0, wide, -1, narrow, sizeof narrow - 1,
                                    nullptr, nullptr);
  return n > 0 ? std::string(narrow) : std::string(english);
}

PROFILE_NODE* CProfilLinkFromToReg::Append(const PROFILE_ENTRY* pEntry, bool /*bUnused*/) {
  try {
    if (pEntry == nullptr || m_pHead == nullptr) return nullptr;
    auto node = std::make_unique<PROFILE_NODE>();
    // The entry is copied, so the caller's record may go away afterwards.
    node->entry = *pEntry;
    node->pNext = nullptr;
    PROFILE_ENTRY& e = node->entry;
    e.szName[sizeof e.szName - 1] = 0;
    e.szDescription[sizeof e.szDescription - 1] = 0;
    const std::string localized = DefaultText(PROFILE_DEFAULT_TEXT);
    std::string name = FieldText(e.szName, sizeof e.szName);
    if (name == localized && e.dwProfileId != 0) {
      // No user profile may carry the factory profile's name.
      for (int n = 0;; ++n) {
        // Numbering starts at 0: with the English text, a profile number 7 named "Factory Default"
        // becomes "Factory Default (0)", or "Factory Default (1)" when that name is already in the
        // list.
        char candidate[64];
        std::snprintf(candidate, sizeof candidate, "%s (%d)", localized.c_str(), n);
        std::string c(candidate, std::min(strlen(candidate), sizeof e.szName - 1));
        if (FindByName(c.c_str()) == nullptr) {
          name = c;
          break;
        }
      }
      CopyText(e.szName, sizeof e.szName, name);
    } else if (name == localized || e.dwProfileId == 0 || name == kDefaultName) {
      // Profile number 0 takes the name and description in the current language, whatever language
      // it was stored in.
      CopyText(e.szName, sizeof e.szName, localized);
      CopyText(e.szDescription, sizeof e.szDescription, DefaultText(PROFILE_DEFAULT_DESCRIPTION));
    }
    PROFILE_NODE* last = m_pHead;
    while (last->pNext != nullptr) last = last->pNext;
    last->pNext = node.get();
    m_nodes.push_back(std::move(node));
    ++m_dwCount;
    m_bAddPending = true;
    // The local pointer is empty after the move, so the new node is reached through its link.
    return last->pNext;
  } catch (...) {
    return nullptr;
  }
}

// Returns the head, whose own entry is no profile: a walk starts at its pNext. Null until Load has
// run.
PROFILE_NODE* CProfilLinkFromToReg::GetList() { return m_pHead; }

PROFILE_ENTRY* CProfilLinkFromToReg::FindByName(const char* pszName) {
  if (pszName == nullptr || m_pHead == nullptr) return nullptr;
  // Starts behind the head, so its entry is never taken for a profile. Case counts, and of equal
  // names the first in list order is found.
  for (PROFILE_NODE* n = m_pHead->pNext; n != nullptr; n = n->pNext) {
    if (std::strncmp(n->entry.szName, pszName, sizeof n->entry.szName) == 0) return &n->entry;
  }
  return nullptr;
}

PROFILE_ENTRY* CProfilLinkFromToReg::FindByNumber(DWORD number) {
  if (m_pHead == nullptr) return nullptr;
  for (PROFILE_NODE* n = m_pHead->pNext; n != nullptr; n = n->pNext) {
    // The pointer leads into the node, so changes made through it are part of the next Save; it
    // ends when the node is removed or the list freed.
    if (n->entry.dwProfileId == number) return &n->entry;
  }
  return nullptr;
}

bool CProfilLinkFromToReg::Save() {
  try {
    if (m_pPrinterData == nullptr) return false;
    // The count written is the number of records the list holds: counting from the pending
    // flags could name more records than are written (readers would take zeros for
    // profiles) or fewer (a profile would drop out of the list).
    GetStoredCount();
    DWORD count = 0;
    for (PROFILE_NODE* n = m_pHead != nullptr ? m_pHead->pNext : nullptr; n != nullptr; n = n->pNext) ++count;
    // Profiles beyond the limit stay in memory but are not written.
    count = std::min(count, PROFILE_LIST_MAX);
    const bool shared = InPrinterData();
    auto write = [&](const char* name, DWORD type, const void* data, DWORD cb) {
      return shared ? m_pPrinterData->SetPrinterRegDataOnHandle(name, type, data, cb, m_pPrinterData->GetOwnHandle())
                    : m_pPrinterData->SetUserReg(name, data, type, cb);
    };
    // An empty list still stores its count of 0, which Load takes as no list. The record value is
    // then left alone and the result is false.
    bool ok = write(kCount, REG_DWORD, &count, sizeof count);
    if (count == 0) return false;
    std::vector<PROFILE_ENTRY> buffer(PROFILE_LIST_MAX);
    std::memset(buffer.data(), 0, buffer.size() * sizeof(PROFILE_ENTRY));
    DWORD i = 0;
    for (PROFILE_NODE* n = m_pHead->pNext; n != nullptr && i < count; n = n->pNext) buffer[i++] = n->entry;
    // The write stands before "&& ok" so that the records are written even when the count was
    // refused; the result still reports that failure.
    ok = write(kData, REG_BINARY, buffer.data(), count * DWORD(sizeof(PROFILE_ENTRY))) && ok;
    // Replaces the stored count that GetStoredCount put here at the start.
    m_dwCount = count;
    return ok;
  } catch (...) {
    return false;
  }
}

int CProfilLinkFromToReg::MoveAfter(const char* pszName, const char* pszAnchor) {
  if (pszName == nullptr || m_pHead == nullptr) return 0;
  // The search keeps the node before the match, since a singly linked node can be taken out only
  // through its predecessor.
  PROFILE_NODE* prev = m_pHead;
  while (prev->pNext != nullptr && std::strncmp(prev->pNext->entry.szName, pszName, 32) != 0) prev = prev->pNext;
  PROFILE_NODE* node = prev->pNext;
  if (node == nullptr) return 0;
  // A null or empty anchor name leaves the head as anchor, which moves the profile to the front.
  PROFILE_NODE* anchor = m_pHead;
  if (pszAnchor != nullptr && pszAnchor[0] != 0) {
    anchor = m_pHead->pNext;
    while (anchor != nullptr && std::strncmp(anchor->entry.szName, pszAnchor, 32) != 0) anchor = anchor->pNext;
    // Decided before any link changes, so a missing anchor or a move behind itself leaves the list
    // as it was.
    if (anchor == nullptr || anchor == node) return 0;
  }
  // The node is taken out before it is put in again. If the anchor is already its predecessor,
  // reading anchor->pNext first would make the node point to itself. In the list A, B, C, moving C
  // behind A gives A, C, B.
  prev->pNext = node->pNext;
  node->pNext = anchor->pNext;
  anchor->pNext = node;
  return 1;
}

int CProfilLinkFromToReg::RemoveByName(const char* pszName) {
  if (pszName == nullptr || m_pHead == nullptr) return 0;
  for (PROFILE_NODE* prev = m_pHead; prev->pNext != nullptr; prev = prev->pNext) {
    PROFILE_NODE* node = prev->pNext;
    if (std::strncmp(node->entry.szName, pszName, 32) != 0) continue;
    prev->pNext = node->pNext;
    // Must follow the unlinking, so that the head already leads to the successor.
    if (m_pFirst == node) m_pFirst = m_pHead->pNext;
    // Erasing the owner frees the node, so this comes after the last use of its links.
    m_nodes.erase(std::find_if(m_nodes.begin(), m_nodes.end(), [&](const auto& p) { return p.get() == node; }));
    if (m_dwCount > 0) --m_dwCount;
    m_bAddPending = false;
    return 1;
  }
  return 0;
}

// The position counts from 0 behind the head and follows the links, so MoveAfter changes it.
int CProfilLinkFromToReg::IndexOf(const char* pszName) {
  if (pszName == nullptr || m_pHead == nullptr) return -1;
  int i = 0;
  for (PROFILE_NODE* n = m_pHead->pNext; n != nullptr; n = n->pNext, ++i) {
    if (std::strncmp(n->entry.szName, pszName, 32) == 0) return i;
  }
  return -1;
}

// Gives the lowest number from 1 up that no loaded profile has: with 0, 1, 2 and 4 in use it is 3.
// Number 0 is left to the factory profile.
DWORD CProfilLinkFromToReg::NextFreeNumber() {
  for (DWORD candidate = 1;; ++candidate) {
    if (FindByNumber(candidate) == nullptr) return candidate;
  }
}
