// The security watermark's private section through its collection: validation, conversion of
// older sections, the default section, binding and the page counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CControlSetSecurityWmark.h"
#include "SWSelection.h"
#include "sw_test_support.h"
#include "testing/devmode_builder.h"

namespace {

using qv::testing::DevModeBuffer;

// The header carries the size and version passed in, not those of the struct, so a section can
// claim 150 or 200 bytes while the struct stays at 196. Every field set here differs from what the
// default section holds (enabled 0, mode 0, index 0, empty list), so a test can tell a section
// that was kept from one that was replaced.
WMARK_SELECTION Body(WORD version, DWORD size) {
  WMARK_SELECTION s{};
  s.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_SECURITYWMARK, 0, size, version);
  s.dwPageMode = WMARK_PAGES_LISTED;
  s.dwEnabled = 1;
  swtest::SetWide(s.szName, 40, u"Mine");
  std::strcpy(s.szPageList, "1,3,5-12");
  s.dwPrintOnCover = 1;
  s.dwSelectedIndex = 5;
  return s;
}

// A DEVMODE with the main section and, when size is not 0, a section 60000 of that version
// and size (its first bytes those of Body, zeros behind).
DevModeBuffer WithSection(WORD version, DWORD size) {
  // The main section goes in first, so the watermark section is found by walking over it and not
  // at offset 0.
  DevModeBuffer dm;
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  if (size != 0) {
    const WMARK_SELECTION body = Body(version, size);
    // The body pointer skips the 16 header bytes, because the header is described by the other
    // arguments. Size 150 passes 134 body bytes; size 200 passes 180 and leaves the last 4 zero. A
    // nonzero size has to be at least 16, since the subtraction is unsigned.
    dm.AppendSection(PRIVATE_DATA_ID_SECURITYWMARK, 0, size, version, reinterpret_cast<const BYTE*>(&body) + 16,
                     std::min<size_t>(size, sizeof body) - 16);
  }
  return dm;
}

// Steps from header to header by each section's own dwSize until SectionAt finds none. Sections of
// other ids are stepped over but not counted.
int CountSections(DEVMODEW* dm) {
  int n = 0;
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset)) {
    if (h->wId == PRIVATE_DATA_ID_SECURITYWMARK) ++n;
    offset += h->dwSize;
  }
  return n;
}

// Member order matters: the text source is installed before the collection exists and removed
// after it is gone, and the collection is destroyed before the printer data it was given. The
// setup block and the DEVMODE are in place before SetPrinterData hands them to the collection.
struct Fixture {
  swtest::UseTableTexts texts;
  swtest::SwPrinterData pd;
  CControlSetSecurityWmark collection{nullptr};
  explicit Fixture(DevModeBuffer dm, DWORD fixedLanguage = 0, bool japaneseTexts = false)
      : texts(japaneseTexts) {
    pd.SetSetupBlock(swtest::Setup(fixedLanguage));
    pd.SetDevMode(std::move(dm));
    collection.SetPrinterData(&pd);
  }
  // Runs the check inside the verifying bracket, then looks the section up again, because the
  // check may have removed the old one and appended another. The result points into the printer
  // data's DEVMODE, so it is good only while the fixture lives and no section moves.
  WMARK_SELECTION* Validate() {
    pd.SetVerifying(true);
    collection.CheckPrivateData(&pd);
    pd.SetVerifying(false);
    return reinterpret_cast<WMARK_SELECTION*>(pd.GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0));
  }
};

// NameReset differs from KeptWhole in two fields only: the name and the selected index go back to
// the first default entry, while mode, list, enabled and cover survive.
enum class Outcome { Default, KeptWhole, NameReset };

struct ValidateCase {
  WORD version;
  DWORD size;
  Outcome outcome;
  const char* why;
};

