// Paper, media, source and finishing commands, byte for byte.
#include "pdl_fixture.h"

namespace qv::pdl::test {
namespace {

// Bit 31 of scaleInfo makes the commands use the paper size of the DEVMODE. The constructor sets
// it for each test, and the scaling test overwrites it to reach the model's size records instead.
class PaperCommands : public PdlFixture {
 protected:
  PaperCommands() { Main().scaleInfo = 0x80000000u; }  // printed at paper size
};

// Paper 12 shows why the model matters: SPSZ11 on an A3 machine, SPSZ8 on any other. Some codes
// have two parts, such as SPSZ11,5 for paper 275.
TEST_F(PaperCommands, PaperSizeCodes) {
  struct Case {
    short paper;
    bool a3;
    const char* bytes;
  } const cases[] = {
      {9, false, "SPSZ8;"},   {12, true, "SPSZ11;"},    {12, false, "SPSZ8;"},  {8, true, "SPSZ10;"},
      {275, false, "SPSZ11,5;"}, {270, false, "SPSZ10,7;"}, {1, false, "SPSZ6;"},   {300, false, "SPSZ19;"},
      {295, false, "SPSZ8;"},  {288, false, "SPSZ19;"},   {292, false, "SPSZ42;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    Model({{"A3Machine", c.a3 ? 1 : 0}});
    Dm().dmPaperSize = c.paper;
    EXPECT_EQ(Run([&] { init.SendPaperSize(&job); }), c.bytes);
  }
  EXPECT_EQ(Run([&] { init.SendPaperSizeZero(&job); }), "SPSZ0,0;");
}

// Unit 0 counts thousandths of an inch, so 8500 becomes 8.50 with the suffix i. Unit 2 counts
// tenths of a millimetre, so 2100 becomes 210.00 with the suffix m. Paper 9 is a standard size and
// writes nothing, although width and length are filled in.
TEST_F(PaperCommands, CustomPaperSize) {
  struct Case {
    short paper;
    DWORD width, length, unit;
    const char* bytes;
  } const cases[] = {
      {296, 8500, 11000, 0, "SCSZ 8.50,11.00,i;"},
      {256, 2100, 2970, 2, "SCSZ 210.00,297.00,m;"},
      {300, 8500, 11000, 0, "SCSZ 8.50,11.00,i;"},
      {9, 8500, 11000, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    Dm().dmPaperSize = c.paper;
    Main().paperCustomWidth = c.width;
    Main().paperCustomLength = c.length;
    Main().paperFlags = c.unit;
    EXPECT_EQ(Run([&] { init.SendCustomPaperSize(&job); }), c.bytes);
  }
}

TEST_F(PaperCommands, ScaledOutputSizeComesFromTheModel) {
  Model({}, [](ModelImage& m) {
    auto& a4 = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE, 0);
    a4.ValueID = 9;
    auto& user = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE, 1);
    user.ValueID = 289;
    // Record sizes are tenths of a millimetre: 2540 is 254 mm, which the inch form below writes as
    // 10.00, and 5080 becomes 20.00.
    user.PageSize[0] = 2540;
    user.PageSize[1] = 5080;
  });
  // This value leaves bit 31 clear, so printSizeIndex now picks the size from the records.
  Main().scaleInfo = (50u << 7) | (50u << 19);
  // Paper 1 would give SPSZ6. The SPSZ8 expected below can therefore only come from record 0,
  // whose ValueID is 9.
  Dm().dmPaperSize = 1;
  Main().printSizeIndex = 0;
  EXPECT_EQ(Run([&] { init.SendPaperSize(&job); }), "SPSZ8;") << "the output size, not the paper";
  Main().printSizeIndex = 1;
  Main().customUnit = 0;
  EXPECT_EQ(Run([&] { init.SendCustomPaperSize(&job); }), "SCSZ 10.00,20.00,i;") << "the record's size";
  Main().printSizeIndex = 9;
  EXPECT_EQ(init.GetOutputPaperCode(&job), 296) << "an index past the sizes is custom";
}

TEST_F(PaperCommands, MediaTypeAndSource) {
  // One MEDIA_TYPE record is enough for the command to be written. The check after the loop
  // removes it and expects no output.
  Model({}, [](ModelImage& m) { m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE, 0); });
  struct Case {
    DWORD type;
    DWORD cover;
    DWORD mediaFlags;
    // The second and third rows differ only in bit 2 of the media flags, which suppresses the
    // command when a cover is set. Type 5000 has no code of its own and falls back to MTYP0.
    const char* bytes;
  } const types[] = {{290, 0, 0, "MTYP99;"}, {2, 1, 0, "MTYP0;"}, {2, 1, 4, ""}, {266, 0, 0, "MTYP21;"},
                     {5000, 0, 0, "MTYP0;"}};
  for (const Case& c : types) {
    SCOPED_TRACE(c.type);
    Dm().dmMediaType = c.type;
    Main().coverFlags = c.cover;
    // The other page options are cleared so that the cover flag of the row is the only one that
    // can change the result.
    Main().pageInsertFlags = 0;
    Main().transparencyFlags = 0;
    Block().pclxlOptions = c.mediaFlags;
    EXPECT_EQ(Run([&] { init.SendMediaType(&job); }), c.bytes);
  }
  Model({});
  EXPECT_EQ(Run([&] { init.SendMediaType(&job); }), "") << "no MEDIA_TYPE record";

