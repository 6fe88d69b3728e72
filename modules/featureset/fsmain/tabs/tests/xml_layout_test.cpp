// The icon bar's layout loader: the stored layouts of the resource library, the readers of
// values, the layout file's name by language, and layout files the parser must refuse.
#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <string>
#include <thread>

#include "CXMLGUIHandler.h"
#include "built_library.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/spooler.h"
#include "root_fixture.h"
#include "testing/test_printer.h"
#include "xml/ComText.h"

namespace {

// Each test runs in the driver directory of the base fixture. The resource library is mapped as a
// data file, so none of its code runs. The handle may stay null when the load fails; only the test
// of the stored layouts uses it, and it asserts on it first.
class XmlLayoutTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the failure must be asked
    // for here. Otherwise the library would be loaded on top of a root that was not set up.
    if (HasFatalFailure()) return;
    resources_ = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll", LOAD_LIBRARY_AS_DATAFILE);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp has failed, so the handle can still be null here.
    if (resources_ != nullptr) FreeLibrary(resources_);
    DriverRootTest::TearDown();
  }

  // A layout file in the driver directory; its Windows path.
  std::u16string WriteLayout(const std::string& name, const std::string& text) {
    // Binary mode keeps line feeds and UTF-8 bytes as given. The stream is a temporary, so the
    // file is flushed and closed before the path is returned.
    std::ofstream(driverDir_ + "/" + name, std::ios::binary) << text;
    // The name is widened character by character, which is right for plain ASCII names only. It is
    // appended without a separator, so the directory must already end in one.
    return qv::platform::GetDriverDirectoryW() + std::u16string(name.begin(), name.end());
  }

  HMODULE resources_ = nullptr;
};

constexpr const WCHAR* kNs = kGuiLayoutNamespace;

// The n-th matching child, counted from 0. The result code is dropped on purpose: a child that is
// not found shows as an empty pointer, which callers test or use to end a loop.
ComPtr<IXMLDOMElement> Child(CXMLGUIHandler& h, IXMLDOMElement* parent, const WCHAR* name, LONG n = 0) {
  ComPtr<IXMLDOMElement> e;
  h.FindChild(parent, kNs, name, e.Put(), n);
  return e;
}

struct Box {
  LONG x, y, width, height;
};

// The fields start at -1, a value a reader would not leave for a missing element, since those read
// as 0. The checks are EXPECTs because a fatal ASSERT cannot be used in a function that returns a
// value.
Box DimensionOf(CXMLGUIHandler& h, IXMLDOMElement* element) {
  Box b{-1, -1, -1, -1};
  ComPtr<IXMLDOMElement> d = Child(h, element, u"Dimension");
  EXPECT_EQ(h.GetNumber(d.Get(), kNs, u"X", &b.x), 0);
  EXPECT_EQ(h.GetNumber(d.Get(), kNs, u"Y", &b.y), 0);
  EXPECT_EQ(h.GetNumber(d.Get(), kNs, u"width", &b.width), 0);
  EXPECT_EQ(h.GetNumber(d.Get(), kNs, u"height", &b.height), 0);
  return b;
}

