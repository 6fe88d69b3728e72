// The Profile dialog's window-free rules: the command buttons by list state, the template and
// code page by language, and the Alt letters by language.
#include <gtest/gtest.h>

#include <string>

#include "ProfilePanelRules.h"

namespace {

using namespace qv::profile;

// Feeds tables of cases to pure rule functions and compares what comes back, so no window, printer
// or registry is needed. Each test keeps its cases in a local array and streams the case's key
// into the failure text, which makes a new rule one more row. The expectations are non-fatal, so a
// single run reports all failing rows. The tests share no state and may run in any order.
TEST(PanelRulesTest, ButtonsByListState) {
  constexpr unsigned kSaveImport = kPanelSave | kPanelImport;
  // Inputs a row does not name keep their defaults in PanelButtonInput. The named ones must follow
  // the order in which that struct declares its members, or the designated initializers do not
  // compile.
  struct Case {
    const char* what;
    PanelButtonInput in;
    unsigned on;
  } const cases[] = {
      {"greyed list", {.greyed = true, .rows = 3, .selected = 1}, 0},
      {"one user profile selected", {.rows = 3, .selected = 1}, kPanelAll},
      {"factory default alone", {.rows = 3, .selected = 1, .firstIsFactory = true, .anyIsFactory = true},
       kSaveImport | kPanelApply},
      {"factory default among two", {.rows = 3, .selected = 2, .firstIsFactory = true, .anyIsFactory = true},
       kSaveImport | kPanelExport},
      {"two user profiles", {.rows = 3, .selected = 2}, kSaveImport | kPanelDelete | kPanelExport},
      {"nothing selected", {.rows = 3}, kSaveImport},
      {"only the factory default listed", {.rows = 1, .selected = 1, .firstIsFactory = true, .anyIsFactory = true},
       kSaveImport | kPanelApply},
      {"26 rows, one selected", {.rows = 26, .selected = 1}, kPanelAll & ~kSaveImport},
      {"26 rows, none selected", {.rows = 26}, 0},
      {"read-only server list", {.readOnly = true, .serverList = true, .rows = 3, .selected = 1},
       kPanelApply | kPanelExport},
      {"read-only server list, none selected", {.readOnly = true, .serverList = true, .rows = 3}, 0},
      {"read-only client list", {.readOnly = true, .rows = 3, .selected = 1}, kPanelAll},
      {"read-only, sheet kind 1", {.readOnly = true, .sheetKind1 = true, .rows = 3, .selected = 1},
       kPanelApply | kPanelExport},
  };
  // The whole mask is compared, so a button wrongly on fails as surely as one wrongly off. With 26
  // rows and one selected, Save and Import drop out of kPanelAll; with none selected nothing is
  // left.
  for (const Case& c : cases) EXPECT_EQ(PanelButtonStates(c.in), c.on) << c.what;
}

// In the rows before the last, language is the low ten bits of user: 0x0C0C & 0x3FF is 12. The
// last row splits the two: the face follows the user (Segoe UI), while the size and character set
// follow the setup language (9 and 161).
TEST(PanelRulesTest, FontByLanguage) {
  struct Case {
    DWORD language, user;
    bool vista;
    std::u16string face;
    int points;
    int charSet;
  } const cases[] = {
      {9, 0x0409, true, u"Segoe UI", 8, 1},
      {9, 0x0409, false, u"Microsoft Sans Serif", 8, 1},
      {12, 0x0C0C, true, u"Microsoft Sans Serif", 8, 1},  // French of Canada is not among the western
      {1, 0x0401, true, u"Microsoft Sans Serif", 9, 178},
      {8, 0x0408, true, u"Microsoft Sans Serif", 9, 161},
      {13, 0x040D, true, u"Microsoft Sans Serif", 9, 177},
      {17, 0x0411, true, u"Ms UI Gothic", 9, 128},
      {18, 0x0412, true, u"Gulim", 9, 129},
      {25, 0x0419, true, u"Microsoft Sans Serif", 8, 204},
      {30, 0x041E, true, u"Microsoft Sans Serif", 9, 222},
      {192, 0x08C0, true, u"Simsun", 9, 134},
      {193, 0x04C1, true, u"PMingliu", 9, 136},
      {8, 0x0407, true, u"Segoe UI", 9, 161},  // a Greek setup language for a German user
  };
  for (const Case& c : cases) {
    const PanelFont f = PanelDialogFont(c.language, c.user, c.vista);
    EXPECT_EQ(std::u16string(f.face), c.face) << c.language << " " << c.user;
    EXPECT_EQ(f.points, c.points) << c.language;
    EXPECT_EQ(int{f.charSet}, c.charSet) << c.language;
  }
}

// The flags steer the template and leave the code page alone: 0x0409 gives 11123 with vista, 11124
// without it, and 11125 as soon as ansi or nt4 is set, with code page 1252 throughout.
TEST(PanelRulesTest, TemplateAndCodePageByLanguage) {
  struct Case {
    DWORD language, user;
    bool ansi, vista, nt4;
    PanelTemplate want;
  } const cases[] = {
      {0x0409, 0x0409, false, true, false, {11123, 1252, false}},
      {0x0409, 0x0409, false, false, false, {11124, 1252, false}},
      {0x0409, 0x0409, true, false, false, {11125, 1252, false}},
      {0x0409, 0x0409, false, false, true, {11125, 1252, false}},
      {0x0407, 0x0407, false, true, false, {11123, 1252, false}},
      {0x0c0c, 0x0c0c, false, true, false, {11124, 1252, false}},  // French of Canada
      {0x0816, 0x0816, false, true, false, {11124, 1252, false}},  // Portuguese of Portugal
      {0x0411, 0x0411, false, true, false, {11126, 932, false}},
      {0x0412, 0x0412, false, true, false, {11127, 949, false}},
      {0x040d, 0x040d, false, true, false, {11128, 1255, true}},
      {0x0401, 0x0401, false, true, false, {11128, 1256, true}},
      {192, 192, false, true, false, {11129, 936, false}},
      {193, 193, false, true, false, {11130, 950, false}},
      {0x0419, 0x0419, false, true, false, {11124, 1251, false}},
      {0x0405, 0x0405, false, true, false, {11124, 1250, false}},
      {0x041e, 0x041e, false, true, false, {11124, 874, false}},
  };
  for (const Case& c : cases) {
    const PanelTemplate t = ChoosePanelTemplate(c.language, c.user, c.ansi, c.vista, c.nt4);
    // The key is printed in hexadecimal to match the table's 0x values; the rows written as 192
    // and 193 appear as c0 and c1.
    EXPECT_EQ(t.templateId, c.want.templateId) << std::hex << c.language;
    EXPECT_EQ(t.codePage, c.want.codePage) << std::hex << c.language;
    EXPECT_EQ(t.rightToLeft, c.want.rightToLeft) << std::hex << c.language;
  }
}

TEST(PanelRulesTest, AltLettersByLanguage) {
  // Joins the letters of one command in the order PanelHotKeys lists them, so "UP" also fixes
  // which of the two entries comes first. A command without a letter gives an empty string, as 111
  // does for language 10.
  auto letterOf = [](DWORD language, WORD command) {
    std::string letters;
    for (const PanelHotKey& k : PanelHotKeys(language)) {
      if (k.command == command) letters.push_back(k.letter);
    }
    return letters;
  };
  struct Case {
    DWORD language;
    WORD command;
    const char* letters;
  } const cases[] = {
      {9, 106, "A"},  {9, 110, "UP"}, {9, 111, "X"}, {9, 1895, "N"}, {7, 106, "H"},   {7, 110, "ZR"},
      {10, 108, "E"}, {10, 111, ""},  {10, 1895, ""}, {12, 108, "M"}, {29, 107, "T"}, {29, 111, "E"},
  };
  for (const Case& c : cases) EXPECT_EQ(letterOf(c.language, c.command), c.letters) << c.language << " " << c.command;
  // A letter reaches one command only.
  for (DWORD language : {9u, 7u, 10u, 12u, 29u}) {
    // Started afresh for each language, since a letter may serve different commands in different
    // languages: E is 108 in language 10 and 111 in language 29.
    std::string seen;
    for (const PanelHotKey& k : PanelHotKeys(language)) {
      // The search comes before the push_back; the other way round each letter would find itself.
      // A letter listed twice for the same command fails too.
      EXPECT_EQ(seen.find(k.letter), std::string::npos) << language << " " << k.letter;
      seen.push_back(k.letter);
    }
  }
}

}  // namespace
