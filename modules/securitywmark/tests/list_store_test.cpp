// CSecurityWmarkLinkFromToReg over a fake printer data: the default list, the shared and the
// per-user values, the font and colour repairs, look-ups and saving.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CSecurityWmarkLinkFromToReg.h"
#include "sw_test_support.h"

namespace {

// Size of one stored entry, 532 bytes: the four default entries take 2128.
constexpr size_t kEntry = sizeof(SECURITY_WMARK_RECORD);

// The record is zeroed first, so fields not set here read as 0 and the copied face name, at most
// 39 characters, is followed by a zero. The colour name stays empty; tests that need one set it
// themselves.
SECURITY_WMARK_RECORD Entry(const char16_t* name, COLORREF color = SWM_COLOR_BLACK, DWORD colorId = 1870,
                            const char* face = "Arial") {
  SECURITY_WMARK_RECORD r{};
  swtest::SetWide(r.szName, 40, name);
  r.crColor = color;
  r.dwColorNameId = colorId;
  std::strncpy(r.szFaceName, face, 39);
  r.dwSize = 48;
  return r;
}

// Lays the entries out at a fixed distance. A stride below kEntry cuts off the end of each record,
// as with 400, where two entries make 800 bytes; a larger one would leave zeros between them.
std::vector<BYTE> Pack(const std::vector<SECURITY_WMARK_RECORD>& entries, size_t stride = kEntry) {
  std::vector<BYTE> out(entries.size() * stride, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memcpy(out.data() + i * stride, &entries[i], std::min(stride, kEntry));
  }
  return out;
}

// A null record becomes a visible text, so a failed look-up shows as a mismatch instead of
// crashing the test.
std::u16string Name(const SECURITY_WMARK_RECORD* r) { return r ? std::u16string(r->szName) : u"<none>"; }

struct Fixture {
  // As the first member it is in place before the printer data is built and goes away last.
  swtest::UseTableTexts texts;
  swtest::SwPrinterData pd;
  std::vector<BYTE> main = std::vector<BYTE>(PRIVATE_DATA_SIZE_MAIN, 0);
  WMARK_SELECTION selection{};
  explicit Fixture(bool color = true, bool mono = false, LONG contrast = 0) {
    pd.SetModelImage(swtest::Model(color, mono, contrast));
    pd.SetSetupBlock(swtest::Setup());
    const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
    // The buffer is otherwise all zero; the header at its front is what makes it a main section.
    std::memcpy(main.data(), &h, sizeof h);
  }
  // Writes the two WORDs straight into the section bytes at 408 and 428. Call it before Load(),
  // because the colours are judged while the list is loaded.
  void SetColorMode(WORD mode, WORD gloss = 0) {
    std::memcpy(main.data() + 408, &mode, 2);
    std::memcpy(main.data() + 428, &gloss, 2);
  }
  // Count and data are separate values, so a test can make them disagree. The prefix goes in front
  // of both names: "Temp" gives TempJwSecurityWmarkCount.
  void StoreShared(const std::vector<BYTE>& data, DWORD count, const char* prefix = "") {
    pd.values()[std::string(prefix) + "JwSecurityWmarkCount"] = swtest::Dword(count);
    pd.values()[std::string(prefix) + "JwSecurityWmarkData"] = {REG_BINARY, data};
  }
  void StoreUser(const std::vector<BYTE>& data, DWORD count) {
    pd.userValues()["JwSecurityWmarkCount"] = swtest::Dword(count);
    pd.userValues()["JwSecurityWmarkData"] = {REG_BINARY, data};
  }
  // The store is given pointers into this fixture, so the fixture has to live longer than the
  // store.
  std::unique_ptr<CSecurityWmarkLinkFromToReg> Load(bool writeBack = false, bool withMain = true) {
    auto store = std::make_unique<CSecurityWmarkLinkFromToReg>(withMain ? main.data() : nullptr, &selection, &pd);
    // This has to come before LoadList(), since loading is what writes the default list to an
    // empty printer.
    store->SetWriteBackDisabled(!writeBack);
    EXPECT_TRUE(store->LoadList());
    return store;
  }
};

TEST(SecurityWmarkList, EmptyPrinterGivesTheFourDefaultEntriesAndStoresThemWhenAllowed) {
  Fixture f(true, false, 3);
  auto store = f.Load(true);
  ASSERT_EQ(store->GetCount(), 4u);
  const char16_t* names[] = {u"Confidential 1", u"Confidential 2", u"Sample", u"Copy"};
  const char16_t* lines[] = {u"Confidential", u"Confidential", u"Sample", u"Copy"};
  // The first two entries share the text id as well as the line text; they differ in the number in
  // their names and in their style.
  const DWORD ids[] = {8016, 8016, 8017, 8019};
  const DWORD styles[] = {0, 2, 4, 4};
  for (DWORD i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const SECURITY_WMARK_RECORD* r = store->GetAt(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Name(r), names[i]);
    EXPECT_EQ(std::u16string(r->szLine1Text), lines[i]);
    EXPECT_EQ(r->dwNameTextId, ids[i]);
    EXPECT_EQ(r->dwStyle, styles[i]);
    EXPECT_EQ(r->dwLine1Item, 1u);
    EXPECT_EQ(r->dwLine2Item, 0u);
    EXPECT_EQ(r->dwSize, 72u);
    EXPECT_EQ(r->dwAngle, 30u);
    EXPECT_EQ(r->dwDecoration, 2u);
    EXPECT_EQ(r->dwPattern, 7u);
    EXPECT_EQ(r->dwShading, 1u);
    EXPECT_EQ(r->dwContrast, 2u) << "the model's contrast 3, less one";
    EXPECT_EQ(r->crColor, 0u);
    EXPECT_EQ(r->dwColorNameId, 1870u);
    EXPECT_EQ(std::u16string(r->szColorName), u"Black");
    EXPECT_EQ(r->bDefaultEntry, 1);
    EXPECT_EQ(r->bOutline, 1);
    EXPECT_EQ(r->bReserved502, 1);
    EXPECT_EQ(r->bResetPosition, 1);
    EXPECT_EQ(r->bUseOffsets, 1);
    EXPECT_EQ(r->dwRepeatCount, 1u);
  }
  EXPECT_EQ(swtest::DwordOf(f.pd.values()["JwSecurityWmarkCount"]), 4u);
  EXPECT_EQ(f.pd.values()["JwSecurityWmarkData"].data.size(), 2128u);
  // One write for the count and one for the data.
  EXPECT_EQ(f.pd.handleWrites, 2) << "written through the printer data's own handle";
}

TEST(SecurityWmarkList, DefaultListWithoutWriteBackWritesNothing) {
  Fixture f;
  auto store = f.Load(false);
  EXPECT_EQ(store->GetCount(), 4u);
  EXPECT_EQ(store->GetAt(0)->dwContrast, 4u) << "a model without a contrast gives 4";
  // Checked before any values()[...] look-up, because such a look-up would itself add the missing
  // key.
  EXPECT_TRUE(f.pd.values().empty());
}

TEST(SecurityWmarkList, JapaneseDefaultNames) {
  swtest::UseTableTexts japanese(true);
  swtest::SwPrinterData pd;
  pd.SetModelImage(swtest::Model(false));
  pd.SetSetupBlock(swtest::Setup(0x11));
  // Neither a main section nor a selection is given, and the default list is still built.
  CSecurityWmarkLinkFromToReg store(nullptr, nullptr, &pd);
  ASSERT_TRUE(store.LoadList());
  EXPECT_EQ(Name(store.GetAt(0)), u"\u793E\u5916\u79D8");
  EXPECT_EQ(Name(store.GetAt(1)), u"\u95A2\u4FC2\u8005\u5916\u79D8");
  EXPECT_EQ(store.GetAt(1)->dwNameTextId, 8020u);
}

// One stored state and the names expected from it. The count is what the registry claims, while
// entries and stride decide how many bytes are really there, so the two can contradict each other.
struct StoredCase {
  const char* why;
  DWORD count;
  size_t entries;  // entries packed into the data
  size_t stride;
  std::vector<std::u16string> expect;
  bool leftAsStored;  // the values are not rewritten even with write-back
};

TEST(SecurityWmarkList, StoredValuesAreReadOnlyAsFarAsTheyHoldWholeEntries) {
  const std::vector<SECURITY_WMARK_RECORD> three = {Entry(u"A"), Entry(u"B"), Entry(u"C")};
  const std::vector<std::u16string> defaults = {u"Confidential 1", u"Confidential 2", u"Sample", u"Copy"};
  const StoredCase cases[] = {
      {"count and data agree", 3, 3, kEntry, {u"A", u"B", u"C"}, true},
      {"count 0 with data present", 0, 3, kEntry, defaults, false},
      {"count above the entries: the whole ones are taken", 9, 3, kEntry, {u"A", u"B", u"C"}, true},
      {"shorter entries of an older layout", 2, 2, 400, {u"A", u"B"}, true},
      {"entries longer than a record: whole records from the start", 1, 2, kEntry, {u"A"}, true},
      {"no whole entry: defaults, the values kept", 5, 0, 0, defaults, true},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.why);
    Fixture f;
    // The 800 bytes of the 400-byte case would hold only one full 532-byte record, yet both A and
    // B are expected, so the entry size cannot be taken as fixed. With a count of 9 over three
    // records, the data sets the limit; with a count of 1 over two, the count does.
    std::vector<BYTE> data = Pack(std::vector<SECURITY_WMARK_RECORD>(three.begin(), three.begin() + c.entries), c.stride);
    // Three bytes are too few for an entry of any layout here.
    if (c.entries == 0) data.assign(3, 0x41);
    f.StoreShared(data, c.count);
    // This is a copy made before loading, because a load with write-back allowed may change the
    // values it is compared with.
    const auto before = f.pd.values();
    auto store = f.Load(true);
    ASSERT_EQ(store->GetCount(), c.expect.size());
    for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_EQ(Name(store->GetAt(static_cast<DWORD>(i))), c.expect[i]);
    if (c.leftAsStored) {
      EXPECT_EQ(f.pd.values()["JwSecurityWmarkData"].data, before.at("JwSecurityWmarkData").data);
    }
  }
}

