// The list files: CSV and binary round trips, the refusals as tables, the files' permissions
// and the readers independent tools agree with (Python's csv module, iconv).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "lists/HandOverValues.h"
#include "lists/UserBoxList.h"
#include "lists/VmbList.h"
#include "lists_fixture.h"
#include "platform/paths.h"
#include "platform/text.h"

using namespace qv::lists;
using liststest::ListsTest;

namespace {

// Checks that box and mailbox lists survive being written as CSV and binary files and read back,
// and that damaged files are refused. The in-memory tests format a sample, parse the result and
// compare, then hand edited bytes to the parsers. The fixture tests go through real files, written
// under a Windows name and opened by the outside tools under the mapped Linux path. The last test
// covers the hand-over values, where the order of calls matters: a take deletes what was put,
// while a plain read leaves it until it is removed.
const ListCsvHeader kHeader{u"QV Universal Driver", u"Version 1.0"};

// The name holds quotes and a comma and the password a quote, which only survive with CSV quoting.
// The second box covers an empty user name and password. The first two flags are opposite in the
// two boxes, so swapping them would show.
UserBoxList SampleBoxes() {
  UserBoxList l(2);
  l[0] = {"0012", u"Say \"hi\", all", u"Ann", "pa\"ss", true, false, false};
  l[1] = {"1000", u"Last", u"", "", false, true, false};
  return l;
}

std::string Csv(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Puts count into the header as given, so a case can state a count that differs from the number of
// box lines. Six lines precede the boxes, which makes the first box the seventh line. An empty
// string in boxes becomes a blank line.
std::string BoxCsv(const std::string& count, std::initializer_list<std::string> boxes, const std::string& line3 = "") {
  std::string out = Csv({"Driver,", "Version,", line3, "", "User Boxes:," + count,
                         "Box number,Box Name,Box User name,Box SHARED Check,Box PWD Check,Box PWD"});
  for (const std::string& b : boxes) out += b + "\r\n";
  return out;
}

bool HaveTool(const char* check) { return std::system(check) == 0; }

}  // namespace

TEST(UserBoxFiles, CsvAndBinaryRoundTrips) {
  const UserBoxList boxes = SampleBoxes();
  UserBoxList back;
  ASSERT_TRUE(ParseUserBoxCsvFile(FormatUserBoxCsvFile(boxes, kHeader, 1252), 1252, back));
  EXPECT_EQ(back, boxes);
  // Emptied so that the binary comparison cannot pass on boxes left by the CSV parse.
  back.clear();
  ASSERT_TRUE(ParseUserBoxListFile(FormatUserBoxListFile(boxes, 1252), 1252, back));
  EXPECT_EQ(back, boxes);
}

TEST(UserBoxFiles, CsvRefusals) {
  // Each field is an apostrophe and the value, both inside the quotes. The cases below vary this
  // line or the header around it.
  const std::string good = "\"'0001\",\"'Name\",\"'User\",\"'1\",\"'0\",\"'pw\"";
  struct Case {
    std::string file;
    bool accepted;
    const char* why;
  } cases[] = {
      {BoxCsv("1", {good}), true, "a valid file"},
      {BoxCsv("1", {good, ""}), false, "a blank line behind the last box"},
      {BoxCsv("0", {}), false, "count 0"},
      {BoxCsv("1001", {good}), false, "count 1001"},
      {BoxCsv("1", {good}, "x"), false, "line 3 not empty"},
      {BoxCsv("1", {"\"'0001\",\"'N\",\"'U\",\"'1\",\"'0\",\"'" + std::string(18, 'p') + "\""}), false,
       "an 18-character password"},
      {BoxCsv("1", {"\"'0001\",\"'N\",\"'U\",\"'1\",\"'0\",\"'" + std::string(17, 'p') + "\""}), true,
       "17 characters are cut to 16"},
      {BoxCsv("1", {"\"'0001\",\"'N\",\"'U\",\"'1\",\"'0\",\"'p\xE9\""}), false, "a password above 0x7F"},
      {BoxCsv("2", {good}), false, "count 2 with one box line"},
      {BoxCsv("1", {"\"'0000\",\"'N\",\"'U\",\"'1\",\"'0\",\"'\""}), false, "box number 0 is outside 1-1000"},
      {BoxCsv("1", {"\"'1001\",\"'N\",\"'U\",\"'1\",\"'0\",\"'\""}), false, "box number 1001"},
      {BoxCsv("2", {good, good}), false, "a repeated box number"},
      {BoxCsv("1", {"\"'0001\",\"'\",\"'U\",\"'1\",\"'0\",\"'\""}), false, "an empty name"},
      {BoxCsv("1", {"\"'0001\",\"'N\",\"'U\",\"'1\",\"'0\""}), true, "five fields: an empty password"},
  };
  for (const Case& c : cases) {
    // Starts with a box that is in no case file: a parser that cleared or partly filled the list
    // before refusing would be caught by the comparison with before.
    UserBoxList list{UserBox{"0099", u"kept", u"", "", false, false, false}};
    const UserBoxList before = list;
    EXPECT_EQ(ParseUserBoxCsvFile(c.file, 1252, list), c.accepted) << c.why;
    if (!c.accepted) {
      EXPECT_EQ(list, before) << c.why << ": a refused file changes nothing";
    }
  }
}

TEST(UserBoxFiles, BinaryRefusals) {
  const std::string good = FormatUserBoxListFile(SampleBoxes(), 1252);
  std::string badMagic = good;
  badMagic[2] = 'X';
  std::string tooMany = FormatUserBoxListFile({}, 1252);
  // The count is stored low byte first at offset 16: 0xE9 + 3 * 256 = 233 + 768 = 1001, one above
  // the limit.
  tooMany[16] = static_cast<char>(0xE9);
  tooMany[17] = 0x03;  // 1001
  std::string emptyFlag = good;
  // Records start at offset 20, and the flag text of the first one lies 201 bytes in. A zero as
  // its first byte makes the text empty.
  emptyFlag[20 + 201] = 0;
  struct Case {
    std::string file;
    bool accepted;
    const char* why;
  } cases[] = {
      {good, true, "as written"},
      {badMagic, false, "a wrong magic"},
      {good.substr(0, good.size() - 1), false, "one byte short of its count"},
      {tooMany, false, "a count above 1000"},
      {emptyFlag, true, "an empty flag text reads as 1"},
      {std::string("UBOXLIST"), false, "shorter than the header"},
  };
  for (const Case& c : cases) {
    UserBoxList list;
    EXPECT_EQ(ParseUserBoxListFile(c.file, 1252, list), c.accepted) << c.why;
  }
  UserBoxList list;
  ASSERT_TRUE(ParseUserBoxListFile(emptyFlag, 1252, list));
  EXPECT_TRUE(list[0].passwordRequired);
}

TEST(VmbFiles, RoundTripsAndRefusals) {
  // The names contain a leading quote, a trailing apostrophe and quote, and a comma, characters
  // the CSV form itself uses. The tray lists cover a list with a comma, an open range and a single
  // tray.
  const VMBList list{{u"\"quoted", "1, 2"}, {u"end'\"", "5-"}, {u"a,b", "7"}};
  VMBList back;
  ASSERT_TRUE(ParseVMBCsvFile(FormatVMBCsvFile(list, kHeader, 1252), 1252, back));
  EXPECT_EQ(back, list);
  back.clear();
  ASSERT_TRUE(ParseVMBListFile(FormatVMBListFile(list, 1252), 1252, back));
  EXPECT_EQ(back, list);

  const std::string head = "Driver,\r\nVersion,\r\n,\r\n\r\n";
  const std::string six = "Mailbox Name,Virtual Output Tray\r\n";
  // Text behind the last entry is judged by its line ending: a complete blank line is refused,
  // while "rest" without CR LF is dropped.
  struct Case {
    std::string file;
    bool accepted;
    const char* why;
  } cases[] = {
      {head + "Virtual MailBoxes:,1\r\n" + six + "\"'A\",\"'1\"\r\n", true, "line 3 as a single comma"},
      {head + "Virtual MailBoxes:,1\r\n" + six + "\"'A\",\"'1\"\r\n\r\n", false, "a blank line after the last"},
      {head + "Virtual MailBoxes:,1\r\n" + six + "\"'A\",\"'1\"\r\nrest", true, "an unfinished line is ignored"},
      {head + "Virtual MailBoxes:,0\r\n" + six, false, "count 0"},
      {head + "Virtual MailBoxes:,256\r\n" + six, false, "count 256"},
      {head + "Virtual MailBoxes:,3\r\n" + six + "\"'A\",\"'1\"\r\n\"'B\",\"'2\"\r\n", false, "3 said, 2 there"},
      {head + "Virtual MailBoxes:,1\r\n" + six + "\"'A\",\"'1,,2\"\r\n", false, "a bad tray list"},
  };
  for (const Case& c : cases) {
    VMBList l;
    EXPECT_EQ(ParseVMBCsvFile(c.file, 1252, l), c.accepted) << c.why;
  }
  std::string bin = FormatVMBListFile(list, 1252);
  // Flips one bit in each of the 8 magic bytes in turn; for a letter this changes only its case,
  // as 'A' 0x41 to 'a' 0x61. A comparison that ignores case or stops early would accept one of
  // them.
  for (size_t i = 0; i < 8; ++i) {
    std::string bad = bin;
    bad[i] = static_cast<char>(bad[i] ^ 0x20);
    EXPECT_FALSE(ParseVMBListFile(bad, 1252, back)) << "magic byte " << i;
  }
  EXPECT_FALSE(ParseVMBListFile(bin.substr(0, bin.size() - 1), 1252, back)) << "short of its count";
  // The binary form allows a count of 0, which the CSV form refuses. back was filled by the round
  // trip above, so the parse itself has to leave it empty.
  ASSERT_TRUE(ParseVMBListFile(FormatVMBListFile({}, 1252), 1252, back));
  EXPECT_TRUE(back.empty()) << "0 entries: an empty list";
}

TEST_F(ListsTest, ListFilesAreOwnerOnlyAndReadByIndependentTools) {
  std::string csv;
  const std::u16string wcsv = DrivePath("boxes.csv", &csv);
  ASSERT_TRUE(WriteUserBoxCsvFile(wcsv.c_str(), SampleBoxes(), kHeader, 1252));
  struct stat st {};
  ASSERT_EQ(stat(csv.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file carries passwords";
  UserBoxList back;
  ASSERT_TRUE(ReadUserBoxCsvFile(wcsv.c_str(), 1252, back));
  EXPECT_EQ(back, SampleBoxes());

  // Stands behind the permission and round-trip checks, because GTEST_SKIP returns from the test
  // and those checks need no python3.
  if (!HaveTool("test -x /usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  // Python's csv module reads the box lines as six fields; the apostrophe is the value's own.
  const std::string script = Path("read.py");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before python3 runs it. Row 6, counted from 0, is the first box, behind six header
  // lines.
  std::ofstream(script) << "import csv,sys\n"
                           "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1252')))\n"
                           "print(rows[6][1]+'|'+rows[6][5]+'|'+str(len(rows)))\n";
  const std::string out = Path("out.txt");
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + csv + " > " + out).c_str()), 0);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  // Eight rows are the six header lines and two boxes; csv.reader returns a blank line as an empty
  // row.
  EXPECT_EQ(line, "'Say \"hi\", all|'pa\"ss|8");
}

TEST_F(ListsTest, JapaneseTextRoundTripsThroughIconv) {
  if (!HaveTool("command -v iconv >/dev/null 2>&1")) GTEST_SKIP() << "iconv is not installed";
  // None of these characters exists in code page 1252, so the test fails if the writer ignores the
  // 932 it is given.
  const VMBList list{{u"\u4F1A\u8B70\u5BA4", "1"}, {u"\u30C6\u30B9\u30C8", "2-"}};
  std::string csv;
  const std::u16string wcsv = DrivePath("vmb.csv", &csv);
  ASSERT_TRUE(WriteVMBCsvFile(wcsv.c_str(), list, kHeader, 932));
  const std::string utf8 = Path("vmb.utf8");
  ASSERT_EQ(std::system(("iconv -f CP932 -t UTF-8 " + csv + " > " + utf8).c_str()), 0);
  std::ifstream in(utf8, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Three UTF-8 bytes per character, with the opening quote and apostrophe in front and the
  // closing quote behind, so the whole field has to match.
  EXPECT_NE(text.find("\"'\xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4\""), std::string::npos) << "iconv reads the name";
  // And back: the UTF-8 text turned into CP932 by iconv reads as the same list.
  std::string again;
  const std::u16string wagain = DrivePath("again.csv", &again);
  ASSERT_EQ(std::system(("iconv -f UTF-8 -t CP932 " + utf8 + " > " + again).c_str()), 0);
  VMBList back;
  ASSERT_TRUE(ReadVMBCsvFile(wagain.c_str(), 932, back));
  EXPECT_EQ(back, list);
}

TEST_F(ListsTest, HandOverValuesPutAndTaken) {
  const WCHAR* printer = printerdatatest::kPrinter;
  std::u16string text;
  ASSERT_TRUE(PutHandOverPassword(printer, "QvBoxPassword", u"0123456789abcdef"));
  ASSERT_TRUE(TakeHandOverPassword(printer, "QvBoxPassword", &text));
  EXPECT_EQ(text, u"0123456789abcdef");
  ASSERT_TRUE(PutHandOverPassword(printer, "QvBoxPassword", u""));
  // A value other than the expected empty one, so a take that leaves text untouched is noticed.
  text = u"x";
  ASSERT_TRUE(TakeHandOverPassword(printer, "QvBoxPassword", &text)) << "an empty password is put like any";
  EXPECT_EQ(text, u"");
  EXPECT_FALSE(TakeHandOverPassword(printer, "QvBoxPassword", &text)) << "taken once";

  ASSERT_TRUE(PutHandOverDword(printer, "QvBoxNumber", 1000));
  DWORD box = 0, size = 4;
  ASSERT_TRUE(TakeHandOver(printer, "QvBoxNumber", &box, &size));
  EXPECT_EQ(box, 1000u);

  // 3 characters of drive prefix and 256 more make 259, the longest path accepted; with a
  // terminator that is 260. One character more is refused below.
  const std::u16string path = u"C:\\" + std::u16string(256, u'p');
  ASSERT_EQ(path.size(), 259u);
  ASSERT_TRUE(PutPdfHandOver(printer, u"LPT1:", false, path));
  ASSERT_TRUE(TakeHandOverText(printer, "QvPDFFile", &text));
  EXPECT_EQ(text, path);
  EXPECT_FALSE(PutHandOverText(printer, "QvPDFFile", path + u"x")) << "longer than the destination";
  BYTE state = 9;
  size = 1;
  // The earlier take removed the path stored for LPT1:, so a file name found after this call could
  // only come from it.
  ASSERT_TRUE(PutPdfHandOver(printer, u"FILE:", false, path));
  ASSERT_TRUE(TakeHandOver(printer, "QvPDFFileState", &state, &size));
  EXPECT_EQ(state, 0);
  EXPECT_FALSE(TakeHandOverText(printer, "QvPDFFile", &text)) << "a FILE port writes no file name";

  ASSERT_TRUE(PutHandOverText(printer, "QvULUserID", u"alice"));
  ASSERT_TRUE(PutHandOverPassword(printer, "QvULPassword", u"pw"));
  ASSERT_TRUE(PutHandOverText(printer, "QvManageCode", u"12345678"));
  ASSERT_TRUE(TakeHandOverText(printer, "QvULUserID", &text));
  EXPECT_EQ(text, u"alice");
  ASSERT_TRUE(TakeHandOverPassword(printer, "QvULPassword", &text));
  EXPECT_EQ(text, u"pw");
  ASSERT_TRUE(TakeHandOverText(printer, "QvManageCode", &text));
  EXPECT_EQ(text, u"12345678");
  // Eight UTF-16 characters take 16 bytes and do not fit in 4. The refused take deletes the value
  // too, so a caller with a small buffer has no second try.
  BYTE small[4];
  size = sizeof small;
  ASSERT_TRUE(PutHandOverText(printer, "QvManageCode", u"12345678"));
  EXPECT_FALSE(TakeHandOver(printer, "QvManageCode", small, &size)) << "not read whole";
  EXPECT_FALSE(TakeHandOverText(printer, "QvManageCode", &text)) << "and deleted all the same";

  // The mailbox pair is read at each page start and removed once a page is printed at once.
  const BYTE selected = 1;
  BYTE mask[32] = {0x80};
  ASSERT_TRUE(PutHandOver(printer, "QvVMBisSelected", &selected, 1));
  ASSERT_TRUE(PutHandOver(printer, "QvVMBEntry", mask, sizeof mask));
  BYTE read[32] = {};
  size = sizeof read;
  ASSERT_TRUE(ReadHandOver(printer, "QvVMBEntry", read, &size));
  ASSERT_TRUE(ReadHandOver(printer, "QvVMBEntry", read, &size)) << "reading deletes nothing";
  EXPECT_EQ(read[0], 0x80);
  EXPECT_TRUE(RemoveHandOver(printer, "QvVMBisSelected"));
  EXPECT_TRUE(RemoveHandOver(printer, "QvVMBEntry"));
  // size is passed by address and may have been changed by the calls above, so the full room is
  // set again; a refusal now means the value is gone, not that the buffer is short.
  size = sizeof read;
  EXPECT_FALSE(ReadHandOver(printer, "QvVMBEntry", read, &size));
  EXPECT_FALSE(PutHandOver(printer, "QvOther", mask, 1)) << "names outside the table";
}
