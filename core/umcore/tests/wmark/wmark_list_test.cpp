// CWMarkLinkFromToReg over a fake printer data with English text tables.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ModelFields.h"
#include "ModelRecords.h"
#include "platform/registry.h"
#include "printer_setup.h"
#include "testing/fake_printer_data.h"
#include "wmark/CWMarkLinkFromToReg.h"

namespace {

// The texts of the resource tables the list uses, and writes through the printer's own handle
// recorded as printer data.
class WmPrinterData : public qv::testing::FakePrinterData {
 public:
  // The ids fall into three groups: 1870 to 1878 name colours, 1900 to 1909 name the grey steps
  // and 1910 to 1914 are watermark texts. Id 1912 has no text, so asking for it takes the "not
  // found" path of GetString.
  WmPrinterData() {
    const std::pair<WORD, const char16_t*> texts[] = {
        {1870, u"Black"},       {1871, u"Gray"},       {1872, u"Red"},        {1873, u"Yellow"},
        {1874, u"Green"},       {1875, u"Cyan"},       {1876, u"Blue"},       {1877, u"Magenta"},
        {1878, u"Custom..."},   {1900, u"10% Gray"},   {1901, u"20% Gray"},   {1902, u"30% Gray"},
        {1903, u"40% Gray"},    {1904, u"50% Gray"},   {1905, u"60% Gray"},   {1906, u"70% Gray"},
        {1907, u"80% Gray"},    {1908, u"90% Gray"},   {1909, u"Black"},      {1910, u"Confidential"},
        {1911, u"Sample"},      {1913, u"Copy"},       {1914, u"Internal use"},
    };
    for (const auto& [id, text] : texts) strings_[id] = text;
  }
  // Copies at most cch - 1 characters, ends them with a zero and returns their number without it.
  // "Black" with cch 4 gives "Bla" and 3. An unknown id gives an empty text and 0, and with cch 0
  // the buffer is not touched.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind) *kind = 1;
    if (cch == 0) return 0;
    buffer[0] = 0;
    auto it = strings_.find(id);
    if (it == strings_.end()) return 0;
    size_t n = 0;
    for (; n < it->second.size() && n + 1 < cch; ++n) buffer[n] = it->second[n];
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  // A dummy that just has to differ from null, since the write below refuses a null handle. It
  // must not be used as a real handle.
  HANDLE GetOwnHandle() override { return reinterpret_cast<HANDLE>(1); }
  // Writes through the handle end in the same value map as direct ones, so the tests can check
  // both in values(). The inner call is virtual, and a derived class that overrides
  // SetPrinterRegData also catches these writes.
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE h) override {
    if (h == nullptr) return false;
    return SetPrinterRegData(name, type, data, cb);
  }

 private:
  std::map<WORD, std::u16string> strings_;
};

// Builds the smallest model image the list needs: one base record, zeroed except for its header
// and the flags asked for. The flags are found by key in the field table, so the tests hold no
// offsets of their own.
std::vector<BYTE> Model(bool color, bool monoOnly = false) {
  std::vector<BYTE> bytes(sizeof(MD_BASE), 0);
  MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, sizeof(MD_BASE), MODEL_RECORD_TAG};
  std::memcpy(bytes.data(), &h, sizeof h);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if ((f.key == "ColorPrinter" && color) || (f.key == "MonochromeOnly" && monoOnly)) MdStoreNumber(bytes.data(), f, 1);
  }
  return bytes;
}

// Language 0 leaves the block without a fixed language. Any other value is stored together with
// the flag that makes it count.
PRINTER_SETUP_BLOCK SetupOf(DWORD language = 0) {
  PRINTER_SETUP_BLOCK s{};
  s.dwSize = PRINTER_SETUP_SIZE;
  s.dwVersion = PRINTER_SETUP_VERSION;
  if (language) {
    s.uiLanguageFixed = 1;
    s.uiLanguage = language;
  }
  return s;
}

// At most 39 characters of the name and the face are copied, and the zeroed record supplies the
// end of the text. Fields not set here stay zero, among them the colour name, the predefined mark
// and the custom colours.
WATERMARK_RECORD Record(const char16_t* name, COLORREF color, DWORD colorId, const char* face = "Arial") {
  WATERMARK_RECORD r{};
  for (size_t i = 0; name[i] && i < 39; ++i) r.szName[i] = name[i];
  r.crColor = color;
  r.dwColorNameId = colorId;
  std::strncpy(r.szFaceName, face, 39);
  return r;
}

