// A print ticket from outside read into a DEVMODE: the input is the ticket's markup (UTF-8).
// What parses is converted onto the default DEVMODE of a printer whose model has papers,
// trays, media types, a stapling and punching finisher and every BASE_FEATURES switch on, and
// then used for the capabilities request that carries a ticket, against a capabilities
// document offering the features the ticket rules mark. The result must keep its sizes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IQvPT2DM.h"
#include "IQvPrintCapabilities.h"
#include "ModelRecords.h"
#include "PTKeywords.h"
#include "load_xml.h"
#include "platform/com_ptr.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "testing/fake_printer_data.h"
#include "xml/ComText.h"

namespace {

// Returns a zeroed record with the header at its start and the listed values at their byte
// offsets, counted from the start of the record. Values arrive as DWORDs so that masks fit without
// a cast, but two bytes of each are stored: a value of 65536 would end up as 0 on a little-endian
// machine. The caller must keep every offset plus two within size.
std::vector<BYTE> Record(SHORT type, SHORT index, DWORD size, std::initializer_list<std::pair<size_t, DWORD>> fields) {
  std::vector<BYTE> r(size, 0);
  MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
  std::memcpy(r.data(), &h, sizeof h);
  for (const auto& [offset, value] : fields) std::memcpy(r.data() + offset, &value, 2);  // 16-bit fields and masks below 65536
  return r;
}

// Concatenates the records; each header's type, index and size is what marks where one ends and
// the next begins.
std::vector<BYTE> Model() {
  std::vector<BYTE> image;
  auto add = [&](const std::vector<BYTE>& r) { image.insert(image.end(), r.begin(), r.end()); };
  std::vector<BYTE> base = Record(MDT_BASE_FEATURES, 0, sizeof(MD_BASE), {{offsetof(MD_BASE, QWStapleType), 5}});
  // Fills bytes 190 to 213 without a gap. It runs after Record, so a field listed in the call
  // above that lay in that range would end as 0xFF bytes instead of its own value.
  for (size_t at : {190, 194, 198, 202, 206, 210}) std::memset(base.data() + at, 0xFF, 4);
  add(base);
  add(Record(MDT_PRINTER_SET_UP, 0, sizeof(MD_PRINTER_SET_UP), {{12, 24}}));
  // Indexes 0, 1 and 2 get the values 9, 1 and 8 at offset 16, all with the same 2100 and 2970, so
  // these papers differ by that value and not by their dimensions.
  for (SHORT i = 0; i < 3; ++i)
    add(Record(MDT_MEDIA_SIZE, i, sizeof(MD_MEDIA_SIZE), {{16, static_cast<DWORD>(i == 0 ? 9 : i == 1 ? 1 : 8)}, {24, 2100}, {26, 2970}, {46, 1}}));
  add(Record(MDT_MEDIA_TYPE, 0, sizeof(MD_MEDIA_TYPE), {{14, 1}}));
  add(Record(MDT_MEDIA_TYPE, 1, sizeof(MD_MEDIA_TYPE), {{14, 288}}));
  add(Record(MDT_MEDIA_SOURCE, 0, sizeof(MD_MEDIA_SOURCE), {{14, 7}, {16, 5}}));
  add(Record(MDT_MEDIA_SOURCE, 1, sizeof(MD_MEDIA_SOURCE), {{14, 268}, {16, 3}}));
  add(Record(MDT_OUTPUT_BIN, 0, sizeof(MD_OUTPUT_BIN), {{14, 62}, {16, 1}, {22, 1}}));
  add(Record(MDT_OUTPUT_BIN, 1, sizeof(MD_OUTPUT_BIN), {{14, 47}}));
  add(Record(MDT_FINISHER, 0, sizeof(MD_FINISHER), {}));
  // The finisher at index 0 is all zero after its header; this one at index 1 carries the
  // settings. Bytes 13 and 30 are set singly, and before add, which copies the record into the
  // image.
  std::vector<BYTE> finisher = Record(MDT_FINISHER, 1, sizeof(MD_FINISHER), {{16, 1}});
  finisher[13] = 1;
  finisher[30] = 2;
  add(finisher);
  add(Record(MDT_ENTRY_CODE, 0, sizeof(MD_ENTRY_CODE), {{16, 3}, {20, 3}}));
  add(Record(MDT_DEFAULT_RESOLUTION, 0, sizeof(MD_DEFAULT_RESOLUTION), {{12, 7}, {14, 1}}));
  return image;
}

// Gives each listed feature the same options. The last option has no name and can be found only by
// its scored values, 2 for psk:PagesPerSheet and 4 for psk:SheetsPerPage.
std::u16string CapabilitiesText() {
  const std::string options =
      "<psf:Option name=\"psk:None\"/><psf:Option name=\"psk:ISOA4\"/><psf:Option name=\"psk:Plain\"/>"
      "<psf:Option name=\"psk:Collated\"/><psf:Option name=\"psk:OneSided\"/><psf:Option name=\"qv:CustomPaper000\"/>"
      "<psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">2</psf:Value>"
      "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:SheetsPerPage\"><psf:Value xsi:type=\"xsd:integer\">4"
      "</psf:Value></psf:ScoredProperty></psf:Option>";
  std::string xml =
      "<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
      "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:qv=\"" +
      qv::Utf8FromU16(PT_NS_PRIVATE) + "\" version=\"1\">";
  for (const char* f : {"psk:PageMediaSize", "psk:PageMediaType", "psk:DocumentDuplex", "psk:DocumentStaple",
                        "psk:DocumentHolePunch", "psk:PagePoster", "psk:PageScaling", "psk:DocumentCollate",
                        "psk:DocumentNUp", "psk:JobBindAllDocuments", "psk:DocumentCoverFront", "qv:JobPageInsert",
                        "qv:JobTransparencyInterleaving", "qv:JobStorage", "qv:JobEdgeSmoothing",
                        "qv:JobColorCorrection", "qv:JobSeparation", "psk:PageOrientation"})
    xml += std::string("<psf:Feature name=\"") + f + "\">" + options + "</psf:Feature>";
  xml += "<psf:Property name=\"psk:PageImageableSize\"/></psf:PrintCapabilities>";
  return qv::U16FromUtf8(xml);
}

}  // namespace

