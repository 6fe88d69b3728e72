/*
 * Runs the XML handler against small documents built from text and checks what it finds, writes,
 * copies and refuses. A typical test loads a document, attaches a handler to it, calls the handler
 * and then looks at the returned element or at the markup of the whole document. Results carry
 * meaning beyond success: S_FALSE stands for nothing found, and in some index lookups S_OK comes
 * with no element, so code and pointer are checked together. Several tests that write end by
 * holding the document against the XML Schema. The last two cover the optional index over the
 * root's children, which must give the same answers as a plain walk and must vanish when the
 * handler changes the document.
 */
#include <gtest/gtest.h>

#include "pt_fixture.h"

namespace {

using namespace pttest;

class PTXml : public ComTest {};

// A name matches by namespace and local part, never by the prefix as written. k:ISOA4 is found
// when k is bound to the psk namespace and missed when k is bound to urn:other. A name without a
// prefix takes the default namespace, which XML itself does not do for attributes, but these names
// are QNames held in attribute values.
TEST_F(PTXml, FindNamedElementResolvesPrefixesInScope) {
  // Each case: the Feature's own declarations and name; whether (psk, ISOA4) finds it.
  struct Case {
    const char16_t* feature;
    bool found;
    const char* why;
  } const cases[] = {
      {u"<psf:Feature name=\"psk:ISOA4\"/>", true, "root prefix for psk"},
      {u"<psf:Feature xmlns:k=\"" PSK_URI "\" name=\"k:ISOA4\"/>", true, "another prefix for psk in scope"},
      {u"<psf:Feature psf:name=\"psk:ISOA4\"/>", true, "the name in the framework namespace"},
      {u"<psf:Feature name=\"ISOA4\"/>", false, "no prefix, no default namespace"},
      {u"<psf:Feature xmlns=\"" PSK_URI "\" name=\"ISOA4\"/>", true, "no prefix, psk the default namespace"},
      {u"<psf:Feature xmlns:k=\"urn:other\" name=\"k:ISOA4\"/>", false, "prefix of another namespace"},
      {u"<psf:Feature name=\"zz:ISOA4\"/>", false, "undeclared prefix"},
      {u"<psf:Feature name=\"psk:isoa4\"/>", false, "case differs"},
      {u"<psf:Option name=\"psk:ISOA4\"/>", false, "another element kind"},
  };
  for (const Case& c : cases) {
    ComPtr<IXMLDOMDocument2> doc = Capabilities(c.feature);
    ASSERT_TRUE(doc) << c.why;
    Attached h(doc.Get());
    ASSERT_EQ(h.Result(), S_OK);
    ComPtr<IXMLDOMElement> found;
    // A null parent means the root element.
    const HRESULT hr = h->FindFeature(nullptr, PT_NS_PSK, u"ISOA4", found.Put());
    // Not found is S_FALSE, which SUCCEEDED would accept, so callers have to compare with S_OK.
    EXPECT_EQ(hr, c.found ? S_OK : S_FALSE) << c.why;
    EXPECT_EQ(static_cast<bool>(found), c.found) << c.why;
  }
}

// Options are counted apart from their siblings: the Property comes first, yet index 0 gives
// option A. The two kinds of miss differ. Index 1 is still below the feature's two child nodes, so
// the search runs and ends in S_FALSE; 2 and 7 are not, and give S_OK with no element. A caller
// therefore has to test the element and not just the result.
TEST_F(PTXml, GetOptionCountsOptionsOnly) {
  ComPtr<IXMLDOMDocument2> doc = Capabilities(
      u"<psf:Feature name=\"psk:F\"><psf:Property name=\"psk:P\"/><psf:Option name=\"psk:A\"/></psf:Feature>");
  Attached h(doc.Get());
  ComPtr<IXMLDOMElement> feature;
  ASSERT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"F", feature.Put()), S_OK);
  struct Case {
    LONG index;
    HRESULT hr;
    bool element;
  } const cases[] = {{0, S_OK, true}, {1, S_FALSE, false}, {2, S_OK, false}, {7, S_OK, false}};
  for (const Case& c : cases) {
    ComPtr<IXMLDOMElement> option;
    EXPECT_EQ(h->GetOption(feature.Get(), option.Put(), c.index), c.hr) << "index " << c.index;
    EXPECT_EQ(static_cast<bool>(option), c.element) << "index " << c.index;
  }
}

