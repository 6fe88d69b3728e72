// The recent list over an in-memory printer data, and the printer record text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecentPrinterList.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/fake_printer_data.h"

namespace {

using qv::testing::FakePrinterData;

DeviceDetails Printer(int n, std::u16string host = {}, std::u16string serial = {}) {
  DeviceDetails d;
  const std::u16string tag = qv::U16FromUtf8(std::to_string(n));
  d.ipAddress = u"10.0.0." + tag;
  d.hostName = host.empty() ? u"host" + tag : host;
  d.model = u"QW 7655c";
  d.contact = u"admin";
  d.location = u"floor " + tag;
  d.serial = serial.empty() ? u"SN" + tag : serial;
  d.type = u"Duplex / Color";
  d.status = u"Ready";
  return d;
}

// Writes both values directly instead of through CRecentPrinterList::Save. The count is a separate
// argument so that a test can store one that disagrees with the records.
void Store(FakePrinterData& pd, const std::vector<DeviceDetails>& list, DWORD count) {
  std::vector<BYTE> data(list.size() * sizeof(RECENT_PRINTER_RECORD));
  for (size_t i = 0; i < list.size(); ++i) {
    RECENT_PRINTER_RECORD r;
    WriteRecentRecord(list[i], r);
    std::memcpy(data.data() + i * sizeof r, &r, sizeof r);
  }
  pd.SetPrinterRegData(kRecentDataValue, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  pd.SetPrinterRegData(kRecentCountValue, REG_DWORD, &count, sizeof count);
}

// Reads back through a fresh list, so a test sees what was stored and not what its own list still
// holds. A failed Load is not reported; it shows as an empty result.
std::vector<DeviceDetails> Stored(FakePrinterData& pd) {
  CRecentPrinterList list;
  list.Load(&pd);
  return {list.Entries().begin(), list.Entries().end()};
}

std::vector<DeviceDetails> Many(int n) {
  std::vector<DeviceDetails> out;
  for (int i = 0; i < n; ++i) out.push_back(Printer(i));
  return out;
}

// The status is not stored, so a loaded record has none. An expected value must lose its status
// before it can equal one.
DeviceDetails WithoutStatus(DeviceDetails d) {
  d.status.clear();
  return d;
}

// Load, add one printer, save: what the queue holds afterwards.
std::vector<DeviceDetails> AddTo(FakePrinterData& pd, const DeviceDetails& d) {
  CRecentPrinterList list;
  list.Load(&pd);
  list.AddMostRecent(d);
  EXPECT_TRUE(list.Save(&pd));
  return Stored(pd);
}

// The added printer has host4 and SN4 but the address 10.0.0.40. Record 4 leaves its place and the
// new one goes to the front: 4 (new), 0, 1, 2, 3, 5. The length stays 6, and the others keep their
// order.
TEST(RecentList, AddMovesTheSamePrinterToTheHead) {
  FakePrinterData pd;
  Store(pd, Many(6), 6);
  DeviceDetails again = Printer(40, u"host4", u"SN4");
  const auto after = AddTo(pd, again);
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[0], WithoutStatus(again));
  for (const auto& d : after) EXPECT_NE(d.location, u"floor 4") << "record 4's old texts are gone";
  EXPECT_EQ(after[1].hostName, u"host0");
  EXPECT_EQ(after[5].hostName, u"host5");
}

TEST(RecentList, EmptyHostAndSerialCountAsOnePrinter) {
  FakePrinterData pd;
  DeviceDetails a = Printer(1), b = Printer(2);
  a.hostName = b.hostName = u"";
  a.serial = b.serial = u"";
  Store(pd, {a, Printer(3)}, 2);
  const auto after = AddTo(pd, b);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].ipAddress, u"10.0.0.2");
  EXPECT_EQ(after[1].ipAddress, u"10.0.0.3");
}

