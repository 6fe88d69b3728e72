// selectNodes and selectSingleNode: XPath 1.0 with the prefixes of SelectionNamespaces.
#include <gtest/gtest.h>

#include "xml/xml_fixture.h"

namespace qv::platform::testing {
namespace {

// The same namespaces under other prefixes than the queries use, and one as the default.
constexpr char16_t kTicket[] =
    u"<f:PrintTicket xmlns:f=\"urn:psf\" xmlns:k=\"urn:psk\" xmlns=\"urn:private\" version=\"1\">"
    u"<f:Feature name=\"k:PageMediaSize\"><f:Option name=\"k:ISOA4\" constrained=\"k:None\"/></f:Feature>"
    u"<f:Feature name=\"k:PageOrientation\"><f:Option name=\"k:Portrait\"/><f:Option name=\"k:Landscape\"/>"
    u"</f:Feature>"
    u"<Extension><f:Value>2</f:Value></Extension>"
    u"<f:ParameterInit name=\"k:JobCopiesAllDocuments\"><f:Value>2</f:Value></f:ParameterInit>"
    u"</f:PrintTicket>";

// Gives each test the ticket above, freshly parsed, with query prefixes that differ from the
// document's: psf stands for what the document calls f, and qv for its default namespace. A match
// can therefore come only from the namespace, never from the prefix.
class XmlXPathTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    doc_ = Parse(kTicket);
    ASSERT_TRUE(doc_);
    // Single and double quotes, a double blank and a tab are all accepted here. The last test
    // expects this string back unchanged.
    SetSelectionNamespaces(doc_.get(), u"xmlns:psf='urn:psf'  xmlns:psk=\"urn:psk\"\txmlns:qv='urn:private'");
  }
  // The document is released before the base class shuts COM down.
  void TearDown() override {
    doc_.Reset();
    XmlTest::TearDown();
  }

  // The node names the expression selects, joined by blanks.
  std::u16string Names(IXMLDOMNode* context, std::u16string_view xpath) {
    Ref<IXMLDOMNodeList> list;
    const HRESULT hr = context->selectNodes(Bstr(xpath), list.Put());
    // A refused expression gives "(failed)", while one that selects nothing gives an empty string,
    // so the tables can tell the two apart.
    if (hr != S_OK) return u"(failed)";
    std::u16string names;
    Ref<IXMLDOMNode> n;
    // Put releases the previous node on each round, and the loop ends when nextNode stops
    // returning S_OK.
    while (list->nextNode(n.Put()) == S_OK) {
      if (!names.empty()) names += u' ';
      names += Name(n.get());
    }
    return names;
  }

  Ref<IXMLDOMDocument2> doc_;
};

// The expected names carry the document's own prefixes, for example f:Option for a query on
// psf:Option.
TEST_F(XmlXPathTest, PrefixedExpressionsFindNodesWhateverPrefixTheDocumentUses) {
  struct Row {
    const char16_t* xpath;
    const char16_t* names;
  } rows[] = {
      {u"/psf:PrintTicket/psf:Feature", u"f:Feature f:Feature"},
      {u"//psf:Option", u"f:Option f:Option f:Option"},
      {u"//psf:Feature[@name='k:PageOrientation']/psf:Option[2]", u"f:Option"},
      {u"//psf:Option[@constrained]/@name", u"name"},
      {u"/psf:PrintTicket/qv:Extension/psf:Value", u"f:Value"},
      {u"//psf:Value[.='2']", u"f:Value f:Value"},
      {u"//psf:Option[substring-after(@name, ':')='Landscape']", u"f:Option"},
      {u"count(//psf:Option)=3 or /nothing", u"(failed)"},  // not a node set
      {u"/PrintTicket", u""},       // unprefixed names are in no namespace
      {u"//Extension", u""},        // not even the document's default one
      {u"//psf:Feature/text()", u""},
      {u"/psf:PrintTicket/@*", u"version"},  // declarations are not attributes here
      {u"/", u"#document"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.xpath));
    EXPECT_EQ(Names(doc_.get(), r.xpath), r.names);
  }
}

TEST_F(XmlXPathTest, RelativeExpressionsStartAtTheContextNode) {
  Ref<IXMLDOMNode> orientation = Select(doc_.get(), u"//psf:Feature[2]");
  ASSERT_TRUE(orientation);
  // Each of the two options has one name attribute, hence two results.
  EXPECT_EQ(Names(orientation.get(), u"psf:Option/@name"), u"name name");
  // The path climbs to the parent and comes down again, so it finds the context node as well as
  // its sibling.
  EXPECT_EQ(Names(orientation.get(), u"../psf:Feature"), u"f:Feature f:Feature");
  Ref<IXMLDOMNode> first = Select(orientation.get(), u"psf:Option");
  ASSERT_TRUE(first);
  // Of several matches the single selection takes the first in document order, which is Portrait
  // and not Landscape.
  EXPECT_EQ(Text(Select(first.get(), u"@name").get()), u"k:Portrait");
  Ref<IXMLDOMNode> none;
  // No match is S_FALSE with a null node, not a failure.
  EXPECT_EQ(orientation->selectSingleNode(Bstr(u"psf:Nothing"), none.Put()), S_FALSE);
  EXPECT_FALSE(none);
}