// The stored text is read as a number before it is compared: 600 finds option B although its value
// is written 600.0 and typed as a decimal, which a comparison of text would miss. A number that no
// option holds, such as 150, gives S_FALSE and no nearest match.
TEST_F(PTXml, FindOptionByScoredValueComparesNumbers) {
  ComPtr<IXMLDOMDocument2> doc = Capabilities(
      u"<psf:Feature name=\"psk:PageResolution\">"
      u"<psf:Option name=\"psk:A\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value xsi:type=\"xsd:integer\">300</psf:Value></psf:ScoredProperty></psf:Option>"
      u"<psf:Option name=\"psk:B\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value xsi:type=\"xsd:decimal\">600.0</psf:Value></psf:ScoredProperty></psf:Option>"
      u"<psf:Option name=\"psk:C\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value xsi:type=\"xsd:integer\">1200</psf:Value></psf:ScoredProperty></psf:Option>"
      u"</psf:Feature>");
  Attached h(doc.Get());
  ComPtr<IXMLDOMElement> feature;
  ASSERT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"PageResolution", feature.Put()), S_OK);
  struct Case {
    WORD number;
    const char16_t* option;
  } const cases[] = {{300, u"A"}, {600, u"B"}, {1200, u"C"}, {150, nullptr}};
  for (const Case& c : cases) {
    ComPtr<IXMLDOMElement> option;
    const HRESULT hr = h->FindOptionByScoredValue(feature.Get(), PT_NS_PSK, u"ResolutionX", c.number, option.Put());
    // A row without an option expects a miss, and there is no element whose name could be read.
    if (!c.option) {
      EXPECT_EQ(hr, S_FALSE);
      EXPECT_FALSE(option);
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.number;
    std::u16string ns, local;
    ASSERT_EQ(h->GetNameAttribute(option.Get(), &ns, &local), S_OK);
    EXPECT_EQ(local, c.option) << c.number;
  }
}

// Null and empty arguments differ. The empty default of the string still writes a DefaultValue
// with an empty Value, whereas a null limit writes no property at all. A null in the Mandatory
// position comes out as psk:Conditional. The integer definition gets a Multiple of 1 though the
// call passes only nulls between its default and Unconditional; the string definition gets none.
TEST_F(PTXml, AddParameterDefWritesThePropertiesOfItsType) {
  ComPtr<IXMLDOMDocument2> doc = Capabilities();
  Attached h(doc.Get());
  ASSERT_EQ(h->AddParameterDef(nullptr, PT_NS_PRIVATE, u"JobUserName", u"string", u"", nullptr, nullptr, nullptr,
                               u"80", u"0", nullptr, u"characters"),
            S_OK);
  ASSERT_EQ(h->AddParameterDef(nullptr, PT_NS_PSK, u"JobCopiesAllDocuments", u"integer", u"1", nullptr, nullptr,
                               nullptr, nullptr, nullptr, u"Unconditional", u"copies"),
            S_OK);
  const std::string xml = Markup(doc.Get());
  const std::string expected =
      "<psf:ParameterDef name=\"qv:JobUserName\">"
      "<psf:Property name=\"psf:DataType\"><psf:Value xsi:type=\"xsd:QName\">xsd:string</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:DefaultValue\"><psf:Value xsi:type=\"xsd:string\"></psf:Value></psf:Property>"
      "<psf:Property name=\"psf:MaxLength\"><psf:Value xsi:type=\"xsd:integer\">80</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:MinLength\"><psf:Value xsi:type=\"xsd:integer\">0</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:Mandatory\"><psf:Value xsi:type=\"xsd:QName\">psk:Conditional</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:UnitType\"><psf:Value xsi:type=\"xsd:string\">characters</psf:Value></psf:Property>"
      "</psf:ParameterDef>"
      "<psf:ParameterDef name=\"psk:JobCopiesAllDocuments\">"
      "<psf:Property name=\"psf:DataType\"><psf:Value xsi:type=\"xsd:QName\">xsd:integer</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:DefaultValue\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:Multiple\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:Mandatory\"><psf:Value xsi:type=\"xsd:QName\">psk:Unconditional</psf:Value></psf:Property>"
      "<psf:Property name=\"psf:UnitType\"><psf:Value xsi:type=\"xsd:string\">copies</psf:Value></psf:Property>"
      "</psf:ParameterDef>";
  // The expected text is searched as one piece, so the order of the properties, the prefixes and
  // the absence of anything between the two definitions are all pinned.
  EXPECT_NE(xml.find(expected), std::string::npos) << xml;
  EXPECT_SCHEMA_VALID(doc.Get());
}

