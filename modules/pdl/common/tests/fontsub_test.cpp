// CFontSubList over a test font enumeration (TrueType Arial, Courier, Courier New, Symbol, Book
// Antiqua and a vertical "@" face, a raster face, a duplicate) and test device fonts laid out
// as the demo printers' font files list them (families with their styled variants, BRAXOL).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CFontSubList.h"
#include "fonts/CDeviceFonts.h"
#include "pdl_fixture.h"
#include "platform/ddi.h"
#include "platform/text.h"
#include "testing/stubs.h"

namespace {

using qv::pdl::test::ModelImage;

// The face is the full name with its style words in it, as in Courier Bold; the list under test
// cuts the style off.
struct DeviceFont {
  std::u16string face;
  std::u16string style;
  WORD flags;  // IFIMETRICS fsSelection
};

// Serves the font list by zero-based index, while the numbers in the substitution table count from
// 1. The pointers it returns lead into its own vectors, which are not changed after construction,
// so they hold as long as the object does.
class TestDeviceFonts : public qv::testing::DeviceFontsStubs {
 public:
  explicit TestDeviceFonts(std::vector<DeviceFont> fonts) : fonts_(std::move(fonts)) {
    for (const DeviceFont& f : fonts_) {
      std::vector<BYTE> m(sizeof(IFIMETRICS), 0);
      // Only fsSelection is filled in; the rest of the metrics stays zero. The copy goes by offset
      // because the metrics are handed out as plain bytes.
      std::memcpy(m.data() + offsetof(IFIMETRICS, fsSelection), &f.flags, 2);
      metrics_.push_back(m);
    }
  }
  DWORD GetFontCount() override { return static_cast<DWORD>(fonts_.size()); }
  // Block 28 is the face name and block 20 the style name, both as UTF-16 text passed through a
  // byte pointer. An index past the end throws from at() instead of reading on.
  const BYTE* GetFontBlock28(DWORD i) override { return Text(fonts_.at(i).face); }
  const BYTE* GetFontBlock20(DWORD i) override { return Text(fonts_.at(i).style); }
  const BYTE* GetFontMetrics(DWORD i) override { return metrics_.at(i).data(); }

 private:
  static const BYTE* Text(const std::u16string& s) { return reinterpret_cast<const BYTE*>(s.c_str()); }
  std::vector<DeviceFont> fonts_;
  std::vector<std::vector<BYTE>> metrics_;
};

// The numbers are the 1-based positions in this list.
const std::vector<DeviceFont> kDemoFonts = {
    {u"Courier", u"Regular", 0x40},                   // 1
    {u"Courier Bold", u"Bold", 0x20},                 // 2: Courier again, number 1 kept
    {u"Helvetica", u"Regular", 0x40},                 // 3
    {u"Helvetica Bold", u"Bold", 0x20},               // 4: Helvetica again
    {u"BRAXOL", u"Regular", 0x40},                    // 5: never listed
    {u"Symbol", u"", 0},                              // 6
    {u"ITC Zapf Chancery SWA", u"Medium Italic", 1},  // 7
    {u"Times New Roman", u"Regular", 0x40},           // 8
    {u"Bold Face", u"Bold", 0x20},                    // 9: the style at position 0 stays
};

// Printer data held in memory, with two switches that make the printer's or the user's store
// refuse writes, so that the fallback from one to the other can be followed.
class FontSubPrinterData : public qv::pdl::test::PdlPrinterData {
 public:
  explicit FontSubPrinterData(std::vector<DeviceFont> fonts) : fonts_(std::move(fonts)) {}
  CApiDeviceFonts* GetDeviceFonts() override { return &fonts_; }
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
    // The switch is tested first, so a refused write never reaches the base class and leaves no
    // value behind for the checks on values().
    return !refusePrinterWrites && PdlPrinterData::SetPrinterRegData(name, type, data, cb);
  }
  bool SetUserReg(const char* name, const void* data, DWORD type, DWORD cb) override {
    return !refuseUserWrites && PdlPrinterData::SetUserReg(name, data, type, cb);
  }
  WORD GetUserLanguage() override { return userLanguage; }
  bool refusePrinterWrites = false;
  bool refuseUserWrites = false;
  // 0x0409 is English (United States).
  WORD userLanguage = 0x0409;

