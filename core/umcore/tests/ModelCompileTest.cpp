// The section compilers. Expected records are worked by hand from the record layouts: a zeroed
// block of the record's size with the header and each documented field written at its offset.
#include <gtest/gtest.h>

#include "ModelData.h"
#include "ModelTestUtil.h"

namespace {

using modeltest::Compile;
using modeltest::FindRecord;
using modeltest::Rec;
using modeltest::Text;
using modeltest::U16At;
using modeltest::U32At;

// Nearly all inputs carry this section, because a text without it yields no records at all.
const char16_t* const kBase = u"[BASE_FEATURES]";

// The BASE_FEATURES record of an empty section: RefResolution 600 x 600, chroma 1.0, 1.0, 0.0
// (x 10000), gammas 1.0, everything else 0.
Rec EmptyBase(DWORD pdls = 0) {
  // The fixed part is 438 bytes and each output language adds one 16-bit id, so two languages give
  // 442. The seven colour triples have a stride of 12 bytes from offset 54 and end at 138, where
  // the three gammas start; the third value of a triple stays 0 from the zeroed block.
  Rec r(MDT_BASE_FEATURES, 0, 438 + 2 * pdls);
  r.u16(48, 600).u16(50, 600);
  for (int c = 0; c < 7; ++c) r.u32(54 + 12 * c, 10000).u32(58 + 12 * c, 10000);
  r.u32(138, 10000).u32(142, 10000).u32(146, 10000);
  return r;
}

// Reads the 32-bit field as signed, so that it compares with plain int literals without mixing
// signedness.
LONG I32At(const std::vector<BYTE>& r, size_t off) { return static_cast<LONG>(U32At(r, off)); }

// The whole output is compared, not just one record, so a stray extra record or an unexpected
// nonzero byte fails as well.
TEST(ModelCompile, EmptyBaseFeatures) {
  const auto records = Compile(Text({kBase}));
  EXPECT_EQ(records, EmptyBase().b);
}

TEST(ModelCompile, NoBaseFeaturesFails) {
  std::string error;
  EXPECT_TRUE(Compile(Text({u"[MEDIA_SIZE 0]"}), &error).empty());
  // Failure shows in two ways, an empty result and a message, and the message has to name the
  // section that is absent.
  EXPECT_NE(error.find("BASE_FEATURES"), std::string::npos);
}

TEST(ModelCompile, OutputLanguageIds) {
  const auto records = Compile(Text({kBase, u"Pdl0=1", u"Pdl1=3", u"Pdl3=7"}));
  Rec expected = EmptyBase(2);
  // The word at 174 holds the number of ids actually read, and the ids follow the fixed part from
  // 438 on.
  expected.u16(174, 2).u16(438, 1).u16(440, 3);  // Pdl3 is not read: Pdl2 is missing
  EXPECT_EQ(records, expected.b);
}

TEST(ModelCompile, BaseFeatureValues) {
  struct Case {
    const char16_t* line;
    size_t offset;
    int width;  // 2 or 4 bytes
    DWORD expected;
    const char* why;
  } cases[] = {
      {u"ModelNameID=0x1234", 12, 2, 0x1234, "table A"},
      {u"DefMediaSize=-1", 22, 2, 0xFFFF, "signed 16-bit field"},
      {u"RefResolution=1200, 300", 50, 2, 300, "list element 1"},
      {u"ChromaRed=0.64, 0.33, 0.2126", 62, 4, 2126, "colour fixed point, element 2"},
      {u"GammaBlue=-0.1234", 146, 4, static_cast<DWORD>(-1233), "truncation after adding 0.5"},
      {u"SizeConstraint=0x12345678", 180, 4, 0x12345678, "table C 32-bit"},
      {u"ColorPrinter=5", 190, 4, 1, "a one-bit switch is 1 when nonzero"},
      {u"OEMID=1", 190, 4, 1u << 27, "last switch of word 190"},
      {u"Vendor=17", 194, 4, 1u << 5, "a four-bit field keeps the low bits"},
      {u"EnableGDIPCL5e=3", 198, 4, 3u << 5, "two-bit field"},
      {u"DefaultBPP=24", 202, 4, 24u << 24, "top byte"},
      {u"ZADARidiv=1", 206, 4, 1u << 31, "word 206 bit 31"},
      {u"CountInfo=1", 210, 4, 1u << 31, "word 210 bit 31"},
      {u"Dummy133=1", 214, 4, 1u << 16, "Dummy133 in bit 16 of word 214"},
      {u"Dummy160=1", 218, 4, 1u << 11, "Dummy160 in bit 11"},
      {u"Dummy170=1", 218, 4, 1u << 21, "Dummy170 in bit 21"},
      {u"Dummy199=1", 222, 4, 1u << 18, "last Dummy"},
      {u"PrinterSpeed=45", 228, 2, 45, "table E"},
      {u"MaxSheetFold=9", 300, 2, 9, "last of table E"},
      {u"ExtDummy056=77", 350, 2, 77, "table F"},
  };
  for (const auto& c : cases) {
    const auto rec = FindRecord(Compile(Text({kBase, c.line})), MDT_BASE_FEATURES);
    // The size is asserted before any field is read, because a failed compile gives an empty
    // record and the offsets below would lie outside it.
    ASSERT_EQ(rec.size(), 438u) << c.why;
    EXPECT_EQ(c.width == 2 ? U16At(rec, c.offset) : U32At(rec, c.offset), c.expected) << c.why;
  }
}

TEST(ModelCompile, ChromaDefaultsAndRounding) {
  // Colour values are scaled by 10000, so 0.64 is stored as 6400. Offset 66 is the start of the
  // next triple, which shows that a given list does not spill over into its neighbour.
  const auto rec = FindRecord(Compile(Text({kBase, u"ChromaRed=0.64, 0.33, 0.2126"})), MDT_BASE_FEATURES);
  EXPECT_EQ(I32At(rec, 54), 6400);
  EXPECT_EQ(I32At(rec, 58), 3300);
  EXPECT_EQ(I32At(rec, 62), 2126);
  EXPECT_EQ(I32At(rec, 66), 10000) << "ChromaGreen keeps its default";
}

// GroupID is stored twice. Its low four bits go to bits 9 to 12 of the word at 194 whatever the
// flag says: 300 is 0x12C, so they hold 0xC = 12. Only the 16-bit field at 250 depends on
// ExtGroupIDFlag.
TEST(ModelCompile, GroupIds) {
  struct Case {
    std::u16string text;
    WORD at250;
    DWORD groupBits;
    const char* why;
  } cases[] = {
      {Text({kBase, u"GroupID=300", u"ExtGroupIDValue=5"}), 300, 12, "flag 0: the whole GroupID at 250"},
      {Text({kBase, u"GroupID=300", u"ExtGroupIDFlag=1", u"ExtGroupIDValue=5"}), 5, 12, "flag 1: ExtGroupIDValue"},
  };
  for (const auto& c : cases) {
    const auto rec = FindRecord(Compile(c.text), MDT_BASE_FEATURES);
    EXPECT_EQ(U16At(rec, 250), c.at250) << c.why;
    EXPECT_EQ((U32At(rec, 194) >> 9) & 0xF, c.groupBits) << c.why;
  }
}

TEST(ModelCompile, MediaSizeDefaults) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[MEDIA_SIZE 0]"})), MDT_MEDIA_SIZE);
  Rec expected(MDT_MEDIA_SIZE, 0, 48);
  // Portrait fields are at 28 to 34 and landscape fields at 36 to 42. Both take the same default
  // of 1200 x 1800, so the landscape area is not derived by swapping the portrait one.
  expected.u16(24, 2000).u16(26, 2500);
  expected.u16(28, 50).u16(30, 50).u16(32, 1200).u16(34, 1800);
  expected.u16(36, 50).u16(38, 50).u16(40, 1200).u16(42, 1800);
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, MediaSizeFields) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[MEDIA_SIZE 0]", u"StringID=901", u"Description=2",
                                            u"ValueID=9", u"BitmapID=0x10001", u"Attribute=3",
                                            u"PageSize=215.9, 279.4", u"PrintablePort=4800, 6360",
                                            u"PageOffsetPort=4.2, 4.2", u"PrintableLand=6360, 4800",
                                            u"PageOffsetLand=4.2, 4.2", u"Duplex=1", u"Staple=2", u"Punch=3"})),
                              MDT_MEDIA_SIZE);
  Rec expected(MDT_MEDIA_SIZE, 0, 48);
  // Page sizes and offsets are stored times ten (215.9 becomes 2159, 4.2 becomes 42), while
  // printable areas go in unscaled. Staple=2 is stored as 1 because byte 45 is a switch, whereas
  // Punch=3 keeps its value in a 16-bit field.
  expected.u16(12, 901).u16(14, 2).u16(16, 9).u32(18, 0x10001).u16(22, 3);
  expected.u16(24, 2159).u16(26, 2794).u16(28, 42).u16(30, 42).u16(32, 4800).u16(34, 6360);
  expected.u16(36, 42).u16(38, 42).u16(40, 6360).u16(42, 4800).u8(44, 1).u8(45, 1).u16(46, 3);
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, MediaSourceStoresLengthFirst) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[MEDIA_SOURCE 0]", u"MaxPageSize=216, 356"})),
                              MDT_MEDIA_SOURCE);
  Rec expected(MDT_MEDIA_SOURCE, 0, 42);
  // The second number of MaxPageSize comes first in the record: 356 x 10 at 28, then 216 x 10 at
  // 32. The fields between and after them, 1000 and 800, are defaults, since the text gives no key
  // for them.
  expected.u16(28, 3560).u16(30, 1000).u16(32, 2160).u16(34, 800);
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, ResolutionDefaults) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[RESOLUTION 0]"})), MDT_RESOLUTION);
  Rec expected(MDT_RESOLUTION, 0, 30);
  expected.u16(14, 300).u16(16, 300);
  // These five 16-bit fields default to 0xFFFF, the 16-bit form of -1, so leaving a key out is not
  // the same as giving it 0.
  for (int off = 18; off <= 26; off += 2) expected.u16(off, 0xFFFF);
  expected.u8(28, 1);
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, StringTable) {
  const auto rec = FindRecord(
      Compile(Text({kBase, u"[STRING_TABLE 0]", u"LangID=9", u"string0=1001, \"A\"", u"string1=1002, BC"})),
      MDT_STRING_TABLE);
  // 16 + 2 entries x 6 + (2 + 3) characters x 2 = 38, rounded up to 40.
  Rec expected(MDT_STRING_TABLE, 0, 40);
  // Entries of 6 bytes start at 16, each a 16-bit id followed by a 32-bit text offset counted from
  // the start of the record. The first text lies at 16 + 2 x 6 = 28 and takes 4 bytes with its
  // terminator, so the second starts at 32. Quotes around a text are optional and are not stored.
  expected.u16(12, 9).u16(16, 1001).u32(18, 28).u16(22, 1002).u32(24, 32).wide(28, u"A").wide(32, u"BC");
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, DeviceFontsWithoutFilesAndMissing) {
  const auto records = Compile(Text({kBase, u"[DEVICE_FONTS]"}));
  // A section without files still gives a record: the 14 fixed bytes, rounded up to a multiple of
  // four.
  EXPECT_EQ(FindRecord(records, MDT_DEVICE_FONTS), Rec(MDT_DEVICE_FONTS, 0, 16).b);
  EXPECT_TRUE(FindRecord(Compile(Text({kBase})), MDT_DEVICE_FONTS).empty()) << "the section is optional";
}

