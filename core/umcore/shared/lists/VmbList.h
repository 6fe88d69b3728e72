// The virtual-mailbox list of a printer: its stored record, the printer-data values that hold
// it (whole, or split in two halves when the whole value is refused), the tray-list syntax and
// its two list files (.qvv and CSV).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ListText.h"
#include "ListValues.h"
#include "platform/types.h"

struct MAIN_PRIVATE_DATA;

namespace qv::lists {

#pragma pack(push, 1)
struct VMB_RECORD {
  WCHAR Name[32];     // at most 31 characters
  CHAR TrayList[32];  // 8-bit, at most 31 bytes, in the tray-list syntax
  BYTE Marker;
  BYTE Reserved;
};
#pragma pack(pop)
static_assert(sizeof(VMB_RECORD) == 98);
static_assert(offsetof(VMB_RECORD, TrayList) == 64);
static_assert(offsetof(VMB_RECORD, Marker) == 96);

using VMB_TIMESTAMP = LIST_TIMESTAMP;

inline constexpr DWORD kMaxMailboxes = 255;
inline constexpr char kVmbCountValue[] = "JwVMBCount";
inline constexpr char kVmbDataValue[] = "JwVMBData";
inline constexpr char kVmbHalfValue[] = "JwVMBData2";
inline constexpr char kVmbTimeValue[] = "JwVMBTime";

struct VmbEntry {
  std::u16string Name;
  std::string TrayList;
  bool operator==(const VmbEntry&) const = default;
};
using VMBList = std::vector<VmbEntry>;

// The stored list in stored order; empty when the count or "JwVMBData" is missing or empty,
// the count is above 255 or the values do not hold the count's records.
VMBList LoadVMBList(ListValueStore& store);
// Writes count, records (split in halves when the whole value is refused, a stale second half
// removed otherwise) and the list time; sets the job's list-defined flag (`main` may be null).
// False when the count or the records could not be written.
bool SaveVMBList(ListValueStore& store, const VMBList& list, MAIN_PRIVATE_DATA* main);
// The list time; false when missing or malformed.
bool ReadVMBTime(ListValueStore& store, VMB_TIMESTAMP* time);

// Validates a tray list (at most 31 bytes) and normalises it in place.
bool CheckTrayList(std::string& text);
bool CheckTrayItem(std::string_view item);

std::string FormatVMBListFile(const VMBList& list, UINT codePage);
bool ParseVMBListFile(std::string_view bytes, UINT codePage, VMBList& list);
std::string FormatVMBCsvFile(const VMBList& list, const ListCsvHeader& header, UINT codePage);
// 0 valid (count set), 1 not a mailbox list, 2 count outside 1 to 255.
int ReadVMBCsvHeader(ListLineReader& lines, DWORD* count);
bool ParseVMBCsvFile(std::string_view bytes, UINT codePage, VMBList& list);

bool WriteVMBListFile(const WCHAR* path, const VMBList& list, UINT codePage);
bool ReadVMBListFile(const WCHAR* path, UINT codePage, VMBList& list);
bool WriteVMBCsvFile(const WCHAR* path, const VMBList& list, const ListCsvHeader& header, UINT codePage);
bool ReadVMBCsvFile(const WCHAR* path, UINT codePage, VMBList& list);

}  // namespace qv::lists
