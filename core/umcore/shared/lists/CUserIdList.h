// CUserIdList: the one store of a printer's user-ID list (login user ID, login password and
// the computer user name each entry belongs to), used by the print-time prompts, the
// document-start login and the administrator's editor. Texts are narrow, kept as the callers
// give them. Login passwords are kept sealed beside the list for every user of the printer
// (ListSecrets.h), never in the stored records.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ListValues.h"
#include "platform/types.h"

namespace qv::lists {

#pragma pack(push, 1)
struct USER_ID_ENTRY {
  CHAR szUserId[65];     // at most 64 bytes
  CHAR szPassword[65];   // blank in printer data (kept sealed, up to 128 bytes)
  CHAR szUserName[129];  // at most 128 bytes
  BYTE pad;
  DWORD pNext;           // zero in a stored record
};
struct LEGACY_USER_ID_RECORD {
  CHAR szUserId[17];
  CHAR szPassword[17];
  CHAR szUserName[26];
};
#pragma pack(pop)
static_assert(sizeof(USER_ID_ENTRY) == 264);
static_assert(offsetof(USER_ID_ENTRY, szPassword) == 65);
static_assert(offsetof(USER_ID_ENTRY, szUserName) == 130);
static_assert(offsetof(USER_ID_ENTRY, pNext) == 260);
static_assert(sizeof(LEGACY_USER_ID_RECORD) == 60);
static_assert(offsetof(LEGACY_USER_ID_RECORD, szPassword) == 17);
static_assert(offsetof(LEGACY_USER_ID_RECORD, szUserName) == 34);

// Letters A to T: 20 values of 50 entries.
inline constexpr DWORD kMaxUserIds = 1000;
inline constexpr char kUserIdCountValue[] = "JwManageUserIDListCount";
inline constexpr char kUserIdSupportValue[] = "JwManageUserIDSupport";
inline constexpr char kUserIdListValue[] = "JwManageUserIDList";
inline constexpr char kUserIdSortValue[] = "JwUserIDSortInfo";
// The login passwords sealed for every user, and the older value that kept them for the
// saving user alone (read, and moved into the first when it opens).
inline constexpr char kUserIdPasswordsValue[] = "JwManageUserIDPasswords";
inline constexpr char kUserIdSecretsValue[] = "JwManageUserIDSecrets";

class CUserIdList {
 public:
  struct Entry {
    std::string userId;
    std::string password;
    std::string userName;
    // The stored password could not be read back (sealed for another user, or damaged): the
    // entry has one, but no typed password matches it.
    bool passwordUnknown = false;
  };

  CUserIdList() = default;
  ~CUserIdList() { Clear(); }
  CUserIdList(const CUserIdList&) = delete;
  CUserIdList& operator=(const CUserIdList&) = delete;

  void Close() { Clear(); }
  bool IsEmpty() const { return entries_.empty(); }
  LONG Count() const { return static_cast<LONG>(entries_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The current entry; null when there is none.
  const Entry* Current() const;

  // Appends an entry from a 264-byte record (texts at 0, 65, 130) or a 60-byte legacy record
  // (0, 17, 34) and makes it current. Texts are cut within their fields.
  bool Add(const BYTE* record);
  bool AddLegacy(const BYTE* record);
  bool Add(Entry entry);
  // Overwrite the current entry's texts; an empty password over an unknown one keeps it unknown.
  bool SetCurrent(const char* userId, const char* password, const char* userName);
  bool SetCurrentDetails(const char* password, const char* userName);
  bool RemoveCurrent();
  // Position of the first entry with the user ID (byte for byte), made current; -1 when none
  // (the cursor then on the last entry).
  LONG Find(const char* userId);
  LONG IndexOfNode(size_t first, const char* userId) const;
  const Entry* FindWide(const WCHAR* userId, UINT codePage);
  // True when the typed password is the entry's (exactly, case counts); false for an entry whose
  // password is unknown.
  static bool CheckPassword(const Entry* entry, const WCHAR* password, UINT codePage);
  bool FindNoCase(const char* userName) const;
  // The rule that makes two user names one: equal after both are upper-cased letter by letter
  // (every letter of the ANSI code page, not only a to z).
  static bool SameUserName(const std::string& a, const std::string& b);
  const Entry* FindByDetail(const WCHAR* userName);
  void Clear();

  // False (list unchanged) when no count can be read; false with an empty list for count 0;
  // false when a value is missing or short (the whole entries read before it stay).
  bool Load(ListValueStore& store);
  // Writes count, marker and the values of 50 entries, then removes the values the list no
  // longer uses; false when a write failed. An entry whose password is unknown is written
  // without it (it stays where it was sealed before).
  bool Save(ListValueStore& store);
  static bool SaveSortInfo(ListValueStore& store, DWORD value);
  static bool LoadSortInfo(ListValueStore& store, DWORD* value);

 private:
  std::vector<Entry> entries_;
  // Index of the current entry; npos when none.
  size_t current_ = static_cast<size_t>(-1);
};

}  // namespace qv::lists
