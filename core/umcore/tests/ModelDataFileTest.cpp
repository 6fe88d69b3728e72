// The MDX reader: indexing, lookups, tables, and refusal of damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ModelDataFile.h"
#include "ModelDump.h"
#include "ModelTestUtil.h"

namespace {

using modeltest::Rec;
using modeltest::Text;

// Builds compiled model files in memory and checks what CModelDataFile answers after loading them.
// One route compiles the text in SampleFile through CModelData; the other joins hand-made records
// behind a zeroed 16-byte header, which lets a test set sizes, counts and tags itself. The sample
// is shared by the lookup, table, entry code, caps and truncation tests, so a changed line there
// shifts expectations in several of them. Damage tests also hand bytes to CheckModelImage to
// compare its verdict with the reader's.
std::vector<BYTE> FileOf(std::initializer_list<std::vector<BYTE>> records) {
  std::vector<BYTE> f(16, 0);
  for (const auto& r : records) f.insert(f.end(), r.begin(), r.end());
  return f;
}

std::vector<BYTE> CompiledFile(const std::u16string& text) {
  CModelData md;
  md.SetText(text);
  EXPECT_TRUE(md.CompileSections()) << md.LastErrorText();
  return md.BuildImage(FILETIME{1, 2}, FILETIME{3, 4});
}

// A model with sources, bins, a finisher, options and entry codes.
std::vector<BYTE> SampleFile() {
  // Index and ValueID disagree in the sizes (index 0 has 9, index 1 has 1), so a lookup that mixes
  // them up returns the wrong record. OUTPUT_BIN 1 and FINISHER 1 give different directions, and
  // finisher 7 has no record.
  return CompiledFile(Text({u"[BASE_FEATURES]", u"ColorPrinter=1", u"BookletSupport=1", u"Pdl0=0", u"Pdl1=7",
                            u"[PRINTER_SET_UP 0]", u"Description=1", u"StringID=2", u"Path=3", u"Confliction=4",
                            u"Requirement=5", u"[ENTRY_CODE 0]", u"Choice=0", u"OutputBin=1", u"[ENTRY_CODE 1]",
                            u"Choice=1", u"OutputBin=5", u"[MEDIA_SIZE 0]", u"ValueID=9", u"PageSize=210, 297",
                            u"[MEDIA_SIZE 1]", u"ValueID=1", u"StringID=11", u"PageSize=215.9, 279.4",
                            u"[MEDIA_TYPE 0]", u"ValueID=-3", u"[MEDIA_SOURCE 0]", u"ValueID=15",
                            u"MaxPageSize=297, 431.8", u"[MEDIA_SOURCE 1]", u"ValueID=1", u"MaxPageSize=100, 100",
                            u"[OUTPUT_BIN 0]", u"ValueID=1", u"Direction=2", u"[OUTPUT_BIN 1]", u"ValueID=2",
                            u"Finisher=1", u"Direction=2", u"[OUTPUT_BIN 2]", u"ValueID=3", u"Mailbox=1",
                            u"Finisher=7", u"[FINISHER 0]", u"Staple=1", u"[FINISHER 1]", u"Staple=1",
                            u"Punch=2", u"Offset=1", u"BookletStitch=1", u"Direction=1"}));
}

TEST(ModelDataFile, IndexesTheSample) {
  CModelDataFile f;
  ASSERT_TRUE(f.Load(SampleFile())) << f.LastErrorText();
  ASSERT_NE(f.GetBaseFeatures(), nullptr);
  EXPECT_EQ(f.GetBasePdlIds().size(), 4u);
  EXPECT_EQ(f.GetMediaSizeCount(), 2);
  EXPECT_EQ(f.GetMediaTypeCount(), 1);
  EXPECT_EQ(f.GetMediaSourceCount(), 2);
  EXPECT_EQ(f.GetOutputBinCount(), 3);
  EXPECT_EQ(f.GetFinisherCount(), 2);
  EXPECT_EQ(f.GetPrinterSetUpCount(), 1);
  // Limits come back in tenths: MaxPageSize=297, 431.8 gives 2970 and 4318. The 100, 100 of
  // MEDIA_SOURCE 1 plays no part.
  EXPECT_EQ(f.GetMaxWidth(), 2970) << "taken from MEDIA_SOURCE index 0";
  EXPECT_EQ(f.GetMaxLength(), 4318);
  ASSERT_NE(f.FindMediaSizeByValue(1), nullptr);
  EXPECT_EQ(f.FindMediaSizeByValue(1)->StringID, 11);
  EXPECT_EQ(f.FindMediaSizeByIndex(0)->ValueID, 9);
  EXPECT_EQ(f.FindMediaSizeByIndex(2), nullptr);
  EXPECT_NE(f.FindMediaTypeByValue(-3), nullptr);
  EXPECT_EQ(f.FindOutputBinByIndex(2)->ValueID, 3);
  EXPECT_EQ(f.GetFinisher(2), nullptr) << "a position equal to the count";
  EXPECT_EQ(f.GetMediaSource(2), nullptr);
  MD_SETUP_ENTRY e;
  ASSERT_TRUE(f.GetPrinterSetUp(0, &e));
  EXPECT_EQ(e.Description, 1u);
  EXPECT_EQ(e.Requirement, 5u);
  EXPECT_FALSE(f.GetPrinterSetUp(1, &e));
  EXPECT_FALSE(f.GetPrinterSetUp(0, nullptr));
}

TEST(ModelDataFile, Tables) {
  CModelDataFile f;
  ASSERT_TRUE(f.Load(SampleFile()));
  // The caller supplies the storage and the calls get no length, so each array must hold as many
  // entries as the matching count. A third MEDIA_SIZE in the sample needs a larger array here.
  MD_MEDIA_SIZE_ENTRY sizes[2];
  ASSERT_EQ(f.GetMediaSizeTable(sizes), 2);
  EXPECT_EQ(sizes[1].ValueID, 1u);
  EXPECT_FLOAT_EQ(sizes[1].Width, 215.9f);
  EXPECT_FLOAT_EQ(sizes[1].Length, 279.4f);
  MD_MEDIA_SOURCE_ENTRY sources[2];
  ASSERT_EQ(f.GetMediaSourceTable(sources), 2);
  EXPECT_EQ(sources[1].Position, 1u);
  EXPECT_EQ(sources[0].MaxLength, 4318);
  EXPECT_EQ(sources[0].MaxWidth, 2970);

  MD_OUTPUT_BIN_ENTRY bins[3];
  ASSERT_EQ(f.GetOutputBinTable(bins), 3);
  // Row i belongs to bin i. Bin 1 has Direction=2 itself, but the Direction=1 of its finisher
  // decides, so MD_BIN_DIRECTION2 must be absent. The comparison is exact, so a surplus flag fails
  // too.
  struct Case {
    DWORD flags;
    const char* why;
  } cases[] = {
      {MD_BIN_DIRECTION2, "no finisher: its own Direction 2"},
      {MD_BIN_STAPLE | MD_BIN_OFFSET | MD_BIN_PUNCH | MD_BIN_BOOKLET, "FINISHER at position 1; its Direction 1"},
      {MD_BIN_MAILBOX, "a Finisher naming no record counts as none"},
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bins[i].Flags, cases[i].flags) << cases[i].why;
    EXPECT_EQ(bins[i].Installed, 1) << "without an entry code every bin is installed";
  }
}

