// The job-control layer's state and value sources: text conversions (checked against iconv),
// the job name with a fixed clock, the command-text sanitiser, the special-character test and
// the end-of-job questions.
#include <iconv.h>

#include <chrono>
#include <string>

#include "CApiAccountingFeatureSet.h"
#include "CommandText.h"
#include "draw_records.h"
#include "module_registry.h"
#include "pdl_fixture.h"
#include "platform/config.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/fake_objects.h"

namespace qv::pdl::test {
namespace {

using qv::platform::Config;

// The bytes iconv makes of `from` (in code set `fromSet`) in code set `toSet`.
std::string Iconv(const char* toSet, const char* fromSet, const void* from, std::size_t size) {
  // iconv_open takes the target code set first and the source second, and reports failure as -1,
  // not as null.
  iconv_t cd = iconv_open(toSet, fromSet);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  // Room for the largest growth in these tests: one CP1252 byte, such as the euro sign, becomes
  // three bytes in UTF-8.
  std::string out(size * 4 + 8, '\0');
  char* in = const_cast<char*>(static_cast<const char*>(from));
  char* to = out.data();
  std::size_t inLeft = size, outLeft = out.size();
  const std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "<iconv failed>";
  // iconv lowers outLeft as it writes, so the difference is the number of bytes produced. Zero
  // bytes inside the result are kept.
  out.resize(out.size() - outLeft);
  return out;
}
std::string FromUtf16(const char* set, std::u16string_view text) {
  // The size is in bytes, two per UTF-16 unit. Naming the byte order keeps iconv from expecting a
  // byte order mark.
  return Iconv(set, "UTF-16LE", text.data(), text.size() * 2);
}

class StateAndNames : public PdlFixture {
 protected:
  StateAndNames() {
    Config().utcOffsetMinutes = 0;
    // Day, month and year all differ, so 030708, 070308 and 080307 each show a different date
    // order. With a zero offset the time appears unchanged as 140509.
    At(2008, 3, 7, 14, 5, 9);
    Main().jobNameFlags = 0;
    Main().text737[0] = 0;
    Main().jobNameOverwrite = 0;
    Main().jobNameAppFlags = 0;
    Main().jobStorage = 0;
  }
  // The configuration is shared by the whole process. Resetting it here keeps the fixed clock and
  // a changed code page out of later tests, even when an assertion ends a test early.
  ~StateAndNames() override { qv::platform::ResetConfig(); }

