// CResourceManager over tables held in memory: encodings, sections, entries and the quote
// state, the notice table and the English fall-back helpers. The tables are written here by
// hand in the "Strings" format.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/config.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace {

// Stands in for a resource library: each table is a byte vector under its id. FindResourceData
// hands out a pointer into that vector, so the pointer holds only until Narrow or Wide writes the
// same id again. The reload tests below rely on this, since a rewritten table may land in the same
// storage.
class MemorySource : public CResourceSource {
 public:
  void Narrow(WORD id, const std::string& text) { tables_[id].assign(text.begin(), text.end()); }
  // Writes a byte order mark and then the text, two bytes per unit. U+FEFF becomes FF FE in the
  // default little-endian order and FE FF with bigEndian set. The vector is cleared first because
  // the bytes are appended, and a table may be written twice under one id.
  void Wide(WORD id, const std::u16string& text, bool bigEndian = false) {
    std::vector<BYTE>& b = tables_[id];
    b.clear();
    const std::u16string all = u"\uFEFF" + text;
    for (char16_t c : all) {
      const BYTE lo = static_cast<BYTE>(c & 0xFF), hi = static_cast<BYTE>(c >> 8);
      b.push_back(bigEndian ? hi : lo);
      b.push_back(bigEndian ? lo : hi);
    }
  }
  // Compares the type exactly, so "STRINGS" is not found here. On false the two outputs are left
  // as they were.
  bool FindResourceData(WORD id, const char* type, const BYTE** data, DWORD* cb) override {
    if (std::string(type) != "Strings") return false;
    auto it = tables_.find(id);
    if (it == tables_.end()) return false;
    *data = it->second.data();
    *cb = static_cast<DWORD>(it->second.size());
    return true;
  }

 private:
  std::map<WORD, std::vector<BYTE>> tables_;
};

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::platform::ResetConfig(); }
  void TearDown() override {
    // The probe is static and outlives the test, so it is taken out here; otherwise the answers of
    // one test's lambda would reach the next test.
    CResourceManager::SetFontProbe(nullptr);
    qv::platform::ResetConfig();
  }
  // Reads one text and, if asked, GetText's answer. The buffer starts full of '#', so an empty
  // result means that GetText wrote a terminator itself, which the tests also expect when it
  // answers -1.
  std::u16string Text(CResourceManager& m, WORD id, int* answer = nullptr, DWORD cch = 600) {
    std::vector<WCHAR> buf(cch + 1, u'#');
    const int n = m.GetText(id, buf.data(), cch, nullptr);
    if (answer != nullptr) *answer = n;
    return std::u16string(buf.data());
  }
  MemorySource src_;
};

// Each entry sets up one edge of the cases below. The comment lines in front keep [0009] off the
// first character of the table, where a header does not count.
const char kEnglish[] =
    "// English\r\n"
    "// a \"quoted\" comment\r\n"
    "[0009]\r\n"
    "21 \"Toner Save\"\r\n"
    "0042 \"Forty-two\"\r\n"
    "210 \"Two hundred ten\"\r\n"
    "300 \"Abc\"\r\n"
    "    \"def\"\r\n"
    "301 \"Abc\" // \"def\"\r\n"
    "500 \"First line\r\n"
    "22 inside a text\"\r\n"
    "600 \"\"\r\n"
    "700 no quote on this line\r\n"
    "[0007]\r\n"
    "701 \"next section\"\r\n";

