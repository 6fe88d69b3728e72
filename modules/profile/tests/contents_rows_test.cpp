// The profile contents list's rows on the colour demo printer: a fixture DEVMODE against the
// printer's DEVMODE as its default, with texts "#<id>" (a few with their English wording) so
// that every row names the text it took. Then the list object: the table's limits, the stored
// profile left as it is, the factory profile completed and written back.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CProfileContentsList.h"
#include "ProfileContents.h"
#include "ProfileDevModeFields.h"
#include "panel_fixture.h"
#include "printerdata/PrivateChain.h"

namespace {

using profiletest::Entry;
using profiletest::PanelPrinter;
using qv::profile::ContentsRow;
using qv::profile::LabelKind;
using qv::profile::Put16;
using qv::profile::Put32;
using qv::profile::U32;
using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

// Keys of the fixture printer's record lists: page sizes, paper sources and output bins.
constexpr WORD kSizes = 3, kSources = 5, kBins = 6;

// The cases of a table change the fixture from outside: its parts are public.
class ContentsTest : public profiletest::PanelTest {
 public:
  // A pass-through to the protected printer, for the lambdas in the case tables, which are not
  // members.
  PanelPrinter& Printer() { return pd_; }
  void SetUp() override {
    PanelTest::SetUp();
    if (HasFatalFailure()) return;
    // The rows that show whatever the default holds are off, and no print size is chosen.
    Quiet(CurrentDevMode());
    ctx_.pd = &pd_;
    ctx_.baseFeatures = pd_.GetBaseFeatures();
    ctx_.language = 9;
    // A listed id gives its wording, another one "#" and its number, so an expected "#451" names
    // the text that was asked for.
    ctx_.text = [this](WORD id) -> std::u16string {
      auto it = words_.find(id);
      if (it != words_.end()) return it->second;
      const std::string s = "#" + std::to_string(id);
      return std::u16string(s.begin(), s.end());
    };
  }
  // Makes the shown profile and the default the same quiet DEVMODE, so whatever a case changes
  // afterwards is their only difference. The main section is taken to start right behind the
  // public part, at dmSize.
  void Quiet(std::vector<BYTE> dm) {
    BYTE* m = dm.data() + reinterpret_cast<DEVMODEW*>(dm.data())->dmSize;
    // Bit 31 stands for no chosen print size; the A5 case below clears the whole word to choose
    // one.
    Put32(m, 380, U32(m, 380) | 0x80000000u);
    Put32(m, 16, U32(m, 16) & ~(1u << 29));
    Put32(m, 240, 0);
    // Keeps bits 0 to 10 and clears the five above, among them those that the case of rows shown
    // regardless of the default sets.
    Put16(m, 648, static_cast<WORD>(qv::profile::U16(m, 648) & 0x07FF));
    Put32(m, 412, 1);
    shown_ = def_ = dm;
  }
  BYTE* ShownMain() { return shown_.data() + reinterpret_cast<DEVMODEW*>(shown_.data())->dmSize; }
  DEVMODEW* Shown() { return reinterpret_cast<DEVMODEW*>(shown_.data()); }
  Rows Build(std::u16string_view description = {}) {
    Rows out;
    for (const ContentsRow& r : qv::profile::BuildContentsRows(ctx_, shown_, def_, description)) {
      out.emplace_back(r.item, r.detail);
    }
    return out;
  }
  // The rows under the custom header.
  Rows Custom() {
    // Takes what follows the custom header, so expectations need not repeat the basic rows. A
    // missing header is a test failure of its own and gives an empty list.
    Rows all = Build();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].first == u"[ Custom Settings ]") return Rows(all.begin() + long(i) + 1, all.end());
    }
    ADD_FAILURE() << "no custom header";
    return {};
  }
  // The basic row of a label.
  std::u16string Basic(const std::u16string& label) {
    for (const auto& [item, detail] : Build()) {
      if (item == label) return detail;
    }
    // A text that no row holds, so a missing label shows up as a plain mismatch in the caller.
    return u"(none)";
  }
  // Offsets in `words` count from the start of the section, header included. The section goes into
  // the shown profile alone; the default does not get it.
  void AddSection(WORD id, DWORD size, std::initializer_list<std::pair<size_t, DWORD>> words) {
    std::vector<BYTE> s(size, 0);
    PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(id, 0, size);
    std::memcpy(s.data(), &h, sizeof h);
    for (auto [at, v] : words) std::memcpy(s.data() + at, &v, sizeof v);
    ASSERT_TRUE(qv::privdata::AppendSection(Shown(), reinterpret_cast<PRIVATE_SECTION_HEADER*>(s.data())));
  }
  // MEDIA_SIZE records: text id, value id, width and height in tenths of a millimetre.
  void Sizes(std::initializer_list<std::array<WORD, 4>> sizes) {
    // The order matters: the words at 372 and 376 of the main section pick a page by its position
    // in this list.
    auto& list = pd_.records[kSizes];
    list.clear();
    for (const auto& s : sizes) {
      list.push_back(PanelPrinter::Record(kSizes, 48, {{12, s[0]}, {16, s[1]}, {24, s[2]}, {26, s[3]}}));
    }
  }

  qv::profile::ContentsContext ctx_;
  std::map<WORD, std::u16string> words_ = {{2709, u":"},
                                           {1933, u"Description:"},
                                           {1942, u"Basic Settings"},
                                           {1943, u"Custom Settings"}};
  std::vector<BYTE> shown_, def_;
};

