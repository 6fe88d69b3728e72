// Print-ticket-like documents: the framework, keyword and schema namespaces plus a private one,
// read, walked, built from nothing and written back.
#include <gtest/gtest.h>

#include "xml/xml_fixture.h"

namespace qv::platform::testing {
namespace {

constexpr char16_t kPsf[] = u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr char16_t kPsk[] = u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
constexpr char16_t kXsi[] = u"http://www.w3.org/2001/XMLSchema-instance";
constexpr char16_t kXsd[] = u"http://www.w3.org/2001/XMLSchema";
constexpr char16_t kPrivate[] = u"urn:qv:test:private";

// Written the way tickets arrive: declaration, indentation, CR LF line ends.
const std::u16string kTicket =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    u"<psf:PrintTicket xmlns:psf=\"" + std::u16string(kPsf) + u"\" xmlns:psk=\"" + kPsk +
    u"\" xmlns:xsi=\"" + kXsi + u"\" xmlns:xsd=\"" + kXsd + u"\" xmlns:qv=\"" + kPrivate +
    u"\" version=\"1\">\r\n"
    u"  <psf:Feature name=\"psk:PageMediaSize\">\r\n"
    u"    <psf:Option name=\"psk:ISOA4\">\r\n"
    u"      <psf:ScoredProperty name=\"psk:MediaSizeWidth\">\r\n"
    u"        <psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>\r\n"
    u"      </psf:ScoredProperty>\r\n"
    u"    </psf:Option>\r\n"
    u"  </psf:Feature>\r\n"
    u"  <psf:Feature name=\"qv:JobStorage\">\r\n"
    u"    <psf:Option name=\"qv:Proof\" constrained=\"psk:None\"/>\r\n"
    u"  </psf:Feature>\r\n"
    u"  <psf:ParameterInit name=\"psk:JobCopiesAllDocuments\">\r\n"
    u"    <psf:Value xsi:type=\"xsd:integer\">2</psf:Value>\r\n"
    u"  </psf:ParameterInit>\r\n"
    u"</psf:PrintTicket>\r\n";

// kTicket as the document gives it back: blank text between elements gone, no encoding in
// the declaration (the markup is UTF-16 text), CR LF after each top-level node.
const std::u16string kTicketXml =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<psf:PrintTicket xmlns:psf=\"" + std::u16string(kPsf) + u"\" xmlns:psk=\"" + kPsk +
    u"\" xmlns:xsi=\"" + kXsi + u"\" xmlns:xsd=\"" + kXsd + u"\" xmlns:qv=\"" + kPrivate +
    u"\" version=\"1\">"
    u"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
    u"<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>"
    u"</psf:ScoredProperty></psf:Option></psf:Feature>"
    u"<psf:Feature name=\"qv:JobStorage\"><psf:Option name=\"qv:Proof\" constrained=\"psk:None\"/></psf:Feature>"
    u"<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">2</psf:Value>"
    u"</psf:ParameterInit></psf:PrintTicket>\r\n";

class PrintTicketTest : public XmlTest {};

TEST_F(PrintTicketTest, RoundTripDropsOnlyTheBlanksBetweenElements) {
  Ref<IXMLDOMDocument2> doc = Parse(kTicket);
  ASSERT_TRUE(doc);
  EXPECT_EQ(Xml(doc.get()), kTicketXml);
  // Reading the output again gives the same document, byte for byte.
  Ref<IXMLDOMDocument2> again = Parse(kTicketXml);
  ASSERT_TRUE(again);
  EXPECT_EQ(Xml(again.get()), kTicketXml);
}

TEST_F(PrintTicketTest, StreamOfADocumentIsItsUtf8MarkupAndLoadsAsACopy) {
  Ref<IXMLDOMDocument2> doc = Parse(kTicket);
  ASSERT_TRUE(doc);
  Ref<IStream> stream;
  ASSERT_EQ(doc->QueryInterface(IID_IStream, stream.PutVoid()), S_OK);
  std::string bytes;
  char buf[100];
  ULONG got = 0;
  while (stream->Read(buf, sizeof buf, &got) == S_OK && got) bytes.append(buf, got);
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<psf:PrintTicket", 0), 0u) << bytes;

  // The copy a wrapper makes: a new document loaded from the stream.
  ASSERT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);
  Ref<IXMLDOMDocument2> copy = NewDocument();
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(copy->load(VUnknown(stream.get()), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(Xml(copy.get()), kTicketXml);
  // The two are separate: a change to the copy leaves the original as it was.
  Ref<IXMLDOMElement> root = Root(copy.get());
  ASSERT_EQ(root->removeAttribute(Bstr(u"version")), S_OK);
  EXPECT_EQ(Xml(doc.get()), kTicketXml);
}

TEST_F(PrintTicketTest, NodesReportTheirNamesAndNamespaces) {
  Ref<IXMLDOMDocument2> doc = Parse(kTicket);
  ASSERT_TRUE(doc);
  Ref<IXMLDOMElement> root = Root(doc.get());
  Ref<IXMLDOMNodeList> children;
  ASSERT_EQ(root->get_childNodes(children.Put()), S_OK);
  ASSERT_EQ(Length(children.get()), 3);

  struct Row {
    LONG index;
    const char16_t* name;
    const char16_t* baseName;
    const char16_t* prefix;
    const char16_t* nameAttribute;
  } rows[] = {
      {0, u"psf:Feature", u"Feature", u"psf", u"psk:PageMediaSize"},
      {1, u"psf:Feature", u"Feature", u"psf", u"qv:JobStorage"},
      {2, u"psf:ParameterInit", u"ParameterInit", u"psf", u"psk:JobCopiesAllDocuments"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    Ref<IXMLDOMNode> node;
    ASSERT_EQ(children->get_item(r.index, node.Put()), S_OK);
    EXPECT_EQ(Name(node.get()), r.name);
    EXPECT_EQ(NamespaceOf(node.get()), kPsf);
    BSTR b = nullptr;
    node->get_baseName(&b);
    EXPECT_EQ(Take(b), r.baseName);
    node->get_prefix(&b);
    EXPECT_EQ(Take(b), r.prefix);
    Ref<IXMLDOMElement> element = node.As<IXMLDOMElement>(IID_IXMLDOMElement);
    ASSERT_TRUE(element);
    VARIANT v;
    ASSERT_EQ(element->getAttribute(Bstr(u"name"), &v), S_OK);
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(v.bstrVal), r.nameAttribute);
    VariantClear(&v);
  }
  Ref<IXMLDOMNode> item;
  EXPECT_EQ(children->get_item(3, item.Put()), S_FALSE);
  EXPECT_FALSE(item);

  // The declarations are attributes of the root in the xmlns namespace.
  Ref<IXMLDOMNamedNodeMap> attributes;
  ASSERT_EQ(root->get_attributes(attributes.Put()), S_OK);
  Ref<IXMLDOMNode> declaration;
  ASSERT_EQ(attributes->getQualifiedItem(Bstr(u"psk"), Bstr(u"http://www.w3.org/2000/xmlns/"), declaration.Put()), S_OK);
  EXPECT_EQ(Name(declaration.get()), u"xmlns:psk");
  EXPECT_EQ(Text(declaration.get()), kPsk);
  Ref<IXMLDOMNode> version;
  ASSERT_EQ(attributes->getNamedItem(Bstr(u"version"), version.Put()), S_OK);
  EXPECT_EQ(NamespaceOf(version.get()), u"");
}

TEST_F(PrintTicketTest, TicketBuiltWithCreateNodeSerialisesWithDeclaredPrefixes) {
  Ref<IXMLDOMDocument2> doc = Parse(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket xmlns:psf=\"" +
                                    std::u16string(kPsf) + u"\" version=\"1\"/>");
  ASSERT_TRUE(doc);
  Ref<IXMLDOMElement> root = Root(doc.get());

  // Declarations added to the root as attributes, as a wrapper does when it needs a prefix.
  for (auto [prefix, uri] : {std::pair{u"xmlns:psk", kPsk}, {u"xmlns:xsi", kXsi}, {u"xmlns:xsd", kXsd}}) {
    Bstr value(uri);
    ASSERT_EQ(root->setAttribute(Bstr(prefix), VStr(value)), S_OK);
  }
  auto create = [&](DOMNodeType type, std::u16string_view name, std::u16string_view uri) {
    Ref<IXMLDOMNode> node;
    EXPECT_EQ(doc->createNode(VInt(type), Bstr(name), Bstr(uri), node.Put()), S_OK) << Narrow(name);
    return node;
  };
  auto setAttribute = [&](IXMLDOMNode* element, std::u16string_view name, std::u16string_view uri,
                          std::u16string_view value) {
    Ref<IXMLDOMNode> attr = create(NODE_ATTRIBUTE, name, uri);
    Bstr text(value);
    ASSERT_EQ(attr->put_nodeValue(VStr(text)), S_OK);
    Ref<IXMLDOMElement> e;
    ASSERT_EQ(element->QueryInterface(IID_IXMLDOMElement, e.PutVoid()), S_OK);
    ASSERT_EQ(e->setAttributeNode(attr.As<IXMLDOMAttribute>(IID_IXMLDOMAttribute).get(), nullptr), S_OK);
  };

  Ref<IXMLDOMNode> feature = create(NODE_ELEMENT, u"psf:Feature", kPsf);
  setAttribute(feature.get(), u"name", kPsf, u"psk:PageOutputColor");
  ASSERT_EQ(root->appendChild(feature.get(), nullptr), S_OK);
  Ref<IXMLDOMNode> option = create(NODE_ELEMENT, u"psf:Option", kPsf);
  setAttribute(option.get(), u"name", kPsf, u"psk:Monochrome");
  ASSERT_EQ(feature->appendChild(option.get(), nullptr), S_OK);
  Ref<IXMLDOMNode> value = create(NODE_ELEMENT, u"psf:Value", kPsf);
  setAttribute(value.get(), u"xsi:type", kXsi, u"xsd:string");
  Ref<IXMLDOMNode> text = create(NODE_TEXT, u"", u"");
  ASSERT_EQ(value->appendChild(text.get(), nullptr), S_OK);
  ASSERT_EQ(text->put_text(Bstr(u"black & white <only>")), S_OK);
  ASSERT_EQ(option->appendChild(value.get(), nullptr), S_OK);
  // An element of the private namespace, whose prefix nothing declares yet.
  Ref<IXMLDOMNode> extra = create(NODE_ELEMENT, u"qv:Extra", kPrivate);
  ASSERT_EQ(root->appendChild(extra.get(), nullptr), S_OK);

  EXPECT_EQ(Xml(doc.get()),
            u"<?xml version=\"1.0\"?>\r\n<psf:PrintTicket xmlns:psf=\"" + std::u16string(kPsf) +
                u"\" version=\"1\" xmlns:psk=\"" + kPsk + u"\" xmlns:xsi=\"" + kXsi + u"\" xmlns:xsd=\"" + kXsd +
                u"\"><psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Monochrome\">"
                u"<psf:Value xsi:type=\"xsd:string\">black &amp; white &lt;only&gt;</psf:Value></psf:Option>"
                u"</psf:Feature><qv:Extra xmlns:qv=\"" + kPrivate + u"\"/></psf:PrintTicket>\r\n");
  // A part of the tree written alone declares what it uses from above.
  EXPECT_EQ(Xml(value.get()), u"<psf:Value xmlns:psf=\"" + std::u16string(kPsf) + u"\" xmlns:xsi=\"" + kXsi +
                                  u"\" xmlns:psk=\"" + kPsk + u"\" xmlns:xsd=\"" + kXsd +
                                  u"\" xsi:type=\"xsd:string\">black &amp; white &lt;only&gt;</psf:Value>");
  EXPECT_EQ(Text(option.get()), u"black & white <only>");
}

TEST_F(PrintTicketTest, DefaultNamespaceElementsAndUndeclaredDefaults) {
  // A layout-like document: one private namespace as the default.
  Ref<IXMLDOMDocument2> doc = Parse(u"<Window xmlns=\"urn:qv:test:gui\"><GroupBox name=\"Duplex\"/></Window>");
  ASSERT_TRUE(doc);
  Ref<IXMLDOMElement> root = Root(doc.get());
  Ref<IXMLDOMNode> group = Select(root.get(), u"*");
  ASSERT_TRUE(group);
  EXPECT_EQ(NamespaceOf(group.get()), u"urn:qv:test:gui");
  EXPECT_EQ(Xml(group.get()), u"<GroupBox xmlns=\"urn:qv:test:gui\" name=\"Duplex\"/>");

  struct Row {
    const char16_t* name;
    const char16_t* uri;
    const char16_t* written;
  } rows[] = {
      {u"Static", u"urn:qv:test:gui", u"<Static/>"},
      {u"Static", u"", u"<Static xmlns=\"\"/>"},
      {u"Static", u"urn:qv:test:other", u"<Static xmlns=\"urn:qv:test:other\"/>"},
      {u"o:Static", u"urn:qv:test:other", u"<o:Static xmlns:o=\"urn:qv:test:other\"/>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.written));
    Ref<IXMLDOMNode> child;
    ASSERT_EQ(doc->createNode(VInt(NODE_ELEMENT), Bstr(r.name), Bstr(r.uri), child.Put()), S_OK);
    ASSERT_EQ(group->appendChild(child.get(), nullptr), S_OK);
    EXPECT_EQ(Xml(root.get()), u"<Window xmlns=\"urn:qv:test:gui\"><GroupBox name=\"Duplex\">" +
                                   std::u16string(r.written) + u"</GroupBox></Window>");
    ASSERT_EQ(group->removeChild(child.get(), nullptr), S_OK);
  }
}

}  // namespace
}  // namespace qv::platform::testing
