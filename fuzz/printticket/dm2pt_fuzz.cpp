// A DEVMODE from outside described as a print ticket: the input's first four bytes are the
// byte count the caller claims (cut to what follows), the rest the DEVMODE, copied into a
// buffer of exactly that count. What the check lets through is converted against a
// capabilities document that offers every feature, parameter and property the converter
// answers, for a printer whose model has papers, a finisher bin and staple counts; the ticket
// must then serialise.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IQvDM2PT.h"
#include "ModelRecords.h"
#include "PTKeywords.h"
#include "load_xml.h"
#include "platform/com_ptr.h"
#include "testing/fake_printer_data.h"
#include "xml/ComText.h"

namespace {

// Builds one model record as raw bytes: a zeroed block of the given size, the header copied over
// its start, then each 16-bit value copied to its byte offset. A field that isn't listed therefore
// reads as zero. Offsets count from the start of the record, header included, so {16, 9} puts 9
// into bytes 16 and 17. Nothing checks the bounds: size must hold the header and reach two bytes
// past the largest offset, and an offset inside the header would overwrite it, because the fields
// are copied last.
std::vector<BYTE> Record(SHORT type, SHORT index, DWORD size, std::initializer_list<std::pair<size_t, WORD>> fields) {
  std::vector<BYTE> r(size, 0);
  MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
  std::memcpy(r.data(), &h, sizeof h);
  for (const auto& [offset, value] : fields) std::memcpy(r.data() + offset, &value, sizeof value);
  return r;
}

// Lays the records end to end with no count or end mark of its own. What tells them apart is the
// header of each one, which holds its type, index and size, so the size given to Record has to be
// the real length. The index starts again at 0 for each type, as the two MDT_MEDIA_SIZE records
// with 0 and 1 show.
std::vector<BYTE> Model() {
  std::vector<BYTE> image;
  auto add = [&](const std::vector<BYTE>& r) { image.insert(image.end(), r.begin(), r.end()); };
  // BASE_FEATURES with every flag word set, so that the model-dependent roads are taken.
  std::vector<BYTE> base = Record(MDT_BASE_FEATURES, 0, 300, {});
  // Six runs of four bytes that join up: 190 to 193, 194 to 197 and so on to 213, 24 bytes in all.
  // The record must be at least 214 bytes long for this, which the 300 above covers. It has to
  // happen before add, since add copies the bytes into the image and a later change to base would
  // not reach it.
  for (size_t at : {190, 194, 198, 202, 206, 210}) std::memset(base.data() + at, 0xFF, 4);
  add(base);
  add(Record(MDT_PRINTER_SET_UP, 0, sizeof(MD_PRINTER_SET_UP), {{12, 13}}));
  add(Record(MDT_MEDIA_SIZE, 0, sizeof(MD_MEDIA_SIZE), {{16, 9}, {24, 2100}, {26, 2970}, {28, 42}, {30, 42}}));
  add(Record(MDT_MEDIA_SIZE, 1, sizeof(MD_MEDIA_SIZE), {{16, 8}, {24, 2970}, {26, 4200}, {28, 42}, {30, 42}}));
  // The 62 is the same number that the unnamed option in CapabilitiesText gives as qv:BinValue. A
  // change to one without the other leaves the model's bin with no option of that value in the
  // document.
  add(Record(MDT_OUTPUT_BIN, 0, sizeof(MD_OUTPUT_BIN), {{14, 62}, {16, 0}}));
  add(Record(MDT_FINISHER, 0, sizeof(MD_FINISHER), {{30, 1}, {32, 50}, {34, 30}}));
  // The 9 at offset 14 repeats the 9 at offset 16 of the first MDT_MEDIA_SIZE record, so the two
  // records carry the same value, though at different offsets.
  add(Record(MDT_PDL_MEDIA_SIZE, 0, 32, {{14, 9}, {16, 42}, {18, 42}, {24, 42}, {26, 50}}));
  return image;
}

// Names go into the markup as they stand, prefix included. A prefix other than psk or qv would
// need its own xmlns declaration on the root in CapabilitiesText, or the document would not parse
// and the target would return before converting anything.
const char* const kFeatures[] = {
    "psk:JobCollateAllDocuments", "psk:PageOutputColor", "psk:JobDuplexAllDocumentsContiguously",
    "psk:PageICMRenderingIntent", "psk:PageColorManagement", "psk:JobInputBin", "psk:PageInputBin",
    "psk:PageMediaType", "psk:PageOrientation", "psk:PageMediaSize", "psk:PageResolution", "psk:PageScaling",
    "psk:PageTrueTypeFontMode", "psk:PageDeviceFontSubstitution", "psk:JobOutputBin", "psk:PageOutputBin",
    "psk:JobNUpAllDocumentsContiguously", "psk:PresentationDirection", "psk:JobPageOrder",
    "psk:JobStapleAllDocuments", "psk:JobHolePunch", "psk:PageMirrorImage", "psk:PageNegativeImage",
    "psk:PagePoster", "psk:PageWatermark", "psk:Layering", "psk:JobBindAllDocuments", "psk:DocumentCoverFront",
    "psk:JobPrimaryCoverFront", "psk:DocumentCoverBack", "psk:JobPrimaryCoverBack", "psk:JobOutputOptimization",
    "qv:HoleCount", "qv:BorderStyle", "qv:PrintFormat", "qv:OverlapEdges", "qv:CropMarks", "qv:AssemblyMarks",
    "qv:PrintOnCover", "qv:PageWatermarkPageSelection", "qv:JobBindAllDocumentsFeedingEdge", "qv:JobLeanTone",
    "qv:JobJobName", "qv:JobPageInsert", "qv:JobTransparencyInterleaving", "qv:JobStorage", "qv:JobStorageVMBList",
    "qv:JobStorageVMBPrompt", "qv:JobGlossMode", "qv:JobSeparation", "qv:JobBarcode", "qv:PrintBarcodeID",
    "qv:BarcodePosition", "qv:BarcodeOrientation", "qv:JobBlackText", "qv:JobBlackGraphics", "qv:JobEdgeSmoothing",
    "qv:JobPatternScaling", "qv:PagePatternScaling", "qv:JobColorCorrection", "qv:JobColorAdjustment",
    "qv:JobAccounting", "qv:JobUserLogin", "qv:JobColorPageCount", "qv:JobUserBox", "qv:PageColorTrapping",
};

// All of these get the same definition in CapabilitiesText, an integer from 0 to 20000 with
// default 5, including those whose names end in Text or FontName.
const char* const kParameters[] = {
    "psk:JobCopiesAllDocuments", "psk:PageMediaSizeMediaSizeWidth", "psk:PageMediaSizeMediaSizeHeight",
    "psk:PageScalingOffsetWidth", "psk:PageScalingOffsetHeight", "psk:PageScalingScaleWidth",
    "psk:PageScalingScaleHeight", "psk:JobBindAllDocumentsGutter", "psk:PageWatermarkOriginWidth",
    "psk:PageWatermarkOriginHeight", "psk:PageWatermarkTextColor", "psk:PageWatermarkTextFontSize",
    "psk:PageWatermarkTextText", "psk:PageWatermarkTransparency", "psk:PageWatermarkTextAngle",
    "psk:DocumentCoverBackSource", "psk:DocumentCoverFrontSource", "psk:JobPrimaryCoverBackSource",
    "psk:JobPrimaryCoverFrontSource", "qv:PageDevmodeSnapshot", "qv:JobBindAllDocumentsGutterY", "qv:JobStapleCount",
    "qv:PagePosterOverlapEdgesSize", "qv:PageWatermarkTextFontName", "qv:PageWatermarkTextFontStyle",
    "qv:PageWatermarkTextCount", "qv:PageWatermarkTextCountSize", "qv:PageWatermarkPageRange",
    "qv:JobBindAllDocumentsSP", "qv:JobBindAllDocumentsSL", "qv:JobBindAllDocumentsLP", "qv:JobBindAllDocumentsLL",
    "qv:JobBindAllDocumentsBookletBinding", "qv:JobBindAllDocumentsBaseOrientation", "qv:PageScalingValue",
    "qv:JobScaleToFit", "qv:PageOutputColorMode", "qv:JobNameNoApplicationName", "qv:JobNameCustomName",
    "qv:JobNameOverwriteMode", "qv:JobPageInsertMedia", "qv:JobPageInsertPageDescription",
    "qv:JobTransparencyInterleavingMedia", "qv:JobStorageAccessCode", "qv:JobStorageUseAccessCode",
    "qv:JobStorageTPBSelection", "qv:JobColorTemperature", "qv:JobCIEChromaticityRedX", "qv:JobCIEChromatocityRedY",
    "qv:JobGammaAdjustment", "qv:JobColorAdjustmentID", "qv:JobRedLevel", "qv:JobHueMaster", "qv:JobHueRed",
    "qv:JobSaturation", "qv:JobMonochromeBrightness", "qv:JobAccountID", "qv:JobUserLoginID",
    "qv:JobUserLoginPassword", "qv:JobUserBoxNumber", "qv:JobUserBoxPassword", "qv:PageColorTrappingLevel",
    "psk:JobUnknown",
};

// Written as empty Property elements, so a lookup can find the name but no value beneath it.
const char* const kProperties[] = {"psk:JobOptimalDestinationColorProfile", "qv:JobPagesPerSheet",
                                   "qv:JobHardDiskSupport", "qv:JobRamSupport", "qv:JobUserName", "qv:JobNameSize"};

// Joins the capabilities document out of the three name tables. Every feature receives the same
// full option list, whether or not the options suit it, so a lookup by option name or scored value
// has something to hit under any of them. PT_NS_PRIVATE is narrowed one character at a time, which
// keeps its text intact only while it is ASCII.
std::u16string CapabilitiesText() {
  std::string xml =
      "<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
      "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:qv=\"" +
      std::string(PT_NS_PRIVATE, PT_NS_PRIVATE + std::char_traits<char16_t>::length(PT_NS_PRIVATE)) +
      "\" version=\"1\">";
  // Options every writer may pick, several with the scored values the lookups read.
  std::string options =
      "<psf:Option name=\"psk:None\"/><psf:Option name=\"psk:On\"/><psf:Option name=\"psk:Off\"/>"
      "<psf:Option name=\"psk:Color\"/><psf:Option name=\"psk:TwoSidedLongEdge\"><psf:ScoredProperty "
      "name=\"psk:DuplexMode\"><psf:Value xsi:type=\"xsd:string\">Automatic</psf:Value></psf:ScoredProperty>"
      "<psf:ScoredProperty name=\"qv:ManualDuplexInstruction\"><psf:Value xsi:type=\"xsd:string\">None</psf:Value>"
      "</psf:ScoredProperty></psf:Option><psf:Option name=\"psk:StapleTopLeft\"><psf:ScoredProperty "
      "name=\"psk:SheetCapacity\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:ScoredProperty></psf:Option>"
      "<psf:Option name=\"psk:ISOA4\"/><psf:Option name=\"qv:VMB0000\"/><psf:Option name=\"qv:VMB0001\"/>"
      "<psf:Option name=\"psk:Text\"/><psf:Option name=\"psk:Collated\"/><psf:Option name=\"psk:OneSided\"/>"
      "<psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value>"
      "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:SheetsPerPage\"><psf:Value xsi:type=\"xsd:integer\">1"
      "</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value "
      "xsi:type=\"xsd:integer\">600</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"qv:BinValue\">"
      "<psf:Value xsi:type=\"xsd:integer\">62</psf:Value></psf:ScoredProperty></psf:Option>";
  for (const char* f : kFeatures) {
    xml += std::string("<psf:Feature name=\"") + f + "\">" + options;
    // These two features also hold a nested qv:PageWatermarkPageSelection with the same options.
    // That name is in kFeatures as well, so the document offers it both at the root and one level
    // down, and a search gives a different element depending on the parent it starts from.
    if (std::string(f) == "psk:PageWatermark" || std::string(f) == "qv:JobStorage")
      xml += "<psf:Feature name=\"qv:PageWatermarkPageSelection\">" + options + "</psf:Feature>";
    xml += "</psf:Feature>";
  }
  for (const char* p : kParameters)
    xml += std::string("<psf:ParameterDef name=\"") + p +
           "\"><psf:Property name=\"psf:DataType\"><psf:Value xsi:type=\"xsd:QName\">xsd:integer</psf:Value>"
           "</psf:Property><psf:Property name=\"psf:DefaultValue\"><psf:Value xsi:type=\"xsd:integer\">5</psf:Value>"
           "</psf:Property><psf:Property name=\"psf:MinValue\"><psf:Value xsi:type=\"xsd:integer\">0</psf:Value>"
           "</psf:Property><psf:Property name=\"psf:MaxValue\"><psf:Value xsi:type=\"xsd:integer\">20000</psf:Value>"
           "</psf:Property><psf:Property name=\"psf:Mandatory\"><psf:Value xsi:type=\"xsd:QName\">psk:Unconditional"
           "</psf:Value></psf:Property></psf:ParameterDef>";
  for (const char* p : kProperties) xml += std::string("<psf:Property name=\"") + p + "\"/>";
  xml += "</psf:PrintCapabilities>";
  // Widens byte by byte without decoding UTF-8. A character outside ASCII in the tables or
  // literals would turn into several wrong ones, so they must stay ASCII.
  return std::u16string(xml.begin(), xml.end());
}

}  // namespace