  // CASSCmd selects the command family, and the numbers do not carry over: source 5 is PSRC99
  // without it and CASS4 with it.
  struct Source {
    short source;
    bool cass;
    const char* bytes;
  } const sources[] = {{5, false, "PSRC99;"}, {5, true, "CASS4;"}, {4, true, "CASS0;"},
                       {7, true, "CASS1;"},   {6, false, "PSRC100;"}, {14, false, "PSRC1;"}};
  for (const Source& s : sources) {
    SCOPED_TRACE(s.source);
    Model({{"CASSCmd", s.cass ? 1 : 0}});
    Dm().dmDefaultSource = s.source;
    EXPECT_EQ(Run([&] { init.SendPaperSource(&job); }), s.bytes);
  }
}

class FinishingCommands : public PdlFixture {
 protected:
  // Size index 0 and paper 9 match the single A4 record that ModelWith adds, and staple, punch and
  // mailbox start switched off.
  FinishingCommands() {
    Main().scaleInfo = 0x80000000u;
    Dm().dmPaperSize = 9;
    Main().staple = 0;
    Main().punch = 0;
    Main().mailbox = 0;
    Main().flags = 0;
    Main().printSizeIndex = 0;
  }
  // Puts ModelGeneration in front of the extra keys. A test of the older generation calls
  // ModelWith directly, without that key.
  void Newer(std::initializer_list<std::pair<std::string_view, LONG>> more = {}) {
    std::vector<std::pair<std::string_view, LONG>> keys{{"ModelGeneration", 1}};
    keys.insert(keys.end(), more.begin(), more.end());
    ModelWith(keys);
  }
  // A model with one stapling A4 size and the selected bin as OUTPUT_BIN record 0.
  void ModelWith(const std::vector<std::pair<std::string_view, LONG>>& keys) {
    ModelImage m;
    m.AddBase(keys);
    auto& a4 = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE, 0);
    a4.ValueID = 9;
    a4.Staple = 1;
    auto& bin = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN, 0);
    // Copies the whole selected bin, header included, so the header has to be written again
    // afterwards to name record 0 of OUTPUT_BIN with its size.
    bin = pd.bin;
    bin.hdr = MODEL_RECORD_HEADER{MDT_OUTPUT_BIN, 0, sizeof(MD_OUTPUT_BIN), MODEL_RECORD_TAG};
    pd.SetModelImage(m.bytes());
    Main().outputBinIndex = 0;
  }
  // Changes only the selected bin. The model gets its copy in ModelWith, so Bin must be called
  // before Newer or ModelWith, or the record keeps the earlier value.
  void Bin(WORD value) { pd.bin.ValueID = value; }
  // The position goes into the low bits below the switches 0x300, so position 2 is stored as
  // 0x302.
  void Staple(int position) { Main().staple = static_cast<WORD>(0x300 | position); }
  // Position 0 is a real punch position here, so a caller that wants no punching clears the word
  // instead of passing 0.
  void Punch(int position) { Main().punch = static_cast<WORD>(0xC000 | position); }
};

