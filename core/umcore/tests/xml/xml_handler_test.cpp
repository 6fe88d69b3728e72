// QvXMLHandler over print-ticket-like documents of the platform DOM; every document written is
// also handed to xmllint, which must accept it as well-formed XML with namespaces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/com_ptr.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "xml/ComText.h"
#include "xml/QvXMLHandler.h"

namespace {

constexpr char16_t kPsf[] = u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr char16_t kPsk[] = u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
constexpr char16_t kXsd[] = u"http://www.w3.org/2001/XMLSchema";
// Neither this URI nor the next is declared by Ticket, so using one forces the handler to add a
// declaration.
constexpr char16_t kOther[] = u"urn:qv:test:other";
constexpr char16_t kThird[] = u"urn:qv:test:third";

std::string Utf8(std::u16string_view s) { return qv::Utf8FromU16(s); }

// A ticket with ns0000 and ns0001 declared on its root, as the ticket writers leave them.
std::u16string Ticket(const std::u16string& content) {
  // The content goes in as raw markup, so callers escape it themselves and may use the psf, ns0000
  // and ns0001 prefixes.
  return std::u16string(u"<psf:PrintTicket xmlns:psf=\"") + kPsf + u"\" xmlns:ns0000=\"" + kPsk +
         u"\" xmlns:ns0001=\"" + kXsd + u"\" version=\"1\">" + content + u"</psf:PrintTicket>";
}

// Returns null when the document can't be created or the text is refused. parsed is written only
// once a document exists, so a caller can seed it to tell the two apart.
ComPtr<IXMLDOMDocument2> Load(const std::u16string& xml, bool* parsed = nullptr) {
  ComPtr<IXMLDOMDocument2> doc;
  CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                   reinterpret_cast<void**>(doc.Put()));
  if (!doc) return doc;
  OwnedBstr text(xml);
  VARIANT_BOOL ok = VARIANT_FALSE;
  // loadXML reports a parse failure as S_FALSE, which SUCCEEDED would accept; hence the exact S_OK
  // and the flag.
  const bool good = doc->loadXML(text.Get(), &ok) == S_OK && ok == VARIANT_TRUE;
  if (parsed) *parsed = good;
  if (!good) doc.Reset();
  return doc;
}

// A null node or a failed read gives an empty string, which xmllint refuses, so a lost document
// can't pass as well-formed.
std::string Markup(IXMLDOMNode* node) {
  OwnedBstr xml;
  if (!node || FAILED(node->get_xml(xml.Put()))) return {};
  return Utf8(xml.Str());
}

// Empty when xmllint reads the markup as well-formed; its complaint otherwise; "skip" without it.
std::string XmllintComplaint(const std::string& xml) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return "skip";
  char path[] = "/tmp/qvxml-XXXXXX.xml";
  // mkstemps fills in the X's in place, so path has to be a writable array; 4 is the length of the
  // ".xml" suffix it keeps.
  const int fd = mkstemps(path, 4);
  if (fd < 0) return "no temporary file";
  const bool whole = write(fd, xml.data(), xml.size()) == static_cast<ssize_t>(xml.size());
  close(fd);
  if (!whole) {
    unlink(path);
    return "short write";
  }
  // popen reads standard output only, so the parser's messages on standard error are redirected
  // into it.
  const std::string command = std::string("xmllint --noout --nonet '") + path + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    unlink(path);
    return "xmllint did not start";
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // The output has been read to its end before this wait, so xmllint can't block on a full pipe.
  // The file is deleted only afterwards, since xmllint may still be reading it until then.
  const int status = pclose(pipe);
  unlink(path);
  // The markup is added to the complaint so that a failing test shows what was refused.
  return status == 0 ? std::string() : output + "\n" + xml;
}

// Being a macro, it reports a failure at the line of the test using it. On a machine without
// xmllint the check passes silently.
#define EXPECT_XMLLINT_ACCEPTS(node)                                        \
  do {                                                                      \
    const std::string complaint_ = XmllintComplaint(Markup(node));          \
    if (complaint_ != "skip") {                                             \
      EXPECT_EQ(complaint_, "") << "xmllint refuses";                       \
    }                                                                       \
  } while (0)