TEST(ModelCompile, DeviceFonts) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[DEVICE_FONTS]", u"FontFile0=3, \"COUR.QFM\""})),
                              MDT_DEVICE_FONTS);
  // 14 + 6 + 9 characters x 2 = 38, rounded up to 40.
  Rec expected(MDT_DEVICE_FONTS, 0, 40);
  // The single entry is the number 3 at 14 and the text offset at 16; the name starts right behind
  // it at 14 + 6 = 20, without its quotes.
  expected.u16(14, 3).u32(16, 20).wide(20, u"COUR.QFM");
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, PdlCommandNumberAndText) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[PDL_COMMAND 0]", u"PdlID=2", u"TypeID=4",
                                            u"command0=5, \"@PJL SET\"", u"command1=6, 27", u"command2="})),
                              MDT_PDL_COMMAND);
  // 18 + 2 x 8 = 34; text "@PJL SET\0" 9 bytes: 43, rounded up to 44.
  Rec expected(MDT_PDL_COMMAND, 0, 44);
  expected.u16(12, 2).u16(14, 4).u16(16, 2);
  // Each command is a pair of 32-bit words, a number and a value. The top bit of the value tells a
  // text, whose low bits are then its offset in the record (34), from a plain number such as 27.
  // Command text is stored in single bytes, unlike the wide strings of other records. The empty
  // command2 is not counted, so the count at 16 is 2.
  expected.u32(18, 5).u32(22, 0x80000000u | 34).u32(26, 6).u32(30, 27).bytes(34, "@PJL SET");
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, BinaryTable) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[BINARY_TABLE 0]", u"ByteSize=2", u"SizeXY=3, 2",
                                            u"UsedEntries=4", u"Row0=1, 2, 0x300, 9", u"Row1=4, 5, 6"})),
                              MDT_BINARY_TABLE);
  // Data area 2 x 3 x 2 = 12 bytes: size 42; three values of row 0 and one of row 1.
  Rec expected(MDT_BINARY_TABLE, 0, 42);
  expected.u32(12, 3).u32(16, 2).u16(20, 2).u32(22, 4).u32(26, 12);
  // Rows are cut at the width of 3, which drops the 9 of row 0. UsedEntries=4 then leaves one
  // value for row 1, so its 5 and 6 are not stored and the last two cells stay 0.
  expected.u16(30, 1).u16(32, 2).u16(34, 0x300).u16(36, 4);
  EXPECT_EQ(rec, expected.b);
}

