// A printer installed in a private root from an edited copy of a demo model's text, and its
// capabilities document built as the provider builds it, read back by XPath.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "IQvPTProvider.h"
#include "IQvPrintCapabilities.h"
#include "pt_fixture.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "private_section.h"
#include "root_fixture.h"

namespace capstest {

// A model text, edited by section and key.
class ModelText {
 public:
  explicit ModelText(const std::string& demo) {
    std::ifstream f(std::string(QV_MODELS_DIR) + "/" + demo, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    std::string text = qv::Utf8FromU16(wide);
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
      at = end + 1;
    }
  }

  // Sets a key of the first section with that header, adding it when missing.
  ModelText& Set(const std::string& section, const std::string& key, const std::string& value) {
    const size_t header = Find(section);
    if (header == lines_.size()) return *this;
    size_t i = header + 1;
    for (; i < lines_.size() && !IsHeader(lines_[i]); ++i) {
      if (lines_[i].rfind(key + "=", 0) == 0) {
        lines_[i] = key + "=" + value;
        return *this;
      }
    }
    lines_.insert(lines_.begin() + static_cast<long>(header) + 1, key + "=" + value);
    return *this;
  }
  // Removes a BASE_FEATURES key.
  ModelText& Clear(const std::string& key) {
    const size_t header = Find("BASE_FEATURES");
    for (size_t i = header + 1; i < lines_.size() && !IsHeader(lines_[i]); ++i) {
      if (lines_[i].rfind(key + "=", 0) == 0) {
        lines_.erase(lines_.begin() + static_cast<long>(i));
        break;
      }
    }
    return *this;
  }
  // Removes every section whose header starts with the kind ("MEDIA_SIZE" takes them all).
  ModelText& RemoveAll(const std::string& kind) {
    std::vector<std::string> kept;
    bool skipping = false;
    for (const std::string& line : lines_) {
      if (IsHeader(line)) skipping = line.rfind("[" + kind + " ", 0) == 0 || line == "[" + kind + "]";
      if (!skipping) kept.push_back(line);
    }
    lines_ = std::move(kept);
    return *this;
  }
  ModelText& Append(const std::string& text) {
    lines_.push_back(text);
    return *this;
  }

  std::string Bytes() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\r\n";
    const std::u16string wide = qv::U16FromUtf8(text);
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : wide) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  }

 private:
  static bool IsHeader(const std::string& line) { return !line.empty() && line[0] == '['; }
  size_t Find(const std::string& section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i] == "[" + section + "]") return i;
    return lines_.size();
  }
  std::vector<std::string> lines_;
};