 private:
  TestDeviceFonts fonts_;
};

struct Face {
  const char16_t* name;
  DWORD type;
};
// Not in alphabetical order: Symbol comes first here, yet the list is expected to begin with
// Arial.
const Face kFaces[] = {
    {u"Symbol", TRUETYPE_FONTTYPE}, {u"Courier New", TRUETYPE_FONTTYPE}, {u"@MS Mincho", TRUETYPE_FONTTYPE},
    {u"Arial", TRUETYPE_FONTTYPE},  {u"Modern", 1},                      {u"Courier", TRUETYPE_FONTTYPE},
    {u"Arial", TRUETYPE_FONTTYPE},  {u"Book Antiqua", TRUETYPE_FONTTYPE},
};
int g_enumerated = 0;
// Stands in for the system's font enumeration and passes lParam back to the callback unchanged. It
// counts its calls, which shows whether a loaded list is built again, and its answer of 1 means
// the enumeration ended normally.
int Enumerate(HDC, LPLOGFONTW lf, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  EXPECT_EQ(lf->lfCharSet, DEFAULT_CHARSET);
  ++g_enumerated;
  for (const Face& f : kFaces) {
    LOGFONTW font{};
    // At most 31 characters are copied into a zeroed structure, so the name stays terminated.
    std::u16string(f.name).copy(font.lfFaceName, LF_FACESIZE - 1);
    proc(&font, nullptr, f.type, lParam);
  }
  return 1;
}

// A handle that is not null and is never used: the enumerators here ignore it, while a null one
// makes Initialize fail.
HDC TestDC() { return reinterpret_cast<HDC>(0x1234); }

std::u16string Name(const WCHAR* s) { return std::u16string(s); }

// Builds the stored form of a table: one 128-byte record a row, the TrueType name in the first 64
// bytes and the device-font name in the other 64. The unused bytes are zero, so a stored value can
// be compared with it byte for byte.
std::vector<BYTE> Records(const std::vector<std::pair<std::u16string, std::u16string>>& rows) {
  std::vector<BYTE> out(rows.size() * sizeof(FONT_SUB_RECORD), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    FONT_SUB_RECORD r{};
    rows[i].first.copy(r.szTrueType, 31);
    rows[i].second.copy(r.szDeviceFont, 31);
    std::memcpy(out.data() + i * sizeof r, &r, sizeof r);
  }
  return out;
}

// The enumerator is static and thus shared by all lists, so it is set before each test and taken
// out after it; a test that sets another one does not affect the next.
class FontSubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFontSubList::SetFontEnumerator(Enumerate);
    g_enumerated = 0;
  }
  void TearDown() override { CFontSubList::SetFontEnumerator(nullptr); }
  // The setup block's output language (byte 193), 3 for VPDL.
  void Language(FontSubPrinterData& pd, BYTE pdl) {
    PRINTER_SETUP_BLOCK s{};
    s.pdlCode = pdl;
    pd.SetSetupBlock(s);
  }
  void Store(FontSubPrinterData& pd, std::vector<BYTE> bytes) { pd.values()[kFontSubValue] = {3, std::move(bytes)}; }
  // Indexing the map adds an empty value when there is none, so tests that need to know whether
  // anything was written ask values().count instead.
  std::vector<BYTE>& Stored(FontSubPrinterData& pd) { return pd.values()[kFontSubValue].data; }
  // The model's DEVICE_FONTS record naming one font file at byte 20.
  static std::vector<BYTE> FontFileRecord(const std::u16string& file) {
    ModelImage image;
    // 20 bytes stand ahead of the text, which is two bytes a character with room for a terminator:
    // QwPCL.fdf has 9 characters, so 20 + 2 * 10 = 40.
    const size_t size = 20 + 2 * (file.size() + 1);
    BYTE* rec = reinterpret_cast<BYTE*>(&image.Add<MODEL_RECORD_HEADER>(MDT_DEVICE_FONTS, 0, size));
    rec[12] = 1;   // one entry
    rec[16] = 20;  // its text at byte 20
    std::memcpy(rec + 20, file.c_str(), 2 * file.size());
    return image.bytes();
  }
  FontSubPrinterData pd_{kDemoFonts};
};

