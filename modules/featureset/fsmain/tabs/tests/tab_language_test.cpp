// The tab base's user-interface language: the code page it takes, the page template it picks,
// the western-language test, the conversions in the tab's code page and the control texts.
#include <string>

#include "platform/window.h"
#include "tabs_fixture.h"

namespace tabstest {
namespace {

// Checks how the tab base turns the user's language, the setup's own language and the system's
// code page and version into a code page, a page template, a western-language answer and converted
// text. Each test sets those inputs in the printer data, the setup block and the platform
// configuration before it calls the tab. The chosen code page stays in the tab and steers later
// conversions, so the order of calls matters.
struct CodePageCase {
  WORD userLanguage;
  BYTE setupFixed;
  DWORD setupLanguage;
  UINT ansiCodePage;  // the system's
  UINT codePage;
  DWORD uiLanguage;
  BYTE setupFixedAfter;
  const char* why;
};

TEST_F(TabTest, SelectCodePageFollowsTheLanguageAndTheSetupsOwn) {
  const CodePageCase cases[] = {
      {0x0409, 0, 0, 1252, 1252, 0x0409, 0, "English"},
      {0x0401, 0, 0, 1252, 1256, 0x0401, 0, "Arabic"},
      {0x0402, 0, 0, 1252, 1251, 0x0402, 0, "Bulgarian takes the Cyrillic page"},
      {0x0418, 0, 0, 1252, 1250, 0x0418, 0, "Romanian takes the central European page"},
      {0x0415, 0, 0, 1252, 1250, 0x0415, 0, "Polish"},
      {0x041E, 0, 0, 1252, 874, 0x041E, 0, "Thai"},
      {0x00C0, 0, 0, 1252, 936, 0x00C0, 0, "Simplified Chinese"},
      {0x00C1, 0, 0, 1252, 950, 0x00C1, 0, "Traditional Chinese"},
      {0x0436, 0, 0, 1257, 1257, 0x0436, 0, "a language without a page of its own takes the system's"},
      {0x0409, 1, 0x0408, 1252, 1253, 0x0408, 1, "the setup's language replaces the user's"},
      {0x0411, 1, 0x0409, 1252, 932, 0x0411, 0, "a Japanese user clears the setup's language"},
      {0x040D, 1, 0x0409, 1252, 1255, 0x040D, 0, "so does a Hebrew user"},
      {0x0412, 1, 0x0407, 1252, 949, 0x0412, 0, "and a Korean one"},
  };
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(c.why);
    // One tab serves all rows, so each call has to replace the code page and language left by the
    // row before.
    qv::platform::Config().ansiCodePage = c.ansiCodePage;
    pd.userLanguage = c.userLanguage;
    setup()->uiLanguageFixed = c.setupFixed;
    setup()->uiLanguage = c.setupLanguage;
    EXPECT_EQ(tab.SelectCodePage(), c.codePage);
    EXPECT_EQ(tab.CodePage(), c.codePage);
    EXPECT_EQ(tab.UILanguage(), c.uiLanguage);
    // For an English user the setup's Greek wins, giving 1253, and the flag stays 1. For a
    // Japanese user the setup's English is dropped, giving 932 and a flag of 0.
    EXPECT_EQ(setup()->uiLanguageFixed, c.setupFixedAfter);
  }
}

// The version matters for western languages only: Hebrew keeps its template on 5.1, and Russian
// gets kWin2000 even on 6.1.
struct TemplateCase {
  WORD userLanguage;
  DWORD major, minor;
  PageTemplate expected;
  const char* why;
};

TEST_F(TabTest, PageTemplateByLanguageAndWindowsVersion) {
  const TemplateCase cases[] = {
      {0x0401, 6, 1, PageTemplate::kRightToLeft, "Arabic reads right to left"},
      {0x040D, 5, 1, PageTemplate::kRightToLeft, "so does Hebrew, on any version"},
      {0x0411, 6, 1, PageTemplate::kJapanese, "Japanese"},
      {0x0412, 6, 1, PageTemplate::kKorean, "Korean"},
      {0x00C0, 6, 1, PageTemplate::kSimplifiedChinese, "Simplified Chinese"},
      {0x00C1, 6, 1, PageTemplate::kTraditionalChinese, "Traditional Chinese"},
      {0x0409, 6, 1, PageTemplate::kVista, "English on Windows 7"},
      {0x0409, 5, 1, PageTemplate::kWin2000, "English on XP"},
      {0x0409, 4, 0, PageTemplate::kNT4, "English on NT 4"},
      {0x040C, 6, 1, PageTemplate::kVista, "French of France is western"},
      {0x0C0C, 6, 1, PageTemplate::kWin2000, "French of Canada (3084) is not"},
      {0x0816, 6, 1, PageTemplate::kWin2000, "Portuguese of Portugal (2070) is not"},
      {0x0416, 6, 1, PageTemplate::kVista, "Portuguese of Brazil is"},
      {0x0419, 6, 1, PageTemplate::kWin2000, "Russian is not western"},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.why);
    qv::platform::Config().version.major = c.major;
    qv::platform::Config().version.minor = c.minor;
    Tab fresh;  // the Windows 2000 flag is taken at construction
    fresh.SetCollection(&collection);
    pd.userLanguage = c.userLanguage;
    EXPECT_EQ(fresh.SelectPageTemplate(), c.expected);
  }
}

