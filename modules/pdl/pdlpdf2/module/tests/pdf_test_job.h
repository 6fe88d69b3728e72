// A print job for the PDF module's tests: the fake job and printer data with a port name, the
// PDF settings of a fresh setup block and a helper that prints pages of one filled rectangle.
#pragma once

#include <algorithm>
#include <string>

#include "CPdlPdf.h"
#include "PdfSettings.h"
#include "main_private_data.h"
#include "objects/ObjBrush.h"
#include "platform/spooler.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace pdftest {

class PortPrinterData : public qv::testing::FakePrinterData {
 public:
  bool GetPrinterInfo(DWORD level, BYTE* buffer, DWORD cb, DWORD* needed) override {
    if (level != 2) return false;
    const DWORD size = static_cast<DWORD>(sizeof(PRINTER_INFO_2W) + (port.size() + 1) * 2);
    if (needed != nullptr) *needed = size;
    if (buffer == nullptr || cb < size) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
    *info = PRINTER_INFO_2W{};
    auto* text = reinterpret_cast<WCHAR*>(buffer + sizeof(PRINTER_INFO_2W));
    std::copy(port.begin(), port.end(), text);
    text[port.size()] = 0;
    info->pPortName = text;
    return true;
  }
  UINT GetCodePage() override { return 1252; }
  BYTE* GetCurrentResolution() override { return resolution; }

  std::u16string port = u"LPT1:";
  // A RESOLUTION record: 600 x 600 dots per inch, not a colour one.
  BYTE resolution[30] = {30, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 0x58, 0x02};
};

// Brushes a caller owns are real ones, with the pattern DIBs the drawing builds in them.
class PdfPrintJob : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  CApiObjBrush* NewBrush(bool keep) override {
    if (keep) return FakePrintJob::NewBrush(keep);
    ++ownBrushes;
    return new CObjBrush(this);
  }
  int ownBrushes = 0;
};

struct PdfJob {
  PdfJob() {
    PdfSettings::SetDefaults(setup);
    PdfSettings::PdfOptionFlags(setup) = 0;  // no embedding, no compression: readable bytes
    pd.SetSetupBlock(setup);
    pdl.SetPrintJob(&job);
  }
  // The block is packed: it is changed in this aligned copy, which the document start hands to
  // the printer data.
  PRINTER_SETUP_BLOCK& Setup() { return setup; }
  void Start() {
    pd.SetSetupBlock(setup);
    pdl.EmitStartDoc(1);
  }
  MAIN_PRIVATE_DATA& Main() { return *pd.GetMainPrivateData(); }
  std::string Output() const { return std::string(job.output().begin(), job.output().end()); }

  // One sheet: a page start, a filled rectangle, a page end that ends the sheet or not.
  void Page(bool endsSheet = true, COLORREF colour = RGB(200, 0, 0)) {
    pdl.EmitStartPage(1, 0, 0);
    brush.GetLogBrush()->lbStyle = 0;
    brush.GetLogBrush()->lbColor = colour;
    RECT r{100, 100, 600, 400};
    DRAW_FILLRECT fill{nullptr, &brush, nullptr, r, &r, 1};
    pdl.EmitFillRect(1, &fill);
    *job.GetJobOptions() = endsSheet ? JOB_OPTION_WHOLE_PAGE : 0;
    pdl.EmitEndPage(1, 0);
  }
  int Document(int pages) {
    Start();
    for (int k = 0; k < pages; ++k) Page();
    return pdl.EmitEndDoc(1);
  }

  alignas(8) PRINTER_SETUP_BLOCK setup{};
  PortPrinterData pd;
  PdfPrintJob job{&pd};
  qv::testing::FakeObjBrush brush;
  CPdlPdf pdl;
};

inline int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace pdftest