TEST_F(ContentsTest, HeadersAndTheDescription) {
  // Line breaks are removed without a space in their place, so "two" and "lines" become
  // "twolines". A description of nothing but breaks still gets its header, with no text row
  // between that and the blank row.
  struct Case {
    const char* why;
    std::u16string description;
    Rows head;
  } const cases[] = {
      {"no description", u"", {{u"[ Basic Settings ]", u""}}},
      {"only line breaks: the header and the empty row",
       u"\r\n\r\n",
       {{u"[ Description ]", u""}, {u"", u""}, {u"[ Basic Settings ]", u""}}},
      {"lines joined",
       u"two\r\nlines",
       {{u"[ Description ]", u""}, {u"twolines", u""}, {u"", u""}, {u"[ Basic Settings ]", u""}}},
  };
  for (const Case& c : cases) {
    const Rows rows = Build(c.description);
    // Guards the range built below, which would run past the end of a shorter list.
    ASSERT_GE(rows.size(), c.head.size()) << c.why;
    EXPECT_EQ(Rows(rows.begin(), rows.begin() + long(c.head.size())), c.head) << c.why;
  }
}

TEST_F(ContentsTest, AProfileEqualToTheDefaultShowsNone) {
  const Rows rows = Build();
  ASSERT_GE(rows.size(), 4u);
  // The last three rows are a blank one, the custom header and the text 1944 for "none", so the
  // blank one is third from the end.
  EXPECT_EQ(rows[rows.size() - 3], (std::pair<std::u16string, std::u16string>{u"", u""}));
  EXPECT_EQ(Custom(), (Rows{{u"#1944", u""}}));
}