class Handler : public QvXMLHandler {
 public:
  // Opens the handler's prefix counter to the tests, so the end of the range can be reached
  // without declaring thousands of namespaces.
  void SetCounter(unsigned c) { m_prefixCounter = c; }
};

// Holds one handler and one document per test. Tests that need a document call Attach first; the
// others leave attached_ false, and TearDown then releases nothing.
class XmlHandler : public ::testing::Test {
 protected:
  void SetUp() override { initialised_ = SUCCEEDED(CoInitialize(nullptr)); }
  void TearDown() override {
    if (attached_) {
      // The handler's references are given back by hand: the root first, then the document, and
      // both before COM is shut down.
      h_.ReleaseRoot();
      h_.GetDocument()->Release();
    }
    if (initialised_) CoUninitialize();
  }
  void Attach(const std::u16string& xml) {
    doc_ = Load(xml);
    ASSERT_TRUE(doc_) << Utf8(xml);
    ASSERT_EQ(h_.AttachDocument2(doc_.Get()), S_OK);
    // Set only after both assertions hold, so a failed attach leaves TearDown nothing to release.
    attached_ = true;
  }
  std::u16string Qualified(IXMLDOMElement* e, const WCHAR* uri, const WCHAR* local) {
    OwnedBstr q;
    EXPECT_EQ(h_.MakeQualifiedName(e, uri, local, q.Put()), S_OK);
    return q.Str();
  }
  // Ignores FindChild's status and reports by pointer alone: null means not found. Occurrences
  // count from 0, and a null parent stands for the root.
  ComPtr<IXMLDOMElement> Child(const WCHAR* local, LONG occurrence = 0, IXMLDOMElement* parent = nullptr) {
    ComPtr<IXMLDOMElement> e;
    h_.FindChild(parent ? parent : h_.GetRoot(), kPsf, local, e.Put(), occurrence);
    return e;
  }

  Handler h_;
  ComPtr<IXMLDOMDocument2> doc_;
  bool attached_ = false;
  bool initialised_ = false;
};

TEST_F(XmlHandler, QualifiedNamesUseThePrefixInScopeOrDeclareTheNext) {
  Attach(Ticket(u"<psf:Feature name=\"ns0000:JobCopies\"/>"));
  IXMLDOMElement* root = h_.GetRoot();
  // The prefix comes from the declarations in scope at the element, so no new one is added for the
  // keywords or the schema types.
  EXPECT_EQ(Qualified(root, kPsk, u"PageMediaSize"), u"ns0000:PageMediaSize");
  EXPECT_EQ(Qualified(root, kXsd, u"integer"), u"ns0001:integer");
  // ns0000 and ns0001 are taken: the first new namespace gets ns0002, the next ns0003.
  EXPECT_EQ(Qualified(root, kOther, u"A"), u"ns0002:A");
  EXPECT_EQ(Qualified(root, kThird, u"B"), u"ns0003:B");
  EXPECT_EQ(Qualified(root, kOther, u"C"), u"ns0002:C") << "declared once";
  const std::string xml = Markup(root);
  // The new declarations must show up in the root's own markup, as the root was the element passed
  // in.
  EXPECT_NE(xml.find("xmlns:ns0002=\"urn:qv:test:other\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("xmlns:ns0003=\"urn:qv:test:third\""), std::string::npos) << xml;
  // A default namespace in scope gives the bare local name.
  ComPtr<IXMLDOMElement> feature = Child(u"Feature");
  ASSERT_TRUE(feature);
  OwnedBstr q;
  // A null URI is refused rather than read as "no namespace", and the output stays null.
  EXPECT_EQ(h_.MakeQualifiedName(feature.Get(), nullptr, u"x", q.Put()), E_INVALIDARG);
  EXPECT_EQ(q.Get(), nullptr);
  EXPECT_XMLLINT_ACCEPTS(doc_.Get());
}

