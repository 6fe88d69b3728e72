// The walk of the capabilities root into a ticket: prefixes, copies of the chosen options,
// sub-features, the marks that keep a keyword to one answer, the default parameter road and
// the checks on a DEVMODE handed in from outside.
#include "dm2pt_fixture.h"

namespace {

using namespace dm2pttest;

// Checks how the converter walks a capabilities document and builds a ticket from it, whatever the
// single feature means. Most tests hand TicketFor a few features or parameters, chosen so that the
// order, the repetition or a missing option decides the result, and then count and read what was
// written. Others go through the provider, which uses the printer's own capabilities, to test the
// checks on incoming DEVMODEs and the finished ticket. The tests share one unedited demo model,
// installed by SetUp, and start from its default DEVMODE.
class Dm2ptFrame : public Dm2ptFixture {
 protected:
  // A fatal assertion in the base SetUp only returns from that function, so the flag is asked
  // before a model is installed on a fixture that is not ready.
  void SetUp() override {
    Dm2ptFixture::SetUp();
    if (HasFatalFailure()) return;
    Install(ModelText("qw7655c.mds"));
  }
};

TEST_F(Dm2ptFrame, TicketTakesTheCapabilitiesPrefixesAndKeepsItsOwn) {
  DevMode d = Default();
  const std::u16string caps = CapsFeature("psk:JobCollateAllDocuments", {"psk:Collated", "psk:Uncollated"});
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  const std::string bare = pttest::Markup(doc_.Get());
  EXPECT_NE(bare.find("xmlns:psk=\"" PSK_URI8 "\""), std::string::npos) << bare;
  EXPECT_NE(bare.find("xmlns:qv=\""), std::string::npos) << bare;
  EXPECT_EQ(Chosen("psk:JobCollateAllDocuments"), "psk:Collated");

  // A ticket that names psk itself keeps its prefix and gets no second declaration.
  const std::u16string own = u"<psf:PrintTicket xmlns:psf=\"" PSF_URI "\" xmlns:k=\"" PSK_URI "\" version=\"1\"/>";
  // Option names are qualified names held in attribute text, so an XML parser does not adapt them
  // to another prefix. The capabilities say psk:Collated; in a ticket that binds the same
  // namespace to k the name must be rewritten to k:Collated.
  ASSERT_EQ(TicketFor(caps, d, own), S_OK);
  const std::string kept = pttest::Markup(doc_.Get());
  EXPECT_NE(kept.find("name=\"k:Collated\""), std::string::npos) << kept;
  EXPECT_EQ(kept.find("xmlns:psk="), std::string::npos) << kept;
}

// The option carries one item of each kind: a display name and a constraint, which describe the
// printer's offer and are dropped, and a scored value, which belongs to the choice and is copied
// with its 7.
TEST_F(Dm2ptFrame, ChosenOptionLosesDisplayNameAndConstraintButKeepsScoredValues) {
  DevMode d = Default();
  const std::u16string caps = pttest::Wide(
      "<psf:Feature name=\"psk:JobCollateAllDocuments\"><psf:Option name=\"psk:Collated\" "
      "constrained=\"psk:DeviceSettings\"><psf:Property name=\"psk:DisplayName\"><psf:Value "
      "xsi:type=\"xsd:string\">Collate</psf:Value></psf:Property><psf:ScoredProperty name=\"qv:Sorted\"><psf:Value "
      "xsi:type=\"xsd:integer\">7</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>");
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  const std::string option = TFeature("psk:JobCollateAllDocuments") + "/psf:Option";
  // The option must be there once before the zero counts below mean anything, since they would
  // also hold for a ticket without it.
  EXPECT_EQ(Count(option), 1);
  EXPECT_EQ(Count(option + "/psf:Property"), 0);
  EXPECT_EQ(Count(option + "/@constrained"), 0);
  EXPECT_EQ(Text(option + "/psf:ScoredProperty[@name='qv:Sorted']/psf:Value"), "7");
}

// A parameter the converter does not know is written with its default when it is unconditional and
// left out when it is conditional. The same road applies to a known parameter met a second time:
// an unconditional repetition overwrites the first answer with the default, a conditional one
// leaves it alone.
TEST_F(Dm2ptFrame, UnknownParametersFollowTheirMandatoryValue) {
  struct Case {
    std::string defs;
    std::string name;
    long count;
    std::string value;
    const char* why;
  };
  const Case cases[] = {
      {"", "psk:JobFoo", 1, "5", "unknown and unconditional: its default"},
      {"cond", "psk:JobFoo", 0, "<none>", "unknown and conditional: nothing"},
      {"twice-unconditional", "psk:JobCopiesAllDocuments", 1, "1", "the second answer replaces the first"},
      {"twice-conditional", "psk:JobCopiesAllDocuments", 1, "3", "the first answer stays"},
      {"foreign", "psk:JobFoo", 0, "<none>", "a namespace of neither table: nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevMode d = Default();
    // The DEVMODE asks for 3 copies and the definitions default to 1, so the value in the ticket
    // tells which of the two was written last.
    d.dm()->dmCopies = 3;
    std::u16string caps;
    if (c.defs.empty()) caps = CapsParameter("psk:JobFoo", "psk:Unconditional", "xsd:integer", "5");
    if (c.defs == "cond") caps = CapsParameter("psk:JobFoo", "psk:Conditional", "xsd:integer", "5");
    if (c.defs == "foreign")
      caps = pttest::Wide("<psf:ParameterDef xmlns:o=\"urn:other\" name=\"o:JobFoo\"/>");
    // Both repeated cases begin with an unconditional definition; only the second definition
    // differs.
    if (c.defs.rfind("twice", 0) == 0) {
      const std::string mandatory = c.defs == "twice-unconditional" ? "psk:Unconditional" : "psk:Conditional";
      caps = CapsParameter("psk:JobCopiesAllDocuments", "psk:Unconditional", "xsd:integer", "1") +
             CapsParameter("psk:JobCopiesAllDocuments", mandatory, "xsd:integer", "1");
    }
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Inits(c.name), c.count);
    EXPECT_EQ(Init(c.name), c.value);
    if (c.count) {
      EXPECT_EQ(Text("/psf:PrintTicket/psf:ParameterInit[@name='" + c.name + "']/psf:Value/@xsi:type"), "xsd:integer");
    }
  }
}

// The selection is a bit set in 32-bit words, and the option's name is the box number in four
// hexadecimal digits. Box 40 is bit 8 of word 1 and becomes qv:VMB0028; box 200 is bit 8 of word 6
// and becomes qv:VMB00C8.
TEST_F(Dm2ptFrame, SelectedMailboxesFormOneFeatureInAscendingOrder) {
  struct Case {
    std::vector<int> boxes;
    Names options;
  };
  const Case cases[] = {
      {{3, 17, 40}, {"qv:VMB0003", "qv:VMB0011", "qv:VMB0028"}},
      {{200}, {"qv:VMB00C8"}},
  };
  for (const Case& c : cases) {
    DevMode d = Default();
    // Boxes selected in the default DEVMODE would add options to the expected list.
    std::memset(d.main()->dword444, 0, sizeof d.main()->dword444);
    for (int b : c.boxes) d.main()->dword444[b / 32] |= 1u << (b % 32);
    Names offered;
    for (int i = 0; i < 256; i += 1) {
      char name[16];
      std::snprintf(name, sizeof name, "qv:VMB%04X", i);
      offered.push_back(name);
    }
    // A second feature after the list shows that the walk goes on.
    const std::u16string caps = CapsFeature("qv:JobStorageVMBList", offered) +
                                CapsFeature("psk:JobCollateAllDocuments", {"psk:Collated", "psk:Uncollated"});
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    // Several boxes share a single feature element, which holds one option for each selected box.
    EXPECT_EQ(Count(TFeature("qv:JobStorageVMBList")), 1);
    EXPECT_EQ(Options(TFeature("qv:JobStorageVMBList")), c.options);
    EXPECT_EQ(Chosen("psk:JobCollateAllDocuments"), "psk:Collated");
  }
}

// Job and document keywords for the same cover share one answer, and the first one offered gets
// it. The front is therefore answered by the job feature and the back by the document feature,
// which come first here. The back has no print bit set and is blank.
TEST_F(Dm2ptFrame, OneFrontAndOneBackCoverWhateverTheCapabilitiesOffer) {
  DevMode d = Default();
  d.main()->coverFlags = 1 | 4;  // covers on, front and back
  d.main()->coverOptions = 4;    // print on the front cover's outside
  const Names options = {"psk:NoCover", "psk:BlankCover", "psk:PrintFront", "psk:PrintBack", "psk:PrintBoth"};
  const std::u16string caps = CapsFeature("psk:JobPrimaryCoverFront", options) +
                              CapsFeature("psk:DocumentCoverBack", options) +
                              CapsFeature("psk:DocumentCoverFront", options) +
                              CapsFeature("psk:JobPrimaryCoverBack", options);
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  EXPECT_EQ(Chosen("psk:JobPrimaryCoverFront"), "psk:PrintFront");
  EXPECT_EQ(Count(TFeature("psk:DocumentCoverFront")), 0);
  EXPECT_EQ(Chosen("psk:DocumentCoverBack"), "psk:BlankCover");
  EXPECT_EQ(Count(TFeature("psk:JobPrimaryCoverBack")), 0);
}

// Unlike the covers, the job and the page input bin are separate keywords, and both are answered
// from the same source field. Only the repeated PageInputBin is suppressed.
TEST_F(Dm2ptFrame, SharedWritersAnswerEachKeywordOnce) {
  DevMode d = Default();
  d.dm()->dmDefaultSource = 4;  // manual feed
  const Names bins = {"psk:AutoSelect", "psk:Manual", "psk:Cassette"};
  const std::u16string caps = CapsFeature("psk:JobInputBin", bins) + CapsFeature("psk:PageInputBin", bins) +
                              CapsFeature("psk:PageInputBin", bins);
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  EXPECT_EQ(Chosen("psk:JobInputBin"), "psk:Manual");
  EXPECT_EQ(Count(TFeature("psk:PageInputBin")), 1);
  EXPECT_EQ(Chosen("psk:PageInputBin"), "psk:Manual");
}

TEST_F(Dm2ptFrame, SubFeaturesFollowTheirFeaturesOption) {
  DevMode d = Default();
  BYTE* w = d.section(PRIVATE_DATA_ID_WATERMARK);
  Put32(w, 20, 1);   // on
  Put32(w, 16, 2);   // all but the first page
  Put32(w, 192, 0);  // the first built-in watermark
  const std::u16string caps = pttest::Wide(
      "<psf:Feature name=\"psk:PageWatermark\"><psf:Option name=\"psk:None\"/><psf:Option name=\"psk:Text\"/>"
      "<psf:Feature name=\"qv:PageWatermarkPageSelection\"><psf:Option name=\"qv:AllPages\"/><psf:Option "
      "name=\"qv:ExceptFirstPage\"/></psf:Feature></psf:Feature>");
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  const std::string feature = TFeature("psk:PageWatermark");
  // The path lists the feature's children in document order: the chosen option comes first and the
  // sub-feature after it.
  EXPECT_EQ(Texts(feature + "/*/@name"), (Names{"psk:Text", "qv:PageWatermarkPageSelection"}));
  EXPECT_EQ(Text(feature + "/psf:Feature/psf:Option/@name"), "qv:ExceptFirstPage");
}

TEST_F(Dm2ptFrame, MissingOptionsLeaveTheFeatureOutAndTheConversionSucceeds) {
  DevMode d = Default();
  // No offered option fits this value, as the capabilities below know only 600.
  d.main()->xResolution = 1200;
  // The last root element's option is missing: the walk answers S_OK, not S_FALSE.
  const std::u16string caps = CapsFeature("psk:JobCollateAllDocuments", {"psk:Collated"}) +
                              CapsFeature("psk:PageResolution", {"qv:Resolution600"});
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  EXPECT_EQ(Count(TFeature("psk:PageResolution")), 0);
  EXPECT_EQ(Chosen("psk:JobCollateAllDocuments"), "psk:Collated");
}

// The ticket of a DEVMODE is checked before it is handed back: checking it again changes
// nothing, also for copies beyond what the printer takes (which the check settles).
TEST_F(Dm2ptFrame, TheTicketOfADevModeNeedsNoFurtherCheck) {
  for (short copies : {short(1), short(32000)}) {
    SCOPED_TRACE(copies);
    DevMode d = Default();
    d.dm()->dmCopies = copies;
    doc_ = pttest::Load(PT_EMPTY_TICKET);
    ASSERT_TRUE(doc_);
    ASSERT_EQ(provider_->ConvertDevModeToPrintTicket(d.size(), d.dm(), doc_.Get()), S_OK);
    // The tickets are compared as text, so a reordered or rewritten element would show as well as
    // a changed value.
    const std::string converted = pttest::Markup(doc_.Get());
    // Any success code is accepted here; the comparison below decides whether the check altered
    // something.
    EXPECT_TRUE(SUCCEEDED(provider_->ValidatePrintTicket(doc_.Get())));
    EXPECT_EQ(pttest::Markup(doc_.Get()), converted);
  }
}

// A refused DEVMODE must leave two things untouched: the caller's bytes and the empty ticket. The
// rows break one size at a time, namely the caller's count, dmSize or the length in a section's
// header.
TEST_F(Dm2ptFrame, OutsideDevModesAreCheckedAndNeverChanged) {
  struct Case {
    std::function<void(DevMode&)> edit;
    ULONG trim;  // bytes the caller's count falls short by
    HRESULT expected;
    const char* why;
  };
  const Case cases[] = {
      {[](DevMode&) {}, 0, S_OK, "a whole DEVMODE"},
      {[](DevMode&) {}, 1, E_INVALIDARG, "the count does not cover dmDriverExtra"},
      {[](DevMode& d) { d.dm()->dmSize = 156; }, 0, E_INVALIDARG, "a public part without the newer fields"},
      {[](DevMode& d) { d.main()->header.dwSize = d.dm()->dmDriverExtra + 8u; }, 0, E_INVALIDARG,
       "a section runs past dmDriverExtra"},
      {[](DevMode& d) { d.dm()->dmSize = 0xFFFF; }, 0, E_INVALIDARG, "dmSize beyond the bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevMode d = Default();
    c.edit(d);
    // Copied after the edit, so the comparison covers the conversion only.
    const std::vector<BYTE> before = d.bytes;
    doc_ = pttest::Load(PT_EMPTY_TICKET);
    ASSERT_TRUE(doc_);
    // Only the count is shortened; the buffer behind it stays whole.
    EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(d.size() - c.trim, d.dm(), doc_.Get()), c.expected);
    EXPECT_EQ(d.bytes, before) << "the caller's DEVMODE is not written";
    if (c.expected != S_OK) {
      EXPECT_EQ(Count("/psf:PrintTicket/*"), 0) << "nothing is written for a refused DEVMODE";
    }
  }
  // Each call below has exactly one bad argument, so the refusal can be put down to it. The
  // capabilities argument exists only on the converter, which is why the last call goes there
  // directly.
  DevMode d = Default();
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(0, d.dm(), doc_.Get()), E_INVALIDARG);
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(d.size(), nullptr, doc_.Get()), E_INVALIDARG);
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(d.size(), d.dm(), nullptr), E_INVALIDARG);
  IQvDM2PT converter(Data());
  EXPECT_EQ(converter.Convert(d.size(), d.dm(), doc_.Get(), nullptr), E_INVALIDARG);
}

TEST_F(Dm2ptFrame, TicketOfThePrintersCapabilitiesPassesTheSchema) {
  DevMode d = Default();
  ASSERT_EQ(Ticket(d), S_OK);
  EXPECT_EQ(Chosen("psk:JobDuplexAllDocumentsContiguously"), "psk:OneSided");
  EXPECT_EQ(Count("/psf:PrintTicket/psf:ParameterInit[@name='qv:PageDevmodeSnapshot']"), 1);
  // The search covers the whole tree and every kind of element, not just the parameters at the
  // root.
  EXPECT_EQ(Count("//*[@name='qv:JobUserLoginPassword' or @name='qv:JobUserBoxPassword' or "
                  "@name='qv:JobStorageAccessCode']"),
            0);
}

}  // namespace