TEST_F(ContentsTest, CustomRowsOfOneChangedSetting) {
  struct Case {
    const char* why;
    std::function<void(ContentsTest&)> change;
    Rows rows;
  } const cases[] = {
      {"the copy count alone", [](ContentsTest& t) { t.Shown()->dmCopies = 3; }, {{u"#451", u"3"}}},
      {"a source the model lacks",
       [](ContentsTest& t) {
         // Only sources 1 and 2 exist, so 99 matches neither and the row falls back to text 2124.
         t.Printer().SetRecords(kSources, 14, {1, 2});
         t.Shown()->dmDefaultSource = 99;
       },
       {{u"#114", u"#2124"}}},
      {"A5 on A4",
       [](ContentsTest& t) {
         // Position 0 is the page at 372 and position 1 the one chosen at 376. The row names the
         // second with its scale: 1480 / 2100 = 0.704 and 2100 / 2970 = 0.707, shown as 70%.
         t.Sizes({{2000, 9, 2100, 2970}, {2001, 11, 1480, 2100}});
         Put16(t.ShownMain(), 372, 0);
         Put16(t.ShownMain(), 376, 1);
         Put32(t.ShownMain(), 380, 0);
       },
       {{u"#112", u"#2001 [70%]"}}},
      {"gutter in millimetres",
       [](ContentsTest& t) {
         // The stored 0.3 is not itself a length. It shows as 12.6 mm here and as 0.50 in in the
         // next case, which is the same distance: 12.6 / 25.4 = 0.496.
         t.ctx_.displayUnit = 2;
         const double v = 0.3;
         std::memcpy(t.ShownMain() + 824, &v, sizeof v);
       },
       {{u"#273 X:", u"12.6 mm"}}},
      {"gutter in inches",
       [](ContentsTest& t) {
         const double v = 0.3;
         std::memcpy(t.ShownMain() + 832, &v, sizeof v);
       },
       {{u"#273 Y:", u"0.50 in"}}},
      {"job storage in mode 4 has no row",
       [](ContentsTest& t) { Put32(t.ShownMain(), 240, (1u << 20) | 4u); },
       {{u"#1944", u""}}},
      {"job storage in mode 3",
       [](ContentsTest& t) { Put32(t.ShownMain(), 240, (1u << 20) | 3u); },
       {{u"#466:", u"#917"}}},
      {"the staple label ends in a tab before its colon",
       [](ContentsTest& t) { Put16(t.ShownMain(), 430, static_cast<WORD>(qv::profile::U16(t.ShownMain(), 430) ^ 0x200)); },
       {{u"#455\t:", u"#917"}}},
      {"an unmatched output bin hides the finishing rows",
       [](ContentsTest& t) {
         // The word at 404 is 1000 plus a bin's value id: 1077 asks for bin 77, which neither
         // record has. The finishing bits flipped after it would give rows of their own, yet only
         // the bin's row is expected.
         t.Printer().SetRecords(kBins, 14, {1, 2});
         BYTE* m = t.ShownMain();
         Put16(m, 404, 1077);
         Put32(m, 16, U32(m, 16) ^ ((1u << 3) | (1u << 10)));
         Put16(m, 430, static_cast<WORD>(qv::profile::U16(m, 430) ^ 0x200));
         Put16(m, 432, static_cast<WORD>(qv::profile::U16(m, 432) ^ 0x8000));
         Put16(m, 902, static_cast<WORD>(qv::profile::U16(m, 902) ^ 0x200));
       },
       {{u"#6103", u"#2124"}}},
      {"a matched output bin by value id",
       [](ContentsTest& t) {
         t.Printer().records[kBins] = {PanelPrinter::Record(kBins, 24, {{12, 3000}, {14, 1}}),
                                 PanelPrinter::Record(kBins, 24, {{12, 3001}, {14, 2}})};
         // The default's bin is set to 0 so that it differs for certain. 1002 then asks for value
         // id 2, the second record, whose text id is 3001.
         Put16(t.def_.data() + reinterpret_cast<DEVMODEW*>(t.def_.data())->dmSize, 404, 0);
         Put16(t.ShownMain(), 404, 1002);
       },
       {{u"#6103", u"#3001"}}},
      {"rows shown whatever the default holds",
       [](ContentsTest& t) {
         // Both sides get the same bits, so there is no difference to report and the three rows
         // come from the values alone.
         for (std::vector<BYTE>* dm : {&t.shown_, &t.def_}) {
           BYTE* m = dm->data() + reinterpret_cast<DEVMODEW*>(dm->data())->dmSize;
           Put32(m, 16, U32(m, 16) | (1u << 29));
           // Writes 2 into the field that starts at bit 11 and sets bit 14, leaving the low 11
           // bits as they were.
           Put16(m, 648, static_cast<WORD>((qv::profile::U16(m, 648) & 0x07FF) | (2u << 11) | (1u << 14)));
         }
       },
       {{u"#6161", u"#6162"}, {u"#4256", u"#4258"}, {u"#6480", u"#6481"}}},
      {"black and white under the lock on a mono model: no colour rows",
       [](ContentsTest& t) {
         // An empty base feature set stands for a model without colour. The context keeps what
         // GetBaseFeatures returned, so it has to be fetched again after the change.
         t.Printer().SetBase({});
         t.ctx_.baseFeatures = t.Printer().GetBaseFeatures();
         t.ctx_.blackAndWhiteLock = true;
         Put16(t.ShownMain(), 612, 2);
       },
       {}},
      {"the colour mode's hot keys",
       [](ContentsTest& t) {
         // The doubled marker stays as one ampersand and the single one goes. The loop does not
         // reset words_, so a case placed after this one would see this wording too.
         t.words_[6426] = u"Black && &White";
         BYTE* m = t.ShownMain();
         Put16(t.def_.data() + reinterpret_cast<DEVMODEW*>(t.def_.data())->dmSize, 408, 0);
         Put16(m, 408, 2);
       },
       {{u"#700", u"Black & White"}}},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so everything a case may touch is put back first. The base
    // features are fetched again because the context still holds the answer for the previous
    // case's model.
    Quiet(CurrentDevMode());
    pd_.records.clear();
    pd_.base.clear();
    ctx_.baseFeatures = pd_.GetBaseFeatures();
    ctx_.displayUnit = 0;
    ctx_.blackAndWhiteLock = false;
    c.change(*this);
    EXPECT_EQ(Custom(), c.rows) << c.why;
  }
}