// The versions sit around the limits: 283 and 284 on either side of the oldest one converted, 294
// as the first that keeps the name, 321 and 322 around the current one. The size has to be exactly
// 196 whatever the version, so 150 and 200 both end in the default section.
TEST(SecurityWmarkSection, ValidationConvertsKeepsOrReplaces) {
  const ValidateCase cases[] = {
      {0, 0, Outcome::Default, "no section: the default one is appended"},
      {321, 196, Outcome::KeptWhole, "a current section stays as it is"},
      {300, 196, Outcome::KeptWhole, "294 to 320: every field carried over"},
      {294, 196, Outcome::KeptWhole, "the first version that keeps the chosen name"},
      {290, 196, Outcome::NameReset, "284 to 293: the first default entry is chosen"},
      {284, 196, Outcome::NameReset, "the oldest version converted"},
      {283, 196, Outcome::Default, "older than the oldest converted"},
      {300, 150, Outcome::Default, "a converted section of the wrong size is replaced"},
      {321, 150, Outcome::Default, "a short current section is replaced, not left in front"},
      {322, 196, Outcome::Default, "a version from the future is replaced"},
      {321, 200, Outcome::Default, "a current version of the wrong size is replaced"},
  };
  for (const ValidateCase& c : cases) {
    SCOPED_TRACE(c.why);
    Fixture f(WithSection(c.version, c.size));
    const WMARK_SELECTION* s = f.Validate();
    ASSERT_NE(s, nullptr);
    // Exactly one section may remain. Appending a default behind a rejected section would give 2
    // here, and a lookup by id could then still meet the rejected one.
    EXPECT_EQ(CountSections(f.pd.GetDevModeW()), 1);
    EXPECT_TRUE(qv::swm::IsValidSelection(&s->header));
    switch (c.outcome) {
      case Outcome::Default:
        // The default section's name carries a number, "Confidential 1", while a converted section
        // whose name is reset gets the plain "Confidential". The two paths can be told apart by
        // the name alone.
        EXPECT_EQ(std::u16string(s->szName), u"Confidential 1");
        EXPECT_EQ(s->dwEnabled, 0u);
        EXPECT_EQ(s->dwPageMode, 0u);
        EXPECT_EQ(s->dwSelectedIndex, 0u);
        EXPECT_EQ(s->dwPrintOnCover, 0u);
        EXPECT_STREQ(s->szPageList, "");
        break;
      case Outcome::KeptWhole:
      case Outcome::NameReset:
        EXPECT_EQ(s->dwPageMode, WMARK_PAGES_LISTED);
        EXPECT_EQ(s->dwEnabled, 1u);
        EXPECT_STREQ(s->szPageList, "1,3,5-12");
        EXPECT_EQ(s->dwPrintOnCover, 1u);
        EXPECT_EQ(std::u16string(s->szName), c.outcome == Outcome::KeptWhole ? u"Mine" : u"Confidential");
        EXPECT_EQ(s->dwSelectedIndex, c.outcome == Outcome::KeptWhole ? 5u : 0u);
        break;
    }
    // Compares addresses, not contents: after a replacement the collection must have moved its
    // pointer to the new section.
    EXPECT_EQ(f.collection.GetCachedSection(), s) << "the cached pointer is on the valid section";
  }
}

// The Japanese texts are installed in all four cases, so the wording stays the same and only the "
// 1" behind it depends on the language. A fixed language of 0 leaves the choice to the user's
// language; otherwise the fixed one wins, as 0x11 with user 0x0409 shows by dropping the number.
TEST(SecurityWmarkSection, DefaultNameFollowsTheInterfaceLanguage) {
  struct Case {
    DWORD fixed;
    WORD user;
    const char16_t* name;
  } cases[] = {
      {0, 0x0409, u"\u793E\u5916\u79D8 1"},
      {0, 0x0411, u"\u793E\u5916\u79D8"},
      {0x11, 0x0409, u"\u793E\u5916\u79D8"},
      {0x09, 0x0411, u"\u793E\u5916\u79D8 1"},
  };
  for (const Case& c : cases) {
    // Packs both languages into one number for the failure message: 0x11 and 0x0409 print as
    // 0x110409, in decimal.
    SCOPED_TRACE(c.fixed * 0x10000 + c.user);
    Fixture f(WithSection(0, 0), c.fixed, true);
    // Set after the fixture has bound the collection, yet the second case expects it to count, so
    // the language has to be read when the default section is made.
    f.pd.userLanguage = c.user;
    const WMARK_SELECTION* s = f.Validate();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s->szName), c.name);
  }
}