TEST(SecurityWmarkList, TemporaryListIsReadWhileTheSectionAsksForIt) {
  Fixture f;
  f.StoreShared(Pack({Entry(u"Shared")}), 1);
  f.StoreShared(Pack({Entry(u"Temp1"), Entry(u"Temp2")}), 2, "Temp");
  // The switch is read from the selection passed to the store, so it has to be set before Load().
  f.selection.dwUseTempList = 1;
  auto store = f.Load();
  ASSERT_EQ(store->GetCount(), 2u);
  EXPECT_EQ(Name(store->GetAt(1)), u"Temp2");

  Fixture g;
  g.StoreShared(Pack({Entry(u"Shared")}), 1);
  g.selection.dwUseTempList = 1;
  auto fallback = g.Load();
  ASSERT_EQ(fallback->GetCount(), 1u);
  EXPECT_EQ(Name(fallback->GetAt(0)), u"Shared") << "without a temporary count the shared list is read";

  Fixture h;
  h.StoreShared(Pack({Entry(u"Shared")}), 1);
  h.StoreShared(Pack({Entry(u"Temp1")}), 0, "Temp");
  h.selection.dwUseTempList = 1;
  // Write-back is allowed here on purpose: the default list is now in memory and could be stored,
  // so a shared count that is still 1 shows it was not.
  auto zero = h.Load(true);
  ASSERT_EQ(zero->GetCount(), 4u) << "a temporary count of 0 gives the default list";
  EXPECT_EQ(swtest::DwordOf(h.pd.values()["JwSecurityWmarkCount"]), 1u) << "the shared list is not overwritten";
}

