// Command files into the job: the page tests, the insertion points per output language and the
// list store.
#include <string>
#include <vector>

#include "prologepilog_fixture.h"

namespace prologtest {
namespace {

// The tests write command files below a scratch root that stands for the drives, store entries
// naming them in the fake printer's values, and call InsertFiles for one output language and one
// insertion point. The bytes that reach the fake job are the result. A job gathers output over all
// its calls, so a test that compares case by case makes a new job and hands it to set_ each time.
// The tests of the list store work on CPrologEpilogLinkFromToReg directly, loading, adding,
// removing and saving entries without a job.
constexpr int kPclXl = 0, kPcl5c = 1, kPcl5e = 2, kVpdl = 3, kPdf = 7;

// Page 0 is included because the choices differ there: even pages include it, an empty list and a
// range without a start begin at 1. Empty text also differs from text without a number: "" selects
// every page from 1 on, "abc" none.
TEST_F(PrologEpilogTest, PageListsSelectTheirPages) {
  struct Case {
    int choice;
    const char* text;
    std::vector<unsigned> pages;  // selected among 0..14
    const char* why;
  } cases[] = {
      {PAGE_CHOICE_ODD, "", {1, 3, 5, 7, 9, 11, 13}, "odd pages"},
      {PAGE_CHOICE_EVEN, "", {0, 2, 4, 6, 8, 10, 12, 14}, "even pages"},
      {PAGE_CHOICE_LIST, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "empty list: every page but 0"},
      {PAGE_CHOICE_LIST, "12-5", {5, 6, 7, 8, 9, 10, 11, 12}, "a reversed range"},
      {PAGE_CHOICE_LIST, "5-", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "an open range"},
      {PAGE_CHOICE_LIST, "1-3-5", {1, 2, 3, 4, 5}, "a chained range"},
      {PAGE_CHOICE_LIST, "3,,7", {3, 7}, "an empty item is skipped"},
      {PAGE_CHOICE_LIST, "1, 3", {1, 3}, "spaces are ignored"},
      {PAGE_CHOICE_LIST, "1,3,5-12", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}, "items and a range"},
      {PAGE_CHOICE_LIST, "-3", {1, 2, 3}, "a range without a start"},
      {PAGE_CHOICE_LIST, "5-5", {5}, "a range of one page"},
      {PAGE_CHOICE_LIST, "-,5", {5}, "a lone hyphen names no page"},
      {PAGE_CHOICE_LIST, "abc", {}, "letters name no page"},
      {3, "", {}, "an unknown choice selects nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<unsigned> got;
    // Asks for each page in turn and gathers the accepted ones. For "12-5" that gives 5 to 12, as
    // the ends of a range may come in either order.
    for (unsigned page = 0; page < 15; ++page) {
      if (set_.IsPageSelected(page, c.choice, c.text)) got.push_back(page);
    }
    EXPECT_EQ(got, c.pages);
  }
}

// One entry for each point and one without a point, whose text must not appear for any language.
// PCL XL and VPDL take only the job points, PDF takes none, and InsertFiles still returns true
// where it has nothing to insert.
TEST_F(PrologEpilogTest, EachOutputLanguageGetsItsPoints) {
  StoreList({Entry(CommandFile("a.txt", "[start]").c_str(), PROLOG_POINT_JOB_START),
             Entry(CommandFile("b.txt", "[end]").c_str(), PROLOG_POINT_JOB_END),
             Entry(CommandFile("c.txt", "[pagestart]").c_str(), PROLOG_POINT_PAGE_START),
             Entry(CommandFile("d.txt", "[pageend]").c_str(), PROLOG_POINT_PAGE_END),
             Entry(CommandFile("e.txt", "[never]").c_str(), PROLOG_POINT_NONE)});
  struct Case {
    int kind;
    const char* expected;  // after points 1, 3, 4, 2 with page 1
  } cases[] = {
      {kPclXl, "[start][end]"},
      {kPcl5c, "[start][pagestart][pageend][end]"},
      {kPcl5e, "[start][pagestart][pageend][end]"},
      {kVpdl, "[start][end]"},
      {kPdf, ""},
  };
  for (const Case& c : cases) {
    job_ = std::make_unique<qv::testing::FakePrintJob>(&pd_);
    // The previous job was destroyed by the line above, so the set needs the new one before the
    // next call.
    set_.SetPrintJob(job_.get());
    // No page applies at the job points, so -1 is passed, the largest unsigned value.
    EXPECT_TRUE(set_.InsertFiles(c.kind, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1)));
    EXPECT_TRUE(set_.InsertFiles(c.kind, nullptr, PROLOG_POINT_PAGE_START, 1));
    EXPECT_TRUE(set_.InsertFiles(c.kind, nullptr, PROLOG_POINT_PAGE_END, 1));
    EXPECT_TRUE(set_.InsertFiles(c.kind, nullptr, PROLOG_POINT_JOB_END, static_cast<unsigned>(-1)));
    EXPECT_EQ(Output(), c.expected) << c.kind;
  }
}

TEST_F(PrologEpilogTest, FilesGoInUnchangedAndInPathOrder) {
  std::string big(5000, '\0');
  // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once, zero, CR and
  // LF among them. A text-mode copy or one that stops at a zero byte would show.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  // Two entries at one point come in ascending path order, letters compared without case.
  StoreList({Entry(CommandFile("Zeta.bin", "Z").c_str(), PROLOG_POINT_JOB_START),
             Entry(CommandFile("alpha.bin", big).c_str(), PROLOG_POINT_JOB_START),
             Entry(CommandFile("BETA.bin", "\r\n\x1b%-12345X").c_str(), PROLOG_POINT_JOB_START)});
  EXPECT_TRUE(set_.InsertFiles(kPcl5e, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1)));
  // Without case the order is alpha, BETA, Zeta. Comparing raw bytes would put BETA and Zeta
  // before alpha.
  EXPECT_EQ(Output(), big + "\r\n\x1b%-12345X" + "Z");
}