TEST_F(ResourceManagerTest, EntriesAndTheirEdges) {
  CResourceManager m;
  src_.Narrow(170, kEnglish);
  ASSERT_TRUE(m.LoadStrings(&src_, 170, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(9));
  struct Case {
    WORD id;
    // The length without the terminator: 10 for "Toner Save", 3 + 3 = 6 for the joined pieces of
    // 300. Zero is an entry with an empty text, -1 an id that was not found. Id 700 shows the
    // quote rule: its line has no quote, so the text opens at the next one, which belongs to 701
    // in section 7, and its 12 characters are the answer.
    int answer;
    std::u16string text;
    const char* why;
  } cases[] = {
      {21, 10, u"Toner Save", "plain entry"},
      {42, 9, u"Forty-two", "leading zeros before the id"},
      {210, 15, u"Two hundred ten", "not taken for 21"},
      {300, 6, u"Abcdef", "pieces joined across a line break"},
      {301, 3, u"Abc", "a comment after the text ends it"},
      {22, -1, u"", "an id inside another entry's text is no id"},
      {600, 0, u"", "an empty text"},
      {700, 12, u"next section", "no quote on its line: the next quote opens the text, even past the section"},
      {701, -1, u"", "the next section ends the search"},
      {999, -1, u"", "missing"},
  };
  for (const Case& c : cases) {
    int answer = 0;
    EXPECT_EQ(Text(m, c.id, &answer), c.text) << c.why;
    EXPECT_EQ(answer, c.answer) << c.why;
  }
}

TEST_F(ResourceManagerTest, CopyStopsAtCapacityAndAt400) {
  CResourceManager m;
  // 500 lies above the limit of 400 and below the buffer of 600, so an answer of 400 can come only
  // from the limit and not from the capacity.
  const std::string longText(500, 'x');
  src_.Narrow(170, "x\r\n[0009]\r\n1 \"" + longText + "\"\r\n");
  src_.Narrow(101, "x\r\n[0009]\r\n1 \"" + longText + "\"\r\n");
  ASSERT_TRUE(m.LoadStrings(&src_, 170, "Strings"));
  ASSERT_TRUE(m.LoadStringsEx(&src_, 101, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(9));
  // The two tables have their sections chosen separately: SelectLanguage serves GetText, and this
  // call serves the table of LoadStringsEx that GetOemText reads.
  ASSERT_TRUE(m.FindLanguageSection(9));
  int answer = 0;
  EXPECT_EQ(Text(m, 1, &answer).size(), 400u);
  EXPECT_EQ(answer, 400);
  // The capacity includes the terminator: 10 leaves room for 9 characters, and 100 in the brand
  // text below leaves 99.
  EXPECT_EQ(Text(m, 1, &answer, 10), u"xxxxxxxxx");
  EXPECT_EQ(answer, 9);
  std::vector<WCHAR> buf(600);
  EXPECT_EQ(m.GetOemText(1, buf.data(), 600, nullptr), 500) << "brand texts have no 400 limit";
  EXPECT_EQ(m.GetOemText(1, buf.data(), 100, nullptr), 99);
}

TEST_F(ResourceManagerTest, SectionsAndLanguageFallBack) {
  CResourceManager m;
  EXPECT_FALSE(m.SelectLanguage(9)) << "no table";
  src_.Narrow(172, "// German [0409] in a line is no header\r\n[0007]\r\n1 \"Eins\"\r\n");
  ASSERT_TRUE(m.LoadStrings(&src_, 172, "Strings"));
  EXPECT_FALSE(m.SelectLanguage(0x0409)) << "a header in the middle of a line";
  // There is no [0407] header, so the primary language decides: the low ten bits of 0x0407 are 7,
  // and [0007] is found. The selected language is then 7, not the id asked for.
  ASSERT_TRUE(m.SelectLanguage(0x0407));
  EXPECT_EQ(m.GetSelectedLanguage(), 7) << "selected through the primary language";
  EXPECT_EQ(Text(m, 1), u"Eins");
  EXPECT_FALSE(m.SelectLanguage(0x0C));
  EXPECT_EQ(m.GetSelectedLanguage(), 7) << "a failed selection keeps the previous one";
  EXPECT_EQ(Text(m, 1), u"Eins");
}

TEST_F(ResourceManagerTest, SingleByteAndUtf16TablesSideBySide) {
  CResourceManager m;
  src_.Narrow(170, "x\r\n[0009]\r\n1 \"One\"\r\n");
  // Header digits are hexadecimal: [0011] is language 0x11, which is 17 in decimal. Asking for
  // 0x0411 reaches it through the primary language.
  src_.Wide(184, u"x\r\n[0011]\r\n1 \"\u4E00\"\r\n");
  ASSERT_TRUE(m.LoadStrings(&src_, 170, "Strings"));
  ASSERT_TRUE(m.LoadStrings(&src_, 184, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(0x0411));
  EXPECT_EQ(m.GetSelectedLanguage(), 0x11);
  // Selecting a language also picks the table that holds it. Language 0x11 is only in the UTF-16
  // table, reported as kind 1, and language 9 only in the single-byte one, kind 0.
  EXPECT_EQ(m.GetActiveKind(), 1);
  // Starts at a value that neither table reports, so the check below fails if GetText leaves it
  // unwritten.
  BYTE kind = 9;
  WCHAR buf[8];
  EXPECT_EQ(m.GetText(1, buf, 8, &kind), 1);
  EXPECT_EQ(std::u16string(buf), u"\u4E00");
  EXPECT_EQ(kind, 1);
  ASSERT_TRUE(m.SelectLanguage(9));
  EXPECT_EQ(m.GetActiveKind(), 0);
  EXPECT_EQ(Text(m, 1), u"One");
}

// Three loads fail for different reasons: the byte order, an id the source does not hold, and no
// source at all. None of them may disturb the table loaded before, which the last two lines read.
TEST_F(ResourceManagerTest, BigEndianAndMissingTablesAreRefused) {
  CResourceManager m;
  src_.Narrow(170, "x\r\n[0009]\r\n1 \"One\"\r\n");
  src_.Wide(184, u"x\r\n[0011]\r\n1 \"J\"\r\n", true);
  ASSERT_TRUE(m.LoadStrings(&src_, 170, "Strings"));
  EXPECT_FALSE(m.LoadStrings(&src_, 184, "Strings"));
  EXPECT_FALSE(m.LoadStrings(&src_, 999, "Strings"));
  EXPECT_FALSE(m.LoadStrings(nullptr, 170, "Strings"));
  EXPECT_FALSE(m.SelectLanguage(0x11)) << "the refused table was not loaded";
  ASSERT_TRUE(m.SelectLanguage(9));
  EXPECT_EQ(Text(m, 1), u"One");
}

TEST_F(ResourceManagerTest, NoticeTableWithoutItsLastBytes) {
  CResourceManager m;
  WCHAR small[4];
  // Without a notice table the answer is -1, which stays apart from the 0 given for a capacity of
  // zero.
  EXPECT_EQ(m.GetNoticeText(small, 4), -1);
  std::string notice(1213, 'n');
  notice += "\r\n";  // 1215 bytes
  src_.Narrow(273, notice);
  ASSERT_TRUE(m.LoadStringsAlt(&src_, 273, "Strings"));
  std::vector<WCHAR> buf(2000, u'#');
  // Unlike GetText, this answer counts the terminator: 1213 characters + 1 = 1214. In the cut copy
  // below, 99 characters + 1 = 100.
  EXPECT_EQ(m.GetNoticeText(buf.data(), 2000), 1214);
  EXPECT_EQ(std::u16string(buf.data()).size(), 1213u) << "without the carriage return and line feed";
  std::vector<WCHAR> cut(100, u'#');
  EXPECT_EQ(m.GetNoticeText(cut.data(), 100), 100);
  EXPECT_EQ(std::u16string(cut.data()).size(), 99u);
  EXPECT_EQ(m.GetNoticeText(cut.data(), 0), 0);
}

TEST_F(ResourceManagerTest, SavedSelectionServesEnglishThenTheDefaultComesBack) {
  CResourceManager m;
  src_.Narrow(170, "x\r\n[0009]\r\n1 \"One\"\r\n2 \"Two\"\r\n");
  src_.Narrow(172, "x\r\n[0007]\r\n1 \"Eins\"\r\n");
  ASSERT_TRUE(m.LoadStrings(&src_, 170, "Strings"));
  // Has to come while the English table is the current one, before the German table is loaded.
  // RestoreSelection brings back what was current here, and RestoreDefaultTable returns to the
  // table loaded afterwards.
  m.SaveSelection();
  ASSERT_TRUE(m.LoadStrings(&src_, 172, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(7));
  // The German table has no entry 2, and the lookup does not turn to English by itself; the caller
  // has to switch tables to get "Two".
  EXPECT_EQ(Text(m, 2), u"");
  m.RestoreSelection();
  ASSERT_TRUE(m.SelectLanguage(9));
  EXPECT_EQ(Text(m, 2), u"Two");
  m.RestoreDefaultTable();
  ASSERT_TRUE(m.SelectLanguage(7));
  EXPECT_EQ(Text(m, 1), u"Eins");
}

TEST_F(ResourceManagerTest, ChineseCodesAndFontCheck) {
  // Chinese ids share primary language 4 and differ in the bits above: 0x0804 is 2 * 1024 + 4.
  // Simplified and traditional texts get codes of their own, 192 and 193. Singapore goes to
  // English, and an id outside the listed ones comes back unchanged.
  struct Map {
    DWORD in, out;
    const char* why;
  } maps[] = {{0x0804, 192, "PRC"},     {0x0404, 193, "Taiwan"},  {0x0C04, 193, "Hong Kong"},
              {0x1404, 193, "Macao"},   {0x1004, 9, "Singapore"}, {0x7804, 0x7804, "other Chinese id"},
              {0x0411, 0x0411, "not Chinese"}};
  for (const Map& c : maps) {
    DWORD v = c.in;
    CResourceManager::MapChineseLanguage(&v);
    EXPECT_EQ(v, c.out) << c.why;
  }
  // A language whose character set has no font falls back to English, 9. The probe gets the
  // character set as its first argument; 134 is GB2312_CHARSET, so the second probe below allows
  // simplified Chinese and still refuses Japanese.
  CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return false; });
  qv::platform::Config().userDefaultLanguage = 0x0804;
  EXPECT_EQ(CResourceManager::GetUserUILanguage(), 9) << "no GB2312 font";
  CResourceManager::SetFontProbe([](BYTE charSet, const WCHAR*) { return charSet == 134; });
  EXPECT_EQ(CResourceManager::GetUserUILanguage(), 192);
  qv::platform::Config().userDefaultLanguage = 0x0411;
  EXPECT_EQ(CResourceManager::GetUserUILanguage(), 9) << "no Shift-JIS font";
  qv::platform::Config().userDefaultLanguage = 0x1004;
  EXPECT_EQ(CResourceManager::GetUserUILanguage(), 9);
  qv::platform::Config().userDefaultLanguage = 0x0407;
  CResourceManager m;
  // Returns the configured id and also makes it the selected language, in full and not cut to 7,
  // although this manager has no table loaded.
  EXPECT_EQ(m.GetUserLanguage(), 0x0407);
  EXPECT_EQ(m.GetSelectedLanguage(), 0x0407);
  qv::platform::Config().systemDefaultLanguage = 0x040C;
  EXPECT_EQ(CResourceManager::GetSystemLanguage(), 0x040C);
}

// The index of a section answers what the scan answers, for every id, over tables built to
// trip one of them up.
TEST_F(ResourceManagerTest, IndexAgreesWithTheScan) {
  // Some tables target number parsing. 65536 is one more than a WORD holds and would become 0 if
  // cut to 16 bits, so asking for id 0 would expose a wrap. 016 and 16 are the same id, so the
  // first of the two texts must win.
  struct Case {
    std::string table;
    WORD language;
    const char* why;
  } cases[] = {
      {kEnglish, 9, "the entries and edges above"},
      {kEnglish, 7, "the last section"},
      {"//\r\n[0009]\r\n0 5 \"both\"\r\n00\t7 \"zeros and a tab\"\r\n0 \"zero again\"\r\n", 9, "id 0 and another on one line"},
      {"//\r\n[0009]\r\n1 \"a\r\n[0007]\r\n2 \"b\"\r\n3 \"c\"\r\n", 9, "a bracket inside a text ends the section"},
      {"//\r\n[0009]\r\n65536 \"too big\"\r\n65535 \"largest\"\r\n99999999999 \"x\"\r\n", 9, "ids past 16 bits"},
      {"//\r\n[0009]\r\n4 \"x\"\r\n5", 9, "an id at the very end"},
      {"//\r\n[0009]\n8 \"LF\"\r9 \"CR\"\r\n\"10 inside\"\r\n11 \"x\" 12 \"y\"\r\n", 9, "lone LF and CR, ids after a text"},
      {"//\r\n[0009]\"\r\n13 \"after an opening quote\"\r\n14 \"x\"\r\n", 9, "a quote right after the header"},
      {"//\r\n[0009]\r\n15 \"a\"\r\n15 \"b\"\r\n016 \"c\"\r\n16 \"d\"\r\n", 9, "the first of duplicates"},
  };
  for (const Case& c : cases) {
    MemorySource src;
    src.Narrow(170, c.table);
    CResourceManager m;
    ASSERT_TRUE(m.LoadStrings(&src, 170, "Strings")) << c.why;
    ASSERT_TRUE(m.SelectLanguage(c.language)) << c.why;
    // Every number the tables hold is below 100 or near 65535.
    std::vector<WORD> ids;
    for (WORD id = 0; id < 100; ++id) ids.push_back(id);
    // The WORD wraps from 65535 to 0, which ends the loop after the six largest ids.
    for (WORD id = 65530; id != 0; ++id) ids.push_back(id);
    for (WORD id : ids) {
      // Both lookups go through the same manager, table and section, so only the way of searching
      // differs. Answer and text are compared separately, because an empty text (0) and a missing
      // id (-1) both leave an empty buffer.
      m.UseIndex(true);
      int a = 0;
      const std::u16string indexed = Text(m, id, &a, 64);
      m.UseIndex(false);
      int b = 0;
      const std::u16string scanned = Text(m, id, &b, 64);
      ASSERT_EQ(a, b) << c.why << ": id " << id;
      ASSERT_EQ(indexed, scanned) << c.why << ": id " << id;
    }
  }
  // The UTF-16 table of the same entries.
  MemorySource src;
  src.Wide(184, u"//\r\n[0011]\r\n0 5 \"\u30c8\"\r\n21 \"\u30ca\"\r\n\"22 inside\"\r\n");
  CResourceManager m;
  ASSERT_TRUE(m.LoadStrings(&src, 184, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(0x11));
  // 22 occurs only inside quotes and 23 nowhere, so both ways must agree on misses as well as on
  // hits.
  for (WORD id : {0, 5, 21, 22, 23}) {
    m.UseIndex(true);
    const std::u16string indexed = Text(m, id);
    m.UseIndex(false);
    EXPECT_EQ(indexed, Text(m, id)) << id;
  }
}

// A table loaded where another one was: the index is made again from the new bytes.
TEST_F(ResourceManagerTest, IndexFollowsTheBytesLoaded) {
  MemorySource src;
  src.Narrow(170, "//\r\n[0009]\r\n1 \"one\"\r\n");
  CResourceManager m;
  ASSERT_TRUE(m.LoadStrings(&src, 170, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(9));
  // Read once before the reload, so that an index kept from the old bytes would show up below as
  // id 1 still being found.
  EXPECT_EQ(Text(m, 1), u"one");
  src.Narrow(170, "//\r\n[0009]\r\n2 \"two\"\r\n");  // same length, may reuse the storage
  ASSERT_TRUE(m.LoadStrings(&src, 170, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(9));
  EXPECT_EQ(Text(m, 2), u"two");
  EXPECT_EQ(Text(m, 1), u"");
}

// Languages selected again and again find their own sections, and a table loaded where another
// one was has its headers looked for again in the new bytes.
TEST_F(ResourceManagerTest, HeadersFollowTheBytesLoaded) {
  MemorySource src;
  src.Narrow(170, "//\r\n[0009]\r\n1 \"one\"\r\n[0007]\r\n1 \"eins\"\r\n");
  CResourceManager m;
  ASSERT_TRUE(m.LoadStrings(&src, 170, "Strings"));
  // The second round asks again for sections that were already found, and for one already missed,
  // so remembered answers are tested as well as first searches.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(m.SelectLanguage(9));
    EXPECT_EQ(Text(m, 1), u"one");
    ASSERT_TRUE(m.SelectLanguage(0x0407));
    EXPECT_EQ(Text(m, 1), u"eins");
    EXPECT_FALSE(m.SelectLanguage(0x0C));
    EXPECT_EQ(Text(m, 1), u"eins") << "a failed selection keeps the previous one";
  }
  // Same length, the sections the other way round: the storage may be reused.
  src.Narrow(170, "//\r\n[0007]\r\n1 \"eins\"\r\n[0009]\r\n1 \"one\"\r\n");
  ASSERT_TRUE(m.LoadStrings(&src, 170, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(9));
  EXPECT_EQ(Text(m, 1), u"one");
  ASSERT_TRUE(m.SelectLanguage(7));
  EXPECT_EQ(Text(m, 1), u"eins");
  // The same length again, with [0010] exactly where [0009] stood. A position remembered for
  // language 9 would now point at a header of another language, so the selection must fail.
  src.Narrow(170, "//\r\n[0007]\r\n1 \"eins\"\r\n[0010]\r\n1 \"uno\"\r\n");
  ASSERT_TRUE(m.LoadStrings(&src, 170, "Strings"));
  EXPECT_FALSE(m.SelectLanguage(9)) << "the English section is gone from the bytes";
}

// A section header counts only at the start of a line, never at the table's first character,
// and only with a character after it; a "[" that starts no header of the language is passed
// over. The same in a table of bytes and in a UTF-16 one.
TEST_F(ResourceManagerTest, HeaderOnlyAtTheStartOfALine) {
  const struct {
    // In "[[0009]" the first bracket starts the line but no header, and the second does not start
    // a line, so nothing is found. In the case with [00], [0007] and [0009x, three near misses are
    // passed over before the real header.
    const char* text;
    bool found;
  } cases[] = {
      {"[0009]\r\n1 \"a\"\r\n", false},
      {"x\n[0009]\n1 \"a\"\n", true},
      {"x\r[0009]\r1 \"a\"\r", true},
      {"x[0009]\r\n1 \"a\"\r\n", false},
      {"x\r\n[00]\r\n[0007]\r\n[0009x\r\n[0009]\r\n1 \"a\"\r\n", true},
      {"x\r\n[0009]", false},
      {"x\r\n[0009]\n", true},
      {"x\r\n[[0009]\r\n", false},
      {"[[[\n\n[0009]\n", true},
  };
  for (const auto& c : cases) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + (wide ? " (UTF-16)" : ""));
      MemorySource src;
      const std::string text = c.text;
      if (wide) {
        // Widening each char to one UTF-16 unit is enough because the case texts are plain ASCII.
        src.Wide(184, std::u16string(text.begin(), text.end()));
      } else {
        src.Narrow(170, text);
      }
      CResourceManager m;
      ASSERT_TRUE(m.LoadStrings(&src, wide ? 184 : 170, "Strings"));
      EXPECT_EQ(m.SelectLanguage(9), c.found);
    }
  }
}

}  // namespace
