// Fixed sequences and the page codes the output modules share.
#include "pdl_fixture.h"

namespace qv::pdl::test {
namespace {

// These tests drive CPDLInit through PdlFixture and compare what it writes or returns with fixed
// values. A test sets model values with Model, changes the job's settings in Main, Block or Dm,
// then either collects the bytes of some send calls with Run or asks a getter for a number. Each
// Model call replaces the values of the one before, so a key left out counts as missing.
// FixedSequences covers command strings and the switches that silence them; PageCodes covers
// numbers worked out from the page settings. Settings stay in place between loop passes, so the
// loops rewrite the ones their cases depend on.
class FixedSequences : public PdlFixture {};

// The expected string is the output of the calls joined in order, so reordering the calls means
// reordering the string. Begin and End together make the leading !R!EXIT; pair, and the F_OF,
// F_ON, RES and SEM6 calls each bring such a pair of their own.
TEST_F(FixedSequences, BytesAndGates) {
  Model({{"JWJapanese", 1}});
  EXPECT_EQ(Run([&] {
              init.BeginBraxol(&job);
              init.EndBraxol(&job);
              init.SendBraxolFOff(&job);
              init.SendBraxolFOn(&job);
              init.SendBraxolReset(&job);
              init.SendColorGroupStart(&job);
              init.SendResetPage(&job);
              init.SendStapleMode0(&job);
              init.SendBraxolSem6(&job);
            }),
            "!R!EXIT;!R!F_OF;EXIT;!R!F_ON;EXIT;!R!RES;EXIT;SCG;RPG;STM0;!R!SEM6;EXIT;");
  Model({});
  EXPECT_EQ(Run([&] { init.SendBraxolReset(&job); }), "") << "RES only on JWJapanese models";

  // JWJapanese stays set here, so the silent reset comes from the job's switch and not from the
  // model.
  job.machineSwitches["IsBraxol"] = 0;
  Model({{"JWJapanese", 1}, {"PCLXLVersion", 21}});
  const std::string off = Run([&] {
    init.SendBraxolFOff(&job);
    init.SendBraxolFOn(&job);
    init.SendBraxolReset(&job);
    init.SendImageRefinement(&job);
    init.SendPclXlStreamHeader(&job);
  });
  // rfind with position 0 matches only at the very start, so this one check also shows that the
  // four calls before the header wrote nothing.
  EXPECT_EQ(off.rfind(") HP-PCL XL;2;1;Comment", 0), 0u) << "the stream header has no gate: " << off;
}

TEST_F(FixedSequences, BraxolGateOfTheUniversalDriverAndRemoveBraxol) {
  // Without the universal driver, the job's switch must be on and RemoveBraxol must be off. With
  // it the device's answer decides alone: the fourth case is enabled although the switch is 0 and
  // RemoveBraxol is 1, and the fifth is disabled although both would allow it.
  struct Case {
    bool universal, vovarizDevice;
    DWORD isBraxol;
    bool removeBraxol;
    bool enabled;
  } const cases[] = {
      {false, false, 1, false, true},  {false, false, 0, false, false}, {false, false, 1, true, false},
      {true, true, 0, true, true},     {true, false, 1, false, false},
  };
  // Overrides the device question with a plain field, so that a case can set the answer.
  class Universal : public PdlPrinterData {
   public:
    bool device = false;
    bool GetUniversalVovarizDevice() override { return device; }
  };
  for (const Case& c : cases) {
    Universal upd;
    ModelImage m;
    m.AddBase({{"RemoveBraxol", c.removeBraxol ? 1 : 0}});
    upd.SetModelImage(m.bytes());
    upd.SetUniversalDriver(c.universal);
    upd.device = c.vovarizDevice;
    PdlJob j(&upd);
    j.machineSwitches["IsBraxol"] = c.isBraxol;
    EXPECT_EQ(init.IsBraxolEnabled(&j), c.enabled) << c.universal << c.isBraxol << c.removeBraxol;
  }
  PdlJob noValue(&pd);
  EXPECT_TRUE(init.IsBraxolEnabled(&noValue)) << "a missing value counts as on";
}

TEST_F(FixedSequences, StreamHeaderAndImageRefinement) {
  // The header is not just the two digits of the version: 21 gives 2;1, but 25 gives 1;1 like
  // version 11, where splitting the digits would give 2;5.
  const std::pair<LONG, const char*> headers[] = {
      {20, ") HP-PCL XL;2;0;"}, {21, ") HP-PCL XL;2;1;"}, {30, ") HP-PCL XL;3;0;"},
      {11, ") HP-PCL XL;1;1;"}, {25, ") HP-PCL XL;1;1;"}};
  for (const auto& [version, head] : headers) {
    Model({{"PCLXLVersion", version}});
    const std::string line = Run([&] { init.SendPclXlStreamHeader(&job); });
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  }
  // Flag 0x10 chooses between SIR2 and SIR0. A colour model with UI type 1 sends nothing even with
  // the flag set, while a colour model with UI type 5 still sends its command.
  struct Case {
    LONG colour, ui;
    DWORD flags;
    const char* bytes;
  } const refinement[] = {{1, 1, 0x10, ""}, {0, 0, 0x10, "SIR2;"}, {0, 0, 0, "SIR0;"}, {1, 5, 0, "SIR0;"}};
  for (const Case& c : refinement) {
    Model({{"ColorPrinter", c.colour}, {"ColorUIType", c.ui}});
    Main().flags = c.flags;
    EXPECT_EQ(Run([&] { init.SendImageRefinement(&job); }), c.bytes);
  }
}

class PageCodes : public PdlFixture {
 protected:
  // The binding is written even when duplex is off, so a case can check that a leftover binding
  // has no effect on its own.
  void Duplex(bool on, WORD binding) {
    Main().duplexFlags = on ? 0x9 : 0;
    Main().duplexBinding = binding;
  }
  // A chosen feeding edge e with sub-choices s, t, u.
  void Edge(int e, int s = 0, int t = 0, int u = 0) {
    // Bit 0x200 marks the edge as chosen, which is how edge 0 (0x200) differs from no edge at all
    // (0). Each sub-choice has two bits and must stay within 0 to 3, or it runs into its
    // neighbour. Edge(3, 1) gives 3 | 0x200 | 0x400 = 0x603.
    Main().finishingEdge = static_cast<WORD>(e | 0x200 | (s << 10) | (t << 12) | (u << 14));
  }
};

TEST_F(PageCodes, OrientationCode) {
  // Without a chosen edge, flag 0x4 turns the page: portrait goes from 0 to 2. With one, the edge
  // takes over: edges 2 and 9 return 0 for portrait although the flag is set, and edge 2 returns 3
  // for landscape although it is clear.
  struct Case {
    const char* name;
    SHORT orientation;
    bool feedingEdge;
    int e, s;
    DWORD flags;
    int code;
  } const cases[] = {
      {"portrait, rotate bit", 1, false, 0, 0, 0x4, 2},
      {"landscape, rotate bit", 2, false, 0, 0, 0x4, 3},
      {"portrait", 1, false, 0, 0, 0, 0},
      {"edge 2 portrait never turns", 1, true, 2, 0, 0x4, 0},
      {"edge 2 landscape always turns", 2, true, 2, 0, 0, 3},
      {"edge 3, s 1", 1, true, 3, 1, 0, 2},
      {"edge 1, s 0, portrait", 1, true, 1, 0, 0, 2},
      {"edge 0 landscape, one page per sheet, not rotatable", 2, true, 0, 0, 0, 3},
      {"edge 9", 1, true, 9, 0, 0x4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Feeding edges are supported in every case, so only the chosen mark in finishingEdge
    // separates the cases with an edge from those without.
    Model({{"FeedingEdgeSupport", 1}});
    pd.orientation = c.orientation;
    Main().flags = c.flags;
    Main().pagesPerSheet = 1;
    Main().printSizeIndex = 0;  // no MEDIA_SIZE records: not rotatable
    // Cleared first, because Edge runs only for some cases and the previous case's edge would
    // otherwise carry over.
    Main().finishingEdge = 0;
    if (c.feedingEdge) Edge(c.e, c.s);
    EXPECT_EQ(init.GetFinishingRotation(&job), c.code);
  }
}

TEST_F(PageCodes, DuplexModeAndBinding) {
  // Binding 2 is the long edge (mode 1, side 1) and 3 the short edge (mode 2, side 0). Side 0xFFFF
  // means no binding side and goes with mode 0; binding 1 ends there too, even with duplex on. A
  // booklet, or edge 0 on a size that cannot be turned, makes long-edge binding come out as short
  // edge.
  struct Case {
    const char* name;
    bool on;
    WORD binding;
    bool booklet, edge;
    int mode;
    WORD side;
  } const cases[] = {
      {"off", false, 2, false, false, 0, 0xFFFF},
      {"long edge", true, 2, false, false, 1, 1},
      {"short edge", true, 3, false, false, 2, 0},
      {"binding 1", true, 1, false, false, 0, 0xFFFF},
      {"booklet forces short edge", true, 2, true, false, 2, 0},
      {"edge 0 on a size that cannot be turned swaps", true, 2, false, true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both features are supported throughout and no media sizes are added, so the results differ
    // only through the settings below.
    Model({{"BookletSupport", 1}, {"FeedingEdgeSupport", 1}});
    Duplex(c.on, c.binding);
    Main().bookletFlags = c.booklet ? 1 : 0;
    Main().finishingEdge = 0;
    if (c.edge) Edge(0);
    EXPECT_EQ(init.GetDuplexMode(&job), c.mode);
    EXPECT_EQ(init.GetDuplexBindingSide(&job), c.side);
  }
}

TEST_F(PageCodes, PrinterCopyCount) {
  // The count is what the printer itself is asked to repeat. Five collated copies become 1 when a
  // RAM disk or engine collation deals with them, and stay 5 otherwise. Zero and negative counts
  // become 1.
  struct Case {
    const char* name;
    short copies;
    bool collate, ramDisk, engineCollate;
    int count;
  } const cases[] = {
      {"collated on a RAM disk: the driver copies", 5, true, true, false, 1},
      {"no disk, no retention", 5, true, false, false, 5},
      {"engine collation", 5, true, false, true, 1},
      {"no copies", 0, false, false, false, 1},
      {"negative copies", -3, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model({{"EngineCollate", c.engineCollate ? 1 : 0}});
    Dm().dmCopies = c.copies;
    // In a DEVMODE, dmFields tells which members hold values, so dmCollate needs this bit to
    // count. The private collate flag is set to match it, so the two never disagree.
    Dm().dmFields |= DM_COLLATE;
    Dm().dmCollate = c.collate ? 1 : 0;
    Main().flags = c.collate ? MAIN_FLAG_COLLATE : 0;
    Main().jobStorage = 0;
    Main().jobOptions = 0;
    Block().installedOptions = c.ramDisk ? SETUP_OPTION_RAMDISK : 0;
    EXPECT_EQ(init.GetPrinterCopyCount(&job), c.count);
  }
}

TEST_F(PageCodes, PclXlMediaSizeAndSources) {
  // The code depends on the version as well as the paper: A4 (9) is 2 in version 11 but 108 in
  // version 20. Unusual papers differ too: 999 gives 108 in version 11, while 500 gives 266 in
  // version 20. In version 11, paper 315 still gives 266 and 316 gives 108, which fixes where that
  // range ends.
  struct Case {
    LONG version;
    short paper;
    int size;
  } const sizes[] = {{11, 9, 2},      {20, 9, 108},    {11, 1, 0},      {20, 1, 106},    {11, 256, 266},
                     {20, 256, 266},  {11, 999, 108},  {20, 500, 266},  {20, 295, 108},  {11, 296, 266},
                     {11, 297, 266},  {11, 315, 266},  {11, 316, 108},  {20, 297, 266}};
  for (const Case& c : sizes) {
    SCOPED_TRACE(::testing::Message() << c.version << " paper " << c.paper);
    Model({{"PCLXLVersion", c.version}});
    Main().scaleInfo = 0x80000000u;  // printed at paper size
    Dm().dmPaperSize = c.paper;
    EXPECT_EQ(init.GetPclXlMediaSize(&job), c.size);
  }
  // The codes follow no formula (4 gives 100, 5 gives 199), so each pair is listed. The model is
  // still the one from the last size case.
  const std::pair<short, int> sources[] = {{7, 1}, {1, 101}, {4, 100}, {5, 199}, {6, 0}, {276, 107}};
  for (const auto& [source, code] : sources) {
    Dm().dmDefaultSource = source;
    EXPECT_EQ(init.GetPaperSourceCode(&job), code) << source;
  }
  Main().coverFlags = 1;
  // The source is stored one bit up, so source 1 is written as 2. A cover has its own mapping:
  // source 1 gives 0 here but 101 as a paper source above.
  Main().coverSourceB = static_cast<WORD>(1 << 1);
  Main().transparencyFlags = 0;
  EXPECT_EQ(init.GetCoverSourceCode(&job, false), 0) << "a cover from source 1";
  // The front cover's field still holds source 1, so 106 shows that the true argument reads this
  // field instead.
  Main().insertSourceB = static_cast<WORD>(267 << 1);
  EXPECT_EQ(init.GetCoverSourceCode(&job, true), 106) << "the back cover's source";
}

TEST_F(PageCodes, ManualDuplexLine) {
  Model({{"ManualDuplexPJL", 1}});
  Main().duplexFlags = 0x2;
  EXPECT_EQ(Run([&] { init.SendManualDuplex(&job); }), "@PJL SET VMANUALDUPLEX=ON \r\n");
  // The duplex flag stays set, so the missing model key alone silences the line.
  Model({});
  EXPECT_EQ(Run([&] { init.SendManualDuplex(&job); }), "");
}

TEST_F(PageCodes, RotatableSize) {
  struct Case {
    const char* name;
    // An initializer_list only refers to its elements. They live as long as the table because each
    // entry is built in place inside it.
    std::initializer_list<std::pair<std::string_view, LONG>> keys;
    // The index picks one of the four sizes added below: 0 Letter, 1 A4, 2 A3, 3 B5. The lower
    // mask overrides the usual answer: 0x4 has only bit 2 set, so A3 at index 2 becomes rotatable
    // and A4 at index 1 stops being so.
    WORD index;
    bool rotatable;
  } const cases[] = {
      {"A4", {}, 1, true},
      {"A3", {}, 2, false},
      {"index past the sizes", {}, 7, false},
      {"LimitRC: Letter", {{"LimitRC", 1}}, 0, true},
      {"LimitRC: B5 is not", {{"LimitRC", 1}}, 3, false},
      {"lower mask bit 2", {{"EnableRCSizeLower", 0x4}}, 2, true},
      {"lower mask without bit 1", {{"EnableRCSizeLower", 0x4}}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model(c.keys, [](ModelImage& m) {
      const WORD codes[] = {1, 9, 8, 13};
      // The loop number is the record's id, so it must match the position that printSizeIndex
      // refers to.
      for (SHORT i = 0; i < 4; ++i) m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE, i).ValueID = codes[i];
    });
    Main().printSizeIndex = c.index;
    EXPECT_EQ(init.IsRotatableSize(&job), c.rotatable);
  }
}

}  // namespace
}  // namespace qv::pdl::test