// The limits come from the ParameterDef in the document itself, so the definition has to be
// written before a value can be clamped.
TEST_F(PTXml, ClampParameterValueToTheDefinedRange) {
  ComPtr<IXMLDOMDocument2> doc = Capabilities();
  Attached h(doc.Get());
  // The maximum stands before the minimum in the argument list: 30000, then 10. The table below
  // shows it, with 40000 brought down to 30000 and 3 raised to 10.
  ASSERT_EQ(h->AddParameterDef(nullptr, PT_NS_PRIVATE, u"JobStapleCount", u"integer", u"1", u"30000", u"10",
                               nullptr, nullptr, nullptr, nullptr, u"sheets"),
            S_OK);
  struct Case {
    DWORD in, out;
  } const cases[] = {{40000, 30000}, {100, 100}, {30000, 30000}, {3, 10}};
  for (const Case& c : cases) {
    DWORD v = c.in;
    EXPECT_EQ(h->ClampParameterValue(PT_NS_PRIVATE, u"JobStapleCount", &v), S_OK);
    EXPECT_EQ(v, c.out) << c.in;
  }
  DWORD v = 40000;
  // With no definition of that name there is no range: the result is not S_OK and the value stays
  // at 40000.
  EXPECT_NE(h->ClampParameterValue(PT_NS_PRIVATE, u"Missing", &v), S_OK);
  EXPECT_EQ(v, 40000u);
  EXPECT_SCHEMA_VALID(doc.Get());
}

// Setting the same name twice must leave one property holding the later value. The first Property
// under the root reads 32 and a second cannot be found, so the 16 was replaced and not joined.
TEST_F(PTXml, SetPropertyKeepsOnePropertyOfAName) {
  ComPtr<IXMLDOMDocument2> doc = Capabilities();
  Attached h(doc.Get());
  ASSERT_EQ(h->SetProperty(nullptr, PT_NS_PRIVATE, u"JobNameSize", PT_NS_XSD, u"integer", u"16", nullptr), S_OK);
  ASSERT_EQ(h->SetProperty(nullptr, PT_NS_PRIVATE, u"JobNameSize", PT_NS_XSD, u"integer", u"32", nullptr), S_OK);
  ComPtr<IXMLDOMElement> first, second;
  ASSERT_EQ(h->FindChild(h->GetRoot(), PT_NS_PSF, u"Property", first.Put(), 0), S_OK);
  // Index 1 is not below the root's one child node: found nothing, and said so with no element.
  EXPECT_EQ(h->FindChild(h->GetRoot(), PT_NS_PSF, u"Property", second.Put(), 1), S_OK);
  EXPECT_FALSE(second);
  // Eight characters hold the two digits and the terminating null with room to spare; the size
  // passed below is that of the whole buffer.
  WCHAR text[8];
  ASSERT_EQ(h->GetValueText(first.Get(), text, 8), S_OK);
  EXPECT_EQ(std::u16string(text), u"32");
  EXPECT_SCHEMA_VALID(doc.Get());
}

