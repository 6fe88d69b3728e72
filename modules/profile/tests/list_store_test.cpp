// The profile list store on the colour demo printer: where the list lives, loading with the
// factory entry's texts, saving the list it holds, moving and numbering entries.
#include <string>
#include <vector>

#include "profile_fixture.h"

namespace {

using profiletest::Collection;
using profiletest::Entry;
using profiletest::ProfileTest;

// The node GetList() returns is only a head without an entry of its own, so the walk starts at
// pNext. An empty list gives an empty vector.
std::vector<std::string> Names(CProfilLinkFromToReg& list) {
  std::vector<std::string> out;
  for (PROFILE_NODE* n = list.GetList()->pNext; n != nullptr; n = n->pNext) out.emplace_back(n->entry.szName);
  return out;
}

// The collection refers to pd_, which belongs to the base fixture and so is built before it and
// destroyed after it.
class ListStoreTest : public ProfileTest {
 protected:
  Collection collection_{&pd_};
};

TEST_F(ListStoreTest, ClientValueIsCreatedAsOneZeroByteAndTheSharedListUsed) {
  bool found = true;
  UserValue("QvClientProfile", &found);
  ASSERT_FALSE(found);
  WriteList({Entry("Factory Default", 0), Entry("Office", 1)});
  // The constructor alone, before any Load, has to create the missing client value. Its zero byte
  // then selects the shared list.
  CProfilLinkFromToReg list(nullptr, nullptr, nullptr, &collection_, 0);
  EXPECT_EQ(UserValue("QvClientProfile"), std::vector<BYTE>{0});
  EXPECT_TRUE(list.IsShared());
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Factory Default", "Office"}));
}

// The per-user list needs two things together: a client value of 1 and a printer the user cannot
// write to. The two stores hold different second names, "Shared" and "Mine", so the loaded names
// tell which one was read.
TEST_F(ListStoreTest, PerUserListWhenThePrinterIsReadOnly) {
  WriteList({Entry("Factory Default", 0), Entry("Shared", 1)});
  const BYTE one = 1;
  ASSERT_TRUE(pd_.SetUserReg("QvClientProfile", &one, REG_BINARY, 1));
  std::vector<PROFILE_ENTRY> mine = {Entry("Factory Default", 0), Entry("Mine", 3)};
  const DWORD count = 2;
  ASSERT_TRUE(pd_.SetUserReg("QvProfileCount", &count, REG_DWORD, 4));
  ASSERT_TRUE(pd_.SetUserReg("QvProfileData", mine.data(), REG_BINARY, DWORD(mine.size() * sizeof(PROFILE_ENTRY))));

  // Writable printer data: the shared list even with the client value set.
  {
    CProfilLinkFromToReg list(nullptr, nullptr, nullptr, &collection_, 0);
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Factory Default", "Shared"}));
  }
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(printerdatatest::kPrinter, true));
  // A new object is made after the printer becomes read-only, so that it chooses its store under
  // the new access.
  CProfilLinkFromToReg list(nullptr, nullptr, nullptr, &collection_, 0);
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Factory Default", "Mine"}));
  // The loaded list uses numbers 0 and 3, so the new entry gets 1.
  PROFILE_ENTRY e = Entry("Second", list.NextFreeNumber());
  ASSERT_NE(list.Append(&e, false), nullptr);
  EXPECT_TRUE(list.Save());
  // Three records in the user's data and still two in the printer's show that Save writes to the
  // store the list was loaded from.
  EXPECT_EQ(UserValue("QvProfileData").size(), 3 * sizeof(PROFILE_ENTRY));
  EXPECT_EQ(Value("QvProfileData").size(), 2 * sizeof(PROFILE_ENTRY));
}

// Number 0 marks the factory entry, whose stored name and description are replaced by the resource
// texts on loading. Another entry with the default name gets the first free suffix, counted from 0
// and unrelated to its number: entry 2 becomes "(0)", or "(1)" when an entry already has "(0)".
TEST_F(ListStoreTest, FactoryEntryTextsAndRenaming) {
  struct Case {
    std::vector<PROFILE_ENTRY> stored;
    std::vector<std::string> names;
    const char* why;
  };
  const Case cases[] = {
      {{Entry("Whatever", 0, "old text"), Entry("Office", 1)}, {"Factory Default", "Office"},
       "number 0 shows the default name"},
      {{Entry("Factory Default", 0), Entry("Factory Default", 2)}, {"Factory Default", "Factory Default (0)"},
       "a user profile cannot carry the default name"},
      {{Entry("Factory Default", 0), Entry("Factory Default (0)", 1), Entry("Factory Default", 2)},
       {"Factory Default", "Factory Default (0)", "Factory Default (1)"}, "the next free suffix"},
  };
  for (const Case& c : cases) {
    WriteList(c.stored);
    CProfilLinkFromToReg list(nullptr, nullptr, nullptr, &collection_, 0);
    ASSERT_TRUE(list.Load()) << c.why;
    EXPECT_EQ(Names(list), c.names) << c.why;
    EXPECT_STREQ(list.GetList()->pNext->entry.szDescription, "Resets the driver to default settings.") << c.why;
  }
}

