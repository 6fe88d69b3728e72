/*
 * Checks how constraint marks are put on the options of a print capabilities document, how face
 * texts are prepared, and how the provider's class factory counts what is alive. Each Marks test
 * builds a document from a small feature fragment, attaches a handler to it, lets
 * IQvPrintCapabilities mark the options, then reads the constrained attribute back and validates
 * the document against the schema. The provider test runs as one sequence on a shared factory, so
 * its unload checks depend on what the steps before them created, locked or released.
 */
#include <gtest/gtest.h>

#include "IQvPTProvider.h"
#include "IQvPrintCapabilities.h"
#include "pt_fixture.h"

namespace {

using namespace pttest;

class Marks : public ComTest {};

// Gives just the local part of the mark; the prefix is resolved into ns and dropped. The lookup's
// result is ignored, so an option without a mark reads as an empty string, which the tests use as
// "not constrained".
std::u16string Constrained(QvPTXMLHandler& h, IXMLDOMElement* option) {
  std::u16string ns, local;
  h.GetNameAttribute(option, &ns, &local, u"constrained");
  return local;
}

// Levels 1, 2 and 3 write PrintTicketSettings, AdminSettings and DeviceSettings, in rising
// strength. A stronger mark stays: DeviceSettings raised to 1 is still DeviceSettings. None, an
// unknown name and a missing attribute rank below level 1, so the requested level replaces them.
TEST_F(Marks, RaiseConstraintNeverLowers) {
  struct Case {
    const char16_t* current;
    WORD level;
    const char16_t* after;
  } const cases[] = {
      {u"psk:DeviceSettings", 1, u"DeviceSettings"},   {u"psk:PrintTicketSettings", 2, u"AdminSettings"},
      {u"psk:PrintTicketSettings", 3, u"DeviceSettings"}, {u"psk:Whatever", 1, u"PrintTicketSettings"},
      {u"psk:None", 3, u"DeviceSettings"},              {nullptr, 2, u"AdminSettings"},
      {u"psk:AdminSettings", 2, u"AdminSettings"},
  };
  for (const Case& c : cases) {
    // A null case leaves the attribute out altogether, which is a different input from an explicit
    // psk:None.
    const std::u16string attr = c.current ? std::u16string(u" constrained=\"") + c.current + u"\"" : u"";
    ComPtr<IXMLDOMDocument2> doc = Capabilities(u"<psf:Feature name=\"psk:F\"><psf:Option name=\"psk:A\"" + attr +
                                                u"/></psf:Feature>");
    Attached h(doc.Get());
    ComPtr<IXMLDOMElement> feature, option;
    ASSERT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"F", feature.Put()), S_OK);
    ASSERT_EQ(h->GetOption(feature.Get(), option.Put(), 0), S_OK);
    IQvPrintCapabilities caps;
    EXPECT_EQ(caps.RaiseConstraint(&h.Get(), option.Get(), c.level), S_OK);
    EXPECT_EQ(Constrained(h.Get(), option.Get()), c.after) << (c.current ? Utf8(c.current) : "none") << " to " << c.level;
    EXPECT_SCHEMA_VALID(doc.Get());
  }
}

TEST_F(Marks, ConstrainOptionsExceptComparesTheNamespaceToo) {
  ComPtr<IXMLDOMDocument2> doc = Capabilities(
      u"<psf:Feature name=\"qv:JobStorage\"><psf:Option name=\"psk:None\"/><psf:Option name=\"qv:None\"/>"
      u"<psf:Option name=\"qv:ProofHold\"/></psf:Feature>");
  Attached h(doc.Get());
  IQvPrintCapabilities caps;
  EXPECT_EQ(caps.ConstrainJobStorage(&h.Get(), PT_CONSTRAINT_DEVICE), S_OK);
  ComPtr<IXMLDOMElement> feature;
  ASSERT_EQ(h->FindFeature(nullptr, PT_NS_PRIVATE, u"JobStorage", feature.Put()), S_OK);
  // In document order: psk:None is the exception and stays unmarked, while qv:None is marked
  // although its local name is the same.
  const char16_t* expected[] = {u"", u"DeviceSettings", u"DeviceSettings"};
  for (LONG i = 0; i < 3; ++i) {
    ComPtr<IXMLDOMElement> option;
    ASSERT_EQ(h->GetOption(feature.Get(), option.Put(), i), S_OK);
    EXPECT_EQ(Constrained(h.Get(), option.Get()), expected[i]) << "option " << i;
  }
  EXPECT_SCHEMA_VALID(doc.Get());
}

