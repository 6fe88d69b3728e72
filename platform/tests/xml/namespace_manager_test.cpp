// The namespace manager: contexts pushed and popped, prefixes declared and looked up, and the
// contexts of document nodes.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "xml/xml_fixture.h"

namespace qv::platform::testing {
namespace {

class NamespaceManagerTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, IID_IMXNamespaceManager,
                               manager_.PutVoid()),
              S_OK);
  }
  void TearDown() override {
    manager_.Reset();
    XmlTest::TearDown();
  }

  // "prefix" or "(none)" for E_FAIL.
  std::u16string Prefix(std::u16string_view uri, LONG index) {
    WCHAR buf[64];
    int cch = 64;
    const HRESULT hr = manager_->getPrefix(std::u16string(uri).c_str(), index, buf, &cch);
    if (hr == E_FAIL) return u"(none)";
    EXPECT_EQ(hr, S_OK);
    return std::u16string(buf, static_cast<std::size_t>(cch));
  }

  // The namespace, or "(unbound)" for S_FALSE.
  std::u16string Uri(std::u16string_view prefix, IXMLDOMNode* context = nullptr) {
    WCHAR buf[64];
    int cch = 64;
    const HRESULT hr = manager_->getURI(std::u16string(prefix).c_str(), context, buf, &cch);
    if (hr == S_FALSE) {
      EXPECT_EQ(cch, 0);
      return u"(unbound)";
    }
    EXPECT_EQ(hr, S_OK);
    return std::u16string(buf, static_cast<std::size_t>(cch));
  }

  Ref<IMXNamespaceManager> manager_;
};

TEST_F(NamespaceManagerTest, ContextsStackUpAndInnerBindingsHideOuterOnes) {
  EXPECT_EQ(Uri(u"xml"), u"http://www.w3.org/XML/1998/namespace");
  EXPECT_EQ(Uri(u"a"), u"(unbound)");
  EXPECT_EQ(manager_->popContext(), E_FAIL);  // the base context stays

  ASSERT_EQ(manager_->declarePrefix(u"a", u"urn:1"), S_OK);
  ASSERT_EQ(manager_->declarePrefix(u"b", u"urn:1"), S_OK);
  ASSERT_EQ(manager_->pushContext(), S_OK);
  ASSERT_EQ(manager_->declarePrefix(u"a", u"urn:2"), S_OK);
  ASSERT_EQ(manager_->declarePrefix(u"", u"urn:1"), S_OK);

  struct Row {
    const char16_t* uri;
    LONG index;
    const char16_t* prefix;
  } prefixes[] = {
      {u"urn:1", 0, u""},  // innermost first: the default namespace of the inner context
      {u"urn:1", 1, u"b"},
      {u"urn:1", 2, u"(none)"},  // a is bound to urn:2 inside
      {u"urn:2", 0, u"a"},
      {u"urn:3", 0, u"(none)"},
  };
  for (const Row& r : prefixes) {
    SCOPED_TRACE(Narrow(r.uri) + " " + std::to_string(r.index));
    EXPECT_EQ(Prefix(r.uri, r.index), r.prefix);
  }
  EXPECT_EQ(Uri(u"a"), u"urn:2");
  EXPECT_EQ(Uri(u""), u"urn:1");

  ASSERT_EQ(manager_->popContext(), S_OK);
  EXPECT_EQ(Uri(u"a"), u"urn:1");
  EXPECT_EQ(Uri(u""), u"(unbound)");
  EXPECT_EQ(Prefix(u"urn:1", 0), u"b");  // declared last in the base context

  ASSERT_EQ(manager_->reset(), S_OK);
  EXPECT_EQ(Uri(u"a"), u"(unbound)");
}

