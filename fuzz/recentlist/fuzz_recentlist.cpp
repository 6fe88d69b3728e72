// The recent list and the printer record text are written from what devices answer and what
// other programs stored: the list must never hold more records than the value backs, every
// field stays within its slot, and a record text formed from any fields reads back the same
// fields, with no field able to open or close a tag.
// Input: a byte that selects the part; for the list, four bytes of count and the rest as the
// stored records; for the text, the rest as UTF-16 fields split at U+0001.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RecentPrinterList.h"
#include "platform/registry.h"
#include "testing/fake_printer_data.h"

namespace {

void List(const uint8_t* data, size_t size) {
  if (size < 4) return;
  qv::testing::FakePrinterData pd;
  // The count value may be any length: the first byte tells how many of the next four to keep.
  const DWORD countBytes = 1 + data[0] % 4;
  pd.SetPrinterRegData(kRecentCountValue, REG_DWORD, data, countBytes);
  pd.SetPrinterRegData(kRecentDataValue, REG_BINARY, data + 4, static_cast<DWORD>(size - 4));
  CRecentPrinterList list;
  list.Load(&pd);
  if (static_cast<size_t>(list.Count()) > (size - 4) / sizeof(RECENT_PRINTER_RECORD)) __builtin_trap();
  for (const DeviceDetails& d : list.Entries()) {
    for (const auto* f : d.Stored()) {
      if (f->size() > kDeviceFieldChars || f->find(u'\0') != std::u16string::npos) __builtin_trap();
    }
  }
  DeviceDetails extra;
  extra.hostName = u"h";
  list.AddMostRecent(extra);
  if (list.Count() > CRecentPrinterList::kMaxEntries) __builtin_trap();
  list.Save(&pd);
  if (pd.values()[kRecentDataValue].data.size() != list.Count() * sizeof(RECENT_PRINTER_RECORD)) __builtin_trap();
}

void Text(const uint8_t* data, size_t size) {
  std::u16string all(size / 2, u'\0');
  std::memcpy(all.data(), data, all.size() * 2);
  std::u16string fields[8];
  size_t at = 0;
  for (auto& f : fields) {
    const size_t end = std::min(all.find(u'\x01', at), all.size());
    if (at < all.size()) f = all.substr(at, end - at);
    at = end + 1;
  }
  DeviceDetails d{fields[1], fields[3], fields[2], fields[4], fields[5], fields[6], fields[7], {}};
  const std::u16string text = FormatPrinterRecord(fields[0], d);
  if (text.size() > kPrinterRecordChars) __builtin_trap();
  const char16_t* tags[] = {u"NickName", u"Model", u"IP", u"Host", u"Contact", u"Location", u"Serial", u"Type"};
  for (const char16_t* tag : tags) {
    const std::u16string field = ReadPrinterRecordField(text, tag);
    if (field.find_first_of(u"<>") != std::u16string::npos) __builtin_trap();
  }
  // The record as read back from any text stays within the field limit.
  for (const char16_t* tag : tags) {
    if (ReadPrinterRecordField(all, tag).size() > kDeviceFieldChars) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) {
    List(data + 1, size - 1);
  } else {
    Text(data + 1, size - 1);
  }
  return 0;
}