// The handler h lives through the whole test, so that the load near the end meets a handler that
// already holds a document.
TEST_F(XmlLayoutTest, StoredLayoutLoadsAndASecondLoadKeepsTheFirst) {
  ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
  CXMLGUIHandler h;
  ASSERT_EQ(h.LoadLayout(resources_, kLayoutStandard), 0);
  ASSERT_NE(h.GetRoot(), nullptr);
  ComPtr<IXMLDOMElement> group = Child(h, h.GetRoot(), u"GroupBox");
  ASSERT_TRUE(group);
  LONG id = 0, shown = 0;
  EXPECT_EQ(h.GetNumber(group.Get(), kNs, u"StringID", &id), 0);
  EXPECT_EQ(id, 5920);
  EXPECT_EQ(h.GetBool(group.Get(), kNs, u"ShowUI", &shown), 0);
  EXPECT_EQ(shown, 1);
  ComPtr<IXMLDOMElement> icon = Child(h, group.Get(), u"Static");
  ASSERT_TRUE(icon);
  WCHAR text[64];
  EXPECT_EQ(h.GetString(icon.Get(), kNs, u"Style", text, 64), 0);
  // SS_SIMPLE is 0x0B and SS_CENTERIMAGE is 0x200; joined they give 0x20B.
  EXPECT_EQ(CXMLGUIHandler::ParseStyle(text), 0x20Bu) << "SS_SIMPLE | SS_CENTERIMAGE";
  EXPECT_EQ(h.GetString(icon.Get(), kNs, u"Procedure", text, 64), 0);
  EXPECT_EQ(std::u16string(text), u"wndProcOrientation");
  // The second group box; its X value later serves to recognise the standard layout. The temporary
  // pointer returned by Child lives until the end of the statement, so the raw pointer taken from
  // it stays valid during the call.
  const Box first = DimensionOf(h, Child(h, h.GetRoot(), u"GroupBox", 1).Get());
  EXPECT_EQ(first.x, 73);

  // Staple and punch are hidden in every stored layout.
  for (WORD layout : {kLayoutStandard, kLayoutKorean, kLayoutRightToLeft}) {
    // A new handler for each layout, because a loaded one would keep its first document and every
    // pass would count the same groups.
    CXMLGUIHandler each;
    ASSERT_EQ(each.LoadLayout(resources_, layout), 0) << layout;
    int groups = 0, hidden = 0;
    // The loop has no upper bound of its own; it ends at the first index for which no group box is
    // found.
    for (LONG n = 0;; ++n) {
      ComPtr<IXMLDOMElement> g = Child(each, each.GetRoot(), u"GroupBox", n);
      if (!g) break;
      ++groups;
      // Starting at 1 means that a group counts as hidden only when the reader has written 0.
      LONG on = 1;
      each.GetBool(g.Get(), kNs, u"ShowUI", &on);
      hidden += on == 0;
    }
    EXPECT_EQ(groups, 8) << layout;
    EXPECT_EQ(hidden, 2) << layout;
  }

  // A loaded handler answers 0 and keeps its document.
  IXMLDOMDocument* before = h.GetDocument();
  EXPECT_EQ(h.LoadLayout(resources_, kLayoutKorean), 0);
  EXPECT_EQ(h.GetDocument(), before);
  EXPECT_EQ(DimensionOf(h, Child(h, h.GetRoot(), u"GroupBox", 1).Get()).x, first.x);

  // The refusals need a handler without a document, since h would answer 0 to any load. Both
  // failures use the same handler, and it must still be empty afterwards.
  CXMLGUIHandler fresh;
  EXPECT_EQ(fresh.LoadLayout(nullptr, kLayoutStandard), 1) << "no module";
  EXPECT_EQ(fresh.LoadLayout(resources_, 2600), 1) << "no such layout";
  EXPECT_EQ(fresh.GetDocument(), nullptr);
}

TEST_F(XmlLayoutTest, ReadersTakeTheTextAsWritten) {
  // Two elements are named ShowUI, in different namespaces, Dimension has no height, and the label
  // begins with the two UTF-8 bytes of one accented letter. The checks below rely on each of
  // these.
  const std::u16string path = WriteLayout(
      "readers.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Window xmlns=\"urn:qvdriver:quickprint-layout\" xmlns:o=\"urn:other\">"
      "<ShowUI>True</ShowUI><Lower>true</Lower><Blank> True</Blank><Tail>True </Tail>"
      "<Dimension><X>5</X><Y>-7</Y><width>44</width></Dimension>"
      "<Signed>  -12px</Signed><Plus>+30</Plus><Word>abc</Word>"
      "<Long>1234567890123456789012345678901234567890</Long>"
      "<Label>\xC3\x89tiquette</Label><o:ShowUI>True</o:ShowUI>"
      "</Window>");
  CXMLGUIHandler h;
  ASSERT_EQ(h.LoadFromFile(path.c_str()), 0);
  IXMLDOMElement* root = h.GetRoot();
  ASSERT_NE(root, nullptr);

  struct BoolCase {
    const WCHAR* name;
    LONG expected;
    const char* why;
  } const bools[] = {
      {u"ShowUI", 1, "the exact text"},
      {u"Lower", 0, "letter case counts"},
      {u"Blank", 0, "a leading blank counts"},
      {u"Tail", 0, "a trailing blank counts"},
      {u"Missing", 0, "no such element"},
  };
  for (const BoolCase& c : bools) {
    // 7 is neither of the possible answers, so the check also proves that the reader wrote the
    // value.
    LONG v = 7;
    EXPECT_EQ(h.GetBool(root, kNs, c.name, &v), 0) << c.why;
    EXPECT_EQ(v, c.expected) << c.why;
  }
  LONG other = 7;
  // Both ShowUI elements hold True, but neither belongs to the namespace asked for. Name and
  // namespace must match together.
  EXPECT_EQ(h.GetBool(root, u"urn:elsewhere", u"ShowUI", &other), 0);
  EXPECT_EQ(other, 0) << "an element of another namespace is not read";

  // Reading stops at the first character that does not fit: two blanks are skipped in the signed
  // text, -12 is read and "px" is ignored. The 40 digits are still far too large after the cut to
  // 31, so the result is the largest LONG.
  struct NumberCase {
    const WCHAR* name;
    LONG expected;
    const char* why;
  } const numbers[] = {
      {u"Signed", -12, "blanks and a sign, then up to the first other character"},
      {u"Plus", 30, "a plus sign"},
      {u"Word", 0, "no digits"},
      {u"Long", 2147483647, "cut to 31 characters, held at the largest value"},
      {u"Missing", 0, "no such element"},
  };
  for (const NumberCase& c : numbers) {
    LONG v = 7;
    EXPECT_EQ(h.GetNumber(root, kNs, c.name, &v), 0) << c.why;
    EXPECT_EQ(v, c.expected) << c.why;
  }
  const Box b = DimensionOf(h, root);
  EXPECT_EQ(b.x, 5);
  EXPECT_EQ(b.y, -7);
  EXPECT_EQ(b.width, 44);
  EXPECT_EQ(b.height, 0) << "a Dimension without height";

  // The label has nine characters and the buffer eight places, so seven characters and the
  // terminator fit.
  WCHAR text[8];
  EXPECT_EQ(h.GetString(root, kNs, u"Label", text, 8), 0);
  EXPECT_EQ(std::u16string(text), u"\u00C9tiquet") << "at most capacity - 1 characters";
  // The buffer still holds the cut label, so an empty result proves that the reader ends the
  // string itself when the element is missing.
  EXPECT_EQ(h.GetString(root, kNs, u"Missing", text, 8), 0);
  EXPECT_EQ(std::u16string(text), u"");

  LONG v = 0;
  // Two refusals are told apart: a null output pointer gives 1, while a null parent gives the
  // error of the child search.
  EXPECT_EQ(h.GetNumber(root, kNs, u"Plus", nullptr), 1);
  EXPECT_EQ(h.GetBool(root, kNs, u"ShowUI", nullptr), 1);
  EXPECT_EQ(h.GetString(root, kNs, u"Label", nullptr, 8), 1);
  EXPECT_EQ(h.GetNumber(nullptr, kNs, u"Plus", &v), E_INVALIDARG) << "the child search fails";
}

