// libxml2 is opened when a document is first parsed or searched, not by loading the platform:
// a print job does neither and should not map the library and ICU beneath it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "xml/xml_fixture.h"

namespace qv::platform::testing {
namespace {

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

class XmlLibraryDeathTest : public XmlTest {
 protected:
  // 0: not mapped with an empty document made; the text parsed, searched and mapped after.
  [[noreturn]] static void ParseOnceAndExit() {
    Ref<IXMLDOMDocument2> empty = NewDocument();
    const bool before = Mapped("libxml2.so") || !empty;
    Ref<IXMLDOMDocument2> doc = Parse(u"<a><b>text</b></a>");
    const bool parsed = doc && Select(doc.get(), u"/a/b");
    std::exit((before ? 1 : 0) | (parsed ? 0 : 2) | (Mapped("libxml2.so") ? 0 : 4));
  }
};

// A death test runs in a process of its own, which nothing before it has made parse.
TEST_F(XmlLibraryDeathTest, IsOpenedByTheFirstParse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ParseOnceAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qv::platform::testing
