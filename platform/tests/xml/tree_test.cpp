// Changing the tree: children, attributes, copies, text, what is refused, and node lifetimes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "xml/xml_fixture.h"

namespace qv::platform::testing {
namespace {

// Checks edits made to a parsed document through its COM interfaces, mostly by comparing the
// markup that results. The setup parses a root with three empty children and binds the prefix p on
// it; some tests start from that tree, others parse their own text. New nodes come from the
// factory helpers, which ask the shared document, because a node of another document is refused.
// Markup fetched through Xml is also kept by the base class, which hands it to xmllint at teardown
// when that tool is present.
class XmlTreeTest : public XmlTest {
 protected:
  // The base class goes first, because it initialises COM and Parse creates a COM object.
  void SetUp() override {
    XmlTest::SetUp();
    doc_ = Parse(u"<r xmlns:p=\"urn:p\"><a/><b/><c/></r>");
    // Parse returns null for text that does not load. Stopping here keeps Root from being called
    // on null, and gtest skips the test body after a fatal failure in SetUp.
    ASSERT_TRUE(doc_);
    root_ = Root(doc_.get());
  }
  // Both references go before the base class calls CoUninitialize. Left to the destructor, they
  // would be released only after it.
  void TearDown() override {
    root_.Reset();
    doc_.Reset();
    XmlTest::TearDown();
  }

  // The name is an XPath relative to the root, so it finds the first direct child of that name in
  // no namespace. Once that child has been moved away or removed, the result is null.
  Ref<IXMLDOMNode> Child(const char16_t* name) { return Select(root_.get(), name); }

  // The new element has no parent yet. An empty uri puts it in no namespace. If createNode
  // refuses, the expectation fails and As turns the null node into a null result.
  Ref<IXMLDOMElement> NewElement(std::u16string_view name, std::u16string_view uri = {}) {
    Ref<IXMLDOMNode> node;
    EXPECT_EQ(doc_->createNode(VInt(NODE_ELEMENT), Bstr(name), Bstr(uri), node.Put()), S_OK);
    return node.As<IXMLDOMElement>(IID_IXMLDOMElement);
  }

  Ref<IXMLDOMAttribute> NewAttribute(std::u16string_view name, std::u16string_view uri, std::u16string_view value) {
    Ref<IXMLDOMNode> node;
    EXPECT_EQ(doc_->createNode(VInt(NODE_ATTRIBUTE), Bstr(name), Bstr(uri), node.Put()), S_OK);
    // VStr only borrows the BSTR, so this local keeps ownership and frees it on return.
    Bstr text(value);
    EXPECT_EQ(node->put_nodeValue(VStr(text)), S_OK);
    return node.As<IXMLDOMAttribute>(IID_IXMLDOMAttribute);
  }

  std::u16string Attribute(IXMLDOMElement* e, std::u16string_view name) {
    VARIANT v;
    // A missing attribute gives "(none)", which keeps it apart from one whose value is empty.
    if (e->getAttribute(Bstr(name), &v) != S_OK) return u"(none)";
    std::u16string s(v.bstrVal);
    // The value belongs to the caller. It is freed only after the line above has copied it.
    VariantClear(&v);
    return s;
  }

