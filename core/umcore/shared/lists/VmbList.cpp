/*
 * Converts a mailbox list between its in-memory form, the fixed 98-byte records in printer data,
 * and two file forms. LoadVMBList and SaveVMBList handle printer data and must agree on how a
 * refused whole value is split in two. The Format and Parse functions work on bytes alone, and the
 * Read and Write functions at the end add the file access. Both parsers fill a local list and move
 * it to the caller's list as their last step, so a rejected file leaves that list unchanged.
 * CheckTrayList defines the tray syntax and is applied when a CSV file is read.
 */
#include "VmbList.h"

#include <algorithm>
#include <cstring>

#include "ListFile.h"
#include "main_private_data.h"

namespace qv::lists {
namespace {

constexpr size_t kRecord = sizeof(VMB_RECORD);
constexpr char kFileMagic[] = "VMBLIST";
// 16 bytes of NUL-padded magic, then the entry count in 4 bytes.
constexpr size_t kFileHeader = 20;
// 32 bytes of name and 32 bytes of tray list, both 8-bit, whereas the stored record keeps its name
// in UTF-16.
constexpr size_t kFileEntry = 64;
constexpr size_t kCsvLine = 255;
// Byte offset of the list-defined flag inside MAIN_PRIVATE_DATA. It is used as a raw offset, so a
// change to that structure's layout has to be matched here.
constexpr size_t kVmbListDefinedOffset = 476;

// Leading spaces removed, then cut at the first space.
std::string_view TrimTrayText(std::string_view t) {
  const size_t start = t.find_first_not_of(' ');
  // A text of spaces only must end here, because substr with npos would throw.
  if (start == std::string_view::npos) return {};
  t = t.substr(start);
  return t.substr(0, t.find(' '));
}

// Accepts digits only, with a value from 1 to 255. Empty text passes the digit test but keeps the
// value 0, so it is refused by the range.
bool IsTrayNumber(std::string_view t) {
  if (!std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  long value = 0;
  // The cap keeps a long digit string from overflowing. Once 1000 is reached the value stays
  // there, above 255, and is refused.
  for (char c : t) value = std::min(value * 10 + (c - '0'), 1000L);
  return value >= 1 && value <= 255;
}

// Appends exactly 32 bytes whatever the text length, because ParseVMBListFile finds each entry by
// its fixed offset.
void PutField(std::string& out, std::string_view text, UINT codePage) {
  std::string field(32, '\0');
  PutNarrow(field.data(), 32, text, codePage);
  out += field;
}

}  // namespace

// Accepts one tray ("5"), a range ("3-7") or a range with an open upper end ("3-"). Refuses an
// empty item, a missing lower end ("-7") and a second hyphen ("1-2-3").
bool CheckTrayItem(std::string_view s) {
  if (!s.empty() && s[0] == '-') return false;
  const size_t hyphen = s.find('-');
  if (hyphen == std::string_view::npos) return IsTrayNumber(TrimTrayText(s));
  if (s.find('-', hyphen + 1) != std::string_view::npos) return false;
  if (!IsTrayNumber(TrimTrayText(s.substr(0, hyphen)))) return false;
  const std::string_view upper = TrimTrayText(s.substr(hyphen + 1));
  return upper.empty() || IsTrayNumber(upper);
}

// A single item is replaced by its trimmed form, so " 5 " becomes "5". In a list with commas the
// items are checked but keep their spaces, and the one change made is to drop a trailing comma.
bool CheckTrayList(std::string& text) {
  if (!text.empty() && text[0] == ',') return false;
  if (text.find(',') == std::string::npos) {
    const std::string trimmed(TrimTrayText(text));
    if (trimmed.empty() || !CheckTrayItem(trimmed)) return false;
    text = trimmed;
    return true;
  }
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view item = std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) {
      if (CheckTrayItem(item)) return true;
      if (!item.empty()) return false;
      // Here start is one past the last comma, so start - 1 cuts at the comma itself: "1,2," has
      // start 4 and is resized to 3, giving "1,2". An empty item elsewhere, as in "1,,2", fails
      // the check below.
      text.resize(start - 1);
      return true;
    }
    if (!CheckTrayItem(item)) return false;
    start = comma + 1;
  }
}