TEST_F(ContentsTest, TheSummaryNamesOnlyTheColourMode) {
  struct Case {
    const char* why;
    WORD mode;
    bool lock, colourModel;
    Rows custom;
  } const cases[] = {
      {"the default's colour mode", 0, false, true, {{u"#1944", u""}}},
      {"another colour mode", 1, false, true, {{u"#700", u"#141"}}},
      {"the lock makes it black and white", 0, true, true, {{u"#700", u"#6426"}}},
      {"black and white on a mono model is not named", 2, false, false, {}},
  };
  for (const Case& c : cases) {
    Quiet(CurrentDevMode());
    // Both modes are set to 0 first, so c.mode is the one difference whatever the printer's
    // DEVMODE holds.
    for (std::vector<BYTE>* dm : {&shown_, &def_}) {
      Put16(dm->data() + reinterpret_cast<DEVMODEW*>(dm->data())->dmSize, 408, 0);
    }
    Put16(ShownMain(), 408, c.mode);
    pd_.base.clear();
    if (!c.colourModel) pd_.SetBase({});
    ctx_.baseFeatures = pd_.GetBaseFeatures();
    ctx_.blackAndWhiteLock = c.lock;
    Rows rows;
    for (const ContentsRow& r : qv::profile::BuildSummaryRows(ctx_, shown_, def_, u"")) rows.emplace_back(r.item, r.detail);
    const auto header = std::find(rows.begin(), rows.end(), std::pair<std::u16string, std::u16string>{u"[ Custom Settings ]", u""});
    ASSERT_NE(header, rows.end()) << c.why;
    EXPECT_EQ(Rows(header + 1, rows.end()), c.custom) << c.why;
  }
  // The resolution text when the choice flag is set.
  Put32(ShownMain(), 528, 1);
  words_[34] = u"&Auto";
  Rows rows;
  for (const ContentsRow& r : qv::profile::BuildSummaryRows(ctx_, shown_, def_, u"")) rows.emplace_back(r.item, r.detail);
  EXPECT_NE(std::find(rows.begin(), rows.end(), std::pair<std::u16string, std::u16string>{u"#39:", u"Auto"}), rows.end());
}