TEST_F(TabTest, JapaneseUserKeepsJapaneseTemplateAndClearsTheSetupsLanguageInMemoryOnly) {
  pd.userLanguage = 0x0411;
  setup()->uiLanguageFixed = 1;
  setup()->uiLanguage = 0x0409;
  // Picking the template also clears the setup's fixed-language flag, the same side effect that
  // SelectCodePage has for this user.
  EXPECT_EQ(tab.SelectPageTemplate(), PageTemplate::kJapanese);
  EXPECT_EQ(setup()->uiLanguageFixed, 0);
  EXPECT_EQ(pd.setupSaves(), 0) << "the change is not saved";
}

TEST_F(TabTest, WesternLanguageTestUsesTheUsersLanguageAndNotTheSetups) {
  // The setup is fixed to Japanese throughout, so following it would make every answer false.
  setup()->uiLanguageFixed = 1;
  setup()->uiLanguage = 0x0411;
  // The primary language alone does not decide: 0x040C and 0x0C0C are both French, and 0x0416 and
  // 0x0816 both Portuguese, yet their answers differ.
  const std::pair<WORD, bool> cases[] = {{0x0409, true}, {0x0407, true}, {0x040C, true}, {0x0C0C, false},
                                         {0x0816, false}, {0x0416, true}, {0x0410, true}, {0x041D, false},
                                         {0x0413, true}, {0x0419, false}, {0x0411, false}};
  for (const auto& [language, western] : cases) {
    pd.userLanguage = language;
    EXPECT_EQ(tab.GetUILanguageType(), western) << std::hex << language;
    EXPECT_EQ(tab.UILanguage(), language);
  }
  pd.userLanguage = 0x0401;
  // The answer is dropped here; the call is made because it refreshes the right-to-left state read
  // next.
  tab.GetUILanguageType();
  EXPECT_TRUE(tab.IsRightToLeft());
  pd.userLanguage = 0x0429;
  tab.GetUILanguageType();
  EXPECT_TRUE(tab.IsRightToLeft()) << "Farsi";
  pd.userLanguage = 0x0409;
  // Going back to English has to clear the state that Farsi left behind.
  tab.GetUILanguageType();
  EXPECT_FALSE(tab.IsRightToLeft());
}

