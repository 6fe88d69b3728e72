// The built library's text tables, read as the printer data reads them: the reader's edge cases
// over the shipped tables, each table decodable in its encoding, the layouts well formed.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "library_file.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace {

struct Table {
  WORD id;
  WORD language;  // a language the table serves
  bool wide;
};
// Tables with their sections and encodings.
const Table kTables[] = {
    {151, 0x0419, true}, {152, 0x0401, true}, {153, 0x040E, true}, {154, 0x041D, false}, {156, 0x0415, true},
    {170, 0x0409, false}, {171, 0x040C, false}, {172, 0x0807, false}, {173, 0x0C0A, false}, {174, 0x0416, false},
    {175, 0x0410, false}, {176, 0x0413, false}, {177, 0x0C0C, false}, {178, 0x040A, false}, {179, 0x040D, true},
    {180, 0x0406, false}, {181, 0x040B, false}, {182, 0x0414, false}, {183, 0x0405, true}, {184, 0x0411, true},
    {185, 0x0412, true}, {186, 192, true}, {187, 193, true}, {188, 0x041F, true}, {189, 0x041E, true},
    {190, 0x0408, true}, {191, 0x0429, true}, {192, 0x0427, true}, {194, 0x0816, false}, {195, 0x0418, true},
    {196, 0x0402, true},
};

class TablesTest : public rctest::LibraryFileTest {};

std::u16string Text(CResourceManager& m, WORD id) {
  std::vector<WCHAR> buf(401, u'#');
  return m.GetText(id, buf.data(), 401, nullptr) < 0 ? u"(none)" : std::u16string(buf.data());
}

TEST_F(TablesTest, EveryTableHasItsSectionAndEncoding) {
  ASSERT_NE(module_, nullptr);
  CResourceModule source(module_);
  for (const Table& t : kTables) {
    CResourceManager m;
    ASSERT_TRUE(m.LoadStrings(&source, t.id, "Strings")) << t.id;
    EXPECT_TRUE(m.SelectLanguage(t.language)) << t.id << " serves " << std::hex << t.language;
    EXPECT_EQ(m.GetActiveKind(), t.wide ? 1 : 0) << t.id;
    // Decodable in its encoding: UTF-16LE after the mark, or the language's ANSI code page
    // (the Western European tables: 1252).
    std::string bytes = Bytes(t.id, "Strings");
    if (t.wide) {
      ASSERT_GE(bytes.size(), 2u);
      EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << t.id;
      bytes = bytes.substr(2);
    }
    iconv_t cd = iconv_open("UTF-8", t.wide ? "UTF-16LE" : "CP1252");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::vector<char> out(bytes.size() * 4 + 4);
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<size_t>(-1)) << t.id;
    EXPECT_EQ(inLeft, 0u) << t.id;
    iconv_close(cd);
  }
}

