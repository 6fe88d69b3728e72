// The Watermark page's rules: the template and code page of each language group, the buttons'
// letters, name comparison and clashes, the buttons' states and the poster made one tile.
#include <gtest/gtest.h>

#include "WMPanelRules.h"

namespace {

using namespace qv::wmpanel;

// The major version picks between templates for the same language: 0x0409 gives 11099 on 6, 237 on
// 5 and 4503 on 4, each time with code page 1252. Some languages, such as 0x0411 with 236, have a
// template of their own, and others, such as 0x0408, get 237 even on 6.
TEST(PanelRules, TemplateAndCodePageByLanguage) {
  struct Case {
    DWORD ui, user, major;
    WORD templateId;
    UINT codePage;
  } cases[] = {{0x0401, 0x0401, 6, 229, 1256}, {0x040D, 0x040D, 6, 229, 1255}, {0x0411, 0x0411, 6, 236, 932},
               {0x0412, 0x0412, 6, 240, 949},  {0x0804, 0x0804, 6, 238, 936},  {0x0404, 0x0404, 6, 239, 950},
               {0x0409, 0x0409, 6, 11099, 1252}, {0x0409, 0x0409, 5, 237, 1252}, {0x0409, 0x0409, 4, 4503, 1252},
               {0x0408, 0x0408, 6, 237, 1253}, {0x0419, 0x0419, 4, 4503, 1251}, {0x041E, 0x041E, 6, 237, 874},
               {0x0405, 0x0405, 6, 11099, 1250}, {0x041F, 0x041F, 5, 237, 1254}, {0x0427, 0x0427, 6, 11099, 1257},
               {0x0407, 0x0407, 6, 11099, 1252}, {0x0C0C, 0x0C0C, 6, 237, 1252}, {0x0816, 0x0816, 6, 237, 1252},
               {0x0406, 0x0406, 6, 237, 1252}};
  for (const Case& c : cases) {
    const PAGE_TEMPLATE t = ChoosePageTemplate(c.ui, c.user, c.major);
    EXPECT_EQ(t.templateId, c.templateId) << std::hex << c.ui << " on " << c.major;
    EXPECT_EQ(t.codePage, c.codePage) << std::hex << c.ui;
  }
}

TEST(PanelRules, EastAsianLabelsAreSetInNinePoints) {
  for (DWORD language : {0x0411u, 0x0412u, 0x0804u, 0x0404u, 0x0C04u}) EXPECT_TRUE(UsesNinePointFont(language)) << language;
  for (DWORD language : {0x0409u, 0x0401u, 0x041Eu}) EXPECT_FALSE(UsesNinePointFont(language)) << language;
}

// The whole language id decides, not only its primary part: 0x0416 and 0x0816 share the low byte
// 0x16 but differ in the letter for removal, X and L. 0x0411 has the same letters as 0x0409.
TEST(PanelRules, ButtonLettersByLanguage) {
  struct Case {
    DWORD language;
    char add, remove, edit;
  } cases[] = {{0x0409, 'A', 'D', 'E'}, {0x0407, 'H', 'L', 'B'}, {0x0416, 'A', 'X', 'E'},
               {0x0816, 'A', 'L', 'E'}, {0x040C, 'J', 'S', 'M'}, {0x0427, 'P', 'T', 'S'}, {0x0411, 'A', 'D', 'E'}};
  for (const Case& c : cases) {
    const BUTTON_LETTERS l = ButtonLetters(c.language);
    EXPECT_EQ(std::string({l.add, l.remove, l.edit}), std::string({c.add, c.remove, c.edit})) << std::hex << c.language;
  }
}

TEST(PanelRules, NamesFoldOnlyLatinLettersAndClashesByKind) {
  EXPECT_TRUE(SameName(u"Sample", u"sAMPLE"));
  EXPECT_FALSE(SameName(u"Sample", u"Samples"));
  EXPECT_FALSE(SameName(u"\u00c4rger", u"\u00e4rger"));  // only A to Z are folded
  WATERMARK_RECORD a{}, b{}, c{};
  // copy() adds no terminator; the name ends only because the record was zeroed before.
  std::u16string(u"Sample").copy(a.szName, 39);
  std::u16string(u"Mine").copy(b.szName, 39);
  // A full field without its terminator is compared to its end, never past it.
  std::fill(std::begin(c.szName), std::end(c.szName), u'x');
  const std::vector<WATERMARK_RECORD*> entries{&a, &b, &c};
  EXPECT_EQ(FindName(entries, u"MINE"), 1);
  EXPECT_EQ(FindName(entries, u"other"), -1);
  EXPECT_EQ(FindName(entries, c.szName), 2);

  // Indexes 0 to 3 are the defaults and clash as such, even when own is set. From 4 on an entry is
  // custom, unless it is read-only and not the user's own.
  struct Case {
    int found;
    bool readOnly, own;
    NameClash clash;
  } cases[] = {{-1, false, false, NameClash::Free},   {0, false, true, NameClash::Default},
               {3, false, false, NameClash::Default}, {4, false, false, NameClash::Custom},
               {4, true, false, NameClash::Default},  {4, true, true, NameClash::Custom}};
  for (const Case& k : cases) EXPECT_EQ(ClassifyName(k.found, k.readOnly, k.own), k.clash) << k.found;
}

// The limit is 30: with 29 entries Add is still offered, with 30 it is not, while Remove and Edit
// stay on. A built-in entry loses only Remove. A read-only entry loses Remove and Edit unless it
// is the user's own, and with enabled false no button is on.
TEST(PanelRules, ButtonStates) {
  struct Case {
    bool enabled;
    size_t count;
    bool chosen, builtIn, readOnly, own;
    bool add, remove, edit;
  } cases[] = {
      {true, 29, true, false, false, false, true, true, true},   {true, 30, true, false, false, false, false, true, true},
      {true, 4, true, true, false, false, true, false, true},    {true, 4, false, false, false, false, true, false, false},
      {true, 6, true, false, true, false, true, false, false},   {true, 6, true, false, true, true, true, true, true},
      {false, 6, true, false, false, false, false, false, false}};
  for (const Case& c : cases) {
    const BUTTON_STATES s = DecideButtons(c.enabled, c.count, c.chosen, c.builtIn, c.readOnly, c.own);
    EXPECT_EQ(s.add, c.add) << c.count;
    EXPECT_EQ(s.remove, c.remove) << c.count << c.builtIn << c.readOnly;
    EXPECT_EQ(s.edit, c.edit) << c.count << c.readOnly;
  }
}

TEST(PanelRules, PosterBecomesOneTile) {
  POSTER_SETTINGS poster{};
  poster.dwTileLayout = 0x00030002;
  poster.dwTileCount = 6;
  MAIN_PRIVATE_DATA main{};
  main.flags = 0x10000004;
  EXPECT_TRUE(MakePosterOneTile(&poster, &main));
  EXPECT_EQ(poster.dwTileLayout, POSTER_LAYOUT_OFF);
  EXPECT_EQ(poster.dwTileCount, 1u);
  // Only the bit 0x10000000 may go; the 0x4 is not the poster's to clear and has to stay.
  EXPECT_EQ(main.flags, 0x4u);
  // The result tells whether anything was changed, so a second call on the same data gives false,
  // as do null pointers.
  EXPECT_FALSE(MakePosterOneTile(&poster, &main));
  EXPECT_FALSE(MakePosterOneTile(nullptr, nullptr));
}

}  // namespace