TEST_F(FontSubTest, ListsFromTheEnumerationAndTheDeviceFonts) {
  CFontSubList list;
  list.Attach(TestDC(), &pd_);
  // 0 is success here, as it is for Initialize and SetFontSubData.
  EXPECT_EQ(list.EnsureLoaded(), 0);
  const std::vector<std::u16string> trueType = {u"Arial", u"Book Antiqua", u"Courier", u"Courier New", u"Symbol"};
  ASSERT_EQ(list.GetTrueTypeCount(), trueType.size()) << "no @ face, no raster face, no duplicate";
  for (size_t i = 0; i < trueType.size(); ++i) EXPECT_EQ(Name(list.GetTrueTypeNames()[i]), trueType[i]) << i;

  struct Row {
    std::u16string name;
    int number;
    const char* why;
  } rows[] = {
      {u"Bold Face", 9, "a style at the start of the name leaves it whole"},
      {u"Courier", 1, "Courier Bold cut to Courier: the lower number stays"},
      {u"Helvetica", 3, "Helvetica Bold cut to Helvetica"},
      {u"ITC Zapf Chancery SWA", 7, "its style is not in its name"},
      {u"Symbol", 6, "no style"},
      {u"Times New Roman", 8, ""},
  };
  ASSERT_EQ(list.GetDeviceFontCount(), std::size(rows)) << "BRAXOL is never listed";
  // The two arrays are inverses of each other, both counted from 1. Courier is the second name and
  // font 1, so numbers[2] is 1 and positions[1] is 2.
  const int* numbers = list.GetDeviceFontNumbers();
  const int* positions = list.GetDeviceFontPositions();
  for (size_t p = 0; p < std::size(rows); ++p) {
    EXPECT_EQ(Name(list.GetDeviceFontNames()[p]), rows[p].name) << rows[p].why;
    EXPECT_EQ(numbers[p + 1], rows[p].number) << rows[p].why;
    EXPECT_EQ(positions[rows[p].number], static_cast<int>(p + 1)) << rows[p].why;
  }
  // Fonts 2 and 4 fell together with their regular fonts, and 5 is BRAXOL; position 0 means that a
  // font has no place in the list.
  for (int unlisted : {2, 4, 5}) EXPECT_EQ(positions[unlisted], 0) << unlisted;
  list.EnsureLoaded();
  EXPECT_EQ(g_enumerated, 1) << "loaded lists are not built again";
}

// A bitmap font file is known by its name, and the comparison minds the case: QwBitPCL.fdf counts
// as one and QwBitpcl.fdf does not.
TEST_F(FontSubTest, BitmapFontFileKeepsOnlyTheTwoStyledFaces) {
  struct Case {
    std::u16string file;
    bool bitmap;
  } cases[] = {{u"QwBitPCL.fdf", true}, {u"QwBitPS.fdf", true}, {u"QwBitpcl.fdf", false}, {u"QwPCL.fdf", false}};
  for (const Case& c : cases) {
    FontSubPrinterData pd(kDemoFonts);
    pd.SetModelImage(FontFileRecord(c.file));
    CFontSubList list;
    list.Attach(TestDC(), &pd);
    list.EnsureLoaded();
    std::vector<std::u16string> names;
    for (DWORD p = 0; p < list.GetDeviceFontCount(); ++p) names.push_back(Name(list.GetDeviceFontNames()[p]));
    const bool hasZapf = std::find(names.begin(), names.end(), u"ITC Zapf Chancery SWA") != names.end();
    EXPECT_TRUE(hasZapf) << "listed under its full name either way";
    // With a bitmap file "Bold Face" (styled) is left out; Courier and Helvetica come from
    // their regular fonts only.
    const bool hasBoldFace = std::find(names.begin(), names.end(), u"Bold Face") != names.end();
    EXPECT_EQ(hasBoldFace, !c.bitmap);
    // Holds for each of the files: with a bitmap file the styled font is left out, otherwise it is
    // cut to Helvetica, which font 3 already holds.
    EXPECT_EQ(list.GetDeviceFontPositions()[4], 0) << "Helvetica Bold never has a place of its own";
  }
}