// A file that can't be used is passed over and the call goes on: "three" arrives although the
// entry before it names a deleted file, and the result stays true.
TEST_F(PrologEpilogTest, MissingAndSpecialFilesAreSkipped) {
  const std::string first = CommandFile("1.txt", "one");
  const std::string gone = CommandFile("2.txt", "two");
  const std::string third = CommandFile("3.txt", "three");
  std::filesystem::remove(root_ + "/c/cmd/2.txt");
  std::filesystem::create_directories(root_ + "/c/cmd/4.dir");
  // Opening a FIFO for reading normally blocks until a writer comes, so a job that tried it would
  // hang.
  ASSERT_EQ(mkfifo((root_ + "/c/cmd/5.fifo").c_str(), 0600), 0);
  const std::string huge = CommandFile("6.big", "");
  // One byte above the largest size a command file may have; resizing gives the length without
  // writing the content.
  std::filesystem::resize_file(root_ + "/c/cmd/6.big", qv::prologepilog::kMaxCommandFileSize + 1);
  StoreList({Entry(first.c_str(), PROLOG_POINT_JOB_END), Entry(gone.c_str(), PROLOG_POINT_JOB_END),
             Entry(third.c_str(), PROLOG_POINT_JOB_END), Entry("C:\\cmd\\4.dir", PROLOG_POINT_JOB_END),
             Entry("C:\\cmd\\5.fifo", PROLOG_POINT_JOB_END), Entry(huge.c_str(), PROLOG_POINT_JOB_END),
             Entry("\\\\server\\share\\x.txt", PROLOG_POINT_JOB_END)});
  EXPECT_TRUE(set_.InsertFiles(kPcl5c, nullptr, PROLOG_POINT_JOB_END, static_cast<unsigned>(-1)));
  EXPECT_EQ(Output(), "onethree");
}

TEST_F(PrologEpilogTest, LinksAreNotFollowedAndOnlyFullDrivePathsOpen) {
  // A secret outside the command folder, and links to it and to a file of the folder itself.
  std::filesystem::create_directories(root_ + "/c/private");
  std::ofstream(root_ + "/c/private/secret.txt", std::ios::binary) << "SECRET";
  CommandFile("own.txt", "own");
  const std::string cmd = root_ + "/c/cmd/";
  std::filesystem::create_symlink(root_ + "/c/private/secret.txt", cmd + "out.txt");
  // The target stands beside the link and could be inserted under its own name, so the link itself
  // is the only reason to refuse it.
  std::filesystem::create_symlink("own.txt", cmd + "same.txt");
  // Here the link is a folder in the middle of the path and the last part is an ordinary file, so
  // checking only the last part wouldn't be enough.
  std::filesystem::create_directory_symlink(root_ + "/c/private", cmd + "sub");
  std::filesystem::create_directories(cmd + "real");
  std::ofstream(cmd + "real/deep.txt", std::ios::binary) << "deep";
  struct Case {
    const char* path;
    const char* copied;
    const char* why;
  };
  const Case cases[] = {
      {"C:\\cmd\\own.txt", "own", "a file of the folder"},
      {"c:/CMD/own.txt", "own", "either separator and any case"},
      {"C:\\cmd\\real\\deep.txt", "deep", "a file of a folder below"},
      {"C:\\cmd\\..\\cmd\\own.txt", "own", "dots resolved within the drive"},
      {"\\\\?\\C:\\cmd\\own.txt", "own", "the long-path prefix"},
      {"C:\\cmd\\out.txt", "", "a link to a file outside the folder"},
      {"C:\\cmd\\same.txt", "", "a link, even to a file beside it"},
      {"C:\\cmd\\sub\\secret.txt", "", "a folder link on the way"},
      {"cmd\\own.txt", "", "a relative path"},
      {"\\cmd\\own.txt", "", "a path without a drive"},
  };
  for (const Case& c : cases) {
    job_ = std::make_unique<qv::testing::FakePrintJob>(&pd_);
    set_.SetPrintJob(job_.get());
    StoreList({Entry(c.path, PROLOG_POINT_JOB_START)});
    // A refused path is skipped like a missing file: the call still returns true, and only the
    // empty output shows the refusal.
    EXPECT_TRUE(set_.InsertFiles(kPcl5c, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1))) << c.why;
    EXPECT_EQ(Output(), c.copied) << c.why;
  }
}

