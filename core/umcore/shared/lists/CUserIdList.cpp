#include "CUserIdList.h"

#include <algorithm>
#include <cstring>

#include "ListSecrets.h"
#include "ListText.h"
#include "platform/text.h"

namespace qv::lists {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr DWORD kPerValue = 50;
constexpr DWORD kPerLegacyValue = 100;
// Older names, read as fall-backs and removed by Save.
constexpr char kOldCountValue[] = "ManageUserIDListCount";
constexpr char kOldListValue[] = "ManageUserIDList";
// Passwords are kept sealed, not in the record's 65 bytes: the settings API's 128 fit.
constexpr size_t kMaxPassword = 128;

std::string Text(const char* text, size_t limit) {
  return text != nullptr ? CutNarrow(std::string_view(text, strnlen(text, limit + 1)), limit, CP_ACP) : std::string();
}

std::u16string Upper(const std::string& text) { return qv::ToUpper(qv::U16FromCodePage(CP_ACP, text)); }

std::string SecretKey(size_t index, const std::string& userId) { return std::to_string(index) + ":" + userId; }

constexpr ListSecretValues kSecretValues{kUserIdPasswordsValue, kUserIdSecretsValue};

}  // namespace

const CUserIdList::Entry* CUserIdList::Current() const {
  return current_ < entries_.size() ? &entries_[current_] : nullptr;
}

bool CUserIdList::Add(Entry entry) {
  entry.userId = CutNarrow(entry.userId, 64, CP_ACP);
  entry.password = CutNarrow(entry.password, kMaxPassword, CP_ACP);
  entry.userName = CutNarrow(entry.userName, 128, CP_ACP);
  entries_.push_back(std::move(entry));
  current_ = entries_.size() - 1;
  return true;
}

bool CUserIdList::Add(const BYTE* r) {
  if (r == nullptr) return false;
  return Add(Entry{FieldNarrow(r, 65, CP_ACP), FieldNarrow(r + 65, 65, CP_ACP), FieldNarrow(r + 130, 129, CP_ACP)});
}

bool CUserIdList::AddLegacy(const BYTE* r) {
  if (r == nullptr) return false;
  // A legacy name filling its field to the end is cut there, not read into what follows.
  std::string name(reinterpret_cast<const char*>(r + 34), strnlen(reinterpret_cast<const char*>(r + 34), 26));
  return Add(Entry{FieldNarrow(r, 17, CP_ACP), FieldNarrow(r + 17, 17, CP_ACP), CutNarrow(name, 26, CP_ACP)});
}

bool CUserIdList::SetCurrent(const char* userId, const char* password, const char* userName) {
  if (entries_.empty() || current_ >= entries_.size()) return false;
  Entry& e = entries_[current_];
  e.userId = Text(userId, 64);
  WipeText(e.password);
  e.password = Text(password, kMaxPassword);
  // An empty password given over one that could not be read (an editor shows it empty) is no
  // new password: the entry keeps the one it has.
  e.passwordUnknown = e.passwordUnknown && e.password.empty();
  e.userName = Text(userName, 128);
  return true;
}

bool CUserIdList::SetCurrentDetails(const char* password, const char* userName) {
  if (entries_.empty() || current_ >= entries_.size()) return false;
  Entry& e = entries_[current_];
  WipeText(e.password);
  e.password = Text(password, kMaxPassword);
  e.passwordUnknown = e.passwordUnknown && e.password.empty();
  e.userName = Text(userName, 128);
  return true;
}

bool CUserIdList::RemoveCurrent() {
  if (entries_.empty()) return false;
  const size_t at = current_ < entries_.size() ? current_ : entries_.size() - 1;
  WipeText(entries_[at].password);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  current_ = entries_.empty() ? kNone : 0;
  return true;
}

LONG CUserIdList::Find(const char* userId) {
  if (entries_.empty() || userId == nullptr) return -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].userId == userId) {
      current_ = i;
      return static_cast<LONG>(i);
    }
  }
  current_ = entries_.size() - 1;
  return -1;
}

LONG CUserIdList::IndexOfNode(size_t first, const char* userId) const {
  if (userId == nullptr) return -1;
  for (size_t i = first; i < entries_.size(); ++i) {
    if (entries_[i].userId == userId) return static_cast<LONG>(i - first);
  }
  return -1;
}

const CUserIdList::Entry* CUserIdList::FindWide(const WCHAR* userId, UINT codePage) {
  current_ = kNone;
  if (userId == nullptr) return nullptr;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (qv::U16FromCodePage(codePage, entries_[i].userId) == userId) {
      current_ = i;
      return &entries_[i];
    }
  }
  return nullptr;
}

bool CUserIdList::CheckPassword(const Entry* entry, const WCHAR* password, UINT codePage) {
  if (entry == nullptr || password == nullptr || entry->passwordUnknown) return false;
  std::u16string stored = qv::U16FromCodePage(codePage, entry->password);
  const bool same = stored == password;
  std::fill(stored.begin(), stored.end(), u'\0');
  return same;
}

bool CUserIdList::FindNoCase(const char* userName) const {
  if (userName == nullptr || *userName == 0) return false;
  const std::u16string wanted = Upper(userName);
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return Upper(e.userName) == wanted; });
}

bool CUserIdList::SameUserName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

const CUserIdList::Entry* CUserIdList::FindByDetail(const WCHAR* userName) {
  current_ = kNone;
  if (userName == nullptr) return nullptr;
  const std::u16string wanted = qv::ToUpper(userName);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (Upper(entries_[i].userName) == wanted) {
      current_ = i;
      return &entries_[i];
    }
  }
  return nullptr;
}

