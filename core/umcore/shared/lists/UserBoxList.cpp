#include "UserBoxList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "ListFile.h"
#include "ListSecrets.h"
#include "ListText.h"
#include "main_private_data.h"

namespace qv::lists {
namespace {

constexpr size_t kRecord = sizeof(USER_BOX_RECORD);
constexpr DWORD kGroup = 25;
constexpr DWORD kChunk = 1000;
// Group values 01 to 40 hold a list of 1000 boxes; chunks A to Z are removed when stale.
constexpr unsigned kMaxGroups = kMaxUserBoxes / kGroup;
constexpr unsigned kMaxChunks = 26;
// Offsets in the main private section of the job's box fields.
constexpr size_t kBoxPromptModeOffset = 850;
constexpr size_t kBoxNumberOffset = 852;
constexpr size_t kBoxPasswordOffset = 854;
constexpr size_t kBoxPasswordSize = 17;
constexpr size_t kUserBoxesDefinedOffset = 896;

constexpr char kFileMagic[] = "UBOXLIST";
constexpr size_t kFileHeader = 20;
constexpr size_t kFileEntry = 220;
constexpr size_t kCsvHeaderLine = 255;
constexpr size_t kCsvBoxLine = 511;

std::string SecretKey(size_t index, const char* number) {
  return std::to_string(index) + ":" + FieldNarrow(number, 5, 0);
}

// Appends the value's records when it holds exactly `records` of them.
bool TakeExact(ListValueStore& store, const std::string& name, DWORD records, std::vector<BYTE>& out,
               bool missingIsEmpty) {
  std::vector<BYTE> bytes;
  if (!store.Get(name.c_str(), bytes)) return missingIsEmpty && records == 0;
  if (bytes.size() != records * kRecord) return false;
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

bool ReadGroups(ListValueStore& store, DWORD count, const std::vector<BYTE>& first, std::vector<BYTE>& out) {
  if (count <= kGroup || first.size() != kGroup * kRecord) return false;
  out = first;
  for (DWORD n = 1; n <= count / kGroup; ++n) {
    const DWORD records = std::min(kGroup, count - kGroup * n);
    if (!TakeExact(store, NumberedName(kUserBoxDataValue, n), records, out, true)) return false;
  }
  return out.size() == count * kRecord;
}

bool ReadHalves(ListValueStore& store, DWORD count, const std::vector<BYTE>& first, bool firstPresent,
                std::vector<BYTE>& out) {
  const DWORD half = count / 2;
  if (first.size() != half * kRecord || (!firstPresent && half != 0)) return false;
  out = first;
  return TakeExact(store, kUserBoxHalfValue, count - half, out, false);
}

bool ReadChunks(ListValueStore& store, DWORD count, std::vector<BYTE>& out) {
  out.clear();
  const DWORD chunks = (count + kChunk - 1) / kChunk;
  for (DWORD i = 0; i < chunks; ++i) {
    const DWORD records = std::min(kChunk, count - kChunk * i);
    if (!TakeExact(store, LetteredName(kUserBoxHalfValue, i), records, out, false)) return false;
  }
  return out.size() == count * kRecord;
}

constexpr ListSecretValues kSecretValues{kUserBoxPasswordsValue, kUserBoxSecretsValue};

void RestorePasswords(ListValueStore& store, std::vector<USER_BOX_RECORD>& records) {
  const StoredSecrets stored = ReadListSecrets(store, kSecretValues);
  for (size_t i = 0; i < records.size(); ++i) {
    USER_BOX_RECORD& r = records[i];
    r.bPasswordUnknown = 0;
    if (r.szPassword[0] != 0) continue;
    if (const std::string* secret = stored.Find(SecretKey(i, r.szBoxNumber))) {
      PutNarrow(r.szPassword, sizeof r.szPassword, *secret, 0);
    } else if (stored.unknown) {
      r.bPasswordUnknown = 1;
    }
  }
}

bool IsDigits(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A box number of 1 to 5 digits whose first four give 1 to 1000, as four digits.
bool BoxNumber(std::string_view text, std::string* number) {
  if (text.empty() || text.size() > 5 || !IsDigits(text)) return false;
  int value = 0;
  for (char c : text.substr(0, 4)) value = value * 10 + (c - '0');
  if (value < 1 || value > static_cast<int>(kMaxUserBoxes)) return false;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", value);
  *number = digits;
  return true;
}

bool UniqueNumbers(const UserBoxList& list) {
  std::set<std::string> seen;
  for (const UserBox& b : list) {
    if (!seen.insert(b.number).second) return false;
  }
  return true;
}

void PutDword(std::string& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutField(std::string& out, std::string_view text, size_t width, UINT codePage) {
  std::string field(width, '\0');
  PutNarrow(field.data(), width, text, codePage);
  out += field;
}

// "'value" in double quotes, as every field of a box line is written.
std::string Quoted(std::string_view value) { return "\"'" + std::string(value) + "\""; }

std::u16string CutWide(std::u16string text, size_t chars) {
  if (text.size() > chars) {
    text.resize(chars);
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  }
  return text;
}

}  // namespace

StoredListState ReadUserBoxRecords(ListValueStore& store, std::vector<USER_BOX_RECORD>& records) {
  records.clear();
  DWORD count = 0;
  if (!ReadCountValue(store, kUserBoxCountValue, &count) || count == 0) return StoredListState::kEmpty;
  if (count > kMaxUserBoxes) return StoredListState::kDamaged;
  std::vector<BYTE> first;
  const bool firstPresent = store.Get(kUserBoxDataValue, first);
  std::vector<BYTE> all;
  if (first.size() == count * kRecord) {
    all = std::move(first);
  } else if (!ReadGroups(store, count, first, all) && !ReadHalves(store, count, first, firstPresent, all) &&
             !ReadChunks(store, count, all)) {
    return first.empty() ? StoredListState::kEmpty : StoredListState::kDamaged;
  }
  records.resize(count);
  std::memcpy(records.data(), all.data(), count * kRecord);
  for (USER_BOX_RECORD& r : records) {
    // Texts are re-terminated within their fields; nothing past a field is ever read.
    PutWide(r.szBoxName, 65, FieldWide(r.szBoxName, 65));
    PutWide(r.szUserName, 129, FieldWide(r.szUserName, 129));
    PutNarrow(r.szBoxNumber, 5, FieldNarrow(r.szBoxNumber, 5, 0), 0);
    PutNarrow(r.szPassword, 17, FieldNarrow(r.szPassword, 17, 0), 0);
  }
  RestorePasswords(store, records);
  return StoredListState::kLoaded;
}

bool WriteUserBoxRecords(ListValueStore& store, const std::vector<USER_BOX_RECORD>& records, bool groupsOf25) {
  const DWORD count = static_cast<DWORD>(records.size());
  if (count > kMaxUserBoxes) return false;
  std::vector<KeyedSecret> secrets;
  std::vector<USER_BOX_RECORD> blank = records;
  bool unknown = false;
  for (size_t i = 0; i < blank.size(); ++i) {
    secrets.push_back({SecretKey(i, blank[i].szBoxNumber), FieldNarrow(blank[i].szPassword, 17, 0)});
    std::memset(blank[i].szPassword, 0, sizeof blank[i].szPassword);
    unknown = unknown || blank[i].bPasswordUnknown != 0;
    blank[i].bPasswordUnknown = 0;
  }
  std::vector<BYTE> sealed;
  const bool sealedOk = SealListSecrets(secrets, kUserBoxPasswordsValue, sealed);
  for (KeyedSecret& s : secrets) WipeText(s.secret);
  if (!sealedOk) return false;

  if (!WriteDwordValue(store, kUserBoxCountValue, count)) return false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(blank.data());
  bool whole = !(groupsOf25 && count > kGroup) &&
               store.Set(kUserBoxDataValue, REG_BINARY, bytes, static_cast<DWORD>(count * kRecord));
  unsigned groupsWritten = 0;
  if (!whole) {
    const DWORD head = std::min(count, kGroup);
    if (!store.Set(kUserBoxDataValue, REG_BINARY, bytes, static_cast<DWORD>(head * kRecord))) return false;
    for (DWORD n = 1; n <= count / kGroup; ++n) {
      const DWORD records25 = std::min(kGroup, count - kGroup * n);
      const std::string name = NumberedName(kUserBoxDataValue, n);
      if (!store.Set(name.c_str(), REG_BINARY, bytes + kGroup * n * kRecord, static_cast<DWORD>(records25 * kRecord))) {
        return false;
      }
      groupsWritten = n;
    }
  }
  bool ok = sealed.empty() ? store.Remove(kUserBoxPasswordsValue)
                           : store.Set(kUserBoxPasswordsValue, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size()));
  if (ok && !unknown) store.Remove(kUserBoxSecretsValue);
  // Stale continuations of an earlier layout must not be assembled with the new list.
  for (unsigned n = groupsWritten + 1; n <= kMaxGroups; ++n) store.Remove(NumberedName(kUserBoxDataValue, n).c_str());
  store.Remove(kUserBoxHalfValue);
  for (unsigned i = 0; i < kMaxChunks; ++i) store.Remove(LetteredName(kUserBoxHalfValue, i).c_str());
  return ok;
}

UserBox BoxFromRecord(const USER_BOX_RECORD& r) {
  UserBox b;
  b.number = FieldNarrow(r.szBoxNumber, sizeof r.szBoxNumber, 0);
  b.name = FieldWide(r.szBoxName, 65);
  b.userName = FieldWide(r.szUserName, 129);
  b.password = FieldNarrow(r.szPassword, sizeof r.szPassword, 0);
  b.passwordRequired = r.bPasswordRequired != 0;
  b.shared = r.bShared != 0;
  b.addedAtPrint = r.bAddedAtPrint != 0;
  b.passwordUnknown = r.bPasswordUnknown != 0;
  return b;
}

USER_BOX_RECORD RecordFromBox(const UserBox& b) {
  USER_BOX_RECORD r{};
  PutWide(r.szBoxName, 65, b.name);
  PutWide(r.szUserName, 129, b.userName);
  PutNarrow(r.szBoxNumber, sizeof r.szBoxNumber, b.number, 0);
  PutNarrow(r.szPassword, sizeof r.szPassword, b.password, 0);
  r.bPasswordRequired = b.passwordRequired ? 1 : 0;
  r.bShared = b.shared ? 1 : 0;
  r.bAddedAtPrint = b.addedAtPrint ? 1 : 0;
  // A password given since the list was read is known.
  r.bPasswordUnknown = b.passwordUnknown && b.password.empty() ? 1 : 0;
  return r;
}

StoredListState LoadUserBoxList(ListValueStore& store, UserBoxList& list) {
  std::vector<USER_BOX_RECORD> records;
  const StoredListState state = ReadUserBoxRecords(store, records);
  list.clear();
  for (const USER_BOX_RECORD& r : records) {
    UserBox b = BoxFromRecord(r);
    b.addedAtPrint = false;
    const auto at = std::upper_bound(list.begin(), list.end(), b,
                                     [](const UserBox& x, const UserBox& y) { return x.number < y.number; });
    list.insert(at, std::move(b));
  }
  for (USER_BOX_RECORD& r : records) std::memset(r.szPassword, 0, sizeof r.szPassword);
  return state;
}

bool SaveUserBoxList(ListValueStore& store, const UserBoxList& list, MAIN_PRIVATE_DATA* main, bool groupsOf25) {
  BYTE* section = reinterpret_cast<BYTE*>(main);
  if (section != nullptr) {
    section[kUserBoxesDefinedOffset] = list.empty() ? 0 : 1;
    WORD mode = 0;
    std::memcpy(&mode, section + kBoxPromptModeOffset, 2);
    if (list.empty() && (mode == 2 || mode == 3)) {
      const WORD zero = 0;
      std::memcpy(section + kBoxPromptModeOffset, &zero, 2);
      std::memcpy(section + kBoxNumberOffset, &zero, 2);
      std::memset(section + kBoxPasswordOffset, 0, kBoxPasswordSize);
    }
  }
  std::vector<USER_BOX_RECORD> records;
  records.reserve(list.size());
  for (const UserBox& b : list) {
    USER_BOX_RECORD r = RecordFromBox(b);
    r.bAddedAtPrint = 0;
    records.push_back(r);
  }
  const bool ok = WriteUserBoxRecords(store, records, groupsOf25);
  for (USER_BOX_RECORD& r : records) std::memset(r.szPassword, 0, sizeof r.szPassword);
  if (!ok) return false;
  const LIST_TIMESTAMP now = CurrentListTimestamp();
  store.Set(kUserBoxTimeValue, REG_BINARY, &now, sizeof now);
  return true;
}

// ---- binary file

std::string FormatUserBoxListFile(const UserBoxList& list, UINT codePage) {
  std::string out(kFileMagic, sizeof kFileMagic);
  out.append(16 - out.size(), '\0');
  PutDword(out, static_cast<DWORD>(list.size()));
  for (const UserBox& b : list) {
    PutField(out, b.number, 5, 0);
    PutField(out, ToListNarrow(b.name, codePage), 65, codePage);
    PutField(out, ToListNarrow(b.userName, codePage), 129, codePage);
    PutField(out, b.shared ? "1" : "0", 2, 0);
    PutField(out, b.passwordRequired ? "1" : "0", 2, 0);
    PutField(out, b.password, 17, 0);
  }
  return out;
}

bool ParseUserBoxListFile(std::string_view bytes, UINT codePage, UserBoxList& list) {
  if (bytes.size() < kFileHeader || std::memcmp(bytes.data(), kFileMagic, sizeof kFileMagic) != 0) return false;
  DWORD count = 0;
  std::memcpy(&count, bytes.data() + 16, 4);
  if (count > kMaxUserBoxes || (bytes.size() - kFileHeader) / kFileEntry < count) return false;
  UserBoxList boxes;
  for (DWORD i = 0; i < count; ++i) {
    const char* e = bytes.data() + kFileHeader + i * kFileEntry;
    UserBox b;
    if (!BoxNumber(FieldNarrow(e, 5, 0), &b.number)) return false;
    b.name = CutWide(ToListWide(FieldNarrow(e + 5, 65, codePage), codePage), 64);
    b.userName = CutWide(ToListWide(FieldNarrow(e + 70, 129, codePage), codePage), 128);
    b.shared = FieldNarrow(e + 199, 2, 0) != "0";
    b.passwordRequired = FieldNarrow(e + 201, 2, 0) != "0";
    b.password = FieldNarrow(e + 203, 17, 0);
    boxes.push_back(std::move(b));
  }
  if (!UniqueNumbers(boxes)) return false;
  list = std::move(boxes);
  return true;
}

// ---- CSV file

std::string FormatUserBoxCsvFile(const UserBoxList& list, const ListCsvHeader& header, UINT codePage) {
  std::string out;
  out += ToListNarrow(header.driverName, codePage) + ",\r\n";
  out += ToListNarrow(header.versionText, codePage) + ",\r\n";
  out += "\r\n\r\n";
  out += "User Boxes:," + std::to_string(list.size()) + "\r\n";
  out += "Box number,Box Name,Box User name,Box SHARED Check,Box PWD Check,Box PWD\r\n";
  for (const UserBox& b : list) {
    out += Quoted(b.number) + "," + Quoted(DoubleQuotes(ToListNarrow(b.name, codePage))) + "," +
           Quoted(DoubleQuotes(ToListNarrow(b.userName, codePage))) + "," + Quoted(b.shared ? "1" : "0") + "," +
           Quoted(b.passwordRequired ? "1" : "0") + "," + Quoted(DoubleQuotes(b.password)) + "\r\n";
  }
  return out;
}

int ReadUserBoxCsvHeader(ListLineReader& lines, DWORD* count) {
  std::string_view line;
  if (!lines.Next(kCsvHeaderLine, &line) || !lines.Next(kCsvHeaderLine, &line)) return 1;
  for (int i = 0; i < 2; ++i) {
    if (!lines.Next(kCsvHeaderLine, &line) || !line.empty()) return 1;
  }
  if (!lines.Next(kCsvHeaderLine, &line)) return 1;
  size_t at = 0;
  if (NextHeaderField(line, &at) != "User Boxes:") return 1;
  const std::string_view number = NextHeaderField(line, &at);
  const long value = LeadingNumber(number);
  if (!lines.Next(kCsvHeaderLine, &line)) return 1;
  at = 0;
  if (NextHeaderField(line, &at) != "Box number" || NextHeaderField(line, &at) != "Box Name") return 1;
  if (value <= 0 || value > static_cast<long>(kMaxUserBoxes)) return 2;
  *count = static_cast<DWORD>(value);
  return 0;
}

bool ParseUserBoxCsvFile(std::string_view bytes, UINT codePage, UserBoxList& list) {
  ListLineReader lines(bytes);
  DWORD count = 0;
  if (ReadUserBoxCsvHeader(lines, &count) != 0) return false;
  UserBoxList boxes;
  for (DWORD i = 0; i < count; ++i) {
    std::string_view line;
    if (!lines.Next(kCsvBoxLine, &line)) return false;
    size_t at = 0;
    UserBox b;
    if (!BoxNumber(SkipApostrophe(NextCsvField(line, &at)), &b.number)) return false;
    const std::string name = UndoubleQuotes(SkipApostrophe(NextCsvField(line, &at)));
    if (name.empty() || name.size() > 64) return false;
    const std::string user = UndoubleQuotes(SkipApostrophe(NextCsvField(line, &at)));
    if (user.size() > 129) return false;
    const std::string_view shared = SkipApostrophe(NextCsvField(line, &at));
    const std::string_view required = SkipApostrophe(NextCsvField(line, &at));
    if (shared.size() != 1 || required.size() != 1) return false;
    std::string password = UndoubleQuotes(SkipApostrophe(NextCsvField(line, &at)));
    if (password.size() > 17 || !IsAsciiText(password)) return false;
    b.name = ToListWide(name, codePage);
    b.userName = ToListWide(CutNarrow(user, 128, codePage), codePage);
    b.shared = shared == "1";
    b.passwordRequired = required == "1";
    b.password = password.substr(0, 16);
    WipeText(password);
    boxes.push_back(std::move(b));
  }
  std::string_view extra;
  if (lines.Next(kCsvBoxLine, &extra)) return false;
  if (!UniqueNumbers(boxes)) return false;
  list = std::move(boxes);
  return true;
}

bool WriteUserBoxListFile(const WCHAR* path, const UserBoxList& list, UINT codePage) {
  std::string bytes = FormatUserBoxListFile(list, codePage);
  const bool ok = WriteListFile(path, bytes);
  WipeText(bytes);
  return ok;
}

bool ReadUserBoxListFile(const WCHAR* path, UINT codePage, UserBoxList& list) {
  std::string bytes;
  const bool ok = ReadListFile(path, &bytes) && ParseUserBoxListFile(bytes, codePage, list);
  WipeText(bytes);
  return ok;
}

bool WriteUserBoxCsvFile(const WCHAR* path, const UserBoxList& list, const ListCsvHeader& header, UINT codePage) {
  std::string bytes = FormatUserBoxCsvFile(list, header, codePage);
  const bool ok = WriteListFile(path, bytes);
  WipeText(bytes);
  return ok;
}

bool ReadUserBoxCsvFile(const WCHAR* path, UINT codePage, UserBoxList& list) {
  std::string bytes;
  const bool ok = ReadListFile(path, &bytes) && ParseUserBoxCsvFile(bytes, codePage, list);
  WipeText(bytes);
  return ok;
}

}  // namespace qv::lists