// Page 1 is odd and gets "o", page 2 is only in 2-3 and gets "l", page 3 matches both, page 4
// neither. On page 3 the "l" comes first because list.txt sorts before odd.txt.
TEST_F(PrologEpilogTest, PagePointsFollowTheEntryPageChoice) {
  StoreList({Entry(CommandFile("odd.txt", "o").c_str(), PROLOG_POINT_PAGE_START, PAGE_CHOICE_ODD),
             Entry(CommandFile("list.txt", "l").c_str(), PROLOG_POINT_PAGE_START, PAGE_CHOICE_LIST, "2-3")});
  std::string got;
  for (unsigned page = 1; page <= 4; ++page) {
    job_ = std::make_unique<qv::testing::FakePrintJob>(&pd_);
    set_.SetPrintJob(job_.get());
    set_.InsertFiles(kPcl5c, nullptr, PROLOG_POINT_PAGE_START, page);
    got += std::to_string(page) + ":" + Output() + " ";
  }
  EXPECT_EQ(got, "1:o 2:l 3:lo 4: ");
}

// The two cases return different results: switched off means there is nothing to do and gives
// true, while a DEVMODE without the section gives false.
TEST_F(PrologEpilogTest, SwitchedOffOrWithoutSectionNothingGoesIn) {
  StoreList({Entry(CommandFile("a.txt", "A").c_str(), PROLOG_POINT_JOB_START)});
  Section()->nEnabled = 0;
  EXPECT_TRUE(set_.InsertFiles(kPcl5c, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1)));
  EXPECT_EQ(Output(), "");

  Section()->header.wId = 9999;  // the DEVMODE has no section 10000 any more
  EXPECT_FALSE(set_.InsertFiles(kPcl5c, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1)));
  EXPECT_EQ(Output(), "");
}

// A failed write to the job is an error and gives false, unlike a file that can't be read, which
// is skipped.
TEST_F(PrologEpilogTest, AFailedWriteEndsTheCallWithFalse) {
  StoreList({Entry(CommandFile("a.txt", "A").c_str(), PROLOG_POINT_JOB_START),
             Entry(CommandFile("b.txt", "B").c_str(), PROLOG_POINT_JOB_START)});
  job_->SetWriteFails(true);
  EXPECT_FALSE(set_.InsertFiles(kPclXl, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1)));
}

// The job isn't replaced between the calls, so its output adds up. A list kept from the first call
// would give "AA"; one that was added to would give "AAB" and a count of 2.
TEST_F(PrologEpilogTest, TheListIsReadAfreshAtEveryCall) {
  StoreList({Entry(CommandFile("a.txt", "A").c_str(), PROLOG_POINT_JOB_START)});
  set_.InsertFiles(kPclXl, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1));
  StoreList({Entry(CommandFile("b.txt", "B").c_str(), PROLOG_POINT_JOB_START)});
  set_.InsertFiles(kPclXl, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1));
  EXPECT_EQ(Output(), "AB");
  EXPECT_EQ(set_.List()->GetCount(), 1);
}

TEST_F(PrologEpilogTest, ANewJobWithoutTheSectionDropsTheOldList) {
  StoreList({Entry(CommandFile("a.txt", "A").c_str(), PROLOG_POINT_JOB_START)});
  // The list must exist before the change of job, or finding none afterwards would prove nothing.
  ASSERT_NE(set_.List(), nullptr);
  qv::testing::FakePrinterData other;
  other.devMode() = qv::testing::DevModeBuffer();  // no section 10000
  qv::testing::FakePrintJob job(&other);
  set_.SetPrintJob(&job);
  EXPECT_EQ(set_.List(), nullptr);
  EXPECT_FALSE(set_.InsertFiles(kPcl5c, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1)));
  EXPECT_TRUE(job.output().empty());
}