// ParseStyle is static and needs no handler. Known names are joined by OR and an unknown one adds
// nothing: BS_AUTOCHECKBOX (3) with WS_TABSTOP (0x10000) gives 0x10003, and SS_SIMPLE beside an
// unknown name stays 0xB.
TEST_F(XmlLayoutTest, StyleTokens) {
  struct {
    const WCHAR* text;
    DWORD style;
    const char* why;
  } const cases[] = {
      {u"SS_SIMPLE | SS_CENTERIMAGE", 0x20B, "the icons' style"},
      {u"BS_AUTOCHECKBOX|WS_TABSTOP", 0x10003, "without blanks"},
      {u"SS_SIMPLE\t|\nWS_EX_RTLREADING", 0xB, "tabs, line feeds and an unknown token"},
      {u"ss_simple", 0, "names are matched exactly"},
      {u"", 0, "empty"},
      {nullptr, 0, "no text"},
  };
  for (const auto& c : cases) EXPECT_EQ(CXMLGUIHandler::ParseStyle(c.text), c.style) << c.why;
}

// A full language id holds the primary language in its low ten bits: 0x0412 & 0x3FF is 18, so both
// Korean rows must choose the same layout.
TEST_F(XmlLayoutTest, LayoutByLanguageAndTheFileBesideTheDriver) {
  HANDLE printer = qv::testing::AddTestPrinter(driverDir_, u"Layout Driver", u"Layout Printer");
  ASSERT_NE(printer, nullptr);
  const std::u16string dir = qv::platform::GetDriverDirectoryW();
  struct {
    DWORD language;
    WORD layout;
    const char16_t* file;
    const char* why;
  } const cases[] = {
      {0x0412, kLayoutKorean, u"DEDG31VE_K.xml", "Korean"},
      {18, kLayoutKorean, u"DEDG31VE_K.xml", "Korean, primary language only"},
      {41, kLayoutRightToLeft, u"DEDG31VE_RTL.xml", "Farsi"},
      {0x0401, kLayoutRightToLeft, u"DEDG31VE_RTL.xml", "Arabic"},
      {0x040D, kLayoutRightToLeft, u"DEDG31VE_RTL.xml", "Hebrew"},
      {9, kLayoutStandard, u"DEDG31VE.xml", "English"},
      {0x0411, kLayoutStandard, u"DEDG31VE.xml", "Japanese"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CXMLGUIHandler::LayoutIdForLanguage(c.language), c.layout) << c.why;
    WCHAR path[260];
    // The file name is plain ASCII and can be narrowed unit by unit. An empty root element is
    // enough, because the test asks for the path and does not load the layout.
    std::ofstream(driverDir_ + "/" + std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file)))
        << "<Window/>";
    EXPECT_EQ(CXMLGUIHandler::GetLayoutFileName(printer, path, c.language), 0) << c.why;
    EXPECT_EQ(std::u16string(path), dir + c.file) << c.why;
  }
  WCHAR path[260];
  // The loop has just found this file for language 9, so the refusal of the same call can only
  // come from its removal.
  std::filesystem::remove(driverDir_ + "/DEDG31VE.xml");
  EXPECT_EQ(CXMLGUIHandler::GetLayoutFileName(printer, path, 9), 1) << "the file is missing";
  EXPECT_EQ(CXMLGUIHandler::GetLayoutFileName(nullptr, path, 9), 1) << "no printer";
  // The buffer was never initialised here, so the empty string must have been written by the
  // refused calls.
  EXPECT_EQ(path[0], 0);
  ClosePrinter(printer);
}