TEST(SecurityWmarkList, UserEntriesFollowTheSharedOnesAndSaveToTheUsersValues) {
  Fixture f;
  f.StoreShared(Pack({Entry(u"A"), Entry(u"B")}), 2);
  // Loading puts A and B from the shared list first and then adds Mine; the user's own B is
  // dropped, which leaves three entries with Mine at index 2.
  f.StoreUser(Pack({Entry(u"B"), Entry(u"Mine")}), 2);
  auto store = f.Load();
  ASSERT_EQ(store->GetCount(), 3u) << "a user entry named like a shared one is not added";
  EXPECT_EQ(Name(store->GetAt(2)), u"Mine");
  EXPECT_TRUE(store->IsUserEntry(u"Mine"));
  EXPECT_FALSE(store->IsUserEntry(u"B"));
  EXPECT_FALSE(store->IsUserEntry(u"Nobody"));

  const SECURITY_WMARK_RECORD added = Entry(u"Added");
  // The second argument makes it a user entry, so the save below puts it with the user's values.
  ASSERT_NE(store->Append(&added, true), nullptr);
  const auto shared = f.pd.values();
  ASSERT_TRUE(store->SaveList());
  EXPECT_EQ(f.pd.values().at("JwSecurityWmarkData").data, shared.at("JwSecurityWmarkData").data)
      << "the shared list is untouched";
  // Mine and Added make two. The user's B was dropped on loading, so saving removes it from the
  // user's values as well.
  EXPECT_EQ(swtest::DwordOf(f.pd.userValues()["JwSecurityWmarkCount"]), 2u);
  const std::vector<BYTE>& user = f.pd.userValues()["JwSecurityWmarkData"].data;
  ASSERT_EQ(user.size(), 2 * kEntry);
  EXPECT_EQ(Name(reinterpret_cast<const SECURITY_WMARK_RECORD*>(user.data() + kEntry)), u"Added");
}