TEST_F(TabTest, ToNarrowWithoutCodePageKeepsTheLowByteAndWithOneConverts) {
  char out[16];
  // The first character is U+0141, whose low byte 0x41 is the letter A.
  tab.ToNarrow(out, sizeof out, u"\u0141b", false);
  EXPECT_EQ(std::string(out), "\x41" "b") << "no code page yet: the low byte of each character";
  tab.ToNarrow(out, sizeof out, u"\u0141b", true);
  EXPECT_EQ(std::string(out), "?b") << "forced: the system's page (1252) has no L with stroke";

  pd.userLanguage = 0x0415;
  ASSERT_EQ(tab.SelectCodePage(), 1250u);
  // The same unforced call now converts, because SelectCodePage has left 1250 in the tab, where
  // this letter is 0xA3.
  tab.ToNarrow(out, sizeof out, u"\u0141b", false);
  EXPECT_EQ(std::string(out), "\xA3" "b");
  WCHAR wide[8];
  tab.ToWide(wide, 8, "\xA3" "b", false);
  EXPECT_EQ(std::u16string(wide), u"\u0141b");
}

TEST_F(TabTest, ConversionsNeverWritePastTheDestination) {
  char narrow[6];
  std::memset(narrow, '#', sizeof narrow);
  // A size of 4 leaves room for three characters and the terminator, so the marks at 4 and 5 must
  // survive.
  tab.ToNarrow(narrow, 4, u"abcdef", false);
  EXPECT_EQ(std::string(narrow), "abc");
  EXPECT_EQ(narrow[4], '#');
  EXPECT_EQ(narrow[5], '#');

  WCHAR wide[6];
  std::fill(std::begin(wide), std::end(wide), u'#');
  // The wide size counts characters, terminator included: 3 gives two letters and a null at index
  // 2.
  tab.ToWide(wide, 3, "abcdef", false);
  EXPECT_EQ(std::u16string(wide), u"ab");
  EXPECT_EQ(wide[3], u'#');
  tab.ToWide(wide, 0, "abcdef", false);
  EXPECT_EQ(wide[0], u'a') << "no room: nothing written";
}

TEST_F(TabTest, LocalizeControlsSetsControlTextsAndFillsTextBuffersInTheCodePage) {
  pd.userLanguage = 0x0415;
  pd.texts = {{100, u"Drukuj"}, {101, u"\u0141adny"}, {102, u"zbyt d\u0142ugi tekst"}};
  HWND page = CreateWindowExW(0, u"Static", u"page", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  // The children need these identifiers so that GetDlgItem can find them by the numbers in the
  // control table.
  for (int id : {1001, 1002})
    CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 50, 10, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    nullptr, nullptr);
  const LOCALIZE_CONTROL_ENTRY controls[] = {{1001, 100}, {1002, 101}};
  char title[16], small[8];
  std::memset(small, '#', sizeof small);
  // The second entry declares 6 of the 8 bytes, which leaves two marked bytes behind it to show an
  // overrun.
  const PAGE_TEXT_ENTRY texts[] = {{101, title, sizeof title}, {102, small, 6}};
  // No code page was chosen beforehand, so the call has to select the Polish one itself before it
  // narrows any text.
  tab.LocalizeControls(page, controls, 2, texts, 2);
  WCHAR read[32];
  GetWindowTextW(GetDlgItem(page, 1001), read, 32);
  EXPECT_EQ(std::u16string(read), u"Drukuj");
  GetWindowTextW(GetDlgItem(page, 1002), read, 32);
  EXPECT_EQ(std::u16string(read), u"\u0141adny");
  EXPECT_EQ(std::string(title), "\xA3" "adny") << "narrowed in the Polish code page";
  // Five characters and the terminator fill the declared 6 bytes, so the text is cut after "zbyt"
  // and its space.
  EXPECT_EQ(std::string(small, 5), "zbyt ");
  EXPECT_EQ(small[5], '\0');
  EXPECT_EQ(small[6], '#') << "the buffer's size is kept";
  EXPECT_EQ(tab.CodePage(), 1250u);
  // Destroying the parent window destroys both child controls with it.
  DestroyWindow(page);
}

}  // namespace
}  // namespace tabstest