TEST(RecentList, SizeRules) {
  struct Case {
    int stored;
    DeviceDetails added;
    size_t length;
    std::u16string lastHost;
    const char* why;
  };
  // Stored hosts run from host0 at the head. Adding host99 to 15 gives 99, 0 to 13, so host13 is
  // last. Adding host7 removes the old one and gives 7, 0 to 6, 8 to 14, so host14 stays. From 20
  // records, the same cut to 15 leaves host13 last.
  const Case cases[] = {
      {15, Printer(99), 15, u"host13", "a full list drops record 14 for a new printer"},
      {15, Printer(70, u"host7", u"SN7"), 15, u"host14", "a match goes, nothing else"},
      {20, Printer(99), 15, u"host13", "a longer list shrinks to 15 on the next add"},
      {14, Printer(99), 15, u"host13", "14 and one more fit"},
  };
  for (const Case& c : cases) {
    FakePrinterData pd;
    Store(pd, Many(c.stored), static_cast<DWORD>(c.stored));
    const auto after = AddTo(pd, c.added);
    ASSERT_EQ(after.size(), c.length) << c.why;
    EXPECT_EQ(after[0].hostName, c.added.hostName) << c.why;
    EXPECT_EQ(after.back().hostName, c.lastHost) << c.why;
  }
}

// The limit of 15 applies when a printer is added, not on load; otherwise merely reading a longer
// list would already lose records.
TEST(RecentList, LongerStoredListLoadsWhole) {
  FakePrinterData pd;
  Store(pd, Many(20), 20);
  EXPECT_EQ(Stored(pd).size(), 20u);
}

TEST(RecentList, StoredValuesThatDoNotAgree) {
  struct Case {
    int records;        // in "QvUpdRecentData"
    DWORD count;        // "QvUpdRecentDataCount"
    bool writeData;
    size_t loaded;
    const char* why;
  };
  // The result is the smaller of the count and the whole records present. The two huge counts
  // would be -1 and the lowest int if read as signed, and must neither size a buffer nor empty the
  // list.
  const Case cases[] = {
      {0, 3, false, 0, "a count without data gives an empty list"},
      {2, 3, true, 2, "records missing from a short value are dropped, not shown empty"},
      {3, 2, true, 2, "the count limits the records read"},
      {1, 0xFFFFFFFFu, true, 1, "a huge count is not believed"},
      {2, 0x80000000u, true, 2, "a negative count is not believed either"},
      {2, 0, true, 0, "a count of 0"},
  };
  for (const Case& c : cases) {
    FakePrinterData pd;
    if (c.writeData) {
      Store(pd, Many(c.records), c.count);
    } else {
      pd.SetPrinterRegData(kRecentCountValue, REG_DWORD, &c.count, sizeof c.count);
    }
    CRecentPrinterList list;
    // Load returns true only when at least one record was read; a count of 0 is therefore false
    // even with two records stored.
    EXPECT_EQ(list.Load(&pd), c.loaded > 0) << c.why;
    EXPECT_EQ(list.Count(), static_cast<int>(c.loaded)) << c.why;
    // Each stored printer has a host name, so a blank one here would be a record made up to reach
    // the count.
    for (const auto& d : list.Entries()) EXPECT_FALSE(d.hostName.empty()) << c.why;
  }
}

