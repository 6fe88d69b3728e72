// The job-accounting, user-ID and user-box lists (ids 3006-3008, 3115-3120): each a count value
// and one value holding every entry, read whole, edited in memory and written back at once.
#include <cstring>
#include <vector>

#include "CDriverControl.h"
#include "SettingsBlock.h"

using namespace qv::settings;

struct DriverControlList {
  const char* countValue;
  const char* dataValue;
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

const DriverControlList kAccounting{"JwManageListCount", "JwManageList2A", sizeof(JOB_ACCOUNT_ENTRY), 0, 9,
                                    JWPD_ERROR_ACCOUNT_LIST_UNREADABLE, JWPD_ERROR_ACCOUNT_NOT_FOUND, true, PlainAccount};
const DriverControlList kUsers{"JwManageUserIDListCount", "JwManageUserIDListA", sizeof(USER_ID_ENTRY), 0, 65,
                               JWPD_ERROR_USER_LIST_UNREADABLE, JWPD_ERROR_USER_NOT_FOUND, true, PlainUser};
const DriverControlList kBoxes{"JwUBOXCount", "JwUBOXData", sizeof(USER_BOX_ENTRY), offsetof(USER_BOX_ENTRY, szBoxNumber),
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

StoredList ReadList(CDriverControl& dc, const DriverControlList& l) {
  StoredList out;
  DWORD type = 0;
  std::vector<BYTE> count;
  dc.LoadRegDataMem(dc.Printer(), l.countValue, &type, count);
  if (count.empty()) return out;
  out.present = true;
  std::memcpy(&out.count, count.data(), std::min<size_t>(4, count.size()));
  if (out.count == 0) return out;
  dc.LoadRegDataMem(dc.Printer(), l.dataValue, &type, out.entries);
  if (out.count > kMaxEntries || out.entries.size() < out.count * l.entrySize) {
    out.readable = false;
    out.entries.clear();
    return out;
  }
  out.entries.resize(out.count * l.entrySize);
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

// Writes the count and the entries; the list operations report a failed write as failure.
BOOL WriteList(CDriverControl& dc, const DriverControlList& l, DWORD count, const std::vector<BYTE>& entries) {
  const BYTE none = 0;
  if (!dc.SaveRegData(dc.Printer(), l.countValue, REG_DWORD, &count, 4)) return FALSE;
  return dc.SaveRegData(dc.Printer(), l.dataValue, REG_BINARY, entries.empty() ? &none : entries.data(),
                        static_cast<DWORD>(entries.size()));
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
