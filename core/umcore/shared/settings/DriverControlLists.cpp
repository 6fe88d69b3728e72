// The job-accounting, user-ID and user-box lists (ids 3006-3008, 3115-3120): read whole through
// the lists' stores (the same readers and writers as the prompts and dialogs, every stored
// layout included), edited in memory in the settings API's entry layout and written back at
// once.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CDriverControl.h"
#include "SettingsBlock.h"
#include "lists/CUserIdList.h"
#include "lists/ListText.h"
#include "lists/ManageCodeList.h"
#include "lists/UserBoxList.h"

using namespace qv::settings;

enum class DriverControlListKind { kAccounting, kUsers, kBoxes };

struct DriverControlList {
  DriverControlListKind kind;
  const char* countValue;
  const char* dataValue;
  const char* secretsValue;  // the sealed passwords beside the list, or null
  const char* olderSecretsValue;  // where a list saved before kept them for its user alone
  size_t entrySize;
  size_t keyOffset;
  size_t keySize;
  DWORD unreadable;  // code for a missing or damaged list
  DWORD notFound;    // code for an entry that is not there
  bool checkDuplicates;
  // True when the entry's texts hold no control character (they go to the printer).
  bool (*plain)(const BYTE* entry);
};

namespace {

const char* At(const BYTE* entry, size_t offset) { return reinterpret_cast<const char*>(entry + offset); }

bool PlainAccount(const BYTE* e) {
  return PlainText(At(e, offsetof(JOB_ACCOUNT_ENTRY, szCode)), sizeof(JOB_ACCOUNT_ENTRY::szCode)) &&
         PlainText(At(e, offsetof(JOB_ACCOUNT_ENTRY, szName)), sizeof(JOB_ACCOUNT_ENTRY::szName));
}
bool PlainUser(const BYTE* e) {
  return PlainText(At(e, offsetof(USER_ID_ENTRY, szUserId)), sizeof(USER_ID_ENTRY::szUserId)) &&
         PlainText(At(e, offsetof(USER_ID_ENTRY, szUserName)), sizeof(USER_ID_ENTRY::szUserName)) &&
         PlainText(At(e, offsetof(USER_ID_ENTRY, szPassword)), sizeof(USER_ID_ENTRY::szPassword));
}
bool PlainBox(const BYTE* e) {
  return PlainWideField(e + offsetof(USER_BOX_ENTRY, szBoxName), 65) &&
         PlainWideField(e + offsetof(USER_BOX_ENTRY, szOwner), 129) &&
         PlainText(At(e, offsetof(USER_BOX_ENTRY, szBoxNumber)), sizeof(USER_BOX_ENTRY::szBoxNumber)) &&
         PlainText(At(e, offsetof(USER_BOX_ENTRY, szPassword)), sizeof(USER_BOX_ENTRY::szPassword));
}

const DriverControlList kAccounting{DriverControlListKind::kAccounting, "JwManageListCount", "JwManageList2A", nullptr, nullptr, sizeof(JOB_ACCOUNT_ENTRY), 0, 9,
                                    JWPD_ERROR_ACCOUNT_LIST_UNREADABLE, JWPD_ERROR_ACCOUNT_NOT_FOUND, true, PlainAccount};
const DriverControlList kUsers{DriverControlListKind::kUsers, "JwManageUserIDListCount", "JwManageUserIDListA", qv::lists::kUserIdPasswordsValue, qv::lists::kUserIdSecretsValue, sizeof(USER_ID_ENTRY), 0, 65,
                               JWPD_ERROR_USER_LIST_UNREADABLE, JWPD_ERROR_USER_NOT_FOUND, true, PlainUser};
const DriverControlList kBoxes{DriverControlListKind::kBoxes, "JwUBOXCount", "JwUBOXData", qv::lists::kUserBoxPasswordsValue, qv::lists::kUserBoxSecretsValue, sizeof(USER_BOX_ENTRY), offsetof(USER_BOX_ENTRY, szBoxNumber),
                               5, JWPD_ERROR_BOX_LIST_UNREADABLE, JWPD_ERROR_BOX_NOT_FOUND, false, PlainBox};

// Lists longer than this are refused as bad input rather than read from the caller's block.
constexpr DWORD kMaxEntries = 10000;

// A list as stored: `present` false when the count value is missing.
struct StoredList {
  bool present = false;
  bool readable = true;
  DWORD count = 0;
  std::vector<BYTE> entries;
};

}  // namespace