TEST_F(TablesTest, ReaderEdgeCasesOverTheShippedTables) {
  ASSERT_NE(module_, nullptr);
  CResourceModule source(module_);
  CResourceManager m;
  ASSERT_TRUE(m.LoadStrings(&source, 170, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(0x0409));
  struct Case {
    WORD id;
    std::u16string text;
    const char* why;
  };
  const Case cases[] = {
      {60, u"(none)", "6000 is no 60"},
      {908, u"Units", "written 0908 after a tab"},
      {1121, u"The page count exceeds the maximum allowed for stapling with cover mode enabled.", "two pieces"},
      {2002, u"Copyright (C) Zezuzir Adur.\r\nAll rights reserved.", "CR LF inside the quotes"},
      {169, u"Cancel", "a comment after the text"},
      {6000, u"Basic", "a tab title"},
      {1906, u"70% Gray", "the watermark list keeps its colour names"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(m, c.id), c.text) << c.why;

  CResourceManager danish;
  ASSERT_TRUE(danish.LoadStrings(&source, 180, "Strings"));
  EXPECT_TRUE(danish.SelectLanguage(0x0406));
  EXPECT_EQ(danish.GetSelectedLanguage(), 0x0406) << "the full value first";
  CResourceManager german;
  ASSERT_TRUE(german.LoadStrings(&source, 172, "Strings"));
  EXPECT_TRUE(german.SelectLanguage(0x0807));
  EXPECT_EQ(german.GetSelectedLanguage(), 7) << "[0007] after [0807] failed";

  ASSERT_TRUE(m.LoadStringsAlt(&source, 273, "Strings"));
  std::vector<WCHAR> notice(4000);
  ASSERT_GT(m.GetNoticeText(notice.data(), 4000), 0);
  const std::u16string text(notice.data());
  EXPECT_EQ(text.substr(0, 11), u"Copyright \u00A9");
  EXPECT_NE(text.find(u"zlib"), std::u16string::npos);
  EXPECT_NE(text.find(u"libpng"), std::u16string::npos);
}

// The legal notice: the maker's line, then each library the driver ships on with its licence
// whole (the texts of the Debian copyright files and of the Apache License 2.0).
TEST_F(TablesTest, NoticeCarriesEveryLicenceWhole) {
  ASSERT_NE(module_, nullptr);
  CResourceModule source(module_);
  CResourceManager m;
  ASSERT_TRUE(m.LoadStringsAlt(&source, 273, "Strings"));
  std::vector<WCHAR> buffer(65536);
  ASSERT_GT(m.GetNoticeText(buffer.data(), 65536), 20000);
  const std::u16string notice(buffer.data());
  struct Case {
    std::u16string text;
    const char* why;
  } cases[] = {
      {u"Copyright \u00A9 Zezuzir Adur. All rights reserved.\r\n", "the maker's notice first"},
      {u"3. This notice may not be removed or altered from any source distribution.", "zlib, its last condition"},
      {u"The PNG Reference Library is supplied \"AS IS\".", "libpng's disclaimer"},
      {u"supporting the PNG file format in commercial products.", "libpng's closing permission"},
      {u"Permission is hereby granted, free of charge, to any person obtaining a copy", "libxml2"},
      {u"ings in this Software without prior written authorization from him.", "libxml2, its last line"},
      {u"Licensed under the Apache License 2.0", "OpenSSL"},
      {u"TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION", "the Apache License itself"},
      {u"END OF TERMS AND CONDITIONS", "the Apache License to its end"},
      {u"put on the public domain by the sqlite3", "SQLite"},
  };
  for (const Case& c : cases) EXPECT_NE(notice.find(c.text), std::u16string::npos) << c.why;
  EXPECT_EQ(notice.find(u"Debian systems"), std::u16string::npos) << "the licences, not pointers to them";
}

// Every number written in a table (leading zeros dropped), its neighbours, 0 and 65535: a text
// id either reader can find is a number written at the start of a line, so any other id is
// found by neither.
std::set<DWORD> IdsToTry(const std::string& bytes, bool wide) {
  std::set<DWORD> ids = {0, 0xFFFF};
  DWORD value = 0;
  bool digits = false;
  for (size_t i = wide ? 2 : 0; i < bytes.size(); i += wide ? 2 : 1) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const bool digit = c >= '0' && c <= '9' && (!wide || (i + 1 < bytes.size() && bytes[i + 1] == 0));
    if (digit) {
      value = std::min<DWORD>(value * 10 + (c - '0'), 0x10000);
      digits = true;
      continue;
    }
    if (digits && value <= 0xFFFF) {
      for (DWORD v : {value - 1, value, value + 1}) {
        if (v <= 0xFFFF) ids.insert(v);
      }
    }
    value = 0;
    digits = false;
  }
  return ids;
}

// The index answers what the scan of the section answers, text and count, for every id of
// every shipped table.
TEST_F(TablesTest, IndexAgreesWithTheScanOnEveryId) {
  ASSERT_NE(module_, nullptr);
  CResourceModule source(module_);
  for (const Table& t : kTables) {
    CResourceManager m;
    ASSERT_TRUE(m.LoadStrings(&source, t.id, "Strings")) << t.id;
    ASSERT_TRUE(m.SelectLanguage(t.language)) << t.id;
    int found = 0;
    std::vector<WCHAR> indexed(401), scanned(401);
    for (DWORD id : IdsToTry(Bytes(t.id, "Strings"), t.wide)) {
      m.UseIndex(true);
      const int a = m.GetText(static_cast<WORD>(id), indexed.data(), 401, nullptr);
      m.UseIndex(false);
      const int b = m.GetText(static_cast<WORD>(id), scanned.data(), 401, nullptr);
      ASSERT_EQ(a, b) << "table " << t.id << " id " << id;
      ASSERT_EQ(std::u16string(indexed.data()), std::u16string(scanned.data())) << "table " << t.id << " id " << id;
      found += a >= 0;
    }
    if (t.id == 170) {
      EXPECT_GT(found, 50) << "the English table holds every text";
    }
  }
}

// An odd quote in a comment and a duplicated id: the build refuses the first and the shipped
// tables hold neither, so they are read from bytes of their own.
class BytesSource : public CResourceSource {
 public:
  explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
  bool FindResourceData(WORD, const char*, const BYTE** data, DWORD* size) override {
    *data = reinterpret_cast<const BYTE*>(bytes_.data());
    *size = static_cast<DWORD>(bytes_.size());
    return true;
  }

 private:
  std::string bytes_;
};

TEST_F(TablesTest, OddQuoteCommentAndDuplicateId) {
  BytesSource source(
      "// head\r\n[0009]\r\n5 \"first\"\r\n5 \"second\"\r\n// a \" lone quote\r\n6 \"hidden\"\r\n[0007]\r\n");
  CResourceManager m;
  ASSERT_TRUE(m.LoadStrings(&source, 170, "Strings"));
  ASSERT_TRUE(m.SelectLanguage(9));
  EXPECT_EQ(Text(m, 5), u"first") << "the first line wins";
  EXPECT_EQ(Text(m, 6), u"(none)") << "the odd quote hides what follows";
}

TEST_F(TablesTest, LayoutsAreWellFormed) {
  ASSERT_NE(module_, nullptr);
  if (std::system("command -v xmllint > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  for (WORD id : {2528, 2529, 2530}) {
    const std::string bytes = Bytes(id, "XML");
    ASSERT_FALSE(bytes.empty()) << id;
    const std::string file = ::testing::TempDir() + "/layout-" + std::to_string(id) + ".xml";
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0) << id;
    EXPECT_NE(bytes.find("<ShowUI type=\"string\">False</ShowUI>"), std::string::npos) << "staple and punch start hidden";
  }
}

}  // namespace
