#include "IdListFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "lists/ListFile.h"
#include "lists/ListSecrets.h"
#include "platform/paths.h"

namespace fsmain::admin {
namespace {

using qv::lists::CutNarrow;
using qv::lists::DoubleQuotes;
using qv::lists::ListCsvHeader;
using qv::lists::ListLineReader;
using qv::lists::ManageCode;
using qv::lists::ManageCodeList;
using qv::lists::NextCsvField;
using qv::lists::NextHeaderField;
using qv::lists::SkipApostrophe;
using qv::lists::UndoubleQuotes;
using qv::lists::WipeText;
using Entry = qv::lists::CUserIdList::Entry;

constexpr char kMagic[] = "MGMTCODE";
constexpr size_t kHeader = 20;
constexpr size_t kUserRecord = 256;
constexpr size_t kCodeRecord = 42;
// Longest lines with their CR LF: headings and account rows, user rows.
constexpr size_t kHeaderLine = 255;
constexpr size_t kUserLine = 639;
constexpr size_t kCodeLimit = 8;
constexpr size_t kDescriptionLimit = 31;
constexpr size_t kUserNameLimit = 128;

// A field's text up to its NUL, or the whole field when it has none.
std::string WholeField(const char* p, size_t width, UINT codePage) {
  const size_t len = std::find(p, p + width, '\0') - p;
  if (len < width) return std::string(p, len);
  return CutNarrow(std::string_view(p, width), width, codePage);
}

void PutWholeField(std::string& out, std::string_view text, size_t width) {
  const size_t n = std::min(text.size(), width);
  out.append(text.substr(0, n));
  out.append(width - n, '\0');
}

std::string RecordHeader(size_t count) {
  std::string out(kMagic, sizeof kMagic - 1);
  out.append(16 - out.size(), '\0');
  const DWORD n = static_cast<DWORD>(count);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  return out;
}

// The count of a record file whose size is exactly header plus count records.
LIST_FILE_RESULT RecordCount(std::string_view bytes, size_t record, DWORD limit, DWORD* count) {
  if (bytes.size() < kHeader) return LIST_FILE_INVALID;
  const char* end = std::find(bytes.data(), bytes.data() + 16, '\0');
  if (std::string_view(bytes.data(), end - bytes.data()) != std::string_view(kMagic)) return LIST_FILE_INVALID;
  DWORD n = 0;
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<BYTE>(bytes[16 + i]);
  // The count is a signed number: below 0 the file is no list at all.
  if (static_cast<LONG>(n) < 0) return LIST_FILE_INVALID;
  if (n > limit) return LIST_FILE_TOO_MANY;
  if ((bytes.size() - kHeader) % record != 0 || (bytes.size() - kHeader) / record != n) return LIST_FILE_INVALID;
  *count = n;
  return LIST_FILE_OK;
}

std::string Quoted(std::string_view text) { return "\"'" + DoubleQuotes(text) + "\""; }

std::string CsvHeading(const ListCsvHeader& header, UINT codePage, const char* countWord, size_t count,
                       const char* columns) {
  std::string out;
  out += qv::lists::ToListNarrow(header.driverName, codePage) + ",\r\n";
  out += qv::lists::ToListNarrow(header.versionText, codePage) + ",\r\n";
  out += "\r\n\r\n";
  out += std::string(countWord) + "," + std::to_string(count) + "\r\n";
  out += std::string(columns) + "\r\n";
  return out;
}

// The six heading lines: the count word and the first two column names must match.
LIST_FILE_RESULT ReadCsvHeader(ListLineReader& lines, std::string_view countWord, std::string_view first,
                               std::string_view second, DWORD limit, DWORD* count) {
  std::string_view line;
  if (!lines.Next(kHeaderLine, &line) || !lines.Next(kHeaderLine, &line)) return LIST_FILE_INVALID;
  for (int i = 0; i < 2; ++i) {
    if (!lines.Next(kHeaderLine, &line) || !line.empty()) return LIST_FILE_INVALID;
  }
  if (!lines.Next(kHeaderLine, &line)) return LIST_FILE_INVALID;
  size_t at = 0;
  if (NextHeaderField(line, &at) != countWord) return LIST_FILE_INVALID;
  const long value = qv::lists::LeadingNumber(NextHeaderField(line, &at));
  if (!lines.Next(kHeaderLine, &line)) return LIST_FILE_INVALID;
  at = 0;
  if (NextHeaderField(line, &at) != first || NextHeaderField(line, &at) != second) return LIST_FILE_INVALID;
  // An exported empty list says 0 and reads back as empty.
  if (value < 0 || value > static_cast<long>(limit)) return LIST_FILE_TOO_MANY;
  *count = static_cast<DWORD>(value);
  return LIST_FILE_OK;
}

// A field of a row; a NUL ends its text, as it ends a narrow text anywhere in the lists.
std::string FieldOf(std::string_view line, size_t* at) {
  std::string_view field = NextCsvField(line, at);
  field = field.substr(0, std::min(field.size(), field.find('\0')));
  return UndoubleQuotes(SkipApostrophe(field));
}

bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void WipeEntries(UserIdEntries& list) {
  for (Entry& e : list) WipeText(e.password);
}

// Reads the file whole and parses it in the form its name picks.
template <typename List, typename Parse>
LIST_FILE_RESULT ImportFile(const WCHAR* path, const ListFileRules& rules, List* list, Parse records, Parse csv) {
  std::string bytes;
  if (!qv::lists::ReadListFile(path, &bytes)) return LIST_FILE_INVALID;
  const LIST_FILE_RESULT result = IsCsvListName(path) ? csv(bytes, rules, list) : records(bytes, rules, list);
  WipeText(bytes);
  return result;
}

// A file marked read-only is not written over.
bool ExportFile(const WCHAR* path, std::string& bytes) {
  bool ok = path != nullptr && *path != 0;
  if (ok) {
    const std::string target = qv::platform::MapPath(path);
    struct stat st {};
    ok = !target.empty() && !(stat(target.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0);
  }
  ok = ok && qv::lists::WriteListFile(path, bytes);
  WipeText(bytes);
  return ok;
}

}  // namespace

// ---- entry rules

bool IsValidUserIdText(std::string_view text, int extUserLogin) {
  if (extUserLogin == 0) return IsDigits(text);
  if (extUserLogin == 1) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<BYTE>(c) < 0x7F; });
  }
  return text.empty();
}