namespace {

using qv::lists::CUserIdList;

// The settings API's user entry holds the user name at 65 and the password at 130; the stored
// record the other way round (its password kept sealed beside it).
std::vector<BYTE> UserEntries(const CUserIdList& users) {
  std::vector<BYTE> out(users.Entries().size() * sizeof(USER_ID_ENTRY), 0);
  for (size_t i = 0; i < users.Entries().size(); ++i) {
    auto* e = reinterpret_cast<USER_ID_ENTRY*>(out.data() + i * sizeof(USER_ID_ENTRY));
    const CUserIdList::Entry& u = users.Entries()[i];
    qv::lists::PutNarrow(e->szUserId, sizeof e->szUserId, u.userId, CP_ACP);
    qv::lists::PutNarrow(e->szUserName, sizeof e->szUserName, u.userName, CP_ACP);
    qv::lists::PutNarrow(e->szPassword, sizeof e->szPassword, u.password, CP_ACP);
  }
  return out;
}

StoredList ReadList(CDriverControl& dc, const DriverControlList& l) {
  StoredList out;
  qv::lists::SpoolerListValues store(dc.Printer());
  if (!qv::lists::ReadCountValue(store, l.countValue, &out.count)) return out;
  out.present = true;
  if (out.count == 0) return out;
  switch (l.kind) {
    case DriverControlListKind::kAccounting: {
      qv::lists::ManageCodeList codes;
      out.readable = qv::lists::LoadManageCodeList(store, qv::lists::ManageCodeFamily::kNew, codes);
      out.entries.assign(codes.size() * sizeof(JOB_ACCOUNT_ENTRY), 0);
      for (size_t i = 0; i < codes.size(); ++i) {
        auto* e = reinterpret_cast<JOB_ACCOUNT_ENTRY*>(out.entries.data() + i * sizeof(JOB_ACCOUNT_ENTRY));
        qv::lists::PutNarrow(e->szCode, sizeof e->szCode, codes[i].code, CP_ACP);
        qv::lists::PutNarrow(e->szName, sizeof e->szName, codes[i].description, CP_ACP);
      }
      break;
    }
    // A password this user cannot read back makes the list unreadable here: handed out (and
    // written back) blank it would become an empty password that anyone logs in with.
    case DriverControlListKind::kUsers: {
      CUserIdList users;
      out.readable = users.Load(store) &&
                     std::none_of(users.Entries().begin(), users.Entries().end(),
                                  [](const CUserIdList::Entry& e) { return e.passwordUnknown; });
      out.entries = UserEntries(users);
      break;
    }
    case DriverControlListKind::kBoxes: {
      std::vector<qv::lists::USER_BOX_RECORD> records;
      out.readable = qv::lists::ReadUserBoxRecords(store, records) == qv::lists::StoredListState::kLoaded &&
                     std::none_of(records.begin(), records.end(),
                                  [](const qv::lists::USER_BOX_RECORD& r) { return r.bPasswordUnknown != 0; });
      out.entries.assign(reinterpret_cast<const BYTE*>(records.data()),
                         reinterpret_cast<const BYTE*>(records.data() + records.size()));
      break;
    }
  }
  if (!out.readable || out.entries.size() != out.count * l.entrySize) {
    out.readable = false;
    out.entries.clear();
  }
  return out;
}

const BYTE* Key(const DriverControlList& l, const BYTE* entry) { return entry + l.keyOffset; }

bool KeyEmpty(const DriverControlList& l, const BYTE* entry) { return Key(l, entry)[0] == 0; }

// Index of the entry with the block entry's key, or of the block's index when its key is empty;
// -1 when there is none.
LONG FindEntry(const DriverControlList& l, const StoredList& list, const BYTE* itemBlock) {
  const BYTE* wanted = itemBlock + 4;
  if (!KeyEmpty(l, wanted)) {
    for (DWORD i = 0; i < list.count; ++i) {
      if (std::memcmp(Key(l, list.entries.data() + i * l.entrySize), Key(l, wanted), l.keySize) == 0) {
        return static_cast<LONG>(i);
      }
    }
    return -1;
  }
  const LONG index = I32(itemBlock, 0);
  return index >= 0 && static_cast<DWORD>(index) < list.count ? index : -1;
}

}  // namespace