TEST(ModelCompile, BinaryTableOversizedIsRefused) {
  std::string error;
  // The data area would need 4 x 100000 x 100000 = 40000000000 bytes. Cut to 32 bits that is
  // 1345294336, which could pass for a real size, so the product has to be checked without
  // wrapping.
  EXPECT_TRUE(Compile(Text({kBase, u"[BINARY_TABLE 0]", u"ByteSize=4", u"SizeXY=100000, 100000"}), &error).empty());
  EXPECT_NE(error.find("BINARY_TABLE 0"), std::string::npos);
}

TEST(ModelCompile, CommandOrderSkipsEmptySections) {
  const auto records = Compile(Text({kBase, u"[COMMAND_ORDER 0]", u"C0=3, 1", u"C1=0x7FFF, 0", u"[COMMAND_ORDER 1]",
                                     u"[COMMAND_ORDER 2]", u"C0=9"}));
  Rec first(MDT_COMMAND_ORDER, 0, 18);
  // A nonzero second number sets bit 15 of the entry: "3, 1" becomes 0x8003, while "0x7FFF, 0"
  // stays as it is.
  first.u16(12, 2).u16(14, 0x8003).u16(16, 0x7FFF);
  EXPECT_EQ(FindRecord(records, MDT_COMMAND_ORDER, 0), first.b);
  Rec third(MDT_COMMAND_ORDER, 2, 16);
  third.u16(12, 1).u16(14, 9);
  // The last argument of FindRecord counts records of the type and is not the section index. The
  // empty section 1 gives no record, so section 2 is found as the second one, yet keeps index 2 in
  // its header.
  EXPECT_EQ(FindRecord(records, MDT_COMMAND_ORDER, 1), third.b);
}