class CapsFixture : public qv::umcore_test::DriverRootTest {
 protected:
  // Installs the printer with the model text; the base document is the installed one unless
  // `base` names another text, and none at all without `withBase`.
  void Install(const ModelText& model, const std::u16string& base = {}, bool withBase = true,
               const std::u16string& driverName = u"QV Caps Driver") {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    com_ = true;
    std::ofstream(driverDir_ + "/QWTEST.MDS", std::ios::binary) << model.Bytes();
    std::ofstream(driverDir_ + "/QWUC31RT.DLL", std::ios::binary) << "library";
    if (!withBase) {
    } else if (base.empty()) {
      std::filesystem::copy_file(QV_PRINTSCHEMA_BASE, driverDir_ + "/QWBASE.xml");
    } else {
      std::ofstream(driverDir_ + "/QWBASE.xml", std::ios::binary) << qv::Utf8FromU16(base);
    }
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = Keep(driverName);
    d.pEnvironment = Keep(u"Windows NT x86");
    d.pDriverPath = Keep(u"QWUC31RT.DLL");
    d.pDataFile = Keep(u"QWTEST.MDS");
    d.pConfigFile = Keep(u"DEVO31VE.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = Keep(u"QV Caps Printer");
    p.pPortName = Keep(u"FILE:");
    p.pDriverName = Keep(driverName);
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(added, nullptr);
    ClosePrinter(added);
    ASSERT_TRUE(OpenPrinterW(Keep(u"QV Caps Printer"), &printer_, nullptr));
    provider_ = new IQvPTProvider();
    SHIMOPTS options = 0;
    INT count = 0;
    BSTR* namespaces = nullptr;
    ASSERT_EQ(provider_->BindPrinter(printer_, 1, &options, &fields_, &count, &namespaces), S_OK);
    for (INT i = 0; i < count; ++i) SysFreeString(namespaces[i]);
    CoTaskMemFree(namespaces);
    ASSERT_NE(Data(), nullptr);
    ASSERT_NE(Data()->GetPrinterSetup(), nullptr);
  }
  void TearDown() override {
    doc_.Reset();
    caps_.reset();
    if (provider_) provider_->Release();
    if (printer_) ClosePrinter(printer_);
    if (com_) CoUninitialize();
    provider_ = nullptr;
    printer_ = nullptr;
    com_ = false;
    DriverRootTest::TearDown();
  }

  CApiPrinterData* Data() { return provider_->PrinterData(); }
  PRINTER_SETUP_BLOCK* SetupBlock() { return Data()->GetPrinterSetup(); }
  void SetValue(const char* name, const void* data, DWORD size) {
    ASSERT_TRUE(Data()->SetPrinterRegData(name, REG_BINARY, data, size)) << name;
  }
  void SetCount(const char* name, DWORD count) { SetValue(name, &count, sizeof count); }

  // The document a request gets: the kept document's copy with the marks of the settings.
  // Answers AddPrinterFeatures' result; the document is checked against the schema.
  HRESULT Build() {
    doc_.Reset();
    if (!caps_) caps_ = std::make_unique<IQvPrintCapabilities>();
    HRESULT hr = caps_->BuildPrintCapabilities(printer_, Data(), doc_.Put());
    if (hr != S_OK) return hr;
    pttest::Attached wrapper(doc_.Get());
    if (wrapper.Result() != S_OK) return wrapper.Result();
    hr = caps_->AddPrinterFeatures(&wrapper.Get(), Data(), nullptr);
    const std::string complaint = pttest::SchemaComplaint(doc_.Get());
    if (complaint != "skip") {
      EXPECT_EQ(complaint, "") << "xmllint --schema refuses the document";
    }
    return hr;
  }

  // XPath over the built document with the prefixes psf, psk, xsi, xsd and qv (private).
  long Count(const std::string& xpath) {
    ComPtr<IXMLDOMNodeList> list;
    if (!Select(xpath, &list)) return -1;
    LONG n = 0;
    list->get_length(&n);
    return n;
  }
  std::string Text(const std::string& xpath) {
    ComPtr<IXMLDOMNodeList> list;
    if (!Select(xpath, &list)) return "<bad query>";
    ComPtr<IXMLDOMNode> node;
    if (list->get_item(0, node.Put()) != S_OK || !node) return "<none>";
    OwnedBstr text;
    node->get_text(text.Put());
    return pttest::Utf8(text.Str());
  }
  std::vector<std::string> Texts(const std::string& xpath) {
    std::vector<std::string> out;
    ComPtr<IXMLDOMNodeList> list;
    if (!Select(xpath, &list)) return {"<bad query>"};
    LONG n = 0;
    list->get_length(&n);
    for (LONG i = 0; i < n; ++i) {
      ComPtr<IXMLDOMNode> node;
      list->get_item(i, node.Put());
      OwnedBstr text;
      if (node) node->get_text(text.Put());
      out.push_back(pttest::Utf8(text.Str()));
    }
    return out;
  }
  // The names of the options of a root feature (or of the path to a sub-feature), in order.
  std::vector<std::string> Options(const std::string& featurePath) {
    return Texts(featurePath + "/psf:Option/@name");
  }
  static std::string Feature(const std::string& qname) { return "/psf:PrintCapabilities/psf:Feature[@name='" + qname + "']"; }
  static std::string Def(const std::string& qname) {
    return "/psf:PrintCapabilities/psf:ParameterDef[@name='" + qname + "']";
  }

  HANDLE printer_ = nullptr;
  IQvPTProvider* provider_ = nullptr;
  DWORD fields_ = 0;
  std::unique_ptr<IQvPrintCapabilities> caps_;
  ComPtr<IXMLDOMDocument2> doc_;

 private:
  bool Select(const std::string& xpath, ComPtr<IXMLDOMNodeList>* list) {
    if (!doc_) return false;
    const std::u16string ns = std::u16string(u"xmlns:psf='") + PT_NS_PSF + u"' xmlns:psk='" + PT_NS_PSK +
                              u"' xmlns:xsi='" + PT_NS_XSI + u"' xmlns:xsd='" + PT_NS_XSD + u"' xmlns:qv='" +
                              PT_NS_PRIVATE + u"'";
    OwnedBstr name(std::u16string(u"SelectionNamespaces"));
    OwnedBstr value(ns);
    VARIANT v{};
    v.vt = VT_BSTR;
    v.bstrVal = value.Get();
    doc_->setProperty(name.Get(), v);
    OwnedBstr query(qv::U16FromUtf8(xpath));
    return doc_->selectNodes(query.Get(), list->Put()) == S_OK && *list;
  }
  LPWSTR Keep(std::u16string s) {
    strings_.push_back(std::make_unique<std::u16string>(std::move(s)));
    return strings_.back()->data();
  }
  std::vector<std::unique_ptr<std::u16string>> strings_;
  bool com_ = false;
};

}  // namespace capstest