namespace qv::settings {

// Writes the count and the entries through the list's store; the list operations report a
// failed write as failure.
BOOL WriteList(CDriverControl& dc, const DriverControlList& l, DWORD count, const std::vector<BYTE>& entries) {
  qv::lists::SpoolerListValues store(dc.Printer());
  bool ok = false;
  switch (l.kind) {
    case DriverControlListKind::kAccounting: {
      qv::lists::ManageCodeList codes;
      for (DWORD i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const JOB_ACCOUNT_ENTRY*>(entries.data() + i * sizeof(JOB_ACCOUNT_ENTRY));
        codes.push_back({qv::lists::FieldNarrow(e->szCode, sizeof e->szCode, CP_ACP),
                         qv::lists::FieldNarrow(e->szName, sizeof e->szName, CP_ACP)});
      }
      ok = qv::lists::SaveManageCodeList(store, qv::lists::ManageCodeFamily::kNew, codes);
      break;
    }
    case DriverControlListKind::kUsers: {
      CUserIdList users;
      for (DWORD i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const USER_ID_ENTRY*>(entries.data() + i * sizeof(USER_ID_ENTRY));
        users.Add(CUserIdList::Entry{qv::lists::FieldNarrow(e->szUserId, sizeof e->szUserId, CP_ACP),
                                     qv::lists::FieldNarrow(e->szPassword, sizeof e->szPassword, CP_ACP),
                                     qv::lists::FieldNarrow(e->szUserName, sizeof e->szUserName, CP_ACP)});
      }
      ok = users.Save(store);
      break;
    }
    case DriverControlListKind::kBoxes: {
      std::vector<qv::lists::USER_BOX_RECORD> records(count);
      if (count > 0) std::memcpy(records.data(), entries.data(), count * sizeof(qv::lists::USER_BOX_RECORD));
      ok = qv::lists::WriteUserBoxRecords(store, records, false);
      break;
    }
  }
  if (!ok) dc.SetLastError("WriteList", JWPD_ERROR_WRITE_PRINTER_DATA);
  return ok ? TRUE : FALSE;
}

}  // namespace qv::settings

#define QV_LIST_SETTER_RULES(name, b)                                     \
  QV_SETTINGS_NEED(m_printer, name);                                     \
  QV_SETTINGS_NEED_BLOCK(b, name);                                       \
  if (IsAdminSettingsLocked()) return Fail(name, JWPD_ERROR_ADMIN_LOCKED)

namespace {

// The shared rules of the three list setters, reading the caller's whole list first.
bool ListPlain(const DriverControlList& l, const BYTE* entries, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    if (!l.plain(entries + i * l.entrySize)) return false;
  }
  return true;
}

