// Duplex, stapling, punching, binding and covers in the tickets of edited demo DEVMODEs.
#include "dm2pt_fixture.h"

namespace {

using namespace dm2pttest;

// Runs edited finishing settings of a DEVMODE through the converter and compares the options that
// reach the ticket. Each test installs a changed model text, takes a copy of the printer's default
// DEVMODE, sets private fields and converts against a small capabilities document of its own. The
// model has to be installed before the DEVMODE is copied, because the copy comes from the
// installed printer. Where rows need different models the fixture is restarted for each row;
// elsewhere one installation serves the whole table and only the DEVMODE is renewed.
class Dm2ptFinishing : public Dm2ptFixture {};

// Both two-sided options offer a DuplexMode of Automatic and the one-sided option offers none. A
// Manual in the ticket therefore cannot be a plain copy of the option; the converter has to
// replace the value.
const std::u16string kDuplexCaps = pttest::Wide(
    "<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:OneSided\"/>"
    "<psf:Option name=\"psk:TwoSidedLongEdge\"><psf:ScoredProperty name=\"psk:DuplexMode\"><psf:Value "
    "xsi:type=\"xsd:string\">Automatic</psf:Value></psf:ScoredProperty></psf:Option><psf:Option "
    "name=\"psk:TwoSidedShortEdge\"><psf:ScoredProperty name=\"psk:DuplexMode\"><psf:Value "
    "xsi:type=\"xsd:string\">Automatic</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>");

// Bit 8 of the flags switches duplex on: the third row has binding 2 without it and stays
// one-sided. With it, binding 2 gives the long edge and 3 the short edge, while the low bits 2 and
// 1 give Manual and Automatic. The booklet row expects two sides with all duplex flags clear.
TEST_F(Dm2ptFinishing, DuplexChoosesTheEdgeAndTellsHowItIsMade) {
  Install(ModelText("qw7655c.mds").Set("BASE_FEATURES", "BookletSupport", "1"));
  struct Case {
    WORD flags, binding, booklet;
    std::string option, mode;
    const char* why;
  };
  const Case cases[] = {
      {8 | 2, 2, 0, "psk:TwoSidedLongEdge", "Manual", "manual duplex on the long edge"},
      {8 | 1, 3, 0, "psk:TwoSidedShortEdge", "Automatic", "device duplex on the short edge"},
      {1, 2, 0, "psk:OneSided", "<none>", "duplex not switched on"},
      {0, 0, 3, "psk:TwoSidedShortEdge", "Automatic", "a booklet is printed on the short edge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevMode d = Default();
    d.main()->duplexFlags = c.flags;
    d.main()->duplexBinding = c.binding;
    d.main()->bookletFlags = c.booklet;
    // The public field stays at 1, which is simplex, in every row, so a two-sided result can only
    // come from the private fields.
    d.dm()->dmDuplex = 1;
    ASSERT_EQ(TicketFor(kDuplexCaps, d), S_OK);
    EXPECT_EQ(Chosen("psk:JobDuplexAllDocumentsContiguously"), c.option);
    EXPECT_EQ(Scored("psk:JobDuplexAllDocumentsContiguously", "psk:DuplexMode"), c.mode);
  }
}

const Names kStaples = {"psk:None", "psk:StapleTopLeft", "psk:StapleTopRight", "psk:StapleBottomLeft",
                        "psk:StapleBottomRight", "qv:StapleDual", "psk:StapleDualLeft", "psk:StapleDualTop"};

// The same stored code 2 gives three different corners: top left as stored, top right or bottom
// right once the feeding edge is supported, depending on the finisher's Description. The finishing
// edge word is the same in every row, so the model alone makes the difference.
TEST_F(Dm2ptFinishing, StaplePositionTurnsWithTheFeedingEdgeAndTheFinisher) {
  struct Case {
    bool feeding;
    WORD description;  // of the installed finisher option
    WORD code;
    std::string option;
    const char* why;
  };
  const Case cases[] = {
      {true, 21, 2, "psk:StapleBottomRight", "finisher class 2, top left fed on edge 1"},
      {true, 13, 2, "psk:StapleTopRight", "finisher class 3, top left fed on edge 1"},
      {false, 13, 2, "psk:StapleTopLeft", "no feeding edge: as stored"},
      {false, 13, 3, "qv:StapleDual", "dual staple without feeding edge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A row needs its own model, so the fixture is rebuilt before the next installation.
    TearDown();
    SetUp();
    ModelText model("qw7655c.mds");
    model.Set("PRINTER_SET_UP 2", "Description", std::to_string(c.description));
    if (c.feeding) model.Set("BASE_FEATURES", "FeedingEdgeSupport", "1");
    else model.Clear("FeedingEdgeSupport");
    Install(model);
    // Bit 2 matches the PRINTER_SET_UP 2 record edited above; the finisher whose Description the
    // row sets is the one marked as installed.
    SetupBlock()->installedOptionMask = 1u << 2;
    DevMode d = Default();
    d.main()->staple = static_cast<WORD>(0x300 | c.code);
    d.main()->finishingEdge = static_cast<WORD>(1 | (1u << 9) | (1u << 10));  // e 1, chosen, a 1
    ASSERT_EQ(TicketFor(CapsFeature("psk:JobStapleAllDocuments", kStaples), d), S_OK);
    EXPECT_EQ(Chosen("psk:JobStapleAllDocuments"), c.option);
  }
}

// A capacity of 0 is reached in two ways, by a finisher whose StapleCount is 0 and by a model
// without EnableStapleCount. The staple option is still chosen in both.
TEST_F(Dm2ptFinishing, SheetCapacityComesFromTheFinisherForThePaper) {
  struct Case {
    bool enable;
    std::string stapleCount;
    bool custom;
    std::string capacity;
    const char* why;
  };
  const Case cases[] = {
      {true, "1", false, "50", "A4: the A capacity"},
      {true, "1", true, "30", "custom paper: the B capacity"},
      {true, "0", false, "0", "a finisher without a staple count"},
      {false, "1", false, "0", "a model without staple counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    ModelText model("qw7655c.mds");
    model.Set("FINISHER 1", "StapleCount", c.stapleCount);
    if (c.enable) model.Set("BASE_FEATURES", "EnableStapleCount", "1");
    else model.Clear("EnableStapleCount");
    Install(model);
    DevMode d = Default();
    d.main()->staple = 0x300 | 2;
    d.main()->outputBinIndex = 1;  // the finisher's tray
    // Custom paper is an index equal to the number of media size records, one past the last valid
    // one. Index 0 is A4 in this model.
    d.main()->printSizeIndex = c.custom ? static_cast<WORD>(Data()->GetModelRecordCount(MDT_MEDIA_SIZE)) : 0;
    ASSERT_EQ(TicketFor(CapsFeature("psk:JobStapleAllDocuments", kStaples), d), S_OK);
    EXPECT_EQ(Chosen("psk:JobStapleAllDocuments"), "psk:StapleTopLeft");
    // The offered options carry no scored property, so the one counted here was added by the
    // converter, also when its value is 0.
    EXPECT_EQ(Count(TFeature("psk:JobStapleAllDocuments") + "/psf:Option/psf:ScoredProperty"), 1);
    EXPECT_EQ(Scored("psk:JobStapleAllDocuments", "psk:SheetCapacity"), c.capacity);
  }
}

// Bit 0x8000 decides whether holes are punched: 0xC000 | 3 gives three holes, 0x4000 | 3 gives
// None for both the edge and the hole count.
TEST_F(Dm2ptFinishing, PunchAtTheDefaultPlaceWithItsHoleCount) {
  Install(ModelText("qw7655c.mds").Clear("FeedingEdgeSupport"));
  struct Case {
    WORD punch;
    std::string edge, holes;
  };
  const Case cases[] = {
      {0xC000 | 3, "qv:On", "qv:ThreeHole"},
      {0xC000 | 11, "psk:LeftEdge", "qv:FourHole"},
      {0xC000 | 7, "psk:TopEdge", "qv:TwoHole"},
      {0x4000 | 3, "psk:None", "psk:None"},
  };
  const std::u16string caps = CapsFeature(
      "psk:JobHolePunch", {"psk:None", "psk:LeftEdge", "psk:TopEdge", "qv:On"},
      "<psf:Feature name=\"qv:HoleCount\"><psf:Option name=\"psk:None\"/><psf:Option name=\"qv:TwoHole\"/><psf:Option "
      "name=\"qv:ThreeHole\"/><psf:Option name=\"qv:FourHole\"/></psf:Feature>");
  for (const Case& c : cases) {
    DevMode d = Default();
    d.main()->punch = c.punch;
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:JobHolePunch"), c.edge) << c.punch;
    EXPECT_EQ(Text(TFeature("psk:JobHolePunch") + "/psf:Feature[@name='qv:HoleCount']/psf:Option/@name"), c.holes);
  }
}

// Read as inches, 0.5 is 12700 microns; the expected 17780 leaves 5080 microns for the device's
// margin.
TEST_F(Dm2ptFinishing, GutterIsWrittenInMicronsWithTheDevicesMargin) {
  Install(ModelText("qw7655c.mds").Clear("FeedingEdgeSupport").Clear("DisableGutterSetting"));
  const std::u16string caps = CapsFeature("psk:JobBindAllDocuments", {"psk:None", "psk:BindLeft", "psk:Booklet"}) +
                              CapsParameter("psk:JobBindAllDocumentsGutter");
  DevMode d = Default();
  d.main()->leftGutter = 0.5;
  d.main()->topGutter = 0;
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  EXPECT_EQ(Init("psk:JobBindAllDocumentsGutter"), "17780");
  EXPECT_EQ(Chosen("psk:JobBindAllDocuments"), "psk:BindLeft");
  // The top gutter is already 0, so no gutter remains. The parameter is then left out rather than
  // written as 0. Each conversion loads an empty ticket, so the first result cannot show through
  // here.
  d.main()->leftGutter = 0;
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  EXPECT_EQ(Inits("psk:JobBindAllDocumentsGutter"), 0) << "no gutter, no booklet, no feeding edge";
  EXPECT_EQ(Chosen("psk:JobBindAllDocuments"), "psk:None");
}

// In the mode, bit 1 turns covers on, 2 asks for the front only and 4 for front and back. In the
// print word, 4 and 8 are the front cover's two sides, 0x20 and 0x10 the back cover's. Thus 4 | 8
// is PrintBoth on the front, and 0x20 alone leaves the front blank and prints the back's front
// side. The first row fills both source words and expects the tray, not the media type.
TEST_F(Dm2ptFinishing, CoversAndTheirSources) {
  Install(ModelText("qw7655c.mds"));
  const Names options = {"psk:NoCover", "psk:BlankCover", "psk:PrintFront", "psk:PrintBack", "psk:PrintBoth"};
  const std::u16string caps = CapsFeature("psk:JobPrimaryCoverFront", options) +
                              CapsFeature("psk:JobPrimaryCoverBack", options) +
                              CapsParameter("psk:JobPrimaryCoverFrontSource", "psk:Conditional", "xsd:string") +
                              CapsParameter("psk:JobPrimaryCoverBackSource", "psk:Conditional", "xsd:string");
  struct Case {
    DWORD mode, print;
    WORD typeWord, sourceWord;
    std::string front, back, frontSource, backSource;
    const char* why;
  };
  const Case cases[] = {
      {1 | 2, 4 | 8, 0x0003, 0x0001, "psk:PrintBoth", "psk:NoCover", "Cassette", "<none>",
       "front cover only: the back writes NoCover and no source"},
      {1 | 4, 0x20, 0, 0, "psk:BlankCover", "psk:PrintFront", "Plain", "Plain", "both covers, neither flag: Plain"},
      {1 | 4, 8 | 0x10, 2 << 1 | 1, 0, "psk:PrintBack", "psk:PrintBack", "Transparency", "Transparency",
       "chosen by media type"},
      {0, 0, 0, 0, "psk:NoCover", "psk:NoCover", "<none>", "<none>", "covers off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevMode d = Default();
    d.main()->coverFlags = c.mode;
    d.main()->coverOptions = c.print;
    d.main()->coverSourceA = c.typeWord;
    d.main()->coverSourceB = c.sourceWord;
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:JobPrimaryCoverFront"), c.front);
    EXPECT_EQ(Chosen("psk:JobPrimaryCoverBack"), c.back);
    EXPECT_EQ(Init("psk:JobPrimaryCoverFrontSource"), c.frontSource);
    EXPECT_EQ(Init("psk:JobPrimaryCoverBackSource"), c.backSource);
  }
}

}  // namespace