TEST_F(PTXml, SetFeatureOptionAndParameterInitReplace) {
  ComPtr<IXMLDOMDocument2> doc = Load(PT_EMPTY_TICKET);
  ASSERT_TRUE(doc);
  Attached h(doc.Get());
  ASSERT_EQ(h.Result(), S_OK);
  // The second pass meets the feature and the parameter written by the first. The option changes
  // between passes and the parameter does not, so replacing is tried both with a new value and
  // with an equal one.
  for (const char16_t* option : {u"ISOA4", u"NorthAmericaLetter"}) {
    ASSERT_EQ(h->SetFeatureOption(nullptr, PT_NS_PSK, u"PageMediaSize", PT_NS_PSK, option, nullptr), S_OK);
    ASSERT_EQ(h->SetParameterInit(PT_NS_PSK, u"JobCopiesAllDocuments", PT_NS_XSD, u"integer", u"2"), S_OK);
  }
  const std::string xml = Markup(doc.Get());
  EXPECT_EQ(xml.find("ISOA4"), std::string::npos) << xml;
  // The option is written with the ticket's own prefix for the psk namespace, ns0000, so a search
  // for "psk:" in the markup would find nothing here.
  EXPECT_NE(xml.find("<psf:Option name=\"ns0000:NorthAmericaLetter\"/>"), std::string::npos) << xml;
  // The first and the last position of the name agree, so it does not occur twice.
  EXPECT_EQ(xml.find("JobCopiesAllDocuments"), xml.rfind("JobCopiesAllDocuments")) << xml;
  EXPECT_SCHEMA_VALID(doc.Get());
}

// A copy between documents cannot keep prefixes as text, since each root declares its own. Names
// are resolved in the source and written again with the target's prefixes: k:Color becomes
// ns0000:Color. The same goes for the QName inside the type attribute, where i:type="s:integer"
// becomes ns0002:type="ns0001:integer". The second option uses the same three prefixes, so no
// namespace is declared twice.
TEST_F(PTXml, CopyTreeOfATwoOptionFeature) {
  // The source declares psk under another prefix and carries an attribute the copy drops.
  ComPtr<IXMLDOMDocument2> source = Load(
      u"<psf:PrintCapabilities xmlns:psf=\"" PSF_URI "\" xmlns:k=\"" PSK_URI "\" xmlns:i=\"" XSI_URI
      u"\" xmlns:s=\"" XSD_URI "\"><psf:Feature name=\"k:PageOutputColor\">"
      u"<psf:Option name=\"k:Color\" constrained=\"k:None\"><psf:ScoredProperty name=\"k:DeviceBitsPerPixel\">"
      u"<psf:Value i:type=\"s:integer\">24</psf:Value></psf:ScoredProperty></psf:Option>"
      u"<psf:Option name=\"k:Monochrome\"><psf:ScoredProperty name=\"k:DeviceBitsPerPixel\">"
      u"<psf:Value i:type=\"s:integer\">8</psf:Value></psf:ScoredProperty></psf:Option>"
      u"</psf:Feature></psf:PrintCapabilities>");
  ASSERT_TRUE(source);
  ComPtr<IXMLDOMDocument2> target = Load(PT_EMPTY_TICKET);
  Attached from(source.Get());
  Attached to(target.Get());
  ComPtr<IXMLDOMElement> feature, copy;
  ASSERT_EQ(from->FindFeature(nullptr, PT_NS_PSK, u"PageOutputColor", feature.Put()), S_OK);
  // Called on the source's handler, with the target's handler and the new parent as arguments; the
  // copy returned belongs to the target document.
  ASSERT_EQ(from->CopyTree(&to.Get(), feature.Get(), to->GetRoot(), copy.Put()), S_OK);
  ASSERT_TRUE(copy);
  // The whole document is compared, so the match also covers the XML declaration, the line ends,
  // the declarations added to the root and the dropped constrained attribute.
  EXPECT_EQ(Markup(target.Get()),
            "<?xml version=\"1.0\"?>\r\n<psf:PrintTicket xmlns:psf=\"" PSF_URI8 "\" xmlns:ns0000=\"" PSK_URI8
            "\" xmlns:ns0001=\"" XSD_URI8 "\" xmlns:ns0002=\"" XSI_URI8 "\">"
            "<psf:Feature name=\"ns0000:PageOutputColor\">"
            "<psf:Option name=\"ns0000:Color\"><psf:ScoredProperty name=\"ns0000:DeviceBitsPerPixel\">"
            "<psf:Value ns0002:type=\"ns0001:integer\">24</psf:Value></psf:ScoredProperty></psf:Option>"
            "<psf:Option name=\"ns0000:Monochrome\"><psf:ScoredProperty name=\"ns0000:DeviceBitsPerPixel\">"
            "<psf:Value ns0002:type=\"ns0001:integer\">8</psf:Value></psf:ScoredProperty></psf:Option>"
            "</psf:Feature></psf:PrintTicket>\r\n");
  ComPtr<IXMLDOMElement> found;
  // The copy has to be found by namespace through the target's own handler, which shows that its
  // new prefixes resolve there.
  EXPECT_EQ(to->FindFeature(nullptr, PT_NS_PSK, u"PageOutputColor", found.Put()), S_OK);
  EXPECT_SCHEMA_VALID(target.Get());
}