// Here a source DEVMODE is merged into the printer's own, unlike validation, which works on one
// DEVMODE. A short source is acceptable in this direction: 300 with 100 bytes is carried in part,
// though validation would replace it.
TEST(SecurityWmarkSection, MergeCarriesTheBodyOverUnlessTheSourceIsTooOldOrLonger) {
  struct Case {
    WORD sourceVersion;
    DWORD sourceSize;
    bool carried;
    const char16_t* name;
  } cases[] = {
      {321, 196, true, u"Mine"},
      {300, 196, true, u"Mine"},
      {290, 196, true, u"Confidential"},
      {283, 196, false, nullptr},
      {321, 200, false, nullptr},  // longer than the printer's section
      {300, 100, true, nullptr},   // only its own bytes are copied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceVersion * 1000 + c.sourceSize);
    swtest::UseTableTexts texts;
    DevModeBuffer target = WithSection(321, 196);
    // The pointer stays in use after the conversion, which therefore has to write the target's
    // section in place. The values set through it all differ from Body's, so each field shows
    // which side it came from.
    WMARK_SELECTION* t = reinterpret_cast<WMARK_SELECTION*>(qv::swm::FindSelectionSection(target.get()));
    t->dwEnabled = 0;
    t->dwPageMode = 2;
    swtest::SetWide(t->szName, 40, u"Printer");
    t->dwSelectedIndex = 2;
    std::strcpy(t->szPageList, "7");
    DevModeBuffer source = WithSection(c.sourceVersion, c.sourceSize);
    swtest::SwPrinterData pd;
    CControlSetSecurityWmark collection{nullptr};
    collection.ConvertPrivateData(&pd, source.get(), target.get());
    EXPECT_EQ(t->header.wVersion, 321) << "the target keeps its header";
    EXPECT_EQ(t->header.dwSize, 196u);
    if (!c.carried) {
      EXPECT_EQ(std::u16string(t->szName), u"Printer");
      EXPECT_EQ(t->dwPageMode, 2u);
      continue;
    }
    EXPECT_EQ(t->dwPageMode, WMARK_PAGES_LISTED);
    // A null name with carried set marks the short source. Its 100 bytes reach past the mode and
    // the name but not to the page list or the index, so the last two keep "7" and 2.
    if (c.name != nullptr) {
      EXPECT_EQ(std::u16string(t->szName), c.name);
      EXPECT_STREQ(t->szPageList, "1,3,5-12");
    } else {
      EXPECT_EQ(std::u16string(t->szName), u"Mine");
      EXPECT_STREQ(t->szPageList, "7") << "bytes past a short source stay the target's";
      EXPECT_EQ(t->dwSelectedIndex, 2u);
    }
  }
}

TEST(SecurityWmarkSection, ConversionWithoutASectionOnEitherSideChangesNothing) {
  swtest::UseTableTexts texts;
  DevModeBuffer with = WithSection(321, 196);
  DevModeBuffer without = WithSection(0, 0);
  // A copy of the whole buffer, so a change to any byte shows, not just one in the watermark
  // section.
  const std::vector<BYTE> before = with.bytes();
  // Each buffer takes both roles: first the section is missing on one side, then on the other.
  EXPECT_FALSE(qv::swm::ConvertSelection(without.get(), with.get(), nullptr));
  EXPECT_FALSE(qv::swm::ConvertSelection(with.get(), without.get(), nullptr));
  EXPECT_EQ(with.bytes(), before);
}

