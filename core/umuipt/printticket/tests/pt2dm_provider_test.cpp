// Tickets through the provider on an installed demo printer: ConvertPrintTicketToDevMode, and
// GetPrintCapabilities with a ticket, whose marks follow the DEVMODE the ticket converts to.
// Every capabilities document is checked against the PrintSchema schema.
#include "dm2pt_fixture.h"
#include "pt2dm_fixture.h"
#include "IQvPTProvider.h"
#include "constraint/CDMConstraint.h"
#include "PTValueMaps.h"

namespace {

using namespace dm2pttest;

// Fixture that joins both directions: the ticket text comes from the pt2dmtest builders, the
// provider and the installed printer from the base class. Capabilities and tickets land in doc_,
// which the query helpers search, so a query refers to the latest document.
class Pt2dmProvider : public Dm2ptFixture {
 protected:
  // The capabilities for the ticket, into doc_.
  HRESULT CapsFor(const std::string& body) {
    ComPtr<IXMLDOMDocument2> ticket = pttest::Load(pttest::Wide(pt2dmtest::Ticket(body)));
    EXPECT_TRUE(ticket);
    // Emptied first, so that after a failed call doc_ cannot still hold the capabilities of an
    // earlier ticket and satisfy the checks that follow.
    doc_.Reset();
    const HRESULT hr = provider_->GetPrintCapabilities(ticket.Get(), doc_.Put());
    if (hr == S_OK) CheckSchema();
    return hr;
  }
  // An option without a mark and an option that is not listed at all give the same text for
  // nothing found. Where that matters, the caller counts the option first.
  std::string Constrained(const std::string& feature, const std::string& option) {
    return Text(Feature(feature) + "/psf:Option[@name='" + option + "']/@constrained");
  }
  static std::string FourUp() {
    return pt2dmtest::Unnamed("psk:JobNUpAllDocumentsContiguously", pt2dmtest::Scored("psk:PagesPerSheet", "4"));
  }
  // Turns the index of a model's size record into the option name used in the capabilities. The
  // size value gives a place in the run of media keywords, and isPrivate decides between the
  // driver's prefix and the standard one. 0x0409 is US English.
  std::string SizeOption(WORD index) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(Data()->GetModelRecord(MDT_MEDIA_SIZE, index));
    if (!r) return "<none>";
    BYTE isPrivate = 0;
    const DWORD k = PaperSizeToOptionIndex(r->ValueID, &isPrivate, 0x0409);
    return (isPrivate ? "qv:" : "psk:") + pttest::Utf8(PTKeyword(static_cast<int>(PTK_MEDIASIZE_RUN + k)));
  }
  // Writes records of 48 bytes with a letter at offset 0, the width at 32, the height at 36 and
  // the unit at 40. Record 2 starts at byte 96, is called C and has its width at byte 128.
  void StoreCustomPapers(DWORD count) {
    std::vector<BYTE> records(48 * count, 0);
    for (DWORD i = 0; i < count; ++i) {
      BYTE* r = records.data() + 48 * i;
      r[0] = static_cast<BYTE>('A' + i);
      const DWORD width = 2000, height = 3000, unit = 1;
      std::memcpy(r + 32, &width, 4);
      std::memcpy(r + 36, &height, 4);
      std::memcpy(r + 40, &unit, 4);
    }
    // The count and the data are separate values and have to agree: 3 papers go with 144 bytes.
    SetCount("JwCPSCount", count);
    SetValue("JwCPSData", records.data(), static_cast<DWORD>(records.size()));
  }
};

