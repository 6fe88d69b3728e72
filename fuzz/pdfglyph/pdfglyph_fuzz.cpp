// Input: a control byte (bold, watermark, the size the font layer claims), then the bytes the
// font layer gives for every character: a native glyph outline buffer, well formed or not.
// The text goes through the PDF module's outline path and the whole document is written.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CPdlPdf.h"
#include "PdfSettings.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace {

class Manager : public qv::testing::FontManagerStubs {
 public:
  Manager(const uint8_t* data, size_t size, DWORD claimed) : data_(data, data + size), claimed_(claimed) {}
  DWORD GetGlyphOutlines(const WCHAR*, DWORD, UINT) override { return claimed_; }
  DWORD GetGlyphData(WCHAR, void* buffer, DWORD cb, GLYPHMETRICS*, UINT) override {
    const DWORD n = static_cast<DWORD>(std::min<size_t>(data_.size(), cb));
    if (n != 0) std::memcpy(buffer, data_.data(), n);
    // A layer may claim more than it wrote; the module must not read past the buffer.
    return claimed_ & 1 ? n : claimed_ / 2;
  }

 private:
  std::vector<BYTE> data_;
  DWORD claimed_;
};

class Font : public qv::testing::FakeObjFont {
 public:
  explicit Font(Manager* m) : manager_(m) {}
  CApiFontManager* GetFontManager() override { return manager_; }

 private:
  Manager* manager_;
};

const WCHAR kFace[] = u"\uFF24\uFF26\u660E\u671D\u4F53W3";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const BYTE control = data[0];
  const DWORD claimed = static_cast<DWORD>(data[1] | data[2] << 8) * (control & 0x80 ? 16u : 1u);
  data += 3;
  size -= 3;
  qv::testing::FakePrinterData pd;
  alignas(8) PRINTER_SETUP_BLOCK setup{};
  pd.SetSetupBlock(setup);
  qv::testing::FakePrintJob job(&pd);
  CPdlPdf pdl;
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 0, 0);
  Manager manager(data, size, claimed);
  Font font(&manager);
  std::vector<WCHAR> face(kFace, kFace + sizeof kFace / sizeof kFace[0]);
  FONT_RECORD& r = *font.GetFontRecord();
  r.bCharSet = 128;
  r.flFlags = FONT_RECORD_TRUETYPE | ((control & 1) != 0 ? FONT_RECORD_SIM_BOLD : 0);
  r.lHeight = 40;
  r.eM11 = r.eM22 = 1;
  r.ePointSize = static_cast<FLOAT>(control & 0x3F);
  r.pszFaceName = face.data();
  qv::testing::FakeObjBrush fore;
  const WCHAR text[3] = u"ab";
  POINT at[2] = {{100, 200}, {32000, -32000}};
  DRAW_TEXTOUT t{};
  t.pFont = &font;
  t.pForeBrush = &fore;
  t.rcBounds = RECT{0, 0, 5000, 5000};
  t.pText = text;
  t.cChars = 2;
  t.pPositions = at;
  t.cPositions = 2;
  t.uForeMix = (control & 2) != 0 ? PDF_WATERMARK_TEXT_MIX : 13;
  pdl.EmitTextOut(1, &t);
  pdl.SendGlyphOutline(data, static_cast<DWORD>(size), at[0]);
  *job.GetJobOptions() = JOB_OPTION_WHOLE_PAGE;
  pdl.EmitEndPage(1, 0);
  pdl.EmitEndDoc(1);
  return 0;
}
