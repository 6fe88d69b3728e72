// The Profile dialog's window-free rules: the command buttons by list state, the template and
// code page by language, and the Alt letters by language.
#include <gtest/gtest.h>

#include "ProfilePanelRules.h"

namespace {

using namespace qv::profile;

TEST(PanelRulesTest, ButtonsByListState) {
  constexpr unsigned kSaveImport = kPanelSave | kPanelImport;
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
  for (const Case& c : cases) EXPECT_EQ(PanelButtonStates(c.in), c.on) << c.what;
}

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
    EXPECT_EQ(t.templateId, c.want.templateId) << std::hex << c.language;
    EXPECT_EQ(t.codePage, c.want.codePage) << std::hex << c.language;
    EXPECT_EQ(t.rightToLeft, c.want.rightToLeft) << std::hex << c.language;
  }
}

TEST(PanelRulesTest, AltLettersByLanguage) {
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
    std::string seen;
    for (const PanelHotKey& k : PanelHotKeys(language)) {
      EXPECT_EQ(seen.find(k.letter), std::string::npos) << language << " " << k.letter;
      seen.push_back(k.letter);
    }
  }
}

}  // namespace