// Lays the records out stride bytes apart, as a driver with another record size would store them.
// A stride of 300 cuts each 408-byte record, and a stride of 500 leaves 92 zero bytes behind it.
std::vector<BYTE> Pack(const std::vector<WATERMARK_RECORD>& records, size_t stride = sizeof(WATERMARK_RECORD)) {
  std::vector<BYTE> out(records.size() * stride, 0);
  for (size_t i = 0; i < records.size(); ++i) {
    std::memcpy(out.data() + i * stride, &records[i], std::min(stride, sizeof(WATERMARK_RECORD)));
  }
  return out;
}

qv::testing::StoredValue Dword(DWORD v) {
  qv::testing::StoredValue s;
  s.type = REG_DWORD;
  s.data.resize(4);
  std::memcpy(s.data.data(), &v, 4);
  return s;
}

// Holds everything a list works on. The list is given pointers to the printer data and both
// sections, so the fixture must live longer than the list. Zeroed sections mean that the temporary
// list is off and the colour mode is 0.
struct Fixture {
  WmPrinterData pd;
  std::vector<BYTE> main = std::vector<BYTE>(1008, 0);
  std::vector<BYTE> wmark = std::vector<BYTE>(196, 0);
  Fixture(bool color, PRINTER_SETUP_BLOCK s = SetupOf()) {
    pd.SetModelImage(Model(color));
    pd.SetSetupBlock(s);
  }
  // Count and records are two separate values, and nothing stores the record size. The reader has
  // to work it out from the two, so a test that changes one of them changes the size as well.
  void StorePrinterList(const std::vector<WATERMARK_RECORD>& records, size_t stride = sizeof(WATERMARK_RECORD)) {
    pd.values()["JwWMarkCount"] = Dword(static_cast<DWORD>(records.size()));
    pd.values()["JwWMarkData"] = {REG_BINARY, Pack(records, stride)};
  }
  // Unlike the printer's list, this one is packed at full record size and lands in the user's
  // values.
  void StoreUserList(const std::vector<WATERMARK_RECORD>& records) {
    pd.userValues()["JwWMarkCount"] = Dword(static_cast<DWORD>(records.size()));
    pd.userValues()["JwWMarkData"] = {REG_BINARY, Pack(records)};
  }
};

// Gives a missing node a text of its own, so that a comparison fails with a readable message
// instead of reading through null.
std::u16string Name(const WMARK_NODE* n) { return n ? std::u16string(n->record.szName) : u"<none>"; }