  Ref<IXMLDOMDocument2> doc_;
  // A reference of its own beside doc_: a test that wants the document held by other nodes alone
  // must reset both.
  Ref<IXMLDOMElement> root_;
};

TEST_F(XmlTreeTest, AppendInsertMoveAndRemoveKeepTheOrder) {
  Ref<IXMLDOMNodeList> children;
  // The list is fetched once, before any change, and used to the end, so the later checks on it
  // show that it follows the tree.
  ASSERT_EQ(root_->get_childNodes(children.Put()), S_OK);
  Ref<IXMLDOMNode> a = Child(u"a"), c = Child(u"c");

  // Moving c in front of a; the list sees it at once.
  Ref<IXMLDOMNode> moved;
  // c already stands under the root, so inserting it moves it and makes no copy: a b c becomes c a
  // b, still three children.
  ASSERT_EQ(root_->insertBefore(c.get(), VUnknown(a.get()), moved.Put()), S_OK);
  EXPECT_EQ(moved.get(), c.get());
  EXPECT_EQ(Xml(root_.get()), u"<r xmlns:p=\"urn:p\"><c/><a/><b/></r>");
  // Before itself: nothing moves.
  ASSERT_EQ(root_->insertBefore(c.get(), VUnknown(c.get()), nullptr), S_OK);
  // Into another parent.
  ASSERT_EQ(a->appendChild(c.get(), nullptr), S_OK);
  // Appending c to a also took it out of the root's own children.
  EXPECT_EQ(Xml(root_.get()), u"<r xmlns:p=\"urn:p\"><a><c/></a><b/></r>");
  // Only a and b are left at this level. A list frozen at the start would still say 3.
  EXPECT_EQ(Length(children.get()), 2);

  Ref<IXMLDOMNode> removed;
  ASSERT_EQ(root_->removeChild(a.get(), removed.Put()), S_OK);
  EXPECT_EQ(removed.get(), a.get());
  Ref<IXMLDOMNode> parent;
  // Having no parent is reported as S_FALSE, not as an error.
  EXPECT_EQ(a->get_parentNode(parent.Put()), S_FALSE);
  EXPECT_EQ(Xml(root_.get()), u"<r xmlns:p=\"urn:p\"><b/></r>");

  // The same node comes back as the same object, and the list walks what is there now.
  Ref<IXMLDOMNode> first, again;
  root_->get_firstChild(first.Put());
  children->get_item(0, again.Put());
  EXPECT_EQ(first.get(), again.get());
  Ref<IXMLDOMNode> next, none;
  // The get_item call above did not advance the list's own position. With b as the only child,
  // nextNode would otherwise have nothing left to return.
  ASSERT_EQ(children->nextNode(next.Put()), S_OK);
  EXPECT_EQ(children->nextNode(none.Put()), S_FALSE);
  EXPECT_FALSE(none);
  Ref<IXMLDOMNode> sibling;
  EXPECT_EQ(first->get_nextSibling(sibling.Put()), S_FALSE);
}

// Siblings are found from where a node last stood in its parent's list: after every kind of
// change around a node, each child's neighbours must still be the ones the list holds.
TEST_F(XmlTreeTest, SiblingsFollowEveryChangeAroundThem) {
  Ref<IXMLDOMDocument2> doc = Parse(u"<r><n0/><n1/><n2/><n3/><n4/><n5/><n6/><n7/><n8/><n9/></r>");
  ASSERT_TRUE(doc);
  Ref<IXMLDOMElement> root = Root(doc.get());
  // Looks the name up at the moment of the call, so a step always works on the tree as the
  // previous step left it.
  auto node = [&](const char16_t* name) { return Select(root.get(), name); };
  auto make = [&](const char16_t* name) {
    Ref<IXMLDOMNode> made;
    EXPECT_EQ(doc->createNode(VInt(NODE_ELEMENT), Bstr(name), Bstr(u""), made.Put()), S_OK);
    return made;
  };
  // Returns the child names joined by blanks and, on the way, checks both neighbours of every
  // child against the list. An empty root gives an empty string.
  auto order = [&] {
    std::u16string names;
    Ref<IXMLDOMNodeList> list;
    EXPECT_EQ(root->get_childNodes(list.Put()), S_OK);
    const LONG n = Length(list.get());
    std::vector<Ref<IXMLDOMNode>> nodes(static_cast<size_t>(n));
    // All nodes are fetched before any is checked, because child i is compared with child i + 1 as
    // well as with child i - 1.
    for (LONG i = 0; i < n; ++i) list->get_item(i, nodes[static_cast<size_t>(i)].Put());
    for (LONG i = 0; i < n; ++i) {
      BSTR name = nullptr;
      nodes[static_cast<size_t>(i)]->get_nodeName(&name);
      names += (i ? u" " : u"") + Take(name);
      Ref<IXMLDOMNode> previous, next;
      nodes[static_cast<size_t>(i)]->get_previousSibling(previous.Put());
      nodes[static_cast<size_t>(i)]->get_nextSibling(next.Put());
      // Pointers are compared, not names, so the sibling must be the very object the list
      // returned. The first child must have null here, as the last must have below.
      EXPECT_EQ(previous.get(), i > 0 ? nodes[static_cast<size_t>(i - 1)].get() : nullptr) << "before child " << i;
      EXPECT_EQ(next.get(), i + 1 < n ? nodes[static_cast<size_t>(i + 1)].get() : nullptr) << "after child " << i;
    }
    return names;
  };
  EXPECT_EQ(order(), u"n0 n1 n2 n3 n4 n5 n6 n7 n8 n9");
  // The steps build on each other: each one starts from the order the one before it left, so a row
  // cannot be moved or dropped without changing the later expectations.
  struct Step {
    std::function<void()> change;
    const char16_t* after;
    const char* what;
  } const steps[] = {
      {[&] { root->removeChild(node(u"n3").get(), nullptr); }, u"n0 n1 n2 n4 n5 n6 n7 n8 n9", "one removed before"},
      {[&] { root->removeChild(node(u"n0").get(), nullptr); root->removeChild(node(u"n1").get(), nullptr); },
       u"n2 n4 n5 n6 n7 n8 n9", "two removed at the front"},
      {[&] { root->insertBefore(make(u"x").get(), VUnknown(node(u"n5").get()), nullptr); },
       u"n2 n4 x n5 n6 n7 n8 n9", "one inserted in the middle"},
      {[&] { root->appendChild(node(u"n2").get(), nullptr); }, u"n4 x n5 n6 n7 n8 n9 n2", "the first moved to the end"},
      {[&] { root->insertBefore(node(u"n9").get(), VUnknown(node(u"n4").get()), nullptr); },
       u"n9 n4 x n5 n6 n7 n8 n2", "the last but one moved to the front"},
      {[&] {
         // Nothing reads siblings between these removals, so several changes pile up before the
         // next check. n8 goes from index 6 to index 3.
         for (const char16_t* name : {u"x", u"n5", u"n6"}) root->removeChild(node(name).get(), nullptr);
         // y takes index 3 and pushes n8 to 4, giving n9 n4 n7 y n8 n2.
         root->insertBefore(make(u"y").get(), VUnknown(node(u"n8").get()), nullptr);
       },
       u"n9 n4 n7 y n8 n2", "a run removed, one inserted after it"},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(order(), step.after) << step.what;
  }
  // Removing each child while walking forwards, then backwards, leaves none.
  for (bool forwards : {true, false}) {
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) root->appendChild(make(name).get(), nullptr);
    Ref<IXMLDOMNode> child;
    forwards ? root->get_firstChild(child.Put()) : root->get_lastChild(child.Put());
    int removed = 0;
    while (child) {
      Ref<IXMLDOMNode> next;
      // The neighbour is read before the removal, since a removed child no longer has a parent in
      // which to find one.
      forwards ? child->get_nextSibling(next.Put()) : child->get_previousSibling(next.Put());
      ASSERT_EQ(root->removeChild(child.get(), nullptr), S_OK);
      ++removed;
      // The move releases the removed child and takes over the next one. A null neighbour ends the
      // loop.
      child = std::move(next);
    }
    // The forward walk meets the six children left by the steps plus the four just added. The
    // backward walk starts from an empty root, so it meets only its own four.
    EXPECT_EQ(removed, forwards ? 10 : 4) << (forwards ? "forwards" : "backwards");
    EXPECT_EQ(order(), u"");
  }
}

// Structure that a tree cannot have gives E_FAIL. E_INVALIDARG is for a node the call cannot work
// with: one of another document, or one that is not a child of the parent in question.
TEST_F(XmlTreeTest, NodesThatMayNotStandThereAreRefused) {
  Ref<IXMLDOMDocument2> other = Parse(u"<o/>");
  ASSERT_TRUE(other);
  Ref<IXMLDOMNode> a = Child(u"a"), b = Child(u"b");
  Ref<IXMLDOMNode> text;
  ASSERT_EQ(doc_->createNode(VInt(NODE_TEXT), Bstr(u""), Bstr(u""), text.Put()), S_OK);
  Ref<IXMLDOMAttribute> attr = NewAttribute(u"x", u"", u"1");
  // Never attached, so several rows can use it: each refusal has to leave it free for the next.
  Ref<IXMLDOMElement> second = NewElement(u"second");
  Ref<IXMLDOMElement> foreign = Root(other.get());

  struct Row {
    const char* what;
    // The lambdas capture the nodes by reference and run only in the loop below, so the nodes must
    // live until then.
    std::function<HRESULT()> call;
    HRESULT expected;
  } rows[] = {
      {"a second document element", [&] { return doc_->appendChild(second.get(), nullptr); }, E_FAIL},
      {"text at the top level", [&] { return doc_->appendChild(text.get(), nullptr); }, E_FAIL},
      {"an attribute as a child", [&] { return root_->appendChild(attr.get(), nullptr); }, E_FAIL},
      {"a node into its own subtree", [&] { return a->appendChild(root_.get(), nullptr); }, E_FAIL},
      {"a node into itself", [&] { return a->appendChild(a.get(), nullptr); }, E_FAIL},
      {"a child below text", [&] { return text->appendChild(second.get(), nullptr); }, E_FAIL},
      {"a node of another document", [&] { return root_->appendChild(foreign.get(), nullptr); }, E_INVALIDARG},
      {"before a node of another parent",
       [&] { return a->insertBefore(second.get(), VUnknown(b.get()), nullptr); }, E_INVALIDARG},
      {"removing a node that is not a child", [&] { return a->removeChild(b.get(), nullptr); }, E_INVALIDARG},
      {"a value for an element", [&] { return root_->put_nodeValue(VInt(1)); }, E_FAIL},
  };
  for (const Row& r : rows) {
    // Names the row in any failure. The check is an EXPECT, so the remaining rows still run.
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.call(), r.expected);
  }
  // Both documents are written out to show that no refused call changed anything, and that the
  // foreign root still stands in its own document. A document's markup ends in a line break, an
  // element's does not.
  EXPECT_EQ(Xml(doc_.get()), u"<r xmlns:p=\"urn:p\"><a/><b/><c/></r>\r\n");
  EXPECT_EQ(Xml(other.get()), u"<o/>\r\n");
}

