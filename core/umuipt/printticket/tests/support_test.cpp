/*
 * Checks the print-ticket support helpers and the value maps against tables of inputs and expected
 * results. Base64 text is compared with the output of the system's base64 command, so those cases
 * need it on the path and a writable /tmp. The map cases add a returned index to the first keyword
 * id of its group and compare the keyword text, so they test the index and the order of the
 * keyword table together.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CPTPCSupport.h"
#include "PTKeywords.h"
#include "PTValueMaps.h"
#include "platform/config.h"
#include "platform/text.h"
#include "main_private_data.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include <unistd.h>

namespace {

// Keeps one byte of each UTF-16 unit, which is exact only for ASCII such as the keywords compared
// here. A null keyword becomes an empty string.
std::string Narrow(const WCHAR* s) { return s ? std::string(s, s + std::char_traits<char16_t>::length(s)) : ""; }

// Coreutils' base64 (wrapping as MIME does with -w 76), the independent encoder.
std::string CoreutilsBase64(const std::vector<BYTE>& bytes) {
  char path[] = "/tmp/qvpt-b64-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "?";
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return "?";
  close(fd);
  FILE* p = popen((std::string("base64 -w 76 ") + path).c_str(), "r");
  std::string out;
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  unlink(path);
  // coreutils ends each line with LF; the encoder breaks with CR LF and ends without one.
  std::string crlf;
  for (char c : out) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Drops the break after the last line: 58 bytes give 76 characters, CR LF, 4 characters, CR LF,
  // and the final two go. For 0 bytes the output is empty, hence the size check.
  if (crlf.size() >= 2) crlf.resize(crlf.size() - 2);
  return crlf;
}

TEST(Support, Base64LengthsAndTextAgainstCoreutils) {
  struct Case {
    // With line breaks, the announced length is two more than the text written: 58 bytes make 80
    // characters plus one break, so 82 are written and 84 announced. With PT_BASE64_NOCRLF both
    // are 80, which leaves out the terminator.
    DWORD count, flags, length, textLength;
  } const cases[] = {
      {57, 0, 80, 78}, {58, 0, 84, 82}, {58, PT_BASE64_NOCRLF, 80, 80}, {0, 0, 2, 0}, {0, PT_BASE64_NOCRLF, 0, 0},
      {1, 0, 6, 4},    {114, 0, 158, 156},
  };
  CPTPCSupport support;
  for (const Case& c : cases) {
    std::vector<BYTE> bytes(c.count + 1);  // never a null pointer, also for 0 bytes
    for (DWORD i = 0; i < c.count; ++i) bytes[i] = static_cast<BYTE>(i * 37 + 11);
    EXPECT_EQ(support.Base64EncodedLength(c.count, c.flags), c.length) << c.count << " bytes, flags " << c.flags;
    std::vector<char> text(c.length + 2);
    DWORD length = static_cast<DWORD>(text.size());
    ASSERT_TRUE(support.Base64Encode(bytes.data(), c.count, text.data(), &length, c.flags)) << c.count;
    EXPECT_EQ(length, c.textLength) << c.count;
    std::string expected = CoreutilsBase64(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.count));
    // Full groups that fill whole lines keep the break after the last line.
    if (c.count > 0 && c.count % 57 == 0) expected += "\r\n";
    if (c.flags & PT_BASE64_NOCRLF) {
      std::string joined;
      for (char ch : expected)
        if (ch != '\r' && ch != '\n') joined += ch;
      expected = joined;
    }
    EXPECT_EQ(std::string(text.data(), length), expected) << c.count << " bytes, flags " << c.flags;
  }
  BYTE b[3] = {1, 2, 3};
  // 3 bytes make 4 characters, so 5 are needed with the terminator. The refused call leaves length
  // at the capacity it was given.
  char small[4];
  DWORD length = sizeof small;
  EXPECT_FALSE(support.Base64Encode(b, 3, small, &length, PT_BASE64_NOCRLF)) << "no room for the terminator";
  EXPECT_EQ(length, sizeof small);
}

TEST(Support, Base64Decode) {
  CPTPCSupport support;
  struct Case {
    // Padding may be absent: QQ and QQ== both give the one byte A. A lone Q holds just 6 bits, so
    // it yields no byte yet still counts as success. Breaks and spaces are skipped.
    const char* text;
    const char* bytes;
    DWORD capacity;
    bool ok;
  } const cases[] = {
      {"QUJD\r\nREVG", "ABCDEF", 16, true}, {"QQ", "A", 16, true}, {"QQ==", "A", 16, true},
      {"Q", "", 16, true},                  {"QU JD", "ABC", 16, true},
  };
  for (const Case& c : cases) {
    BYTE out[16] = {};
    DWORD length = c.capacity;
    EXPECT_EQ(support.Base64Decode(c.text, static_cast<DWORD>(std::strlen(c.text)), out, &length), c.ok) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.bytes) << c.text;
  }
  BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  DWORD length = 2;
  EXPECT_FALSE(support.Base64Decode("QUJD", 4, out, &length));
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(out[0], 0xEE) << "a group that does not fit is not written";
  // Zero capacity with a null buffer acts as a size query: the call returns false and sets length
  // to the 6 bytes the 8 characters decode to.
  length = 0;
  EXPECT_FALSE(support.Base64Decode("QUJDREVG", 8, nullptr, &length));
  EXPECT_EQ(length, 6u);
}

TEST(Support, CodePagesAndPrintableTexts) {
  CPTPCSupport support;
  EXPECT_EQ(support.GetCodePageForLanguage(0x0411), 932u);
  EXPECT_EQ(support.GetCodePageForLanguage(0x0804), GetACP());
  EXPECT_EQ(support.GetCodePageForLanguage(0x0419), 1251u);
  EXPECT_EQ(support.GetCodePageForLanguage(0x00C1), 950u);
  EXPECT_FALSE(support.IsPrintableText("a\tb"));
  EXPECT_FALSE(support.IsPrintableText("a\"b"));
  EXPECT_TRUE(support.IsPrintableText("caf\xE9"));
}

// The clock at 5 March 2011, 14:07:09, local time at UTC, for one test.
class StampClock {
 public:
  // The old settings are saved in the initialiser list, before the body overwrites them for the
  // whole process.
  StampClock() : saved_(qv::platform::Config().fixedTime), savedOffset_(qv::platform::Config().utcOffsetMinutes) {
    qv::platform::Config().utcOffsetMinutes = 0;
    qv::platform::Config().fixedTime = std::chrono::system_clock::time_point(std::chrono::seconds(1299334029));
  }
  ~StampClock() {
    qv::platform::Config().fixedTime = saved_;
    qv::platform::Config().utcOffsetMinutes = savedOffset_;
  }

 private:
  decltype(qv::platform::Config().fixedTime) saved_;
  decltype(qv::platform::Config().utcOffsetMinutes) savedOffset_;
};

TEST(Support, JobNameStamp) {
  const StampClock clock;
  CPTPCSupport support;
  struct Case {
    // The stamp is day, month and year, then the time, 14 characters with its underscores. A
    // 20-letter name is first cut to 16, giving 30 in all.
    const char* name;
    const char* stamped;
  } const cases[] = {
      {"Report", "Report_050311_140709"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP_050311_140709"},
  };
  for (const Case& c : cases) {
    // MakeJobName also rewrites the name it is given, so it needs a writable buffer with room for
    // the stamp.
    char name[520] = {};
    std::strcpy(name, c.name);
    std::vector<char> out(PT_NARROW_BUFFER);
    support.MakeJobName(name, out.data(), nullptr, false);
    EXPECT_STREQ(out.data(), c.stamped);
    EXPECT_STREQ(name, c.stamped);
  }
  char name[520] = "Plain";
  std::vector<char> out(PT_NARROW_BUFFER);
  EXPECT_STREQ(support.MakeJobName(name, out.data(), nullptr, true), "Plain");
}

// Any non-zero overwrite byte allows overwriting a stored job of the same name: no stamp.
TEST(Support, JobNameOverwriteByteOtherThanZeroLeavesTheNameUnstamped) {
  const StampClock clock;
  qv::testing::FakePrinterData pd;
  qv::testing::DevModeBuffer dm;
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN));
  pd.SetDevMode(std::move(dm));
  struct Case {
    BYTE overwrite;
    const char* name;
  } const cases[] = {{0, "Report_050311_140709"}, {1, "Report"}, {2, "Report"}, {0xFF, "Report"}};
  CPTPCSupport support;
  for (const Case& c : cases) {
    pd.GetMainPrivateData()->jobNameOverwrite = c.overwrite;
    char name[520] = "Report";
    std::vector<char> out(PT_NARROW_BUFFER);
    EXPECT_STREQ(support.MakeJobName(name, out.data(), &pd, false), c.name) << int(c.overwrite);
  }
}

TEST(Support, FindPrivateBlockWalksTheChain) {
  // extra directly follows the DEVMODEW, and dmSize and dmDriverExtra describe that layout, so the
  // private part is exactly these 64 bytes.
  struct Blob {
    DEVMODEW dm;
    BYTE extra[64];
  } blob{};
  blob.dm.dmSize = sizeof(DEVMODEW);
  blob.dm.dmDriverExtra = sizeof blob.extra;
  // Writes a section header at an offset into the private part. The size counts from the header
  // itself, so a section of 16 at offset 0 puts the next header at 16.
  auto put = [&](size_t at, WORD id, DWORD size) {
    PRIVATE_SECTION_HEADER h{PRIVATE_SECTION_TAG, id, 0, 1, 0, size};
    std::memcpy(blob.extra + at, &h, sizeof h);
  };
  CPTPCSupport support;
  put(0, 1, 0);
  put(16, 2, 16);
  EXPECT_EQ(support.FindPrivateBlock(&blob.dm, 1, 0), nullptr) << "a first section of size 0 ends the walk";
  EXPECT_EQ(support.FindPrivateBlock(&blob.dm, 2, 0), nullptr);
  put(0, 1, 16);
  // Section 2 now spans bytes 16 to 48 of the 64. With size 64 it would end at 80, so it is not
  // returned although its header lies inside.
  put(16, 2, 32);
  EXPECT_EQ(reinterpret_cast<BYTE*>(support.FindPrivateBlock(&blob.dm, 2, 0)), blob.extra + 16);
  put(16, 2, 64);
  EXPECT_EQ(support.FindPrivateBlock(&blob.dm, 2, 0), nullptr) << "a section beyond the private part";
  EXPECT_EQ(support.FindPrivateBlock(nullptr, 1, 0), nullptr);
}

TEST(ValueMaps, PapersBinsSources) {
  // 9 is neither flag value, so the first lookup has to write the flag to pass.
  BYTE priv = 9;
  struct Paper {
    // An unmapped size such as 999 falls back by language: letter for 0x0409, 0x1009 and 0x0C0C,
    // A4 for 0x0407.
    DWORD value;
    WORD lang;
    const char* keyword;
    BYTE isPrivate;
  } const papers[] = {
      {9, 0x0409, "ISOA4", 0},          {4, 0x0409, "Ledger", 1},       {267, 0x0409, "JapanHagakiPostcard", 0},
      {43, 0x0409, "JapanHagakiPostcard", 0}, {999, 0x0409, "NorthAmericaLetter", 0}, {999, 0x1009, "NorthAmericaLetter", 0},
      {999, 0x0C0C, "NorthAmericaLetter", 0}, {999, 0x0407, "ISOA4", 0},   {292, 0x0409, "Foolscap", 1},
  };
  for (const Paper& p : papers) {
    const DWORD index = PaperSizeToOptionIndex(p.value, &priv, p.lang);
    EXPECT_EQ(Narrow(PTKeyword(PTK_MEDIASIZE_RUN + static_cast<int>(index))), p.keyword) << p.value;
    EXPECT_EQ(priv, p.isPrivate) << p.value;
  }
  struct Bin {
    DWORD kind;
    // The optional sub-bin counts from 0 while the keyword counts from 1, so 3 gives
    // DestMailbox2FU4. For kind 61, a null pointer, 0 and 7 all give the keyword without a number.
    const DWORD* sub;
    const char* keyword;
    DWORD binClass;
  };
  const DWORD zero = 0, three = 3, seven = 7, six = 6;
  const Bin bins[] = {
      {5, nullptr, "DestPrinterDefault", 0},  {61, &three, "DestMailbox2FU4", 2}, {61, &zero, "DestMailbox2FU", 2},
      {61, &seven, "DestMailbox2FU", 2},      {61, nullptr, "DestMailbox2FU", 2}, {62, &six, "DestMailbox2FD7", 2},
      {34, nullptr, "DestFoldingTrayPlover", 1}, {69, nullptr, "DestFoldingTray", 1}, {47, nullptr, "DestBulkTrayLX51", 3},
      {7, nullptr, "DestFaceDownTracker", 4}, {73, nullptr, "DestPrinterDefault", 0},
  };
  for (const Bin& b : bins) {
    DWORD binClass = 99;
    const DWORD index = OutputBinToOptionIndex(b.kind, &binClass, &priv, b.sub);
    EXPECT_EQ(Narrow(PTKeyword(PTK_OUTPUTBIN_RUN + static_cast<int>(index))), b.keyword) << b.kind;
    EXPECT_EQ(binClass, b.binClass) << b.kind;
    EXPECT_EQ(priv, 1) << b.kind;
  }
  struct Source {
    DWORD value;
    const char* keyword;
    BYTE isPrivate;
  } const sources[] = {{1, "Cassette", 0}, {2, "Cassette3", 1}, {7, "AutoSelect", 0}, {263, "LargeCapacityFeeder", 1},
                       {15, "Cassette", 0}};
  for (const Source& s : sources) {
    // The last argument is the index returned for source 1, so 2 selects Cassette here. The call
    // after the loop gets its 5 back and shows that the flag pointer may be null.
    const DWORD index = DefaultSourceToOptionIndex(s.value, &priv, 2);
    EXPECT_EQ(Narrow(PTKeyword(PTK_INPUTBIN_RUN + static_cast<int>(index))), s.keyword) << s.value;
    EXPECT_EQ(priv, s.isPrivate) << s.value;
  }
  EXPECT_EQ(DefaultSourceToOptionIndex(1, nullptr, 5), 5u);
  struct Media {
    // Values 3 and 284 have no keyword of their own here: they give AutoSelect with the private
    // flag cleared.
    DWORD value;
    const char* keyword;
    BYTE isPrivate;
  } const media[] = {{1, "Plain", 0}, {258, "Recycled", 1}, {270, "Custom5", 1}, {284, "AutoSelect", 0},
                     {290, "Unspecified", 1}, {3, "AutoSelect", 0}};
  for (const Media& m : media) {
    const DWORD index = MediaTypeToOptionIndexFor(m.value, &priv, nullptr);
    EXPECT_EQ(Narrow(PTKeyword(PTK_MEDIATYPE_RUN + static_cast<int>(index))), m.keyword) << m.value;
    EXPECT_EQ(priv, m.isPrivate) << m.value;
  }
}

}  // namespace
