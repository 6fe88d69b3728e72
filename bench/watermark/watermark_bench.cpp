/*
 * Times a 1,000-page PDF job three ways: printed without a watermark, printed with one, and
 * printed plain with a watermark page laid over it by qpdf. The three benchmarks share one Road,
 * which writes the documents, installs the printer and stores the watermark list when it is first
 * asked for. Each benchmark then sets the watermark switch it needs before it starts timing, and
 * is skipped with an error when any preparation fails.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "host_road.h"
#include "watermark_record.h"

namespace {

constexpr char kPrinter[] = "QW 7655C MFP";
constexpr char16_t kPrinterW[] = u"QW 7655C MFP";
constexpr int kPages = 1000;

// A store with the demo printer set to PDF, its watermark list (the first entry three diagonal
// copies 20 mm apart) and a 1,000-page document of shapes and text, made once.
struct Road : qvbench::HostRoad {
  // Stays false when the directory or any set-up command fails; the benchmarks test it before they
  // print.
  bool ready = false;
  Road() : HostRoad("qv-wmbench") {
    if (dir.empty()) return;
    Write("doc.qvd", kPages);
    Write("one.qvd", 1);
    // The order matters and the first failure stops the chain: StoreList opens the printer by
    // name, so the install commands have to come first.
    ready = Run("'" + std::string(QV_QVPRINT) + "' --install") &&
            Run("'" + std::string(QV_QVPRINT) + "' --module QWPD31RT.DLL --pdl pdf --install") && StoreList();
  }
  void Write(const char* name, int pages) const {
    std::ofstream doc(dir + "/" + name);
    doc << "document \"watermark bench\"\n";
    for (int p = 1; p <= pages; ++p) {
      doc << "page A4\npen 8 solid #000000\nbrush solid #3366CC\nrectangle 600 600 4300 2000\n"
          << "font \"Liberation Sans\" 200 400 #000000\ntext 800 3000 \"Page " << p << " of the benchmark\"\n";
    }
  }
  bool StoreList() const {
    std::vector<WATERMARK_RECORD> list(4);
    for (WATERMARK_RECORD& r : list) {
      std::memset(&r, 0, sizeof r);
      // The element's offset in the list gives its number, so the names run from "Bench 1" to
      // "Bench 4". The record was zeroed just before, which leaves the copied name terminated.
      const std::u16string name = u"Bench " + std::u16string(1, static_cast<char16_t>(u'1' + (&r - list.data())));
      std::copy(name.begin(), name.end(), r.szName);
      r.dwTextId = 1910;
      std::strcpy(r.szFaceName, "Arial");
      r.dwColorNameId = 1870;
      r.dwSize = 72;
      r.dwDecoration = 2;
      r.bDiagonal = 1;
      r.dwCount = 3;
      r.dwSpacing = 20;
      r.wLayer = 1;
    }
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir + "/root";
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    HANDLE h = nullptr;
    std::u16string name = kPrinterW;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &h, &all)) return false;
    // Must equal the number of records in the list, since count and records are stored as two
    // separate values.
    DWORD count = 4;
    std::u16string countName = u"JwWMarkCount", dataName = u"JwWMarkData";
    // SetPrinterDataW returns an error code, so 0 is success. The records are not written when
    // storing the count fails.
    const bool ok =
        SetPrinterDataW(h, countName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&count), sizeof count) == 0 &&
        SetPrinterDataW(h, dataName.data(), REG_BINARY, reinterpret_cast<LPBYTE>(list.data()),
                        static_cast<DWORD>(list.size() * sizeof(WATERMARK_RECORD))) == 0;
    ClosePrinter(h);
    qv::platform::ResetConfig();
    return ok;
  }
  // The printer name holds blanks, hence the single quotes around it; switching on gives the
  // arguments 'QW 7655C MFP' set 110 1 0 save.
  bool Watermark(bool on) const {
    return Run("'" + std::string(QV_JWPDCTL) + "' '" + kPrinter + "' set 110 " + (on ? "1" : "0") + " 0 save");
  }
  bool Print(const char* doc, const std::string& out) const {
    return Run("'" + std::string(QV_QVPRINT) + "' --pdl pdf -o '" + dir + "/" + out + "' '" + dir + "/" + doc + "'");
  }
};

Road& TheRoad() {
  // Built on the first call and shared afterwards, so the set-up runs once per process and outside
  // the timed part.
  static Road road;
  return road;
}


void BM_PdfJobWithoutWatermark(benchmark::State& state) {
  Road& road = TheRoad();
  // The switch is set here even if it should already be off, so the result does not depend on
  // which benchmark ran before.
  if (!road.ready || !road.Watermark(false)) return state.SkipWithError("the demo printer could not be set up");
  qvbench::TimedPerPage(state, kPages, [&] { return road.Print("doc.qvd", "plain.pdf"); });
}
// One iteration is already a job of 1,000 pages; manual time takes the duration reported by the
// body instead of the library's own clock.
BENCHMARK(BM_PdfJobWithoutWatermark)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PdfJobWithThreeDiagonalCopies(benchmark::State& state) {
  Road& road = TheRoad();
  if (!road.ready || !road.Watermark(true)) return state.SkipWithError("the demo printer could not be set up");
  qvbench::TimedPerPage(state, kPages, [&] { return road.Print("doc.qvd", "marked.pdf"); });
}
BENCHMARK(BM_PdfJobWithThreeDiagonalCopies)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same pages watermarked after the fact: a one-page watermark PDF laid over the plain job.
void BM_QpdfOverlayOfOneWatermarkPage(benchmark::State& state) {
  Road& road = TheRoad();
  if (std::system("command -v qpdf >/dev/null 2>&1") != 0) return state.SkipWithError("qpdf is not installed");
  // The inputs are made before timing starts. The switch must be off for the plain job and on for
  // the one-page job, so these steps cannot be reordered.
  if (!road.ready || !road.Watermark(false) || !road.Print("doc.qvd", "plain.pdf") || !road.Watermark(true) ||
      !road.Print("one.qvd", "mark.pdf")) {
    return state.SkipWithError("the input PDFs could not be printed");
  }
  qvbench::TimedPerPage(state, kPages, [&] {
    // The overlay file has a single page; --repeat=1 applies that page again to all the following
    // pages.
    return road.Run("qpdf '" + road.dir + "/plain.pdf' --overlay '" + road.dir + "/mark.pdf' --repeat=1 -- '" +
                    road.dir + "/overlaid.pdf'");
  });
}
BENCHMARK(BM_QpdfOverlayOfOneWatermarkPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