TEST_F(XmlTreeTest, ClonesAreDetachedCopies) {
  Ref<IXMLDOMElement> a = Child(u"a").As<IXMLDOMElement>(IID_IXMLDOMElement);
  Bstr one(u"1");
  ASSERT_EQ(a->setAttribute(Bstr(u"x"), VStr(one)), S_OK);
  ASSERT_EQ(a->put_text(Bstr(u"inner")), S_OK);

  Ref<IXMLDOMNode> shallow, deep;
  // The shallow copy takes the attributes along but not the children, so the text is missing from
  // it.
  ASSERT_EQ(a->cloneNode(VARIANT_FALSE, shallow.Put()), S_OK);
  ASSERT_EQ(a->cloneNode(VARIANT_TRUE, deep.Put()), S_OK);
  EXPECT_EQ(Xml(shallow.get()), u"<a x=\"1\"/>");
  EXPECT_EQ(Xml(deep.get()), u"<a x=\"1\">inner</a>");
  Ref<IXMLDOMNode> parent;
  EXPECT_EQ(deep->get_parentNode(parent.Put()), S_FALSE);

  // Changes the copy only; the original must keep its own text.
  ASSERT_EQ(deep->put_text(Bstr(u"changed")), S_OK);
  EXPECT_EQ(Text(a.get()), u"inner");
  // The clone belongs to the same document, so it can be appended directly. It lands after c, not
  // beside its original.
  ASSERT_EQ(root_->appendChild(deep.get(), nullptr), S_OK);
  EXPECT_EQ(Xml(root_.get()), u"<r xmlns:p=\"urn:p\"><a x=\"1\">inner</a><b/><c/><a x=\"1\">changed</a></r>");
}

