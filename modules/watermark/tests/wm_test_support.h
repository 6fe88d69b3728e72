// Doubles shared by the watermark module's tests: a printer data with the resource texts, an A4
// model that prints in colour and a watermark list of its own; an output and a render module
// that keep what each text call carried; a CWatermark with a fixed text box and glyph advance.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CApiObjects.h"
#include "CWatermark.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "draw_records.h"
#include "main_private_data.h"
#include "platform/registry.h"
#include "printer_setup.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/recording_modules.h"
#include "testing/stubs.h"
#include "watermark_record.h"
#include "wmark_selection.h"

namespace wmtest {

// A printer data whose resource texts are a small English table.
class TextPrinterData : public qv::testing::FakePrinterData {
 public:
  std::map<WORD, std::u16string> texts{{1910, u"Confidential"}, {1911, u"Draft"}, {1913, u"Sample"},
                                       {1914, u"Secret"}, {1870, u"Black"}, {1872, u"Red"},
                                       {1906, u"70% Gray"}, {1904, u"50% Gray"}};
  WORD userLanguage = 0x0409;
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind != nullptr) *kind = 1;
    if (buffer == nullptr || cch == 0) return 0;
    buffer[0] = 0;
    auto it = texts.find(id);
    if (it == texts.end()) return 0;
    const size_t n = std::min<size_t>(it->second.size(), cch - 1);
    std::copy(it->second.begin(), it->second.begin() + static_cast<long>(n), buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  WORD GetUserLanguage() override { return userLanguage; }
};

// A colour model's base features, with further keys set to 1 (such as "MonochromeOnly").
inline std::vector<BYTE> ColorModel(std::initializer_list<std::string_view> more = {}) {
  std::vector<BYTE> bytes(sizeof(MD_BASE), 0);
  MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, sizeof(MD_BASE), MODEL_RECORD_TAG};
  std::memcpy(bytes.data(), &h, sizeof h);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if (f.key == "ColorPrinter" || std::find(more.begin(), more.end(), f.key) != more.end())
      MdStoreNumber(bytes.data(), f, 1);
  }
  return bytes;
}

// The model's paper records: A4 and Letter, tenths of a millimetre.
inline std::vector<BYTE> PaperRecords() {
  const WORD sizes[2][2] = {{2100, 2970}, {2159, 2794}};
  std::vector<BYTE> image(2 * 48, 0);
  for (SHORT i = 0; i < 2; ++i) {
    BYTE* r = &image[static_cast<size_t>(i) * 48];
    const MODEL_RECORD_HEADER h{3, i, 48, MODEL_RECORD_TAG};
    std::memcpy(r, &h, sizeof h);
    std::memcpy(r + 24, &sizes[i][0], 2);
    std::memcpy(r + 26, &sizes[i][1], 2);
  }
  return image;
}

// A4 (2100 x 2970 tenths of a millimetre) as the job's paper; a 4800 x 6800 printable area.
class JobPrinterData : public TextPrinterData {
 public:
  JobPrinterData() {
    std::memset(media_, 0, sizeof media_);
    const WORD w = 2100, h = 2970;
    std::memcpy(media_ + 24, &w, 2);
    std::memcpy(media_ + 26, &h, 2);
  }
  BYTE* GetSourceMediaSize() override { return media_; }
  bool GetPrintableAreaSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = 4800;
    *cy = 6800;
    return true;
  }
  void SetPaper(WORD w, WORD h) {
    std::memcpy(media_ + 24, &w, 2);
    std::memcpy(media_ + 26, &h, 2);
  }

 private:
  BYTE media_[64];
};

// A watermark record as the list stores it.
inline WATERMARK_RECORD Record(const char16_t* name, const char16_t* text, WORD layer = 1) {
  WATERMARK_RECORD r{};
  std::u16string n(name), t(text);
  std::copy(n.begin(), n.end(), r.szName);
  std::copy(t.begin(), t.end(), r.szText);
  std::strcpy(r.szFaceName, "Arial");
  r.crColor = RGB(0, 0, 0);
  r.dwColorNameId = 1870;
  r.dwSize = 100;
  r.dwDecoration = 2;
  r.nPosX = 0;
  r.nPosY = 0;
  r.dwCount = 1;
  r.wLayer = layer;
  return r;
}

inline void StoreList(qv::testing::FakePrinterData& pd, const std::vector<WATERMARK_RECORD>& records,
                      const char* count = "JwWMarkCount", const char* data = "JwWMarkData") {
  qv::testing::StoredValue c;
  c.type = REG_DWORD;
  const DWORD n = static_cast<DWORD>(records.size());
  c.data.resize(4);
  std::memcpy(c.data.data(), &n, 4);
  qv::testing::StoredValue d;
  d.type = REG_BINARY;
  d.data.resize(records.size() * sizeof(WATERMARK_RECORD));
  if (!records.empty()) std::memcpy(d.data.data(), records.data(), d.data.size());
  pd.values()[count] = c;
  pd.values()[data] = d;
}

// What one text call carried while it was sent.
struct SentText {
  std::u16string text;
  std::vector<POINT> positions;
  UINT foreMix = 0;
  UINT align = 0;
  COLORREF colour = 0;
  RECT clip{};
  RECT bounds{};
  FONT_RECORD font{};
  std::u16string face, style;
  int phase = -1;
};

inline SentText Capture(int phase, const DRAW_TEXTOUT* p) {
  SentText t;
  t.phase = phase;
  t.text.assign(reinterpret_cast<const char16_t*>(p->pText), static_cast<size_t>(p->cChars));
  t.positions.assign(p->pPositions, p->pPositions + p->cPositions);
  t.foreMix = p->uForeMix;
  t.align = p->uTextAlign;
  t.colour = p->pForeBrush != nullptr ? p->pForeBrush->GetLogBrush()->lbColor : 0x123456;
  if (p->pClip != nullptr) p->pClip->GetBounds(&t.clip);
  t.bounds = p->rcBounds;
  t.font = *p->pFont->GetFontRecord();
  auto text = [](const WCHAR* s) { return s != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u"(null)"; };
  t.face = text(t.font.pszFaceName);
  t.style = text(t.font.pszStyleName);
  return t;
}

class MarkPDL : public qv::testing::RecordingPDL {
 public:
  std::vector<SentText> texts;
  bool allow = true;
  int asked = 0, ended = 0;
  int EmitTextOut(int phase, DRAW_TEXTOUT* p) override {
    texts.push_back(Capture(phase, p));
    return 0;
  }
  bool CanDrawWatermark() override {
    ++asked;
    return allow;
  }
  void EndWatermark() override { ++ended; }
};

class MarkRender : public qv::testing::RenderStubs {
 public:
  std::vector<SentText> texts;
  bool RenderTextOut(DRAW_TEXTOUT* p) override {
    texts.push_back(Capture(-1, p));
    return true;
  }
};

// The text box and the glyph advance fixed, so that places follow from the page alone.
class TestWatermark : public CWatermark {
 public:
  SIZE box{1000, 200};
  LONG advance = 100;
  LONG MeasureText(LONG* leading, SIZE* extent) override {
    if (leading != nullptr) *leading = 0;
    if (extent != nullptr) *extent = box;
    return box.cy;
  }

 protected:
  LONG GlyphAdvance(HDC, WCHAR) override { return advance; }
};

}  // namespace wmtest