size_t UserIdTextLimit(int extUserLogin) { return extUserLogin == 1 ? 64 : 16; }

DWORD GetUserIdLimit(WORD numJobAccount) { return numJobAccount == 0 ? 100 : numJobAccount; }

int CompareUserIdTexts(std::string_view a, std::string_view b, bool descending, UINT codePage) {
  auto fold = [codePage](std::string_view text) {
    std::u16string wide = qv::lists::ToListWide(CutNarrow(text, 128, codePage), codePage);
    for (char16_t& c : wide) {
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return qv::lists::ToListNarrow(wide, codePage);
  };
  const std::string x = fold(a), y = fold(b);
  const int order = std::strcmp(x.c_str(), y.c_str());
  const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
  return descending ? -sign : sign;
}

UserIdAddOutcome DecideUserIdAdd(qv::lists::CUserIdList& list, const std::string& userId, const std::string& userName) {
  const bool nameTaken = list.FindNoCase(userName.c_str());
  if (list.Find(userId.c_str()) >= 0) return nameTaken ? UserIdAddOutcome::kIdAndNameTaken : UserIdAddOutcome::kAskReplace;
  return nameTaken ? UserIdAddOutcome::kNameTaken : UserIdAddOutcome::kAppend;
}

UserIdEditOutcome DecideUserIdEdit(qv::lists::CUserIdList& list, const std::string& previousId,
                                   const std::string& previousName, const std::string& userId,
                                   const std::string& userName) {
  // The edited entry does not clash with itself, so a change of its own name's letter case
  // goes through. Names clash by the same rule as when an entry is added.
  bool nameTaken = false;
  if (!userName.empty() && userName != previousName) {
    for (const Entry& e : list.Entries()) {
      if (e.userId != previousId && qv::lists::CUserIdList::SameUserName(e.userName, userName)) nameTaken = true;
    }
  }
  const bool idTaken = userId != previousId && list.Find(userId.c_str()) >= 0;
  if (idTaken) return nameTaken ? UserIdEditOutcome::kIdAndNameTaken : UserIdEditOutcome::kAskTakeOver;
  return nameTaken ? UserIdEditOutcome::kNameTaken : UserIdEditOutcome::kChange;
}

// ---- list files

bool IsCsvListName(const WCHAR* path) {
  if (path == nullptr) return false;
  const std::u16string_view name(path);
  const size_t dot = name.rfind(u'.');
  return dot != std::u16string_view::npos && name.substr(dot + 1) == u"csv";
}

std::string FormatUserIdRecords(const UserIdEntries& list) {
  std::string out = RecordHeader(list.size());
  for (const Entry& e : list) {
    PutWholeField(out, e.userId, 64);
    PutWholeField(out, e.password, 64);
    PutWholeField(out, e.userName, 128);
  }
  return out;
}

LIST_FILE_RESULT ParseUserIdRecords(std::string_view bytes, const ListFileRules& rules, UserIdEntries* list) {
  DWORD count = 0;
  const LIST_FILE_RESULT result = RecordCount(bytes, kUserRecord, rules.limit, &count);
  if (result != LIST_FILE_OK) return result;
  UserIdEntries read;
  std::set<std::string> ids;
  for (DWORD i = 0; i < count; ++i) {
    const char* r = bytes.data() + kHeader + i * kUserRecord;
    Entry e{WholeField(r, 64, rules.codePage), WholeField(r + 64, 64, rules.codePage),
            WholeField(r + 128, 128, rules.codePage)};
    // User IDs are the list's key: a file that repeats one is not a list.
    const bool fresh = ids.insert(e.userId).second;
    read.push_back(std::move(e));
    if (!fresh) {
      WipeEntries(read);
      return LIST_FILE_INVALID;
    }
  }
  WipeEntries(*list);
  *list = std::move(read);
  return LIST_FILE_OK;
}

std::string FormatUserIdCsv(const UserIdEntries& list, const ListCsvHeader& header, UINT codePage) {
  std::string out = CsvHeading(header, codePage, "User ID:", list.size(), "UserName,UserID,Password");
  for (const Entry& e : list) {
    std::string password = Quoted(e.password);
    out += Quoted(e.userName) + "," + Quoted(e.userId) + "," + password + "\r\n";
    WipeText(password);
  }
  return out;
}

LIST_FILE_RESULT ParseUserIdCsv(std::string_view bytes, const ListFileRules& rules, UserIdEntries* list) {
  ListLineReader lines(bytes);
  DWORD count = 0;
  const LIST_FILE_RESULT header = ReadCsvHeader(lines, "User ID:", "UserName", "UserID", rules.limit, &count);
  if (header != LIST_FILE_OK) return header;
  const size_t textLimit = UserIdTextLimit(rules.extUserLogin);
  UserIdEntries read;
  std::set<std::string> ids;
  auto fail = [&read]() {
    WipeEntries(read);
    return LIST_FILE_INVALID;
  };
  for (DWORD i = 0; i < count; ++i) {
    std::string_view line;
    if (!lines.Next(kUserLine, &line)) return fail();
    size_t at = 0;
    Entry e;
    e.userName = CutNarrow(FieldOf(line, &at), kUserNameLimit, rules.codePage);
    e.userId = FieldOf(line, &at);
    e.password = FieldOf(line, &at);
    const bool ok = !e.userId.empty() && e.userId.size() <= textLimit && IsValidUserIdText(e.userId, rules.extUserLogin) &&
                    e.password.size() <= textLimit && IsValidUserIdText(e.password, rules.extUserLogin) &&
                    ids.insert(e.userId).second;
    read.push_back(std::move(e));
    if (!ok) return fail();
  }
  std::string_view extra;
  if (lines.Next(kUserLine, &extra)) return fail();
  WipeEntries(*list);
  *list = std::move(read);
  return LIST_FILE_OK;
}

std::string FormatManageCodeRecords(const ManageCodeList& list) {
  std::string out = RecordHeader(list.size());
  for (const ManageCode& c : list) {
    PutWholeField(out, c.code.substr(0, kCodeLimit), 9);
    PutWholeField(out, c.description.substr(0, 32), 33);
  }
  return out;
}

LIST_FILE_RESULT ParseManageCodeRecords(std::string_view bytes, const ListFileRules& rules, ManageCodeList* list) {
  DWORD count = 0;
  const LIST_FILE_RESULT result = RecordCount(bytes, kCodeRecord, rules.limit, &count);
  if (result != LIST_FILE_OK) return result;
  ManageCodeList read;
  std::set<std::string> codes;
  for (DWORD i = 0; i < count; ++i) {
    const char* r = bytes.data() + kHeader + i * kCodeRecord;
    ManageCode c{WholeField(r, 8, 0), CutNarrow(WholeField(r + 9, 33, rules.codePage), kDescriptionLimit, rules.codePage)};
    // Codes are the list's key, as user IDs are.
    if (!codes.insert(c.code).second) return LIST_FILE_INVALID;
    read.push_back(std::move(c));
  }
  *list = std::move(read);
  return LIST_FILE_OK;
}

std::string FormatManageCodeCsv(const ManageCodeList& list, const ListCsvHeader& header, UINT codePage) {
  std::string out = CsvHeading(header, codePage, "Management Codes:", list.size(), "Description,Code");
  for (const ManageCode& c : list) out += Quoted(c.description) + ",\"'" + c.code + "\"\r\n";
  return out;
}

LIST_FILE_RESULT ParseManageCodeCsv(std::string_view bytes, const ListFileRules& rules, ManageCodeList* list) {
  ListLineReader lines(bytes);
  DWORD count = 0;
  const LIST_FILE_RESULT header =
      ReadCsvHeader(lines, "Management Codes:", "Description", "Code", rules.limit, &count);
  if (header != LIST_FILE_OK) return header;
  ManageCodeList read;
  std::set<std::string> codes;
  for (DWORD i = 0; i < count; ++i) {
    std::string_view line;
    if (!lines.Next(kHeaderLine, &line)) return LIST_FILE_INVALID;
    size_t at = 0;
    ManageCode c;
    c.description = CutNarrow(FieldOf(line, &at), kDescriptionLimit, rules.codePage);
    c.code = FieldOf(line, &at);
    if (c.code.empty() || c.code.size() > kCodeLimit || !IsDigits(c.code) || !codes.insert(c.code).second) {
      return LIST_FILE_INVALID;
    }
    read.push_back(std::move(c));
  }
  std::string_view extra;
  if (lines.Next(kHeaderLine, &extra)) return LIST_FILE_INVALID;
  *list = std::move(read);
  return LIST_FILE_OK;
}

LIST_FILE_RESULT ImportUserIdList(const WCHAR* path, const ListFileRules& rules, UserIdEntries* list) {
  return ImportFile(path, rules, list, ParseUserIdRecords, ParseUserIdCsv);
}

LIST_FILE_RESULT ImportManageCodeList(const WCHAR* path, const ListFileRules& rules, ManageCodeList* list) {
  return ImportFile(path, rules, list, ParseManageCodeRecords, ParseManageCodeCsv);
}

bool ExportUserIdList(const WCHAR* path, const UserIdEntries& list, const ListCsvHeader& header, UINT codePage) {
  std::string bytes = IsCsvListName(path) ? FormatUserIdCsv(list, header, codePage) : FormatUserIdRecords(list);
  return ExportFile(path, bytes);
}

bool ExportManageCodeList(const WCHAR* path, const ManageCodeList& list, const ListCsvHeader& header, UINT codePage) {
  std::string bytes = IsCsvListName(path) ? FormatManageCodeCsv(list, header, codePage) : FormatManageCodeRecords(list);
  return ExportFile(path, bytes);
}

}  // namespace fsmain::admin