// Kinds are the numbers 1 to 10, and 0 is for a name that is none of them. Names match whole and
// by case, so both "feature" and "Features" give 0. The table of allowed children is indexed by
// these numbers, so a changed kind means moving its row and its bits as well.
TEST_F(PTXml, ElementKindsAndTheChildTable) {
  struct Kind {
    const char16_t* name;
    int kind;
  } const kinds[] = {{u"Feature", 1},      {u"Option", 2},      {u"ParameterDef", 3},     {u"ParameterInit", 4},
                     {u"ParameterRef", 5}, {u"PrintCapabilities", 6}, {u"PrintTicket", 7}, {u"Property", 8},
                     {u"ScoredProperty", 9}, {u"Value", 10},   {u"feature", 0},          {u"Features", 0}};
  for (const Kind& k : kinds) EXPECT_EQ(QvPTXMLHandler::GetElementKind(k.name), k.kind);
  // Allowed children per parent kind, as bits of the child kinds.
  const unsigned allowed[11] = {0,
                                (1u << 1) | (1u << 2) | (1u << 8),
                                (1u << 8) | (1u << 9),
                                (1u << 8),
                                (1u << 10),
                                (1u << 0),
                                (1u << 1) | (1u << 3) | (1u << 8),
                                (1u << 1) | (1u << 4) | (1u << 8),
                                (1u << 8) | (1u << 10),
                                (1u << 5) | (1u << 8) | (1u << 9) | (1u << 10),
                                (1u << 0)};
  // Every pair is tried, the unknown kind 0 included on both sides, so a child allowed by mistake
  // fails as surely as one refused by mistake. For parent 4, ParameterInit, only bit 10 is set:
  // (allowed[4] >> 10) & 1 is 1, so a Value gives S_OK, and each other child gives S_FALSE. Kind 0
  // as a parent accepts nothing.
  for (int parent = 0; parent <= 10; ++parent) {
    for (int child = 0; child <= 10; ++child) {
      EXPECT_EQ(QvPTXMLHandler::CheckChildKind(parent, child), (allowed[parent] >> child) & 1u ? S_OK : S_FALSE)
          << parent << " > " << child;
    }
  }
}

// A null document is an error, while a document with no root element is only S_FALSE. In both
// cases the handler is left without a root, and because nothing was attached it needs no release
// and is used here without the Attached wrapper.
TEST_F(PTXml, AttachRefusesAnEmptyDocument) {
  ComPtr<IXMLDOMDocument2> doc = NewDocument();
  QvPTXMLHandler h;
  EXPECT_EQ(h.AttachDocument2(nullptr), E_INVALIDARG);
  EXPECT_EQ(h.AttachDocument2(doc.Get()), S_FALSE);
  EXPECT_EQ(h.GetRoot(), nullptr);
}