TEST(SecurityWmarkList, SavingWithoutUserEntriesWritesTheWholeSharedList) {
  Fixture f;
  f.StoreShared(Pack({Entry(u"A"), Entry(u"B")}), 2);
  auto store = f.Load();
  ASSERT_EQ(store->RemoveAt(0), 1);
  // Load() disabled write-back, yet this save still writes: the switch holds back the store made
  // during loading, not an explicit SaveList().
  ASSERT_TRUE(store->SaveList());
  EXPECT_EQ(swtest::DwordOf(f.pd.values()["JwSecurityWmarkCount"]), 1u);
  ASSERT_EQ(f.pd.values()["JwSecurityWmarkData"].data.size(), kEntry);
  EXPECT_EQ(Name(reinterpret_cast<const SECURITY_WMARK_RECORD*>(f.pd.values()["JwSecurityWmarkData"].data.data())), u"B");
  EXPECT_TRUE(f.pd.userValues().empty());
}

TEST(SecurityWmarkList, MissingFaceBecomesTheLanguagesDefault) {
  Fixture f;
  f.StoreShared(Pack({Entry(u"A", 0, 1870, "No Such Face At All")}), 1);
  f.StoreUser(Pack({Entry(u"U", 0, 1870, "No Such Face At All")}), 1);
  auto store = f.Load();
  EXPECT_STREQ(store->GetAt(0)->szFaceName, "Arial");
  EXPECT_STREQ(store->GetAt(1)->szFaceName, "No Such Face At All") << "user entries are not checked";
}

struct ColorCase {
  const char* why;
  bool colorModel;
  WORD colorMode;
  WORD gloss;
  bool withMain;
  // Colour expected for the cyan entry. The magenta entry follows from it: black if this is black,
  // otherwise its own magenta.
  COLORREF expectCyan;
};

TEST(SecurityWmarkList, ColoursTheJobCannotPrintBecomeBlack) {
  const ColorCase cases[] = {
      {"colour model printing colour", true, 0, 0, true, SWM_COLOR_CYAN},
      {"black-and-white job on a colour model", true, 2, 0, true, SWM_COLOR_BLACK},
      {"custom colour without colour for the watermark", true, 3, 1u << 6, true, SWM_COLOR_BLACK},
      {"custom colour", true, 3, 0, true, SWM_COLOR_CYAN},
      {"monochrome model", false, 0, 0, true, SWM_COLOR_BLACK},
      {"no main section: nothing changed", false, 0, 0, false, SWM_COLOR_CYAN},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.why);
    Fixture f(c.colorModel);
    // In mode 3 bit 6 of the second value decides: set, the colours turn black; clear, they stay.
    // Mode 2 gives black without that bit.
    f.SetColorMode(c.colorMode, c.gloss);
    f.StoreShared(Pack({Entry(u"C", SWM_COLOR_CYAN, 1875), Entry(u"M", SWM_COLOR_MAGENTA, 1877)}), 2);
    // Without a main section there is nothing to judge the job's colours by, so even the
    // monochrome model leaves them alone.
    auto store = f.Load(false, c.withMain);
    for (DWORD i = 0; i < 2; ++i) {
      const SECURITY_WMARK_RECORD* r = store->GetAt(i);
      const COLORREF expect = c.expectCyan == SWM_COLOR_BLACK ? SWM_COLOR_BLACK : (i == 0 ? SWM_COLOR_CYAN : SWM_COLOR_MAGENTA);
      EXPECT_EQ(r->crColor, expect) << i;
      if (expect == SWM_COLOR_BLACK) {
        EXPECT_EQ(r->dwColorNameId, 1870u);
        EXPECT_EQ(std::u16string(r->szColorName), u"Black");
      }
    }
  }
}