TEST_F(FontSubTest, DefaultTables) {
  struct Case {
    BYTE pdl;
    std::vector<std::pair<std::u16string, WORD>> entries;
    const char* why;
  } cases[] = {
      {3,
       {{u"Arial", 3}, {u"Courier", 1}, {u"Courier New", 1}, {u"Symbol", 6}},
       "VPDL: both Couriers map to Courier; Book Antiqua's Palatino is missing"},
      {0, {{u"Courier", 1}, {u"Symbol", 6}}, "other languages: the families the printer has by name"},
  };
  for (const Case& c : cases) {
    FontSubPrinterData pd(kDemoFonts);
    // The language decides how a default table is made. For 3 the usual Windows faces are paired
    // with printer families, so Arial goes to font 3, Helvetica; for 0 a face is paired only with
    // a printer font of the same name.
    Language(pd, c.pdl);
    CFontSubList list;
    list.Attach(TestDC(), &pd);
    list.EnsureLoaded();
    // Starts at a value no case expects, so a count that was never set would be noticed.
    DWORD count = 99;
    const FONT_SUB_ENTRY* table = list.GetFontSubData(&count, true);
    ASSERT_EQ(count, c.entries.size()) << c.why;
    ASSERT_NE(table, nullptr) << c.why;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(Name(table[i].szTrueType), c.entries[i].first) << c.why;
      EXPECT_EQ(table[i].wDeviceFont, c.entries[i].second) << c.why;
    }
    // Passing true to GetFontSubData only builds the table in memory; storing it takes a call of
    // SetFontSubData.
    EXPECT_EQ(pd.values().count(kFontSubValue), 0u) << "a rebuilt table is not written";
  }
}

TEST_F(FontSubTest, StoredSizes) {
  std::vector<std::pair<std::u16string, std::u16string>> rows33;
  // 33 records of 128 bytes make 4224, which is also 64 * 66, so the size alone fits both layouts
  // and the newer one must win. The letters repeat after Z: row 32 is 32 % 26 = 6, Face G.
  for (int i = 0; i < 33; ++i) rows33.push_back({u"Face " + std::u16string(1, u'A' + i % 26), u"Helvetica"});
  // 132 is 2 * 66 and no multiple of 128, so this is the older layout: 64 bytes of name, then the
  // device font's number as a word.
  std::vector<BYTE> entries132(132, 0);
  std::u16string(u"Arial").copy(reinterpret_cast<WCHAR*>(entries132.data()), 5);
  entries132[64] = 3;
  std::u16string(u"Symbol").copy(reinterpret_cast<WCHAR*>(entries132.data() + 66), 6);
  entries132[66 + 64] = 6;
  struct Case {
    std::vector<BYTE> stored;
    DWORD count;
    const char* why;
  } cases[] = {
      {Records(rows33), 33, "4224 bytes: 33 records of 128, not 64 entries of 66"},
      {entries132, 2, "132 bytes: two older entries"},
      {{}, 0, "empty: no entries"},
      {std::vector<BYTE>(100, 'x'), 0, "a size of neither record: refused"},
      {std::vector<BYTE>(1025 * 128, 0), 0, "more records than names a machine lists: refused"},
  };
  for (const Case& c : cases) {
    FontSubPrinterData pd(kDemoFonts);
    Store(pd, c.stored);
    CFontSubList list;
    list.Attach(TestDC(), &pd);
    list.EnsureLoaded();
    DWORD count = 99;
    const FONT_SUB_ENTRY* table = list.GetFontSubData(&count, false);
    EXPECT_EQ(count, c.count) << c.why;
    // The table pointer is null exactly when there are no entries, whether the value was empty or
    // refused.
    EXPECT_EQ(table != nullptr, c.count != 0) << c.why;
    if (c.count == 33) {
      EXPECT_EQ(table[32].wDeviceFont, 3) << "the device-font name found in the list";
      EXPECT_EQ(Name(table[32].szTrueType), u"Face G");
    }
  }
}