TEST(ModelCompile, MemSize) {
  Rec expected(MDT_MEM_SIZE, 0, 18);
  // The count at 12 is 2, because reading stops at the missing Size2 and never reaches Size3. The
  // record takes 14 + 2 x 2 = 18 bytes.
  expected.u16(12, 2).u16(14, 64).u16(16, 128);
  EXPECT_EQ(FindRecord(Compile(Text({kBase, u"[MEM_SIZE]", u"Size0=64", u"Size1=128", u"Size3=1"})), MDT_MEM_SIZE),
            expected.b);
  EXPECT_TRUE(FindRecord(Compile(Text({kBase})), MDT_MEM_SIZE).empty()) << "a missing section gives no record";
  std::string error;
  EXPECT_TRUE(Compile(Text({kBase, u"[MAX_RAM_SIZE]", u"Size1=64"}), &error).empty()) << "Size0 is required";
  EXPECT_NE(error.find("Size0"), std::string::npos);
}

TEST(ModelCompile, DefaultResolution) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[DEFAULT_RESOLUTION 0]", u"PDLID=1", u"NumRes=3",
                                            u"RangeRes=1, 4", u"DefResCustom=6"})),
                              MDT_DEFAULT_RESOLUTION);
  Rec expected(MDT_DEFAULT_RESOLUTION, 0, 46);
  expected.u16(12, 1).u16(14, 3).u16(16, 1).u16(18, 4).u16(20, 2).u16(44, 6);  // element 2 takes its default 2
  EXPECT_EQ(rec, expected.b);
  std::string error;
  // A NumRes that is out of range fails the whole compile instead of being clipped.
  EXPECT_TRUE(Compile(Text({kBase, u"[DEFAULT_RESOLUTION 0]", u"NumRes=9"}), &error).empty());
}