TEST_F(XmlHandler, FreshDocumentGetsGeneratedPrefixesInOrder) {
  // Only psf is declared here, so generated prefixes start at ns0000, unlike in a document built
  // by Ticket.
  Attach(std::u16string(u"<psf:PrintTicket xmlns:psf=\"") + kPsf + u"\"/>");
  ComPtr<IXMLDOMElement> feature;
  ASSERT_EQ(h_.CreateChildElement(h_.GetRoot(), u"Feature", kPsf, feature.Put()), S_OK);
  // The attribute itself stays unprefixed; the namespace qualifies its value, which becomes
  // ns0000:JobCopiesAllDocuments.
  ASSERT_EQ(h_.SetQualifiedAttribute(feature.Get(), nullptr, u"name", kPsk, u"JobCopiesAllDocuments"), S_OK);
  ComPtr<IXMLDOMElement> value;
  ASSERT_EQ(h_.CreateChildElement(feature.Get(), u"Value", kPsf, value.Put()), S_OK);
  ASSERT_EQ(h_.SetQualifiedAttribute(value.Get(), nullptr, u"type", kXsd, u"integer"), S_OK);
  ASSERT_EQ(h_.AppendText(value.Get(), u"2"), S_OK);
  const std::string xml = Markup(h_.GetRoot());
  EXPECT_NE(xml.find("xmlns:ns0000=\"" + Utf8(kPsk) + "\""), std::string::npos) << xml;
  // The exact start tag shows that no xmlns attribute landed on Feature: the declaration found
  // above belongs to the root, where later siblings can share it.
  EXPECT_NE(xml.find("<psf:Feature name=\"ns0000:JobCopiesAllDocuments\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<psf:Value type=\"ns0001:integer\">2</psf:Value>"), std::string::npos) << xml;
  EXPECT_XMLLINT_ACCEPTS(doc_.Get());
}

TEST_F(XmlHandler, WantedPrefixOnlyWhenFree) {
  Attach(Ticket(u""));
  IXMLDOMElement* root = h_.GetRoot();
  struct Case {
    const char16_t* uri;
    const char16_t* wanted;
    const char16_t* expected;
    const char* why;
  };
  // The rows share one root and run in order, each using up names for the next. The third gives
  // kThird a second prefix, ns0003, although ns0002 already stands for it: DeclareNamespace adds a
  // declaration without looking for an existing one, where MakeQualifiedName reuses it.
  const Case cases[] = {
      {kOther, u"qv", u"qv", "a free prefix is taken"},
      {kThird, u"psf", u"ns0002", "psf is bound: the next generated prefix"},
      {kThird, u"ns0000", u"ns0003", "ns0000 is bound to the keywords"},
      {kThird, nullptr, u"ns0004", "none wanted"},
  };
  for (const Case& k : cases) {
    OwnedBstr prefix;
    EXPECT_EQ(h_.DeclareNamespace(root, k.uri, k.wanted, prefix.Put()), S_OK) << k.why;
    EXPECT_EQ(prefix.Str(), k.expected) << k.why;
  }
  OwnedBstr found;
  EXPECT_EQ(h_.FindRootNamespacePrefix(kOther, found.Put()), S_OK);
  EXPECT_EQ(found.Str(), u"qv");
  // S_FALSE is a success code in COM, so FAILED would not notice a namespace without a prefix.
  EXPECT_EQ(h_.FindPrefixOfBuffer(u"urn:qv:not:declared", found.Put()), S_FALSE);
  EXPECT_EQ(h_.DeclareNamespace(nullptr, kOther, nullptr, found.Put()), E_INVALIDARG);
  EXPECT_XMLLINT_ACCEPTS(doc_.Get());
}

TEST_F(XmlHandler, GeneratedPrefixesRunOut) {
  Attach(Ticket(u""));
  // 0xFFFE is the last number that still yields a prefix; the next declaration must fail instead
  // of wrapping round to ns0000.
  h_.SetCounter(0xFFFE);
  OwnedBstr prefix;
  ASSERT_EQ(h_.DeclareNamespace(h_.GetRoot(), kOther, nullptr, prefix.Put()), S_OK);
  EXPECT_EQ(prefix.Str(), u"nsFFFE") << "upper-case hexadecimal, the last one";
  EXPECT_EQ(h_.DeclareNamespace(h_.GetRoot(), kThird, nullptr, prefix.Put()), E_FAIL);
  // The failed call must not leave nsFFFE from the call before in the output.
  EXPECT_EQ(prefix.Get(), nullptr);
}

