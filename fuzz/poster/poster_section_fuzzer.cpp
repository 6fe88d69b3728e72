// A poster section taken from the input into a DEVMODE's private chain, as an application's
// DEVMODE brings it: the collection's carrying check and conversion, its validation of the
// current DEVMODE, and the feature set's tile lists, tiling arithmetic and marks over it. The
// first two bytes choose the private area's size (a short area, the full one), the next two the
// section's stored size; the rest is the section after its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CControlSetPoster.h"
#include "CPoster.h"
#include "draw_records.h"
#include "poster_settings.h"
#include "testing/devmode_builder.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace {

class SheetData : public qv::testing::FakePrinterData {
 public:
  bool GetPaperSize(LONG* x, LONG* y, SHORT) override {
    *x = 4960;
    *y = 7016;
    return true;
  }
  bool GetPrintableAreaSize(LONG* x, LONG* y, SHORT) override {
    *x = 4760;
    *y = 6814;
    return true;
  }
};

// The label glyph is fixed: the target looks at the arithmetic, not at the font.
class FuzzPoster : public CPoster {
 protected:
  bool MeasureGlyph(HDC, WCHAR, GLYPHMETRICS* gm) override {
    *gm = GLYPHMETRICS{50, 50, {0, 0}, 0, 0};
    return true;
  }
};

qv::testing::DevModeBuffer Build(const uint8_t* data, size_t size) {
  const WORD extra = size >= 1 && (data[0] & 1) ? WORD(1000) : PRIVATE_DATA_SIZE;
  DWORD sectionSize = PRIVATE_DATA_SIZE_POSTER;
  if (size >= 4) sectionSize = 17 + (data[2] | (data[3] << 8)) % 500;
  qv::testing::DevModeBuffer dm(extra);
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  const WORD version = size >= 2 ? WORD(280 + data[1] % 45) : PRIVATE_DATA_VERSION;
  dm.AppendSection(PRIVATE_DATA_ID_POSTER, 0, sectionSize, version, size > 4 ? data + 4 : nullptr,
                   size > 4 ? size - 4 : 0);
  dm->dmPrintQuality = 600;
  dm->dmYResolution = size >= 1 && (data[0] & 2) ? 300 : 600;
  return dm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SheetData pd;
  qv::testing::DevModeBuffer source = Build(data, size);
  qv::testing::DevModeBuffer target = qv::testing::MakeDefaultDevMode();
  CControlSetPoster collection(nullptr);
  collection.ConvertPrivateData(&pd, source.get(), target.get());

  pd.SetDevMode(Build(data, size));
  pd.SetVerifying(true);
  collection.SetPrinterData(&pd);
  collection.CheckPrivateData(&pd);
  collection.DevModeChanged(&pd);
  pd.SetDevMode(Build(data, size));  // the feature set meets the section as it came

  static FuzzPoster poster;  // one memory device context for the whole run
  qv::testing::FakePrintJob job(&pd);
  poster.SetPrintJob(&job);
  poster.BeginDoc(&job);
  poster.BeginPage(&job);
  const bool on = poster.IsPosterOn();
  poster.HasProofSheet();
  poster.HasPosterPages();
  const int selected = poster.GetSelectedTileCount();
  if (selected < 0 || selected > 25) std::abort();
  for (int proof = 0; proof < 2 && on; ++proof) {
    const int plays = proof ? 4 : selected;
    for (int i = -1; i <= plays; ++i) {
      RECT page{100, 200, 1300, 1900};
      poster.SelectTile(i);
      poster.ComputePrintableArea(proof != 0, &page);
      poster.ComputeScale(proof != 0, page.left, page.top, page.right, page.bottom);
      poster.SetTileOrigin(proof != 0, page.left, page.top, page.right, page.bottom);
      RECT area{};
      poster.GetPrintableArea(&area);
      poster.DrawCropMarks(area.left, area.top, area.right, area.bottom);
    }
  }
  poster.SetPrintJob(nullptr);
  return 0;
}