TEST_F(XmlXPathTest, SelectionsFollowChangesAndWorkOnDetachedNodes) {
  // The expression is valid but yields a number, and only node sets can be returned as a list.
  EXPECT_EQ(Names(doc_.get(), u"count(//psf:Option)"), u"(failed)");
  Ref<IXMLDOMNode> media = Select(doc_.get(), u"//psf:Feature[1]");
  ASSERT_TRUE(media);
  // A selection taken before a change keeps what it found.
  Ref<IXMLDOMNodeList> before;
  ASSERT_EQ(doc_->selectNodes(Bstr(u"//psf:Feature"), before.Put()), S_OK);
  Ref<IXMLDOMElement> root = Root(doc_.get());
  ASSERT_EQ(root->removeChild(media.get(), nullptr), S_OK);
  // The list still counts the removed feature, while the new query below finds just the one that
  // remains.
  EXPECT_EQ(Length(before.get()), 2);
  EXPECT_EQ(Names(doc_.get(), u"//psf:Feature"), u"f:Feature");
  // The removed feature can still be searched by itself.
  EXPECT_EQ(Names(media.get(), u"psf:Option"), u"f:Option");
  // For a detached node a leading slash starts above the top of its own subtree, so the removed
  // feature matches as the first step.
  EXPECT_EQ(Names(media.get(), u"/psf:Feature/psf:Option/@constrained"), u"constrained");
  // New nodes are found at once.
  Ref<IXMLDOMNode> option;
  // The new node keeps the prefix it was created with and matches through its namespace, so
  // psf:Option appears beside the f:Option names below.
  ASSERT_EQ(doc_->createNode(VInt(NODE_ELEMENT), Bstr(u"psf:Option"), Bstr(u"urn:psf"), option.Put()), S_OK);
  Ref<IXMLDOMNode> orientation = Select(doc_.get(), u"//psf:Feature");
  ASSERT_EQ(orientation->appendChild(option.get(), nullptr), S_OK);
  EXPECT_EQ(Names(doc_.get(), u"//psf:Option"), u"f:Option f:Option psf:Option");
}

TEST_F(XmlXPathTest, BadExpressionsAndSelectionNamespacesAreRefused) {
  struct Row {
    const char16_t* xpath;
  } expressions[] = {{u"//undeclared:Feature"}, {u"//psf:Feature["}, {u""}, {u"psf:"}};
  for (const Row& r : expressions) {
    SCOPED_TRACE(Narrow(r.xpath));
    Ref<IXMLDOMNodeList> list;
    EXPECT_EQ(doc_->selectNodes(Bstr(r.xpath), list.Put()), E_FAIL);
    EXPECT_FALSE(list);
  }

  // Beside broken quoting and spelling, the list holds an empty prefix, an empty namespace, two
  // declarations with no blank between them, one prefix declared twice, the reserved prefix xmlns
  // and a prefix that starts with a digit.
  const char16_t* malformed[] = {
      u"xmlns:a=urn:a",          u"xmlns:a='urn:a",       u"xmlns:='urn:a'",
      u"xmlns:a=''",             u"xmln:a='urn:a'",       u"xmlns:a='urn:a'xmlns:b='urn:b'",
      u"xmlns:a='x' xmlns:a='y'", u"xmlns:xmlns='urn:a'", u"xmlns:1a='urn:a'",
  };
  for (const char16_t* text : malformed) {
    SCOPED_TRACE(Narrow(text));
    Bstr value(text);
    EXPECT_EQ(doc_->setProperty(Bstr(u"SelectionNamespaces"), VStr(value)), E_FAIL);
  }
  // The namespaces set before stay in force.
  VARIANT v;
  ASSERT_EQ(doc_->getProperty(Bstr(u"SelectionNamespaces"), &v), S_OK);
  // The property returns the text exactly as it was set, tab and double blank included.
  EXPECT_EQ(std::u16string(v.bstrVal), u"xmlns:psf='urn:psf'  xmlns:psk=\"urn:psk\"\txmlns:qv='urn:private'");
  VariantClear(&v);
  // A query shows that the bindings themselves survived, not only the stored text.
  EXPECT_EQ(Names(doc_.get(), u"/psf:PrintTicket"), u"f:PrintTicket");
}

}  // namespace
}  // namespace qv::platform::testing