// Uses one parsed ticket twice, first for the conversion to a DEVMODE and then for the
// capabilities request. The second step runs even when the first refused the ticket, and it sees
// any change the first made to the document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = CoInitialize(nullptr) == S_OK;
  static const std::vector<BYTE> model = Model();
  static const std::u16string caps = CapabilitiesText();
  if (!initialised || size > 64 * 1024) return 0;
  // The string is built with an explicit length, so a zero byte in the input does not cut the
  // markup short.
  ComPtr<IXMLDOMDocument2> ticket = LoadXml(qv::U16FromUtf8(std::string(reinterpret_cast<const char*>(data), size)));
  if (!ticket) return 0;

  qv::testing::FakePrinterData pd;
  pd.SetModelImage(model);
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  setup.pdlCode = 7;
  setup.installedOptionMask = 1;
  pd.SetSetupBlock(setup);
  const DWORD count = 3;
  pd.SetPrinterRegData("JwCPSCount", 3, &count, sizeof count);
  DEVMODEW* input = pd.GetDevModeW();
  const ULONG inputSize = pd.GetDevModeSizeW();
  // A copy of the whole input DEVMODE, private area included, taken before the converter can touch
  // it and compared after.
  const std::vector<BYTE> before(reinterpret_cast<BYTE*>(input), reinterpret_cast<BYTE*>(input) + inputSize);
  {
    IQvPT2DM converter(&pd);
    // Starts as null so that the release below can tell whether Convert handed back a block,
    // whatever it returned.
    DEVMODEW* out = nullptr;
    ULONG outSize = 0;
    if (converter.Convert(ticket.Get(), inputSize, input, &outSize, &out) == S_OK) {
      // Success promises a DEVMODE laid out like the input: the same total, the same dmSize and
      // the same dmDriverExtra. Comparing the total alone would miss bytes moved from one part to
      // the other.
      if (!out || outSize != inputSize || out->dmSize != input->dmSize || out->dmDriverExtra != input->dmDriverExtra)
        __builtin_trap();
    }
    // The block belongs to the caller and is freed with GlobalFree, also when the conversion
    // failed after allocating it.
    if (out) GlobalFree(out);
  }
  // Stands outside the success branch, so a refused ticket must leave the input untouched as well.
  if (std::memcmp(before.data(), input, inputSize) != 0) __builtin_trap();  // the input stays as it was

  ComPtr<IXMLDOMDocument2> capabilities = LoadXml(caps);
  if (!capabilities) return 0;
  IQvPrintCapabilities builder;
  builder.GetPrintCapabilitiesForTicket(&pd, ticket.Get(), capabilities.Get());
  OwnedBstr xml;
  capabilities->get_xml(xml.Put());
  return 0;
}
