// Every job-control command and page code over settings the input fills: the main private
// section, the setup block, the DEVMODE's paper fields, a BASE_FEATURES record with MEDIA_SIZE,
// MEDIA_TYPE and OUTPUT_BIN records, and the document name. Whatever the settings, the job
// name holds no byte that could end its quoted PJL value, and nothing reads outside the
// records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CPDLInit.h"
#include "input_reader.h"
#include "platform/time.h"
#include "ModelRecords.h"
#include "main_private_data.h"
#include "model_record.h"
#include "printer_setup.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace {

using Reader = qv::fuzz::InputReader;

// Printer data whose output bin and orientation come from the input.
class Data : public qv::testing::FakePrinterData {
 public:
  MD_OUTPUT_BIN bin{};
  SHORT orientation = 1;
  SHORT GetOrientation(SHORT) override { return orientation; }
  BYTE* GetCurrentOutputBin() override { return reinterpret_cast<BYTE*>(&bin); }
  // Ties the reassignment to the orientation so that it varies with the input: source 5 with
  // orientation 3 gives 6, and orientation 0 leaves the source as it is.
  WORD GetReassignedBin(WORD source) override { return static_cast<WORD>(source ^ orientation); }
};

class Job : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  std::u16string name;
  DWORD braxol = 1;
  const WCHAR* GetDocumentName() override { return name.c_str(); }
  // Answers every registry read with braxol, whatever the key or value name. A missing size or one
  // under 4 bytes is refused with the buffer untouched; on success the size becomes 4.
  bool ReadRegistryA(HKEY, const char*, const char*, void* buffer, DWORD* size) override {
    if (size == nullptr || *size < 4) return false;
    std::memcpy(buffer, &braxol, 4);
    *size = 4;
    return true;
  }
};