TEST_F(NamespaceManagerTest, DeclarationsAreCheckedAndOverridingCanBeBarred) {
  struct Row {
    const char16_t* prefix;
    const char16_t* uri;
    HRESULT expected;
  } rows[] = {
      {u"xmlns", u"urn:x", E_INVALIDARG},
      {u"xml", u"urn:x", E_INVALIDARG},
      {u"x", u"http://www.w3.org/XML/1998/namespace", E_INVALIDARG},
      {u"x y", u"urn:x", E_INVALIDARG},
      {u"x", u"", E_INVALIDARG},
      {u"", u"", S_OK},  // undeclaring the default namespace
      {u"x", u"urn:x", S_OK},
      {u"x", u"urn:y", S_OK},  // overriding is on at first
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.prefix));
    EXPECT_EQ(manager_->declarePrefix(r.prefix, r.uri), r.expected);
  }
  ASSERT_EQ(manager_->putAllowOverride(VARIANT_FALSE), S_OK);
  EXPECT_EQ(manager_->declarePrefix(u"x", u"urn:z"), E_FAIL);
  EXPECT_EQ(Uri(u"x"), u"urn:y");

  WCHAR buf[8];
  int cch = 8;
  ASSERT_EQ(manager_->getDeclaredPrefix(0, buf, &cch), S_OK);
  EXPECT_EQ(std::u16string(buf, static_cast<std::size_t>(cch)), u"x");
  EXPECT_EQ(manager_->getDeclaredPrefix(5, buf, &cch), E_FAIL);
}

TEST_F(NamespaceManagerTest, BuffersReportTheLengthTheyNeed) {
  ASSERT_EQ(manager_->declarePrefix(u"p", u"urn:twelve-ch"), S_OK);
  int cch = 0;
  ASSERT_EQ(manager_->getURI(u"p", nullptr, nullptr, &cch), S_OK);
  EXPECT_EQ(cch, 13);
  WCHAR small[13];
  cch = 13;  // no room for the NUL
  EXPECT_EQ(manager_->getURI(u"p", nullptr, small, &cch), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(cch, 13);
  WCHAR fits[14];
  cch = 14;
  ASSERT_EQ(manager_->getURI(u"p", nullptr, fits, &cch), S_OK);
  EXPECT_EQ(std::u16string(fits), u"urn:twelve-ch");
  EXPECT_EQ(manager_->getURI(u"p", nullptr, fits, nullptr), E_INVALIDARG);
}

TEST_F(NamespaceManagerTest, NodeContextsTakeTheDocumentsDeclarations) {
  Ref<IXMLDOMDocument2> doc =
      Parse(u"<r xmlns:psk=\"urn:psk\" xmlns:ns0000=\"urn:gen\"><f:a xmlns:f=\"urn:f\" xmlns=\"urn:d\">"
            u"<b psk:x=\"1\"/></f:a></r>");
  ASSERT_TRUE(doc);
  Ref<IXMLDOMNode> b = Select(doc.get(), u"//*[local-name()='b']");
  ASSERT_TRUE(b);

  ASSERT_EQ(manager_->pushNodeContext(b.get(), VARIANT_TRUE), S_OK);
  EXPECT_EQ(Uri(u"psk"), u"urn:psk");
  EXPECT_EQ(Uri(u"f"), u"urn:f");
  EXPECT_EQ(Uri(u""), u"urn:d");
  EXPECT_EQ(Prefix(u"urn:gen", 0), u"ns0000");
  ASSERT_EQ(manager_->popContext(), S_OK);

  // Not deep: what the element itself binds, by its names and declarations.
  ASSERT_EQ(manager_->pushNodeContext(b.get(), VARIANT_FALSE), S_OK);
  EXPECT_EQ(Uri(u"psk"), u"urn:psk");
  EXPECT_EQ(Uri(u""), u"urn:d");
  EXPECT_EQ(Uri(u"f"), u"(unbound)");
  ASSERT_EQ(manager_->popContext(), S_OK);

  // A context node answers for itself without any push; an attribute answers for its element.
  Ref<IXMLDOMNode> attr = Select(b.get(), u"@*");
  ASSERT_TRUE(attr);
  EXPECT_EQ(Uri(u"f", attr.get()), u"urn:f");
  EXPECT_EQ(Uri(u"ns0000", b.get()), u"urn:gen");
  EXPECT_EQ(Uri(u"nope", b.get()), u"(unbound)");
  EXPECT_EQ(Uri(u"f"), u"(unbound)");
}

}  // namespace
}  // namespace qv::platform::testing
