// Paper, scaling, bins, orientation, the imageable size, colour, resolution and fonts of the
// tickets of edited demo DEVMODEs.
#include "dm2pt_fixture.h"
#include "platform/config.h"
#include "testing/fake_printer_data.h"

namespace {

using namespace dm2pttest;

// Tests install a model, by Start or by Install, before they call the helpers below, because both
// helpers read the paper records of Data(). Papers are then named by their place among those
// records and not by a fixed index.
class Dm2ptMedia : public Dm2ptFixture {
 protected:
  void Start(const ModelText& model = ModelText("qw7655c.mds")) { Install(model); }
  // Walks the paper records in order and returns the index of the first whose ValueID matches;
  // null records are passed over. A miss reports a failure that does not stop the test and returns
  // 0, so later checks then run against the first paper.
  WORD ModelPaperIndex(WORD valueId) {
    const LONG n = Data()->GetModelRecordCount(MDT_MEDIA_SIZE);
    for (LONG i = 0; i < n; ++i) {
      const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(Data()->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
      if (r && r->ValueID == valueId) return static_cast<WORD>(i);
    }
    ADD_FAILURE() << "no paper " << valueId;
    return 0;
  }
  // Also the first print size index past the model papers, which is where the stored custom papers
  // begin: count + 0 is custom paper 0.
  WORD PaperCount() { return static_cast<WORD>(Data()->GetModelRecordCount(MDT_MEDIA_SIZE)); }
};

TEST_F(Dm2ptMedia, CustomPapersAreNamedByTheirNumberInHexadecimal) {
  Start();
  struct Case {
    int paper;     // dmPaperSize
    int beyond;    // the print size index less the number of model papers
    std::string option;
  };
  // The number is written as three upper-case hexadecimal digits: 26 is 0x1A, hence 01A. The last
  // case uses the same index as the first, so dmPaperSize 256 alone turns the choice to the
  // standard custom option.
  const Case cases[] = {
      {9, 0, "qv:CustomPaper000"},
      {9, 26, "qv:CustomPaper01A"},
      {256, 0, "psk:CustomMediaSize"},
  };
  const std::u16string caps =
      CapsFeature("psk:PageMediaSize", {"psk:ISOA4", "psk:CustomMediaSize", "qv:CustomPaper000", "qv:CustomPaper01A"});
  for (const Case& c : cases) {
    DevMode d = Default();
    d.dm()->dmPaperSize = static_cast<short>(c.paper);
    d.main()->printSizeIndex = static_cast<WORD>(PaperCount() + c.beyond);
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:PageMediaSize"), c.option) << c.paper << " " << c.beyond;
  }
}

TEST_F(Dm2ptMedia, A3KeptAtItsSizePrintsOnA4WithoutAnA3Engine) {
  struct Case {
    bool a3Machine;
    std::string size;
    std::string scaling;
  };
  // The paper and both scales are the same in the two cases, and both scales are 100. The fit
  // option of the first case therefore comes from the replacement of A3 by A4 and not from a zoom.
  const Case cases[] = {
      {false, "psk:ISOA4", "psk:FitApplicationMediaSizeToPageMediaSize"},
      {true, "psk:ISOA3", "psk:None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a3Machine);
    // The framework runs SetUp and TearDown once per test, not per case. Tearing down first and
    // setting up again gives this case a fresh fixture for its own model, and leaves the pair
    // balanced for the framework's final TearDown.
    TearDown();
    SetUp();
    ModelText model("qw7655c.mds");
    if (c.a3Machine) model.Set("BASE_FEATURES", "A3Machine", "1");
    else model.Clear("A3Machine");
    Start(model);
    DevMode d = Default();
    d.dm()->dmPaperSize = 8;
    d.dm()->dmScale = 100;
    d.main()->printSizeIndex = ModelPaperIndex(8);
    d.main()->layoutScaling = 100;
    // The bit is or-ed in so that the other bits of the default scaleInfo stay. The literal is
    // unsigned because bit 31 is the sign bit of a 32-bit int.
    d.main()->scaleInfo |= 1u << 31;
    const std::u16string caps =
        CapsFeature("psk:PageMediaSize", {"psk:ISOA3", "psk:ISOA4"}) +
        CapsFeature("psk:PageScaling", {"psk:None", "psk:Custom", "psk:FitApplicationMediaSizeToPageMediaSize"});
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:PageMediaSize"), c.size);
    EXPECT_EQ(Chosen("psk:PageScaling"), c.scaling);
  }
}

TEST_F(Dm2ptMedia, UniversalDriverChoosesItsFirstPaperByLanguageInTheCopy) {
  struct Case {
    const char16_t* driver;
    LANGID lang;
    std::string option;
    const char* why;
  };
  // The DEVMODE asks for paper 13 in each case, so psk:JISB5 appears only where its own paper is
  // used. The third driver name differs from the others in letter case alone, which shows that the
  // name is matched exactly.
  const Case cases[] = {
      {u"QV Universal Driver", 0x1009, "psk:ISOA5", "Canadian English: the paper of text 380"},
      {u"QV Universal Driver", 0x0407, "psk:ISOA4", "no paper of text 385: the first paper"},
      {u"QV universal driver", 0x1009, "psk:JISB5", "not the universal driver: the DEVMODE's paper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    // Gives paper record 4 the text id 380 that the Canadian English case looks for; that case
    // then expects this record's paper, A5.
    Install(ModelText("qw7655c.mds").Set("MEDIA_SIZE 4", "StringID", "380"), {}, true, c.driver);
    qv::platform::Config().userDefaultLanguage = c.lang;
    DevMode d = Default();
    d.main()->universalPaperId = 999;
    d.main()->printSizeIndex = ModelPaperIndex(13);
    d.dm()->dmPaperSize = 13;
    // Keeps the whole buffer, private blocks included, so that a write to any byte of the DEVMODE
    // during the conversion shows up in the last comparison.
    const std::vector<BYTE> before = d.bytes;
    doc_ = pttest::Load(PT_EMPTY_TICKET);
    ASSERT_EQ(provider_->ConvertDevModeToPrintTicket(d.size(), d.dm(), doc_.Get()), S_OK);
    EXPECT_EQ(Chosen("psk:PageMediaSize"), c.option);
    EXPECT_EQ(d.bytes, before) << "resolved in the converter's copy";
  }
}

TEST_F(Dm2ptMedia, UnofferedPaperFallsBackByLanguage) {
  Start();
  DevMode d = Default();
  d.main()->printSizeIndex = ModelPaperIndex(8);
  d.dm()->dmPaperSize = 8;
  // A4 is listed first and still not chosen, so the result cannot come from taking the first
  // option offered. A3 is missing from the list, which is what forces the fallback.
  ASSERT_EQ(TicketFor(CapsFeature("psk:PageMediaSize", {"psk:ISOA4", "psk:NorthAmericaLetter"}), d), S_OK);
  EXPECT_EQ(Chosen("psk:PageMediaSize"), "psk:NorthAmericaLetter") << "US English";
}

TEST_F(Dm2ptMedia, CustomWidthsAreWrittenInMicrons) {
  Start();
  struct Case {
    int paper;
    bool custom;  // the print size index names a stored custom paper
    DWORD width, height, unit;
    long count;
    std::string width_out, height_out;
    const char* why;
  };
  // Thousandths of an inch are multiplied by 25.4 and tenths of a millimetre by 100: 8500 gives
  // 215900 and 2100 gives 210000. For the limits, 84546800 * 25.4 is 2147488720, past 2147483647.
  // Single precision has steps of 128 just below 2^31, so 2147483000 becomes 2147483008, still in
  // range, while 2147483600 rounds up to 2147483648 and is cut to the largest value.
  const Case cases[] = {
      {9, true, 8500, 11000, 0, 1, "215900", "279400", "thousandths of an inch"},
      {9, true, 2100, 2970, 2, 1, "210000", "297000", "tenths of a millimetre"},
      {256, false, 0, 0, 0, 1, "215900", "279400", "the free custom size in dmPaperWidth"},
      {9, false, 0, 0, 0, 0, "<none>", "<none>", "a model paper has no custom size"},
      {9, true, 0xFFFFFFFFu, 84546800, 0, 1, "2147483647", "2147483647",
       "lengths past a ticket integer (the second just past) give its largest value"},
      {9, true, 21474830, 21474836, 2, 1, "2147483008", "2147483647",
       "in tenths of a millimetre: in range as single precision rounds it, and just past"},
  };
  const std::u16string caps = CapsParameter("psk:PageMediaSizeMediaSizeWidth") +
                              CapsParameter("psk:PageMediaSizeMediaSizeHeight");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevMode d = Default();
    d.dm()->dmPaperSize = static_cast<short>(c.paper);
    // Set in all cases, though the dmPaperSize 256 case is the one meant to use them. The tenths
    // of a millimetre case proves that a stored custom paper ignores them: it expects 210000, not
    // 215900.
    d.dm()->dmPaperWidth = 2159;
    d.dm()->dmPaperLength = 2794;
    // With dmPaperSize 256 the index names the model's A4, yet the free size is expected, so the
    // paper number decides before the index does.
    d.main()->printSizeIndex = c.custom ? PaperCount() : ModelPaperIndex(9);
    d.main()->customWidth = c.width;
    d.main()->customLength = c.height;
    d.main()->customUnit = c.unit;
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Inits("psk:PageMediaSizeMediaSizeWidth"), c.count);
    EXPECT_EQ(Init("psk:PageMediaSizeMediaSizeWidth"), c.width_out);
    EXPECT_EQ(Init("psk:PageMediaSizeMediaSizeHeight"), c.height_out);
  }
}

TEST_F(Dm2ptMedia, ZoomOfOneHundredWritesNoOffsetOrScale) {
  Start();
  const std::u16string caps = CapsParameter("psk:PageScalingOffsetWidth") + CapsParameter("psk:PageScalingOffsetHeight") +
                              CapsParameter("psk:PageScalingScaleWidth") + CapsParameter("psk:PageScalingScaleHeight");
  DevMode d = Default();
  d.main()->layoutScaling = 100;
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  // At a zoom of 100 none of the four parameters may appear, although the capabilities offer them
  // all. At 150 all four must, with the zero offsets written out as "0" and not left away.
  EXPECT_EQ(Count("/psf:PrintTicket/psf:ParameterInit"), 0);
  d.main()->layoutScaling = 150;
  d.main()->offsetX = 0;
  d.main()->offsetY = 0;
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  EXPECT_EQ(Count("/psf:PrintTicket/psf:ParameterInit"), 4);
  EXPECT_EQ(Init("psk:PageScalingOffsetWidth"), "0");
  // The document's page and the paper are the same: the scale is the zoom itself.
  EXPECT_EQ(Init("psk:PageScalingScaleWidth"), "150");
  EXPECT_EQ(Init("psk:PageScalingScaleHeight"), "150");
}

// A model record of the type: its header, then the fields from offset 12.
std::vector<BYTE> Record(SHORT type, SHORT index, DWORD size, const std::vector<std::pair<size_t, WORD>>& fields) {
  // Bytes that no field sets stay zero. Offsets count from the start of the record, header
  // included, so they must be 12 or more to leave the header intact, and size must reach past the
  // last WORD written.
  std::vector<BYTE> r(size, 0);
  MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
  std::memcpy(r.data(), &h, sizeof h);
  for (const auto& [offset, value] : fields) Put16(r.data(), offset, value);
  return r;
}

// Margin records come only from converted universal models, so this one is built by hand.
TEST(Dm2ptImageable, LandscapeImageableSizeTakesTheMarginRecordsLandscapePair) {
  qv::testing::FakePrinterData pd;
  std::vector<BYTE> model = Record(MDT_MEDIA_SIZE, 0, sizeof(MD_MEDIA_SIZE), {{16, 9}, {24, 2100}, {26, 2970}, {28, 42}, {30, 42}});
  // The expected origin is 42 and 50 times 100, the pair at offsets 24 and 26. The other values
  // differ on purpose: 10 and 11 would show as 1000 and 1100, and the paper record's own 42 and 42
  // would give a height of 4200. The extent takes the origin off both sides: 297000 - 2 * 4200 =
  // 288600 and 210000 - 2 * 5000 = 200000.
  const std::vector<BYTE> margin = Record(MDT_PDL_MEDIA_SIZE, 0, 32, {{12, 0}, {14, 9}, {16, 10}, {18, 11}, {24, 42}, {26, 50}});
  model.insert(model.end(), margin.begin(), margin.end());
  pd.SetModelImage(model);
  DevMode d;
  d.bytes.assign(sizeof(DEVMODEW), 0);
  d.dm()->dmSize = sizeof(DEVMODEW);
  d.dm()->dmPaperSize = 9;
  // Landscape exchanges the sides of the paper: the record's 2100 by 2970 must come out 297000
  // wide and 210000 high.
  d.dm()->dmOrientation = 2;
  d.add(PRIVATE_DATA_ID_MAIN, PRIVATE_DATA_SIZE_MAIN);
  d.main()->printSizeIndex = 0;
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  {
    // The document lives in this inner block so that its COM pointer is released before
    // CoUninitialize runs.
    ComPtr<IXMLDOMDocument2> doc = pttest::Load(u"<psf:PrintTicket" + pttest::Declarations() + u" version=\"1\"/>");
    ASSERT_TRUE(doc);
    {
      pttest::Attached ticket(doc.Get());
      ASSERT_EQ(ticket.Result(), S_OK);
      IQvDM2PT converter(&pd);
      ASSERT_EQ(converter.WritePageImageableSize(&ticket.Get(), d.dm()), S_OK);
    }
    const std::string xml = pttest::Markup(doc.Get());
    struct Case {
      const char* name;
      const char* value;
    };
    const Case cases[] = {{"ImageableSizeWidth", "297000"}, {"ImageableSizeHeight", "210000"}, {"OriginWidth", "4200"},
                          {"OriginHeight", "5000"},         {"ExtentWidth", "288600"},          {"ExtentHeight", "200000"}};
    for (const Case& c : cases) {
      // Compares serialized text, so the order of name, value element and type attribute matters.
      // The closing "<" ends the number: a value of 42000 would not pass for 4200.
      const std::string want = std::string("name=\"psk:") + c.name + "\"><psf:Value xsi:type=\"xsd:integer\">" + c.value + "<";
      EXPECT_NE(xml.find(want), std::string::npos) << c.name << "\n" << xml;
    }
    const std::string complaint = pttest::SchemaComplaint(doc.Get());
    // A result of "skip" is accepted; otherwise the complaint must be empty, and its text is shown
    // when it is not.
    if (complaint != "skip") {
      EXPECT_EQ(complaint, "");
    }
  }
  CoUninitialize();
}

TEST_F(Dm2ptMedia, OrientationAndPageHandlingOptions) {
  Start();
  struct Case {
    short orientation;
    DWORD flags;
    WORD image;
    std::string orient, order, mirror, negative;
  };
  // Image option 2 gives the negative, 4 the mirror image, and 6 is both bits together. The
  // rotated flag turns portrait and landscape into their reverse forms. The page order follows the
  // finishing flag, since the fourth case is rotated and keeps the standard order. Orientation 5
  // is neither portrait nor landscape and gives plain portrait even when rotated.
  const Case cases[] = {
      {1, 0, 0, "psk:Portrait", "psk:Standard", "psk:None", "psk:None"},
      {1, MAIN_FLAG_ROTATED | MAIN_FLAG_FINISHING, 4, "psk:ReversePortrait", "psk:Reverse", "psk:MirrorImageHeight",
       "psk:None"},
      {2, 0, 2, "psk:Landscape", "psk:Standard", "psk:None", "psk:Negative"},
      {2, MAIN_FLAG_ROTATED, 6, "psk:ReverseLandscape", "psk:Standard", "psk:MirrorImageHeight", "psk:Negative"},
      {5, MAIN_FLAG_ROTATED, 0, "psk:Portrait", "psk:Standard", "psk:None", "psk:None"},
  };
  const std::u16string caps =
      CapsFeature("psk:PageOrientation", {"psk:Portrait", "psk:Landscape", "psk:ReversePortrait", "psk:ReverseLandscape"}) +
      CapsFeature("psk:JobPageOrder", {"psk:Standard", "psk:Reverse"}) +
      CapsFeature("psk:PageMirrorImage", {"psk:None", "psk:MirrorImageHeight"}) +
      CapsFeature("psk:PageNegativeImage", {"psk:None", "psk:Negative"});
  for (const Case& c : cases) {
    DevMode d = Default();
    d.dm()->dmOrientation = c.orientation;
    // Clears both tested flags before adding those of the case, so that the defaults cannot leak
    // in; the remaining flags are kept.
    d.main()->flags = (d.main()->flags & ~(MAIN_FLAG_ROTATED | MAIN_FLAG_FINISHING)) | c.flags;
    d.main()->imageOptions = c.image;
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:PageOrientation"), c.orient) << c.orientation;
    EXPECT_EQ(Chosen("psk:JobPageOrder"), c.order);
    EXPECT_EQ(Chosen("psk:PageMirrorImage"), c.mirror);
    EXPECT_EQ(Chosen("psk:PageNegativeImage"), c.negative);
  }
}

TEST_F(Dm2ptMedia, OutputBinIsFoundByItsValueBeforeItsName) {
  Start();
  DevMode d = Default();
  d.main()->outputBinIndex = 1;  // the finisher's main tray, ValueID 2
  // The side tray, which the name lookup would find, stands first, while the value 2 sits on an
  // option with an unrelated name. Choosing qv:Elsewhere thus proves that the value is tried
  // before the name. The second list has no values, which leaves the name to decide.
  const std::u16string byValue = pttest::Wide(
      "<psf:Feature name=\"psk:PageOutputBin\"><psf:Option name=\"qv:DestSideTray\"/><psf:Option "
      "name=\"qv:Elsewhere\"><psf:ScoredProperty name=\"qv:BinValue\"><psf:Value "
      "xsi:type=\"xsd:integer\">2</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>");
  ASSERT_EQ(TicketFor(byValue, d), S_OK);
  EXPECT_EQ(Chosen("psk:PageOutputBin"), "qv:Elsewhere");
  ASSERT_EQ(TicketFor(CapsFeature("psk:PageOutputBin", {"qv:DestTopTray", "qv:DestSideTray"}), d), S_OK);
  EXPECT_EQ(Chosen("psk:PageOutputBin"), "qv:DestSideTray") << "kind 2 by the keyword map";
}

// Adds nothing to its base; it gives the colour, resolution and font tests a suite name of their
// own.
class Dm2ptQuality : public Dm2ptMedia {};

TEST_F(Dm2ptQuality, OutputColorFollowsTheModeAndTheLock) {
  Start();
  struct Case {
    WORD mode;
    bool locked;
    BYTE permission;
    std::string option, colorMode;
    const char* why;
  };
  // The first two cases differ in the permission byte alone: under the lock, 0 forces monochrome
  // and 1 lets mode 0 through as CMYK. Monochrome writes no colour mode parameter, whether it was
  // forced or chosen.
  const Case cases[] = {
      {0, true, 0, "psk:Monochrome", "<none>", "the black-and-white lock without permission"},
      {0, true, 1, "psk:Color", "CMYK", "the lock with the DEVMODE's permission"},
      {1, false, 0, "psk:Color", "QuickCMY", "quick CMY"},
      {3, false, 0, "psk:Color", "Custom", "custom colour"},
      {2, false, 0, "psk:Monochrome", "<none>", "monochrome chosen"},
  };
  const std::u16string caps = CapsFeature("psk:PageOutputColor", {"psk:Color", "psk:Monochrome"}) +
                              CapsParameter("qv:PageOutputColorMode", "psk:Conditional", "xsd:string");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevMode d = Default();
    d.main()->colorMode = c.mode;
    d.main()->unlocked = c.permission;
    d.main()->colorModeFlags = 0;
    d.dm()->dmBitsPerPel = 24;
    // The setup block belongs to the fixture and outlives the pass, unlike d. The lock bit must
    // therefore be cleared as well as set, or the lock of the first two cases would hold for the
    // rest.
    SetupBlock()->lockFlags = c.locked ? (SetupBlock()->lockFlags | 0x80u) : (SetupBlock()->lockFlags & ~0x80u);
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:PageOutputColor"), c.option);
    EXPECT_EQ(Init("qv:PageOutputColorMode"), c.colorMode);
    if (c.option == "psk:Color") {
      EXPECT_EQ(Scored("psk:PageOutputColor", "psk:DriverBitsPerPixel"), "24");
    }
    EXPECT_EQ(Count(TFeature("psk:PageOutputColor") + "//psf:ScoredProperty[@name='psk:DeviceBitsPerPixel']"), 0);
  }
}

TEST_F(Dm2ptQuality, ResolutionIsFoundByNameThenByDots) {
  Start();
  struct Case {
    DWORD dpi;
    bool fast;
    bool fastOffered;
    std::string option;
  };
  // A fast 600 looks for the name Resolution1200Fast and, when that is not offered, takes the
  // option whose ResolutionX is 600. The last case is offered the fast 1200 option by name but is
  // not fast itself, so it must pass that by and find qv:Twelve by its 1200 dots.
  const Case cases[] = {
      {600, true, true, "qv:Resolution1200Fast"},
      {600, true, false, "qv:Six"},
      {600, false, true, "qv:Resolution600"},
      {1200, false, true, "qv:Twelve"},
  };
  for (const Case& c : cases) {
    DevMode d = Default();
    d.main()->xResolution = c.dpi;
    d.main()->qualityFlags = c.fast ? 1 : 0;
    std::string options = c.fastOffered ? "<psf:Option name=\"qv:Resolution1200Fast\"/><psf:Option name=\"qv:Resolution600\"/>" : "";
    // Each entry is split at the colon into option name and dots: "Six:600" becomes qv:Six with a
    // ResolutionX of 600. Such names match no resolution keyword, so these options can be found by
    // their value alone.
    for (const char* o : {"Six:600", "Twelve:1200"}) {
      const std::string s(o);
      options += "<psf:Option name=\"qv:" + s.substr(0, s.find(':')) +
                 "\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value xsi:type=\"xsd:integer\">" +
                 s.substr(s.find(':') + 1) + "</psf:Value></psf:ScoredProperty></psf:Option>";
    }
    ASSERT_EQ(TicketFor(pttest::Wide("<psf:Feature name=\"psk:PageResolution\">" + options + "</psf:Feature>"), d), S_OK);
    EXPECT_EQ(Chosen("psk:PageResolution"), c.option) << c.dpi << " fast " << c.fast;
  }
}

TEST_F(Dm2ptQuality, FontsAndColourManagementByTheirDevmodeFields) {
  Start();
  struct Case {
    short tt;
    LANGID lang;
    DWORD intent, method;
    std::string font, substitution, intentOption, management;
  };
  // With dmTTOption 0 the language decides: 0x0409 gets outlines, 0x0804 and 0x0411 get raster
  // fonts. Option 3 gives raster under 0x0409 too and is the one case that turns substitution on.
  // The value 9 lies outside the intents and methods 1 to 4 and falls back to relative
  // colorimetric and to no colour management.
  const Case cases[] = {
      {0, 0x0804, 3, 1, "psk:DownloadAsRasterFont", "psk:Off", "psk:RelativeColorimetric", "psk:None"},
      {0, 0x0409, 1, 2, "psk:DownloadAsOutlineFont", "psk:Off", "psk:BusinessGraphics", "psk:System"},
      {0, 0x0411, 2, 3, "psk:DownloadAsRasterFont", "psk:Off", "psk:Photographs", "psk:Driver"},
      {3, 0x0409, 4, 4, "psk:DownloadAsRasterFont", "psk:On", "psk:AbsoluteColorimetric", "psk:Device"},
      {257, 0x0409, 9, 9, "psk:DownloadAsNativeTrueTypeFont", "psk:Off", "psk:RelativeColorimetric", "psk:None"},
  };
  const std::u16string caps =
      CapsFeature("psk:PageTrueTypeFontMode",
                  {"psk:DownloadAsRasterFont", "psk:DownloadAsOutlineFont", "psk:DownloadAsNativeTrueTypeFont"}) +
      CapsFeature("psk:PageDeviceFontSubstitution", {"psk:On", "psk:Off"}) +
      CapsFeature("psk:PageICMRenderingIntent", {"psk:BusinessGraphics", "psk:Photographs", "psk:AbsoluteColorimetric",
                                                 "psk:RelativeColorimetric"}) +
      CapsFeature("psk:PageColorManagement", {"psk:None", "psk:System", "psk:Driver", "psk:Device"});
  for (const Case& c : cases) {
    qv::platform::Config().userDefaultLanguage = c.lang;
    DevMode d = Default();
    d.dm()->dmTTOption = c.tt;
    d.dm()->dmICMIntent = c.intent;
    d.dm()->dmICMMethod = c.method;
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:PageTrueTypeFontMode"), c.font) << c.tt << " " << c.lang;
    EXPECT_EQ(Chosen("psk:PageDeviceFontSubstitution"), c.substitution);
    EXPECT_EQ(Chosen("psk:PageICMRenderingIntent"), c.intentOption);
    EXPECT_EQ(Chosen("psk:PageColorManagement"), c.management);
  }
}

}  // namespace