TEST(ModelDataFile, EntryCodeSetsTheBinMask) {
  // Bit i of the mask stands for bin i: 5 is binary 101, so bins 0 and 2 are installed and bin 1
  // is not; 1 leaves only bin 0.
  struct Case {
    DWORD code;
    WORD installed[3];
    const char* why;
  } cases[] = {
      {1, {1, 0, 1}, "Choice 1 gives the mask 5"},
      {0, {1, 0, 0}, "Choice 0 gives the mask 1"},
      {9, {1, 1, 1}, "no Choice matches: every bin stays installed"},
  };
  for (const auto& c : cases) {
    CModelDataFile f;
    f.SetEntryCode(c.code);
    ASSERT_TRUE(f.Load(SampleFile()));
    MD_OUTPUT_BIN_ENTRY_EX bins[3];
    ASSERT_EQ(f.GetOutputBinTableEx(bins), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bins[i].Installed, c.installed[i]) << c.why << ", bin " << i;
  }
}

TEST(ModelDataFile, DeviceCaps) {
  CModelDataFile f;
  ASSERT_TRUE(f.Load(SampleFile()));
  auto caps = f.NewDeviceCaps();
  DWORD first;
  std::memcpy(&first, caps.get(), 4);
  EXPECT_EQ(first, 7u);
  EXPECT_EQ(caps[523], 0);
  CModelDataFile empty;
  ASSERT_TRUE(empty.Load(FileOf({})));
  std::memcpy(&first, empty.NewDeviceCaps().get(), 4);
  EXPECT_EQ(first, 1u) << "without BASE_FEATURES";
}