TEST(ModelCompile, HelpFile) {
  const auto rec = FindRecord(Compile(Text({kBase, u"[HELP_FILE 0]", u"FileName=QWHELP.CHM", u"LanguageID=0x409"})),
                              MDT_HELP_FILE);
  Rec expected(MDT_HELP_FILE, 0, 78);
  // The name field holds 32 wide characters including the terminator, so it runs from 12 to 12 +
  // 64 = 76, where the language id follows. The record therefore has a fixed size, however short
  // the name is. The refused name below has 33 characters.
  expected.wide(12, u"QWHELP.CHM").u16(76, 0x409);
  EXPECT_EQ(rec, expected.b);
  std::string error;
  EXPECT_TRUE(Compile(Text({kBase, u"[HELP_FILE 0]", u"FileName=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"}), &error)
                  .empty())
      << "a name longer than the 31-character field is refused";
}

TEST(ModelCompile, OutputBinFinisherMailbox) {
  const auto records = Compile(Text({kBase, u"[OUTPUT_BIN 0]", u"StringID=1", u"ValueID=2", u"Finisher=1",
                                     u"Direction=2", u"Sorter=1", u"Mailbox=3", u"[FINISHER 0]", u"Sort=1", u"Staple=1",
                                     u"Collate=1", u"BulkMailbox=1", u"Punch=4", u"Offset=1", u"BookletStitch=1",
                                     u"Direction=1", u"MediaSize_FD=0x10", u"MediaSize_FU=0x20", u"StapleCount=1",
                                     u"MAXStapleA=50", u"MAXStapleB=30", u"[MAILBOX 0]", u"StringID=7",
                                     u"ValueID=8"}));
  Rec bin(MDT_OUTPUT_BIN, 0, 24);
  bin.u16(12, 1).u16(14, 2).u16(16, 1).u16(18, 2).u8(20, 1).u16(22, 3);
  EXPECT_EQ(FindRecord(records, MDT_OUTPUT_BIN), bin.b);
  Rec fin(MDT_FINISHER, 0, 36);
  // Switches take one byte and numbers two or four, so the offsets are not evenly spaced. Byte 31
  // after StapleCount stays 0, and the two staple limits follow at 32 and 34.
  fin.u8(12, 1).u8(13, 1).u8(14, 1).u8(15, 1).u16(16, 4).u8(18, 1).u8(19, 1).u16(20, 1);
  fin.u32(22, 0x10).u32(26, 0x20).u8(30, 1).u16(32, 50).u16(34, 30);
  EXPECT_EQ(FindRecord(records, MDT_FINISHER), fin.b);
  Rec mbx(MDT_MAILBOX, 0, 16);
  mbx.u16(12, 7).u16(14, 8);
  EXPECT_EQ(FindRecord(records, MDT_MAILBOX), mbx.b);
}