// The root's index answers every find under the root as the walk does: the first child of a
// name wins, names resolve with the declarations in scope at their element, and a change made
// through the handler is seen at once.
TEST_F(PTXml, TheRootsIndexFindsWhatTheWalkFinds) {
  // Picks the find method that a row exercises; the rows differ in element kind as well as in
  // name.
  enum Kind { FEATURE, INIT, DEF, PROPERTY };
  struct Case {
    const char16_t* body;
    Kind kind;
    const char16_t* ns;
    const char16_t* name;
    const char16_t* id;  // the id of the element found, null for none
    const char* why;
  } const cases[] = {
      {u"<psf:Feature id=\"a\" name=\"psk:F\"/><psf:Feature id=\"b\" name=\"psk:F\"/>", FEATURE, PSK_URI, u"F",
       u"a", "the first of two"},
      {u"<psf:Feature id=\"a\" name=\"psk:G\"/><psf:Feature id=\"b\" name=\"psk:F\"/>"
       u"<psf:Feature id=\"c\" name=\"psk:F\"/>",
       FEATURE, PSK_URI, u"F", u"b", "the first of a name after another name"},
      {u"<psf:Feature id=\"a\" name=\"zz:F\"/><psf:Feature id=\"b\" name=\"psk:F\"/>", FEATURE, PSK_URI, u"F", u"b",
       "an unbound prefix matches nothing"},
      {u"<psf:Feature id=\"a\" xmlns:k=\"" PSK_URI u"\" name=\"k:F\"/><psf:Feature id=\"b\" name=\"psk:F\"/>",
       FEATURE, PSK_URI, u"F", u"a", "a prefix declared on the element"},
      {u"<psf:Feature id=\"a\" xmlns:psk=\"urn:other\" name=\"psk:F\"/><psf:Feature id=\"b\" name=\"psk:F\"/>",
       FEATURE, PSK_URI, u"F", u"b", "the root's prefix bound elsewhere on the element"},
      {u"<psf:Feature id=\"a\" xmlns:psk=\"urn:other\" name=\"psk:F\"/>", FEATURE, u"urn:other", u"F", u"a",
       "a namespace only one element names"},
      {u"<psf:Feature id=\"a\" psf:name=\"psk:F\"/><psf:Feature id=\"b\" name=\"psk:F\"/>", FEATURE, PSK_URI, u"F",
       u"a", "the name in the framework namespace"},
      {u"<psf:ParameterInit id=\"a\" name=\"psk:F\"/><psf:Feature id=\"b\" name=\"psk:F\"/>", FEATURE, PSK_URI,
       u"F", u"b", "another kind of the same name"},
      {u"<psf:Feature id=\"a\" name=\"psk:F\"/><psf:ParameterInit id=\"b\" name=\"psk:F\"/>"
       u"<psf:ParameterInit id=\"c\" name=\"psk:F\"/>",
       INIT, PSK_URI, u"F", u"b", "the first parameter of a name"},
      {u"<psf:ParameterDef id=\"a\" name=\"psk:P\"/><psf:ParameterDef id=\"b\" name=\"psk:P\"/>", DEF, PSK_URI,
       u"P", u"a", "the first definition"},
      {u"<psf:Property id=\"a\" name=\"psk:P\"/><psf:Property id=\"b\" name=\"psk:P\"/>", PROPERTY, PSK_URI, u"P",
       u"a", "the first property"},
      {u"<psf:Feature id=\"a\" name=\"psk:G\"><psf:Feature id=\"b\" name=\"psk:F\"/></psf:Feature>", FEATURE,
       PSK_URI, u"F", nullptr, "a nested feature is no child of the root"},
      {u"<psf:Feature id=\"a\" name=\"psk:F\"/>", FEATURE, PSK_URI, u"f", nullptr, "case differs"},
      {u"<psf:Feature id=\"a\" name=\"psk:F\"/>", FEATURE, u"urn:none", u"F", nullptr, "a namespace no one names"},
      {u"<psf:Feature id=\"a\" name=\"F\"/>", FEATURE, PSK_URI, u"F", nullptr, "no prefix, no default"},
  };
  for (const Case& c : cases) {
    // Each body is loaded afresh and searched twice, first by the walk and then through the index,
    // against one expectation, so the two cannot drift apart unnoticed.
    for (bool indexed : {false, true}) {
      ComPtr<IXMLDOMDocument2> doc = Capabilities(c.body);
      ASSERT_TRUE(doc) << c.why;
      Attached h(doc.Get());
      ASSERT_EQ(h.Result(), S_OK);
      if (indexed) {
        // Attaching builds no index; it exists only after this call, and HasRootIndex below
        // confirms both states.
        ASSERT_EQ(h->IndexRoot(), S_OK) << c.why;
      }
      EXPECT_EQ(h->HasRootIndex(), indexed);
      ComPtr<IXMLDOMElement> found;
      // A failure to start with, so a kind that reached no find method could not pass for a
      // result.
      HRESULT hr = E_FAIL;
      switch (c.kind) {
        case FEATURE:
          hr = h->FindFeature(nullptr, c.ns, c.name, found.Put());
          break;
        case INIT:
          // This find is given the root explicitly where the others pass null for it.
          hr = h->FindParameterInit(h->GetRoot(), c.ns, c.name, found.Put());
          break;
        case DEF:
          hr = h->FindParameterDef(nullptr, c.ns, c.name, found.Put());
          break;
        case PROPERTY:
          hr = h->FindProperty(nullptr, c.ns, c.name, found.Put());
          break;
      }
      const char* how = indexed ? "indexed" : "walked";
      EXPECT_EQ(hr, c.id ? S_OK : S_FALSE) << c.why << ", " << how;
      // This has to stop the test: an element found where none is expected would lead on to
      // comparing its id with a null pointer.
      ASSERT_EQ(static_cast<bool>(found), c.id != nullptr) << c.why << ", " << how;
      if (found) {
        std::u16string ns, id;
        // The last argument names the attribute to read in place of "name". The ids carry no
        // prefix, so the whole id arrives as the local part.
        h->GetNameAttribute(found.Get(), &ns, &id, u"id");
        EXPECT_TRUE(id == c.id) << c.why << ", " << how;
      }
    }
  }
}