void CUserIdList::Clear() {
  for (Entry& e : entries_) WipeText(e.password);
  entries_.clear();
  current_ = kNone;
}

bool CUserIdList::Load(ListValueStore& store) {
  DWORD count = 0;
  if (!ReadCountValue(store, kUserIdCountValue, &count) && !ReadCountValue(store, kOldCountValue, &count)) {
    return false;
  }
  Clear();
  if (count == 0 || count > kMaxUserIds) return false;
  std::vector<BYTE> marker;
  const bool current = store.Get(kUserIdSupportValue, marker);
  const DWORD perValue = current ? kPerValue : kPerLegacyValue;
  const size_t recordSize = current ? sizeof(USER_ID_ENTRY) : sizeof(LEGACY_USER_ID_RECORD);
  const DWORD values = (count + perValue - 1) / perValue;
  bool complete = true;
  for (DWORD i = 0; complete && i < values; ++i) {
    const DWORD n = i + 1 < values ? perValue : count - (values - 1) * perValue;
    std::vector<BYTE> bytes;
    size_t first = 0;
    if (!store.Get(LetteredName(kUserIdListValue, i).c_str(), bytes)) {
      // An older single value holds the whole list: this value's entries start at its place.
      if (!store.Get(kUserIdListValue, bytes) && !store.Get(kOldListValue, bytes)) {
        complete = false;
        break;
      }
      first = i * perValue;
    }
    // Whole records only: a value shorter than its entries gives what it holds, then fails.
    const size_t whole = bytes.size() / recordSize;
    const size_t take = whole > first ? std::min<size_t>(n, whole - first) : 0;
    for (size_t k = 0; k < take; ++k) {
      const BYTE* r = bytes.data() + (first + k) * recordSize;
      current ? Add(r) : AddLegacy(r);
    }
    std::fill(bytes.begin(), bytes.end(), BYTE{0});
    complete = take == n;
  }
  // The entries read, a part of the list too, get their passwords: none is left looking as if
  // it had an empty one.
  const StoredSecrets stored = ReadListSecrets(store, kSecretValues);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].password.empty()) continue;
    if (const std::string* secret = stored.Find(SecretKey(i, entries_[i].userId))) {
      entries_[i].password = CutNarrow(*secret, kMaxPassword, CP_ACP);
    } else {
      entries_[i].passwordUnknown = stored.unknown;
    }
  }
  current_ = entries_.empty() ? kNone : entries_.size() - 1;
  return complete;
}

bool CUserIdList::Save(ListValueStore& store) {
  const DWORD count = static_cast<DWORD>(entries_.size());
  if (count > kMaxUserIds) return false;
  // Sealed first: a list whose passwords cannot be sealed is not written at all.
  std::vector<KeyedSecret> secrets;
  bool unknown = false;
  for (size_t i = 0; i < entries_.size(); ++i) {
    secrets.push_back({SecretKey(i, entries_[i].userId), entries_[i].password});
    unknown = unknown || entries_[i].passwordUnknown;
  }
  std::vector<BYTE> sealed;
  const bool sealedOk = SealListSecrets(secrets, kUserIdPasswordsValue, sealed);
  for (KeyedSecret& s : secrets) WipeText(s.secret);
  if (!sealedOk) return false;

  // New values first, stale ones after: a failed save never leaves the list without values.
  bool ok = WriteDwordValue(store, kUserIdCountValue, count) && WriteDwordValue(store, kUserIdSupportValue, 1);
  const DWORD values = count == 0 ? 1 : (count + kPerValue - 1) / kPerValue;
  for (DWORD j = 0; ok && j < values; ++j) {
    const DWORD n = count == 0 ? 0 : (j + 1 < values ? kPerValue : count - (values - 1) * kPerValue);
    std::vector<USER_ID_ENTRY> records(n);
    for (DWORD k = 0; k < n; ++k) {
      USER_ID_ENTRY& r = records[k];
      std::memset(&r, 0, sizeof r);
      const Entry& e = entries_[j * kPerValue + k];
      PutNarrow(r.szUserId, sizeof r.szUserId, e.userId, CP_ACP);
      PutNarrow(r.szUserName, sizeof r.szUserName, e.userName, CP_ACP);
    }
    ok = store.Set(LetteredName(kUserIdListValue, j).c_str(), REG_BINARY, records.data(),
                   static_cast<DWORD>(n * sizeof(USER_ID_ENTRY)));
  }
  if (ok) {
    ok = sealed.empty() ? store.Remove(kUserIdPasswordsValue)
                        : store.Set(kUserIdPasswordsValue, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size()));
  }
  if (!ok) return false;
  if (!unknown) store.Remove(kUserIdSecretsValue);
  for (DWORD j = values; j < kMaxUserIds / kPerValue; ++j) store.Remove(LetteredName(kUserIdListValue, j).c_str());
  store.Remove(kUserIdListValue);
  store.Remove(kOldListValue);
  store.Remove(kOldCountValue);
  current_ = kNone;
  return true;
}

bool CUserIdList::SaveSortInfo(ListValueStore& store, DWORD value) {
  return WriteDwordValue(store, kUserIdSortValue, value);
}

bool CUserIdList::LoadSortInfo(ListValueStore& store, DWORD* value) {
  return value != nullptr && ReadCountValue(store, kUserIdSortValue, value);
}

}  // namespace qv::lists
