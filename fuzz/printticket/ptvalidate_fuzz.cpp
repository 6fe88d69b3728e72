// A print ticket from outside fitted to a printer: the input is the ticket's markup (UTF-8).
// What parses is validated against a capabilities document declaring the PrintSchema and the
// driver's namespaces, on a printer whose model has papers and trays. The printer's DEVMODE
// must stay as it was, and a ticket that was changed must still parse.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IQvPTProvider.h"
#include "ModelRecords.h"
#include "PTKeywords.h"
#include "load_xml.h"
#include "platform/com_ptr.h"
#include "platform/text.h"
#include "testing/fake_printer_data.h"
#include "xml/ComText.h"

namespace {

// Zeroes a block of the given size, copies the header to its start and then the 16-bit values to
// their byte offsets, so fields left out read as zero. Offsets include the header, and each needs
// two bytes of room within size.
std::vector<BYTE> Record(SHORT type, SHORT index, DWORD size, std::initializer_list<std::pair<size_t, WORD>> fields) {
  std::vector<BYTE> r(size, 0);
  MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
  std::memcpy(r.data(), &h, sizeof h);
  for (const auto& [offset, value] : fields) std::memcpy(r.data() + offset, &value, 2);
  return r;
}

// The records follow one another directly, told apart by the sizes in their headers. There are two
// papers here, with 9 and 1 at offset 16, and one record of each other type.
std::vector<BYTE> Model() {
  std::vector<BYTE> image;
  auto add = [&](const std::vector<BYTE>& r) { image.insert(image.end(), r.begin(), r.end()); };
  std::vector<BYTE> base = Record(MDT_BASE_FEATURES, 0, sizeof(MD_BASE), {});
  // Sets bytes 190 to 213, six adjoining groups of four, and must come before base is copied into
  // the image.
  for (size_t at : {190, 194, 198, 202, 206, 210}) std::memset(base.data() + at, 0xFF, 4);
  add(base);
  add(Record(MDT_MEDIA_SIZE, 0, sizeof(MD_MEDIA_SIZE), {{16, 9}, {24, 2100}, {26, 2970}}));
  add(Record(MDT_MEDIA_SIZE, 1, sizeof(MD_MEDIA_SIZE), {{16, 1}, {24, 2159}, {26, 2794}}));
  add(Record(MDT_MEDIA_TYPE, 0, sizeof(MD_MEDIA_TYPE), {{14, 1}}));
  add(Record(MDT_MEDIA_SOURCE, 0, sizeof(MD_MEDIA_SOURCE), {{14, 7}, {16, 5}}));
  add(Record(MDT_ENTRY_CODE, 0, sizeof(MD_ENTRY_CODE), {{16, 1}, {20, 1}}));
  return image;
}

// Four features share the same three options, so psk:PageOrientation offers psk:ISOA4 too. A
// ticket that names any other option asks for something this document does not list.
std::u16string CapabilitiesText() {
  std::string xml =
      "<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
      "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:qv=\"" +
      qv::Utf8FromU16(PT_NS_PRIVATE) + "\" version=\"1\">";
  for (const char* f : {"psk:PageMediaSize", "psk:PageOrientation", "psk:DocumentDuplex", "psk:DocumentCollate"})
    xml += std::string("<psf:Feature name=\"") + f + "\"><psf:Option name=\"psk:ISOA4\"/>"
           "<psf:Option name=\"psk:Portrait\"/><psf:Option name=\"psk:OneSided\"/></psf:Feature>";
  xml += "</psf:PrintCapabilities>";
  return qv::U16FromUtf8(xml);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = CoInitialize(nullptr) == S_OK;
  static const std::vector<BYTE> model = Model();
  static const std::u16string capsText = CapabilitiesText();
  if (!initialised || size > 64 * 1024) return 0;
  ComPtr<IXMLDOMDocument2> ticket = LoadXml(qv::U16FromUtf8(std::string(reinterpret_cast<const char*>(data), size)));
  // The text is kept between runs but parsed again for each one, so nothing done to the tree in
  // one run can reach the next.
  ComPtr<IXMLDOMDocument2> caps = LoadXml(capsText);
  if (!ticket || !caps) return 0;
  qv::testing::FakePrinterData pd;
  pd.SetModelImage(model);
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  pd.SetSetupBlock(setup);
  const DEVMODEW* current = pd.GetDevModeW();
  // The length comes from the DEVMODE's own two sizes, public part plus private area, so a change
  // in either is noticed.
  const std::vector<BYTE> before(reinterpret_cast<const BYTE*>(current),
                                 reinterpret_cast<const BYTE*>(current) + current->dmSize + current->dmDriverExtra);
  const HRESULT hr = ValidateTicketAgainst(&pd, ticket.Get(), caps.Get());
  // Asks the printer for its DEVMODE again instead of using current, so putting another one in its
  // place is caught as well as writing into the old one.
  if (std::memcmp(before.data(), pd.GetDevModeW(), before.size()) != 0) __builtin_trap();
  // Only this result says the ticket was altered. The validation edits the document it was given,
  // so that same object is serialised and its text parsed again; a failure in either step traps.
  if (hr == S_PT_CONFLICT_RESOLVED) {
    OwnedBstr xml;
    if (ticket->get_xml(xml.Put()) != S_OK || !LoadXml(xml.Str())) __builtin_trap();
  }
  return 0;
}