bool ListDuplicates(const DriverControlList& l, const BYTE* entries, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    for (DWORD j = 0; j < i; ++j) {
      if (std::memcmp(entries + i * l.entrySize + l.keyOffset, entries + j * l.entrySize + l.keyOffset, l.keySize) == 0) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// ---- whole lists

#define QV_SET_LIST(op, list)                                                                         \
  BOOL CDriverControl::op(const BYTE* b) {                                                            \
    QV_LIST_SETTER_RULES(#op, b);                                                                     \
    const DWORD count = U32(b, 0);                                                                    \
    if (count == 0) {                                                                                 \
      RemoveRegData(m_printer, list.countValue);                                                      \
      RemoveRegData(m_printer, list.dataValue);                                                       \
      if (list.secretsValue != nullptr) RemoveRegData(m_printer, list.secretsValue);                  \
      if (list.olderSecretsValue != nullptr) RemoveRegData(m_printer, list.olderSecretsValue);        \
      return TRUE;                                                                                    \
    }                                                                                                 \
    if (count > kMaxEntries) return Fail(#op, JWPD_ERROR_INVALID_ARGUMENT);                           \
    if (list.checkDuplicates && ListDuplicates(list, b + 4, count)) return Fail(#op, JWPD_ERROR_DUPLICATE_ENTRY); \
    if (!ListPlain(list, b + 4, count)) return Fail(#op, JWPD_ERROR_OUT_OF_RANGE);                    \
    std::vector<BYTE> entries(b + 4, b + 4 + count * list.entrySize);                                 \
    return WriteList(*this, list, count, entries);                                                    \
  }

QV_SET_LIST(SetJobAccountingList, kAccounting)
QV_SET_LIST(SetUserLoginList, kUsers)
QV_SET_LIST(SetCustomBoxList, kBoxes)
#undef QV_SET_LIST

BOOL CDriverControl::GetJobAccountingList(BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "GetJobAccountingList");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobAccountingList");
  const StoredList list = ReadList(*this, kAccounting);
  if (!list.present) {
    SetLastError("GetJobAccountingList", kAccounting.unreadable);
    Put32(b, 0, 0);
    return TRUE;
  }
  const DWORD capacity = U32(b, 0);
  Put32(b, 0, list.count);
  if (capacity < list.count) return Fail("GetJobAccountingList", JWPD_ERROR_INVALID_ARGUMENT);
  if (!list.readable) return Fail("GetJobAccountingList", kAccounting.unreadable);
  if (!list.entries.empty()) std::memcpy(b + 4, list.entries.data(), list.entries.size());
  return TRUE;
}

BOOL CDriverControl::GetUserLoginList(BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "GetUserLoginList");
  QV_SETTINGS_NEED_BLOCK(b, "GetUserLoginList");
  const StoredList list = ReadList(*this, kUsers);
  if (!list.present) return FALSE;
  const DWORD capacity = U32(b, 0);
  Put32(b, 0, list.count);
  if (capacity < list.count || list.count == 0) return TRUE;
  if (!list.readable) return Fail("GetUserLoginList", kUsers.unreadable);
  if (!list.entries.empty()) std::memcpy(b + 4, list.entries.data(), list.entries.size());
  return TRUE;
}

BOOL CDriverControl::GetCustomBoxList(BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "GetCustomBoxList");
  QV_SETTINGS_NEED_BLOCK(b, "GetCustomBoxList");
  const StoredList list = ReadList(*this, kBoxes);
  if (!list.present) {
    SetLastError("GetCustomBoxList", kBoxes.unreadable);
    Put32(b, 0, 0);
    return TRUE;
  }
  const DWORD capacity = U32(b, 0);
  Put32(b, 0, list.count);
  if (capacity < list.count) return Fail("GetCustomBoxList", JWPD_ERROR_INVALID_ARGUMENT);
  if (!list.readable) return Fail("GetCustomBoxList", kBoxes.unreadable);
  if (!list.entries.empty()) std::memcpy(b + 4, list.entries.data(), list.entries.size());
  return TRUE;
}

// ---- single entries

namespace {

// Adds the block's entry, or updates the entry with its key through `update`.
template <typename Update>
BOOL AddEntry(CDriverControl& dc, const DriverControlList& l, const BYTE* b, Update update, const char* name,
              BOOL (*fail)(CDriverControl&, const char*, DWORD)) {
  StoredList list = ReadList(dc, l);
  const BYTE* entry = b + 4;
  if (!list.readable) return fail(dc, name, l.unreadable);
  if (!list.present || list.count == 0) {
    return WriteList(dc, l, 1, std::vector<BYTE>(entry, entry + l.entrySize));
  }
  for (DWORD i = 0; i < list.count; ++i) {
    BYTE* e = list.entries.data() + i * l.entrySize;
    if (std::memcmp(e + l.keyOffset, entry + l.keyOffset, l.keySize) == 0) {
      update(e, entry);
      return WriteList(dc, l, list.count, list.entries);
    }
  }
  if (list.count >= kMaxEntries) return fail(dc, name, JWPD_ERROR_INVALID_ARGUMENT);
  const LONG index = I32(b, 0);
  const size_t at = index > 0 && static_cast<DWORD>(index) < list.count ? static_cast<size_t>(index) : list.count;
  list.entries.insert(list.entries.begin() + static_cast<std::ptrdiff_t>(at * l.entrySize), entry, entry + l.entrySize);
  return WriteList(dc, l, list.count + 1, list.entries);
}

BOOL GetEntry(CDriverControl& dc, const DriverControlList& l, BYTE* b, const char* name,
              BOOL (*fail)(CDriverControl&, const char*, DWORD)) {
  const StoredList list = ReadList(dc, l);
  if (!list.present || list.count == 0 || !list.readable) {
    fail(dc, name, l.unreadable);
    return TRUE;
  }
  const LONG i = FindEntry(l, list, b);
  if (i < 0) return fail(dc, name, l.notFound);
  std::memcpy(b + 4, list.entries.data() + static_cast<size_t>(i) * l.entrySize, l.entrySize);
  return TRUE;
}

BOOL DeleteEntry(CDriverControl& dc, const DriverControlList& l, const BYTE* b, const char* name,
                 BOOL (*fail)(CDriverControl&, const char*, DWORD)) {
  StoredList list = ReadList(dc, l);
  if (!list.present || list.count == 0 || !list.readable) return fail(dc, name, l.unreadable);
  const LONG i = FindEntry(l, list, b);
  if (i < 0) return fail(dc, name, l.notFound);
  const auto first = list.entries.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(i) * l.entrySize);
  list.entries.erase(first, first + static_cast<std::ptrdiff_t>(l.entrySize));
  return WriteList(dc, l, list.count - 1, list.entries);
}

BOOL Record(CDriverControl& dc, const char* name, DWORD code) {
  dc.SetLastError(name, code);
  return FALSE;
}

}  // namespace

BOOL CDriverControl::SetJobAccountingItemAdd(const BYTE* b) {
  QV_LIST_SETTER_RULES("SetJobAccountingItemAdd", b);
  JOB_ACCOUNT_ENTRY e;
  std::memcpy(&e, b + 4, sizeof e);
  const size_t codeLen = strnlen(e.szCode, sizeof e.szCode);
  bool valid = codeLen >= 1 && codeLen <= 8 && strnlen(e.szName, sizeof e.szName) < sizeof e.szName;
  for (size_t i = 0; valid && i < codeLen; ++i) valid = e.szCode[i] >= '0' && e.szCode[i] <= '9';
  if (!valid) return Fail("SetJobAccountingItemAdd", JWPD_ERROR_ACCOUNT_CODE_INVALID);
  if (!PlainAccount(b + 4)) return Fail("SetJobAccountingItemAdd", JWPD_ERROR_OUT_OF_RANGE);
  return AddEntry(
      *this, kAccounting, b,
      [](BYTE* stored, const BYTE* given) {
        std::memcpy(stored + offsetof(JOB_ACCOUNT_ENTRY, szName), given + offsetof(JOB_ACCOUNT_ENTRY, szName), 33);
      },
      "SetJobAccountingItemAdd", Record);
}

BOOL CDriverControl::SetUserLoginItemAdd(const BYTE* b) {
  QV_LIST_SETTER_RULES("SetUserLoginItemAdd", b);
  USER_ID_ENTRY e;
  std::memcpy(&e, b + 4, sizeof e);
  if (strnlen(e.szUserId, sizeof e.szUserId) >= sizeof e.szUserId) return Fail("SetUserLoginItemAdd", JWPD_ERROR_USER_ID_TOO_LONG);
  if (strnlen(e.szUserName, sizeof e.szUserName) >= sizeof e.szUserName) {
    return Fail("SetUserLoginItemAdd", JWPD_ERROR_USER_NAME_TOO_LONG);
  }
  if (strnlen(e.szPassword, sizeof e.szPassword) >= sizeof e.szPassword) {
    return Fail("SetUserLoginItemAdd", JWPD_ERROR_USER_PASSWORD_TOO_LONG);
  }
  if (!PlainUser(b + 4)) return Fail("SetUserLoginItemAdd", JWPD_ERROR_OUT_OF_RANGE);
  return AddEntry(
      *this, kUsers, b,
      [](BYTE* stored, const BYTE* given) {
        std::memcpy(stored + offsetof(USER_ID_ENTRY, szUserName), given + offsetof(USER_ID_ENTRY, szUserName), 65 + 129);
      },
      "SetUserLoginItemAdd", Record);
}

BOOL CDriverControl::SetCustomBoxItemAdd(const BYTE* b) {
  QV_LIST_SETTER_RULES("SetCustomBoxItemAdd", b);
  if (!PlainBox(b + 4)) return Fail("SetCustomBoxItemAdd", JWPD_ERROR_OUT_OF_RANGE);
  return AddEntry(
      *this, kBoxes, b,
      [](BYTE* stored, const BYTE* given) {
        std::memcpy(stored, given, 388);
        std::memcpy(stored + 393, given + 393, 17);
        std::memcpy(stored + 410, given + 410, 3);
      },
      "SetCustomBoxItemAdd", Record);
}

BOOL CDriverControl::GetJobAccountingItemAdd(BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "GetJobAccountingItemAdd");
  QV_SETTINGS_NEED_BLOCK(b, "GetJobAccountingItemAdd");
  return GetEntry(*this, kAccounting, b, "GetJobAccountingItemAdd", Record);
}

BOOL CDriverControl::GetUserLoginItemAdd(BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "GetUserLoginItemAdd");
  QV_SETTINGS_NEED_BLOCK(b, "GetUserLoginItemAdd");
  return GetEntry(*this, kUsers, b, "GetUserLoginItemAdd", Record);
}

