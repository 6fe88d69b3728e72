// Shared helpers of the print-ticket tests: COM for the test's thread, documents from text, their
// markup, and the independent check of every written document against the PrintSchema XML Schema
// with xmllint.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "xml/ComText.h"
#include "PTKeywords.h"
#include "QvPTXMLHandler.h"
#include "platform/com_ptr.h"
#include "platform/text.h"
#include "platform/xml.h"

// These are macros so that they can be joined to neighbouring string literals at compile time. The
// u forms go into documents to be parsed, the forms ending in 8 into expected text compared with
// the UTF-8 that Markup returns.
#define PSF_URI u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
#define PSK_URI u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
#define XSI_URI u"http://www.w3.org/2001/XMLSchema-instance"
#define XSD_URI u"http://www.w3.org/2001/XMLSchema"
#define PSF_URI8 "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
#define PSK_URI8 "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
#define XSI_URI8 "http://www.w3.org/2001/XMLSchema-instance"
#define XSD_URI8 "http://www.w3.org/2001/XMLSchema"

namespace pttest {

inline std::string Utf8(std::u16string_view s) { return qv::Utf8FromU16(s); }

// Widens byte by byte, so it holds for ASCII only; a multi-byte UTF-8 character would become
// several wrong units.
inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The usual declarations of a capabilities document.
inline std::u16string Declarations() {
  // The text starts with a space so that it can follow an element name directly.
  return std::u16string(u" xmlns:psf=\"") + PT_NS_PSF + u"\" xmlns:psk=\"" + PT_NS_PSK + u"\" xmlns:xsi=\"" +
         PT_NS_XSI + u"\" xmlns:xsd=\"" + PT_NS_XSD + u"\" xmlns:qv=\"" + PT_NS_PRIVATE + u"\"";
}

// Needs COM initialised on the thread, which ComTest does. The HRESULT is not kept, because a
// failed creation leaves the pointer null and callers test that.
inline ComPtr<IXMLDOMDocument2> NewDocument() {
  ComPtr<IXMLDOMDocument2> doc;
  CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                   reinterpret_cast<void**>(doc.Put()));
  return doc;
}

inline ComPtr<IXMLDOMDocument2> Load(const std::u16string& xml) {
  ComPtr<IXMLDOMDocument2> doc = NewDocument();
  if (!doc) return doc;
  OwnedBstr text(xml);
  VARIANT_BOOL ok = VARIANT_FALSE;
  // Text that does not parse must not pass for a document, so unless both results are good the
  // pointer is reset and the caller sees null.
  if (doc->loadXML(text.Get(), &ok) != S_OK || ok != VARIANT_TRUE) doc.Reset();
  return doc;
}

// A capabilities document with the usual declarations around the given content.
inline ComPtr<IXMLDOMDocument2> Capabilities(const std::u16string& content = u"") {
  // The content goes in as markup, unescaped, and may use the prefixes declared on the root.
  return Load(u"<psf:PrintCapabilities" + Declarations() + u" version=\"1\">" + content + u"</psf:PrintCapabilities>");
}

// A null node or a failed read gives an empty string, which then shows up as a mismatch in the
// comparing test.
inline std::string Markup(IXMLDOMNode* node) {
  OwnedBstr xml;
  if (!node || FAILED(node->get_xml(xml.Put()))) return {};
  return Utf8(xml.Str());
}

// Empty when xmllint accepts the document against the PrintSchema XML Schema; its complaint
// otherwise. "skip" when xmllint is absent.
inline std::string SchemaComplaint(IXMLDOMNode* doc) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return "skip";
  // mkstemps replaces the X's in place, hence a writable array; the 4 is the length of the suffix
  // ".xml".
  char path[] = "/tmp/qvpt-XXXXXX.xml";
  const int fd = mkstemps(path, 4);
  if (fd < 0) return "no temporary file";
  const std::string xml = Markup(doc);
  if (write(fd, xml.data(), xml.size()) != static_cast<ssize_t>(xml.size())) {
    close(fd);
    unlink(path);
    return "short write";
  }
  close(fd);
  // xmllint writes its complaints to stderr, so 2>&1 is needed to bring them into the pipe.
  const std::string command = std::string("xmllint --noout --schema '") + QV_PRINTSCHEMA_XSD + "' '" + path + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    unlink(path);
    return "xmllint did not start";
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose waits for xmllint to finish, so the file may be removed only after it.
  const int status = pclose(pipe);
  unlink(path);
  return status == 0 ? std::string() : output + "\n" + xml;
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body and
// after the other checks: anything below it would not run where xmllint is absent.
#define EXPECT_SCHEMA_VALID(doc)                                                  \
  do {                                                                            \
    const std::string complaint_ = ::pttest::SchemaComplaint(doc);                \
    if (complaint_ == "skip") GTEST_SKIP() << "xmllint is not installed";         \
    EXPECT_EQ(complaint_, "") << "xmllint --schema refuses the written document"; \
  } while (0)

class ComTest : public ::testing::Test {
 protected:
  // SUCCEEDED also accepts S_FALSE, the answer when the thread already has COM; that call too must
  // be balanced by CoUninitialize, while a failed one must not be.
  void SetUp() override { initialised_ = SUCCEEDED(CoInitialize(nullptr)); }
  void TearDown() override {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_ = false;
};

// A handler attached to a document for one test, released the attacher's way.
class Attached {
 public:
  explicit Attached(IXMLDOMDocument2* doc) { hr_ = handler_.AttachDocument2(doc); }
  ~Attached() {
    // Only S_OK means that something was attached. S_FALSE, given for a document without a root,
    // also counts as success for SUCCEEDED but leaves nothing to release.
    if (hr_ == S_OK) {
      // The root goes first, while the handler's reference still holds the document.
      handler_.ReleaseRoot();
      handler_.GetDocument()->Release();
    }
  }
  HRESULT Result() const { return hr_; }
  QvPTXMLHandler* operator->() { return &handler_; }
  QvPTXMLHandler& Get() { return handler_; }

 private:
  QvPTXMLHandler handler_;
  HRESULT hr_;
};

}  // namespace pttest