TEST_F(FontSubTest, OlderEntriesAreWrittenBackAsRecords) {
  std::vector<BYTE> stored(132, 0);
  std::u16string(u"Arial").copy(reinterpret_cast<WCHAR*>(stored.data()), 5);
  stored[64] = 3;                                                                // Helvetica
  std::u16string(u"Oddity").copy(reinterpret_cast<WCHAR*>(stored.data() + 66), 6);
  // Font 4 is Helvetica Bold, which has no place in the list, so its number cannot be turned into
  // a name and is written back as an empty one.
  stored[66 + 64] = 4;                                                           // not listed
  Store(pd_, stored);
  CFontSubList list;
  list.Attach(TestDC(), &pd_);
  list.EnsureLoaded();
  DWORD count = 0;
  ASSERT_NE(list.GetFontSubData(&count, false), nullptr);
  // Called without arguments, it writes the table that GetFontSubData has just loaded.
  EXPECT_EQ(list.SetFontSubData(), 0);
  EXPECT_EQ(Stored(pd_), Records({{u"Arial", u"Helvetica"}, {u"Oddity", u""}})) << "256 bytes, the names resolved";
}

TEST_F(FontSubTest, RecordsWithNamesTooLongOrUnterminated) {
  std::vector<BYTE> stored(128, 0);
  // 32 characters fill the 64-byte field to its end, so reading up to a terminator would run on
  // into the device-font name, and from there past the value.
  for (size_t i = 0; i < 32; ++i) stored[2 * i] = 'a';         // 32 characters, no terminator
  for (size_t i = 0; i < 32; ++i) stored[64 + 2 * i] = 'b';    // no terminator either
  Store(pd_, stored);
  CFontSubList list;
  list.Attach(TestDC(), &pd_);
  list.EnsureLoaded();
  DWORD count = 0;
  const FONT_SUB_ENTRY* table = list.GetFontSubData(&count, false);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(Name(table[0].szTrueType), std::u16string(31, u'a')) << "cut to 31 and terminated";
  // The device name is no font in the list; the entry is kept, with 0 for no device font.
  EXPECT_EQ(table[0].wDeviceFont, 0) << "an unknown device font";
}