TEST(WatermarkList, NothingStoredGivesThePredefinedListAndSavesIt) {
  struct Case {
    bool color;
    DWORD language;
    const char16_t* names[4];
    DWORD colorIds[4];
    DWORD secondText;
    const char* face;
  };
  // 9 and 17 are the primary language ids of English and Japanese. English uses text 1910 twice
  // and numbers the names, while Japanese takes 1914 for the second record and needs no numbers. A
  // mono model gets grey 1906 in place of black, and the lighter 1902 for "Copy".
  const Case cases[] = {
      {true, 9, {u"Confidential 1", u"Confidential 2", u"Sample", u"Copy"}, {1870, 1870, 1870, 1870}, 1910, "Arial"},
      {false, 9, {u"Confidential 1", u"Confidential 2", u"Sample", u"Copy"}, {1906, 1906, 1906, 1902}, 1910, "Arial"},
      {true, 17, {u"Confidential", u"Internal use", u"Sample", u"Copy"}, {1870, 1870, 1870, 1870}, 1914, "MS PGothic"},
  };
  for (const Case& k : cases) {
    Fixture f(k.color, SetupOf(k.language));
    CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
    list.LoadList();
    ASSERT_EQ(list.GetCount(), 4u);
    for (DWORD i = 0; i < 4; ++i) {
      const WATERMARK_RECORD& r = list.GetAt(i)->record;
      EXPECT_EQ(std::u16string(r.szName), k.names[i]) << i;
      EXPECT_EQ(r.dwColorNameId, k.colorIds[i]) << i;
      EXPECT_EQ(r.bPredefined, 1);
      EXPECT_EQ(r.crCustom, r.crColor);
      EXPECT_EQ(r.acrCustomColors[15], RGB(255, 255, 255));
      EXPECT_EQ(r.dwDecoration, 2u);
      EXPECT_EQ(list.GetAt(i)->origin, 0);
    }
    EXPECT_EQ(list.GetAt(1)->record.dwTextId, k.secondText);
    EXPECT_EQ(list.GetAt(0)->record.dwSize, 120u);
    EXPECT_EQ(list.GetAt(3)->record.dwStyle, 4u);
    EXPECT_EQ(list.GetFirstLoaded(), list.GetAt(0));
    // The predefined list was written to the printer with its marker.
    ASSERT_EQ(f.pd.values().count("JwWMarkData"), 1u);
    // Four records of 408 bytes make 1632.
    EXPECT_EQ(f.pd.values()["JwWMarkData"].data.size(), 1632u);
    EXPECT_EQ(f.pd.values()["JwWMarkCount"].data, Dword(4).data);
    // The marker is written along with a predefined list. The tests below check that it stays away
    // when the list came from stored records or was not saved.
    EXPECT_EQ(f.pd.values()["JwPredefWMarkReverse"].data, Dword(1).data);
    (void)k.face;
  }
  // Saving forbidden: the list is built, nothing is written.
  Fixture f(true);
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  // Must come before LoadList, because loading itself saves the predefined list when nothing is
  // stored.
  list.ForbidSave(true);
  list.LoadList();
  EXPECT_EQ(list.GetCount(), 4u);
  // The fixture stores no values of its own, so even one write would show here.
  EXPECT_TRUE(f.pd.values().empty());
}

// Names are compared without regard to case. The user's "DRAFT" is dropped because the printer
// already has "Draft", and "Mine" follows the printer's two records at index 2.
TEST(WatermarkList, UserRecordsJoinUnlessTheirNameIsTaken) {
  Fixture f(true);
  f.StorePrinterList({Record(u"Draft", 0, 1870), Record(u"Final", 0, 1870)});
  f.StoreUserList({Record(u"DRAFT", RGB(255, 0, 0), 1872), Record(u"Mine", 0, 1870)});
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  list.LoadList();
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(Name(list.GetAt(2)), u"Mine");
  // The flag tells where a record came from: 1 for the user's list, 0 for the printer's.
  EXPECT_EQ(list.GetFlagByName(u"mine"), 1);
  EXPECT_EQ(list.GetFlagByName(u"draft"), 0);
  EXPECT_EQ(list.FindByName(u"DRAFT")->dwColorNameId, 1870u) << "the printer's record stays";
  EXPECT_EQ(list.FindByName(u""), nullptr);
  // Index 3 is one past the last of three records. The call returns 0 and removes nothing, so one
  // valid removal leaves two.
  EXPECT_EQ(list.RemoveAt(3), 0);
  EXPECT_EQ(list.RemoveAt(0), 1);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(f.pd.values().count("JwPredefWMarkReverse"), 0u) << "nothing predefined";
}

// The record size is the data size divided by the count: 600 / 2 gives 300 here and 1000 / 2 gives
// 500 below. Assuming 408 would read the second record from the wrong place in both cases.
TEST(WatermarkList, RecordSizeComesFromTheStoredData) {
  Fixture f(true);
  WATERMARK_RECORD a = Record(u"Short", 0, 1870);
  a.dwSize = 77;
  // The last custom colour lies past byte 300 and is lost in packing. It must load as 0, not as
  // bytes of the record that follows.
  a.acrCustomColors[15] = 0x123456;  // beyond the shorter records
  f.StorePrinterList({a, Record(u"Two", 0, 1870)}, 300);
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  list.LoadList();
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetAt(0)->record.dwSize, 77u);
  EXPECT_EQ(list.GetAt(0)->record.acrCustomColors[15], 0u) << "zero behind a short record";
  EXPECT_EQ(Name(list.GetAt(1)), u"Two");

  Fixture g(true);
  g.StorePrinterList({Record(u"Long", 0, 1870), Record(u"Next", 0, 1870)}, 500);
  CWMarkLinkFromToReg longer(&g.pd, g.main.data(), g.wmark.data());
  longer.LoadList();
  ASSERT_EQ(longer.GetCount(), 2u);
  EXPECT_EQ(Name(longer.GetAt(1)), u"Next") << "records longer than 408 bytes are cut";
}