TEST_F(ListStoreTest, LoadIsBoundedByTheStoredData) {
  // A count larger than the stored records: only the records there are read.
  std::vector<PROFILE_ENTRY> two = {Entry("Factory Default", 0), Entry("A", 1)};
  // The count claims 40 records while the data holds two, so reading must stop at the size of the
  // data.
  const DWORD count = 40;
  SetValue("QvProfileCount", REG_DWORD, &count, 4);
  SetValue("QvProfileData", REG_BINARY, two.data(), DWORD(two.size() * sizeof(PROFILE_ENTRY)));
  CProfilLinkFromToReg list(nullptr, nullptr, nullptr, &collection_, 0);
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(Names(list).size(), 2u);
  // Saving writes the list it holds, whatever the pending flags say.
  list.SetAddPending(true);
  // If Save added the pending count to its two entries it would store 7; the stored count has to
  // be 2.
  list.SetAddCount(5);
  ASSERT_TRUE(list.Save());
  DWORD stored = 0;
  std::vector<BYTE> c = Value("QvProfileCount");
  std::memcpy(&stored, c.data(), 4);
  EXPECT_EQ(stored, 2u);
  EXPECT_EQ(Value("QvProfileData").size(), 2 * sizeof(PROFILE_ENTRY));

  // Missing values: false and an empty list.
  CPrinterData other;
  ASSERT_TRUE(other.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  // Only the count is removed and the records stay, so Load must fail without it rather than work
  // the count out from the data.
  DeletePrinterDataW(h, Keep(u"QvProfileCount"));
  CProfilLinkFromToReg empty(nullptr, nullptr, nullptr, &collection_, 0);
  EXPECT_FALSE(empty.Load());
  EXPECT_EQ(empty.GetList()->pNext, nullptr);
  EXPECT_EQ(empty.GetStoredCount(), 0u);
  // A list that could not be loaded also reports failure when saved.
  EXPECT_FALSE(empty.Save());
}

TEST_F(ListStoreTest, MoveAfterRemoveAndNumbers) {
  WriteList({Entry("Factory Default", 0), Entry("A", 1), Entry("B", 2), Entry("C", 4)});
  CProfilLinkFromToReg list(nullptr, nullptr, nullptr, &collection_, 0);
  ASSERT_TRUE(list.Load());
  // Numbers 0, 1, 2 and 4 are taken, so the gap at 3 is used rather than one past the highest.
  EXPECT_EQ(list.NextFreeNumber(), 3u);
  struct Case {
    const char* name;
    const char* anchor;
    int result;
    std::vector<std::string> order;
  };
  // The cases work on one list in turn, so each order starts from the one before. An empty anchor
  // means the front, even ahead of the factory entry. An unknown name, an unknown anchor or an
  // entry moved after itself returns 0 and must leave the order alone.
  const Case cases[] = {
      {"C", "A", 1, {"Factory Default", "A", "C", "B"}},
      {"B", "", 1, {"B", "Factory Default", "A", "C"}},
      {"A", "Nobody", 0, {"B", "Factory Default", "A", "C"}},
      {"Nobody", "A", 0, {"B", "Factory Default", "A", "C"}},
      {"A", "A", 0, {"B", "Factory Default", "A", "C"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.MoveAfter(c.name, c.anchor), c.result) << c.name << " after " << c.anchor;
    EXPECT_EQ(Names(list), c.order) << c.name << " after " << c.anchor;
  }
  // Positions count from 0 and leave out the head node: B is 0, the factory entry 1 and A 2.
  EXPECT_EQ(list.IndexOf("A"), 2);
  EXPECT_EQ(list.IndexOf("Z"), -1);
  EXPECT_EQ(list.RemoveByName("B"), 1);
  EXPECT_EQ(list.RemoveByName("B"), 0);
  // Removing B frees its number 2, which is now the lowest gap among 0, 1 and 4.
  EXPECT_EQ(list.NextFreeNumber(), 2u);
  ASSERT_TRUE(list.Save());
  // A second object reads the list back, so the names come from the store and not from the nodes
  // still in memory.
  CProfilLinkFromToReg again(nullptr, nullptr, nullptr, &collection_, 0);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(Names(again), (std::vector<std::string>{"Factory Default", "A", "C"}));
}

}  // namespace
