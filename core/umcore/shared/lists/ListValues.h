// The printer-data values that hold the stored lists, seen by name. The stores read and write
// through this seam so that the settings object (a spooler handle of its own), the dialogs and
// prompts (a printer-data object) and tests use one reader and one writer.
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/types.h"

class CApiPrinterData;

namespace qv::lists {

class ListValueStore {
 public:
  virtual ~ListValueStore() = default;
  // The value's bytes; false when the value is missing. A value of 0 bytes is present.
  virtual bool Get(const char* name, std::vector<BYTE>& data) = 0;
  virtual bool Set(const char* name, DWORD type, const void* data, DWORD size) = 0;
  // True when the value is gone afterwards (a missing value counts as gone).
  virtual bool Remove(const char* name) = 0;
};

// Values of a printer opened through the spooler.
class SpoolerListValues : public ListValueStore {
 public:
  explicit SpoolerListValues(HANDLE printer) : printer_(printer) {}
  bool Get(const char* name, std::vector<BYTE>& data) override;
  bool Set(const char* name, DWORD type, const void* data, DWORD size) override;
  bool Remove(const char* name) override;

 private:
  HANDLE printer_;
};

// Values of a printer-data object: written through it (its fall-back for a user without
// write access included), read and removed on its printer handle.
class PrinterDataListValues : public ListValueStore {
 public:
  explicit PrinterDataListValues(CApiPrinterData* data) : data_(data) {}
  bool Get(const char* name, std::vector<BYTE>& data) override;
  bool Set(const char* name, DWORD type, const void* data, DWORD size) override;
  bool Remove(const char* name) override;

 private:
  CApiPrinterData* data_;
};

// A count value: 1 to 4 bytes read as a little-endian number; false when missing, empty or
// longer than 4 bytes.
bool ReadCountValue(ListValueStore& store, const char* name, DWORD* count);
bool WriteDwordValue(ListValueStore& store, const char* name, DWORD value);

// The list time of the box and mailbox lists: date = year << 16 | month << 8 | day, time =
// hour << 24 | minute << 16 | second << 8, from the system time in UTC.
struct LIST_TIMESTAMP {
  DWORD date;
  DWORD time;
};
static_assert(sizeof(LIST_TIMESTAMP) == 8);
LIST_TIMESTAMP CurrentListTimestamp();
// True when a is strictly older than b (date first, then time, unsigned).
bool IsOlder(const LIST_TIMESTAMP& a, const LIST_TIMESTAMP& b);

// Value names with a suffix: "%s%02d" and "%s%c".
std::string NumberedName(const char* base, unsigned n);
std::string LetteredName(const char* base, unsigned index);

}  // namespace qv::lists