TEST(ModelCompile, AutoScaleAndMediaType) {
  const auto records = Compile(Text({kBase, u"[AUTO_SCALE 0]", u"PaperIndex=2", u"ScaleIndex0=0x10000",
                                     u"ScaleValue0=70", u"ScaleID0=5", u"ScaleID6=9", u"[MEDIA_TYPE 0]",
                                     u"StringID=3", u"ValueID=4", u"Duplex=1", u"Punch=1"}));
  Rec scale(MDT_AUTO_SCALE, 0, 70);
  // The record always has room for seven entries of 8 bytes from offset 14 (14 + 7 x 8 = 70): a
  // 32-bit index, a 16-bit value and a 16-bit id. ScaleID6 therefore lands at 14 + 6 x 8 + 6 = 68.
  // It is stored although entries 1 to 5 are absent, unlike numbered lists that end at the first
  // gap.
  scale.u16(12, 2).u32(14, 0x10000).u16(18, 70).u16(20, 5).u16(68, 9);
  EXPECT_EQ(FindRecord(records, MDT_AUTO_SCALE), scale.b);
  Rec type(MDT_MEDIA_TYPE, 0, 20);
  type.u16(12, 3).u16(14, 4).u8(17, 1).u8(18, 1);
  EXPECT_EQ(FindRecord(records, MDT_MEDIA_TYPE), type.b);
}

TEST(ModelCompile, NumberedSectionsStopAtTheFirstGap) {
  const auto records = Compile(Text({kBase, u"[MEDIA_TYPE 0]", u"[MEDIA_TYPE 1]", u"[MEDIA_TYPE 3]"}));
  EXPECT_FALSE(FindRecord(records, MDT_MEDIA_TYPE, 1).empty());
  // The lookup asks for a third record of the type, so it would also find section 3 under its own
  // index if that had been compiled.
  EXPECT_TRUE(FindRecord(records, MDT_MEDIA_TYPE, 2).empty());
}

// With ModelVersion=1000 the entry codes are derived: two options give 2^2 = 4 combinations, and
// the combination number is stored at 12. Bit 0 belongs to the option with DeviceAttr=1 and
// changes the media source; bit 1 belongs to the one with DeviceAttr=2 and changes the output bin.
// Combination 1 thus gives 0x13 and 1, combination 2 gives 0x11 and 3.
TEST(ModelCompile, EntryCodesFromOptions) {
  const auto records = Compile(Text({kBase, u"ModelVersion=1000", u"[PRINTER_SET_UP 0]", u"DeviceAttr=1",
                                     u"Description=7", u"[PRINTER_SET_UP 1]", u"DeviceAttr=2", u"[INPUT_ENTRY_CODE 0]",
                                     u"MediaSource=0x11", u"[INPUT_ENTRY_CODE 1]", u"MediaSource=0x13",
                                     u"[OUTPUT_ENTRY_CODE 0]", u"OutputBin=1", u"[OUTPUT_ENTRY_CODE 1]",
                                     u"OutputBin=3"}));
  struct Expect {
    DWORD source, bin;
  } expect[4] = {{0x11, 1}, {0x13, 1}, {0x11, 3}, {0x13, 3}};
  for (DWORD j = 0; j < 4; ++j) {
    Rec r(MDT_ENTRY_CODE, static_cast<SHORT>(j), 24);
    r.u32(12, j).u32(16, expect[j].source).u32(20, expect[j].bin);
    EXPECT_EQ(FindRecord(records, MDT_ENTRY_CODE, static_cast<int>(j)), r.b) << "combination " << j;
  }
  EXPECT_TRUE(FindRecord(records, MDT_ENTRY_CODE, 4).empty());
  Rec option(MDT_PRINTER_SET_UP, 0, 26);
  option.u16(12, 7);
  EXPECT_EQ(FindRecord(records, MDT_PRINTER_SET_UP), option.b) << "DeviceAttr is not stored";
}