TEST_F(PrologEpilogTest, KindAndHooksAreThoseOfThePrologEpilogSet) {
  EXPECT_TRUE(set_.IsKind(FEATURESET_KIND_PROLOGEPILOG));
  EXPECT_FALSE(set_.IsKind(FEATURESET_KIND_POSTER));
  EXPECT_EQ(set_.GetCallPriorities(), nullptr);
}

// ---- the list store ----

TEST_F(PrologEpilogTest, ACountBeyondTheDataGivesEmptyEntriesThatNeverMatch) {
  const std::string a = CommandFile("a.txt", "A");
  const std::string b = CommandFile("b.txt", "B");
  StoreList({Entry(a.c_str(), PROLOG_POINT_JOB_START), Entry(b.c_str(), PROLOG_POINT_JOB_START)}, 3);
  CPrologEpilogLinkFromToReg list(&pd_, Section());
  ASSERT_TRUE(list.LoadList());
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetAt(0)->szFilePath, "");  // the empty one sorts first
  EXPECT_EQ(list.GetAt(0)->nInsertPoint, PROLOG_POINT_NONE);
  EXPECT_EQ(set_.InsertFiles(kPcl5c, nullptr, PROLOG_POINT_JOB_START, static_cast<unsigned>(-1)), true);
  EXPECT_EQ(Output(), "AB");
}

// At 300 bytes an entry, this count would ask for more than a terabyte. The stored data sets the
// bound instead: one entry is there, so the list ends at two. The test before fits the same bound,
// with two stored entries and a count of 3.
TEST_F(PrologEpilogTest, ADamagedCountDoesNotSizeTheBuffer) {
  const std::string a = CommandFile("a.txt", "A");
  StoreList({Entry(a.c_str(), PROLOG_POINT_JOB_START)}, 0xFFFFFFFFu);
  CPrologEpilogLinkFromToReg list(&pd_, Section());
  ASSERT_TRUE(list.LoadList());
  EXPECT_EQ(list.GetCount(), 2);  // the one stored entry and one empty one
}

// Three ways to have no list: no values at all, a count without data, and data with a count of 0.
TEST_F(PrologEpilogTest, LoadFailsWithoutCountOrData) {
  CPrologEpilogLinkFromToReg list(&pd_, Section());
  EXPECT_FALSE(list.LoadList());
  StoreList({}, 2);  // a count with an empty data value
  EXPECT_FALSE(list.LoadList());
  StoreList({Entry("C:\\x", 1)}, 0);
  EXPECT_FALSE(list.LoadList());
}

TEST_F(PrologEpilogTest, TemporaryValuesComeFirstWhenTheSectionAsks) {
  StoreList({Entry("C:\\main.txt", 1)});
  const PROLOG_EPILOG_ENTRY temp = Entry("C:\\temp.txt", 2);
  // The count 1 as the four bytes of a little-endian DWORD.
  qv::testing::StoredValue c{REG_DWORD, {1, 0, 0, 0}};
  qv::testing::StoredValue d{REG_BINARY, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&temp),
                                                           reinterpret_cast<const BYTE*>(&temp) + sizeof temp)};
  pd_.values()[PROLOG_EPILOG_TEMP_COUNT_VALUE] = c;
  pd_.values()[PROLOG_EPILOG_TEMP_DATA_VALUE] = d;
  CPrologEpilogLinkFromToReg list(&pd_, Section());
  ASSERT_TRUE(list.LoadList());
  EXPECT_STREQ(list.GetAt(0)->szFilePath, "C:\\main.txt");
  // The temporary values were there at the first load too, but they count only once this flag is
  // set.
  Section()->nTempList = 1;
  // Cleared before each further load, so that the entry at index 0 can only come from that load.
  list.Clear();
  ASSERT_TRUE(list.LoadList());
  EXPECT_STREQ(list.GetAt(0)->szFilePath, "C:\\temp.txt");
  // The flag stays set and the temporary data stays stored; the missing count alone sends the load
  // back to the main list.
  pd_.values().erase(PROLOG_EPILOG_TEMP_COUNT_VALUE);  // no temporary count: the main list
  list.Clear();
  ASSERT_TRUE(list.LoadList());
  EXPECT_STREQ(list.GetAt(0)->szFilePath, "C:\\main.txt");
}

