// The capabilities document of a printer installed in a private root: where its base file is
// looked for, the document handed out for a demo model, its cache and a driver without one.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "caps_fixture.h"

namespace {

using pttest::Markup;
using pttest::SchemaComplaint;

TEST(BaseDocumentPath, NameFollowsTheConfigurationFile) {
  struct Case {
    const char16_t* data;
    const char16_t* config;
    const char16_t* path;
  };
  const Case cases[] = {
      {u"C:\\drivers\\QW7655C.MDX", u"C:\\drivers\\DEVO31VE.dll", u"C:\\drivers\\QWBASE.xml"},
      {u"C:\\drivers\\QW7655C.MDX", u"C:\\drivers\\QVCONF.DLL", u"C:\\drivers\\QVBASE.xml"},
      {u"C:\\drivers\\QW7655C.MDX", u"C:\\drivers\\qvconf.dll", u"C:\\drivers\\QWBASE.xml"},
      {u"C:\\drivers\\QW7655C.MDX", u"C:\\QV\\DEVO31VE.DLL", u"C:\\drivers\\QWBASE.xml"},
      {u"C:\\data\\M.MDX", u"QV", u"C:\\data\\QVBASE.xml"},
      {u"M.MDX", u"Q", u"QWBASE.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pttest::Utf8(c.config));
    EXPECT_EQ(IQvPrintCapabilities::BaseDocumentPath(c.data, c.config), c.path);
  }
}

// The colour demo model, with the base document unless a test says otherwise.
class CapsTest : public capstest::CapsFixture {
 protected:
  void SetUp() override {
    CapsFixture::SetUp();
    if (HasFatalFailure()) return;
    Install(capstest::ModelText("qw7655c.mds"), {}, WithBaseDocument());
  }
  virtual bool WithBaseDocument() { return true; }
};

TEST_F(CapsTest, BindingReportsTheBaseFieldsAndTheModelsExtras) {
  // The demo model prints with a separate vertical resolution and names media types.
  EXPECT_EQ(fields_, PT_DM_FIELDS_BASE | PT_DM_FIELDS_PAPER | PT_DM_FIELDS_YRESOLUTION | PT_DM_FIELDS_MEDIATYPE);
}

TEST_F(CapsTest, EveryRequestGetsItsOwnEqualDocument) {
  ComPtr<IXMLDOMDocument2> first, second;
  ASSERT_EQ(provider_->GetPrintCapabilities(nullptr, first.Put()), S_OK);
  ASSERT_TRUE(first);
  EXPECT_EQ(SchemaComplaint(first.Get()), "");
  const std::string before = Markup(first.Get());
  EXPECT_NE(before.find("JobBindAllDocuments"), std::string::npos);

  // Changing the first copy leaves the kept document and the next copy as they were.
  ComPtr<IXMLDOMElement> root;
  ASSERT_EQ(first->get_documentElement(root.Put()), S_OK);
  ComPtr<IXMLDOMNode> child;
  ASSERT_EQ(root->get_firstChild(child.Put()), S_OK);
  ComPtr<IXMLDOMNode> removed;
  ASSERT_EQ(root->removeChild(child.Get(), removed.Put()), S_OK);
  ASSERT_NE(Markup(first.Get()), before);

  ASSERT_EQ(provider_->GetPrintCapabilities(nullptr, second.Put()), S_OK);
  ASSERT_TRUE(second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(Markup(second.Get()), before);
}

TEST_F(CapsTest, ArgumentsAreChecked) {
  EXPECT_EQ(provider_->GetPrintCapabilities(nullptr, nullptr), E_INVALIDARG);
  IQvPrintCapabilities caps;
  IXMLDOMDocument2* doc = reinterpret_cast<IXMLDOMDocument2*>(&caps);
  EXPECT_EQ(caps.BuildPrintCapabilities(nullptr, Data(), &doc), E_INVALIDARG);
  EXPECT_EQ(doc, nullptr);
  EXPECT_FALSE(caps.HasCachedDocument());
}

class NoBaseCapsTest : public CapsTest {
 protected:
  bool WithBaseDocument() override { return false; }
};

TEST_F(NoBaseCapsTest, EveryRequestAnswersNotImplemented) {
  for (int i = 0; i < 2; ++i) {
    IXMLDOMDocument2* doc = reinterpret_cast<IXMLDOMDocument2*>(this);
    EXPECT_EQ(provider_->GetPrintCapabilities(nullptr, &doc), E_NOTIMPL);
    EXPECT_EQ(doc, nullptr);
  }
}

TEST_F(CapsTest, AnUnreadableBaseDocumentIsAFailureAndNotKept) {
  std::ofstream(driverDir_ + "/QWBASE.xml", std::ios::trunc) << "<psf:PrintCapabilities";
  IQvPrintCapabilities caps;
  ComPtr<IXMLDOMDocument2> doc;
  EXPECT_EQ(caps.BuildPrintCapabilities(printer_, provider_->PrinterData(), doc.Put()), 1);
  EXPECT_FALSE(doc);
  EXPECT_FALSE(caps.HasCachedDocument());
  // Mended, the next request builds it.
  std::filesystem::copy_file(QV_PRINTSCHEMA_BASE, driverDir_ + "/QWBASE.xml",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(caps.BuildPrintCapabilities(printer_, provider_->PrinterData(), doc.Put()), S_OK);
  EXPECT_TRUE(doc);
  EXPECT_TRUE(caps.HasCachedDocument());
}

}  // namespace