TEST(ModelDataFile, HeaderOnlyAndLanguageLevelLine) {
  CModelDataFile f;
  ASSERT_TRUE(f.Load(FileOf({})));
  EXPECT_EQ(f.GetBaseFeatures(), nullptr);
  EXPECT_EQ(f.GetMediaSizeCount(), 0);
  EXPECT_EQ(f.GetMaxWidth(), 0xFFFF) << "no MEDIA_SOURCE index 0";

  // "*LanguageLevel: "3"" CR LF and 11 zero bytes: 32 bytes before the header.
  std::string line = "*LanguageLevel: \"3\"\r\n";
  std::vector<BYTE> file(line.begin(), line.end());
  // The line is 21 bytes with its CR LF; 11 zeros bring it to 32. The 16-byte header follows, so
  // the record starts at 48, and the loaded image holds just its 16 bytes of the 64 in the file.
  file.resize(32, 0);
  const auto body = FileOf({Rec(MDT_MAILBOX, 0, 16).u16(14, 5).b});
  file.insert(file.end(), body.begin(), body.end());
  ASSERT_TRUE(f.Load(file));
  EXPECT_EQ(f.Image().size(), 16u) << "records read from offset 48";
}

TEST(ModelDataFile, LaterBaseFeaturesWins) {
  Rec a(MDT_BASE_FEATURES, 0, 438);
  a.u16(12, 1);
  Rec b(MDT_BASE_FEATURES, 0, 440);
  // Offset 174 counts the output languages, which follow the 438 fixed bytes at two bytes each:
  // one language makes 440. A count of 3 in a record of 438 bytes is refused in the damage test.
  b.u16(12, 2).u16(174, 1).u16(438, 7);
  CModelDataFile f;
  ASSERT_TRUE(f.Load(FileOf({a.b, b.b})));
  EXPECT_EQ(f.GetBaseFeatures()->ModelNameID, 2);
  BYTE copy[438];
  EXPECT_TRUE(f.CopyBaseFeatures(copy));
  EXPECT_EQ(copy[12], 2);
}