VMBList LoadVMBList(ListValueStore& store) {
  VMBList list;
  DWORD count = 0;
  if (!ReadCountValue(store, kVmbCountValue, &count) || count == 0 || count > kMaxMailboxes) return list;
  std::vector<BYTE> bytes;
  if (!store.Get(kVmbDataValue, bytes) || bytes.empty()) return list;
  // A value longer than the count needs is cut to size. A shorter one is accepted only as the
  // exact first half of a split list.
  if (bytes.size() >= count * kRecord) {
    bytes.resize(count * kRecord);
  } else {
    // The odd record belongs to the second half, as in SaveVMBList: 5 mailboxes are 2 records (196
    // bytes) and 3 records (294 bytes).
    const DWORD half = count / 2;
    std::vector<BYTE> second;
    if (bytes.size() != half * kRecord || !store.Get(kVmbHalfValue, second) ||
        second.size() != (count - half) * kRecord) {
      return list;
    }
    bytes.insert(bytes.end(), second.begin(), second.end());
  }
  for (DWORD i = 0; i < count; ++i) {
    VMB_RECORD r;
    std::memcpy(&r, bytes.data() + i * kRecord, kRecord);
    list.push_back({FieldWide(r.Name, 32), FieldNarrow(r.TrayList, 32, 0)});
  }
  return list;
}

bool SaveVMBList(ListValueStore& store, const VMBList& list, MAIN_PRIVATE_DATA* main) {
  const DWORD count = static_cast<DWORD>(list.size());
  if (count > kMaxMailboxes) return false;
  // The count goes first, so when it is refused the stored records are still untouched.
  if (!WriteDwordValue(store, kVmbCountValue, count)) return false;
  std::vector<VMB_RECORD> records(count);
  for (DWORD i = 0; i < count; ++i) {
    // Marker and Reserved stay zero; only the two text fields are filled.
    std::memset(&records[i], 0, kRecord);
    PutWide(records[i].Name, 32, list[i].Name);
    PutNarrow(records[i].TrayList, 32, list[i].TrayList, 0);
  }
  if (main != nullptr) reinterpret_cast<BYTE*>(main)[kVmbListDefinedOffset] = count >= 1 ? 1 : 0;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(records.data());
  bool ok = store.Set(kVmbDataValue, REG_BINARY, bytes, static_cast<DWORD>(count * kRecord));
  if (ok) {
    // A second half left from an earlier split is removed, so no reader can pair it again.
    store.Remove(kVmbHalfValue);
  } else {
    const DWORD half = count / 2;
    ok = store.Set(kVmbDataValue, REG_BINARY, bytes, static_cast<DWORD>(half * kRecord)) &&
         store.Set(kVmbHalfValue, REG_BINARY, bytes + half * kRecord, static_cast<DWORD>((count - half) * kRecord));
  }
  if (!ok) return false;
  const VMB_TIMESTAMP now = CurrentListTimestamp();
  // A failed time write does not fail the save, since the count and records are already stored.
  store.Set(kVmbTimeValue, REG_BINARY, &now, sizeof now);
  return true;
}

bool ReadVMBTime(ListValueStore& store, VMB_TIMESTAMP* time) {
  std::vector<BYTE> bytes;
  if (!store.Get(kVmbTimeValue, bytes) || bytes.size() != sizeof(VMB_TIMESTAMP)) return false;
  std::memcpy(time, bytes.data(), sizeof *time);
  return true;
}

std::string FormatVMBListFile(const VMBList& list, UINT codePage) {
  // sizeof counts the terminating NUL, so 8 bytes are written here and the next line pads them to
  // 16.
  std::string out(kFileMagic, sizeof kFileMagic);
  out.append(16 - out.size(), '\0');
  const DWORD n = static_cast<DWORD>(list.size());
  // Lowest byte first: 3 entries are written as 03 00 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  for (const VmbEntry& e : list) {
    PutField(out, ToListNarrow(e.Name, codePage), codePage);
    PutField(out, e.TrayList, 0);
  }
  return out;
}

bool ParseVMBListFile(std::string_view bytes, UINT codePage, VMBList& list) {
  if (bytes.size() < kFileHeader || std::memcmp(bytes.data(), kFileMagic, sizeof kFileMagic) != 0) return false;
  DWORD n = 0;
  std::memcpy(&n, bytes.data() + 16, 4);
  // Dividing the remaining size avoids multiplying a count taken from the file. A file of 148
  // bytes has room for (148 - 20) / 64 = 2 entries, so a count of 3 is refused; extra bytes at the
  // end are ignored.
  if (n > kMaxMailboxes || (bytes.size() - kFileHeader) / kFileEntry < n) return false;
  VMBList entries;
  for (DWORD i = 0; i < n; ++i) {
    const char* e = bytes.data() + kFileHeader + i * kFileEntry;
    entries.push_back({ToListWide(FieldNarrow(e, 32, codePage), codePage), FieldNarrow(e + 32, 32, 0)});
  }
  list = std::move(entries);
  return true;
}