TEST_F(XmlLayoutTest, LayoutFilesTheParserRefuses) {
  // The reference to x has a meaning only through a document type definition, so the first and
  // third rows would read as a value if the parser accepted their definitions.
  const std::string body = "<Window xmlns=\"urn:qvdriver:quickprint-layout\"><ShowUI>&x;</ShowUI></Window>";
  struct {
    const char* name;
    std::string text;
    const char* why;
  } const cases[] = {
      {"dtd.xml", "<!DOCTYPE Window [<!ENTITY x \"True\">]>" + body, "an internal DTD and its entity"},
      {"external.xml", "<!DOCTYPE Window SYSTEM \"http://127.0.0.1:9/layout.dtd\">" + body, "an external DTD"},
      {"entity.xml",
       "<!DOCTYPE Window [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + body, "an external entity"},
      {"broken.xml", "<Window xmlns=\"urn:qvdriver:quickprint-layout\"><GroupBox></Window>", "not well formed"},
      {"empty.xml", "", "no document"},
  };
  for (const auto& c : cases) {
    const std::u16string path = WriteLayout(c.name, c.text);
    // One handler per file, so that no row can lean on the state left by the one before.
    CXMLGUIHandler h;
    EXPECT_EQ(h.LoadFromFile(path.c_str()), 1) << c.why;
    EXPECT_EQ(h.GetDocument(), nullptr) << c.why;
    LONG v = 5;
    // Without a document the root is null and the child search fails. The output is still set,
    // from 5 to 0, so a caller that ignores the result reads "off".
    EXPECT_EQ(h.GetBool(h.GetRoot(), kNs, u"ShowUI", &v), E_INVALIDARG) << c.why << ": nothing to read";
    EXPECT_EQ(v, 0) << c.why;
  }
  CXMLGUIHandler h;
  const std::u16string missing = qv::platform::GetDriverDirectoryW() + u"none.xml";
  EXPECT_EQ(h.LoadFromFile(missing.c_str()), 1);
  // The handler has already failed once and holds no document, so this call is a real attempt to
  // load.
  EXPECT_EQ(h.LoadFromFile(u"http://127.0.0.1:9/layout.xml"), 1) << "no URL is fetched";
}

TEST_F(XmlLayoutTest, HandlerInitialisesComForItsThreadOnly) {
  // Creating a document works only while COM is initialised on the calling thread, so success
  // tells the thread's state. The document is released before the answer is returned and does not
  // outlive a later CoUninitialize.
  auto canCreate = [] {
    ComPtr<IXMLDOMDocument> doc;
    return SUCCEEDED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                      reinterpret_cast<void**>(doc.Put())));
  };
  // A thread of its own, which starts without COM.
  std::thread([&] {
    // A new thread is used because other code may have initialised COM on the test's main thread.
    // A fatal ASSERT in here ends only this lambda.
    EXPECT_FALSE(canCreate());
    {
      CXMLGUIHandler h;
      EXPECT_TRUE(canCreate());
    }
    EXPECT_FALSE(canCreate()) << "the handler's own initialisation is undone";

    // S_OK, not S_FALSE, shows that COM was really off before. The handler's own call then only
    // raises the count, and its destructor must lower it by exactly one.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    { CXMLGUIHandler h; }
    EXPECT_TRUE(canCreate()) << "the opener's initialisation stays";
    CoUninitialize();
    EXPECT_FALSE(canCreate());

    // The thread now belongs to the multithreaded model, so a request for the other model is
    // refused and adds nothing to the count. Undoing it all the same would end the opener's
    // initialisation, which the next check would show.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    { CXMLGUIHandler h; }
    EXPECT_TRUE(canCreate()) << "a refused initialisation in the other model undoes nothing";
    CoUninitialize();
  }).join();
}

}  // namespace