// An index that outlived a change could hand back an element no longer in the document or miss a
// new one. Replacing, adding and removing are tried in turn, and the index is built again before
// each because the change before it may have dropped it.
TEST_F(PTXml, TheRootsIndexIsDroppedByAChangeThroughTheHandler) {
  ComPtr<IXMLDOMDocument2> doc =
      Capabilities(u"<psf:Feature id=\"a\" name=\"psk:F\"/><psf:Feature id=\"b\" name=\"psk:G\"/>");
  Attached h(doc.Get());
  ASSERT_EQ(h.Result(), S_OK);
  ASSERT_EQ(h->IndexRoot(), S_OK);
  // The replace setter takes F out and writes it anew; a new name comes after.
  ComPtr<IXMLDOMElement> option;
  // F starts with no option, so an option found under it afterwards can only belong to the newly
  // written element.
  ASSERT_EQ(h->SetFeatureOption(nullptr, PT_NS_PSK, u"F", PT_NS_PSK, u"On", option.Put()), S_OK);
  EXPECT_FALSE(h->HasRootIndex());
  ComPtr<IXMLDOMElement> f;
  // There is no index at this point, so this find walks the root's children.
  ASSERT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"F", f.Put()), S_OK);
  ComPtr<IXMLDOMElement> first;
  ASSERT_EQ(h->GetOption(f.Get(), first.Put(), 0), S_OK);
  EXPECT_TRUE(first) << "the written F, not the removed one";

  ASSERT_EQ(h->IndexRoot(), S_OK);
  ComPtr<IXMLDOMElement> added;
  // H was not there when the index was built, so the find below succeeds only if adding it dropped
  // or updated the index.
  ASSERT_EQ(h->AddFeature(nullptr, PT_NS_PSK, u"H", added.Put()), S_OK);
  ComPtr<IXMLDOMElement> h2;
  EXPECT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"H", h2.Put()), S_OK) << "a feature added after the index";

  ASSERT_EQ(h->IndexRoot(), S_OK);
  ComPtr<IXMLDOMElement> g;
  // Found with the index in place. The pointer g keeps its own reference, so the element itself
  // outlives its removal from the tree, and only the lookup can show that it is gone.
  ASSERT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"G", g.Put()), S_OK);
  ASSERT_EQ(h->RemoveChild(nullptr, g.Get()), S_OK);
  ComPtr<IXMLDOMElement> gone;
  EXPECT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"G", gone.Put()), S_FALSE) << "a removed feature";
}

}  // namespace