TEST_F(ContentsTest, ResolutionByLanguage) {
  struct Case {
    WORD language;
    WORD choice;
    LONG dpi;
    const char16_t* label;
    const char16_t* detail;
  } const cases[] = {
      {9, 7, 1200, u"#39:", u"1200 dpi"},   {9, 1, 0, u"#39:", u"#42"},
      {3084, 7, 600, u"#39 :", u"600 ppp"}, {13, 9, 600, u":#39", u"dpi 600"},
      {20, 9, 300, u"#39:", u"300 ppt"},
  };
  for (const Case& c : cases) {
    ctx_.language = c.language;
    Put16(ShownMain(), 524, c.choice);
    Put32(ShownMain(), 532, static_cast<DWORD>(c.dpi));
    EXPECT_EQ(Basic(c.label), c.detail) << c.language;
  }
}

TEST_F(ContentsTest, PosterSizeOnThePrintersPage) {
  struct Case {
    WORD unit;
    std::array<WORD, 4> page;
    const char16_t* detail;
  } const cases[] = {
      {0, {2002, 1, 2159, 2794}, u"3 x 3 (25.50 x 33.00 in.)"},
      {2, {2000, 9, 2100, 2970}, u"3 x 3 (630.00 x 891.00 mm.)"},
  };
  // The two 3s of the poster are packed into one DWORD, one in each half.
  AddSection(PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_SIZE_POSTER, {{28, 0x30003}});
  // Orientation and page position are set in the printer's own DEVMODE, not in the shown profile:
  // the poster is measured on the printer's page.
  pd_.GetDevModeW()->dmOrientation = DMORIENT_PORTRAIT;
  Put16(pd_.GetMainPrivateData(), 372, 0);
  for (const Case& c : cases) {
    Sizes({c.page});
    ctx_.displayUnit = c.unit;
    EXPECT_EQ(Basic(u"#12:"), c.detail) << c.unit;
  }
}

TEST(ContentsText, LabelDecorations) {
  struct Case {
    const char16_t* text;
    LabelKind kind;
    WORD language;
    const char16_t* colon;
    const char16_t* want;
  } const cases[] = {
      {u"Resolution", LabelKind::Lr, 12, u":", u"Resolution :"},
      {u"Resolution", LabelKind::Lr, 13, u":", u":Resolution"},
      {u"Resolution", LabelKind::L, 17, u"\uFF1A", u"Resolution\uFF1A"},
      {u"Resolution", LabelKind::P, 17, u"\uFF1A", u"Resolution:"},
      {u"Copies:", LabelKind::L, 9, u":", u"Copies:"},
      {u"Copies\uFF1A", LabelKind::L, 17, u"\uFF1A", u"Copies\uFF1A"},
      {u"Staple", LabelKind::Pfr, 12, u":", u"Staple :"},
      {u"Source:", LabelKind::R, 1, u":", u":Source"},
      {u"Source:", LabelKind::R, 9, u":", u"Source:"},
      {u":Gloss", LabelKind::Pr, 41, u":", u":Gloss"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::profile::DecorateLabel(c.text, c.kind, c.language, c.colon), c.want) << int(c.kind) << " " << c.language;
  }
}

