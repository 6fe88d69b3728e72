// Reading rules of the model description text: sections, keys, numbers, lists, strings.
#include <gtest/gtest.h>

#include "ModelData.h"
#include "ModelTestUtil.h"

namespace {

using modeltest::Text;

// Feeds short model texts to CModelData and checks how it finds sections and keys and reads
// numbers, fractions, lists and strings. Most tests take the same path: set the text, make a
// section current with FindSection, then read keys inside it, so FindSection has to succeed first.
// A number read reports whether the key was there apart from the value it stores, and the default
// fills the value when none can be read. Later tests start from file bytes or run a whole compile,
// and compare the start of the error, which names the line.
struct WithText : CModelData {
  explicit WithText(const std::u16string& text) { SetText(text); }
};

TEST(ModelText, FindSection) {
  struct Case {
    std::u16string text;
    const char16_t* name;
    bool found;
    const char* why;
  } cases[] = {
      {Text({u"[media_size 0]", u"A=1"}), u"MEDIA_SIZE 0", true, "names match without case"},
      {Text({u" [MEDIA_SIZE 0]", u"A=1"}), u"MEDIA_SIZE 0", false, "a blank before the bracket hides the header"},
      {Text({u"[MEDIA_SIZE 10]"}), u"MEDIA_SIZE 1", false, "the header is matched whole"},
      {Text({u"[MEDIA_SIZE  1]"}), u"MEDIA_SIZE 1", false, "two blanks before the number match nothing"},
      {Text({u"// [MEDIA_SIZE 1]"}), u"MEDIA_SIZE 1", false, "headers inside comments are not found"},
      {Text({u"x=1 // note", u"[MEDIA_SIZE 1] trailing text"}), u"MEDIA_SIZE 1", true,
       "a comment ends at its line; text after the bracket is allowed"},
      {u"[BASE_FEATURES]", u"BASE_FEATURES", true, "the first character of the text is a line start"},
  };
  for (auto& c : cases) {
    WithText md(c.text);
    EXPECT_EQ(md.FindSection(c.name), c.found) << c.why;
  }
}

TEST(ModelText, SectionBodyEndsAtTheNextOpeningBracket) {
  // The quotes do not protect the bracket: the section stops inside the value of S. L=2 is
  // therefore out of reach, and the second [A 0] is not joined to the first, so its L=3 is not
  // used and the default 9 is stored.
  WithText md(Text({u"[A 0]", u"K=1", u"S=\"x[y\"", u"L=2", u"[A 0]", u"L=3"}));
  ASSERT_TRUE(md.FindSection(u"A 0"));
  LONG v;
  EXPECT_TRUE(md.ReadNumber(u"K", v, 0));
  EXPECT_FALSE(md.ReadNumber(u"L", v, 9)) << "the bracket inside the value ended the section";
  EXPECT_EQ(v, 9);
}

TEST(ModelText, DuplicateSectionAndKeyUseTheFirst) {
  WithText md(Text({u"[A 0]", u"K=1", u"K=2", u"[A 0]", u"K=3"}));
  ASSERT_TRUE(md.FindSection(u"A 0"));
  LONG v;
  ASSERT_TRUE(md.ReadNumber(u"K", v, 0));
  EXPECT_EQ(v, 1);
}

TEST(ModelText, FindKey) {
  // A miss does not end the search: in the third row MaxCopyLimit is passed over and the next line
  // gives 7. The default -1 stands in no row's text, so it marks a miss.
  struct Case {
    std::u16string body;
    const char16_t* key;
    bool found;
    LONG value;
    const char* why;
  } cases[] = {
      {Text({u"[S]", u" MaxCopy=5"}), u"MaxCopy", false, -1, "an indented key is not found"},
      {Text({u"[S]", u"MaxCopyLimit=5"}), u"MaxCopy", false, -1, "a longer key name does not match"},
      {Text({u"[S]", u"MaxCopyLimit=5", u"maxcopy \t = 7"}), u"MaxCopy", true, 7, "blanks around = and any case"},
      {Text({u"[S]", u"//MaxCopy=5", u"MaxCopy=6"}), u"MaxCopy", true, 6, "keys inside comments are not found"},
      {Text({u"[S]", u"MaxCopy 5"}), u"MaxCopy", false, -1, "no = after the name"},
      {Text({u"[S]MaxCopy=5"}), u"MaxCopy", false, -1, "the key must start a line"},
  };
  for (auto& c : cases) {
    WithText md(c.body);
    ASSERT_TRUE(md.FindSection(u"S"));
    LONG v;
    EXPECT_EQ(md.ReadNumber(c.key, v, -1), c.found) << c.why;
    EXPECT_EQ(v, c.value) << c.why;
  }
}

TEST(ModelText, Numbers) {
  // A plain read gives no sign of a number out of range: 99999999999 is held at 2147483647, though
  // compiling such a text fails. 0xFFFFFFFF is in range, since its 32 bits are taken as they stand
  // and read as -1.
  struct Case {
    const char16_t* value;
    LONG expected;
    const char* why;
  } cases[] = {
      {u"0x1F", 31, "hexadecimal"},
      {u"0XfF", 255, "hexadecimal, any case"},
      {u"0b101", 5, "binary"},
      {u"12abc", 12, "text after the number is ignored"},
      {u"abc", -1, "nothing parses: the default stays"},
      {u"  -42 // comment", -42, "blanks and a comment after a number are harmless"},
      {u"+7", 7, "a plus sign"},
      {u"0xFFFFFFFF", -1, "hexadecimal fills 32 bits"},
      {u"99999999999", 0x7FFFFFFF, "decimal overflow is held to the 32-bit range"},
  };
  for (auto& c : cases) {
    WithText md(Text({u"[S]", (std::u16string(u"K=") + c.value).c_str()}));
    ASSERT_TRUE(md.FindSection(u"S"));
    LONG v;
    EXPECT_TRUE(md.ReadNumber(u"K", v, -1)) << c.why << ": the key counts as found";
    EXPECT_EQ(v, c.expected) << c.why;
  }
}

TEST(ModelText, ListElements) {
  WithText md(Text({u"[S]", u"Resolution=600", u"Next=1", u"Size=210, 297.5"}));
  ASSERT_TRUE(md.FindSection(u"S"));
  LONG v;
  // Elements count from 0, so element 1 lies after the first comma. The scan does not stop at the
  // end of the line but at the next key line, and Next=1 is reached here before a comma.
  EXPECT_FALSE(md.ReadNumber(u"Resolution", v, 300, 1)) << "the next key line comes before any comma";
  EXPECT_EQ(v, 300);
  float f;
  EXPECT_TRUE(md.ReadFloat(u"Size", f, 0.f, 1));
  EXPECT_FLOAT_EQ(f, 297.5f);

  // A comment line holding a comma between the two key lines makes element 1 read after it.
  WithText md2(Text({u"[S]", u"Resolution=600", u"// a, 1200 here", u"Next=1"}));
  ASSERT_TRUE(md2.FindSection(u"S"));
  // The comment is not a key line, so the scan runs on into it, takes its comma and reads 1200;
  // the words after the number are ignored.
  EXPECT_TRUE(md2.ReadNumber(u"Resolution", v, 300, 1));
  EXPECT_EQ(v, 1200);
}

TEST(ModelText, Fractions) {
  struct Case {
    const char16_t* value;
    float expected;
  } cases[] = {{u"215.9", 215.9f}, {u"-0.1234", -0.1234f}, {u"1e2", 100.f}, {u" 5", 5.f}, {u"x", 7.f}};
  for (auto& c : cases) {
    WithText md(Text({u"[S]", (std::u16string(u"K=") + c.value).c_str()}));
    ASSERT_TRUE(md.FindSection(u"S"));
    float f;
    md.ReadFloat(u"K", f, 7.f);
    EXPECT_FLOAT_EQ(f, c.expected);
  }
}

TEST(ModelText, Strings) {
  // A value runs on when its line is empty, ends in a comma outside quotes or leaves a quote open,
  // or when the next line opens with a quote after a closing one. After a comma the line end is
  // dropped but the next line's leading blanks stay, hence the two blanks before 3. Between joined
  // quoted pieces the inner quotes and the blanks go too, giving abcd in one pair.
  struct Case {
    std::u16string body;
    std::u16string expected;
    const char* why;
  } cases[] = {
      {Text({u"[S]", u"K=  plain text  ", u"J=1"}), u"plain text", "blanks trimmed at both ends"},
      {Text({u"[S]", u"K=\"quoted\" // note"}), u"\"quoted\" // note", "quotes kept; a comment becomes part"},
      {Text({u"[S]", u"K=1, 2,", u"  3", u"J=1"}), u"1, 2,  3", "a trailing comma continues the value"},
      {Text({u"[S]", u"K=1, \"ab\"", u"   \"cd\"", u"J=1"}), u"1, \"abcd\"", "quoted pieces on two lines join"},
      {Text({u"[S]", u"K=\"ab\"", u"J=1"}), u"\"ab\"", "a closing quote not followed by a quote ends"},
      {Text({u"[S]", u"K=\"open", u"still\"", u"J=1"}), u"\"openstill\"", "an open quote continues"},
      {Text({u"[S]", u"K=", u"J=1"}), u"J=1", "an empty value continues on the next line"},
      {Text({u"[S]", u"K=a,\"b,c\""}), u"a,\"b,c\"", "commas inside quotes do not continue"},
  };
  for (auto& c : cases) {
    WithText md(c.body);
    ASSERT_TRUE(md.FindSection(u"S"));
    std::u16string v;
    EXPECT_EQ(md.ReadString(u"K", v), c.expected.size()) << c.why;
    EXPECT_EQ(v, c.expected) << c.why;
  }
}

TEST(ModelText, MissingStringGivesDefault) {
  WithText md(Text({u"[S]", u"J=1"}));
  ASSERT_TRUE(md.FindSection(u"S"));
  std::u16string v;
  // The return value is 0 although four characters of default text are stored, so it marks a
  // missing key and is not the length of the output.
  EXPECT_EQ(md.ReadString(u"K", v, 0, u"dflt"), 0u);
  EXPECT_EQ(v, u"dflt");
}

TEST(ModelText, LongStringIsCutAtTheLimit) {
  std::u16string longValue(5000, u'a');
  WithText md(Text({u"[S]", (u"K=" + longValue).c_str()}));
  ASSERT_TRUE(md.FindSection(u"S"));
  std::u16string v;
  EXPECT_EQ(md.ReadString(u"K", v), static_cast<size_t>(CModelData::kMaxStringValue));
}

TEST(ModelText, NumberedTexts) {
  struct Case {
    std::u16string raw;
    LONG id;
    std::u16string text;
    const char* why;
  } cases[] = {
      {u"1001, \"a, b\"", 1001, u"a, b", "quoted text keeps its commas"},
      {u"1002, plain, more", 1002, u"plain", "unquoted text runs to the next comma"},
      {u"1003, \"\"", 1003, u"", "an empty pair of quotes is an empty text"},
      {u"1004", 1004, u"", "no comma: empty text"},
      {u"x, y", 0, u"x", "no number: the default, and the text cut at the comma"},
  };
  for (auto& c : cases) {
    // Both calls work on the same string: the first takes the number and its comma off the front,
    // the second takes the text from what is left. In x, y there is no number, so nothing is taken
    // and the item is x, not y.
    std::u16string rest = c.raw;
    LONG id;
    CModelData::SplitListNumber(rest, id, 0);
    std::u16string item;
    CModelData::SplitListItem(rest, item);
    EXPECT_EQ(id, c.id) << c.why;
    EXPECT_EQ(item, c.text) << c.why;
  }
}

TEST(ModelText, TextImageNeedsTheByteOrderMark) {
  CModelData md;
  const std::vector<BYTE> noBom{'[', 0, 'S', 0};
  EXPECT_FALSE(md.LoadTextImage(noBom));
  EXPECT_FALSE(md.LastErrorText().empty());
  // UTF-16 with the low byte first, as FF FE says. The CR LF is needed because a text whose last
  // line has no line end is refused.
  const std::vector<BYTE> bom{0xFF, 0xFE, '[', 0, 'S', 0, ']', 0, '\r', 0, '\n', 0};
  ASSERT_TRUE(md.LoadTextImage(bom));
  EXPECT_TRUE(md.FindSection(u"S"));
}

// A text cut short (at any byte) compiled into a model that lacked whatever followed the cut,
// and was reported written.
TEST(ModelText, ATextCutShortIsRefusedWithItsLine) {
  const std::vector<BYTE> whole = modeltest::FileImage(Text({u"[BASE_FEATURES]", u"MaxCopy=5", u"[MEDIA_SIZE 0]", u"StringID=1"}));
  auto cut = [&](size_t bytes) { return std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(bytes)); };
  struct Case {
    std::vector<BYTE> file;
    const char* error;  // empty: loads
    const char* why;
  } const cases[] = {
      {whole, "", "the whole text"},
      {cut(2), "", "the byte-order mark alone is an empty text"},
      {cut(2 + 2 * 17 + 2 * 4), "line 2: the model text ends without a line end", "cut inside a key line"},
      {cut(2 + 2 * 17 + 2 * 4 + 1), "line 2: the model text ends in half a UTF-16 character", "cut inside a character"},
      {cut(whole.size() - 2), "line 4: the model text ends without a line end", "the last LF missing"},
      {cut(2 + 2 * 17), "", "cut at a line end: nothing shows it"},
  };
  for (const Case& c : cases) {
    CModelData md;
    const bool loaded = md.LoadTextImage(c.file);
    EXPECT_EQ(loaded, *c.error == 0) << c.why;
    if (*c.error != 0) {
      EXPECT_EQ(md.LastErrorText().rfind(c.error, 0), 0u) << c.why << ": " << md.LastErrorText();
    }
  }
}