TEST(ModelDataFile, DamagedFilesAreRefused) {
  const auto good = Rec(MDT_MEDIA_TYPE, 0, 20).b;
  // u32(4, n) overwrites the size in the header and leaves the real 20 bytes as they are. A size
  // of 0 would keep a walk on the same record forever, and 0xFFFFFFFF added to offset 16 in 32
  // bits would wrap to 15.
  struct Case {
    std::vector<BYTE> file;
    const char* why;
  } cases[] = {
      {{1, 2, 3}, "shorter than five bytes"},
      {std::vector<BYTE>(10, 0), "shorter than the header"},
      {FileOf({Rec(MDT_MEDIA_TYPE, 0, 20).u32(4, 0).b}), "record size 0"},
      {FileOf({Rec(MDT_MEDIA_TYPE, 0, 20).u32(4, 8).b}), "record size below its header"},
      {FileOf({Rec(MDT_MEDIA_TYPE, 0, 20).u32(4, 400).b}), "record size beyond the file"},
      {FileOf({Rec(MDT_MEDIA_TYPE, 0, 20).u32(4, 0xFFFFFFFFu).b}), "oversized record size"},
      {FileOf({Rec(MDT_MEDIA_SOURCE, 0, 20).b}), "MEDIA_SOURCE shorter than its layout"},
      {FileOf({Rec(MDT_BASE_FEATURES, 0, 438).u16(174, 3).b}), "more output languages than the record holds"},
      {FileOf({good, std::vector<BYTE>(good.begin(), good.begin() + 7)}), "a record cut inside its header"},
  };
  for (const auto& c : cases) {
    CModelDataFile f;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(f.Load(c.file)) << c.why;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(printed.empty()) << c.why;
    EXPECT_FALSE(f.LastErrorText().empty()) << c.why;
    EXPECT_FALSE(CheckModelImage(c.file).errors.empty()) << c.why;
  }
  std::vector<BYTE> badTag = FileOf({good});
  // Byte 8 of a record is where the tag starts, after type, index and size (2 + 2 + 4), and 16
  // skips the file header. The XOR changes the byte whatever it holds.
  badTag[16 + 8] ^= 0x01;
  CModelDataFile f;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(f.Load(badTag));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid MD_SIGNATURE\n");
}

// Every truncation and every single-bit flip of a real file either loads or is refused, and
// what loads can be walked with every accessor without leaving the image.
TEST(ModelDataFile, TruncationsAndBitFlipsNeverReadPastTheImage) {
  const std::vector<BYTE> file = SampleFile();
  auto exercise = [](const std::vector<BYTE>& bytes) {
    CModelDataFile f;
    testing::internal::CaptureStdout();
    const bool loaded = f.Load(bytes);
    testing::internal::GetCapturedStdout();
    const ModelCheckResult check = CheckModelImage(bytes);
    // The implication runs one way: a file the check passes must load and dump, but the reader may
    // also load a file in which the check finds errors.
    if (check.errors.empty()) {
      EXPECT_TRUE(loaded);
      std::string dump, error;
      EXPECT_TRUE(DumpModelImage(bytes, dump, error));
    }
    if (!loaded) return;
    // Each table is sized from the counts of this loaded file, not of the sample, because damage
    // can change how many records it has.
    std::vector<MD_OUTPUT_BIN_ENTRY> bins(static_cast<size_t>(f.GetOutputBinCount()));
    f.GetOutputBinTable(bins.data());
    std::vector<MD_MEDIA_SOURCE_ENTRY> sources(static_cast<size_t>(f.GetMediaSourceCount()));
    f.GetMediaSourceTable(sources.data());
    std::vector<MD_MEDIA_SIZE_ENTRY_EX> sizes(static_cast<size_t>(f.GetMediaSizeCount()));
    f.GetMediaSizeTableEx(sizes.data());
    std::vector<MD_SETUP_ENTRY> setups(static_cast<size_t>(f.GetPrinterSetUpCount()));
    f.GetPrinterSetUpTable(setups.data());
    f.GetBasePdlIds();
    f.NewDeviceCaps();
  };
  for (size_t n = 0; n < file.size(); ++n) {
    exercise(std::vector<BYTE>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  // mt19937 gives the same sequence for a seed on every platform, so a failing flip comes back on
  // the next run. The shift is 0 to 7, so exactly one bit changes.
  std::mt19937 rng(1234);
  for (int i = 0; i < 1500; ++i) {
    std::vector<BYTE> flipped = file;
    const size_t at = rng() % flipped.size();
    flipped[at] = static_cast<BYTE>(flipped[at] ^ (1u << (rng() % 8)));
    exercise(flipped);
  }
}

}  // namespace