TEST(RecentList, ShortCountValueAndPartialRecord) {
  FakePrinterData pd;
  const WORD shortCount = 1;
  pd.SetPrinterRegData(kRecentCountValue, REG_DWORD, &shortCount, sizeof shortCount);
  // One whole record and 100 bytes of a second, all filled with 0x41, so no slot contains a
  // terminator and the reader has to stop at the slot's end by itself.
  std::vector<BYTE> data(sizeof(RECENT_PRINTER_RECORD) + 100, 0x41);
  pd.SetPrinterRegData(kRecentDataValue, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  CRecentPrinterList list;
  EXPECT_FALSE(list.Load(&pd)) << "a count of two bytes is no count";
  // Now the count says 2 while the data holds one whole record. The same list object is loaded
  // again, after its first load failed.
  const DWORD two = 2;
  pd.SetPrinterRegData(kRecentCountValue, REG_DWORD, &two, sizeof two);
  EXPECT_TRUE(list.Load(&pd));
  ASSERT_EQ(list.Count(), 1) << "the partial second record is dropped";
  EXPECT_EQ(list.Entries().front().ipAddress.size(), kDeviceFieldChars) << "an unterminated slot is cut";
}

// The old count of 3 has no records behind it. Adding one printer must write 1 and a single
// record, not 4, and not 3 with blanks in between.
TEST(RecentList, AddAfterCountWithoutDataWritesOneRecord) {
  FakePrinterData pd;
  const DWORD three = 3;
  pd.SetPrinterRegData(kRecentCountValue, REG_DWORD, &three, sizeof three);
  AddTo(pd, Printer(1));
  DWORD count = 0, cb = sizeof count;
  ASSERT_TRUE(pd.GetPrinterRegData(kRecentCountValue, &count, &cb));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(pd.values()[kRecentDataValue].data.size(), sizeof(RECENT_PRINTER_RECORD));
}

TEST(RecentList, SaveWritesWholeRecordsWithSlotSevenZero) {
  // With 0 the save still succeeds and leaves an empty data value, which loads back as an empty
  // list.
  for (int n : {0, 1, 15}) {
    FakePrinterData pd;
    CRecentPrinterList list;
    for (int i = 0; i < n; ++i) {
      DeviceDetails d = Printer(i);
      d.status = u"Printing";  // never stored
      // 300 characters and then the number, so the cut removes the number too. Index 258 is the
      // last character kept, and index 259 is the terminator.
      d.hostName = std::u16string(300, u'h') + qv::U16FromUtf8(std::to_string(i));
      list.Append(d);
    }
    ASSERT_TRUE(list.Save(&pd));
    const auto& data = pd.values()[kRecentDataValue].data;
    // Fatal, because the loop below copies n records out of this value.
    ASSERT_EQ(data.size(), n * sizeof(RECENT_PRINTER_RECORD)) << n;
    EXPECT_EQ(pd.values()[kRecentDataValue].type, static_cast<DWORD>(REG_BINARY));
    for (int i = 0; i < n; ++i) {
      RECENT_PRINTER_RECORD r;
      std::memcpy(&r, data.data() + i * sizeof r, sizeof r);
      for (WCHAR c : r.slot[7]) ASSERT_EQ(c, 0) << "slot 7 of record " << i;
      EXPECT_EQ(r.slot[1][258], u'h');
      EXPECT_EQ(r.slot[1][259], 0) << "a field keeps 259 characters and its terminator";
    }
    EXPECT_EQ(Stored(pd).size(), static_cast<size_t>(n));
  }
}

// A spooler that refuses one value.
class RefusingPrinterData : public FakePrinterData {
 public:
  explicit RefusingPrinterData(std::string refused) : refused_(std::move(refused)) {}
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
    // Returns before storing anything, so a value refused here keeps what it held before, or stays
    // absent.
    if (refused_ == name) return false;
    return FakePrinterData::SetPrinterRegData(name, type, data, cb);
  }

 private:
  std::string refused_;
};

// The refused data write also affects Store, which leaves only the count of 2. Load therefore
// finds no records, the add makes a list of one, and Save fails at the data. A count of 1
// afterwards would mean that it had been written despite the failure.
TEST(RecentList, RefusedWritesAreReportedAndTheCountNeverRunsAhead) {
  RefusingPrinterData refuseData(kRecentDataValue);
  Store(refuseData, Many(2), 2);
  CRecentPrinterList list;
  list.Load(&refuseData);
  list.AddMostRecent(Printer(9));
  EXPECT_FALSE(list.Save(&refuseData));
  DWORD count = 0, cb = sizeof count;
  ASSERT_TRUE(refuseData.GetPrinterRegData(kRecentCountValue, &count, &cb));
  EXPECT_EQ(count, 2u) << "the count is written only after the records";

  // The other half: the records are accepted and the count is refused, and Save must still report
  // failure.
  RefusingPrinterData refuseCount(kRecentCountValue);
  EXPECT_FALSE(list.Save(&refuseCount));
}

