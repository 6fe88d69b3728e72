// A job for the PCL5 output objects: the job-control fixture's printer data with a printable
// size, a media size record, the render toolbox's row encoders, and the stream read back with
// the test reader.
#pragma once

#include <string>
#include <vector>

#include "CPdlPcl5C.h"
#include "Pcl5Reader.h"
#include "pcl5_test_support.h"
#include "pdl_fixture.h"

namespace qv::pdl::test {

class Pcl5PrinterData : public PdlPrinterData {
 public:
  LONG printableX = 4960, printableY = 7014;  // A4 at 600 dpi
  LONG paperX = 0, paperY = 0;                // 0: no paper size known
  LONG offsetX = 0, offsetY = 0;              // the printable area's corner on the paper
  MD_MEDIA_SIZE media{};
  bool hasMedia = true;
  MD_RESOLUTION resolution{};
  bool hasResolution = false;  // most tests run without a resolution record

  BYTE* GetCurrentResolution() override { return hasResolution ? reinterpret_cast<BYTE*>(&resolution) : nullptr; }

  bool GetPrintableOffset(LONG* x, LONG* y, SHORT) override {
    *x = offsetX;
    *y = offsetY;
    return true;
  }

  bool GetPrintableAreaSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = printableX;
    *cy = printableY;
    return true;
  }
  bool GetPaperSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = paperX;
    *cy = paperY;
    return paperX > 0 && paperY > 0;
  }
  BYTE* GetDestMediaSize() override { return hasMedia ? reinterpret_cast<BYTE*>(&media) : nullptr; }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    const std::u16string text = id == 7 ? u"A4" : u"T" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10));
    std::u16string t = text.substr(0, cch - 1);
    std::copy(t.begin(), t.end(), buffer);
    buffer[t.size()] = 0;
    return static_cast<int>(t.size());
  }
};

template <class Object>
class Pcl5ObjectFixture : public ::testing::Test {
 protected:
  Pcl5ObjectFixture() {
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    pd.SetSetupBlock(s);
    Model({});
    pd.media.hdr.dwSize = sizeof pd.media;
    pd.media.StringID = 7;
    pd.media.PrintablePort[0] = 4960;
    pd.media.PrintablePort[1] = 7014;
    pd.media.PrintableLand[0] = 7014;
    pd.media.PrintableLand[1] = 4960;
    job.SetRender(&render);
    Dm().dmPrintQuality = 600;
  }

  template <typename F>
  void Model(std::initializer_list<std::pair<std::string_view, LONG>> keys, F&& more) {
    ModelImage m;
    m.AddBase(keys);
    more(m);
    pd.SetModelImage(m.bytes());
  }
  void Model(std::initializer_list<std::pair<std::string_view, LONG>> keys) {
    Model(keys, [](ModelImage&) {});
  }

  MAIN_PRIVATE_DATA& Main() { return *pd.GetMainPrivateData(); }
  PRINTER_SETUP_BLOCK& Block() { return *pd.GetPrinterSetup(); }
  DEVMODEW& Dm() { return *pd.GetDevModeW(); }
  std::string Out() const { return std::string(job.output().begin(), job.output().end()); }

  // A document of `pages` page starts and ends, every page ending its sheet.
  void Print(int pages) {
    pdl.SetPrintJob(&job);
    pdl.EmitStartDoc(1);
    for (int i = 0; i < pages; ++i) {
      pdl.EmitStartPage(1, i + 1, 0);
      pdl.EmitEndPage(1, 0);
    }
    pdl.EmitEndDoc(1);
  }

  // The PCL5 part of the output, from the printer reset up to the job's closing UEL, read back
  // one token a line; the BRAXOL and PJL texts that sit between commands show up as text runs.
  std::string Dump(size_t from = 0) const { return DumpOf(Out(), from); }
  static std::string DumpOf(const std::string& out, size_t from = 0) {
    const size_t start = out.find("\033E", from);
    if (start == std::string::npos) return "";
    size_t end = out.find("\033%-12345X", start);
    if (end == std::string::npos) end = out.size();
    const std::vector<uint8_t> body(out.begin() + static_cast<long>(start), out.begin() + static_cast<long>(end));
    std::string error;
    std::string text;
    for (const auto& t : pcl::ReadAllPcl5(body, &error)) text += pcl::DumpPcl5Token(t) + "\n";
    if (!error.empty()) text += "error " + error + "\n";
    return text;
  }

  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  Pcl5PrinterData pd;
  PdlJob job{&pd};
  TestRender render;
  Object pdl;
};

}  // namespace qv::pdl::test