TEST_F(XmlHandler, PrefixedValuesReadBack) {
  // The cases below pick these features by position, so a new one belongs at the end. The fourth
  // declares a default namespace but keeps its psf prefix, and Child still counts it.
  Attach(Ticket(u"<psf:Feature name=\"ns0000:PageMediaSize\"/>"
                u"<psf:Feature name=\"Plain\"/>"
                u"<psf:Feature name=\"zz:Unknown\"/>"
                u"<psf:Feature xmlns=\"urn:qv:default\" name=\"Defaulted\"/>"
                u"<psf:Feature/>"));
  struct Case {
    LONG occurrence;
    HRESULT hr;
    const char16_t* uri;  // null: no URI
    const char16_t* local;
    const char* why;
  };
  const Case cases[] = {
      {0, S_OK, kPsk, u"PageMediaSize", "the keywords prefix"},
      {1, S_OK, nullptr, u"Plain", "no colon and no default namespace"},
      {2, S_OK, nullptr, u"Unknown", "an undeclared prefix"},
      {3, S_OK, u"urn:qv:default", u"Defaulted", "no colon reads the default namespace"},
      {4, S_FALSE, nullptr, nullptr, "no attribute"},
  };
  for (const Case& k : cases) {
    ComPtr<IXMLDOMElement> feature = Child(u"Feature", k.occurrence);
    ASSERT_TRUE(feature) << k.why;
    OwnedBstr uri, local;
    EXPECT_EQ(h_.GetAttributeQName(feature.Get(), u"name", uri.Put(), local.Put(), nullptr), k.hr) << k.why;
    // Compares whether each side is null before comparing text, so "no URI" is told apart from an
    // empty one.
    EXPECT_EQ(uri.Get() == nullptr, k.uri == nullptr) << k.why;
    if (k.uri) {
      EXPECT_EQ(uri.Str(), k.uri) << k.why;
    }
    if (k.local) {
      EXPECT_EQ(local.Str(), k.local) << k.why;
    }
  }
  // The stored value is left as it was.
  ComPtr<IXMLDOMElement> unknown = Child(u"Feature", 2);
  OwnedBstr uri;
  // The same undeclared prefix gives S_FALSE here but S_OK from GetAttributeQName above; in both
  // the null URI is the sign that it did not resolve.
  EXPECT_EQ(h_.ResolvePrefixedValue(unknown.Get(), u"zz:Unknown", uri.Put()), S_FALSE);
  EXPECT_EQ(uri.Get(), nullptr);
  EXPECT_NE(Markup(unknown.Get()).find("name=\"zz:Unknown\""), std::string::npos);
  // By an alternative attribute name.
  OwnedBstr u2, l2;
  // The fifth argument names the attribute to read when the first is absent. The temporary from
  // Child lives until the whole statement ends, so its raw pointer stays valid during the call.
  EXPECT_EQ(h_.GetAttributeQName(Child(u"Feature", 0).Get(), u"absent", u2.Put(), l2.Put(), u"name"), S_OK);
  EXPECT_EQ(l2.Str(), u"PageMediaSize");
}

TEST_F(XmlHandler, LocalNames) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // The split is at the first colon: "a:b:c" gives "b:c", and ":x" with its empty prefix gives
  // "x".
  const Case cases[] = {{u"psk:JobCopies", u"JobCopies"}, {u"Plain", u"Plain"}, {u"a:b:c", u"b:c"}, {u":x", u"x"},
                        {u"", u""}};
  for (const Case& k : cases) {
    OwnedBstr local;
    // A static method, so this test attaches no document.
    EXPECT_EQ(QvXMLHandler::GetLocalName(k.in, local.Put()), S_OK);
    EXPECT_EQ(local.Str(), k.out) << Utf8(k.in);
  }
  OwnedBstr local;
  EXPECT_EQ(QvXMLHandler::GetLocalName(nullptr, local.Put()), E_INVALIDARG);
}

