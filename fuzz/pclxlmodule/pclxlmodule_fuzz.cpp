// A document through the PCL XL output object, the settings, the page flags, the page list and
// the pass-through data (an application's escapes) all from the input. Whatever they are, the
// object reads nothing outside its records and the stream it writes reads back as PCL XL up to
// the job's trailer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CPdlPclXL.h"
#include "input_reader.h"
#include "ModelRecords.h"
#include "PclXlReader.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace {

using Reader = qv::fuzz::InputReader;

class Data : public qv::testing::FakePrinterData {
 public:
  std::vector<BYTE> base = std::vector<BYTE>(1024, 0);
  BYTE* GetBaseFeatures() override { return base.data(); }
};

class Job : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  std::u16string name = u"Budget.xls";
  const WCHAR* GetDocumentName() override { return name.c_str(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  Data pd;
  MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, static_cast<DWORD>(sizeof(MD_BASE)), MODEL_RECORD_TAG};
  in.Fill(pd.base.data() + sizeof h, 256);
  std::memcpy(pd.base.data(), &h, sizeof h);
  MAIN_PRIVATE_DATA* m = pd.GetMainPrivateData();
  if (m != nullptr) in.Fill(reinterpret_cast<BYTE*>(m) + 16, 1008 - 16);
  PRINTER_SETUP_BLOCK s{};
  in.Fill(reinterpret_cast<BYTE*>(&s) + 8, 256);
  s.dwSize = PRINTER_SETUP_SIZE;
  s.dwVersion = PRINTER_SETUP_VERSION;
  pd.SetSetupBlock(s);
  Job job(&pd);
  *job.GetJobOptions() = in.Take<BYTE>();
  // A page list that ends on its last page, as the job's does.
  const int pages = 1 + in.Take<BYTE>() % 6;
  std::vector<PAGE_INFO_PAIR> list(static_cast<std::size_t>(pages) + 1);
  for (int i = 0; i < pages; ++i) {
    list[static_cast<std::size_t>(i)] = {static_cast<DWORD>(i + 1), in.Take<DWORD>() & ~PAGE_FLAG_LAST_PAGE};
  }
  list[static_cast<std::size_t>(pages - 1)].flags |= PAGE_FLAG_LAST_PAGE;
  job.SetPageList(list.data());

  CPdlPclXL xl;
  xl.SetPrintJob(&job);
  xl.EmitStartDoc(1);
  for (int i = 0; i < pages; ++i) {
    xl.EmitStartPage(1, static_cast<int>(list[static_cast<std::size_t>(i)].page), list[static_cast<std::size_t>(i)].flags);
    // The application's escape: a flag word, a byte count and as many bytes.
    const DWORD count = in.Take<BYTE>();
    std::vector<BYTE> record(sizeof(DRAW_PASSTHROUGH) + count);
    auto* p = reinterpret_cast<DRAW_PASSTHROUGH*>(record.data());
    p->dwFlags = in.Take<BYTE>() & ESCAPE_FLAG_FIRST;
    p->cbChunk = count;
    in.Fill(record.data() + sizeof(DRAW_PASSTHROUGH), count);
    xl.EmitPassThrough(1, p);
    xl.EmitEndPage(1, in.Take<BYTE>() & 1);
  }
  xl.EmitEndDoc(1);
  const std::vector<BYTE>& out = job.output();
  static const char kHeader[] = ") HP-PCL XL";
  const std::string text(out.begin(), out.end());
  const std::size_t at = text.find(kHeader);
  if (at == std::string::npos) return 0;
  const std::size_t nl = text.find('\n', at);
  if (nl == std::string::npos) std::abort();
  std::string error;
  pcl::ReadAllXl(std::vector<std::uint8_t>(out.begin() + static_cast<long>(nl + 1), out.end()), &error);
  if (!error.empty()) std::abort();
  return 0;
}