std::string FormatVMBCsvFile(const VMBList& list, const ListCsvHeader& header, UINT codePage) {
  std::string out;
  out += ToListNarrow(header.driverName, codePage) + ",\r\n";
  out += ToListNarrow(header.versionText, codePage) + ",\r\n";
  out += "\r\n\r\n";
  out += "Virtual MailBoxes:," + std::to_string(list.size()) + "\r\n";
  out += "Mailbox Name,Virtual Output Tray\r\n";
  for (const VmbEntry& e : list) {
    // Cut before the quotes are doubled, so the limit of 31 applies to the name and not to its
    // escaped form. ParseVMBCsvFile undoes this in reverse: undouble, then cut.
    const std::string name = CutNarrow(ToListNarrow(e.Name, codePage), 31, codePage);
    // Both fields are quoted, which the tray list needs because it can contain commas. The reader
    // strips the leading apostrophe again.
    out += "\"'" + DoubleQuotes(name) + "\",\"'" + e.TrayList + "\"\r\n";
  }
  return out;
}

int ReadVMBCsvHeader(ListLineReader& lines, DWORD* count) {
  std::string_view line;
  // The driver name and version lines may hold any text; they only have to be present.
  if (!lines.Next(kCsvLine, &line) || !lines.Next(kCsvLine, &line)) return 1;
  for (int i = 0; i < 2; ++i) {
    if (!lines.Next(kCsvLine, &line) || !(line.empty() || line == ",")) return 1;
  }
  if (!lines.Next(kCsvLine, &line)) return 1;
  size_t at = 0;
  if (NextHeaderField(line, &at) != "Virtual MailBoxes:") return 1;
  const std::string_view number = NextHeaderField(line, &at);
  if (number.empty()) return 1;
  const long value = LeadingNumber(number);
  if (!lines.Next(kCsvLine, &line)) return 1;
  at = 0;
  if (NextHeaderField(line, &at) != "Mailbox Name" || NextHeaderField(line, &at) != "Virtual Output Tray") return 1;
  // Tested after the column titles, so a result of 2 means the header is otherwise valid and only
  // the count is out of range.
  if (value < 1 || value > static_cast<long>(kMaxMailboxes)) return 2;
  *count = static_cast<DWORD>(value);
  return 0;
}

bool ParseVMBCsvFile(std::string_view bytes, UINT codePage, VMBList& list) {
  ListLineReader lines(bytes);
  DWORD count = 0;
  if (ReadVMBCsvHeader(lines, &count) != 0) return false;
  VMBList entries;
  for (DWORD i = 0; i < count; ++i) {
    std::string_view line;
    if (!lines.Next(kCsvLine, &line)) return false;
    size_t at = 0;
    const std::string name = CutNarrow(UndoubleQuotes(SkipApostrophe(NextCsvField(line, &at))), 31, codePage);
    std::string trays(SkipApostrophe(NextCsvField(line, &at)));
    // 31 bytes is what the 32-byte field holds beside its NUL. CheckTrayList may shorten trays,
    // and the normalised text is what gets stored.
    if (trays.empty() || trays.size() > 31 || !CheckTrayList(trays)) return false;
    entries.push_back({ToListWide(name, codePage), trays});
  }
  std::string_view extra;
  // The rows must match the count exactly: one line too many rejects the file, just as a missing
  // one does.
  if (lines.Next(kCsvLine, &extra)) return false;
  list = std::move(entries);
  return true;
}

bool WriteVMBListFile(const WCHAR* path, const VMBList& list, UINT codePage) {
  return WriteListFile(path, FormatVMBListFile(list, codePage));
}

bool ReadVMBListFile(const WCHAR* path, UINT codePage, VMBList& list) {
  std::string bytes;
  return ReadListFile(path, &bytes) && ParseVMBListFile(bytes, codePage, list);
}

bool WriteVMBCsvFile(const WCHAR* path, const VMBList& list, const ListCsvHeader& header, UINT codePage) {
  return WriteListFile(path, FormatVMBCsvFile(list, header, codePage));
}

bool ReadVMBCsvFile(const WCHAR* path, UINT codePage, VMBList& list) {
  std::string bytes;
  return ReadListFile(path, &bytes) && ParseVMBCsvFile(bytes, codePage, list);
}

}  // namespace qv::lists