TEST(SecurityWmarkList, ColourNameIdsAreRepairedFromTheNameOrToBlack) {
  Fixture f;
  // The id 4242 does not fit the colour, but the stored name does, so the id is found again from
  // "Magenta" and the colour is kept.
  SECURITY_WMARK_RECORD named = Entry(u"Named", SWM_COLOR_MAGENTA, 4242);
  swtest::SetWide(named.szColorName, 38, u"Magenta");
  // The id is 67411, whose low 16 bits are 1875, the cyan id. Cutting it to a WORD would wrongly
  // find cyan; neither this id nor the name "Teal" is known, so the entry becomes black.
  SECURITY_WMARK_RECORD lost = Entry(u"Lost", SWM_COLOR_CYAN, 0x10000u + 1875);
  swtest::SetWide(lost.szColorName, 38, u"Teal");
  // A valid Black id outweighs the cyan colour stored beside it.
  SECURITY_WMARK_RECORD blackId = Entry(u"BlackId", SWM_COLOR_CYAN, 1870);
  f.StoreShared(Pack({named, lost, blackId}), 3);
  auto store = f.Load();
  EXPECT_EQ(store->GetAt(0)->dwColorNameId, 1877u) << "id from the name";
  EXPECT_EQ(store->GetAt(0)->crColor, SWM_COLOR_MAGENTA);
  EXPECT_EQ(store->GetAt(1)->dwColorNameId, 1870u) << "an id past the tables has no text";
  EXPECT_EQ(store->GetAt(1)->crColor, SWM_COLOR_BLACK);
  EXPECT_EQ(store->GetAt(2)->crColor, SWM_COLOR_BLACK) << "the Black id decides on a colour job";
}

TEST(SecurityWmarkList, LookUpsAndRemoval) {
  Fixture f;
  f.StoreShared(Pack({Entry(u"First"), Entry(u"Second")}), 2);
  auto store = f.Load();
  EXPECT_EQ(Name(store->FindByName(u"Second")), u"Second");
  // FindByName() falls back to the first entry on a miss, so its result does not prove that the
  // name exists. FindNodeByName() returns null instead and suits such a check.
  EXPECT_EQ(Name(store->FindByName(u"second")), u"First") << "names compare exactly; the first entry stands in";
  EXPECT_EQ(Name(store->FindByName(u"")), u"First");
  EXPECT_EQ(store->FindNodeByName(u"Nobody"), nullptr);
  EXPECT_EQ(store->FindNodeByName(u""), nullptr);
  // Index 2 equals the count and is therefore past the end: nothing is removed and 0 comes back.
  EXPECT_EQ(store->RemoveAt(2), 0);
  EXPECT_EQ(store->GetCount(), 2u);
  EXPECT_EQ(store->GetAt(2), nullptr);
  CBlockArray<SECURITY_WMARK_RECORD> array;
  store->CopyToArray(array);
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.GetAt(1), store->GetAt(1)) << "pointers to the store's own entries";
  // The array filled above holds pointers, not copies, so its first element must not be used once
  // this entry is gone. The later entries move up by one index.
  EXPECT_EQ(store->RemoveAt(0), 1);
  EXPECT_EQ(Name(store->GetAt(0)), u"Second");
  store->Clear();
  EXPECT_EQ(store->GetCount(), 0u);
  // An empty list has no first entry to stand in, so here the look-up does return null.
  EXPECT_EQ(store->FindByName(u"Second"), nullptr);
}

}  // namespace
