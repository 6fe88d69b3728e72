// The printers last applied to a queue, most recent first, and the tagged one-line text of a
// printer that the favourites keep.
//
// Stored in the queue's printer data as "QvUpdRecentDataCount" (REG_DWORD, N) and
// "QvUpdRecentData" (REG_BINARY, N records of 4160 bytes). The values are outside input: a
// count that the data cannot back is cut to the records present, never padded.
#pragma once

#include <list>
#include <string>
#include <string_view>

#include "CApiPrinterData.h"
#include "DeviceDetails.h"

// Eight slots of 260 UTF-16 code units, each zero-terminated and zero-padded; slot 7 is
// reserved and always zero.
struct RECENT_PRINTER_RECORD {
  WCHAR slot[8][260];
};
static_assert(sizeof(RECENT_PRINTER_RECORD) == 4160);
static_assert(offsetof(RECENT_PRINTER_RECORD, slot[1]) == 520);
static_assert(offsetof(RECENT_PRINTER_RECORD, slot[7]) == 3640);

inline constexpr char kRecentCountValue[] = "QvUpdRecentDataCount";
inline constexpr char kRecentDataValue[] = "QvUpdRecentData";

class CRecentPrinterList {
 public:
  static constexpr int kMaxEntries = 15;

  // Appends the stored records to the list (the caller empties it first). False when nothing
  // usable is stored; the entries read stay listed.
  bool Load(CApiPrinterData* pd);
  // Writes the records, then the count, so a reader never sees a count the data cannot back.
  // False when a write was refused (nothing is retried elsewhere).
  bool Save(CApiPrinterData* pd) const;
  // Puts a printer at the head: the first entry with the same host name and serial number goes,
  // and the oldest entries go while 15 or more are left. Returns the new head.
  DeviceDetails& AddMostRecent(const DeviceDetails& details);
  // Links a printer at the tail, with no duplicate test and no limit.
  DeviceDetails& Append(const DeviceDetails& details);
  void Clear() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  int Count() const { return static_cast<int>(m_entries.size()); }
  const std::list<DeviceDetails>& Entries() const { return m_entries; }
  std::list<DeviceDetails>& Entries() { return m_entries; }

 private:
  std::list<DeviceDetails> m_entries;
};

// The seven stored fields of a record (status empty); texts end at their terminator or at the
// slot's end.
DeviceDetails ReadRecentRecord(const RECENT_PRINTER_RECORD& record);
void WriteRecentRecord(const DeviceDetails& details, RECENT_PRINTER_RECORD& record);

// "<NickName>…</NickName><Model>…</Model><IP>…</IP><Host>…</Host><Contact>…</Contact>
// <Location>…</Location><Serial>…</Serial><Type>…</Type>" (one line). The fields come from
// devices: '<', '>' and control characters are dropped so that no field can open or close a
// tag, each field keeps at most 259 characters, and the longest fields are shortened until the
// whole text fits the favourites' 519 characters.
inline constexpr size_t kPrinterRecordChars = 519;
std::u16string FormatPrinterRecord(std::u16string_view nickName, const DeviceDetails& details);
// The text between the first "<tag>" and the first "</tag>" after it, at most 259 characters;
// empty when either is missing.
std::u16string ReadPrinterRecordField(std::u16string_view record, std::u16string_view tag);