  static void At(int y, int mo, int d, int h, int mi, int s) {
    using namespace std::chrono;
    // The local variable hides the chrono type of the same name within its own initialiser, hence
    // the full std::chrono::day.
    const sys_days day = year_month_day{year{y}, month{static_cast<unsigned>(mo)}, std::chrono::day{static_cast<unsigned>(d)}};
    Config().fixedTime = system_clock::time_point(day) + hours{h} + minutes{mi} + seconds{s};
  }
  std::string Name() {
    // MakeJobName keeps its first result, so without this a changed setting would not show in the
    // name.
    init.ForgetJobName();
    return init.MakeJobName(&job);
  }
};

TEST_F(StateAndNames, ConversionsAgreeWithIconv) {
  const std::u16string japanese = u"\u65E5\u672C\u8A9E\u30C6\u30B9\u30C8";
  EXPECT_EQ(CPDLInit::ToNarrowCP(japanese.c_str(), 932), FromUtf16("CP932", japanese));
  EXPECT_EQ(CPDLInit::ToNarrowCP(japanese.c_str(), CP_UTF8), FromUtf16("UTF-8", japanese));
  const std::string sjis = FromUtf16("CP932", japanese);
  EXPECT_EQ(CPDLInit::ToWideCP(sjis.c_str(), 932), japanese);

  const std::u16string polish = u"\u0141\u00F3d\u017A";
  // With code page 1252 each unit just loses its high byte: U+0141 becomes 0x41 and U+017A becomes
  // 0x7A.
  EXPECT_EQ(init.ToNarrow(polish.c_str(), false), std::string("\x41\xF3\x64\x7A", 4))
      << "1252 is not converted: the low bytes";
  Config().ansiCodePage = 1250;
  // A new object is built after the change so that it works with page 1250. The page goes back to
  // 1252 before init is used again.
  CPDLInit central;
  EXPECT_EQ(central.GetCodePage(), 1250);
  EXPECT_EQ(central.ToNarrow(polish.c_str(), false), FromUtf16("CP1250", polish));
  EXPECT_EQ(central.ToWide(FromUtf16("CP1250", polish).c_str(), false), polish);
  Config().ansiCodePage = 1252;

  // In CP1252 the byte 0x80 is the euro sign, U+20AC. Widening it would give U+0080, so this text
  // shows that MakeUnicodeName really converts, while ToWide below only widens.
  const char ansi[] = "Caf\xE9 \x80";
  EXPECT_EQ(init.MakeUnicodeName(ansi, &job), Iconv("UTF-8", "CP1252", ansi, sizeof ansi - 1));
  EXPECT_EQ(init.ToWide("\xE9", false), u"\u00E9") << "bytes widened";
  EXPECT_EQ(CPDLInit::ToNarrowCP(nullptr, 932), "");
}

TEST_F(StateAndNames, DateAndTimeInTheUserLanguageOrder) {
  // Languages 9 and 0x19 put the month first, 7 and 0x0C the day, and 0x11 the year. For 7 and
  // 0x0C the separators are underscores instead of spaces.
  struct Case {
    DWORD language;
    const char* name;
  } const cases[] = {{9, "Report 030708 140509"}, {7, "Report_070308_140509"}, {0x0C, "Report_070308_140509"},
                     {0x11, "Report 080307 140509"}, {0x19, "Report 030708 140509"}};
  for (const Case& c : cases) {
    Block().uiLanguageFixed = 1;
    Block().uiLanguage = c.language;
    EXPECT_EQ(Name(), c.name) << c.language;
  }
}

TEST_F(StateAndNames, LengthPrefixesAndBoxes) {
  // Without JobNameSize a name longer than 16 characters is cut to 15. The PowerPoint case sets no
  // size and still yields the whole word Deck, so the prefix goes before the name is cut. A quote
  // empties the name but keeps the date, which leaves the leading space.
  struct Case {
    const char* name;
    std::u16string document;
    std::initializer_list<std::pair<std::string_view, LONG>> keys;
    bool userBox;
    const char* jobName;
  } const cases[] = {
      {"16 characters are kept", u"ABCDEFGHIJKLMNOP", {}, false, "ABCDEFGHIJKLMNOP 030708 140509"},
      {"17 characters are cut to 15", u"ABCDEFGHIJKLMNOPQ", {}, false, "ABCDEFGHIJKLMNO 030708 140509"},
      {"prefix stripped", u"Microsoft Word - Report", {{"CUST_FRN_MSG", 1}, {"JobNameSize", 80}}, false,
       "Report 030708 140509"},
      {"prefix kept", u"Microsoft Word - Report", {{"JobNameSize", 80}}, false,
       "Microsoft Word - Report 030708 140509"},
      {"PowerPoint", u"Microsoft PowerPoint - Deck", {{"CUST_FRN_MSG", 1}}, false, "Deck 030708 140509"},
      {"user box file name", u"a/b:c*d", {{"SupportUserBox", 1}}, true, "a_b_c_d 030708 140509"},
      {"a quote empties the name", u"say \"hi\"", {}, false, " 030708 140509"},
      {"an empty name in a user box", u"", {{"SupportUserBox", 1}}, true, "Unknown 030708 140509"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model(c.keys);
    job.documentName = c.document;
    Main().jobStorage = c.userBox ? (1u << 20) | 10 : 0;
    EXPECT_EQ(Name(), c.jobName);
  }
}

TEST_F(StateAndNames, OutsideTextCannotBreakTheCommand) {
  // The notification name that replaces the document name passes the same printable test:
  // a quote, a line end or an escape empties the name rather than reaching the command.
  struct Notify {
    const char* text;
    const char* jobName;
  } const notifies[] = {
      {"Al\"ert\r\n@PJL ENTER\x1B", ""},
      {"Alert\x1B", ""},
      {"say \"hi\"", ""},
      {"Alert", "Alert"},
  };
  // With this set no date is added, so the expected names are complete as written.
  Main().jobNameOverwrite = 1;
  job.documentName = u"Report";
  for (const Notify& n : notifies) {
    // The copy brings no terminator, and the texts get shorter as well as longer. Clearing the
    // field ends the text and removes the tail of the previous one.
    std::memset(Main().text737, 0, sizeof Main().text737);
    std::memcpy(Main().text737, n.text, std::strlen(n.text));
    EXPECT_EQ(Name(), n.jobName) << n.text;
  }
  Main().text737[0] = 0;
  EXPECT_EQ(Name(), "Report") << "no notification name";

  // Both kinds drop quotes and control characters except the tab. Only the BRAXOL kind also drops
  // the semicolon, which ends a command there; in quoted PJL it is ordinary text.
  struct Case {
    const char* in;
    COMMAND_TEXT kind;
    const char* out;
  } const cases[] = {
      {"plain", COMMAND_TEXT::PjlQuoted, "plain"},
      {"a\"b\r\nc", COMMAND_TEXT::PjlQuoted, "abc"},
      {"tab\tkept", COMMAND_TEXT::PjlQuoted, "tab\tkept"},
      {"x;y", COMMAND_TEXT::PjlQuoted, "x;y"},
      {"x;y\"z", COMMAND_TEXT::BraxolArgument, "xyz"},
      {"\x1B%-12345X", COMMAND_TEXT::PjlQuoted, "%-12345X"},
      {"\x83\x5C\x8A\x7C", COMMAND_TEXT::BraxolArgument, "\x83\x5C\x8A\x7C"},  // Shift-JIS trail bytes stay
  };
  for (const Case& c : cases) EXPECT_EQ(CommandText(c.in, c.kind), c.out) << c.in;
  EXPECT_FALSE(IsPrintableText("a\x01"));
  EXPECT_TRUE(IsPrintableText("\x83\x5C"));
  // Filled with x so that a position the call leaves untouched would show up in the comparison.
  char digits[4] = {'x', 'x', 'x', 'x'};
  // Values 1 and 9 become digits, the digit 7 stays, and x, which is neither, becomes a zero byte.
  // The literal is split because \x09 would otherwise take in the 7 as a further hex digit.
  ValuesToDigits(digits, "\x01\x09" "7x", 4);
  EXPECT_EQ(std::string(digits, 4), std::string("197\0", 4));
}

TEST_F(StateAndNames, TheNameIsKeptWithinADocumentAndMadeAgainForTheNext) {
  // Calls MakeJobName directly, since the Name helper would drop the kept name that this test is
  // about.
  const std::string first = init.MakeJobName(&job);
  At(2008, 3, 7, 15, 0, 0);
  job.documentName = u"Other";
  EXPECT_EQ(init.MakeJobName(&job), first) << "header, status lines and trailer agree";
  EXPECT_TRUE(init.IsJobNameCached());
  init.ForgetJobName();
  EXPECT_EQ(init.MakeJobName(&job), "Other 030708 150000");
}

TEST_F(StateAndNames, NumberedNames) {
  Model({{"CustomUI", 7}, {"JobNameSize", 80}});
  Main().jobNameOverwrite = 1;  // no date behind the number
  // The stored number is raised before use and written back, so 41 gives 042 and leaves 42. After
  // 999 it starts again at 1, which keeps the number at three digits.
  struct Case {
    DWORD stored;
    const char* name;
    DWORD next;
  } const cases[] = {{0, "Report-140509-20080307-001", 1}, {41, "Report-140509-20080307-042", 42},
                     {999, "Report-140509-20080307-001", 1}};
  for (const Case& c : cases) {
    qv::testing::StoredValue& v = pd.userValues()["JwJobNumber"];
    // Written afresh for each case, because making a name changes the stored value.
    v.type = REG_DWORD;
    v.data.assign(reinterpret_cast<const BYTE*>(&c.stored), reinterpret_cast<const BYTE*>(&c.stored) + 4);
    EXPECT_EQ(Name(), c.name);
    DWORD now = 0;
    std::memcpy(&now, pd.userValues()["JwJobNumber"].data.data(), 4);
    EXPECT_EQ(now, c.next);
  }
  job.documentName = u"";
  EXPECT_EQ(Name(), "Unknown");
}

TEST_F(StateAndNames, SpecialCharacters) {
  // The pairs probe the ends of the ranges: for charset 128 U+E757 is the last special character
  // and U+E758 is outside, and for 136 U+DFFF lies below the range. Charset 0 has no such
  // characters, and a device font is never reported, whatever its charset.
  struct Case {
    BYTE charSet;
    DWORD flags;
    WCHAR ch;
    bool special;
  } const cases[] = {{128, 0, 0xE757, true}, {128, 0, 0xE758, false}, {129, 0, 0xE0BB, true},
                     {134, 0, 0xEDE7, true},  {136, 0, 0xF848, true},  {136, 0, 0xDFFF, false},
                     {0, 0, 0xE000, false},   {128, FONT_RECORD_DEVICE, 0xE000, false}};
  for (const Case& c : cases) {
    qv::testing::FakeObjFont font;
    font.GetFontRecord()->bCharSet = c.charSet;
    font.GetFontRecord()->flFlags = c.flags;
    DRAW_TEXTOUT t{};
    t.pFont = &font;
    t.pText = &c.ch;
    t.cChars = 1;
    EXPECT_EQ(init.HasEudcCharacters(&t), c.special) << int{c.charSet} << " " << static_cast<unsigned>(c.ch);
  }
}

// A feature set that knows only its kind and counts how often it is asked at the end of the job.
class Accounting : public CApiAccountingFeatureSet {
 public:
  int kind;
  int calls = 0;
  explicit Accounting(int k) : kind(k) {}
  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int k) override { return k == kind; }
  int EndOfJob(CApiPrintJob*) override {
    ++calls;
    return 0x101;
  }
};

TEST_F(StateAndNames, EndOfJobQuestions) {
  MODULE_REGISTRY_ENTRY e{};
  std::strcpy(e.szEngineFile, "JwAcnt.dll");
  pd.SetModuleRegistryEntry("FeatureSet2", &e);
  pd.SetModuleRegistryEntry("FeatureSet3", &e);
  EXPECT_TRUE(init.FindFeatureModule(&job, "JwAcnt.dll"));
  EXPECT_FALSE(init.FindFeatureModule(&job, "jwacnt.dll")) << "same case only";

  Accounting main(FEATURESET_KIND_MAIN), accounting(FEATURESET_KIND_ACCOUNTING);
  // Accounting comes second, so it has to be found by its kind and not by being first in the list.
  CApiCommonFeatureSet* sets[] = {&main, &accounting};
  FEATURESET_LIST list{sets, 2};
  job.featureSets = &list;
  EXPECT_TRUE(init.AskAccountingFeatureSet(&job)) << "the low byte of 0x101";
  EXPECT_EQ(accounting.calls, 1);
  // The job holds a pointer to this list, so lowering the count takes effect without setting it
  // again.
  list.count = 1;
  EXPECT_FALSE(init.AskAccountingFeatureSet(&job)) << "one feature set only";
}

}  // namespace
}  // namespace qv::pdl::test