TEST_F(XmlHandler, FindingChildren) {
  // The root gets four child nodes: a Feature, a text node, a second Feature and a Property. The
  // counts and indexes below rest on this order.
  Attach(Ticket(u"<psf:Feature name=\"ns0000:JobCopies\"/>text<psf:Feature name=\"ns0000:PageMediaSize\"/>"
                u"<psf:Property name=\"ns0000:JobCopies\"/>"));
  IXMLDOMElement* root = h_.GetRoot();
  ComPtr<IXMLDOMNodeList> list;
  LONG count = 0;
  // A null parent means the root.
  ASSERT_EQ(h_.GetChildNodes(nullptr, list.Put(), &count), S_OK);
  ASSERT_EQ(count, 4);
  struct Case {
    const char16_t* local;
    LONG occurrence;
    HRESULT hr;
    bool found;
    const char* why;
  };
  // S_OK alone doesn't mean found. An occurrence below the number of child nodes without a match
  // gives S_FALSE, but one at or past that number, 4 here, gives S_OK with a null element. Callers
  // have to test the pointer.
  const Case cases[] = {
      {u"Feature", 0, S_OK, true, "the first"},
      {u"Feature", 1, S_OK, true, "the second, past a text node"},
      {u"Feature", 2, S_FALSE, false, "only two"},
      {u"Feature", 4, S_OK, false, "an occurrence at the number of child nodes"},
      {u"Feature", 9, S_OK, false, "beyond it"},
      {u"Option", 0, S_FALSE, false, "no such child"},
  };
  for (const Case& k : cases) {
    ComPtr<IXMLDOMElement> e;
    EXPECT_EQ(h_.FindChild(root, kPsf, k.local, e.Put(), k.occurrence), k.hr) << k.why;
    EXPECT_EQ(e.Get() != nullptr, k.found) << k.why;
  }
  ComPtr<IXMLDOMElement> e;
  ComPtr<IXMLDOMNode> n;
  // The last two arguments are the count and then the index; an index equal to the count is the
  // end of the list, not an error.
  EXPECT_EQ(h_.GetChildElementAt(list.Get(), e.Put(), n.Put(), count, count), S_FALSE) << "at the count";
  EXPECT_EQ(h_.GetChildElementAt(list.Get(), e.Put(), n.Put(), 0, 0), E_INVALIDARG) << "a zero count";
  EXPECT_EQ(h_.GetChildElementAt(list.Get(), e.Put(), n.Put(), count, 0), S_OK);
  EXPECT_TRUE(e && n);
  EXPECT_TRUE(FAILED(h_.GetChildElementAt(list.Get(), e.Put(), n.Put(), count, 1))) << "a text node";
  // The element found by the call before must not remain in the output after a failure.
  EXPECT_FALSE(e);

  // By attribute value: the keyword, under whatever prefix the child uses.
  ComPtr<IXMLDOMElement> media;
  // Names are matched by namespace URI and local part, so the ns0000 prefix in the document plays
  // no role in the search.
  ASSERT_EQ(h_.FindElement(nullptr, kPsf, u"Feature", kPsk, u"name", u"PageMediaSize", media.Put()), S_OK);
  OwnedBstr uri, local;
  h_.GetAttributeQName(media.Get(), u"name", uri.Put(), local.Put(), nullptr);
  EXPECT_EQ(local.Str(), u"PageMediaSize");
  ComPtr<IXMLDOMElement> none;
  EXPECT_EQ(h_.FindElement(nullptr, kPsf, u"Feature", kOther, u"name", u"PageMediaSize", none.Put()), S_FALSE)
      << "another namespace";
  EXPECT_EQ(h_.FindChildWithAttribute(root, kPsf, u"Property", u"name", nullptr, nullptr, none.Put()), S_OK)
      << "no attribute asked: the first match";
}