// A count of 0 and one of -1 mean different things: the device sheet is known but has no page,
// while flags 0 and 4 are not accepted as a sheet.
TEST(SecurityWmarkCollection, PageCountsBySheet) {
  CControlSetSecurityWmark collection{nullptr};
  const std::pair<int, int> counts[] = {{CONTROLSET_SHEET_DOCUMENT, 1}, {CONTROLSET_SHEET_ALL, 1},
                                        {CONTROLSET_SHEET_DEVICE, 0}, {0, -1}, {4, -1}};
  for (const auto& [flags, count] : counts) EXPECT_EQ(collection.GetControlSetCount(flags), count) << flags;
  EXPECT_EQ(collection.GetControlSet(0, CONTROLSET_SHEET_DOCUMENT), nullptr) << "no page without the panel";
  collection.SetModuleIndex(3);
  EXPECT_EQ(collection.GetModuleIndex(), 3);
}

// DevModeChanged binds without validating, so the 150-byte section is still there afterwards. The
// copy is brought to full length instead: its header says 196, the bytes the section has are taken
// over and bytes 150 to 195 are zero.
TEST(SecurityWmarkCollection, BindingAShortSectionKeepsAWholeCopyAndNoPointer) {
  Fixture f(WithSection(321, 150));
  f.collection.DevModeChanged(&f.pd);
  EXPECT_EQ(f.collection.GetCachedSection(), nullptr) << "a short section is not handed out";
  const WMARK_SELECTION& copy = f.collection.GetSectionCopy();
  EXPECT_EQ(copy.header.wVersion, 321);
  EXPECT_EQ(copy.header.dwSize, 196u);
  EXPECT_EQ(std::u16string(copy.szName), u"Mine");
  const BYTE* tail = reinterpret_cast<const BYTE*>(&copy) + 150;
  EXPECT_EQ(std::count(tail, tail + 46, 0), 46) << "the 46 bytes past the section are zero";

  Fixture whole(WithSection(321, 196));
  whole.collection.DevModeChanged(&whole.pd);
  // For a whole section the cached pointer is the section in the DEVMODE itself, so writing
  // through it changes the printer data.
  EXPECT_EQ(reinterpret_cast<PRIVATE_SECTION_HEADER*>(whole.collection.GetCachedSection()),
            whole.pd.GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0));
}

// Refreshes the collection's pointer whenever a section is removed, as the printer data's
// notifications may.
class RefreshingPrinterData : public swtest::SwPrinterData {
 public:
  // Has to be set before the first removal, because RemovePrivateData uses it without a check.
  CControlSetSecurityWmark* collection = nullptr;
  bool sawPointer = false;
  bool RemovePrivateData(WORD id, WORD subId) override {
    // The refresh comes before the base class removes anything, while the rejected section is
    // still in the DEVMODE. A pointer cached at this moment would be left dangling by the removal.
    // sawPointer keeps a hit from any call.
    collection->InvalidateDevMode();
    sawPointer = sawPointer || collection->GetCachedSection() != nullptr;
    return SwPrinterData::RemovePrivateData(id, subId);
  }
};

TEST(SecurityWmarkCollection, RefreshDuringRemovalCachesNothing) {
  swtest::UseTableTexts texts;
  RefreshingPrinterData pd;
  CControlSetSecurityWmark collection{nullptr};
  pd.collection = &collection;
  pd.SetSetupBlock(swtest::Setup());
  // Version 322 is rejected by the check, which is what makes it call RemovePrivateData.
  pd.SetDevMode(WithSection(322, 196));
  collection.SetPrinterData(&pd);
  pd.SetVerifying(true);
  collection.CheckPrivateData(&pd);
  pd.SetVerifying(false);
  // The flag also stays false if no removal ran, so the version expected below, 321 instead of
  // 322, is what shows that the section was replaced.
  EXPECT_FALSE(pd.sawPointer);
  ASSERT_NE(collection.GetCachedSection(), nullptr);
  EXPECT_EQ(collection.GetCachedSection()->header.wVersion, 321);
}

}  // namespace