TEST_F(Marks, NUpAndPosterByScoredValue) {
  std::u16string options;
  for (const char16_t* n : {u"1", u"2", u"4", u"6", u"9", u"16"})
    options += std::u16string(u"<psf:Option name=\"psk:N") + n +
               u"\"><psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">" + n +
               u"</psf:Value></psf:ScoredProperty></psf:Option>";
  ComPtr<IXMLDOMDocument2> doc = Capabilities(u"<psf:Feature name=\"psk:DocumentNUp\">" + options + u"</psf:Feature>");
  Attached h(doc.Get());
  IQvPrintCapabilities caps;
  // The value 2 is the one left free. It belongs to the second option, index 1 below; the other
  // five get the ticket-level mark.
  caps.ConstrainNUp(&h.Get(), PT_CONSTRAINT_TICKET, 2);
  ComPtr<IXMLDOMElement> feature;
  ASSERT_EQ(h->FindFeature(nullptr, PT_NS_PSK, u"DocumentNUp", feature.Put()), S_OK);
  for (LONG i = 0; i < 6; ++i) {
    ComPtr<IXMLDOMElement> option;
    ASSERT_EQ(h->GetOption(feature.Get(), option.Put(), i), S_OK);
    EXPECT_EQ(Constrained(h.Get(), option.Get()), i == 1 ? u"" : u"PrintTicketSettings") << i;
  }
  EXPECT_SCHEMA_VALID(doc.Get());
}

// A single ampersand is removed and a doubled one is left as it stands, both characters included.
TEST(StripHotKey, Texts) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } const cases[] = {{u"O&ff", u"Off"}, {u"A && B", u"A && B"}, {u"&On", u"On"}, {u"Plain", u"Plain"}};
  for (const Case& c : cases) {
    WCHAR text[260] = {};
    // copy() adds no terminator; the zeroed buffer and the limit of 259 out of 260 provide it.
    std::u16string(c.in).copy(text, 259);
    IQvPrintCapabilities::StripHotKeyMarker(text);
    EXPECT_EQ(std::u16string(text), c.out);
  }
  IQvPrintCapabilities::StripHotKeyMarker(nullptr);
  // Left uninitialised, so the empty text expected for value 0 has to be written by the call.
  WCHAR face[16];
  IQvPrintCapabilities::GetOutputBinFaceText(0, face, 16);
  EXPECT_EQ(std::u16string(face), u"");
  IQvPrintCapabilities::GetOutputBinFaceText(4, face, 16);
  EXPECT_EQ(std::u16string(face), u"FaceDown");
}

TEST(Provider, FactoryExportsAndCounts) {
  ComPtr<IClassFactory> factory;
  const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(DllGetClassObject(other, IID_IClassFactory, reinterpret_cast<void**>(factory.Put())),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(factory);
  ASSERT_EQ(DllGetClassObject(CLSID_PT_PROVIDER, IID_IClassFactory, reinterpret_cast<void**>(factory.Put())), S_OK);
  // The factory is still held here, so a living factory alone does not keep the module loaded.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  ComPtr<IPrintTicketProvider> provider;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintTicketProvider, reinterpret_cast<void**>(provider.Put())), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a provider lives";
  ComPtr<IPrintTicketProvider> none;
  EXPECT_EQ(factory->CreateInstance(provider.Get(), IID_IPrintTicketProvider, reinterpret_cast<void**>(none.Put())),
            CLASS_E_NOAGGREGATION);
  BSTR ns = nullptr;
  EXPECT_EQ(provider->QueryDeviceNamespace(&ns), S_OK) << "before binding too";
  EXPECT_EQ(std::u16string(ns), PT_NS_PRIVATE);
  SysFreeString(ns);
  INT* versions = nullptr;
  INT count = 0;
  // Only its address is used, as a handle that is not null.
  int fakePrinter = 0;
  ASSERT_EQ(provider->GetSupportedVersions(&fakePrinter, &versions, &count), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(versions[0], 1);
  CoTaskMemFree(versions);
  // The outputs start with values other than zero, so the checks after the failed bind show that
  // the count and the array pointer were cleared.
  SHIMOPTS options = 7;
  DWORD fields = 0;
  INT namespaceCount = 5;
  BSTR* namespaces = reinterpret_cast<BSTR*>(&fakePrinter);
  // Version 2 is not in the list returned above, which holds just 1. The null printer further down
  // is tried with version 1, so that its refusal comes from the handle.
  EXPECT_EQ(provider->BindPrinter(&fakePrinter, 2, &options, &fields, &namespaceCount, &namespaces),
            static_cast<HRESULT>(0x80040001u));
  EXPECT_EQ(namespaceCount, 0);
  EXPECT_EQ(namespaces, nullptr);
  EXPECT_EQ(provider->BindPrinter(nullptr, 1, &options, &fields, &namespaceCount, &namespaces), E_INVALIDARG);
  // The lock is taken before the provider is released, so from here on it alone has to keep the
  // module loaded.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  provider.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a lock is held";
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
