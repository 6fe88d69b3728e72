// The main feature set over the settings of an application's DEVMODE: any main private section,
// page orientation, paper and quality, any model flags and paper geometry must place, draw and
// end every page without a crash or an undefined operation.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MainFeatureSet.h"
#include "ModelRecords.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/recording_modules.h"

namespace {

// Turns the input into a printer, a DEVMODE and a main private section, then runs CMainFeatureSet
// through one whole job against recording stubs. The first kHead bytes fill fixed fields by
// offset, and the rest overwrites the private section behind its header. All settings are in place
// before ResetJob, and the job then goes through StartDoc, the pages, FlushSheet and EndDoc. No
// output is checked; the run only has to finish.
constexpr size_t kHead = 64;

// Copies with memcpy because offsets such as 33 and 59 are not aligned for T. There is no bounds
// check: the caller must keep at + sizeof(T) within the input, which the kHead test ensures for
// the offsets used below.
template <typename T>
T Take(const uint8_t* data, size_t at) {
  T v{};
  std::memcpy(&v, data + at, sizeof v);
  return v;
}

class FuzzPrinterData : public qv::testing::FakePrinterData {
 public:
  LONG sizes[6] = {};
  MD_MEDIA_SIZE media{};
  MD_BASE base{};
  MD_RESOLUTION resolution{};
  bool GetPaperSize(LONG* cx, LONG* cy, SHORT) override { return Put(cx, cy, 0); }
  bool GetPrintableAreaSize(LONG* cx, LONG* cy, SHORT) override { return Put(cx, cy, 2); }
  bool GetPrintableOffset(LONG* x, LONG* y, SHORT) override { return Put(x, y, 4); }
  BYTE* GetBaseFeatures() override { return reinterpret_cast<BYTE*>(&base); }
  BYTE* GetDestMediaSize() override { return reinterpret_cast<BYTE*>(&media); }
  BYTE* GetSourceMediaSize() override { return reinterpret_cast<BYTE*>(&media); }
  BYTE* GetCurrentResolution() override { return reinterpret_cast<BYTE*>(&resolution); }
  bool GetPageOrderFlag() override { return true; }

 private:
  // Each pair starts at an even index of sizes: 0 for the paper, 2 for the printable area, 4 for
  // the offset. It reports success even for zero or negative sizes.
  bool Put(LONG* a, LONG* b, int i) {
    *a = sizes[i];
    *b = sizes[i + 1];
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHead) return 0;
  FuzzPrinterData pd;
  // A signed 16-bit value times 0 to 7 reaches 229369 at most, so it fits a LONG; a factor of 0
  // makes all six sizes zero.
  for (int i = 0; i < 6; ++i) pd.sizes[i] = Take<int16_t>(data, 2 * i) * (data[12] & 0x7);
  pd.media.hdr.dwSize = sizeof pd.media;
  std::memcpy(reinterpret_cast<BYTE*>(&pd.media) + 12, data + 13, 20);
  pd.base.hdr.dwSize = sizeof pd.base;
  std::memcpy(&pd.base.RefResolution, data + 33, 4);
  // One DWORD feeds all six flag words, moved 3 bits further each time: 1 becomes 1, 8, 64, 512,
  // 4096 and 32768.
  for (int i = 0; i < 6; ++i) pd.base.dwFlags[i] = Take<DWORD>(data, 37) << (i * 3);
  pd.resolution.hdr.dwSize = (data[41] & 1) ? sizeof pd.resolution : 0;
  pd.resolution.Resolution[0] = Take<WORD>(data, 42);
  PRINTER_SETUP_BLOCK setup{};
  setup.lockFlags = Take<DWORD>(data, 44);
  setup.pdlFlags = data[48] & 0x1;  // no page-bitmap files while fuzzing
  setup.pdlCode = data[49] % 12;
  pd.SetSetupBlock(setup);
  DEVMODEW* dm = pd.GetDevModeW();
  dm->dmOrientation = Take<SHORT>(data, 50);
  dm->dmPaperSize = Take<SHORT>(data, 52);
  dm->dmPrintQuality = Take<SHORT>(data, 54);
  dm->dmYResolution = Take<SHORT>(data, 56);
  MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
  if (main == nullptr) return 0;
  // The header is left as it was, and so are the fields a short input does not reach: 70 bytes of
  // input overwrite only 6 bytes of settings.
  const size_t settings = std::min(size - kHead, sizeof *main - sizeof main->header);
  std::memcpy(reinterpret_cast<BYTE*>(main) + sizeof main->header, data + kHead, settings);

  qv::testing::FakePrintJob job(&pd);
  qv::testing::RecordingPDL pdl;
  qv::testing::RenderStubs render;
  job.SetPDL(&pdl);
  job.SetRender(&render);
  job.GetPageBitmap()->SetFormat(16, 16, 1, 1);
  // Declared last so that it is destroyed first, while the job and the stubs it was given still
  // exist.
  CMainFeatureSet set;
  set.SetPrintJob(&job);
  set.ResetJob();
  set.StartDoc(1);
  const int pages = 1 + data[58] % 7;
  for (int i = 0; i < pages; ++i) {
    // The flags differ from page to page: 0x0008 gives 8, 4, 2 and 1 for pages 0 to 3, then 8
    // again for page 4.
    const UINT flags = Take<WORD>(data, 59) >> (i % 4);
    set.StartPage(0, i, flags);
    set.StartPage(1, i, flags);
    DRAW_LINETO line{};
    line.rcBounds = RECT{0, 0, 10, 10};
    set.LineTo(1, &line);
    set.EndPage(0, data[61] & 1);
    set.EndPage(1, data[61] & 1);
  }
  set.FlushSheet(data[62] & 1);
  set.EndDoc(0);
  set.EndDoc(1);
  return 0;
}
