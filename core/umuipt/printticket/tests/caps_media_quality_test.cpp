// The media, quality and colour features of a printer's capabilities, read by XPath from the
// documents built for edited demo models.
#include <cstring>

#include "caps_fixture.h"
#include "platform/config.h"

namespace {

using capstest::CapsFixture;
using capstest::ModelText;
using Names = std::vector<std::string>;

// Adds nothing to the shared fixture; it gives the media tests a suite name of their own, so they
// can be run apart from the quality tests.
class MediaCaps : public CapsFixture {};

// Calls two writers directly on a hand-made document instead of going through Build, because Build
// would fill the lists from the installed model first.
TEST_F(MediaCaps, AnEmptySizeListGivesAnEmptySizeFeature) {
  Install(ModelText("qw7655c.mds"));
  // A writer whose lists hold nothing: the feature replaces the base document's and stays empty.
  doc_ = pttest::Capabilities(u"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\"/></psf:Feature>");
  ASSERT_TRUE(doc_);
  // LoadModelLists is never called on this object, so its lists stay empty although a complete
  // model is installed. Data() still needs that installation.
  IQvPrintCapabilities empty;
  {
    // The wrapper lives only for the two writes and is gone before the XPath queries below read
    // doc_.
    pttest::Attached wrapper(doc_.Get());
    ASSERT_EQ(wrapper.Result(), S_OK);
    EXPECT_EQ(empty.WritePageMediaSize(&wrapper.Get(), Data()), S_OK);
    EXPECT_EQ(empty.WritePageInputBin(&wrapper.Get(), Data()), S_OK);
  }
  const std::string size = Feature("psk:PageMediaSize");
  // A count of 1 shows that the old feature was replaced and not joined by a second one; the zero
  // children below show that its ISOA4 option went with it.
  EXPECT_EQ(Count(size), 1);
  EXPECT_EQ(Count(size + "/*"), 0) << "no option, selection type or display name";
  EXPECT_EQ(Count(Feature("psk:PageInputBin") + "/*"), 0);
  // The two parameter definitions belong to the custom size, so without any sizes they must be
  // missing too.
  EXPECT_EQ(Count(Def("psk:PageMediaSizeMediaSizeWidth")), 0);
  EXPECT_EQ(Count(Def("psk:PageMediaSizeMediaSizeHeight")), 0);
}

// Follows three sources of sizes into one feature: the model's own records, the custom size with
// its parameter definitions, and the sizes stored with the printer.
TEST_F(MediaCaps, SizesTheirDefaultAndTheStoredCustomSizes) {
  qv::platform::Config().userDefaultLanguage = 0x0407;  // a language of A4 paper
  // A second A4 record, later in the list and wider, is the default of the custom size.
  Install(ModelText("qw7655c.mds")
              .Append("[MEDIA_SIZE 9]\r\nAttribute=1\r\nStringID=1209\r\nDescription=10\r\nValueID=9\r\n"
                      "PageSize=211, 298\r\nPrintablePort=4760, 6814\r\nPrintableLand=6814, 4760"));
  // Eleven stored sizes: the first in thousandths of an inch, the second metric.
  std::vector<BYTE> records(11 * 48);
  // Each record takes 48 bytes: the name in the first 32, then width at 32, height at 36 and unit
  // at 40. The last four bytes stay zero.
  for (int i = 0; i < 11; ++i) {
    BYTE* r = records.data() + i * 48;
    std::snprintf(reinterpret_cast<char*>(r), 32, "Size %d", i);
    // Unit 0 counts thousandths of an inch, so 8500 x 25.4 gives 215900 microns and 11000 x 25.4
    // gives 279400. Unit 1 counts tenths of a millimetre, so 2970 x 100 gives 297000.
    const DWORD width = i == 0 ? 8500 : 2970, height = i == 0 ? 11000 : 4200, unit = i == 0 ? 0 : 1;
    std::memcpy(r + 32, &width, 4);
    std::memcpy(r + 36, &height, 4);
    std::memcpy(r + 40, &unit, 4);
  }
  // The count and the bytes are separate values, and both have to be stored before Build runs.
  SetCount("JwCPSCount", 11);
  SetValue("JwCPSData", records.data(), static_cast<DWORD>(records.size()));
  ASSERT_EQ(Build(), S_OK);

  const std::string size = Feature("psk:PageMediaSize");
  const Names options = Options(size);
  // An assertion and not an expectation, since the next lines index the vector. Eleven stored
  // sizes plus at least one other option make 12.
  ASSERT_GE(options.size(), 12u);
  EXPECT_EQ(options[0], "psk:ISOA4");
  EXPECT_EQ(options[1], "psk:NorthAmericaLetter");
  EXPECT_EQ(Text(size + "/psf:Option[2]/psf:ScoredProperty[@name='psk:MediaSizeWidth']/psf:Value"), "215900");
  EXPECT_EQ(Text(size + "/psf:Option[@name='psk:CustomMediaSize']/psf:ScoredProperty[@name='psk:MediaSizeWidth']"
                        "/psf:ParameterRef/@name"),
            "psk:PageMediaSizeMediaSizeWidth");
  const std::string width = Def("psk:PageMediaSizeMediaSizeWidth");
  // The appended record's 211 mm becomes 211000 microns, and its 298 mm becomes the default height
  // of 298000. This shows that the later A4 record wins over the earlier one.
  EXPECT_EQ(Text(width + "/psf:Property[@name='psf:DefaultValue']/psf:Value"), "211000");
  EXPECT_EQ(Text(width + "/psf:Property[@name='psf:MaxValue']/psf:Value"), "297000");
  EXPECT_EQ(Text(width + "/psf:Property[@name='psf:MinValue']/psf:Value"), "90000");
  EXPECT_EQ(Text(width + "/psf:Property[@name='psf:UnitType']/psf:Value"), "microns");
  EXPECT_EQ(Text(Def("psk:PageMediaSizeMediaSizeHeight") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"),
            "298000");

  // The option name ends in the record's index, written as three hexadecimal digits, and the
  // stored name appears only as the display name.
  const std::string custom = size + "/psf:Option[@name='qv:CustomPaper000']";
  EXPECT_EQ(Text(custom + "/psf:ScoredProperty[@name='psk:MediaSizeWidth']/psf:Value"), "215900");
  EXPECT_EQ(Text(custom + "/psf:ScoredProperty[@name='psk:MediaSizeHeight']/psf:Value"), "279400");
  EXPECT_EQ(Text(custom + "/psf:Property[@name='psk:DisplayName']/psf:Value"), "Size 0");
  EXPECT_EQ(Text(size + "/psf:Option[@name='qv:CustomPaper001']/psf:ScoredProperty[@name='psk:MediaSizeWidth']"),
            "297000");
  // Index 10 is written as 00A, not 010. Being last also shows that the stored sizes follow the
  // model's own and keep their order.
  EXPECT_EQ(options.back(), "qv:CustomPaper00A");
}

// The stored count is only an upper limit; the length of the data decides how many records can be
// read.
TEST_F(MediaCaps, ARecordCountBeyondTheStoredSizesTakesOnlyWholeRecords) {
  Install(ModelText("qw7655c.mds"));
  // 116 bytes hold two records of 48 and a tail of 20. Reading a third record, let alone the 40
  // claimed, would run past the end of the data.
  std::vector<BYTE> records(2 * 48 + 20, 0);
  // Two bytes are copied so that the terminating zero goes along with the letter. The sizes stay
  // zero, and the records are listed all the same.
  std::memcpy(records.data(), "A", 2);
  std::memcpy(records.data() + 48, "B", 2);
  SetCount("JwCPSCount", 40);
  SetValue("JwCPSData", records.data(), static_cast<DWORD>(records.size()));
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Count(Feature("psk:PageMediaSize") + "/psf:Option[starts-with(@name, 'qv:CustomPaper')]"), 2);
}

// The option name comes from ValueID, and different values may share a name: 3 and 268 both give
// qv:Cassette2 and differ only in their properties.
TEST_F(MediaCaps, InputBinsByTheirValueAndAvailability) {
  // Tray 3 is not installed; a plain-set second cassette (268) beside the sheet-feed one (3).
  Install(ModelText("qw7655c.mds")
              .Set("MEDIA_SOURCE 2", "ValueID", "3")
              .Set("MEDIA_SOURCE 3", "ValueID", "268")
              .Set("MEDIA_SOURCE 5", "ValueID", "263"));
  ASSERT_EQ(Build(), S_OK);
  const std::string bin = Feature("psk:PageInputBin");
  EXPECT_EQ(Options(bin), (Names{"psk:AutoSelect", "psk:Manual", "qv:Cassette2", "qv:Cassette2", "qv:Cassette6",
                                 "qv:LargeCapacityFeeder"}));
  // Options are picked by position because two of them have the same name. XPath counts from 1, so
  // MEDIA_SOURCE 2 is option 3.
  const auto scored = [&](int option, const std::string& name) {
    return Text(bin + "/psf:Option[" + std::to_string(option) + "]/psf:ScoredProperty[@name='psk:" + name +
                "']/psf:Value");
  };
  EXPECT_EQ(scored(3, "BinType"), "SheetFeed");
  EXPECT_EQ(scored(3, "FeedType"), "Automatic");
  // The cassette with value 268 keeps these properties but marks them as undefined, where the one
  // with value 3 gives real values.
  EXPECT_EQ(scored(4, "BinType"), "_Undefined_");
  EXPECT_EQ(scored(4, "MediaSizeAutoSense"), "_Undefined_");
  EXPECT_EQ(scored(6, "MediaCapacity"), "High");
  EXPECT_EQ(scored(1, "MediaSheetCapacity"), "1000");
  EXPECT_EQ(Text(bin + "/psf:Option[2]/psf:Property[@name='psk:FeedFace']/psf:Value"), "_Undefined_");
  // The entry code of the default setup enables the first four sources only.
  EXPECT_EQ(Texts(bin + "/psf:Option/@constrained"),
            (Names{"psk:None", "psk:None", "psk:None", "psk:None", "psk:DeviceSettings", "psk:DeviceSettings"}));
}

// The edited records 2, 3 and 4 become options 3, 4 and 5: 284 gives AutoSelect, 261 Letterhead
// and 258 Recycled.
TEST_F(MediaCaps, MediaTypesOrientationsAndTheirProperties) {
  Install(ModelText("qw7655c.mds")
              .Set("MEDIA_TYPE 2", "ValueID", "284")
              .Set("MEDIA_TYPE 3", "ValueID", "261")
              .Set("MEDIA_TYPE 4", "ValueID", "258"));
  ASSERT_EQ(Build(), S_OK);
  const std::string type = Feature("psk:PageMediaType");
  EXPECT_EQ(Options(type), (Names{"psk:Plain", "psk:Transparency", "psk:AutoSelect", "qv:Letterhead", "qv:Recycled"}));
  EXPECT_EQ(Text(type + "/psf:Option[2]/psf:ScoredProperty[@name='psk:Material']/psf:Value"), "Transparency");
  // Automatic selection describes no particular paper, so it has a display name but no scored
  // properties.
  EXPECT_EQ(Count(type + "/psf:Option[@name='psk:AutoSelect']/psf:ScoredProperty"), 0);
  EXPECT_EQ(Count(type + "/psf:Option[@name='psk:AutoSelect']/psf:Property[@name='psk:DisplayName']"), 1);
  EXPECT_EQ(Text(type + "/psf:Option[4]/psf:ScoredProperty[@name='psk:PrePrinted']/psf:Value"), "Letterhead");
  EXPECT_EQ(Text(type + "/psf:Option[5]/psf:ScoredProperty[@name='psk:Recycled']/psf:Value"), "Recycled");
  EXPECT_EQ(Text(type + "/psf:Option[1]/psf:ScoredProperty[@name='psk:Material']/psf:Value"), "Paper");

  const std::string orientation = Feature("psk:PageOrientation");
  EXPECT_EQ(Options(orientation),
            (Names{"psk:Landscape", "psk:Portrait", "psk:ReverseLandscape", "psk:ReversePortrait"}));
  // An ampersand marks the hot key in dialog texts; it must be removed before such a text serves
  // as a display name.
  for (const std::string& text : Texts(orientation + "/psf:Option/psf:Property[@name='psk:DisplayName']/psf:Value"))
    EXPECT_EQ(text.find('&'), std::string::npos) << text;
}

// Checks the same bits twice: as flags in the loaded list, then as constraints in the finished
// document. 0x5 is binary 101, so sources 0 and 2 are enabled and the other four are not.
TEST_F(MediaCaps, EntryCodeBitsMarkTheirSources) {
  // Bits 0 and 2: the first and the third source.
  Install(ModelText("qw7655c.mds").Set("INPUT_ENTRY_CODE 0", "MediaSource", "0x5"));
  // A separate object that only loads the lists, so the flags can be read without building a
  // document.
  IQvPrintCapabilities caps;
  ASSERT_EQ(caps.LoadModelLists(Data()), S_OK);
  int count = 0;
  const COMMON_ITEM* sources = caps.MediaSources(&count);
  ASSERT_EQ(count, 6);
  std::vector<int> flags;
  for (int i = 0; i < count; ++i) flags.push_back(sources[i].bFlag);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 0, 0, 0}));
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Texts(Feature("psk:PageInputBin") + "/psf:Option/@constrained"),
            (Names{"psk:None", "psk:DeviceSettings", "psk:None", "psk:DeviceSettings", "psk:DeviceSettings",
                   "psk:DeviceSettings"}));
}