// 30 bytes for 50 records leave less than one byte each, so no record can be read. The predefined
// list is used, but it is not saved as it would be with nothing stored, because that would
// overwrite data another driver may still understand.
TEST(WatermarkList, UnusableStoredValuesAreKept) {
  Fixture f(true);
  f.pd.values()["JwWMarkCount"] = Dword(50);
  f.pd.values()["JwWMarkData"] = {REG_BINARY, std::vector<BYTE>(30, 0xAB)};
  // A copy, not a reference, so that a later write to the stored values cannot change what they
  // are compared with.
  const auto before = f.pd.values();
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  list.LoadList();
  EXPECT_EQ(list.GetCount(), 4u) << "the predefined list in memory";
  EXPECT_EQ(f.pd.values()["JwWMarkData"].data, before.at("JwWMarkData").data) << "the stored bytes are not replaced";
  EXPECT_EQ(f.pd.values().count("JwPredefWMarkReverse"), 0u);
}

TEST(WatermarkList, TemporaryListWhileItsFlagIsSet) {
  Fixture f(true);
  f.StorePrinterList({Record(u"Kept", 0, 1870)});
  f.pd.values()["TempJwWMarkCount"] = Dword(2);
  f.pd.values()["TempJwWMarkData"] = {REG_BINARY, Pack({Record(u"T1", 0, 1870), Record(u"T2", 0, 1870)})};
  // This byte of the watermark section selects the values whose names start with "Temp". It is set
  // before the load, and the printer's own record "Kept" must not appear among the temporary ones.
  f.wmark[184] = 1;
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  list.LoadList();
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(Name(list.GetAt(0)), u"T1");
  f.wmark[184] = 0;
  // The same object loads again after the flag is cleared. The count of 1 shows that a load
  // replaces the previous list instead of adding to it.
  list.LoadList();
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(Name(list.GetAt(0)), u"Kept");
}

// The replacement applies to the printer's records and not to the user's, so the same unknown face
// becomes Arial in "Lost" and stays in "Own".
TEST(WatermarkList, FontsNotInstalledAsTrueTypeAreReplaced) {
  Fixture f(true);
  f.StorePrinterList({Record(u"Lost", 0, 1870, "No Such Face QV"), Record(u"Present", 0, 1870, "DejaVu Sans")});
  f.StoreUserList({Record(u"Own", 0, 1870, "No Such Face QV")});
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  list.LoadList();
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_STREQ(list.GetAt(0)->record.szFaceName, "Arial");
  EXPECT_STREQ(list.GetAt(2)->record.szFaceName, "No Such Face QV") << "per-user records keep theirs";
  // Which fonts are enumerated depends on the machine. This check comes last so that the
  // expectations above have already run when the test is skipped.
  if (std::string(list.GetAt(1)->record.szFaceName) != "DejaVu Sans") {
    GTEST_SKIP() << "DejaVu Sans is not enumerated as a TrueType family here";
  }
}

