// A font object over an installed face through the platform GDI, with a font manager that
// answers glyph indices from it: the text's fonts in the page-writer tests and benchmarks.
#pragma once

#include <algorithm>
#include <string>

#include "CApiObjects.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "testing/stubs.h"

namespace pdftest {

class GdiFont : public qv::testing::ObjFontStubs {
 public:
  class Manager : public qv::testing::FontManagerStubs {
   public:
    explicit Manager(const std::u16string& family) {
      dc_ = CreateCompatibleDC(nullptr);
      LOGFONTW lf{};
      lf.lfHeight = -12;
      std::copy_n(family.begin(), std::min<size_t>(family.size(), LF_FACESIZE - 1), lf.lfFaceName);
      font_ = CreateFontIndirectW(&lf);
      SelectObject(dc_, font_);
    }
    ~Manager() override {
      DeleteDC(dc_);
      DeleteObject(font_);
    }
    WORD GetGlyphIndex(WCHAR ch) override {
      WORD g = 0;
      GetGlyphIndicesW(dc_, &ch, 1, &g, 0);
      return g;
    }

   private:
    HDC dc_;
    HFONT font_;
  };

  // singleByte marks the runs as one-byte text (a simple font).
  GdiFont(const char16_t* family, const char16_t* style, bool singleByte)
      : family_(family), style_(style), manager_(family_) {
    record_.pszFaceName = family_.data();
    record_.pszFamilyName = family_.data();
    record_.pszStyleName = style_.data();
    record_.pszUniqueName = family_.data();
    record_.flFlags = FONT_RECORD_TRUETYPE | (singleByte ? FONT_RECORD_WRITER_FLAG : 0);
    record_.ePointSize = 12;
  }
  FONT_RECORD* GetFontRecord() override { return &record_; }
  CApiFontManager* GetFontManager() override { return &manager_; }

 private:
  std::u16string family_, style_;
  FONT_RECORD record_{};
  Manager manager_;
};

}  // namespace pdftest