// Fills the whole record from the input, then writes a correct header over its start. The body is
// arbitrary, while type, index and size stay true, so a walk from record to record by size stays
// within the image.
template <typename T>
void AddRecord(std::vector<BYTE>& image, SHORT type, SHORT index, Reader& in) {
  T record;
  in.Fill(&record, sizeof record);
  record.hdr = MODEL_RECORD_HEADER{type, index, sizeof(T), MODEL_RECORD_TAG};
  const auto* p = reinterpret_cast<const BYTE*>(&record);
  image.insert(image.end(), p, p + sizeof record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  Data pd;
  MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
  // The commands below need this section, so its absence is a failure of the setup and not of the
  // input.
  if (main == nullptr) __builtin_trap();
  // Starts after the section header, which keeps the values the fake data gave it.
  in.Fill(reinterpret_cast<BYTE*>(main) + sizeof(PRIVATE_SECTION_HEADER),
          sizeof(MAIN_PRIVATE_DATA) - sizeof(PRIVATE_SECTION_HEADER));
  PRINTER_SETUP_BLOCK setup;
  in.Fill(&setup, sizeof setup);
  pd.SetSetupBlock(setup);
  DEVMODEW* dm = pd.GetDevModeW();
  dm->dmPaperSize = in.Take<SHORT>();
  dm->dmDefaultSource = in.Take<SHORT>();
  dm->dmCopies = in.Take<SHORT>();
  dm->dmCollate = in.Take<SHORT>();
  dm->dmDuplex = in.Take<SHORT>();
  dm->dmMediaType = in.Take<DWORD>();
  // Keeps the orientation to 0 to 3, so values outside the usual 1 and 2 occur too.
  pd.orientation = static_cast<SHORT>(in.Take<BYTE>() & 3);
  in.Fill(&pd.bin, sizeof pd.bin);
  // Put back after the fill, so that a reader going by dwSize stays inside bin.
  pd.bin.hdr.dwSize = sizeof pd.bin;

  std::vector<BYTE> image;
  AddRecord<MD_BASE>(image, MDT_BASE_FEATURES, 0, in);
  // Up to three media sizes, indexed from 0, and an optional media type; the base and output bin
  // records are present each time.
  const int sizes = in.Take<BYTE>() & 3;
  for (int i = 0; i < sizes; ++i) AddRecord<MD_MEDIA_SIZE>(image, MDT_MEDIA_SIZE, static_cast<SHORT>(i), in);
  if (in.Take<BYTE>() & 1) AddRecord<MD_MEDIA_TYPE>(image, MDT_MEDIA_TYPE, 0, in);
  AddRecord<MD_OUTPUT_BIN>(image, MDT_OUTPUT_BIN, 0, in);
  pd.SetModelImage(image);

  Job job(&pd);
  job.braxol = in.Take<BYTE>() & 1;
  WCHAR name[64];
  in.Fill(name, sizeof name);
  // Ends the name whatever the input held. An earlier zero makes it shorter, so it has 0 to 63
  // units.
  name[63] = 0;
  job.name = name;

  CPDLInit init;
  const std::string jobName = init.MakeJobName(&job);
  // A quote closes the PJL value, a carriage return or line feed ends the command line, 0x1B
  // starts an escape sequence, and a zero would cut the text short for code that takes it as a C
  // string.
  for (char c : jobName) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\r' || b == '\n' || b == 0x1B || b == 0) __builtin_trap();
  }
  // Pointers to the commands that share one signature. They run in this order on the same init and
  // job, so whatever state one leaves behind reaches the next. A new command of this form belongs
  // in the list, or it goes untested here.
  void (CPDLInit::*const sends[])(CApiPrintJob*) = {
      &CPDLInit::SendMediaTypeName,   &CPDLInit::SendInputTray,        &CPDLInit::SendBraxolColorSetup,
      &CPDLInit::SendColorMode,       &CPDLInit::SendGloss,            &CPDLInit::SendHue,
      &CPDLInit::SendContrast,        &CPDLInit::SendLightness,        &CPDLInit::SendSaturation,
      &CPDLInit::SendRgbLevels,       &CPDLInit::SendCustomColorMatching, &CPDLInit::SendOutputBin,
      &CPDLInit::SendOutputStacking,  &CPDLInit::SendJobOffsetJog,     &CPDLInit::SendStapleCount,
      &CPDLInit::SendBooklet,         &CPDLInit::SendFold,             &CPDLInit::SendStapleOption,
      &CPDLInit::SendPunchOption,     &CPDLInit::SendRotatedCollation, &CPDLInit::SendCustomPaperSize,
      &CPDLInit::SendPaperSize,       &CPDLInit::SendMediaType,        &CPDLInit::SendPaperSource,
      &CPDLInit::SendPclXlStreamHeader, &CPDLInit::SendImageRefinement, &CPDLInit::SendManualDuplex,
      &CPDLInit::SendJobHeader,       &CPDLInit::SendJobHeaderB,       &CPDLInit::SendJog,
      &CPDLInit::SendBraxolJobSetup,  &CPDLInit::SendJobTrailer,       &CPDLInit::SendQuantity,
  };
  for (auto send : sends) (init.*send)(&job);
  init.SendDocumentEnd(&job);
  // The outside texts of the job-control layer: a mailbox's bin list and the page-count log.
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Takes a C string and so sees the input up to its first zero byte, whereas the log below gets
  // all of it.
  init.AddBinRanges(text.c_str());
  std::string log = text;
  SYSTEMTIME today{};
  // A fixed date instead of the clock, so that an input takes the same path on every run and a
  // failure can be repeated.
  today.wYear = 2009, today.wMonth = 1, today.wDay = 2;
  CPDLInit::TrimColorCountLog(log, today);
  // These return values rather than take part in the table above. Storing their sum in a volatile
  // makes the results count as used.
  volatile int sink = init.GetFinishingRotation(&job) + init.GetDuplexMode(&job) + init.GetDuplexBindingSide(&job) +
                      init.GetPrinterCopyCount(&job) + init.GetPclXlMediaSize(&job) + init.GetPaperSourceCode(&job) +
                      init.GetCoverSourceCode(&job, true) + init.GetCoverSourceCode(&job, false);
  (void)sink;
  return 0;
}