// No options still means 2^0 = 1 combination, so exactly one record comes out, made from the first
// input and the first output section.
TEST(ModelCompile, EntryCodesWithoutOptions) {
  const auto records = Compile(Text({kBase, u"ModelVersion=1000", u"[INPUT_ENTRY_CODE 0]", u"MediaSource=5",
                                     u"[OUTPUT_ENTRY_CODE 0]", u"OutputBin=6"}));
  Rec r(MDT_ENTRY_CODE, 0, 24);
  r.u32(16, 5).u32(20, 6);
  EXPECT_EQ(FindRecord(records, MDT_ENTRY_CODE), r.b);
  EXPECT_TRUE(FindRecord(records, MDT_ENTRY_CODE, 1).empty());
}

// Below version 1000 the ENTRY_CODE sections are copied as written. The option does not multiply
// them, and the media source 9 of INPUT_ENTRY_CODE appears nowhere.
TEST(ModelCompile, EntryCodeSectionsBeforeVersion1000) {
  const auto records = Compile(Text({kBase, u"ModelVersion=999", u"[PRINTER_SET_UP 0]", u"DeviceAttr=1",
                                     u"[ENTRY_CODE 0]", u"Choice=3", u"MediaSource=4", u"OutputBin=5",
                                     u"[INPUT_ENTRY_CODE 0]", u"MediaSource=9"}));
  Rec r(MDT_ENTRY_CODE, 0, 24);
  r.u32(12, 3).u32(16, 4).u32(20, 5);
  EXPECT_EQ(FindRecord(records, MDT_ENTRY_CODE), r.b);
  EXPECT_TRUE(FindRecord(records, MDT_ENTRY_CODE, 1).empty());
}

TEST(ModelCompile, TooManyDerivedOptionsAreRefused) {
  std::u16string text = Text({kBase, u"ModelVersion=1000"});
  // Seventeen options would mean 2^17 = 131072 combinations, more than the SHORT index of a record
  // can number. DeviceAttr=0 does not exempt an option from the limit.
  for (int i = 0; i < 17; ++i) {
    const std::string n = std::to_string(i);
    text += u"[PRINTER_SET_UP " + std::u16string(n.begin(), n.end()) + u"]\r\nDeviceAttr=0\r\n";
  }
  std::string error;
  EXPECT_TRUE(Compile(text, &error).empty());
  EXPECT_FALSE(error.empty());
}

TEST(ModelCompile, RecordOrder) {
  // Base features come last in this text, so the order of the records cannot stem from the order
  // of the sections. COMMAND_ORDER and the two memory sections need an entry here: the first gives
  // no record when empty, and the others require Size0.
  const auto records = Compile(Text({u"[COMMAND_ORDER 0]", u"C0=1", u"[PDL_COMMAND 0]", u"[BINARY_TABLE 0]",
                                     u"[HELP_FILE 0]", u"[DEVICE_FONTS]", u"[STRING_TABLE 0]", u"[MAILBOX 0]",
                                     u"[FINISHER 0]", u"[MAX_RAM_SIZE]", u"Size0=1", u"[MEM_SIZE]", u"Size0=1",
                                     u"[DEFAULT_RESOLUTION 0]", u"[RESOLUTION 0]", u"[OUTPUT_BIN 0]",
                                     u"[MEDIA_SOURCE 0]", u"[MEDIA_TYPE 0]", u"[AUTO_SCALE 0]", u"[MEDIA_SIZE 0]",
                                     u"[ENTRY_CODE 0]", u"[PRINTER_SET_UP 0]", kBase}));
  std::vector<SHORT> types;
  for (auto [type, index] : modeltest::TypesAndIndexes(records)) types.push_back(type);
  // The order is fixed by the compiler and is not ascending by type number: 8 comes before 3 and
  // 18 before 4. Sorting the records by type would break it.
  const std::vector<SHORT> expected{1, 2, 8, 3, 18, 4, 5, 6, 7, 19, 15, 22, 16, 17, 10, 11, 20, 12, 13, 14};
  EXPECT_EQ(types, expected);
}

}  // namespace