TEST_F(XmlHandler, EditingAndCopying) {
  Attach(Ticket(u"<psf:Feature name=\"ns0000:JobCopies\" constrained=\"ns0000:None\"/>"));
  ComPtr<IXMLDOMElement> feature = Child(u"Feature");
  ASSERT_TRUE(feature);
  EXPECT_EQ(h_.RemoveAttribute(nullptr, u"constrained"), S_FALSE);
  EXPECT_EQ(h_.RemoveAttribute(feature.Get(), u"constrained"), S_OK);
  EXPECT_EQ(Markup(feature.Get()).find("constrained"), std::string::npos);
  const char16_t bytes[] = u"7 & <8>";
  // The length is in bytes without the terminator: "7 & <8>" is seven UTF-16 units, so 14.
  EXPECT_EQ(h_.AppendTextBytes(feature.Get(), reinterpret_cast<const BYTE*>(bytes), 14), S_OK);
  EXPECT_NE(Markup(feature.Get()).find(">7 &amp; &lt;8&gt;<"), std::string::npos) << Markup(feature.Get());

  ComPtr<IXMLDOMDocument2> copy;
  ASSERT_EQ(h_.CopyDocument(copy.Put()), S_OK);
  EXPECT_EQ(Markup(copy.Get()), Markup(doc_.Get()));
  EXPECT_EQ(h_.CopyDocument(nullptr), E_INVALIDARG);
  EXPECT_XMLLINT_ACCEPTS(copy.Get());

  // The test's own reference keeps the element alive after it leaves the tree.
  EXPECT_EQ(h_.RemoveChild(nullptr, feature.Get()), S_OK);
  EXPECT_FALSE(Child(u"Feature"));
  EXPECT_EQ(h_.RemoveChild(nullptr, nullptr), E_INVALIDARG);
  EXPECT_XMLLINT_ACCEPTS(doc_.Get());
}

TEST_F(XmlHandler, DocumentTypesAndExternalEntitiesAreRefused) {
  // In turn: an entity naming a local file, a DTD at an outside address, and entities that expand
  // into one another. Each must fail to load as a whole.
  const std::u16string inputs[] = {
      u"<!DOCTYPE t [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><t>&x;</t>",
      u"<!DOCTYPE t SYSTEM \"http://127.0.0.1:1/t.dtd\"><t/>",
      u"<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><t>&b;</t>",
  };
  for (const std::u16string& input : inputs) {
    // Starts as true, so a document that could not be created fails the test instead of counting
    // as a refusal.
    bool parsed = true;
    EXPECT_FALSE(Load(input, &parsed)) << Utf8(input);
    EXPECT_FALSE(parsed);
  }
}

TEST_F(XmlHandler, AttachingAgainReleasesTheDocumentReplaced) {
  ComPtr<IXMLDOMDocument2> first = Load(Ticket(u""));
  ComPtr<IXMLDOMDocument2> second = Load(Ticket(u"<psf:Feature/>"));
  ASSERT_TRUE(first && second);
  // A local handler, not the fixture's h_, so TearDown won't release it; the calls after the
  // second attach do.
  QvXMLHandler h;
  ASSERT_EQ(h.AttachDocument2(first.Get()), S_OK);
  // AddRef returns the new count. Taking and dropping a reference reads it without changing it,
  // and the same probe afterwards must be lower by exactly one.
  const ULONG held = first->AddRef();
  first->Release();
  ASSERT_EQ(h.AttachDocument2(second.Get()), S_OK);
  const ULONG after = first->AddRef();
  first->Release();
  EXPECT_EQ(after, held - 1) << "the first document's reference is given back";
  EXPECT_EQ(h.GetDocument(), static_cast<IXMLDOMDocument*>(second.Get()));
  ComPtr<IXMLDOMElement> feature;
  EXPECT_EQ(h.FindChild(h.GetRoot(), kPsf, u"Feature", feature.Put(), 0), S_OK) << "the new root";
  // Drops the element before the handler's root and document are released.
  feature.Reset();
  h.ReleaseRoot();
  h.GetDocument()->Release();

  // A document without an element: nothing stays attached.
  ComPtr<IXMLDOMDocument2> empty;
  // Created but never loaded, so it has no document element to become the root.
  CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                   reinterpret_cast<void**>(empty.Put()));
  QvXMLHandler g;
  EXPECT_EQ(g.AttachDocument(empty.Get()), S_FALSE);
  // With nothing attached there is nothing to release by hand for g.
  EXPECT_EQ(g.GetDocument(), nullptr);
  EXPECT_EQ(g.AttachDocument2(nullptr), E_INVALIDARG);
}

}  // namespace
