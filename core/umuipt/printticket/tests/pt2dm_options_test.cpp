// The ticket readers of the watermark switches, binding and its feeding edge, covers, inserts
// and interleaving, job storage with its barcode, trays and user box, the job name, separation,
// and the colour and quality options of the driver's own namespace.
#include "pt2dm_fixture.h"

#include "PT2DMReaders.h"
#include "wmark_selection.h"

namespace {

using namespace pt2dmtest;

// Fixture for ticket options. A test puts known start values straight into the private sections of
// the DEVMODE, converts a ticket body with Read and compares the fields afterwards, so a value
// that a reader must leave alone can be told from one it writes.
class Pt2dmOptions : public Pt2dmTest {
 protected:
  WMARK_SELECTION* Watermark() {
    // The section lies inside the DEVMODE that dm_ holds. It is looked up at each call rather than
    // kept, so the result belongs to the DEVMODE in use at that moment.
    return reinterpret_cast<WMARK_SELECTION*>(qv::privdata::Find(dm_.get(), PRIVATE_DATA_ID_WATERMARK, 0));
  }
  // The watermark section under another id: the DEVMODE has none.
  void DropWatermark() {
    auto* h = reinterpret_cast<PRIVATE_SECTION_HEADER*>(Watermark());
    // A fatal assertion leaves just this helper, not the test that called it. Its use here is to
    // keep the write below from going through a null pointer.
    ASSERT_NE(h, nullptr);
    // Only the id changes. The section keeps its place and size, so the DEVMODE stays well formed
    // while a search for the watermark id no longer matches it.
    h->wId = 20001;
  }
};

// A feature with the given inner markup (options and sub-features) as it stands.
std::string Raw(const std::string& name, const std::string& inner) {
  // The inner markup goes in without escaping and in the order given. That lets a case nest
  // sub-features beside the option, or leave the option out to reach a reader's default.
  return "<psf:Feature name=\"" + name + "\">" + inner + "</psf:Feature>";
}
std::string Option(const std::string& name) { return "<psf:Option name=\"" + name + "\"/>"; }
// A parameter typed as a string. Several readers depend on where it stands relative to the
// features, so the callers choose its place in the body.
std::string Text(const std::string& name, const std::string& value) { return Init(name, value, "xsd:string"); }

// The level comes from the first letter alone and is case-sensitive: J gives 1, D gives 2, P gives
// 4. A lower-case j and the empty keyword both give 0.
TEST(Pt2dmScope, TheScopeOfAKeywordIsItsFirstLetter) {
  const struct {
    const WCHAR* keyword;
    BYTE level;
  } cases[] = {{u"", 0}, {u"JobInputBin", 1}, {u"DocumentInputBin", 2}, {u"PageInputBin", 4}, {u"jobInputBin", 0}};
  for (const auto& c : cases) EXPECT_EQ(IQvPT2DM::GetScopeLevel(c.keyword), c.level) << pttest::Utf8(c.keyword);
}

// Each case starts from enabled, page mode 3 and no cover printing. Mode 1 stands for the first
// page, 2 for all but the first, and 3 is the start value that an unknown or foreign option must
// leave.
TEST_F(Pt2dmOptions, TheWatermarkSwitchesItsPrintOnCoverAndItsPages) {
  struct Case {
    std::string body;
    DWORD enabled, pageMode, onCover;
    const char* why;
  };
  // Print-on-cover is a sub-feature of the watermark. It counts once the watermark has an option
  // that leaves it on: beside psk:Text it sets the field to 1, without an option the field stays
  // 0.
  const std::string cover = Feature("qv:PrintOnCover", "psk:On");
  const Case cases[] = {
      {Feature("psk:PageWatermark", "psk:None"), 0, 3, 0, "None switches it off; the pages stay"},
      {Raw("psk:PageWatermark", Option("psk:Text") + cover), 1, 3, 1, "Text with its covers"},
      {Raw("psk:PageWatermark", cover), 0, 3, 0, "no option: off, and the covers are not read"},
      {Feature("psk:PageWatermark", "qv:Text"), 1, 3, 0, "another namespace leaves it"},
      {Feature("qv:PageWatermarkPageSelection", "qv:FirstPageOnly"), 1, 1, 0, "first page only"},
      {Feature("qv:PageWatermarkPageSelection", "qv:ExceptFirstPage"), 1, 2, 0, "all but the first"},
      {Feature("qv:PageWatermarkPageSelection", "psk:FirstPageOnly"), 1, 3, 0, "a psk option leaves the pages"},
      {Feature("qv:PageWatermarkPageSelection", "qv:Sometimes"), 1, 3, 0, "an unknown choice leaves them"},
  };
  for (const Case& c : cases) {
    // The model is put in use before the start values are written, since those have to be in the
    // DEVMODE that Read converts.
    Use(ModelImage());
    Watermark()->dwEnabled = 1;
    Watermark()->dwPageMode = 3;
    Watermark()->dwPrintOnCover = 0;
    Read(c.body);
    EXPECT_EQ(Watermark()->dwEnabled, c.enabled) << c.why;
    EXPECT_EQ(Watermark()->dwPageMode, c.pageMode) << c.why;
    EXPECT_EQ(Watermark()->dwPrintOnCover, c.onCover) << c.why;
  }
  // Without the watermark module's section both readers succeed and change nothing.
  Use(ModelImage());
  DropWatermark();
  // The copy is taken after the section was renamed, so the changed id is part of what is expected
  // and any other difference comes from the readers.
  std::vector<BYTE> expected = dm_.bytes();
  // Both watermark features are in one ticket, so the reader of the switch and the reader of the
  // pages each meet the absent section, and the result must still be S_OK.
  EXPECT_EQ(Read(Feature("psk:PageWatermark", "psk:None") + Feature("qv:PageWatermarkPageSelection", "qv:AllPages")),
            S_OK);
  EXPECT_EQ(dm_.bytes(), expected);
}

TEST_F(Pt2dmOptions, AReferencedMediaSizeIsTruncatedTowardZero) {
  Use(ModelImage());
  // The two dimensions take different routes. The width is a reference that has to be resolved
  // through the ParameterInit at the end of the ticket, while the height holds its value directly.
  const std::string body =
      Feature("psk:PageMediaSize", "psk:CustomMediaSize",
              "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>"
              "</psf:ScoredProperty>" +
                  Scored("psk:MediaSizeHeight", "-7.9", "xsd:decimal")) +
      Init("psk:PageMediaSizeMediaSizeWidth", "99.9", "xsd:decimal");
  ComPtr<IXMLDOMDocument2> doc = pttest::Load(pttest::Wide(Ticket(body)));
  ASSERT_TRUE(doc);
  pttest::Attached wrapper(doc.Get());
  ASSERT_EQ(wrapper.Result(), S_OK);
  ComPtr<IXMLDOMElement> feature, option;
  ASSERT_EQ(wrapper->FindFeature(nullptr, PT_NS_PSK, u"PageMediaSize", feature.Put()), S_OK);
  ASSERT_EQ(wrapper->GetOption(feature.Get(), option.Put(), 0), S_OK);
  // ReadMediaSizeDimensions is called directly on the option found above, so the raw numbers can
  // be checked before any later step turns them into DEVMODE fields.
  IQvPT2DM converter(&pd_);
  // Neither expected result is -1, so an output that was not written shows up as a failure.
  LONG width = -1, height = -1;
  EXPECT_EQ(converter.ReadMediaSizeDimensions(&wrapper.Get(), option.Get(), &width, &height), S_OK);
  EXPECT_EQ(width, 99);
  EXPECT_EQ(height, -7);
}

// In the edge word the low bits hold the edge code, bit 9 says the edge is in use, and bits 10 and
// 11 mark portrait and landscape. The left edge in landscape turns 0x0301 into 0x0B02: bits 8, 9
// and 11 with code 2. In portrait it gives 0x0700: bits 8, 9 and 10 with code 0.
TEST_F(Pt2dmOptions, BindingAndTheFeedingEdgeOfBoundOutput) {
  struct Case {
    bool feedingEdge;
    std::string body;
    WORD booklet, edge;  // expected; they start at 0 and 0x0301 (code 1 chosen and in use)
    const char* why;
  };
  // The feeding edge is nested inside the binding feature, and an empty name leaves that
  // sub-feature out altogether, which is not the same case as psk:None.
  auto binding = [](const std::string& option, const std::string& edge) {
    return Raw("psk:DocumentBinding", Option(option) + (edge.empty() ? "" : Feature("qv:JobBindAllDocumentsFeedingEdge", edge)));
  };
  // The base orientation is a parameter of its own outside the binding. The cases place it before
  // as well as after the binding, and the edge code has to come out right both ways.
  const std::string landscape = Text("qv:JobBindAllDocumentsBaseOrientation", "Landscape");
  const std::string portrait = Text("qv:JobBindAllDocumentsBaseOrientation", "Portrait");
  // Where no edge is taken the old code remains: without an orientation 0x0301 becomes 0x0101, bit
  // 9 cleared and code 1 kept. With psk:None in portrait it becomes 0x0501, which also records the
  // orientation.
  const Case cases[] = {
      {false, binding("psk:Booklet", "psk:BindLeft") + landscape, 3, 0x0001, "no feeding edge: bits 8 and 9 cleared"},
      {true, binding("psk:None", ""), 0, 0x0301, "None leaves the booklet bits"},
      {true, landscape + binding("psk:Booklet", "psk:BindLeft"), 3, 0x0B02, "left edge in landscape: code 2"},
      {true, binding("psk:None", "psk:BindLeft") + portrait, 0, 0x0700, "left edge in portrait: code 0"},
      {true, binding("psk:None", "psk:BindBottom") + landscape, 0, 0x0B01, "bottom edge in landscape: code 1"},
      {true, binding("psk:None", "qv:MixedFeeding") + portrait, 0, 0x0704, "mixed feeding: code 4"},
      {true, binding("psk:None", "psk:BindLeft"), 0, 0x0101, "no base orientation: the edge stays off"},
      {true, binding("psk:None", "psk:None") + portrait, 0, 0x0501, "None: off in the orientation read"},
  };
  for (const Case& c : cases) {
    // A new model for each case, as FeedingEdgeSupport switched on for one would otherwise carry
    // over to the next.
    ModelImage model;
    if (c.feedingEdge) model.On("FeedingEdgeSupport");
    Use(model);
    Main()->bookletFlags = 0;
    Main()->finishingEdge = 0x0301;
    Read(c.body);
    // Both low bits are set for a booklet, giving 3. The mask keeps the comparison to these two
    // bits of the word.
    EXPECT_EQ(Main()->bookletFlags & 3u, c.booklet) << c.why;
    EXPECT_EQ(Main()->finishingEdge, c.edge) << c.why;
  }
}

// In the flags, 0x1 says there is a cover, 0x2 goes with a front cover alone and 0x4 with a back
// cover, whether or not there is a front. In the sides, 0x4 and 0x8 are the front and back of the
// front cover, and 0x20 is the front of the back cover.
TEST_F(Pt2dmOptions, CoversFrontAndBackInEitherOrder) {
  struct Case {
    std::string body;
    DWORD flags, sides;
    const char* why;
  };
  // A front printed on both sides with a blank back gives 0x8 + 0x4 + 0x1 = 0xD for the flags and
  // 0x40 + 0x4 + 0x8 = 0x4C for the sides. A blank cover adds no side bits, so a blank front alone
  // leaves 0x40.
  const Case cases[] = {
      {Feature("psk:JobPrimaryCoverFront", "psk:PrintBoth") + Feature("psk:JobPrimaryCoverBack", "psk:BlankCover"), 0xD,
       0x4C, "front printed both sides, back blank"},
      {Feature("psk:JobPrimaryCoverBack", "psk:BlankCover") + Feature("psk:JobPrimaryCoverFront", "psk:PrintBoth"), 0xD,
       0x4C, "the same the other way round"},
      {Feature("psk:DocumentCoverFront", "psk:BlankCover") + Feature("psk:DocumentCoverBack", "psk:NoCover"), 0xB, 0x40,
       "no back cover after a blank front: front only"},
      {Feature("psk:JobPrimaryCoverBack", "psk:PrintFront"), 0xD, 0x60, "a back cover printed on its front"},
      {Feature("psk:JobPrimaryCoverFront", "psk:PrintBack"), 0xB, 0x48, "a front cover printed on its back"},
      {Feature("psk:DocumentCoverFront", "psk:PrintFront") + Feature("psk:JobPrimaryCoverFront", "psk:NoCover"), 0xB,
       0x44, "the job's cover after the document's is not read"},
      {Feature("psk:JobPrimaryCoverFront", "psk:NoCover") + Feature("psk:DocumentCoverFront", "psk:PrintFront"), 0xB,
       0x44, "the document's overrides the job's"},
      {Feature("psk:JobPrimaryCoverFront", "qv:PrintBoth"), 0x8, 0x40, "another namespace: only the reset"},
  };
  for (const Case& c : cases) {
    Use(ModelImage());
    Main()->coverFlags = 0x8;  // printed covers stay marked
    // This bit lies outside the sides the readers write and must come through every case, just
    // like 0x8 in the flags.
    Main()->coverOptions = 0x40;
    Read(c.body);
    EXPECT_EQ(Main()->coverFlags, c.flags) << c.why;
    EXPECT_EQ(Main()->coverOptions, c.sides) << c.why;
  }
}

// Bit 0 of the insert flags is the switch, bit 1 the printed front and bit 2 the printed back.
// From 7, printing on the back gives 5 and on the front 3, while switching off clears bit 0 alone
// and gives 6.
TEST_F(Pt2dmOptions, PageInsertsAndInterleavedSheets) {
  struct Case {
    std::string body;
    DWORD inserts, interleave;
    WORD paper;
    const char* why;
  };
  const DWORD pages = 5u << 3;  // a page number above the switches stays
  // For the interleaving flags, bit 1 stays set throughout the off case: 3 becomes 2. Blank sheets
  // give 1 and printed sheets 3.
  const Case cases[] = {
      {Feature("qv:JobPageInsert", "qv:PrintBack"), pages | 5, 0x2, 0x0001, "printed on the back: the paper follows"},
      {Feature("qv:JobPageInsert", "qv:PrintFront"), pages | 3, 0x2, 0x0000, "printed on the front"},
      {Feature("qv:JobPageInsert", "qv:NoPageInsert"), pages | 6, 0x2, 0x0001, "off: the paper word is left"},
      {Feature("qv:JobPageInsert", "psk:PrintBoth"), pages | 6, 0x2, 0x0001, "a psk option switches it off"},
      {Feature("qv:JobTransparencyInterleaving", "qv:BlankInterleaving"), pages | 6, 0x1, 0x0001, "blank sheets"},
      {Feature("qv:JobTransparencyInterleaving", "qv:PrintBacking"), pages | 6, 0x3, 0x0001, "printed sheets"},
      {Feature("qv:JobTransparencyInterleaving", "psk:PrintBacking"), pages | 6, 0x2, 0x0001, "another namespace"},
  };
  for (const Case& c : cases) {
    Use(ModelImage());
    // All three switches start set, so a reader that fails to clear the side not chosen is
    // noticed. The page number beside them has the value 5 shifted by 3, which is 40.
    Main()->pageInsertFlags = pages | 7;
    Main()->transparencyFlags = 0x3;
    Main()->insertSourceA = 0x0001;
    Read(c.body);
    // The table's column counts just for the feature the ticket names. For a ticket without an
    // insert the expected value is the start value, pages | 7, whatever the row says.
    EXPECT_EQ(Main()->pageInsertFlags, c.body.find("JobPageInsert") != std::string::npos ? c.inserts : pages | 7) << c.why;
    // The same goes for interleaving: a ticket about inserts has to leave 0x3 untouched, although
    // those rows list 0x2.
    EXPECT_EQ(Main()->transparencyFlags, c.body.find("Interleaving") != std::string::npos ? c.interleave : 0x3u) << c.why;
    EXPECT_EQ(Main()->insertSourceA, c.paper) << c.why;
  }
}

// The model decides where the switch goes. With retention it is bit 20 of jobStorage and bit 30 of
// jobOptions is cleared. Without retention bit 20 is cleared and bit 30 is set, and the low bits
// of both fields take the kind.
TEST_F(Pt2dmOptions, JobStorageModesAndWhereTheSwitchLies) {
  struct Case {
    bool retention;
    std::string option;
    DWORD storage, box;  // both start with mode 3 / kind 6 and their switches as noted
    const char* why;
  };
  const DWORD on20 = 1u << 20, on30 = 1u << 30, code = 1u << 21;
  // The low bits of the storage word are the mode and bit 21 the access-code switch. Temporary
  // without retention turns mode 3 into 5, keeps bit 21, loses bit 20, and turns box kind 6 into 5
  // with bit 30 set.
  const Case cases[] = {
      {true, "qv:SharedDataBox", on20 | code | 1, 6, "shared data box is proof and hold"},
      {true, "qv:JobStorage", on20 | 2, 6, "job storage drops the access-code switch"},
      {true, "psk:None", code | 3, 6, "None: off, the mode kept"},
      {true, "qv:NoSuchMode", code | 3, 6, "an unknown mode: off, the mode kept"},
      {false, "qv:Temporary", code | 5, on30 | 5, "no retention: box kind 5 and the box switch"},
      {true, "qv:Permanent", on20 | code | 6, 6, "retention: the storage switch"},
  };
  for (const Case& c : cases) {
    ModelImage model;
    if (c.retention) model.On("JOBRetentionSupport");
    Use(model);
    Main()->jobStorage = on20 | code | 3;
    Main()->jobOptions = on30 | 6;
    // The count of 5 includes the terminating zero, which EXPECT_STREQ needs below. The same holds
    // for the 7 bytes of the next copy.
    std::memcpy(Main()->accessCode, "1234", 5);
    std::memcpy(Main()->text854, "secret", 7);
    // The two lock fields start from different values, one set and one zero, so a reader that
    // clears them is caught as well as one that sets them.
    Main()->lockOpened = 0x5A;
    Main()->unlocked = 0;
    Read(Feature("qv:JobStorage", c.option));
    EXPECT_EQ(Main()->jobStorage, c.storage) << c.why;
    // With retention, bit 30 is masked out here because it has a check of its own below. Without
    // retention the mask removes nothing, so the bit is compared as part of the expected value.
    EXPECT_EQ(Main()->jobOptions & ~(c.retention ? on30 : 0u), c.box) << c.why;
    if (c.retention) {
      EXPECT_EQ(Main()->jobOptions & on30, 0u) << c.why;
    }
    // A ticket brings no secret and opens no lock.
    EXPECT_STREQ(Main()->accessCode, "1234") << c.why;
    EXPECT_STREQ(Main()->text854, "secret") << c.why;
    EXPECT_EQ(Main()->lockOpened, 0x5A) << c.why;
    EXPECT_EQ(Main()->unlocked, 0) << c.why;
  }
}

// A tray number is read from the hexadecimal digits after VMB and becomes one bit of an array of
// 32-bit words. VMB000A is tray 10, bit 10 of word 0; VMB00FF is tray 255, bit 31 of word 7.
// VMB0100 would need word 8 and must set nothing.
TEST_F(Pt2dmOptions, VirtualMailboxTraysAndThePrompt) {
  struct Case {
    std::string list;  // options of the tray list
    std::vector<int> trays;
    BYTE listSet;
    const char* why;
  };
  const Case cases[] = {
      {Option("qv:VMB000A"), {10}, 1, "hexadecimal tray 10"},
      {Option("qv:VMB0000") + Option("qv:VMB00FF"), {0, 255}, 1, "the first and the last tray"},
      {Option("qv:VMB0100"), {}, 1, "tray 256 has no bit"},
      {Option("qv:Mailbox"), {}, 1, "no tray named: the list is taken all the same"},
      {Option("psk:VMB0003"), {}, 1, "another namespace names no tray"},
      {"", {}, 0, "an empty list"},
  };
  for (const Case& c : cases) {
    ModelImage model;
    model.On("JOBRetentionSupport");
    Use(model);
    Main()->jobStorage = 0;
    // 33 = 1 * 32 + 1, hence word 1, bit 1. The ticket adds to the trays already chosen and does
    // not replace them, and this bit is the proof.
    Main()->dword444[1] = 1u << 1;  // tray 33, chosen before
    // The prompt and the tray list are sub-features of the storage feature beside its mode, with
    // the prompt placed before the list so that it is read even when the list turns out empty.
    const std::string storage = Raw("qv:JobStorage", Option("qv:VirtualMailBox") + Feature("qv:JobStorageVMBPrompt", "psk:On") +
                                                         Raw("qv:JobStorageVMBList", c.list));
    const HRESULT hr = Read(storage);
    std::vector<int> trays;
    for (int t = 0; t < 256; ++t) {
      // The preset tray is left out of the collected list, as it would otherwise appear in the
      // result of every case. It has its own check below.
      if (t != 33 && ((Main()->dword444[t / 32] >> (t % 32)) & 1u)) trays.push_back(t);
    }
    EXPECT_EQ(trays, c.trays) << c.why;
    EXPECT_TRUE(Main()->dword444[1] & 2u) << c.why << ": a tray chosen before stays";
    // This mark tells that a list with at least one option was met, even if none of its options
    // yielded a tray. An empty list leaves it 0.
    EXPECT_EQ(Main()->byte476[1], c.listSet) << c.why;
    EXPECT_TRUE(Main()->flags & (1u << 26)) << c.why;
    if (c.list.empty()) {
      // An empty list is reported as S_FALSE, still a success code, so the prompt and the mode
      // read with it stand.
      EXPECT_EQ(hr, S_FALSE) << c.why;
    }
  }
}

// The barcode word packs several fields: pages in the low bits (1 first page, 3 all), 4 for the
// printed ID, a placement from bit 3, the position from bit 7 and 0x200 for vertical. The
// placement is derived from position and orientation together.
TEST_F(Pt2dmOptions, BarcodeAndUserBoxOfStoredJobs) {
  struct Case {
    std::string mode;
    std::string inner;
    DWORD barcode;  // starts at 0
    WORD userBox;   // starts at 9
    const char* why;
  };
  const std::string lowerLeftVertical = Feature("qv:PrintBarcodeID", "psk:On") + Feature("qv:BarcodePosition", "qv:LowerLeft") +
                                        Feature("qv:BarcodeOrientation", "qv:Vertical");
  // Upper right without an orientation counts as horizontal: 1 + (1 shifted by 7) + (3 shifted by
  // 3) = 0x99. The first case adds up to 0x337.
  const Case cases[] = {
      {"qv:Temporary", Raw("qv:JobBarcode", Option("qv:AllPages") + lowerLeftVertical), 0x3 | 4 | (2 << 7) | 0x200 | (6 << 3),
       9, "lower left, vertical: placement 6"},
      {"qv:Permanent", Raw("qv:JobBarcode", Option("qv:FirstPageOnly") + Feature("qv:BarcodePosition", "qv:UpperRight")),
       0x1 | (1 << 7) | (3 << 3), 9, "upper right, horizontal: placement 3"},
      {"qv:Temporary", Raw("qv:JobBarcode", Option("psk:None") + lowerLeftVertical), 0, 9, "None: nothing more read"},
      {"qv:QuickCopy", Raw("qv:JobBarcode", Option("qv:AllPages")), 0, 9, "quick copy has no barcode"},
      {"qv:UserBox", Feature("qv:JobUserBox", "qv:DisplayList"), 0, 2, "the box list"},
      {"qv:UserBox", Feature("qv:JobUserBox", "psk:DisplayList"), 0, 0, "another namespace: prompt only"},
      {"qv:ProofHold", Feature("qv:JobUserBox", "qv:DisplayList"), 0, 9, "no user box in this mode"},
  };
  for (const Case& c : cases) {
    ModelImage model;
    model.On("JOBRetentionSupport").On("JOBSupport").On("SupportUserBox");
    Use(model);
    Main()->dword480 = 0;
    // Neither the list (2) nor the prompt (0) gives 9, so a 9 at the end means that the user box
    // was not read in that mode.
    Main()->word850 = 9;
    Read(Raw("qv:JobStorage", Option(c.mode) + c.inner));
    EXPECT_EQ(Main()->dword480, c.barcode) << c.why;
    EXPECT_EQ(Main()->word850, c.userBox) << c.why;
  }
  // A model that hides the barcode takes none.
  ModelImage hidden;
  // The same switches as above with HideBarcode in place of the user box. Without it, all pages
  // would store 3 in the barcode word.
  hidden.On("JOBRetentionSupport").On("JOBSupport").On("HideBarcode");
  Use(hidden);
  Read(Raw("qv:JobStorage", Option("qv:Temporary") + Raw("qv:JobBarcode", Option("qv:AllPages"))));
  EXPECT_EQ(Main()->dword480, 0u);
}

// The reads up to the separation table share one DEVMODE, so each begins with what the one before
// left. Moving them or putting a model in use in between changes what they check.
TEST_F(Pt2dmOptions, JobNameAndSeparation) {
  Use(ModelImage());
  Main()->jobNameFlags = 0;
  std::memcpy(Main()->customJobName, "kept", 5);
  // The custom name before the switch that turns it on is skipped.
  Read(Text("qv:JobNameCustomName", "Report") + Feature("qv:JobJobName", "qv:CustomJobName"));
  EXPECT_EQ(Main()->jobNameFlags & 1u, 1u);
  EXPECT_STREQ(Main()->customJobName, "kept");
  Read(Feature("qv:JobJobName", "qv:CustomJobName") + Text("qv:JobNameCustomName", "Report"));
  EXPECT_STREQ(Main()->customJobName, "Report");
  // The switch is still 1 from the read before, which is what makes an ignored option visible
  // here. The following read, with the driver's own prefix, then clears it.
  Read(Feature("qv:JobJobName", "psk:ApplicationDefined"));
  EXPECT_EQ(Main()->jobNameFlags & 1u, 1u) << "another namespace leaves it";
  Read(Feature("qv:JobJobName", "qv:ApplicationDefined"));
  EXPECT_EQ(Main()->jobNameFlags & 1u, 0u);

  const DWORD offset = MAIN_FLAG_SEPARATION_OFFSET, rotate = MAIN_FLAG_SEPARATION_ROTATE;
  // Offset is the start value for all four. Rotate has to clear it and not merely add its own
  // flag, qv:Off clears it, and the foreign psk:Off leaves it.
  const struct {
    const char* option;
    DWORD expected;
  } separations[] = {{"qv:Rotate", rotate}, {"qv:Offset", offset}, {"psk:Off", offset}, {"qv:Off", 0}};
  for (const auto& s : separations) {
    Use(ModelImage());
    Main()->flags = offset;
    Read(Feature("qv:JobSeparation", s.option));
    EXPECT_EQ(Main()->flags & (offset | rotate), s.expected) << s.option;
  }
}

// The level goes into bits 20 to 23 of the flags. psk:On means level 2 on a model with NewLeanTone
// and 1 on the others, and the 50 option means 3 or 1 in the same way.
TEST_F(Pt2dmOptions, TonerSavingFollowsTheModelsLevels) {
  struct Case {
    bool newLeanTone;
    std::string option;
    DWORD level;
    BYTE stored;  // starts at 7
  };
  // The separate byte follows the level for psk:On, and for the 50 option on the older kind of
  // model. With off, an unknown option or the newer levels chosen by name it keeps its 7.
  const Case cases[] = {
      {true, "psk:On", 2, 2},        {false, "psk:On", 1, 1},   {false, "qv:LeanTone50", 1, 1},
      {true, "qv:LeanTone50", 3, 7}, {true, "psk:Off", 0, 7},   {true, "qv:LeanTone75", 2, 7},
      {false, "qv:Other", 0, 7},
  };
  for (const Case& c : cases) {
    ModelImage model;
    if (c.newLeanTone) model.On("NewLeanTone");
    Use(model);
    // All four level bits start set, so the new level has to replace the field: level 2 must give
    // 0x200001. Bit 0 lies outside the field and has to stay.
    Main()->flags = 0xF00000u | 1u;
    Main()->printModeByte = 7;
    Read(Feature("qv:JobLeanTone", c.option));
    EXPECT_EQ(Main()->flags, (c.level << 20) | 1u) << c.option << " new " << c.newLeanTone;
    EXPECT_EQ(Main()->printModeByte, c.stored) << c.option << " new " << c.newLeanTone;
  }
}

// The defaults differ by feature: an edge smoothing feature without an option counts as on, a
// black text feature without one as off. An option from another namespace is read like a missing
// one, so black graphics go off.
TEST_F(Pt2dmOptions, OnOffQualityOptionsAndTheirDefaults) {
  struct Case {
    std::string body;
    DWORD flags;
    WORD gloss, quality;  // flags start at 0x10, gloss at 0x20, quality at 0x0401
    const char* why;
  };
  // In the quality word bit 0 is black text, bit 10 black graphics, bit 6 portability, and pattern
  // scaling starts at bit 11. Fine patterns give 0x0401 + 0x1800 = 0x1C01.
  const Case cases[] = {
      {Raw("qv:JobEdgeSmoothing", ""), 0x10, 0x20, 0x0401, "edge smoothing without an option stays on"},
      {Feature("qv:JobEdgeSmoothing", "psk:Off"), 0, 0x20, 0x0401, "edge smoothing off"},
      {Raw("qv:JobBlackText", ""), 0x10, 0x20, 0x0400, "black text without an option goes off"},
      {Feature("qv:JobBlackGraphics", "qv:On"), 0x10, 0x20, 0x0001, "another namespace reads as off"},
      {Feature("qv:JobGlossMode", "psk:Off"), 0x10, 0, 0x0401, "gloss off"},
      {Feature("qv:JobPatternScaling", "qv:Fine"), 0x10, 0x20, 0x0401 | (3 << 11), "fine patterns"},
      {Feature("qv:JobPatternScaling", "qv:Medium") + Feature("qv:PagePatternScaling", "qv:Coarse"), 0x10, 0x20,
       0x0401 | (1 << 11), "the page's scaling overrides the job's"},
      {Feature("psk:JobOutputOptimization", "psk:OptimizeForPortability"), 0x10, 0x20, 0x0401 | (1 << 6), "portability"},
      {Feature("psk:JobOutputOptimization", "psk:OptimizeForQuality"), 0x10, 0x20, 0x0401, "an unknown aim leaves it"},
  };
  for (const Case& c : cases) {
    Use(ModelImage());
    Main()->flags = 0x10;
    Main()->colorModeFlags = 0x20;
    Main()->imageOptions = 0x0401;
    Read(c.body);
    EXPECT_EQ(Main()->flags, c.flags) << c.why;
    EXPECT_EQ(Main()->colorModeFlags, c.gloss) << c.why;
    EXPECT_EQ(Main()->imageOptions, c.quality) << c.why;
  }
}

// The correction value names the method: 8 for the system, 2 for none, 1 for a table, 4 for ink
// simulation. Monitor simulation stores 0 there and sets colorAdjustOptions instead.
TEST_F(Pt2dmOptions, ColourCorrectionTablesSimulationsAndSystemManagement) {
  struct Case {
    WORD colorUI;
    BYTE pdl;
    std::string option;
    WORD table;  // the table before
    DWORD correction;
    DWORD monitor;
    WORD tableAfter, ink, monitorKind;
    DWORD icm;
    const char* why;
  };
  // Tables 21 and 100 are exchanged when colour interface 5 goes to ICM or to None, while a table
  // such as 3 is kept. A table the model or output language cannot provide, like Pantone without
  // language 3, falls back to 0.
  const Case cases[] = {
      {5, 7, "qv:ICM", 100, 0x8, 0, 21, 0, 0, qv::pt2dm::kIcmMethodSystem, "ICM turns 100 into 21"},
      {5, 7, "qv:ICM", 3, 0x8, 0, 3, 0, 0, qv::pt2dm::kIcmMethodSystem, "a chosen table stays"},
      {5, 7, "psk:None", 21, 0x2, 0, 100, 0, 0, qv::pt2dm::kIcmMethodNone, "None turns 21 into 100"},
      {2, 7, "psk:None", 21, 0x2, 0, 21, 0, 0, qv::pt2dm::kIcmMethodNone, "other colour interfaces keep the table"},
      {5, 7, "qv:Pantone", 3, 0x1, 0, 0, 0, 0, qv::pt2dm::kIcmMethodNone, "Pantone needs output language 3"},
      {5, 3, "qv:Pantone", 3, 0x1, 0, 14, 0, 0, qv::pt2dm::kIcmMethodNone, "Pantone"},
      {5, 7, "qv:CustomTable", 3, 0x1, 0, 0, 0, 0, qv::pt2dm::kIcmMethodNone, "no downloaded tables"},
      {5, 7, "qv:Graph", 3, 0x1, 0, 12, 0, 0, qv::pt2dm::kIcmMethodNone, "a table by name"},
      {5, 7, "qv:MonitorSimulationNTSC", 3, 0x0, 1, 3, 0, 5, qv::pt2dm::kIcmMethodNone, "monitor simulation"},
      {5, 7, "qv:InkSimulationDIC", 3, 0x4, 0, 3, 4, 0, qv::pt2dm::kIcmMethodNone, "ink simulation"},
      {5, 7, "qv:Temperature", 3, 0x9, 0, 3, 1, 1, 99, "an unknown correction: the tables, the method kept"},
      {5, 7, "psk:Other", 3, 0xE, 1, 3, 0, 0, 99, "another psk name changes nothing"},
  };
  for (const Case& c : cases) {
    ModelImage model;
    // The colour interface number sits from bit 10 of this model word, so interface 5 is stored as
    // 5 * 1024 = 5120.
    model.Field(196, static_cast<WORD>(c.colorUI << 10));
    Use(model);
    setup_.pdlCode = c.pdl;
    // The output language has to be handed over before Read, because the choice of the Pantone
    // table depends on it.
    pd_.SetSetupBlock(setup_);
    Main()->colorMode = 0;
    Main()->colorCorrection = 0xE;
    Main()->colorAdjustOptions = 1;
    Main()->colorReproduction = c.table;
    Main()->word416 = 0;
    Main()->word424 = 0;
    // A marker that none of the written methods uses: where a case expects 99, the reader must not
    // have touched the method.
    dm_->dmICMMethod = 99;
    Read(Feature("qv:JobColorCorrection", c.option));
    EXPECT_EQ(Main()->colorCorrection, c.correction) << c.why;
    EXPECT_EQ(Main()->colorAdjustOptions, c.monitor) << c.why;
    EXPECT_EQ(Main()->colorReproduction, c.tableAfter) << c.why;
    EXPECT_EQ(Main()->word416, c.ink) << c.why;
    EXPECT_EQ(Main()->word424, c.monitorKind) << c.why;
    EXPECT_EQ(dm_->dmICMMethod, c.icm) << c.why;
  }
  // Monochrome output takes no colour correction.
  ModelImage model;
  // Field 292 makes downloaded tables available. Without it the custom table case above ends at
  // table 0, with it at 13.
  model.Field(196, 5 << 10).Field(292, 1);
  Use(model);
  Main()->colorMode = 2;
  Main()->colorCorrection = 0x2;
  // The option is one that would set the correction to 1, so the 2 that remains shows that colour
  // mode 2 stopped it. The same ticket takes effect as soon as the mode is 0.
  Read(Feature("qv:JobColorCorrection", "qv:CustomTable"));
  EXPECT_EQ(Main()->colorCorrection, 0x2u);
  Main()->colorMode = 0;
  Read(Feature("qv:JobColorCorrection", "qv:CustomTable"));
  EXPECT_EQ(Main()->colorReproduction, 13) << "downloaded tables on this model";
}

// The selection is the chosen set and the kind is the colour model: 1 for RGB, 3 for HSL. Choosing
// a kind keeps a set that is already there, and None clears both fields.
TEST_F(Pt2dmOptions, ColourAdjustmentAndTrapping) {
  struct Case {
    std::string body;
    DWORD selection, kind;  // start at 2 and 0
    WORD trapping;          // starts at 3
    const char* why;
  };
  const Case cases[] = {
      {Feature("qv:JobColorAdjustment", "qv:RGB"), 2, 1, 3, "a chosen set stays, the kind changes"},
      {Feature("qv:JobColorAdjustment", "qv:HSL"), 2, 3, 3, "hue, saturation and lightness"},
      {Feature("qv:JobColorAdjustment", "psk:None"), 0, 0, 3, "None"},
      {Feature("qv:JobColorAdjustment", "qv:Monochrome"), 2, 0, 3, "monochrome changes nothing"},
      {Feature("qv:PageColorTrapping", "psk:On"), 2, 0, 3, "On keeps the level"},
      {Feature("qv:PageColorTrapping", "psk:Off"), 2, 0, 0, "Off"},
      {Feature("qv:PageColorTrapping", "qv:On"), 2, 0, 0, "another namespace: off"},
  };
  for (const Case& c : cases) {
    Use(ModelImage());
    Main()->colorAdjustSelection = 2;
    Main()->colorAdjustment = 0;
    // A level other than 0, since On has nothing to store here and simply leaves the level, while
    // Off and any foreign option write 0.
    Main()->trapping = 3;
    Read(c.body);
    EXPECT_EQ(Main()->colorAdjustSelection, c.selection) << c.why;
    EXPECT_EQ(Main()->colorAdjustment, c.kind) << c.why;
    EXPECT_EQ(Main()->trapping, c.trapping) << c.why;
  }
  Use(ModelImage());
  // With no set chosen, RGB has to pick set 1, as a kind alone would leave the adjustment without
  // a set. The cases above start at 2 and so do not reach this.
  Main()->colorAdjustSelection = 0;
  Read(Feature("qv:JobColorAdjustment", "qv:RGB"));
  EXPECT_EQ(Main()->colorAdjustSelection, 1u) << "RGB without a set takes the first";
}

}  // namespace