// Values past what their syntax carries were held (32-bit decimals) or cut (hexadecimal and
// binary digits, a fraction past single precision) and compiled as if meant.
TEST(ModelText, ANumberPastItsRangeFailsTheCompilationWithItsLine) {
  const std::u16string hundredThousandDigits(100000, u'9');
  struct Case {
    std::u16string text;
    const char* error;  // empty: compiles
    const char* why;
  } const cases[] = {
      {Text({u"[BASE_FEATURES]", u"MaxCopy=2147483647", u"ModelNameID=-2147483648"}), "", "the 32-bit ends"},
      {Text({u"[BASE_FEATURES]", u"MaxCopy=0xFFFFFFFF", u"ModelNameID=0x00000000000001"}), "",
       "eight hexadecimal digits, leading zeros beyond"},
      {Text({u"[BASE_FEATURES]", (u"MaxCopy=" + hundredThousandDigits).c_str()}),
       "line 2: the value of MaxCopy is out of range (999999999999999999999999...)", "100,000 digits"},
      {Text({u"[BASE_FEATURES]", u"ModelNameID=1", u"MaxCopy=2147483648"}),
       "line 3: the value of MaxCopy is out of range (2147483648)", "one past the 32-bit range"},
      {Text({u"[BASE_FEATURES]", u"MaxCopy=-2147483649"}), "line 2: the value of MaxCopy is out of range",
       "one below"},
      {Text({u"[BASE_FEATURES]", u"MaxCopy=0x100000000"}), "line 2: the value of MaxCopy is out of range",
       "nine hexadecimal digits"},
      {Text({u"[BASE_FEATURES]", u"MaxCopy=0b100000000000000000000000000000000"}),
       "line 2: the value of MaxCopy is out of range", "33 binary digits"},
      {Text({u"[BASE_FEATURES]", u"[MEDIA_SIZE 0]", u"StringID=1", u"PageSize=210, 1e39"}),
       "line 4: the value of PageSize is out of range (1e39)", "a list element past single precision"},
      {Text({u"[BASE_FEATURES]", u"[MEDIA_SIZE 0]", u"PageSize=210, 1e-60"}), "",
       "a fraction too small is zero, not an error"},
      {Text({u"[BASE_FEATURES]", u"[BINARY_TABLE 0]", u"ByteSize=4", u"SizeXY=2, 1", u"Row0=1, 99999999999"}),
       "line 5: the value of Row0 is out of range (99999999999)", "a table row"},
      {Text({u"[BASE_FEATURES]", u"[PDL_COMMAND 0]", u"command0=1, \"@PJL\"", u"command1=2, 99999999999"}),
       "line 4: the value of command1 is out of range (2, 99999999999)", "a command's number"},
      {Text({u"[BASE_FEATURES]", u"[PDL_COMMAND 0]", u"command0=4294967296, 600"}),
       "line 3: the value of command0 is out of range", "a command's id"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::vector<BYTE> records = modeltest::Compile(c.text, &error);
    EXPECT_EQ(records.empty(), *c.error != 0) << c.why;
    if (*c.error != 0) {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.why << ": " << error;
    }
  }
}

TEST(ModelText, MdxNameReplacesTheLastLetter) {
  // Only the last character changes, to a small x; the case of the rest is kept. The .txt name
  // gives an empty string, which a caller has to test for before opening a file.
  EXPECT_EQ(ModelDataFileName("C:\\drv\\QW7655.MDS"), "C:\\drv\\QW7655.MDx");
  EXPECT_EQ(ModelDataFileName("rx2065.mds"), "rx2065.mdx");
  EXPECT_EQ(ModelDataFileName("model.txt"), "");
}

}  // namespace
