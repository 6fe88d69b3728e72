// The Job page over a DEVMODE that a print ticket made: what the ticket's stored-job settings
// leave in the main section is what the page shows and keeps.
#include <cstring>
#include <string>
#include <vector>

#include "IQvPT2DM.h"
#include "PTKeywords.h"
#include "job_fixture.h"
#include "platform/com_ptr.h"
#include "platform/memory.h"
#include "platform/xml.h"
#include "testing/devmode_builder.h"
#include "xml/ComText.h"

namespace jobtest {
namespace {

using namespace qv::job;

class JobTicketTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    // S_FALSE, for a thread already initialised, counts as success too and needs its own
    // CoUninitialize, so the result is kept for TearDown.
    com_ = SUCCEEDED(CoInitialize(nullptr));
  }
  void TearDown() override {
    if (com_) CoUninitialize();
    JobTest::TearDown();
  }

  // The whole conversion of a ticket of `body` onto the printer's DEVMODE, which it replaces.
  void Convert(const std::u16string& body) {
    // Declares the prefixes that a body may use: psf, psk, xsi, xsd and qv. A body with another
    // prefix does not parse.
    const std::u16string text = std::u16string(u"<psf:PrintTicket xmlns:psf=\"") + PT_NS_PSF + u"\" xmlns:psk=\"" +
                                PT_NS_PSK + u"\" xmlns:xsi=\"" + PT_NS_XSI + u"\" xmlns:xsd=\"" + PT_NS_XSD +
                                u"\" xmlns:qv=\"" + PT_NS_PRIVATE + u"\" version=\"1\">" + body +
                                u"</psf:PrintTicket>";
    ComPtr<IXMLDOMDocument2> doc;
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(doc.Put())),
              S_OK);
    OwnedBstr xml(text);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ASSERT_EQ(doc->loadXML(xml.Get(), &loaded), S_OK);
    ASSERT_EQ(loaded, VARIANT_TRUE);
    IQvPT2DM converter(&pd);
    DEVMODEW* out = nullptr;
    ULONG size = 0;
    // The private sections lie behind the public part, so the size has to include dmDriverExtra.
    const ULONG inSize = dm()->dmSize + dm()->dmDriverExtra;
    // A failed assertion leaves this helper, not the test; the test's own check of Kind() stops it
    // then.
    ASSERT_EQ(converter.Convert(doc.Get(), inSize, dm(), &size, &out), S_OK);
    ASSERT_NE(out, nullptr);
    // The converter's block belongs to the caller, so its bytes are copied out before GlobalFree.
    std::vector<BYTE> bytes(reinterpret_cast<BYTE*>(out), reinterpret_cast<BYTE*>(out) + size);
    GlobalFree(out);
    pd.SetDevMode(qv::testing::DevModeBuffer::FromBytes(std::move(bytes)));
  }

 private:
  bool com_ = false;
};

TEST_F(JobTicketTest, APrivatePrintCodeFromATicketShowsOnThePageAndStays) {
  // Starts from another kind, so that kPrivatePrint afterwards can only come from the ticket.
  Store(kQuickCopy);
  Convert(u"<psf:Feature name=\"qv:JobStorage\"><psf:Option name=\"qv:PrivatePrint\"/></psf:Feature>"
          u"<psf:ParameterInit name=\"qv:JobStorageAccessCode\"><psf:Value xsi:type=\"xsd:string\">1234"
          u"</psf:Value></psf:ParameterInit>");
  ASSERT_EQ(Kind(), kPrivatePrint);
  EXPECT_EQ(0, std::memcmp(m()->accessCode, "\x01\x02\x03\x04", 4)) << "one digit value a byte";
  Open();
  EXPECT_TRUE(Checked(id::kPrivatePrint));
  EXPECT_EQ(TextOf(id::kCode), u"1234");
  // Leaving stores the page's fields again, which is where the text "1234" must turn back into the
  // same four digit values.
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(0, std::memcmp(m()->accessCode, "\x01\x02\x03\x04", 4)) << "the page keeps the code";
}

}  // namespace
}  // namespace jobtest