BOOL CDriverControl::GetCustomBoxItemAdd(BYTE* b) {
  QV_SETTINGS_NEED(m_printer, "GetCustomBoxItemAdd");
  QV_SETTINGS_NEED_BLOCK(b, "GetCustomBoxItemAdd");
  return GetEntry(*this, kBoxes, b, "GetCustomBoxItemAdd", Record);
}

BOOL CDriverControl::SetJobAccountingItemDel(const BYTE* b) {
  QV_LIST_SETTER_RULES("SetJobAccountingItemDel", b);
  return DeleteEntry(*this, kAccounting, b, "SetJobAccountingItemDel", Record);
}

BOOL CDriverControl::SetUserLoginItemDel(const BYTE* b) {
  QV_LIST_SETTER_RULES("SetUserLoginItemDel", b);
  return DeleteEntry(*this, kUsers, b, "SetUserLoginItemDel", Record);
}

BOOL CDriverControl::SetCustomBoxItemDel(const BYTE* b) {
  QV_LIST_SETTER_RULES("SetCustomBoxItemDel", b);
  return DeleteEntry(*this, kBoxes, b, "SetCustomBoxItemDel", Record);
}

BOOL CDriverControl::GetJobAccountingItemDel() { return Fail("GetJobAccountingItemDel", JWPD_ERROR_NOT_SUPPORTED); }
BOOL CDriverControl::GetUserLoginItemDel() { return Fail("GetUserLoginItemDel", JWPD_ERROR_NOT_SUPPORTED); }
BOOL CDriverControl::GetCustomBoxItemDel() { return Fail("GetCustomBoxItemDel", JWPD_ERROR_NOT_SUPPORTED); }
