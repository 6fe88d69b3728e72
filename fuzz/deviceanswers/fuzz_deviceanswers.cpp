// What a device answers to the selector's SNMP questions is outside input: any bytes, any
// length, the terminator anywhere. The details stay within their fields, carry no terminator,
// and a printer record text made of them still reads back without a tag in any field.
// Input: the answers, one after another, each opened by a length byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RecentPrinterList.h"
#include "SelectorSnmpQuery.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> answers;
  for (size_t at = 0; at < size;) {
    const size_t n = std::min<size_t>(data[at], size - at - 1);
    answers.emplace_back(reinterpret_cast<const char*>(data + at + 1), n);
    at += 1 + n;
  }
  size_t next = 0;
  auto getter = [&](const std::string&, const char*, int) {
    return next < answers.size() ? answers[next++] : std::string();
  };
  qv::testing::FakePrinterData pd;
  for (SnmpQueryUse use : {SnmpQueryUse::kSearch, SnmpQueryUse::kRecent}) {
    next = 0;
    SelectorSnmpQuery q(&pd, "public", use);
    q.SetGetter(getter);
    DeviceDetails d;
    q.QueryDetails("10.0.0.5", u"", (size & 1) != 0, d);
    for (const std::u16string* f : {&d.ipAddress, &d.hostName, &d.model, &d.contact, &d.location, &d.serial, &d.type,
                                    &d.status}) {
      if (f->size() > kDeviceFieldChars || f->find(u'\0') != std::u16string::npos) __builtin_trap();
    }
    const std::u16string record = FormatPrinterRecord(d.hostName, d);
    if (record.size() > kPrinterRecordChars) __builtin_trap();
    for (const char16_t* tag : {u"NickName", u"Model", u"IP", u"Host", u"Contact", u"Location", u"Serial", u"Type"}) {
      if (ReadPrinterRecordField(record, tag).find_first_of(u"<>") != std::u16string::npos) __builtin_trap();
    }
    q.QueryStatus("10.0.0.5");
    q.QueryColour("10.0.0.5");
    if (q.QueryPrinterName("10.0.0.5", false).size() > kDeviceFieldChars) __builtin_trap();
  }
  return 0;
}