TEST(PrinterRecordText, ExactForm) {
  DeviceDetails d = Printer(5);
  EXPECT_EQ(FormatPrinterRecord(u"Front desk", d),
            u"<NickName>Front desk</NickName><Model>QW 7655c</Model><IP>10.0.0.5</IP><Host>host5</Host>"
            u"<Contact>admin</Contact><Location>floor 5</Location><Serial>SN5</Serial>"
            u"<Type>Duplex / Color</Type>");
}

TEST(PrinterRecordText, DeviceTextsCannotMakeTags) {
  DeviceDetails d = Printer(1);
  d.model = u"QW</Model><IP>6.6.6.6</IP>";
  d.contact = u"line\r\nbreak\ttab";
  // The length is passed because a plain literal would end at the embedded zero. The field is cut
  // there, leaving "a".
  d.location = std::u16string(u"a\0b", 3);
  const std::u16string text = FormatPrinterRecord(u"<b>", d);
  EXPECT_EQ(ReadPrinterRecordField(text, u"Model"), u"QW/ModelIP6.6.6.6/IP");
  EXPECT_EQ(ReadPrinterRecordField(text, u"IP"), u"10.0.0.1");
  EXPECT_EQ(ReadPrinterRecordField(text, u"Contact"), u"linebreaktab");
  EXPECT_EQ(ReadPrinterRecordField(text, u"Location"), u"a");
  EXPECT_EQ(ReadPrinterRecordField(text, u"NickName"), u"b");
}

TEST(PrinterRecordText, LongFieldsFitTheRecord) {
  DeviceDetails d;
  // All stored fields are filled with 400 characters first, then the address alone gets a short
  // text. The record must shorten the long fields to fit its limit, yet keep at least 40
  // characters of each.
  for (auto* f : d.Stored()) *f = std::u16string(400, u'x');
  d.ipAddress = u"192.168.100.200";
  const std::u16string text = FormatPrinterRecord(std::u16string(400, u'n'), d);
  EXPECT_LE(text.size(), kPrinterRecordChars);
  EXPECT_EQ(ReadPrinterRecordField(text, u"IP"), u"192.168.100.200") << "a short field survives long ones";
  for (const char16_t* tag : {u"NickName", u"Model", u"Host", u"Contact", u"Location", u"Serial", u"Type"}) {
    const size_t n = ReadPrinterRecordField(text, tag).size();
    EXPECT_GE(n, 40u) << qv::Utf8FromU16(tag);
    EXPECT_LE(n, kDeviceFieldChars);
  }
}

TEST(PrinterRecordText, Reader) {
  struct Case {
    std::u16string text;
    std::u16string tag;
    std::u16string field;
    const char* why;
  };
  // In "</IP><IP>a</IP>" the search for the closing tag has to start after the opening one;
  // starting at 0 would find an end that lies before the beginning.
  const Case cases[] = {
      {u"<IP>1.2.3.4</IP>", u"IP", u"1.2.3.4", "plain"},
      {u"<IP>1.2.3.4", u"IP", u"", "no closing tag"},
      {u"1.2.3.4</IP>", u"IP", u"", "no opening tag"},
      {u"</IP><IP>a</IP>", u"IP", u"a", "a closing tag before the opening one is not the end"},
      {u"<IP></IP>", u"IP", u"", "empty"},
      {u"<IP>" + std::u16string(300, u'9') + u"</IP>", u"IP", std::u16string(259, u'9'), "cut at 259"},
      {u"<Model>a</Model><Model>b</Model>", u"Model", u"a", "the first one"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPrinterRecordField(c.text, c.tag), c.field) << c.why;
}

}  // namespace