TEST_F(Pt2dmProvider, ConvertsOntoACopyAndHandsOutABufferOfTheResultsSize) {
  Install(ModelText("qw7655c.mds"));
  DevMode d = Default();
  // Kept for the comparison after the call: the conversion has to work on a copy, and the caller's
  // DEVMODE must stay the same byte for byte.
  const std::vector<BYTE> input = d.bytes;
  ComPtr<IXMLDOMDocument2> ticket = pttest::Load(pttest::Wide(pt2dmtest::Ticket(
      FourUp() + pt2dmtest::Feature("psk:PageOrientation", "psk:Landscape") + pt2dmtest::Init("psk:JobCopiesAllDocuments", "3"))));
  ASSERT_TRUE(ticket);
  ULONG size = 0;
  DEVMODEW* out = nullptr;
  ASSERT_EQ(provider_->ConvertPrintTicketToDevMode(ticket.Get(), d.size(), d.dm(), &size, &out), S_OK);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, d.size());
  // 2 is DMORIENT_LANDSCAPE.
  EXPECT_EQ(out->dmOrientation, 2);
  EXPECT_EQ(out->dmCopies, 3);
  const auto* m = reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(out, PRIVATE_DATA_ID_MAIN, 0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->pagesPerSheet, 4);
  // The caller owns the returned buffer and frees it with CoTaskMemFree. The section pointer m
  // points into it, so its last use has to come before this.
  CoTaskMemFree(out);
  EXPECT_EQ(d.bytes, input);

  // A count short of the DEVMODE's own sizes is refused before anything is read.
  out = nullptr;
  size = 0;
  // One byte less than the DEVMODE needs. The output pointer was set to null beforehand, so the
  // next check shows that no buffer is handed out on refusal.
  EXPECT_EQ(provider_->ConvertPrintTicketToDevMode(ticket.Get(), d.size() - 1, d.dm(), &size, &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
}

TEST_F(Pt2dmProvider, FourPagesPerSheetRuleOutPostersScalingAndUncollatedSets) {
  Install(ModelText("qw7655c.mds"));
  ASSERT_EQ(CapsFor(FourUp()), S_OK);
  const std::string poster = Feature("psk:PagePoster");
  const long posters = Count(poster + "/psf:Option");
  // The count of zero below would also hold if there were no posters to mark, so the test first
  // makes sure that there are some.
  ASSERT_GT(posters, 1) << "the model offers posters";
  EXPECT_EQ(Count(poster + "/psf:Option[psf:ScoredProperty[@name='psk:SheetsPerPage']/psf:Value > 1]"
                           "[not(@constrained)]"),
            0);
  // A poster of one sheet is no poster at all and has to stay free. The check above covers those
  // with more sheets.
  EXPECT_EQ(Count(poster + "/psf:Option[psf:ScoredProperty[@name='psk:SheetsPerPage']/psf:Value = 1][@constrained]"), 0);
  const std::string scaling = Feature("psk:PageScaling");
  ASSERT_GT(Count(scaling + "/psf:Option"), 1);
  EXPECT_EQ(Count(scaling + "/psf:Option[@name!='psk:None'][not(@constrained)]"), 0);
  EXPECT_EQ(Constrained("psk:PageScaling", "psk:None"), "<none>");
  // Counts the uncollated options that are unmarked or carry some other reason, and expects none.
  // As that also holds for an empty list, the next check reads the mark of one such option.
  EXPECT_EQ(Count(Feature("psk:JobCollateAllDocuments") + "/psf:Option[@name!='psk:Collated']"
                                                          "[@constrained!='psk:PrintTicketSettings' or not(@constrained)]"),
            0);
  EXPECT_EQ(Text(Feature("psk:JobCollateAllDocuments") + "/psf:Option[@name!='psk:Collated']/@constrained"),
            "psk:PrintTicketSettings");

  // Without the ticket none of it is marked.
  ASSERT_EQ(CapsFor(""), S_OK);
  // Looks for the ticket's own reason alone, so marks that come from the printer's configuration
  // do not disturb the comparison.
  EXPECT_EQ(Count(scaling + "/psf:Option[@constrained='psk:PrintTicketSettings']"), 0);
}

TEST_F(Pt2dmProvider, TheTicketsTrayRulesOutTheSizesItCannotFeed) {
  // Tray 1 (257, keyword Cassette4 while 270 is not enabled) feeds the first and third sizes
  // only and takes no custom paper.
  Install(ModelText("qw7655c.mds").Set("MEDIA_SOURCE 2", "MediaSize", "5").Set("MEDIA_SOURCE 2", "CustomPaper", "0"));
  StoreCustomPapers(3);
  ASSERT_EQ(CapsFor(""), S_OK);
  const std::string size = Feature("psk:PageMediaSize");
  // The two sizes the tray can feed may already be marked for another reason. Their marks without
  // a tray in the ticket are kept, and the tray must not change them.
  const std::string first = Constrained("psk:PageMediaSize", SizeOption(0));
  const std::string third = Constrained("psk:PageMediaSize", SizeOption(2));
  ASSERT_EQ(CapsFor(pt2dmtest::Feature("psk:PageInputBin", "qv:Cassette4")), S_OK);
  const LONG n = Data()->GetModelRecordCount(MDT_MEDIA_SIZE);
  for (WORD j = 0; j < n; ++j) {
    const std::string option = SizeOption(j);
    // Sizes of the model that the capabilities do not list are passed over, since for them a
    // missing mark would say nothing.
    if (Count(size + "/psf:Option[@name='" + option + "']") == 0) continue;
    if (j == 0 || j == 2) {
      EXPECT_EQ(Constrained("psk:PageMediaSize", option), j == 0 ? first : third) << option;
    } else {
      EXPECT_NE(Constrained("psk:PageMediaSize", option), "<none>") << option;
    }
  }
  for (const char* custom : {"qv:CustomPaper000", "qv:CustomPaper001", "qv:CustomPaper002"})
    EXPECT_EQ(Constrained("psk:PageMediaSize", custom), "psk:PrintTicketSettings") << custom;
}

TEST_F(Pt2dmProvider, ATicketThatDoesNotConvertGetsNoCapabilities) {
  Install(ModelText("qw7655c.mds"));
  // A document without a root element holds no ticket, so the conversion fails and the
  // capabilities must fail with it instead of describing the default settings.
  ComPtr<IXMLDOMDocument2> rootless = pttest::NewDocument();
  doc_.Reset();
  EXPECT_TRUE(FAILED(provider_->GetPrintCapabilities(rootless.Get(), doc_.Put())));
  EXPECT_FALSE(doc_);
}

TEST_F(Pt2dmProvider, ValidationDropsWhatDoesNotFitAndAddsWhatIsMissing) {
  Install(ModelText("qw7655c.mds"));
  const std::vector<BYTE> before = Default().bytes;
  // The prefix is declared on the feature itself, which keeps the XML loadable. The feature has to
  // go because of its namespace, not because it cannot be parsed.
  const std::string foreign =
      "<psf:Feature name=\"other:Stapling\" xmlns:other=\"urn:other\"><psf:Option name=\"other:On\"/></psf:Feature>";
  // The scored property is in the wrong place but the option beside it is good. Validation must
  // remove the one and keep the other, not drop the whole feature.
  const std::string misplaced = "<psf:Feature name=\"psk:PageOutputColor\">" +
                                pt2dmtest::Scored("psk:DriverBitsPerPixel", "24") +
                                "<psf:Option name=\"psk:Color\"/></psf:Feature>";
  const std::string body = foreign + misplaced + "<psf:Value xsi:type=\"xsd:string\">stray</psf:Value>" +
                           pt2dmtest::Init("psk:JobCopiesAllDocuments", "2") +
                           pt2dmtest::Feature("psk:DocumentDuplex", "psk:OneSided");
  doc_ = pttest::Load(pttest::Wide(pt2dmtest::Ticket(body)));
  ASSERT_TRUE(doc_);
  EXPECT_EQ(provider_->ValidatePrintTicket(doc_.Get()), S_PT_CONFLICT_RESOLVED);
  EXPECT_EQ(Count("//psf:Feature[@name='other:Stapling']"), 0) << "a namespace the printer does not declare";
  EXPECT_EQ(Count("//psf:Feature/psf:ScoredProperty"), 0) << "a scored property directly under a feature";
  EXPECT_EQ(Count("/psf:PrintTicket/psf:Value"), 0) << "a value directly under the root";
  EXPECT_EQ(Count("/psf:PrintTicket/psf:ParameterInit[@name='psk:JobCopiesAllDocuments']/psf:Value"), 1)
      << "a value under a parameter stays";
  EXPECT_EQ(Chosen("psk:PageOutputColor"), "psk:Color") << "the option of a cleaned feature stays";
  EXPECT_EQ(Count(TFeature("psk:PageOrientation")), 1) << "the missing orientation is added";
  EXPECT_EQ(Count(TFeature("psk:DocumentDuplex")), 1) << "what the ticket has is not added again";
  CheckSchema();
  EXPECT_EQ(Default().bytes, before) << "validation changes no setting of the printer";

  // A ticket that fits as it is gets nothing.
  DevMode d = Default();
  // This ticket is made from the printer's default DEVMODE and replaces the validated one in doc_.
  // It needs neither removal nor addition, hence the other success code and the same number of
  // settings.
  ASSERT_EQ(Ticket(d), S_OK);
  const long settings = Count("/psf:PrintTicket/*");
  EXPECT_EQ(provider_->ValidatePrintTicket(doc_.Get()), S_PT_NO_CONFLICT);
  EXPECT_EQ(Count("/psf:PrintTicket/*"), settings);

  // No root, no ticket.
  ComPtr<IXMLDOMDocument2> rootless = pttest::NewDocument();
  EXPECT_EQ(provider_->ValidatePrintTicket(rootless.Get()), E_INVALIDARG);
  EXPECT_EQ(provider_->ValidatePrintTicket(nullptr), E_INVALIDARG);
}

// A validated ticket holds only values the capabilities allow: a parameter outside its range
// (or no number) and an option the printer does not offer take what the printer settles on, as
// the conversion reads them. A document that is no print ticket is refused and left as it is.
TEST_F(Pt2dmProvider, ValidationLeavesOnlyValuesThePrinterAllows) {
  Install(ModelText("qw7655c.mds"));
  // The copies run from 1 to 999: values beyond the range go to the nearer end, and text that is
  // no number gives 1. The first value does not fit into 64 bits and the second is the lowest
  // 32-bit integer, so overflow while reading is covered too.
  const struct {
    std::string setting;
    std::string path;    // what the validated ticket holds
    std::string wanted;  // its text
    const char* why;
  } cases[] = {
      {pt2dmtest::Init("psk:JobCopiesAllDocuments", "99999999999999999999999"),
       "/psf:PrintTicket/psf:ParameterInit[@name='psk:JobCopiesAllDocuments']/psf:Value", "999",
       "copies past any number: the most the printer takes"},
      {pt2dmtest::Init("psk:JobCopiesAllDocuments", "-2147483648"),
       "/psf:PrintTicket/psf:ParameterInit[@name='psk:JobCopiesAllDocuments']/psf:Value", "1", "negative copies"},
      {pt2dmtest::Init("psk:JobCopiesAllDocuments", "many"),
       "/psf:PrintTicket/psf:ParameterInit[@name='psk:JobCopiesAllDocuments']/psf:Value", "1", "no number"},
      {pt2dmtest::Init("psk:JobCopiesAllDocuments", "3"),
       "/psf:PrintTicket/psf:ParameterInit[@name='psk:JobCopiesAllDocuments']/psf:Value", "3", "in range: kept"},
      {pt2dmtest::Feature("psk:PageOrientation", "psk:Sideways"),
       "/psf:PrintTicket/psf:Feature[@name='psk:PageOrientation']/psf:Option/@name", "psk:Portrait",
       "an option the printer lacks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    doc_ = pttest::Load(pttest::Wide(pt2dmtest::Ticket(c.setting)));
    ASSERT_TRUE(doc_);
    // Either success code will do, as the cases hold a value to be kept as well as values to be
    // replaced.
    EXPECT_TRUE(SUCCEEDED(provider_->ValidatePrintTicket(doc_.Get())));
    // Exactly one: the settled value has to replace what the ticket had, not stand beside it as a
    // second setting of the same name.
    EXPECT_EQ(Count(c.path), 1);
    EXPECT_EQ(Text(c.path), c.wanted);
    CheckSchema();
  }
  // A negative media width, which the fresh ticket does not carry (no custom size): the least
  // width the printer takes.
  doc_ = pttest::Load(pttest::Wide(pt2dmtest::Ticket(pt2dmtest::Init("psk:PageMediaSizeMediaSizeWidth", "-1"))));
  ASSERT_TRUE(doc_);
  EXPECT_TRUE(SUCCEEDED(provider_->ValidatePrintTicket(doc_.Get())));
  const std::string width = Text("/psf:PrintTicket/psf:ParameterInit[@name='psk:PageMediaSizeMediaSizeWidth']/psf:Value");
  EXPECT_NE(width, "-1");
  // atol gives 0 for text that is no number, so this asks for a positive number without fixing the
  // printer's least width.
  EXPECT_GT(std::atol(width.c_str()), 0);

  for (const char* other : {"<html/>", "<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/"
                            "printing/printschemaframework\"/>"}) {
    SCOPED_TRACE(other);
    ComPtr<IXMLDOMDocument2> doc = pttest::Load(pttest::Wide(other));
    ASSERT_TRUE(doc);
    EXPECT_EQ(provider_->ValidatePrintTicket(doc.Get()), E_INVALIDARG);
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(doc->get_documentElement(root.Put()), S_OK);
    ComPtr<IXMLDOMNode> child;
    // With no child to return, MSXML answers S_FALSE, which is why the check is against S_OK and
    // not for a failure.
    EXPECT_NE(root->get_firstChild(child.Put()), S_OK) << "nothing added to it";
  }
}

TEST_F(Pt2dmProvider, ADevModeSurvivesTheTripThroughItsTicket) {
  Install(ModelText("qw7655c.mds"));
  DevMode d = Default();
  // The trip ends with the model's rules: a DEVMODE they leave as it is comes back whole.
  CDMConstraint rules(Data());
  // The rules are applied before the ticket is made. Otherwise their changes at the end of the
  // conversion would show up as differences of the trip.
  rules.ResolveDevMode(d.dm());
  ASSERT_EQ(Ticket(d), S_OK);
  // The snapshot parameter carries what the ordinary settings do not express. Without it the
  // comparison of all bytes below would have nothing to rest on.
  ASSERT_EQ(Inits("qv:PageDevmodeSnapshot"), 1);
  ULONG size = 0;
  DEVMODEW* out = nullptr;
  ASSERT_EQ(provider_->ConvertPrintTicketToDevMode(doc_.Get(), d.size(), d.dm(), &size, &out), S_OK);
  ASSERT_EQ(size, d.size());
  // Copied out before the buffer is freed, so the comparison can run afterwards.
  const std::vector<BYTE> back(reinterpret_cast<BYTE*>(out), reinterpret_cast<BYTE*>(out) + size);
  CoTaskMemFree(out);
  std::string differences;
  for (size_t i = 0; i < back.size() && i < d.bytes.size(); ++i) {
    // Lists offset, byte before and byte after, so a failure names the fields concerned: a byte at
    // offset 40 going from 1 to 2 reads +40:1>2.
    if (back[i] != d.bytes[i]) differences += " +" + std::to_string(i) + ":" + std::to_string(d.bytes[i]) + ">" + std::to_string(back[i]);
  }
  EXPECT_EQ(differences, "") << "with the snapshot the DEVMODE comes back as it was";
}

}  // namespace