// The low bits of the mailbox word count trays from zero: 0x1000 | 2 gives VTRAY3, and 9 ends at
// VTRAY7. Without 0x1000, bin 61 writes no line. Bins 9 and 75 still get a name, OPTIONFACEDOWN
// and UPPER.
TEST_F(FinishingCommands, OutputBinOfTheNewerGeneration) {
  struct Case {
    WORD bin;
    WORD mailbox;
    DWORD flags;
    const char* bytes;
  } const cases[] = {
      {1, 0, 0, "@PJL SET OUTBIN=UPPER \r\n"},
      {2, 0, 0, "@PJL SET OUTBIN=LOWER \r\n"},
      {4, 0, 0, "@PJL SET OUTBIN=OPTIONFACEDOWN \r\n"},
      {6, 0x1000, 0, ""},
      {6, 0, 1u << 12, "@PJL SET OUTBIN=LOWER \r\n"},
      {9, 0, 0, "@PJL SET OUTBIN=OPTIONFACEDOWN \r\n"},
      {21, 0, 0, "@PJL SET OUTBIN=STACKER \r\n"},
      {52, 0, 0, "@PJL SET OUTBIN=VTRAY4FACEUP \r\n"},
      {66, 0, 0, "@PJL SET OUTBIN=VTRAY3FACEDOWN \r\n"},
      {61, 0, 0, ""},
      {61, 0x1000 | 2, 0, "@PJL SET OUTBIN=VTRAY3FACEUP \r\n"},
      {62, 0x1000 | 9, 0, "@PJL SET OUTBIN=VTRAY7FACEDOWN \r\n"},
      {73, 0, 0, "@PJL SET OUTBIN=VJOBSEPARATOR2FACEDOWN \r\n"},
      {75, 0, 0, "@PJL SET OUTBIN=UPPER \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bin);
    Bin(c.bin);
    Newer();
    Main().mailbox = c.mailbox;
    Main().flags = c.flags;
    EXPECT_EQ(Run([&] { init.SendOutputBin(&job); }), c.bytes);
  }
  Bin(1);
  // Bin 1 gave UPPER in the first row. Only the generation key is gone now, and with it the line.
  ModelWith({});
  EXPECT_EQ(Run([&] { init.SendOutputBin(&job); }), "") << "older generation";
}

TEST_F(FinishingCommands, StackingOfBothGenerations) {
  struct Case {
    const char* name;
    bool newer;
    WORD bin;
    // A staple of 0 means none, but punching needs -1 for none because 0 is a valid position.
    int staple, punch;
    DWORD flags;
    WORD mailbox;
    bool setupCollate;
    const char* bytes;
  } const cases[] = {
      {"newer, bin 8, collation by the setting", true, 8, 0, -1, MAIN_FLAG_COLLATE, 0, true, "SSTK;"},
      {"newer, bin 8, collation by the DEVMODE", true, 8, 0, -1, MAIN_FLAG_COLLATE, 0, false, "CSTK;"},
      {"newer, bin 6 with mailbox 3", true, 6, 0, -1, 0, 0x1000 | 2, false, "MSTK3;"},
      {"newer, bin 37", true, 37, 0, -1, 0, 0, false, "MSTK3;"},
      {"newer, bin 1", true, 1, 0, -1, 0, 0, false, ""},
      {"older, bin 28, staple 2 on A4, offset", false, 28, 2, -1, 1u << 10, 0, false, "STAK2;STPL2;"},
      {"older, bin 35, offset and punch", false, 35, 0, 0, 1u << 10, 0, false, "STAK52;MSTK1;JOG;PNCH;"},
      {"older, bin 9, offset", false, 9, 0, -1, 1u << 10, 0, false, "STAK3;JOG;"},
      {"older, bin 9, face up", false, 9, 0, -1, 1u << 12, 0, false, "STAK2;"},
      {"older, bin 4, staple", false, 4, 2, -1, 0, 0, false, "STPL1;"},
      {"older, bin 34", false, 34, 0, -1, 0, 0, false, "FOLD1;"},
      {"older, bin 26", false, 26, 0, -1, 0, 0x1000 | 4, false, "STAK52;MSTK5;"},
      {"older, bin 29, punch and staple 2", false, 29, 2, 3, 0, 0, false, "STAK3;PNCH1;STPL50;"},
      {"older, unknown bin", false, 60, 0, -1, 0, 0, false, "STAK1;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bin(c.bin);
    if (c.newer) {
      Newer();
    } else {
      ModelWith({});
    }
    // These are set after the model is rebuilt, and staple and punch are cleared first because the
    // helpers run only for rows that ask for them. Otherwise a staple from one row would reach the
    // next.
    Main().flags = c.flags;
    Main().mailbox = c.mailbox;
    Main().staple = 0;
    Main().punch = 0;
    if (c.staple != 0) Staple(c.staple);
    if (c.punch >= 0) Punch(c.punch);
    // The DEVMODE asks for no collation while the first two rows set the driver's own collate
    // flag. The setup option then decides: with it the flag counts and gives SSTK, without it the
    // DEVMODE counts and gives CSTK.
    Dm().dmFields &= ~DM_COLLATE;
    Dm().dmCollate = 0;
    Block().installedOptions = c.setupCollate ? SETUP_OPTION_IGNORE_APP_COLLATE : 0;
    pd.orientation = 1;
    EXPECT_EQ(Run([&] { init.SendOutputStacking(&job); }), c.bytes);
  }
}

// The same position can turn with the page: bin 6, position 2 is ONE in orientation 1 and
// ONEOPPOSED in orientation 2. Position 1 writes nothing, and the unknown position 9 is sent as
// DEFAULT.
TEST_F(FinishingCommands, StapleOption) {
  struct Case {
    WORD bin;
    int position;
    SHORT orientation;
    const char* bytes;
  } const cases[] = {
      {4, 1, 1, ""},
      {4, 2, 1, "@PJL SET STAPLEOPTION=ONEOPPOSED\r\n@PJL SET FINISH=STAPLE \r\n"},
      {6, 2, 2, "@PJL SET STAPLEOPTION=ONEOPPOSED\r\n@PJL SET FINISH=STAPLE \r\n"},
      {6, 2, 1, "@PJL SET STAPLEOPTION=ONE\r\n@PJL SET FINISH=STAPLE \r\n"},
      {16, 2, 1, "@PJL SET STAPLEOPTION=ONE\r\n@PJL SET FINISH=STAPLE \r\n"},
      {16, 4, 1, "@PJL SET STAPLEOPTION=ONEOPPOSED\r\n@PJL SET FINISH=STAPLE \r\n"},
      {16, 2, 2, "@PJL SET STAPLEOPTION=ONEOPPOSED\r\n@PJL SET FINISH=STAPLE \r\n"},
      {19, 2, 1, "@PJL SET STAPLEOPTION=ONE\r\n@PJL SET FINISH=STAPLE \r\n"},
      {29, 2, 1, "@PJL SET STAPLEOPTION=VUPPERLEFT\r\n@PJL SET FINISH=STAPLE \r\n"},
      {29, 4, 1, "@PJL SET STAPLEOPTION=VUPPERRIGHT\r\n@PJL SET FINISH=STAPLE \r\n"},
      {1, 3, 1, "@PJL SET STAPLEOPTION=TWO\r\n@PJL SET FINISH=STAPLE \r\n"},
      {1, 6, 1, "@PJL SET STAPLEOPTION=VRIGHTTWO\r\n@PJL SET FINISH=STAPLE \r\n"},
      {1, 9, 1, "@PJL SET STAPLEOPTION=DEFAULT\r\n@PJL SET FINISH=STAPLE \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bin " << c.bin << " position " << c.position);
    Bin(c.bin);
    Newer();
    Staple(c.position);
    pd.orientation = c.orientation;
    EXPECT_EQ(Run([&] { init.SendStapleOption(&job); }), c.bytes);
  }
  // The staple word of the last row is still set and gave DEFAULT there. The model has one size
  // record, so index 5 finds none and both lines disappear.
  Main().printSizeIndex = 5;
  EXPECT_EQ(Run([&] { init.SendStapleOption(&job); }), "") << "a size index past the records";
}

// Position 2 depends on the punch unit: kind 3 gives PNCH1 and MAIN, kind 2 gives PNCH2 and SUB1.
// Position 4 has a command in the first form but no PJL line.
TEST_F(FinishingCommands, PunchOptionAndPunch) {
  struct Case {
    int position;
    WORD unit;
    const char* braxol;
    const char* pjl;
  } const cases[] = {
      {0, 1, "PNCH;", "@PJL SET VPUNCHOPTION=DEFAULT\r\n@PJL SET FINISH=VPUNCH \r\n"},
      {1, 1, "", ""},
      {2, 3, "PNCH1;", "@PJL SET VPUNCHOPTION=MAIN\r\n@PJL SET FINISH=VPUNCH \r\n"},
      {2, 2, "PNCH2;", "@PJL SET VPUNCHOPTION=SUB1\r\n@PJL SET FINISH=VPUNCH \r\n"},
      {4, 1, "PNCH2;", ""},
      {6, 2, "PNCH62;", "@PJL SET VPUNCHOPTION=RIGHTSUB\r\n@PJL SET FINISH=VPUNCH \r\n"},
      {10, 1, "PNCH71;", "@PJL SET VPUNCHOPTION=UPPERMAIN\r\n@PJL SET FINISH=VPUNCH \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Bin(16);
    ModelWith({});  // older generation, no data copier: the PJL line is sent too
    Punch(c.position);
    Block().punchUnitKind = c.unit;
    EXPECT_EQ(Run([&] { init.SendPunch(&job); }), c.braxol);
    EXPECT_EQ(Run([&] { init.SendPunchOption(&job); }), c.pjl);
  }
  // Position 0 with unit kind 1 wrote the DEFAULT option in the first row. The DataCopier key
  // alone removes it.
  ModelWith({{"DataCopier", 1}});
  Punch(0);
  EXPECT_EQ(Run([&] { init.SendPunchOption(&job); }), "") << "an older data copier";
}

TEST_F(FinishingCommands, FoldCountBookletJogAndRotation) {
  Bin(34);
  Newer();
  Staple(2);
  EXPECT_EQ(Run([&] { init.SendFold(&job); }), "@PJL SET FINISH=VFOLD \r\n");
  Bin(69);
  Newer({{"ReverseBooklet", 1}});
  EXPECT_EQ(Run([&] { init.SendFold(&job); }), "@PJL SET FINISH=VREVERSEFOLD \r\n");

  // The staple count starts at bit 10, so 4 << 10 is read back as STPC4.
  Main().staple = static_cast<WORD>(0x300 | 2 | (4 << 10));
  EXPECT_EQ(Run([&] { init.SendStapleCount(&job); }), "STPC4;");
  Main().staple = 0x300 | 1;
  // Position 1 carries no count of its own, so the number comes from bit 4 upwards of the booklet
  // flags: 3 << 4 gives STPC3.
  Main().bookletFlags = 3 << 4;
  EXPECT_EQ(Run([&] { init.SendStapleCount(&job); }), "STPC3;") << "sheets per set";

  // Bit 10 asks for the offset and bit 6 for rotated collation. Each is answered by its own call.
  Main().flags = (1u << 10) | (1u << 6);
  EXPECT_EQ(Run([&] {
              init.SendJobOffsetJog(&job);
              init.SendRotatedCollation(&job);
            }),
            "JOG;@PJL SET VROTATEDCOLLATION=ON \r\n");

  Newer({{"DuplexStandard", 1}, {"BookletSupport", 1}});
  // The booklet command needs the disk as well as the model keys. The second call changes only
  // this option and must write nothing.
  Block().installedOptions = SETUP_OPTION_HARDDISK;
  Main().bookletFlags = 1 | (1 << 2);
  EXPECT_EQ(Run([&] { init.SendBooklet(&job); }), "BKLT2;");
  Block().installedOptions = 0;
  EXPECT_EQ(Run([&] { init.SendBooklet(&job); }), "") << "no disk";
}

}  // namespace
}  // namespace qv::pdl::test
