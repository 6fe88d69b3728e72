// The printer-data lists of the capabilities over values taken from the input (records of
// "name\0", a 16-bit size and that many bytes): stored custom sizes, mailboxes, user boxes,
// account codes and user IDs read and written as options into a capabilities document, which
// must then serialise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PTKeywords.h"
#include "list_values.h"
#include "PrintCapsLists.h"
#include "platform/com_ptr.h"
#include "xml/ComText.h"

namespace {

const char16_t kDocument[] =
    u"<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    u"xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    u"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    u"version=\"1\"><psf:Feature name=\"psk:PageMediaSize\"/></psf:PrintCapabilities>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = CoInitialize(nullptr) == S_OK;
  if (!initialised) return 0;
  qv::fuzz::MemoryListValues store(data, size);

  ComPtr<IXMLDOMDocument2> doc;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                              reinterpret_cast<void**>(doc.Put()))))
    return 0;
  OwnedBstr text(std::u16string{kDocument});
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (doc->loadXML(text.Get(), &ok) != S_OK || ok != VARIANT_TRUE) return 0;
  QvPTXMLHandler handler;
  if (handler.AttachDocument2(doc.Get()) != S_OK) return 0;
  // The private namespace is declared on first use, as the writers find it missing.
  ComPtr<IXMLDOMElement> storage, box, accounting, login;
  handler.AddFeature(nullptr, PT_NS_PRIVATE, u"JobStorage", storage.Put());
  handler.AddFeature(storage.Get(), PT_NS_PRIVATE, u"JobUserBox", box.Put());
  handler.AddFeature(nullptr, PT_NS_PRIVATE, u"JobAccounting", accounting.Put());
  handler.AddFeature(nullptr, PT_NS_PRIVATE, u"JobUserLogin", login.Put());

  qv::printcaps::WriteCustomPapers(&handler, qv::printcaps::ReadCustomPapers(store), 1252);
  if (storage) qv::printcaps::WriteMailboxList(&handler, storage.Get(), qv::lists::LoadVMBList(store), u"Mailboxes");
  std::vector<qv::lists::USER_BOX_RECORD> records;
  qv::lists::ReadUserBoxRecords(store, records);
  if (box) qv::printcaps::WriteUserBoxList(&handler, box.Get(), records, u"Boxes");
  for (auto family : {qv::lists::ManageCodeFamily::kNew, qv::lists::ManageCodeFamily::kClassic}) {
    qv::lists::ManageCodeList codes;
    qv::lists::LoadManageCodeList(store, family, codes);
    if (accounting) qv::printcaps::WriteAccountList(&handler, accounting.Get(), codes, u"Accounts");
  }
  qv::lists::CUserIdList users;
  users.Load(store);
  if (login) qv::printcaps::WriteUserIdList(&handler, login.Get(), users, u"Users");

  // The document with everything written must still be one the parser takes back.
  OwnedBstr xml;
  if (doc->get_xml(xml.Put()) == S_OK) {
    ComPtr<IXMLDOMDocument2> again;
    if (SUCCEEDED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                   reinterpret_cast<void**>(again.Put())))) {
      VARIANT_BOOL parsed = VARIANT_FALSE;
      again->loadXML(xml.Get(), &parsed);
      if (parsed != VARIANT_TRUE) __builtin_trap();
    }
  }
  handler.ReleaseRoot();
  doc->Release();
  return 0;
}