// Entries are sorted as they are added, without regard to case, and a new entry goes before an
// equal one. The order is thus C:\A, c:\B, C:\b and then the long path, since p comes after c. An
// entry without a path is refused with null.
TEST_F(PrologEpilogTest, EntriesKeepPathOrderAndCutLongFields) {
  CPrologEpilogLinkFromToReg list(&pd_, Section());
  EXPECT_EQ(list.AddEntry(nullptr, "1", 2, 1), nullptr);
  list.AddEntry("C:\\b", nullptr, 2, 1);
  list.AddEntry("C:\\A", "1-2", 2, 3);
  list.AddEntry("c:\\B", "9", 0, 4);  // equal to "C:\b" without case: goes before it
  const std::string longPath(400, 'p');
  const std::string longText(50, '7');
  list.AddEntry(longPath.c_str(), longText.c_str(), 1, 2);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_STREQ(list.GetAt(0)->szFilePath, "C:\\A");
  EXPECT_STREQ(list.GetAt(1)->szFilePath, "c:\\B");
  EXPECT_STREQ(list.GetAt(2)->szFilePath, "C:\\b");
  // The path field has 260 bytes and the page range 32; the last byte of each is kept for the
  // terminator, which leaves 259 and 31 characters.
  EXPECT_EQ(std::string(list.GetAt(3)->szFilePath), longPath.substr(0, 259));
  EXPECT_EQ(std::string(list.GetAt(3)->szPageRange), longText.substr(0, 31));
  EXPECT_STREQ(list.GetAt(2)->szPageRange, "");
  EXPECT_EQ(list.GetAt(4), nullptr);
  EXPECT_TRUE(list.RemoveAt(1));
  // Index 3 was valid before the removal above; with three entries left, the last index is 2.
  EXPECT_FALSE(list.RemoveAt(3));
  EXPECT_STREQ(list.GetAt(1)->szFilePath, "C:\\b");
}

TEST_F(PrologEpilogTest, SaveWritesCountAndEntriesAndRoundTrips) {
  CPrologEpilogLinkFromToReg list(&pd_, Section());
  list.AddEntry("C:\\one.txt", "1,3", PAGE_CHOICE_LIST, PROLOG_POINT_PAGE_END);
  list.AddEntry("C:\\two.txt", nullptr, PAGE_CHOICE_EVEN, PROLOG_POINT_JOB_START);
  ASSERT_TRUE(list.SaveList());
  const std::vector<BYTE>& data = pd_.values()[PROLOG_EPILOG_DATA_VALUE].data;
  // Two entries of 300 bytes. The check is fatal because the loop below indexes the data: it
  // covers the first entry's path field from the terminator at byte 10 to byte 259, so no leftover
  // memory may be stored there.
  ASSERT_EQ(data.size(), 600u);
  // Bytes behind the strings' terminators are zero.
  for (std::size_t i = std::strlen("C:\\one.txt"); i < 260; ++i) ASSERT_EQ(data[i], 0) << i;
  // A second list object reads the values back, so nothing can come from the memory of the first.
  CPrologEpilogLinkFromToReg again(&pd_, Section());
  ASSERT_TRUE(again.LoadList());
  ASSERT_EQ(again.GetCount(), 2);
  EXPECT_STREQ(again.GetAt(0)->szPageRange, "1,3");
  EXPECT_EQ(again.GetAt(0)->nInsertPoint, PROLOG_POINT_PAGE_END);
  EXPECT_EQ(again.GetAt(1)->nPageChoice, PAGE_CHOICE_EVEN);
}

// Saving an empty list writes a count of 0, leaves the old 300 bytes of data in place and returns
// false. The count is what empties the list: LoadList fails on 0 whatever the data holds.
TEST_F(PrologEpilogTest, SaveOfAnEmptyListKeepsTheDataAndReadOnlyWritesNothing) {
  StoreList({Entry("C:\\kept.txt", 1)});
  CPrologEpilogLinkFromToReg list(&pd_, Section());
  EXPECT_FALSE(list.SaveList());
  EXPECT_EQ(pd_.values()[PROLOG_EPILOG_COUNT_VALUE].data, (std::vector<BYTE>{0, 0, 0, 0}));
  EXPECT_EQ(pd_.values()[PROLOG_EPILOG_DATA_VALUE].data.size(), 300u);

  list.AddEntry("C:\\new.txt", nullptr, 0, 1);
  // The list now has one entry, so a save that wrote in spite of this would change the stored
  // count from 0 to 1.
  list.SetReadOnly(true);
  EXPECT_FALSE(list.SaveList());
  EXPECT_EQ(pd_.values()[PROLOG_EPILOG_COUNT_VALUE].data, (std::vector<BYTE>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace prologtest