// Loading fits each record's colour to the output. Mono output, from the model or from the colour
// mode, replaces anything outside its palette with 70% Gray, and colour output turns the grey
// steps into Black.
TEST(WatermarkList, ColourRepair) {
  struct Case {
    bool colorModel;
    WORD colorMode;  // main section word at 408, bits 0-2 (2 = black and white)
    COLORREF color;
    DWORD id;
    const char16_t* name;
    DWORD wantId;
    COLORREF wantColor;
    const char16_t* wantName;
    const char* why;
  };
  // The percentage is the share of black: 70% Gray leaves 30% of 255, which is 76.5 and rounds to
  // 77, and 30% Gray leaves 178.5, rounded to 179. An id that is not known is looked up by the
  // colour's name, and if that fails too, id, colour and name all become those of Black.
  const Case cases[] = {
      {false, 0, RGB(255, 0, 0), 1872, u"Red", 1906, RGB(77, 77, 77), u"70% Gray", "mono: red"},
      {false, 0, RGB(1, 2, 3), 1878, u"Custom...", 1906, RGB(77, 77, 77), u"70% Gray", "mono: no palette match"},
      {false, 0, RGB(200, 200, 200), 1871, u"Gray", 1871, RGB(200, 200, 200), u"Gray", "mono: gray stays"},
      {true, 2, RGB(0, 0, 0), 1870, u"Black", 1906, RGB(77, 77, 77), u"70% Gray", "colour model printing mono"},
      {true, 0, RGB(179, 179, 179), 1902, u"30% Gray", 1870, RGB(0, 0, 0), u"Black", "colour output: grey"},
      {true, 0, RGB(255, 0, 0), 1872, u"", 1872, RGB(255, 0, 0), u"Red", "colour output: name reloaded"},
      {true, 0, RGB(0, 0, 255), 4242, u"Blue", 1876, RGB(0, 0, 255), u"Blue", "unknown id: found by name"},
      {true, 0, RGB(9, 9, 9), 4242, u"Teal", 1870, RGB(0, 0, 0), u"Black", "unknown id and name: default"},
  };
  for (const Case& k : cases) {
    Fixture f(k.colorModel);
    WATERMARK_RECORD r = Record(u"W", k.color, k.id);
    // Record leaves the colour name zeroed, so the copied characters are already terminated.
    for (size_t i = 0; k.name[i]; ++i) r.szColorName[i] = k.name[i];
    f.StorePrinterList({r});
    // Written before the load, which is when the repair reads the mode. Copying bytes avoids a
    // cast of the byte buffer to a word pointer.
    std::memcpy(f.main.data() + 408, &k.colorMode, 2);
    CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
    list.LoadList();
    ASSERT_EQ(list.GetCount(), 1u) << k.why;
    const WATERMARK_RECORD& got = list.GetAt(0)->record;
    EXPECT_EQ(got.dwColorNameId, k.wantId) << k.why;
    EXPECT_EQ(got.crColor, k.wantColor) << k.why;
    EXPECT_EQ(std::u16string(got.szColorName), k.wantName) << k.why;
  }
}

// SaveList picks its target by the origin of the records and by whether a user list is already
// stored. The three parts go through the printer's list, a new user list and an emptied user list.
TEST(WatermarkList, SavePaths) {
  // No per-user records and none stored per user: the printer's list.
  Fixture f(true);
  f.StorePrinterList({Record(u"A", 0, 1870)});
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  list.LoadList();
  WATERMARK_RECORD extra = Record(u"B", 0, 1870);
  // The second argument is the origin; 0 makes the new record part of the printer's list.
  list.Append(&extra, 0);
  ASSERT_TRUE(list.SaveList());
  EXPECT_EQ(f.pd.values()["JwWMarkCount"].data, Dword(2).data);
  EXPECT_EQ(f.pd.values()["JwWMarkData"].data.size(), 2 * sizeof(WATERMARK_RECORD));
  EXPECT_TRUE(f.pd.userValues().empty());

  // Per-user records: only those go to the user's key, the printer's list stays.
  Fixture g(true);
  g.StorePrinterList({Record(u"A", 0, 1870)});
  const auto printerBefore = g.pd.values();
  CWMarkLinkFromToReg user(&g.pd, g.main.data(), g.wmark.data());
  user.LoadList();
  WATERMARK_RECORD mine = Record(u"Mine", 0, 1870);
  user.Append(&mine, 1);
  ASSERT_TRUE(user.SaveList());
  // Record "A" is in memory as well, but it belongs to the printer and must not be written again
  // or copied to the user.
  EXPECT_EQ(g.pd.values()["JwWMarkData"].data, printerBefore.at("JwWMarkData").data);
  EXPECT_EQ(g.pd.userValues()["JwWMarkCount"].data, Dword(1).data);
  // The size is asserted first because the comparison below reads a whole record from the stored
  // bytes.
  ASSERT_EQ(g.pd.userValues()["JwWMarkData"].data.size(), sizeof(WATERMARK_RECORD));
  EXPECT_EQ(std::memcmp(g.pd.userValues()["JwWMarkData"].data.data(), &mine, sizeof mine), 0);

  // A user list stored before, now emptied: the empty list goes to the user's key.
  user.RemoveAt(1);
  ASSERT_TRUE(user.SaveList());
  EXPECT_EQ(g.pd.userValues()["JwWMarkCount"].data, Dword(0).data);
  EXPECT_EQ(g.pd.values()["JwWMarkData"].data, printerBefore.at("JwWMarkData").data);
}