// Each run builds its own printer, ticket and capabilities, and only the COM start and the
// capabilities text are kept between runs. An input therefore gives the same result whatever ran
// before it, as long as the conversion keeps no state of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process. Any result other than S_OK, S_FALSE included, makes this and all later
  // runs return at once.
  static const bool initialised = CoInitialize(nullptr) == S_OK;
  static const std::u16string caps = CapabilitiesText();
  // The size test must come before the copy below, which reads four bytes, and before size - 4,
  // which would wrap round to a huge count for a shorter input.
  if (!initialised || size < 4) return 0;
  uint32_t claimed = 0;
  std::memcpy(&claimed, data, 4);
  // For an input of 104 bytes, a claim of 20 gives 20 and leaves the last 80 unread, while a claim
  // of 0xFFFFFFFF is cut to 100.
  const size_t count = claimed < size - 4 ? claimed : size - 4;
  // Exactly the claimed bytes: a read past them is a fault the sanitiser sees.
  std::vector<BYTE> devmode(data + 4, data + 4 + count);
  // The buffer may be shorter than a DEVMODEW, even empty, so no field may be read through dm
  // before the check below has accepted the count.
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  // An empty vector may still return a non-null data(), so a count of zero is passed with an
  // explicit null pointer. Anything but S_OK ends the run before Convert sees the bytes.
  if (CheckOutsideDevMode(static_cast<ULONG>(count), count ? dm : nullptr) != S_OK) return 0;

  qv::testing::FakePrinterData pd;
  pd.SetModelImage(Model());
  ComPtr<IXMLDOMDocument2> capabilities = LoadXml(caps);
  // Parsed anew for each run because the conversion writes into it; a shared ticket would gather
  // the output of earlier inputs.
  ComPtr<IXMLDOMDocument2> ticket = LoadXml(PT_EMPTY_TICKET);
  if (!capabilities || !ticket) return 0;
  {
    // The inner scope destroys the converter before the ticket is serialised, while pd, both
    // documents and the DEVMODE buffer it was given are still alive.
    IQvDM2PT converter(&pd);
    converter.UseCachedTextExtent(true);
    converter.Convert(static_cast<ULONG>(count), dm, ticket.Get(), capabilities.Get());
  }
  OwnedBstr xml;
  ticket->get_xml(xml.Put());
  return 0;
}
