// A security watermark job without the driver around it: printer data with a 600-dpi page,
// a job collecting its bytes, an output module recording what the feature set asks of it, and
// the PCL XL module's calling sequence for a page. The pattern library is a counting seam.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "CSecurityWmark.h"
#include "CSecurityWmarkLinkFromToReg.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "sw_test_support.h"
#include "testing/fake_print_job.h"
#include "testing/stubs.h"

namespace swtest {

class PagePrinterData : public SwPrinterData {
 public:
  PagePrinterData() {
    res.hdr = MODEL_RECORD_HEADER{MDT_RESOLUTION, 0, sizeof(MD_RESOLUTION), MODEL_RECORD_TAG};
    res.Resolution[0] = res.Resolution[1] = 600;
  }
  BYTE* GetCurrentResolution() override { return reinterpret_cast<BYTE*>(&res); }
  // Letter at 600 dpi; orientation code 2 is landscape.
  bool GetPaperSize(LONG* cx, LONG* cy, SHORT o) override { return Put(cx, cy, 5100, 6600, o); }
  bool GetPrintableAreaSize(LONG* cx, LONG* cy, SHORT o) override { return Put(cx, cy, 4900, 6400, o); }
  bool GetPrintableOffset(LONG* x, LONG* y, SHORT o) override { return Put(x, y, 100, 100, o); }
  SHORT GetOrientation(SHORT o) override { return o; }
  static bool Put(LONG* a, LONG* b, LONG x, LONG y, SHORT o) {
    *a = o == 2 ? y : x;
    *b = o == 2 ? x : y;
    return true;
  }
  MD_RESOLUTION res{};
};

class RecordingPdl : public qv::testing::PDLStubs {
 public:
  bool CanDrawSecurityWatermark() override {
    ++asked;
    return allow;
  }
  void EndSecurityWatermark() override { ++ended; }
  int EmitStretchBlt(int phase, DRAW_STRETCHBLT* p) override {
    Blit b;
    b.phase = phase;
    b.record = *p;
    if (p->pSource != nullptr) {
      b.ink = p->pSource->GetColorTable()[0];
      b.paper = p->pSource->GetColorTable()[1];
      b.header = p->pSource->GetBitmapInfo()->bmiHeader;
    }
    blits.push_back(b);
    return 0;
  }
  struct Blit {
    int phase;
    DRAW_STRETCHBLT record;
    RGBQUAD ink, paper;
    BITMAPINFOHEADER header;
  };
  bool allow = true;
  int asked = 0;
  int ended = 0;
  std::vector<Blit> blits;
};

// What the library was asked, call by call.
struct LibraryCall {
  bool sizeCall;
  SWM_BACKGROUND_PARAMS params;
};

inline std::string Str(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

// The RemoveFont command of a font name, as the reference encodes it.
inline std::string RemoveFont(const std::string& name) {
  return std::string("\xC8\xC1", 2) + static_cast<char>(name.size()) + std::string(1, '\0') + name + "\xF8\xA8\x55";
}

inline const std::string kHalftoneReset("\xC0\x00\xF8\x21\x6D", 5);

inline SECURITY_WMARK_RECORD Definition(const std::u16string& name, const std::u16string& line1) {
  SECURITY_WMARK_RECORD r{};
  SetWide(r.szName, 40, name);
  SetWide(r.szLine1Text, 40, line1);
  r.dwLine1Item = SWM_TEXT_USER_DEFINED;
  std::strcpy(r.szFaceName, "Arial");
  r.crColor = SWM_COLOR_BLACK;
  r.dwSize = 48;
  r.dwAngle = 30;
  r.bOutline = 1;
  r.dwPattern = 2;
  r.dwShading = 1;
  r.dwContrast = 4;
  return r;
}

struct PrintBench {
  explicit PrintBench(bool color = false) : job(&pd), color_(color) {
    pd.SetSetupBlock(Setup());
    pd.SetModelImage(Model(color));
    CSecurityWmarkLinkFromToReg::SetFaceSource([](BYTE) { return std::vector<std::string>{"Arial"}; });
    WMARK_SELECTION s{};
    s.header = PRIVATE_SECTION_HEADER{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_SECURITYWMARK, 0, WMARK_SELECTION_VERSION, 0,
                                      sizeof(WMARK_SELECTION)};
    s.dwEnabled = 1;
    pd.SetVerifying(true);
    // The default DEVMODE may carry a section of its own: the test's is the only one.
    while (pd.RemovePrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0)) {
    }
    pd.AppendPrivateData(&s.header);
    pd.SetVerifying(false);
    Selection().dwEnabled = 1;
    CSecurityWmark::SetPatternSource([this](SWM_BACKGROUND_PARAMS* p) { Answer(p); });
    job.SetPDL(&pdl);
    wm.SetPrintJob(&job);
  }
  ~PrintBench() {
    CSecurityWmark::SetPatternSource(nullptr);
    CSecurityWmarkLinkFromToReg::SetFaceSource(nullptr);
  }

  WMARK_SELECTION& Selection() {
    return *reinterpret_cast<WMARK_SELECTION*>(pd.GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0));
  }
  MAIN_PRIVATE_DATA& Main() { return *pd.GetMainPrivateData(); }
  void StoreList(const std::vector<SECURITY_WMARK_RECORD>& list) {
    std::vector<BYTE> data(list.size() * sizeof(SECURITY_WMARK_RECORD));
    std::memcpy(data.data(), list.data(), data.size());
    pd.values()["JwSecurityWmarkCount"] = Dword(static_cast<DWORD>(list.size()));
    pd.values()["JwSecurityWmarkData"] = {REG_BINARY, data};
  }
  void SetModelKey(const char* key, LONG value) {
    std::vector<BYTE> image = Model(color_);
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (f.key == key) MdStoreNumber(image.data(), f, value);
    }
    pd.SetModelImage(image);
  }

  // The library's answer: a page text naming the build and whether it defines fonts, or for
  // overprint a white bitmap of 64 x 2 pixels with the ink in the first byte.
  void Answer(SWM_BACKGROUND_PARAMS* p) {
    calls.push_back({p->pOutput == nullptr, *p});
    std::string page = answer;
    if (page.empty() && !empty) {
      page = "PAGE" + std::to_string(Builds()) + (p->bDownloadFonts ? "+fonts" : "");
    }
    if (p->bOverprint) {
      p->dwBitmapWidth = 64;
      p->dwBitmapHeight = 2;
      page = std::string(16, '\xFF');
      page[0] = '\x0F';
    }
    if (p->pOutput == nullptr) {
      p->cbOutput = static_cast<DWORD>(page.size());
      return;
    }
    const size_t n = std::min<size_t>(page.size(), p->cbOutput);
    std::memcpy(p->pOutput, page.data(), n);
    p->cbOutput = static_cast<DWORD>(n + fillExtra);
  }
  int Builds() const {
    int n = 0;
    for (const auto& c : calls) n += c.sizeCall ? 1 : 0;
    return n;
  }
  const SWM_BACKGROUND_PARAMS& LastSizeCall() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->sizeCall) return it->params;
    }
    static const SWM_BACKGROUND_PARAMS none{};
    return none;
  }

  // One page as the PCL XL module drives it: page start, the page's own drawing, page end.
  std::string Page(LONG number, const PAGE_INFO_PAIR* info = nullptr, int kind = 0) {
    const size_t before = job.output().size();
    if (wm.PrepareSelected(kind, &pdl, &job, 0) || true) wm.DrawOnPage(kind, &pdl, &job, 0, 0, 0, 0, 0, 1.0f, number, info);
    const std::string drawing = "<page " + std::to_string(number) + ">";
    job.WritePrinterData(drawing.data(), static_cast<DWORD>(drawing.size()));
    if (wm.PrepareSelected(kind, &pdl, &job, 1)) wm.DrawOnPage(kind, &pdl, &job, 1, 0, 0, 0, 0, 1.0f, number, info);
    const std::vector<BYTE>& out = job.output();
    return std::string(out.begin() + static_cast<long>(before), out.end());
  }

  PagePrinterData pd;
  qv::testing::FakePrintJob job;
  bool color_ = false;
  RecordingPdl pdl;
  UseTableTexts texts;
  CSecurityWmark wm;
  std::vector<LibraryCall> calls;
  std::string answer;
  bool empty = false;
  DWORD fillExtra = 0;
};

}  // namespace swtest