TEST(ContentsText, HotKeyMarkers) {
  struct Case {
    const char16_t* text;
    WORD language;
    const char16_t* want;
  } const cases[] = {
      {u"&Low", 9, u"Low"},          {u"Co&ntinuous", 9, u"Continuous"}, {u"Fine (&F)", 17, u"Fine "},
      {u"&Low", 17, u"&Low"},         {u"(&", 17, u""},                    {u"plain", 9, u"plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::profile::StripHotKeyMarker(c.text, c.language), c.want) << c.language;
  // The trailing marker has no letter after it and is dropped as well.
  EXPECT_EQ(qv::profile::StripAllHotKeys(u"Black && &White&"), u"Black && White");
}

TEST(ContentsText, CodePageByLanguage) {
  struct Case {
    WORD language;
    UINT codePage;
  } const cases[] = {{1, 1256},  {41, 1256}, {2, 1251},  {25, 1251},  {5, 1250},   {24, 1250}, {8, 1253},
                     {13, 1255}, {17, 932},  {18, 949},  {30, 874},   {31, 1254},  {39, 1257}, {192, 936},
                     {193, 950}, {9, 1252},  {12, 1252}, {0x0411, 932}, {3084, 1252}};
  for (const Case& c : cases) EXPECT_EQ(qv::profile::ContentsCodePage(c.language), c.codePage) << c.language;
}

TEST_F(ContentsTest, TheTableKeepsItsLimits) {
  // The language has to be set before Bind, as the list's code page is read right after it.
  pd_.userLanguage = 17;
  profdlg::CProfileContentsList list;
  list.Bind(&collection_, nullptr);
  ASSERT_EQ(list.CodePage(), 932u);
  // 200 double-byte characters: cut to 127 whole ones.
  const std::string narrow = list.ToNarrow(std::u16string(200, u'\u65E5'), 256);
  EXPECT_EQ(narrow.size(), 254u);
  EXPECT_EQ(list.ToWide(narrow.c_str()), std::u16string(127, u'\u65E5'));
  for (int i = 0; i < profdlg::kContentsRowsMax; ++i) ASSERT_TRUE(list.AddRow(nullptr, "a", "b")) << i;
  EXPECT_FALSE(list.AddRow(nullptr, "a", "b")) << "the 129th row is dropped";
  EXPECT_EQ(list.RowCount(), profdlg::kContentsRowsMax);
  const std::string longText(400, 'x');
  profdlg::CProfileContentsList other;
  other.Bind(&collection_, nullptr);
  ASSERT_TRUE(other.AddRow(nullptr, longText.c_str(), ""));
  // The 400 characters are cut to 255 rather than refused, and the row still counts as added.
  EXPECT_EQ(std::strlen(other.Row(0)->szItem), 255u);
}

TEST_F(ContentsTest, ShowingAProfileCompletesOnlyTheFactoryProfilesStoredCopy) {
  // Both profiles were saved before the prologue module's section existed; the module answers
  // its default section.
  auto withoutPrologue = [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) {
    dm->dmCopies = 4;
    while (auto* old = qv::privdata::FindAnySize(dm, PRIVATE_DATA_ID_PROLOGEPILOG, 0)) qv::privdata::RemoveSection(dm, old);
  };
  // Both profiles are saved before the section is appended to the printer's DEVMODE further down.
  // The printer then has the section and the stored copies lack it, which is what CollectRows has
  // to complete.
  SaveProfileDevMode("Factory Default", withoutPrologue);
  SaveProfileDevMode("Office", withoutPrologue);
  std::vector<BYTE> section(PRIVATE_DATA_SIZE_PROLOGEPILOG, 0);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  std::memcpy(section.data(), &h, sizeof h);
  ASSERT_TRUE(Append(reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data())));
  std::vector<BYTE> def = section;
  // The first byte behind the 16-byte header, so the module's default differs from the printer's
  // own section.
  def[16] = 1;
  host_.defaults[PRIVATE_DATA_ID_PROLOGEPILOG] = def;
  const std::vector<BYTE> officeBefore = Value("QVP_0001_Default DevMode");
  struct Case {
    const char* name;
    int number;
    bool writtenBack;
  } const cases[] = {{"Office", 1, false}, {"Factory Default", 0, true}};
  for (const Case& c : cases) {
    // The number is turned into one digit after "QVP_000", which is enough for the profiles 0 and
    // 1 used here.
    const std::string value = std::string("QVP_000") + char('0' + c.number) + "_Default DevMode";
    profdlg::CProfileContentsList list;
    list.Bind(&collection_, nullptr);
    std::vector<ContentsRow> rows;
    std::string error;
    ASSERT_TRUE(list.CollectRows(c.name, c.number, "", rows, &error)) << error;
    std::vector<BYTE> stored = Value(value);
    // Looks into the registry value as it is after the call, not into the list's working copy.
    const auto* again = qv::privdata::Find(reinterpret_cast<DEVMODEW*>(stored.data()), PRIVATE_DATA_ID_PROLOGEPILOG, 0);
    EXPECT_EQ(again != nullptr, c.writtenBack) << c.name;
    if (!c.writtenBack) {
      EXPECT_EQ(stored, officeBefore) << "a user profile is completed in memory only";
    }
  }
}

TEST_F(ContentsTest, OnAPdfPrinterShowingAProfileKeepsThePrologueOff) {
  std::vector<BYTE> section(PRIVATE_DATA_SIZE_PROLOGEPILOG, 0);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  std::memcpy(section.data(), &h, sizeof h);
  // The switch is on in the printer and, since the profile is saved afterwards, in the stored
  // profile too. Both must come out as off.
  section[16] = 1;
  ASSERT_TRUE(Append(reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data())));
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA*) {});
  // pdlCode 7 is what makes the fixture a PDF printer. It is set after the profile is saved, so
  // that the save is not affected by it.
  SetupBlock()->pdlCode = 7;
  // The prologue's label gets its real wording, so that the search through the rows at the end
  // would find the row if it were there.
  pd_.texts = {{8, u"Prologue/Epilogue"}, {2709, u":"}, {1942, u"Basic Settings"}};
  profdlg::CProfileContentsList list;
  list.Bind(&collection_, nullptr);
  std::vector<ContentsRow> rows;
  std::string error;
  ASSERT_TRUE(list.CollectRows("Office", 1, "", rows, &error)) << error;
  const auto* pe = reinterpret_cast<const BYTE*>(pd_.GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(U32(pe, 16), 0u);
  for (const auto& r : rows) EXPECT_NE(r.item, u"Prologue/Epilogue:") << "the shown profile has it off too";
}