TEST_F(FontSubTest, WritesReportTheirResultAndFallBackToTheUser) {
  struct Case {
    bool refusePrinter, refuseUser;
    int result;
    bool inPrinter, inUser;
    const char* why;
  } cases[] = {
      {false, false, 0, true, false, "printer data takes it"},
      {true, false, 0, false, true, "printer data refuses: the user key"},
      {true, true, 1, false, false, "both refuse: reported, not answered as written"},
  };
  for (const Case& c : cases) {
    FontSubPrinterData pd(kDemoFonts);
    // The printer's store is tried first and the user's only when it refuses, so a table is never
    // expected in both.
    pd.refusePrinterWrites = c.refusePrinter;
    pd.refuseUserWrites = c.refuseUser;
    CFontSubList list;
    list.Attach(TestDC(), &pd);
    list.EnsureLoaded();
    const FONT_SUB_ENTRY* table = list.GetFontSubData(nullptr, true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(list.SetFontSubData(), c.result) << c.why;
    EXPECT_EQ(pd.values().count(kFontSubValue), c.inPrinter ? 1u : 0u) << c.why;
    EXPECT_EQ(pd.userValues().count(kFontSubValue), c.inUser ? 1u : 0u) << c.why;
  }
  CFontSubList list;
  list.Attach(TestDC(), &pd_);
  // With no entries the answer is 1, the same as for a failed write, so it does not by itself tell
  // the two apart.
  EXPECT_EQ(list.SetFontSubData(nullptr, 0), 1) << "no entries";
  EXPECT_TRUE(Stored(pd_).empty()) << "an empty value stands for no entries";
}

TEST_F(FontSubTest, ReadFallsBackToTheUserKey) {
  // Nothing is stored in the printer data here, so the table can come only from the user's values.
  pd_.userValues()[kFontSubValue] = {3, Records({{u"Arial", u"Helvetica"}})};
  CFontSubList list;
  list.Attach(TestDC(), &pd_);
  list.EnsureLoaded();
  EXPECT_TRUE(list.HasStoredTable());
  DWORD count = 0;
  const FONT_SUB_ENTRY* table = list.GetFontSubData(&count, false);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(table[0].wDeviceFont, 3);
}

TEST_F(FontSubTest, InitializeStoresTheDefaultOnce) {
  CFontSubList unattached;
  // Without a device context there are no fonts to enumerate; Initialize must fail before it
  // stores a table made from an empty list.
  unattached.Attach(nullptr, &pd_);
  EXPECT_EQ(unattached.Initialize(false), 1) << "no device context";
  EXPECT_EQ(pd_.values().count(kFontSubValue), 0u);

  Language(pd_, 3);
  CFontSubList list;
  list.Attach(TestDC(), &pd_);
  EXPECT_EQ(list.Initialize(false), 0);
  const std::vector<BYTE> first = Stored(pd_);
  // The pairs are in the order of the sorted TrueType list. Book Antiqua has no row, since the
  // printer has no font to match it.
  EXPECT_EQ(first, Records({{u"Arial", u"Helvetica"}, {u"Courier", u"Courier"}, {u"Courier New", u"Courier"},
                            {u"Symbol", u"Symbol"}}));
  Store(pd_, Records({{u"Mine", u"Symbol"}}));
  // A new list object, since the first one has its lists and table loaded already and this test is
  // about what is read from the store.
  CFontSubList again;
  again.Attach(TestDC(), &pd_);
  EXPECT_EQ(again.Initialize(false), 0);
  EXPECT_EQ(Stored(pd_), Records({{u"Mine", u"Symbol"}})) << "a stored table stays";
  EXPECT_EQ(again.Initialize(true), 0);
  EXPECT_EQ(Stored(pd_), first) << "rebuilt on request";
}

// A global because the enumerator is a plain function and lParam belongs to the list, so the test
// has no other way to pass the choice in.
bool g_longNames = false;
int ManyFaces(HDC, LPLOGFONTW, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  // The three letters count in base 26, which keeps all 1100 short names apart: 1099 is 1, 16, 7
  // and gives FBQH. With the long prefix of 36 characters the letters lie past the 31 that are
  // copied, so every name comes out the same.
  for (int i = 0; i < 1100; ++i) {
    LOGFONTW font{};
    const std::u16string prefix = g_longNames ? u"Family with a very long name number " : u"F";
    const std::u16string name = prefix + std::u16string(1, u'A' + i / 26 / 26 % 26) +
                                std::u16string(1, u'A' + i / 26 % 26) + std::u16string(1, u'A' + i % 26);
    name.copy(font.lfFaceName, LF_FACESIZE - 1);
    proc(&font, nullptr, TRUETYPE_FONTTYPE, lParam);
  }
  return 0;  // the enumeration failed: the list keeps its order
}

TEST_F(FontSubTest, TooManyOrTooLongNames) {
  CFontSubList::SetFontEnumerator(ManyFaces);
  struct Case {
    bool longNames;
    DWORD count;
    const char16_t* first;
    const char* why;
  } cases[] = {
      {false, 1024, u"FAAA", "the first 1024 of 1100 kept"},
      {true, 1, u"Family with a very long name nu", "cut to 31 characters, the names fall together"},
  };
  for (const Case& c : cases) {
    g_longNames = c.longNames;
    CFontSubList list;
    list.Attach(TestDC(), &pd_);
    list.EnsureLoaded();
    EXPECT_EQ(list.GetTrueTypeCount(), c.count) << c.why;
    EXPECT_EQ(Name(list.GetTrueTypeNames()[0]), c.first) << c.why;
  }
  // Put back because the global outlives the test.
  g_longNames = false;
}

}  // namespace