namespace {

TEST(SecurityWmarkSection, ASectionBroughtInsideByTheGrownAreaIsReplacedToo) {
  // A short private area whose last section runs past its end: appending the default grows the
  // area to the current layout, which makes that section whole (and invalid) in front of it.
  DevModeBuffer dm(1204);
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  // MakeHeader takes the size before the version, so this section claims 321 bytes and has version
  // 0. It stays invalid on both counts once the area has grown around it.
  const PRIVATE_SECTION_HEADER past = qv::privdata::MakeHeader(PRIVATE_DATA_ID_SECURITYWMARK, 0, 321, 0);
  // Only the header is written, directly behind the main section; the rest of the 321 bytes is
  // never supplied.
  dm.WritePrivate(PRIVATE_DATA_SIZE_MAIN, &past, sizeof past);
  Fixture f(std::move(dm));
  const WMARK_SELECTION* s = f.Validate();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(qv::swm::FindSelectionSection(f.pd.GetDevModeW()), &s->header) << "the valid section comes first";
  EXPECT_EQ(std::u16string(s->szName), u"Confidential 1");
}

}  // namespace

namespace {

// Page 0 stands for a cover and is decided by dwPrintOnCover, not by the mode; real pages count
// from 1. dwEnabled comes before everything else: with 0 no page is marked, even in mode all.
TEST(SecurityWmarkSection, PagesThatTakeTheWatermark) {
  struct Case {
    DWORD mode;
    const char* list;
    DWORD enabled, cover;
    DWORD page;
    bool marked;
    const char* why;
  } cases[] = {
      {WMARK_PAGES_LISTED, "1,3,5-12", 1, 0, 4, false, "4 is not listed"},
      {WMARK_PAGES_LISTED, "1,3,5-12", 1, 0, 5, true, "5 is in 5-12"},
      {WMARK_PAGES_LISTED, "1,3,5-12", 1, 0, 12, true, "the end of the range"},
      {WMARK_PAGES_LISTED, "", 1, 0, 7, true, "an empty list lists every page"},
      {WMARK_PAGES_ALL, "", 1, 0, 9, true, "all pages"},
      {WMARK_PAGES_FIRST, "", 1, 0, 1, true, "the first page"},
      {WMARK_PAGES_FIRST, "", 1, 0, 2, false, "only the first"},
      {WMARK_PAGES_ALL_BUT_FIRST, "", 1, 0, 1, false, "not the first"},
      {WMARK_PAGES_ALL_BUT_FIRST, "", 1, 0, 2, true, "the others"},
      {WMARK_PAGES_ALL, "", 0, 1, 3, false, "[None]: nothing"},
      {WMARK_PAGES_ALL, "", 1, 1, 0, true, "a cover with print on cover"},
      {WMARK_PAGES_FIRST, "", 1, 0, 0, false, "a cover without it"},
  };
  for (const Case& c : cases) {
    WMARK_SELECTION s{};
    s.dwPageMode = c.mode;
    std::strcpy(s.szPageList, c.list);
    s.dwEnabled = c.enabled;
    s.dwPrintOnCover = c.cover;
    EXPECT_EQ(qv::swm::IsPageSelected(s, c.page), c.marked) << c.why;
  }
  WMARK_SELECTION unterminated{};
  unterminated.dwEnabled = 1;
  unterminated.dwPageMode = WMARK_PAGES_LISTED;
  // Fills the field to its last byte, so no terminator is left in it. The sevens form one long
  // number and not page 7, hence false; a reader that relied on a terminator would run into
  // whatever lies behind the field.
  std::memset(unterminated.szPageList, '7', sizeof unterminated.szPageList);
  EXPECT_FALSE(qv::swm::IsPageSelected(unterminated, 7)) << "a list filling its field is read within it";
}

}  // namespace