// The missing records stop the list loading, and the build passes on the same result without
// handing out or keeping a document.
TEST_F(MediaCaps, AModelWithoutDefaultResolutionsFailsTheBuild) {
  Install(ModelText("qw7655c.mds").RemoveAll("DEFAULT_RESOLUTION"));
  IQvPrintCapabilities caps;
  // The failure value is 1, which the SUCCEEDED macro takes for success. Callers have to compare
  // with S_OK.
  EXPECT_EQ(caps.LoadModelLists(Data()), 1);
  ComPtr<IXMLDOMDocument2> doc;
  EXPECT_EQ(caps.BuildPrintCapabilities(printer_, Data(), doc.Put()), 1);
  EXPECT_FALSE(doc);
  EXPECT_FALSE(caps.HasCachedDocument()) << "a failed preparation is tried again";
}

// The same bare fixture under a second suite name, for resolution and colour.
class QualityCaps : public CapsFixture {};

// Both records hold the same two resolutions in opposite order, so the order of the options
// reveals which record was used. The rating depends on the language as well: 1200Fast is High for
// language 1 but Normal for language 0.
TEST_F(QualityCaps, ResolutionQualityFollowsTheOutputLanguage) {
  Install(ModelText("qw7655c.mds")
              .Set("DEFAULT_RESOLUTION 0", "NumRes", "2")
              .Set("DEFAULT_RESOLUTION 0", "RangeRes", "2, 1")
              .Set("DEFAULT_RESOLUTION 1", "NumRes", "2")
              .Set("DEFAULT_RESOLUTION 1", "RangeRes", "1, 2"));
  struct Case {
    BYTE language;
    Names options;
    Names quality;
  };
  const Case cases[] = {
      {1, {"qv:Resolution1200Fast", "qv:Resolution600"}, {"High", "High"}},
      {0, {"qv:Resolution600", "qv:Resolution1200Fast"}, {"High", "Normal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Each language starts without the capabilities object of the previous pass.
    caps_.reset();
    SetupBlock()->pdlCode = c.language;
    ASSERT_EQ(Build(), S_OK);
    const std::string resolution = Feature("psk:PageResolution");
    EXPECT_EQ(Options(resolution), c.options);
    EXPECT_EQ(Texts(resolution + "/psf:Option/psf:ScoredProperty[@name='psk:QualitativeResolution']/psf:Value"),
              c.quality);
  }
  // Reads the document of the last pass, language 0, where option 2 is 1200Fast. Its horizontal
  // resolution is 600 in spite of the 1200 in its name.
  EXPECT_EQ(Text(Feature("psk:PageResolution") + "/psf:Option[2]/psf:ScoredProperty[@name='psk:ResolutionX']"), "600");
}

// Unlike an empty size list, which empties its feature, a language without a resolution record
// leaves the base document's feature untouched. The made-up option qv:Kept can only come from that
// base.
TEST_F(QualityCaps, WithoutARecordOfTheLanguageTheBaseResolutionsStay) {
  const std::u16string base = u"<psf:PrintCapabilities" + pttest::Declarations() +
                              u" version=\"1\"><psf:Feature name=\"psk:PageResolution\"><psf:Option "
                              u"name=\"qv:Kept\"/></psf:Feature></psf:PrintCapabilities>";
  Install(ModelText("qw7655c.mds"), base);
  SetupBlock()->pdlCode = 3;  // the model has no record for it
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Options(Feature("psk:PageResolution")), (Names{"qv:Kept"}));
}

TEST_F(QualityCaps, LeanToneAndColourCorrectionByTheModelsKeys) {
  struct Case {
    const char* uiType;
    bool newLeanTone;
    Names leanTone;
    // The first case expects 10 options and the second 1 + 1 + 10 + 1 = 13, with None first and
    // CustomTable last in both.
    size_t correction;  // options of JobColorCorrection
    bool simulations;
  };
  const Case cases[] = {
      {"5", true, {"psk:Off", "qv:LeanTone75", "qv:LeanTone50"}, 10, false},
      {"2", false, {"psk:Off", "psk:On"}, 1 + 1 + 10 + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uiType);
    // The text is read afresh in each pass, so NewLeanTone from the first case does not carry over
    // into the second.
    ModelText model("qw7655c.mds");
    model.Set("BASE_FEATURES", "ColorUIType", c.uiType).Set("BASE_FEATURES", "ColorTableDL", "1");
    if (c.newLeanTone) model.Set("BASE_FEATURES", "NewLeanTone", "1");
    // The framework prepares the fixture once per test, but each case installs another model.
    // Closing and reopening it by hand gives each a new start, and the framework's own TearDown
    // then matches the last SetUp.
    TearDown();
    SetUp();
    Install(model);
    ASSERT_EQ(Build(), S_OK);
    EXPECT_EQ(Options(Feature("qv:JobLeanTone")), c.leanTone);
    const Names correction = Options(Feature("qv:JobColorCorrection"));
    EXPECT_EQ(correction.size(), c.correction);
    // front() and back() are undefined on an empty vector, so the test has to stop here if there
    // are no options.
    ASSERT_FALSE(correction.empty());
    EXPECT_EQ(correction.front(), "psk:None");
    EXPECT_EQ(correction.back(), "qv:CustomTable");
    EXPECT_EQ(Count(Feature("qv:JobColorCorrection") + "/psf:Option[starts-with(@name, 'qv:MonitorSimulation')]"),
              c.simulations ? 6 : 0);
    EXPECT_EQ(Count(Feature("qv:JobColorCorrection") + "/psf:Option[@name='qv:Pantone']"), 0) << "not VPDL";
  }
  // The simulations' names join two texts, the first without its hot-key marker.
  const std::string sim = Text(Feature("qv:JobColorCorrection") +
                               "/psf:Option[@name='qv:InkSimulationSWOPPress']/psf:Property/psf:Value");
  EXPECT_EQ(sim.find('&'), std::string::npos) << sim;
  EXPECT_EQ(Text(Def("qv:JobGammaAdjustment") + "/psf:Property[@name='psf:Multiple']/psf:Value"), "100");
  EXPECT_EQ(Text(Def("qv:JobCIEChromatocityRedY") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"), "330");
}

// Checks that adjustment options and their parameter definitions agree: limits, data type, and the
// reference from an option to its parameter.
TEST_F(QualityCaps, ColourAdjustmentLimitsAndTrapping) {
  Install(ModelText("qw7655c.mds"));
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Options(Feature("qv:JobColorAdjustment")), (Names{"psk:None", "qv:Monochrome", "qv:RGB", "qv:HSL"}));
  EXPECT_EQ(Count(Feature("qv:JobColorAdjustment") + "/psf:Option[@name='qv:HSL']/psf:ScoredProperty"), 11);
  // The limits are compared as text, so the two decimals are part of what is expected; the hue
  // limit further down is written as a whole number.
  for (const char* name : {"qv:JobRedLevel", "qv:JobSaturation", "qv:JobContrast"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Text(Def(name) + "/psf:Property[@name='psf:MaxValue']/psf:Value"), "10.00");
    EXPECT_EQ(Text(Def(name) + "/psf:Property[@name='psf:MinValue']/psf:Value"), "-10.00");
    EXPECT_EQ(Text(Def(name) + "/psf:Property[@name='psf:DataType']/psf:Value"), "xsd:decimal");
  }
  EXPECT_EQ(Text(Def("qv:JobHueMaster") + "/psf:Property[@name='psf:MinValue']/psf:Value"), "-180");
  EXPECT_EQ(Text(Def("qv:PageColorTrappingLevel") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"), "2");
  // The On option holds no level itself. It names the parameter, whose definition supplies the
  // default of 2.
  EXPECT_EQ(Text(Feature("qv:PageColorTrapping") + "/psf:Option[@name='psk:On']/psf:ScoredProperty/psf:ParameterRef/@name"),
            "qv:PageColorTrappingLevel");
  EXPECT_EQ(Text("/psf:PrintCapabilities/psf:Property[@name='psk:JobOptimalDestinationColorProfile']"
                 "/psf:Property[@name='psk:Profile']/psf:Property[@name='psk:Path']/psf:Value"),
            "_Undefined_");
}

// On a monochrome model the colour features and parameters are absent altogether, not merely
// constrained.
TEST_F(QualityCaps, AMonochromeModelOffersNoColour) {
  Install(ModelText("rx2065.mds"));
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Options(Feature("psk:PageOutputColor")), (Names{"psk:Monochrome"}));
  EXPECT_EQ(Count(Def("qv:PageOutputColorMode")), 0);
  EXPECT_EQ(Count(Feature("qv:JobColorCorrection")), 0);
  EXPECT_EQ(Options(Feature("qv:JobColorAdjustment")), (Names{"psk:None", "qv:Monochrome"}));
  // Searching by prefix and comparing the whole list also catches a leftover colour or hue
  // parameter that no one thought to name.
  EXPECT_EQ(Texts("/psf:PrintCapabilities/psf:ParameterDef[starts-with(@name, 'qv:JobMonochrome') or "
                  "starts-with(@name, 'qv:JobColor') or starts-with(@name, 'qv:JobHue')]/@name"),
            (Names{"qv:JobMonochromeBrightness", "qv:JobMonochromeContrast"}));
}

// Colour page counting is offered by bit 5 of the option word at offset 16, not by the
// job-retention bit 5 of the word at offset 8; bit 6 of the word at 16 is the choice.
TEST_F(QualityCaps, ColourPageCountFollowsItsOfferBit) {
  // The rows separate the two words: bit 5 (0x20) counts only in options. The last row, 0x60,
  // shows that the choice bit does not change what is offered.
  struct Case {
    DWORD installed, options;
    int offered;
    const char* why;
  } const cases[] = {
      {0, 0, 0, "neither bit"},
      {1u << 5, 0, 0, "job retention installed offers nothing"},
      {0, 1u << 5, 1, "the offer bit"},
      {0, (1u << 5) | (1u << 6), 1, "offered and chosen"},
  };
  Install(ModelText("rx2065.mds"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // By the offsets given above, installedOptions is the word at 8 and lockFlags the word at 16.
    // Both are assigned whole, so no bit survives from the previous row.
    SetupBlock()->installedOptions = c.installed;
    SetupBlock()->lockFlags = c.options;
    ASSERT_EQ(Build(), S_OK);
    EXPECT_EQ(Count(Feature("qv:JobColorPageCount")), c.offered);
    if (c.offered) EXPECT_EQ(Options(Feature("qv:JobColorPageCount")), (Names{"psk:Off", "psk:On"}));
  }
}

// The lock bit is set and the job's permission is cleared. Colour then stays listed but is
// constrained by the device settings, in contrast to a monochrome model, which leaves it out.
TEST_F(QualityCaps, AColourModelUnderTheBlackAndWhiteLockKeepsOnlyMonochrome) {
  Install(ModelText("qw7655c.mds"));
  // The bit is or-ed in so that the other flags of the default setup remain.
  SetupBlock()->lockFlags |= 1u << 7;
  // The current job has no colour permission.
  auto* main = reinterpret_cast<BYTE*>(Data()->GetPrivateData(1, 0));
  ASSERT_NE(main, nullptr);
  // The section begins with a header that gives its size. More than 1000 bytes are needed for the
  // write at offset 1000 to stay inside it.
  ASSERT_GT(reinterpret_cast<PRIVATE_SECTION_HEADER*>(main)->dwSize, 1000u);
  main[1000] = 0;
  ASSERT_EQ(Build(), S_OK);
  const std::string color = Feature("psk:PageOutputColor");
  EXPECT_EQ(Text(color + "/psf:Option[@name='psk:Monochrome']/@constrained"), "psk:None");
  EXPECT_EQ(Text(color + "/psf:Option[@name='psk:Color']/@constrained"), "psk:DeviceSettings");
  // Selecting by constraint shows that None is the only colour correction still available; the
  // others may be listed but not chosen.
  EXPECT_EQ(Texts(Feature("qv:JobColorCorrection") + "/psf:Option[@constrained='psk:None']/@name"),
            (Names{"psk:None"}));
}

}  // namespace