namespace {

// In these cases the style is cut only where it ends the name after a space. ArialBold has no
// space before it, and Bold is nothing but the style, so cutting it would leave an empty name.
TEST(FontSubNames, FaceWithoutStyle) {
  const struct {
    const char16_t* face;
    const char16_t* style;
    const char16_t* expected;
  } cases[] = {
      {u"Arial Bold", u"Bold", u"Arial"},
      {u"Helvetica Bold Italic", u"Bold Italic", u"Helvetica"},
      {u"Arial", u"Regular", u"Arial"},
      // A style that is no part of the name: the name stays (it was cut to "DejaVu").
      {u"DejaVu Sans", u"Book", u"DejaVu Sans"},
      {u"ArialBold", u"Bold", u"ArialBold"},
      {u"Bold", u"Bold", u"Bold"},
      {u"Courier", u"", u"Courier"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFontSubList::FaceWithoutStyle(c.face, c.style), c.expected) << qv::Utf8FromU16(c.face);
  }
}

// The first entry naming a device font and matching the face decides; bold and italic go to
// the neighbours when they are of the same family, else are simulated.
TEST(FontSubNames, SubstituteDeviceFont) {
  // A family stands in the order regular, bold, italic, bold italic, which is what lets a style be
  // reached by counting on from the regular font. Helvetica is font 5 and the last.
  TestDeviceFonts fonts({{u"Courier", u"Regular", 0x40},
                         {u"Courier Bold", u"Bold", 0x20},
                         {u"Courier Italic", u"Italic", 1},
                         {u"Courier Bold Italic", u"Bold Italic", 0x21},
                         {u"Helvetica", u"Regular", 0x40}});
  const auto entry = [](const char16_t* face, WORD device) {
    FONT_SUB_ENTRY e{};
    std::u16string(face).copy(reinterpret_cast<char16_t*>(e.szTrueType), 31);
    e.wDeviceFont = device;
    return e;
  };
  // Looking up Arial passes the first entry, which names no device font, and takes the second,
  // whose name differs from it in the last character only.
  const std::vector<FONT_SUB_ENTRY> table = {entry(u"Arial", 0), entry(u"Ariaz", 1), entry(u"Times", 5)};
  // The device number is the entry's plus 1 for bold, 2 for italic and 3 for both: Arial at 700 in
  // italics is 1 + 3 = 4. Times leads to font 5 and there is no font 6, so it stays at 5.
  const struct {
    const char* why;
    const char16_t* face;
    LONG weight;
    DWORD flags;
    bool hit;
    DWORD device, flagsAfter;
  } cases[] = {
      {"a name agreeing but for its last character; the entry without a font passed over", u"Arial", 400, 0, true, 1,
       FONT_RECORD_DEVICE},
      {"bold: the next font", u"Arial", 700, 0, true, 2, FONT_RECORD_DEVICE},
      {"italic: two on", u"Arial", 400, FONT_RECORD_ITALIC, true, 3, FONT_RECORD_DEVICE | FONT_RECORD_ITALIC},
      {"bold italic: three on", u"Arial", 700, FONT_RECORD_ITALIC, true, 4, FONT_RECORD_DEVICE | FONT_RECORD_ITALIC},
      {"bold with no font after the entry's: the entry's own", u"Times", 700, 0, true, 5, FONT_RECORD_DEVICE},
      {"no entry", u"Verdana", 400, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    FONT_RECORD f{};
    f.lWeight = c.weight;
    f.flFlags = c.flags;
    std::u16string face = c.face;
    // Gives the requested face until the record names a device font, and that font's family
    // afterwards, so a neighbour can be checked for belonging to the same family. The number
    // counts from 1 and the index from 0; a 0 is answered earlier, as 0 - 1 would wrap.
    const auto faceOf = [&](const FONT_RECORD* r) {
      if ((r->flFlags & FONT_RECORD_DEVICE) == 0 || r->dwDeviceFace == 0) return face;
      return CFontSubList::FaceWithoutStyle(reinterpret_cast<const char16_t*>(fonts.GetFontBlock28(r->dwDeviceFace - 1)),
                                            reinterpret_cast<const char16_t*>(fonts.GetFontBlock20(r->dwDeviceFace - 1)));
    };
    EXPECT_EQ(CFontSubList::SubstituteDeviceFont(&f, table, &fonts, faceOf), c.hit) << c.why;
    EXPECT_EQ(f.dwDeviceFace, c.device) << c.why;
    // Italic stays set in the record even when an italic device font was found; a miss leaves the
    // flags as they were.
    EXPECT_EQ(f.flFlags & (FONT_RECORD_DEVICE | FONT_RECORD_ITALIC), c.flagsAfter) << c.why;
  }
}

// The device-font files the build puts beside the demo models (data/fonts).
class FileFontsPrinterData : public FontSubPrinterData {
 public:
  // The base class gets an empty font list, since GetDeviceFonts is overridden to answer with the
  // fonts read from the file.
  explicit FileFontsPrinterData(std::vector<BYTE> file) : FontSubPrinterData({}), fonts_(this, std::move(file)) {}
  CApiDeviceFonts* GetDeviceFonts() override { return &fonts_; }

 private:
  CDeviceFonts fonts_;
};

// Returns no bytes when the variable is not set or the file cannot be opened, which the test takes
// as a reason to skip.
std::vector<BYTE> DriverFile(const std::string& name) {
  const char* dir = std::getenv("QV_DRIVER_DIR");
  if (dir == nullptr) return {};
  std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FontSubTest, DemoPrintersDeviceFontFiles) {
  struct Case {
    std::string file;
    std::vector<std::pair<std::u16string, int>> listed;  // name and font number
  } cases[] = {
      {"QWPCLFNT.QFM", {{u"Courier", 1}, {u"Line Printer", 5}, {u"QV Sans", 3}, {u"QV Symbol", 4}}},
      {"QwPre2.fdf", {{u"Courier", 1}, {u"Line Printer", 2}}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = DriverFile(c.file);
    // Skipping leaves the whole test, so when the first file is not there the second is not tried
    // either.
    if (bytes.empty()) GTEST_SKIP() << c.file << " is not built in QV_DRIVER_DIR";
    FileFontsPrinterData pd(std::move(bytes));
    Language(pd, 3);
    CFontSubList list;
    list.Attach(TestDC(), &pd);
    ASSERT_EQ(list.EnsureLoaded(), 0);
    ASSERT_EQ(list.GetDeviceFontCount(), c.listed.size()) << c.file << ": the bold Courier is Courier again";
    for (size_t p = 0; p < c.listed.size(); ++p) {
      // The names come sorted while the numbers keep the order of the file, hence 1, 5, 3, 4 for
      // the first one.
      EXPECT_EQ(Name(list.GetDeviceFontNames()[p]), c.listed[p].first) << c.file;
      EXPECT_EQ(list.GetDeviceFontNumbers()[p + 1], c.listed[p].second) << c.file;
    }
    EXPECT_EQ(list.Initialize(false), 0) << c.file;
    const std::vector<BYTE>& stored = Stored(pd);
    // Must hold before the loop below, which copies a whole record at each step and would read
    // past the end of a value cut short.
    ASSERT_EQ(stored.size() % sizeof(FONT_SUB_RECORD), 0u) << c.file;
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    for (size_t at = 0; at < stored.size(); at += sizeof(FONT_SUB_RECORD)) {
      FONT_SUB_RECORD r;
      std::memcpy(&r, stored.data() + at, sizeof r);
      entries.emplace_back(Name(r.szTrueType), Name(r.szDeviceFont));
    }
    // Both faces must lead to the printer's Courier. The message tells them apart by the character
    // at index 7, which is the terminator of the 7-letter Courier and a space in Courier New.
    for (const char16_t* face : {u"Courier", u"Courier New"})
      EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(std::u16string(face), std::u16string(u"Courier"))),
                entries.end())
          << c.file << ": " << (face[7] == 0 ? "Courier" : "Courier New");
  }
}

}  // namespace