TEST_F(XmlTreeTest, AttributesAreReadSetReplacedAndRemoved) {
  Ref<IXMLDOMElement> a = Child(u"a").As<IXMLDOMElement>(IID_IXMLDOMElement);
  VARIANT v;
  // A missing attribute is not an error: the call gives S_FALSE and a null VARIANT.
  EXPECT_EQ(a->getAttribute(Bstr(u"x"), &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_NULL);

  Bstr one(u"1"), two(u"2");
  ASSERT_EQ(a->setAttribute(Bstr(u"x"), VStr(one)), S_OK);
  // Setting an existing name replaces the value where it stands, so x still comes before n in the
  // markup below.
  ASSERT_EQ(a->setAttribute(Bstr(u"x"), VStr(two)), S_OK);
  // The number is converted to the text "-7".
  ASSERT_EQ(a->setAttribute(Bstr(u"n"), VInt(-7)), S_OK);
  // "p:y" takes the namespace bound to p on the root; an unbound prefix is refused.
  ASSERT_EQ(a->setAttribute(Bstr(u"p:y"), VStr(one)), S_OK);
  EXPECT_EQ(a->setAttribute(Bstr(u"q:y"), VStr(one)), E_FAIL);
  // The xmlns:p shown here is not an attribute of a. It is inherited from the root and added
  // because a is written by itself; in the root's markup further down it appears on the root
  // alone.
  EXPECT_EQ(Xml(a.get()), u"<a xmlns:p=\"urn:p\" x=\"2\" n=\"-7\" p:y=\"1\"/>");

  // An attribute of the same namespace and base name takes the place of the earlier one,
  // whatever its prefix.
  Ref<IXMLDOMAttribute> same = NewAttribute(u"pp:y", u"urn:p", u"3");
  Ref<IXMLDOMAttribute> old;
  ASSERT_EQ(a->setAttributeNode(same.get(), old.Put()), S_OK);
  ASSERT_TRUE(old);
  EXPECT_EQ(Name(old.get()), u"p:y");
  // getAttribute goes by the name as written, so after the replacement pp:y is found and p:y is
  // not, though both stand for the same namespace and base name.
  EXPECT_EQ(Attribute(a.get(), u"pp:y"), u"3");
  EXPECT_EQ(Attribute(a.get(), u"p:y"), u"(none)");
  // It now belongs to a; b may not have it too.
  Ref<IXMLDOMElement> b = Child(u"b").As<IXMLDOMElement>(IID_IXMLDOMElement);
  EXPECT_EQ(b->setAttributeNode(same.get(), nullptr), E_FAIL);
  // The replaced one is free to go elsewhere.
  ASSERT_EQ(b->setAttributeNode(old.get(), nullptr), S_OK);

  EXPECT_EQ(a->removeAttribute(Bstr(u"x")), S_OK);
  // Removing by name twice is harmless and gives S_FALSE. Removing by node, below, gives
  // E_INVALIDARG when the node is no longer an attribute of a.
  EXPECT_EQ(a->removeAttribute(Bstr(u"x")), S_FALSE);
  Ref<IXMLDOMAttribute> removed;
  ASSERT_EQ(a->removeAttributeNode(same.get(), removed.Put()), S_OK);
  EXPECT_EQ(a->removeAttributeNode(same.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(Xml(root_.get()), u"<r xmlns:p=\"urn:p\"><a n=\"-7\"/><b p:y=\"1\"/><c/></r>");

  Ref<IXMLDOMNamedNodeMap> map;
  ASSERT_EQ(a->get_attributes(map.Put()), S_OK);
  LONG n = 0;
  // The map is live: the same object reports one attribute here and none after the removal through
  // it.
  map->get_length(&n);
  EXPECT_EQ(n, 1);
  Ref<IXMLDOMNode> gone;
  EXPECT_EQ(map->removeNamedItem(Bstr(u"n"), gone.Put()), S_OK);
  map->get_length(&n);
  EXPECT_EQ(n, 0);
}

// Whatever is refused leaves the document as it was, so that it always writes out as XML.
TEST_F(XmlTreeTest, NamesTextAndNamespacesThatCouldNotBeWrittenAreRefused) {
  Ref<IXMLDOMElement> a = Child(u"a").As<IXMLDOMElement>(IID_IXMLDOMElement);
  // Its own name binds p to urn:p, which is what the clashing rows below run into. It stays
  // detached until the end of the test.
  Ref<IXMLDOMElement> prefixed = NewElement(u"p:e", u"urn:p");
  // Only the result code matters; a node created by mistake is released on return.
  auto create = [&](DOMNodeType type, std::u16string_view name, std::u16string_view uri) {
    Ref<IXMLDOMNode> node;
    return doc_->createNode(VInt(type), Bstr(name), Bstr(uri), node.Put());
  };
  auto setAttribute = [](IXMLDOMElement* e, std::u16string_view name, std::u16string_view value) {
    Bstr text(value);
    return e->setAttribute(Bstr(name), VStr(text));
  };
  // Shared output slots for the rows. Put releases what a slot held before handing it out again.
  Ref<IXMLDOMElement> element;
  Ref<IXMLDOMAttribute> attribute;
  Ref<IXMLDOMText> text;
  // E_INVALIDARG marks a name, text or declaration that is bad in itself. E_FAIL marks one that is
  // well formed but contradicts the namespace of the element it is put on.
  struct Row {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT expected;
  } rows[] = {
      {"element name with a blank", [&] { return doc_->createElement(Bstr(u"a b"), element.Put()); }, E_INVALIDARG},
      {"element name starting with a digit", [&] { return doc_->createElement(Bstr(u"1a"), element.Put()); },
       E_INVALIDARG},
      {"createElement with a prefix", [&] { return doc_->createElement(Bstr(u"p:a"), element.Put()); }, E_INVALIDARG},
      {"prefix without a namespace", [&] { return create(NODE_ELEMENT, u"p:a", u""); }, E_INVALIDARG},
      {"element named xmlns:a", [&] { return create(NODE_ELEMENT, u"xmlns:a", u"urn:x"); }, E_INVALIDARG},
      {"two colons", [&] { return create(NODE_ELEMENT, u"p:a:b", u"urn:p"); }, E_INVALIDARG},
      {"unsupported node type", [&] { return create(NODE_COMMENT, u"", u""); }, E_INVALIDARG},
      {"createAttribute with an unknown prefix", [&] { return doc_->createAttribute(Bstr(u"p:a"), attribute.Put()); },
       E_INVALIDARG},
      {"a control character in text", [&] { return doc_->createTextNode(Bstr(u"a\u0001b"), text.Put()); },
       E_INVALIDARG},
      {"a lone surrogate in text", [&] { return doc_->createTextNode(Bstr(u"a\xD800"), text.Put()); }, E_INVALIDARG},
      {"a control character in a value", [&] { return setAttribute(a.get(), u"x", u"\u0008"); }, E_INVALIDARG},
      {"a prefix declared empty", [&] { return setAttribute(a.get(), u"xmlns:q", u""); }, E_INVALIDARG},
      {"xml bound elsewhere", [&] { return setAttribute(a.get(), u"xmlns:xml", u"urn:x"); }, E_INVALIDARG},
      {"the xml namespace under another prefix",
       [&] { return setAttribute(a.get(), u"xmlns:q", u"http://www.w3.org/XML/1998/namespace"); }, E_INVALIDARG},
      {"the element's prefix bound to another namespace",
       [&] { return setAttribute(prefixed.get(), u"xmlns:p", u"urn:other"); }, E_FAIL},
      {"an attribute's prefix clashing with the element's",
       [&] { return prefixed->setAttributeNode(NewAttribute(u"p:x", u"urn:other", u"1").get(), nullptr); }, E_FAIL},
      {"the default namespace of an unprefixed element",
       [&] { return setAttribute(a.get(), u"xmlns", u"urn:other"); }, E_FAIL},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.call(), r.expected);
  }
  // What is allowed beside them.
  EXPECT_EQ(setAttribute(prefixed.get(), u"xmlns:p", u"urn:p"), S_OK);
  // The prefix q is not used by a's own name, so declaring it contradicts nothing.
  EXPECT_EQ(setAttribute(a.get(), u"xmlns:q", u"urn:q"), S_OK);
  // The xml prefix is bound by the namespace standard itself and needs no declaration.
  EXPECT_EQ(setAttribute(a.get(), u"xml:lang", u"en"), S_OK);
  ASSERT_EQ(root_->appendChild(prefixed.get(), nullptr), S_OK);
  // a shows only the two attributes allowed above, so nothing from the refused rows stuck. p:e
  // writes xmlns:p again, although the root declares it, because it was set there explicitly.
  EXPECT_EQ(Xml(doc_.get()), u"<r xmlns:p=\"urn:p\"><a xmlns:q=\"urn:q\" xml:lang=\"en\"/><b/><c/>"
                             u"<p:e xmlns:p=\"urn:p\"/></r>\r\n");
}

TEST_F(XmlTreeTest, TextIsReplacedAndWrittenSoThatItReadsBackTheSame) {
  Ref<IXMLDOMElement> a = Child(u"a").As<IXMLDOMElement>(IID_IXMLDOMElement);
  // A parser turns a literal tab, line feed or carriage return in an attribute value into a blank,
  // so these must be written as character references to survive.
  const std::u16string value = u"quote \" amp & lt < tab \t line \n cr \r end";
  // "]]>" may not stand literally in text, and a parser reads a literal \r\n as \n. The first is
  // therefore written with &gt; and the \r as &#13;, while the \n can stay as it is.
  const std::u16string text = u"]]> & <tag> \r\n \U0001F5A8 \u00E9";
  Bstr v(value);
  ASSERT_EQ(a->setAttribute(Bstr(u"v"), VStr(v)), S_OK);
  ASSERT_EQ(a->put_text(Bstr(text)), S_OK);
  // Empty text clears out all the children, a among them. The local reference keeps a alive, and
  // the next line puts it back as the only child.
  ASSERT_EQ(root_->put_text(Bstr(u"")), S_OK);
  ASSERT_EQ(root_->appendChild(a.get(), nullptr), S_OK);
  const std::u16string xml = Xml(doc_.get());
  EXPECT_EQ(xml, u"<r xmlns:p=\"urn:p\"><a v=\"quote &quot; amp &amp; lt &lt; tab &#9; line &#10; cr &#13; end\">"
                 u"]]&gt; &amp; &lt;tag&gt; &#13;\n \U0001F5A8 \u00E9</a></r>\r\n");

  Ref<IXMLDOMDocument2> again = Parse(xml);
  ASSERT_TRUE(again);
  Ref<IXMLDOMElement> copy = Select(again.get(), u"/r/a").As<IXMLDOMElement>(IID_IXMLDOMElement);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Attribute(copy.get(), u"v"), value);
  Ref<IXMLDOMNode> node;
  // The text node's own value is compared, because the element's text is trimmed.
  ASSERT_EQ(copy->get_firstChild(node.Put()), S_OK);
  VARIANT nv;
  ASSERT_EQ(node->get_nodeValue(&nv), S_OK);
  EXPECT_EQ(std::u16string(nv.bstrVal), text);
  VariantClear(&nv);
  // An element's value is null; its text is trimmed of blanks at both ends.
  ASSERT_EQ(a->put_text(Bstr(u"  padded  ")), S_OK);
  EXPECT_EQ(Text(a.get()), u"padded");
  // nv was cleared above, so it holds no BSTR that this call could overwrite and leak.
  EXPECT_EQ(a->get_nodeValue(&nv), S_FALSE);
  EXPECT_EQ(nv.vt, VT_NULL);
}

TEST_F(XmlTreeTest, NodesOutliveTheirDocumentReferenceAndDetachedSubtreesGo) {
  Ref<IXMLDOMNode> b = Child(u"b");
  Ref<IXMLDOMElement> inner = NewElement(u"inner");
  ASSERT_EQ(b->appendChild(inner.get(), nullptr), S_OK);
  // b leaves the tree and takes inner with it, so neither shows in the document's markup below.
  ASSERT_EQ(root_->removeChild(b.get(), nullptr), S_OK);
  // The document is released by everyone but its nodes.
  root_.Reset();
  doc_.Reset();
  Ref<IXMLDOMDocument> owner;
  // The document can still be reached from inner, although doc_ and root_ have been released.
  ASSERT_EQ(inner->get_ownerDocument(owner.Put()), S_OK);
  EXPECT_EQ(Xml(owner.get()), u"<r xmlns:p=\"urn:p\"><a/><c/></r>\r\n");
  // Holding only a grandchild keeps its detached parent: it is still there to walk up to.
  b.Reset();
  Ref<IXMLDOMNode> parent;
  ASSERT_EQ(inner->get_parentNode(parent.Put()), S_OK);
  EXPECT_EQ(Name(parent.get()), u"b");
  parent.Reset();
  owner.Reset();
  // By now inner is the only reference the test holds, and it can still be written out.
  EXPECT_EQ(Xml(inner.get()), u"<inner/>");
  // Releasing the last one frees the subtree and the document (checked by the leak checker).
}

// The markup written piece by piece must be the UTF-8 of `xml` byte for byte, wherever the
// pieces are cut: elements of growing text with characters of two and four UTF-8 bytes, over
// several pieces, for the document and for an element that declares what it inherits.
TEST_F(XmlTreeTest, MarkupWrittenInPiecesIsTheMarkupOfXml) {
  std::u16string text = u"<?xml version=\"1.0\"?><r xmlns=\"urn:d\" xmlns:p=\"urn:p\">";
  // The lengths run through 0 to 6 and 0 to 12 and the pair repeats only after 91 elements, so
  // cuts between pieces fall at many different places. For i = 10 the attribute is aaa&amp; and
  // the text starts with ten x.
  for (int i = 0; i < 3000; ++i) {
    text += u"<p:e n=\"" + std::u16string(static_cast<std::size_t>(i % 7), u'a') + u"&amp;\">";
    text += std::u16string(static_cast<std::size_t>(i % 13), u'x') + u"\u00E9\U0001F600</p:e>";
  }
  text += u"</r>";
  Ref<IXMLDOMDocument2> doc = Parse(text);
  ASSERT_TRUE(doc);
  const Ref<IXMLDOMElement> root = Root(doc.get());
  // The wildcard needs no prefix, and none has been declared for queries on this document.
  // Positions count from 1, so this is the element made with i = 1999.
  Ref<IXMLDOMNode> element = Select(root.get(), u"*[2000]");
  ASSERT_TRUE(element);
  // The casts give the list a single element type, which a braced list in a range-for needs.
  for (IXMLDOMNode* node : {static_cast<IXMLDOMNode*>(doc.get()), static_cast<IXMLDOMNode*>(root.get()), element.get()}) {
    std::string written;
    int pieces = 0;
    ASSERT_EQ(qv::platform::WriteXmlUtf8(node, [&](std::string_view piece) {
                written.append(piece);
                ++pieces;
                return true;
              }),
              S_OK);
    // The expected bytes come from converting the whole markup at once, so a character damaged at
    // a cut would show as a difference.
    EXPECT_EQ(written, Narrow(Xml(node)));
    // A single element is short and may fit in one piece, so several pieces are demanded only of
    // the document and the root.
    if (node != element.get()) {
      EXPECT_GT(pieces, 2);
    }
  }
  // A sink that refuses stops the writing.
  int calls = 0;
  // The sink accepts the first piece and refuses the second. The count below shows that it is not
  // called again after refusing.
  EXPECT_EQ(qv::platform::WriteXmlUtf8(doc.get(), [&](std::string_view) { return ++calls < 2; }), E_FAIL);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace qv::platform::testing