TEST_F(ContentsTest, AShortStoredProfileIsShownButNotRewritten) {
  std::vector<BYTE> dm = CurrentDevMode();
  reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 5;
  dm.resize(dm.size() - 200);
  // The extra size shrinks along with the buffer, so the stored DEVMODE is shorter than the
  // current one but still consistent.
  reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra -= 200;
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "Default DevMode", dm.data(), DWORD(dm.size()), REG_BINARY), 0);
  profdlg::CProfileContentsList list;
  list.Bind(&collection_, nullptr);
  std::vector<ContentsRow> rows;
  std::string error;
  ASSERT_TRUE(list.CollectRows("Office", 1, "", rows, &error)) << error;
  // The whole value is compared, so completing the missing 200 bytes in the registry would fail
  // here.
  EXPECT_EQ(Value("QVP_0001_Default DevMode"), dm);
}

TEST_F(ContentsTest, AStoredValueThatIsNoDevModeKeepsTheHeaders) {
  // Filled with 0xEE, its dmSize reads as 0xEEEE, or 61166, far beyond the 300 bytes stored.
  const std::vector<BYTE> junk(300, 0xEE);
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "Default DevMode", junk.data(), DWORD(junk.size()), REG_BINARY), 0);
  profdlg::CProfileContentsList list;
  list.Bind(&collection_, nullptr);
  std::vector<ContentsRow> rows;
  std::string error;
  EXPECT_FALSE(list.CollectRows("Office", 1, "desc", rows, &error));
  EXPECT_FALSE(error.empty());
  // The call fails and reports why, yet the rows at the head are still handed over, so the list is
  // not left empty.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Value("QVP_0001_Default DevMode"), junk);
}

}  // namespace