// A save whose count or records cannot be written leaves the stored list as it was and says it
// failed. The count was written whatever became of the records, and the records stayed when the
// count failed, so the next load stepped through records by a size they were not written with
// and read fewer or other records; the save said it succeeded.
TEST(WatermarkList, AFailedSaveLeavesTheStoredList) {
  // Makes writes of one named value fail without storing anything. An empty name matches no value,
  // so nothing fails until a test sets it.
  class FailingData : public WmPrinterData {
   public:
    std::string failing;  // the value whose writes fail
    bool SetUserReg(const char* name, const void* data, DWORD type, DWORD cb) override {
      return failing != name && WmPrinterData::SetUserReg(name, data, type, cb);
    }
    // Also catches writes made through the printer's handle, because the base class passes those
    // on to this method.
    bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
      return failing != name && WmPrinterData::SetPrinterRegData(name, type, data, cb);
    }
  };
  for (const bool perUser : {false, true}) {
    for (const char* failing : {"JwWMarkData", "JwWMarkCount"}) {
      SCOPED_TRACE(std::string(perUser ? "the user's list, " : "the printer's list, ") + failing);
      FailingData pd;
      pd.SetModelImage(Model(true));
      pd.SetSetupBlock(SetupOf());
      std::vector<BYTE> main(1008, 0), wmark(196, 0);
      // Three records of 8 bytes: the stored layout of another driver.
      const std::vector<BYTE> stored = Pack({Record(u"A", 0, 1870), Record(u"B", 0, 1870), Record(u"C", 0, 1870)}, 8);
      // Points at the store under test, so that the checks after the failed save are the same for
      // both lists.
      auto& values = perUser ? pd.userValues() : pd.values();
      values["JwWMarkCount"] = Dword(3);
      values["JwWMarkData"] = {REG_BINARY, stored};
      // The user's list needs a printer's list beside it, or the load would bring in the
      // predefined records. "P" and the three user records make the 4 expected below.
      if (perUser) {
        pd.values()["JwWMarkCount"] = Dword(1);
        pd.values()["JwWMarkData"] = {REG_BINARY, Pack({Record(u"P", 0, 1870)})};
      }
      CWMarkLinkFromToReg list(&pd, main.data(), wmark.data());
      list.LoadList();
      ASSERT_EQ(list.GetCount(), perUser ? 4u : 3u);
      std::vector<std::u16string> before;
      for (DWORD i = 0; i < list.GetCount(); ++i) before.push_back(Name(list.GetAt(i)));
      const WATERMARK_RECORD added = Record(u"D", 0, 1870);
      list.Append(&added, perUser ? 1 : 0);
      // Set after the load, so that the failure hits the save alone.
      pd.failing = failing;
      // Two values have to change together. New records with the old count would read as 1632 / 3
      // = 544 bytes each, and old records with the new count as 24 / 4 = 6. Either way the stored
      // size of 8 would be lost, so both values must end as they were.
      EXPECT_FALSE(list.SaveList());
      EXPECT_EQ(values["JwWMarkCount"].data, Dword(3).data);
      EXPECT_EQ(values["JwWMarkData"].data, stored);
      pd.failing.clear();
      // A new object reads the stored values afresh. Its names must match those from before the
      // append, which shows that the list can still be read and that "D" was not kept.
      CWMarkLinkFromToReg again(&pd, main.data(), wmark.data());
      again.LoadList();
      std::vector<std::u16string> after;
      for (DWORD i = 0; i < again.GetCount(); ++i) after.push_back(Name(again.GetAt(i)));
      EXPECT_EQ(after, before);
    }
  }
}

TEST(WatermarkList, CopyToArray) {
  Fixture f(true);
  CWMarkLinkFromToReg list(&f.pd, f.main.data(), f.wmark.data());
  // Fills the list directly, without a load.
  ASSERT_TRUE(list.BuildDefaultList());
  CBlockArray<WATERMARK_RECORD> array;
  list.CopyToArray(array);
  ASSERT_EQ(array.GetCount(), 4);
  // "Sample" is the third predefined text in each of the language cases above, so this check does
  // not depend on the language chosen.
  EXPECT_EQ(std::u16string(array.GetAt(2)->szName), u"Sample");
  // The array holds pointers to its records, and the test releases them itself once it has
  // finished with them.
  array.FreeObjects();
}

}  // namespace
