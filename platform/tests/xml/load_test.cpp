// Loading: the three sources, what is refused, encodings and the handling of blank text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "file/test_root.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "xml/xml_fixture.h"

namespace qv::platform::testing {
namespace {

class XmlLoadTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    root_.SetUp();
  }
  void TearDown() override {
    root_.TearDown();
    XmlTest::TearDown();
  }

  // A stream holding the bytes, at its start.
  static Ref<IStream> StreamOf(std::string_view bytes) {
    Ref<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);
    return stream;
  }

  static HRESULT LoadBytes(IXMLDOMDocument* doc, std::string_view bytes, VARIANT_BOOL* ok) {
    Ref<IStream> stream = StreamOf(bytes);
    return doc->load(VUnknown(stream.get()), ok);
  }

  static LONG ErrorCode(IXMLDOMDocument* doc) {
    Ref<IXMLDOMParseError> error;
    doc->get_parseError(error.Put());
    LONG code = 0;
    error->get_errorCode(&code);
    return code;
  }

  struct TempRoot : TempRootTest {
    void TestBody() override {}
    using TempRootTest::SetUp;
    using TempRootTest::TearDown;
    using TempRootTest::Touch;
    using TempRootTest::root_;
  } root_;
};

TEST_F(XmlLoadTest, TextMemoryStreamAndFileGiveTheSameDocument) {
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\">\n  <b>t\xC3\xA9xt</b>\n</a>\n";
  const std::u16string expected = u"<?xml version=\"1.0\"?>\r\n<a x=\"1\"><b>t\u00E9xt</b></a>\r\n";

  Ref<IXMLDOMDocument2> fromText = Parse(qv::U16FromUtf8(text));
  ASSERT_TRUE(fromText);
  EXPECT_EQ(Xml(fromText.get()), expected);

  Ref<IXMLDOMDocument2> fromStream = NewDocument();
  VARIANT_BOOL ok = VARIANT_FALSE;
  EXPECT_EQ(LoadBytes(fromStream.get(), text, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(Xml(fromStream.get()), expected);

  root_.Touch(root_.root_ + "/c/Layouts/QWDG31RT.xml", text);
  Ref<IXMLDOMDocument2> fromFile = NewDocument();
  Bstr path(u"C:\\layouts\\qwdg31rt.XML");  // Windows paths ignore case
  ok = VARIANT_FALSE;
  EXPECT_EQ(fromFile->load(VStr(path), &ok), S_OK) << Narrow(Reason(fromFile.get()));
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(Xml(fromFile.get()), expected);
  EXPECT_EQ(ErrorCode(fromFile.get()), 0);
}

TEST_F(XmlLoadTest, MissingFilesUrlsAndOtherSourcesAreNotRead) {
  Ref<IXMLDOMDocument2> doc = NewDocument();
  VARIANT_BOOL ok = VARIANT_TRUE;
  Bstr missing(u"C:\\nowhere\\file.xml");
  EXPECT_EQ(doc->load(VStr(missing), &ok), S_FALSE);
  EXPECT_EQ(ok, VARIANT_FALSE);
  EXPECT_EQ(ErrorCode(doc.get()), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(Reason(doc.get()), u"The system cannot locate the object specified.");

  Bstr url(u"http://127.0.0.1:1/ticket.xml");
  EXPECT_EQ(doc->load(VStr(url), &ok), S_FALSE);
  EXPECT_EQ(ErrorCode(doc.get()), E_ACCESSDENIED);

  EXPECT_EQ(doc->load(VInt(5), &ok), E_INVALIDARG);
  Ref<IXMLDOMNodeList> notAStream;
  ASSERT_EQ(doc->get_childNodes(notAStream.Put()), S_OK);
  EXPECT_EQ(doc->load(VUnknown(notAStream.get()), &ok), E_INVALIDARG);
}

// Every one of these must fail with nothing loaded; a DTD of any kind fails before it is read,
// so neither an entity nor a file or host it names is ever looked at.
TEST_F(XmlLoadTest, UnsafeOrMalformedDocumentsAreRefusedWithAReason) {
  std::u16string deep;
  for (int i = 0; i < 300; ++i) deep += u"<a>";
  for (int i = 0; i < 300; ++i) deep += u"</a>";
  struct Row {
    const char* what;
    std::u16string text;
    bool dtd;
  } rows[] = {
      {"internal DTD", u"<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", true},
      {"external DTD", u"<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a/>", true},
      {"external entity", u"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><a>&x;</a>", true},
      {"billion laughs",
       u"<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
       u"<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
       u"<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
       u"<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
       u"<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
       u"<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
       u"<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
       u"<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
       u"<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
       u"<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]>"
       u"<lolz>&lol9;</lolz>",
       true},
      {"entity without a DTD", u"<a>&x;</a>", false},
      {"undeclared prefix", u"<p:a/>", false},
      {"prefix bound to nothing", u"<a xmlns:p=\"\"/>", false},
      {"mismatched tags", u"<a></b>", false},
      {"two roots", u"<a/><b/>", false},
      {"no element", u"<?xml version=\"1.0\"?><!-- only a comment -->", false},
      {"empty", u"", false},
      {"nesting past the parser's depth limit", deep, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Ref<IXMLDOMDocument2> doc = Parse(u"<old/>");
    ASSERT_TRUE(doc);
    Ref<IXMLDOMElement> old = Root(doc.get());
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(doc->loadXML(Bstr(r.text), &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    Ref<IXMLDOMElement> root;
    EXPECT_EQ(doc->get_documentElement(root.Put()), S_FALSE);
    EXPECT_NE(ErrorCode(doc.get()), 0);
    const std::u16string reason = Reason(doc.get());
    if (r.dtd) {
      EXPECT_EQ(reason, u"DTD is prohibited.");
    } else {
      EXPECT_FALSE(reason.empty());
      EXPECT_NE(reason, u"DTD is prohibited.");
    }
    // The earlier content is gone from the document; a node still held lives on by itself.
    EXPECT_EQ(Xml(doc.get()), u"");
    EXPECT_EQ(Xml(old.get()), u"<old/>");
    // The same bytes through a stream fare no better.
    ok = VARIANT_TRUE;
    EXPECT_EQ(LoadBytes(doc.get(), Narrow(r.text), &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
  }
}

// What a document may hold: past 256 attributes on an element, 64 namespace declarations or a
// million nodes it is refused with the bound it passed, before it costs more than any document
// the system reads (an element of 200,000 attributes took the parser hours; 16 MiB of empty
// elements, comments or instructions a gigabyte). Up to the bounds it loads; an '=' outside a
// start tag or inside a value is no attribute.
TEST_F(XmlLoadTest, DocumentsPastTheBoundsAreRefusedSayingWhich) {
  auto attributes = [](int n, const std::string& value = "") {
    std::string s = "<a";
    for (int i = 0; i < n; ++i) s += " a" + std::to_string(i) + "=\"" + value + "\"";
    return s + "/>";
  };
  auto declarations = [](int n) {
    std::string s = "<r>";
    for (int i = 0; i < n; ++i) s += "<e xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"/>";
    return s + "</r>";
  };
  auto many = [](const std::string& node, size_t n) {
    std::string s = "<r>";
    s.reserve(n * node.size() + 8);
    for (size_t i = 0; i < n; ++i) s += node;
    return s + "</r>";
  };
  const std::string over = "An element has more than 256 attributes.";
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;  // empty: loads
  } rows[] = {
      {"256 attributes", attributes(256), ""},
      {"257 attributes", attributes(257), over},
      {"'=' in values, comments, text and instructions",
       "<r>" + attributes(200, "x=y=z") + "<!--" + std::string(500, '=') + "-->" + std::string(500, '=') + "<?p " +
           std::string(500, '=') + "?><![CDATA[" + std::string(500, '=') + "]]></r>",
       ""},
      {"64 declarations", declarations(64), ""},
      {"65 declarations, one an element", declarations(65), "The document declares more than 64 namespaces."},
      {"a million and one nodes: elements", many("<a/>", 1000000), "The document has more than 1000000 nodes."},
      {"comments", many("<!---->", 1000000), "The document has more than 1000000 nodes."},
      {"instructions", many("<?p?>", 1000000), "The document has more than 1000000 nodes."},
      {"texts between elements", many("t<a/>", 500000), "The document has more than 1000000 nodes."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Ref<IXMLDOMDocument2> doc = NewDocument();
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(LoadBytes(doc.get(), r.bytes, &ok), r.reason.empty() ? S_OK : S_FALSE);
    EXPECT_EQ(Narrow(Reason(doc.get())), r.reason);
  }
  // The attributes of a UTF-16 document are counted as well.
  std::string utf16 = "\xFF\xFE";
  for (char c : attributes(257)) utf16 += std::string{c, '\0'};
  Ref<IXMLDOMDocument2> doc = NewDocument();
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(LoadBytes(doc.get(), utf16, &ok), S_FALSE);
  EXPECT_EQ(Narrow(Reason(doc.get())), over);
}

TEST_F(XmlLoadTest, EncodingsOfBytesAreDetectedAndTextIgnoresItsDeclaration) {
  const std::string utf16le("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18);
  struct Row {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"UTF-8", "<a>\xC3\xA9</a>"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<a>\xC3\xA9</a>"},
      {"UTF-16LE with a byte-order mark", utf16le},
      {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Ref<IXMLDOMDocument2> doc = NewDocument();
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(LoadBytes(doc.get(), r.bytes, &ok), S_OK) << Narrow(Reason(doc.get()));
    EXPECT_EQ(Text(doc.get()), u"\u00E9");
  }
  // Text handed over as a string is UTF-16 whatever its declaration says.
  Ref<IXMLDOMDocument2> doc = Parse(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u00E9\u20AC</a>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(doc.get()), u"\u00E9\u20AC");
  doc = Parse(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00E9</a>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(Text(doc.get()), u"\u00E9");
}

TEST_F(XmlLoadTest, BlankTextBetweenElementsGoesUnlessPreserved) {
  struct Row {
    const char* what;
    const char16_t* text;
    bool preserveWhiteSpace;
    const char16_t* xml;
    const char16_t* rootText;
  } rows[] = {
      {"blanks between elements", u"<a>\n  <b> x </b>\n  <c/>\n</a>", false, u"<a><b> x </b><c/></a>", u"x"},
      {"kept with preserveWhiteSpace", u"<a>\n <b> x </b> <c/></a>", true, u"<a>\n <b> x </b> <c/></a>", u"\n  x  "},
      {"an element holding blanks only", u"<a>  \t </a>", false, u"<a/>", u""},
      {"blanks inside text stay", u"<a>one <b>two</b> three</a>", false, u"<a>one <b>two</b> three</a>",
       u"one two three"},
      {"xml:space preserve and default",
       u"<a xml:space=\"preserve\"> <b> </b><c xml:space=\"default\"> <d> </d></c></a>", false,
       u"<a xml:space=\"preserve\"> <b> </b><c xml:space=\"default\"><d/></c></a>", u"  "},
      {"a CDATA section of blanks", u"<a> <![CDATA[ ]]> </a>", false, u"<a><![CDATA[ ]]></a>", u""},
      {"CR LF inside text becomes LF", u"<a>x\r\ny</a>", false, u"<a>x\ny</a>", u"x\ny"},
      {"a character reference to CR survives", u"<a>x&#13;y</a>", false, u"<a>x&#13;y</a>", u"x\ry"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Ref<IXMLDOMDocument2> doc = NewDocument();
    ASSERT_EQ(doc->put_preserveWhiteSpace(r.preserveWhiteSpace ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(doc->loadXML(Bstr(r.text), &ok), S_OK) << Narrow(Reason(doc.get()));
    Ref<IXMLDOMElement> root = Root(doc.get());
    EXPECT_EQ(Xml(root.get()), r.xml);
    EXPECT_EQ(Text(root.get()), r.rootText);
  }
}

// The tree is built from the parser's events, which hand text, CDATA and attribute values in
// pieces: each run of text is one node, each CDATA section one node however long, and references
// come back as the characters they stand for.
TEST_F(XmlLoadTest, TextCDataAndReferencesReadInPiecesMakeTheNodesOfTheMarkup) {
  const std::u16string longText(100000, u'w');
  const std::u16string longTextMarkup = u"<a>" + longText + u"&amp;" + longText + u"</a>";
  const std::u16string longCDataMarkup = u"<a><![CDATA[" + longText + u"&" + longText + u"]]></a>";
  struct Row {
    const char* what;
    std::u16string_view text;
    std::u16string_view xml;
    LONG children;
  } rows[] = {
      {"references in an attribute", u"<a x=\"1&amp;2&#38;3&lt;4&#x41;&amp;#38;\"/>",
       u"<a x=\"1&amp;2&amp;3&lt;4A&amp;#38;\"/>", 0},
      {"a text with references", u"<a>x&amp;y&#65;z&lt;</a>", u"<a>x&amp;yAz&lt;</a>", 1},
      {"adjacent CDATA sections", u"<a><![CDATA[p&]]><![CDATA[q]]></a>", u"<a><![CDATA[p&]]><![CDATA[q]]></a>", 2},
      {"CDATA sections apart", u"<a><![CDATA[p]]> <![CDATA[q]]>t<![CDATA[r]]></a>",
       u"<a><![CDATA[p]]><![CDATA[q]]>t<![CDATA[r]]></a>", 4},
      {"text around a comment", u"<a>x<!--c-->y<?p d?>z</a>", u"<a>x<!--c-->y<?p d?>z</a>", 5},
      {"a long text", longTextMarkup, longTextMarkup, 1},
      {"a long CDATA section", longCDataMarkup, longCDataMarkup, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Ref<IXMLDOMDocument2> doc = Parse(r.text);
    ASSERT_TRUE(doc);
    Ref<IXMLDOMElement> root = Root(doc.get());
    EXPECT_EQ(Xml(root.get()), r.xml);
    Ref<IXMLDOMNodeList> children;
    ASSERT_EQ(root->get_childNodes(children.Put()), S_OK);
    LONG count = -1;
    ASSERT_EQ(children->get_length(&count), S_OK);
    EXPECT_EQ(count, r.children);
  }
}

TEST_F(XmlLoadTest, DeclarationCommentsAndInstructionsAtTheTopLevel) {
  struct Row {
    const char16_t* text;
    const char16_t* xml;
    LONG topLevelNodes;
  } rows[] = {
      {u"<a/>", u"<a/>\r\n", 1},
      {u"<?xml version=\"1.0\" standalone=\"yes\"?><a/>", u"<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<a/>\r\n", 2},
      {u"<?xml version='1.0'?>\n<!-- c -->\n<?pi data?>\n<a/>\n<!--end-->",
       u"<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n<?pi data?>\r\n<a/>\r\n<!--end-->\r\n", 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.text));
    Ref<IXMLDOMDocument2> doc = Parse(r.text);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Xml(doc.get()), r.xml);
    Ref<IXMLDOMNodeList> top;
    ASSERT_EQ(doc->get_childNodes(top.Put()), S_OK);
    EXPECT_EQ(Length(top.get()), r.topLevelNodes);
  }
}

TEST_F(XmlLoadTest, SettingsThatCannotBeHonouredSaySo) {
  Ref<IXMLDOMDocument2> doc = NewDocument();
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_FALSE;
  EXPECT_EQ(doc->setProperty(Bstr(u"ProhibitDTD"), v), E_NOTIMPL);
  v.boolVal = VARIANT_TRUE;
  EXPECT_EQ(doc->setProperty(Bstr(u"ProhibitDTD"), v), S_OK);
  Bstr pattern(u"XSLPattern");
  EXPECT_EQ(doc->setProperty(Bstr(u"SelectionLanguage"), VStr(pattern)), E_INVALIDARG);
  EXPECT_EQ(doc->setProperty(Bstr(u"NoSuchProperty"), v), E_INVALIDARG);
  // Externals asked for are still not resolved.
  ASSERT_EQ(doc->put_resolveExternals(VARIANT_TRUE), S_OK);
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(doc->loadXML(Bstr(u"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>"), &ok), S_FALSE);
  EXPECT_EQ(Reason(doc.get()), u"DTD is prohibited.");
}

}  // namespace
}  // namespace qv::platform::testing
